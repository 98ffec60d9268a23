// The ticket properties written from the printer data of both sample printers: the colour
// profile, the pages-per-sheet marker, hard disk and RAM disk, the user name (cut, refused
// with a quote, escaped by the DOM) and the job-name length.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "DevModeToTicketFixture.h"
#include "printerdata/CustomPaperListLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

using namespace dm2pttest;

namespace {

// Checks the ticket properties that come from printer data rather than from a chosen option, and
// the imageable size written into a capabilities document. The first test edits setup data, model
// flags or settings, converts, and compares each property as "type value" text. The second stores
// a custom paper list in the printer data, selects a document paper and calls the converter's
// imageable-size writer directly. That list outlives a single case, so each case empties it again
// at the end.
class DevModeToTicketProperties : public SampleMachineTest {};

std::string PropertyCapabilities() {
  std::string body = "<psf:Property name=\"psk:JobOptimalDestinationColorProfile\"/>";
  for (const char* name : {"zo:JobPagesPerSheet", "zo:JobHardDiskSupport", "zo:JobRamSupport", "zo:JobUserName",
                           "zo:JobNameSize"})
    body += "<psf:Property name=\"" + std::string(name) + "\"/>";
  return Capabilities(body);
}

Edit UserName(const char* name) {
  return [=](SamplePrinter& p) {
    auto* text = reinterpret_cast<char*>(p.GetSetupData()) + SetupField::UserName.offset;
    // The whole field is cleared first, so nothing of a longer earlier name remains behind a
    // shorter one.
    std::memset(text, 0, sizeof(decltype(SetupField::UserName)::type));
    // At most one byte less than the field is copied, which leaves the last zero in place as
    // terminator.
    std::memcpy(text, name, std::min(std::strlen(name), sizeof(decltype(SetupField::UserName)::type) - 1));
  };
}
// Adds bits and never clears any, so a flag already set in the sample's setup data stays set.
Edit SetupFlags(uint32_t bits) {
  return [=](SamplePrinter& p) {
    SetupData* s = p.GetSetupData();
    WriteField(s, SetupField::Flags, ReadField(s, SetupField::Flags) | bits);
  };
}

// Besides "(none)", the value "(some)" is special: it accepts any text that is a real name, for a
// result that depends on the account running the test.
struct PropertyCase {
  const char* what;
  const char16_t* model;
  Edit edit;
  std::vector<std::pair<std::string, std::string>> expected;  // property, "type value" or "(none)"
};

TEST_F(DevModeToTicketProperties, PropertiesFollowThePrinterData) {
  // The first row sets four pages per sheet and still expects "integer 1", so that property does
  // not follow NupPages. A name containing a quote is expected as an empty string, not as "No
  // UserName". Of the 36-character name the first 31 remain.
  const PropertyCase cases[] = {
      {"sample defaults", testmachine::kMono, Set(SETTINGS_FIELD(NupPages), uint16_t{4}),
       {{"zo:JobPagesPerSheet", "integer 1"}, {"zo:JobHardDiskSupport", "string Off"},
        {"zo:JobRamSupport", "string Off"}, {"zo:JobUserName", "string No UserName"}}},
      {"storage device and RAM disk installed", testmachine::kColour,
       SetupFlags(SetupFlag::StorageDevice.mask | SetupFlag::RamDisk.mask),
       {{"zo:JobHardDiskSupport", "string On"}, {"zo:JobRamSupport", "string On"}}},
      {"model with a hard disk", testmachine::kColour, ModelFlag(modelrec::ModelBit::HardDiskSupported),
       {{"zo:JobHardDiskSupport", "string On"}, {"zo:JobRamSupport", "string Off"}}},
      {"model with a RAM disk", testmachine::kMono, ModelFlag(modelrec::ModelBit::RamDiskSupported),
       {{"zo:JobRamSupport", "string On"}}},
      {"the printer's user name", testmachine::kMono, UserName("Ana & <Bo>"),
       {{"zo:JobUserName", "string Ana &amp; &lt;Bo&gt;"}}},
      {"a user name of 31 characters and more", testmachine::kMono, UserName("abcdefghijklmnopqrstuvwxyz0123456789"),
       {{"zo:JobUserName", "string abcdefghijklmnopqrstuvwxyz01234"}}},
      {"a user name with a quote", testmachine::kMono, UserName("Ana \"B\""), {{"zo:JobUserName", "string "}}},
      {"the logged-on account", testmachine::kColour, ModelFlag(modelrec::ModelBit::LogonNameValue),
       {{"zo:JobUserName", "(some)"}}},
  };
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.what);
    SamplePrinter printer(c.model);
    c.edit(printer);
    const Converted out = Convert(printer, PropertyCapabilities());
    EXPECT_EQ(out.result, S_OK);
    for (const auto& [name, value] : c.expected) {
      const std::string got = InitOf(out.xml, name, "Property");
      if (value == "(some)") {
        EXPECT_NE(got, "string No UserName");
        EXPECT_NE(got, "(none)");
      } else {
        EXPECT_EQ(got, value) << name << "\n" << out.xml;
      }
    }
    // The expected limit is read from the model record itself, so the check holds for both models
    // without a fixed number.
    const ModelCapabilityRecord* model = printer.FindCapability(modelrec::kCatModel, 0);
    EXPECT_EQ(InitOf(out.xml, "zo:JobNameSize", "Property"),
              "integer " + std::to_string(modelrec::Value(model, modelrec::Model::JobNameLimit)));
    // A search in the raw text, so it also requires that psk:Profile is the first child and that
    // no white space stands between the two tags.
    EXPECT_NE(out.xml.find("<psf:Property name=\"psk:JobOptimalDestinationColorProfile\"><psf:Property "
                           "name=\"psk:Profile\">"),
              std::string::npos)
        << out.xml;
    EXPECT_EQ(InitOf(out.xml, "psk:ProfileData", "Property"), "string _Undefined_");
    EXPECT_EQ(InitOf(out.xml, "psk:Path", "Property"), "string _Undefined_");
  }
}

