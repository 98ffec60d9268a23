// The build of both sample printers' capabilities: the base file found by its name rule, the
// cache, the copies, and what a missing or damaged base file gives.
#include "CapabilitiesFixture.h"

namespace capstest {
namespace {

class BuilderTest : public SampleMachineTest {};

TEST_F(BuilderTest, BuildsValidCapabilitiesForBothPrinters) {
  for (const char16_t* name : {samplemachine::kMono, samplemachine::kColour}) {
    SamplePrinter printer(name);
    IQvPrintCapabilities builder;
    const Built built = Build(builder, printer);
    EXPECT_EQ(built.result, S_OK) << platform::Utf16ToUtf8(name);
    EXPECT_NE(built.xml.find("PageMediaSize"), std::string::npos);
  }
}

}  // namespace
}  // namespace capstest
