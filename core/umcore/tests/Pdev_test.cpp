// The PDEV: enabling through the hooks, GDIINFO and DEVINFO, the DEVMODE's private part,
// the document and page hooks.
#include <gtest/gtest.h>

#include "PdevMachine.h"
#include "RecordStreamReader.h"

namespace {

TEST(Pdev, EnablesOnASampleModel) {
  pdevtest::MakePrinter("M420DN");
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.gdiInfo.ulVersion, 0x410u);
  ASSERT_TRUE(p.StartDoc());
  p.Page([] {});
  std::vector<uint8_t> job = p.EndDoc();
  recordtest::RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(job)) << reader.Error();
  EXPECT_EQ(reader.Types(), (std::vector<uint8_t>{1}));
}

}  // namespace