// The imageable size written into a capabilities document: "width height / origin x y /
// extent x y" in micrometres, or "(empty)" when the property holds nothing.
std::string ImageableSize(SamplePrinter& printer, HRESULT* result) {
  pstest::Ticket target(platform::Utf8ToUtf16(Capabilities("")));
  IQvDM2PT converter(&printer);
  *result = converter.WritePageImageableSize(target.handler, printer.Dm());
  const std::string xml = target.Utf8();
  EXPECT_EQ(pstest::SchemaErrors(xml), "") << xml;
  // Drops the type word: "integer 210000" becomes "210000". Text without a space comes back whole,
  // because find gives npos and npos + 1 wraps to 0.
  auto value = [&](const char* name) {
    const std::string got = InitOf(xml, std::string("psk:") + name, "Property");
    return got.substr(got.find(' ') + 1);
  };
  // The width stands for the whole group: without it the property is taken as empty and the other
  // five values are not looked at.
  if (InitOf(xml, "psk:ImageableSizeWidth", "Property") == "(none)") return "(empty)";
  return value("ImageableSizeWidth") + " " + value("ImageableSizeHeight") + " / " + value("OriginWidth") + " " +
         value("OriginHeight") + " / " + value("ExtentWidth") + " " + value("ExtentHeight");
}

