// Printing preferences over a user's stored DEVMODE whose poster record is shorter than its
// 304-byte layout and ends the DEVMODE (an application may store any DEVMODE as the user's
// own): the Layout tab left, reset and its poster choices, the poster options dialog and the
// Basic tab's poster reset write no byte past the DEVMODE (the sanitizers' build sees it).
// The preferences stored on OK carry no short record: a whole default one where the private
// part has room for it, else none.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DamagedChains.h"
#include "optiondialogs/poster/AdvPosterDlg.h"
#include "platform/settings.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "testmachine.h"
#include "sheetdriver.h"
#include "tabs/basic/BasicIds.h"
#include "tabs/layout/LayoutTab.h"
#include "win/compstui.h"
#include "win/spooler.h"

namespace {

using Tab = CControlSetLayout2;
constexpr uint32_t kTwoByTwo = 0x00020002;

// The user's own DEVMODE (and the printer's) stored with a poster record of that length at
// the end of the private part (room bytes before it), its layout 2 x 2 where the record
// reaches the field. The poster plug-in's module record claims the record, so that no load
// purges it as unclaimed.
void StoreShortPoster(const char16_t* printer, uint32_t length, uint32_t room) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  ModuleEntryRecord module{};
  module.dwSize = sizeof module;
  std::strcpy(module.szRenderFile, "VZPOQX64.dll");
  std::strcpy(module.szRenderClass, "CPoster");
  module.dwFlags = ModuleActive;
  module.wPrivateRecordId = posterblock::kId;
  ASSERT_TRUE(pd.SetModuleRecord("FeatureSet2", &module));
  const DEVMODEW* current = pd.GetDevMode();
  ASSERT_NE(current, nullptr);
  const auto* bytes = reinterpret_cast<const uint8_t*>(current);
  std::vector<uint8_t> dm(bytes, bytes + current->dmSize + current->dmDriverExtra);
  ASSERT_TRUE(damagedchains::PosterAtTheEnd(dm, length, kTwoByTwo, room));
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(printer), &h, &access));
  PRINTER_INFO_8W global = {reinterpret_cast<DEVMODEW*>(dm.data())};
  PRINTER_INFO_9W user = {reinterpret_cast<DEVMODEW*>(dm.data())};
  EXPECT_TRUE(SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&global), 0));
  EXPECT_TRUE(SetPrinterW(h, 9, reinterpret_cast<BYTE*>(&user), 0));
  ClosePrinter(h);
}

class ShortPosterRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    testmachine::Make(testmachine::SamplePrinters());
    platform::SetUserLangId(0x0409);
  }
};

TEST_F(ShortPosterRecord, TabsWriteNothingPastTheDevModeAndOkStoresNoShortRecord) {
  const auto layoutPosterOn = [](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Layout"));
    d.Click(Tab::kPoster);
    d.Select(Tab::kPosterSizes, 1);
    d.Select(Tab::kPosterFormats, 1);
    EXPECT_TRUE(d.Page(0));
  };
  struct Case {
    const char* what;
    std::function<void(sheetdriver::Driver&)> act;
    uint32_t room = 0;  // free bytes after the short record: a whole one takes its place
  };
  const Case cases[] = {
      {"the Layout tab's poster on, a size chosen, the page left", layoutPosterOn},
      {"the same with room for a whole record", layoutPosterOn, posterblock::kSize + 1},
      {"the poster options dialog",
       [](sheetdriver::Driver& d) {
         ASSERT_TRUE(d.Page(u"Layout"));
         d.Click(Tab::kPoster);
         d.OnNextDialog([](sheetdriver::Driver& dialog) {
           dialog.Click(CAdvPosterDlg::kOverlap);
           dialog.Ok();
         });
         d.Click(Tab::kPosterOptions);
       },
       posterblock::kSize + 1},
      {"the Layout tab's reset",
       [](sheetdriver::Driver& d) {
         ASSERT_TRUE(d.Page(u"Layout"));
         d.Click(Tab::kPoster);
         d.Click(Tab::kReset);
       }},
      {"the Basic tab's print size",
       [](sheetdriver::Driver& d) {
         d.Select(basictab::kPrintSize, 1);
         ASSERT_TRUE(d.Page(u"Layout"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoreShortPoster(testmachine::kMono, 32, c.room);
    sheetdriver::SheetRequest request;
    request.printer = testmachine::kMono;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      c.act(d);
      d.Ok();
    });
    ASSERT_TRUE(r.shown) << r.why;
    EXPECT_EQ(r.answer, CPSUI_OK);
    ASSERT_FALSE(r.stored.empty());
    std::vector<uint8_t> stored = r.stored;
    const PrivatePart part = PrivatePartOfW(reinterpret_cast<DEVMODEW*>(stored.data()), static_cast<uint32_t>(stored.size()));
    const PrivateRecordSearch poster = FindPrivateRecord(part, posterblock::kId, 0);
    EXPECT_EQ(poster.shortRecord, nullptr);
    if (c.room) {
      ASSERT_NE(poster.record, nullptr) << "a whole default record in place of the short one";
      EXPECT_EQ(ReadField(poster.record, PrivateHead::Length), posterblock::kSize);
    }
  }
}

}  // namespace
