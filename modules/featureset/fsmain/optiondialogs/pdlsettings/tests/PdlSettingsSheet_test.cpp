// The PDL settings dialog opened from the Device tab of the printer-properties sheet of both
// sample printers, as a user opens it: PCL XL chosen there with its own dialog's boxes set, the
// sheet applied, and a document printed through the whole path, read back by the test-side
// PCL XL reader; Cancel on the sheet keeps the stored language.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PclXLReader.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/spooler.h"

namespace {

constexpr int kPdlSettings = 1341, kPdlList = 1046, kSettings = 1016, kSkipBlankPages = 1001, kNoAutoMediaType = 1524;

std::string Read(const char* file) {
  HANDLE h = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(h, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(h);
  return bytes;
}

// The stored setup data of a printer.
std::vector<uint8_t> StoredSetup(const char16_t* printer) {
  CPrinterData pd;
  EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  const SetupData* s = pd.GetSetupData();
  return s ? std::vector<uint8_t>(s->bytes, s->bytes + sizeof s->bytes) : std::vector<uint8_t>{};
}

class PdlSettingsSheet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testmachine::Make(testmachine::SamplePrinters()); }
  // The Device page of the printer's properties; user acts on it, then the sheet closes with
  // OK (or Cancel).
  static sheetdriver::SheetOutcome OnDevicePage(const char16_t* printer, bool ok,
                                                const std::function<void(sheetdriver::Driver&)>& user) {
    sheetdriver::SheetRequest request;
    request.printer = printer;
    request.kind = sheetdriver::SheetKind::Device;
    return sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(1));
      user(d);
      if (d.Open()) {
        if (ok) d.Ok(); else d.Cancel();
      }
    });
  }
};

// "Disable Auto Media Type Switching" leaves the "Auto" media type out of the pages of the
// job; "Skip Printing Blank Pages" is stored for the device.
TEST_F(PdlSettingsSheet, PclXlChosenOnTheDeviceTabReachesThePrintedJob) {
  struct Row {
    const char16_t* printer;
    const char* port;
    bool noAuto, skip;
  } rows[] = {{testmachine::kMono, "C:\\out\\M420DN.prn", true, true},
              {testmachine::kColour, "C:\\out\\C750MF.prn", true, false},
              {testmachine::kMono, "C:\\out\\M420DN.prn", false, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.port) + (row.noAuto ? " without Auto" : " with Auto"));
    std::u16string languages;
    const sheetdriver::SheetOutcome r = OnDevicePage(row.printer, true, [&](sheetdriver::Driver& d) {
      d.OnNextDialog([&](sheetdriver::Driver& pdl) {
        for (const std::u16string& item : pdl.Items(kPdlList)) languages += item + u";";
        pdl.Select(kPdlList, 0);
        pdl.OnNextDialog([&](sheetdriver::Driver& options) {
          if ((options.Checked(kNoAutoMediaType) == BST_CHECKED) != row.noAuto) options.Click(kNoAutoMediaType);
          if ((options.Checked(kSkipBlankPages) == BST_CHECKED) != row.skip) options.Click(kSkipBlankPages);
          options.Ok();
        });
        pdl.Click(kSettings);
        pdl.Ok();
      });
      EXPECT_TRUE(d.Click(kPdlSettings));
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(languages, u"PCL XL;PCL5e;ZPDL;PDF;");
    const std::vector<uint8_t> stored = StoredSetup(row.printer);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(ReadField(stored.data(), SetupField::PdlId), PdlLanguage::PclXl);
    EXPECT_EQ(ReadBit(stored.data(), SetupFlag::NoAutoMediaType), row.noAuto);
    EXPECT_EQ(ReadBit(stored.data(), SetupFlag::PclXlOption), row.skip);

    printhost::PrintOptions options;
    options.printer = row.printer;
    const printhost::PrintResult printed = printhost::PrintDocument(
        [](const GDIINFO& gi, ULONG) { return printhost::BarDocument(gi, u"Media type"); }, options);
    EXPECT_EQ(printed.pages, 1u);
    pxlread::Job read;
    ASSERT_EQ(pxlread::ReadJob(Read(row.port), &read), "");
    size_t pages = 0, auto_ = 0;
    for (const pxlread::Operator& op : read.ops) {
      const char* name = pxlread::OperatorName(op.code);
      if (!name || std::strcmp(name, "BeginPage") != 0) continue;
      ++pages;
      for (const pxlread::Attribute& a : op.attributes) {
        const char* attribute = pxlread::AttributeName(a.id);
        if (attribute && std::strcmp(attribute, "MediaType") == 0 && a.value.Text() == "Auto") ++auto_;
      }
    }
    EXPECT_EQ(pages, 1u);
    EXPECT_EQ(auto_, row.noAuto ? 0u : 1u);
  }
}

// Cancel on the sheet after a language was chosen and confirmed in the dialog: the stored
// language stays.
TEST_F(PdlSettingsSheet, CancellingTheSheetKeepsTheStoredLanguage) {
  const uint8_t before = ReadField(StoredSetup(testmachine::kColour).data(), SetupField::PdlId);
  const sheetdriver::SheetOutcome r = OnDevicePage(testmachine::kColour, false, [&](sheetdriver::Driver& d) {
    d.OnNextDialog([&](sheetdriver::Driver& pdl) {
      pdl.Select(kPdlList, before == PdlLanguage::Zpdl ? 0 : 2);
      pdl.Ok();
    });
    EXPECT_TRUE(d.Click(kPdlSettings));
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(ReadField(StoredSetup(testmachine::kColour).data(), SetupField::PdlId), before);
}

}  // namespace