// The document paper: the model paper of that code, in the DEVMODE too.
Edit DocumentPaper(uint16_t code) {
  return [=](SamplePrinter& p) {
    for (uint16_t i = 0; i < p.CountCapabilities(modelrec::kCatPaper); ++i)
      if (modelrec::Value(p.FindCapability(modelrec::kCatPaper, i), modelrec::Paper::Code) == code) {
        // This is the document's paper index, a different field from the PrintSizeIndex that
        // selects the print paper.
        WriteField(p.Settings(), SETTINGS_FIELD(PaperSizeIndex), i);
        p.Dm()->dmPaperSize = static_cast<short>(code);
        return;
      }
    // Reached only when no record has the code. Without this failure the case would go on with the
    // sample's own paper and mislead.
    ADD_FAILURE() << "no paper " << code;
  };
}
Edit CustomDocumentPaper(uint16_t entry) {
  return [=](SamplePrinter& p) {
    // Entries count from 0 directly after the model papers, so entry 1 is the second one in the
    // stored list.
    WriteField(p.Settings(), SETTINGS_FIELD(PaperSizeIndex),
               static_cast<uint16_t>(p.CountCapabilities(modelrec::kCatPaper) + entry));
    p.Dm()->dmPaperSize = DMPAPER_USER;
  };
}
// The printer's custom paper list: entries of width, length and unit.
void StoreCustomPapers(SamplePrinter& p, const std::vector<std::array<uint32_t, 3>>& papers) {
  // Zero-filled, so bytes of an entry outside the three fields written below are 0.
  std::vector<uint8_t> list(papers.size() * custompaperlist::kEntrySize, 0);
  for (size_t i = 0; i < papers.size(); ++i) {
    uint8_t* entry = list.data() + i * custompaperlist::kEntrySize;
    WriteField(entry, custompaperlist::Width, papers[i][0]);
    WriteField(entry, custompaperlist::Length, papers[i][1]);
    WriteField(entry, custompaperlist::Unit, papers[i][2]);
  }
  const uint32_t count = static_cast<uint32_t>(papers.size());
  // ASSERT_TRUE needs a void function and leaves only this helper; the calling test carries on
  // after a failure.
  ASSERT_TRUE(p.SetPrinterDataValue("JwCPSCount", REG_DWORD, &count, sizeof count));
  // For an empty list only the count of 0 is stored, and an earlier data value is left as it is.
  if (!list.empty()) {
    ASSERT_TRUE(p.SetPrinterDataValue("JwCPSData", REG_BINARY, list.data(), static_cast<uint32_t>(list.size())));
  }
}

TEST_F(DevModeToTicketProperties, PageImageableSizeOfTheDocumentPaper) {
  struct Case {
    const char* what;
    const char16_t* model;
    Edit edit;
    std::vector<std::array<uint32_t, 3>> customPapers;
    std::string expected;
  };
  const auto landscape = Dm([](DEVMODEW& d) { d.dmOrientation = DMORIENT_LANDSCAPE; });
  // Each extent is the size less two margins of 4200: for A4, 210000 - 8400 = 201600 and 297000 -
  // 8400 = 288600. Unit 0 is a thousandth of an inch, so 8500 gives 215900 micrometres; unit 2 is
  // a tenth of a millimetre, so 1480 gives 148000. Landscape swaps width and height. For an entry
  // the list lacks, size and extent are 0 rather than negative, while the origin keeps the
  // margins.
  const Case cases[] = {
      // The paper-margin records of the printer's language give 4.2 mm on each side.
      {"A4", testmachine::kMono, DocumentPaper(DMPAPER_A4), {}, "210000 297000 / 4200 4200 / 201600 288600"},
      {"A4 in landscape", testmachine::kMono, Both(DocumentPaper(DMPAPER_A4), landscape), {},
       "297000 210000 / 4200 4200 / 288600 201600"},
      {"Letter on the colour model", testmachine::kColour, DocumentPaper(DMPAPER_LETTER), {},
       "215900 279400 / 4200 4200 / 207500 271000"},
      {"custom paper in thousandths of an inch", testmachine::kColour, CustomDocumentPaper(1),
       {{2100, 2970, 2}, {8500, 11000, 0}}, "215900 279400 / 4200 4200 / 207500 271000"},
      {"custom paper in tenths of a millimetre, landscape", testmachine::kColour,
       Both(CustomDocumentPaper(0), landscape), {{1000, 1480, 2}}, "148000 100000 / 4200 4200 / 139600 91600"},
      {"custom paper the list lacks", testmachine::kColour, CustomDocumentPaper(0), {}, "0 0 / 4200 4200 / 0 0"},
      {"no settings record", testmachine::kColour, NoPrivateRecords, {}, "(empty)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SamplePrinter printer(c.model);
    StoreCustomPapers(printer, c.customPapers);
    c.edit(printer);
    // Starts as a failure, so a result that was never written cannot pass for success.
    HRESULT result = E_FAIL;
    EXPECT_EQ(ImageableSize(printer, &result), c.expected);
    // A missing settings record is reported as S_FALSE, which still counts as success under
    // SUCCEEDED; only a direct comparison tells it from S_OK.
    EXPECT_EQ(result, c.expected == "(empty)" ? S_FALSE : S_OK);
    // Resets the count in the printer data, so that neither the next case nor a later test finds
    // these papers.
    StoreCustomPapers(printer, {});
  }
}

}  // namespace
