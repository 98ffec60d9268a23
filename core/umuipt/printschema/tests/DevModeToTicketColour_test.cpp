// Collation, output colour, duplex, rendering intent, colour management and the font options
// the converter chooses from the settings of both sample printers, with the scored
// properties the colour and duplex options carry into the ticket.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "DevModeToTicketFixture.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

using namespace dm2pttest;

namespace {

// Runs the converter on a sample printer whose DEVMODE, settings record, setup data or model flags
// have been edited, then compares the option names read back from the ticket XML with the names
// expected for that edit. The cases sit in tables, one printer built per row, so that no edit
// carries over to the next row. Edits are stored as functions and applied between building the
// printer and converting it. For colour and duplex the ticket is also parsed with the schema
// handler, to list the properties inside the chosen option. The user language is set before each
// conversion because the font choice can depend on it.
class DevModeToTicketColour : public SampleMachineTest {};

// The scored properties of the feature's option in the ticket, "name=value" in document
// order (names as "psk:" or "zo:"), the value types checked.
std::vector<std::string> ScoredOf(const std::string& xml, const std::string& feature) {
  // The lookup below is fixed to the keywords namespace and cuts four characters off the name, so
  // feature must start with "psk:": "psk:PageOutputColor" is searched as "PageOutputColor", while
  // a "zo:" name would lose its first letter.
  pstest::Ticket t(platform::Utf8ToUtf16(xml));
  IXMLDOMElement* f = nullptr;
  IXMLDOMElement* option = nullptr;
  std::vector<std::string> out;
  (void)t.handler.FindFeature(nullptr, printschema::kKeywordsNamespace,
                              platform::Utf8ToUtf16(feature.substr(4)).c_str(), &f);
  // f is tested first, so FindOption is not called without a feature. A missing feature or option
  // gives an empty list, which is what the rows expecting no option compare with. Index 0 asks for
  // the first option.
  if (!f || t.handler.FindOption(f, &option, 0) != S_OK || !option) {
    if (f) f->Release();
    return out;
  }
  IXMLDOMNodeList* list = nullptr;
  LONG count = 0;
  EXPECT_EQ(t.handler.GetChildList(option, &list, &count), S_OK);
  for (LONG i = 0; i < count; ++i) {
    IXMLDOMElement* child = nullptr;
    IXMLDOMNode* node = nullptr;
    // A child that cannot be fetched as an element is passed over, so the result can be shorter
    // than count. The others keep their document order, and the vector comparison in the test
    // depends on that order.
    if (t.handler.GetChildElement(list, &child, &node, count, i) != S_OK) continue;
    BSTR ns = nullptr;
    BSTR local = nullptr;
    (void)t.handler.GetNameAttribute(child, &ns, &local);
    const std::u16string uri = pstest::Take(ns);
    WCHAR value[64];
    (void)t.handler.GetValueText(child, value, 64);
    // Whatever is not in the keywords namespace is written as "zo:", so this prefix in an expected
    // value does not prove which other namespace the ticket used. A keyword child DuplexMode
    // holding Manual becomes "psk:DuplexMode=Manual".
    out.push_back((uri == printschema::kKeywordsNamespace ? "psk:" : "zo:") + platform::Utf16ToUtf8(pstest::Take(local)) +
                  "=" + platform::Utf16ToUtf8(value));
    // The element and the node are separate references, so both are released in each pass that
    // fetched them.
    child->Release();
    node->Release();
  }
  list->Release();
  option->Release();
  f->Release();
  return out;
}

// A bit of the cached setup data set or cleared.
Edit SetupBit(FieldBit<uint32_t> bit, bool on) {
  // The bit and the flag are captured by value because the edit runs later, in the case loop, when
  // SetupBit has long returned.
  return [=](SamplePrinter& p) {
    SetupData* s = p.GetSetupData();
    // Reading the field first keeps its other bits: with mask 0b0100, a field of 0b0011 becomes
    // 0b0111 when set, and 0b0111 becomes 0b0011 when cleared.
    WriteField(s, bit.field, on ? ReadField(s, bit.field) | bit.mask : ReadField(s, bit.field) & ~bit.mask);
  };
}

// Rows are filled by position, so a row that wants to change instruction must also spell out
// scored and language before it.
struct ColourCase {
  const char* what;
  const char16_t* model;
  Edit edit;
  std::string feature;
  std::string option;                // "" absent
  std::vector<std::string> scored = {};  // checked for the colour and duplex options
  LANGID language = 1033;
  // Passed to ColourCapabilities; false offers duplex without the manual duplex instruction, and
  // that row expects no duplex option at all.
  bool instruction = true;
};

TEST_F(DevModeToTicketColour, OptionsFollowTheSettings) {
  using namespace SettingsBit;
  // For rows that test the sample printer as it comes.
  const Edit none = [](SamplePrinter&) {};
  // With AppCollateIgnored set, dmCollate = 0 still gives Collated, because the settings win. With
  // the bit cleared the DEVMODE wins in both directions: 0 gives Uncollated, and the settings
  // value that gave Uncollated before now gives Collated. Without private records the result is
  // Collated even for dmCollate = 0.
  const std::string collate = "psk:JobCollateAllDocuments";
  // Monochrome on the colour model comes from mode 2, from the administrator's lock, or from the
  // black-and-white device bit together with the model's rule; that bit alone leaves Color. The
  // lock loses its effect once kSettingsColourLockLifted is 1.
  const std::string colour = "psk:PageOutputColor";
  // Without DuplexApplies, dmDuplex = 3 is ignored and the result is OneSided. With DuplexApplies
  // but not DuplexOn, dmDuplex decides, so 2 gives TwoSidedLongEdge.
  const std::string duplex = "psk:JobDuplexAllDocumentsContiguously";
  // The order matters, as the lists are compared element by element. Rows that write the duplex
  // flags without DuplexSeparator expect the instruction None instead of Print.
  const std::vector<std::string> automaticPrint = {"psk:DuplexMode=Automatic", "zo:ManualDuplexInstruction=Print"};
  const Edit twoSided = Set(SETTINGS_FIELD(DuplexFlags), uint16_t(DuplexApplies | DuplexOn | DuplexSeparator));
  // Combined with twoSided, this turns the long edge into the short one. A booklet gives the short
  // edge without it, but only on a model flagged BookletDevice; otherwise twoSided stays on the
  // long edge.
  const Edit shortEdge = Set(SETTINGS_FIELD(DuplexBinding), settingsbit::BindingShortEdge);
  const ColourCase cases[] = {
      // The sample setup data lets the settings decide collation.
      {"collated settings", testmachine::kMono, Dm([](DEVMODEW& d) { d.dmCollate = 0; }), collate, "psk:Collated"},
      {"uncollated settings", testmachine::kMono, Set(SETTINGS_FIELD(SettingFlags), 0x00090010u), collate,
       "psk:Uncollated"},
      {"application decides, uncollated", testmachine::kMono,
       Both(SetupBit(SetupFlag::AppCollateIgnored, false), Dm([](DEVMODEW& d) { d.dmCollate = 0; })), collate,
       "psk:Uncollated"},
      {"application decides, collated", testmachine::kColour,
       Both(SetupBit(SetupFlag::AppCollateIgnored, false), Set(SETTINGS_FIELD(SettingFlags), 0x00090010u)), collate,
       "psk:Collated"},
      {"collation without settings", testmachine::kMono,
       Both(NoPrivateRecords, Dm([](DEVMODEW& d) { d.dmCollate = 0; })), collate, "psk:Collated"},

      {"monochrome model", testmachine::kMono, none, colour, "psk:Monochrome", {}},
      {"colour model", testmachine::kColour, Dm([](DEVMODEW& d) { d.dmBitsPerPel = 24; }), colour, "psk:Color",
       {"psk:DriverBitsPerPixel=24"}},
      {"custom colour, four bits", testmachine::kColour,
       Both(Set(SETTINGS_FIELD(ColorMode), uint16_t{3}), Set(SETTINGS_FIELD(ColorFlags), ColourOptionFourBits.mask)),
       colour, "psk:Color", {"psk:DriverBitsPerPixel=4", "psk:DeviceBitsPerPixel=4"}},
      {"monochrome mode", testmachine::kColour, Set(SETTINGS_FIELD(ColorMode), uint16_t{2}), colour,
       "psk:Monochrome", {}},
      {"black-and-white device", testmachine::kColour,
       Both(ModelFlag(modelrec::ModelBit::MonochromeDeviceRule), SetupBit(SetupFlag::MonochromeDevice, true)), colour,
       "psk:Monochrome", {}},
      {"black-and-white flag without the model's rule", testmachine::kColour,
       SetupBit(SetupFlag::MonochromeDevice, true), colour, "psk:Color", {"psk:DriverBitsPerPixel=4"}},
      {"administrator's lock", testmachine::kColour, SetupBit(SetupUiFlag::MonochromeLock, true), colour,
       "psk:Monochrome", {}},
      {"lock lifted for the document", testmachine::kColour,
       Both(SetupBit(SetupUiFlag::MonochromeLock, true),
            [](SamplePrinter& p) { WriteField(p.Settings(), kSettingsColourLockLifted, uint8_t{1}); }),
       colour, "psk:Color", {"psk:DriverBitsPerPixel=4"}},
      {"colour without settings", testmachine::kColour, NoPrivateRecords, colour, ""},

      {"one-sided", testmachine::kMono, none, duplex, "psk:OneSided", automaticPrint},
      {"long edge", testmachine::kMono, twoSided, duplex, "psk:TwoSidedLongEdge", automaticPrint},
      {"short edge", testmachine::kColour, Both(twoSided, shortEdge), duplex, "psk:TwoSidedShortEdge",
       automaticPrint},
      {"duplex applies, application one-sided", testmachine::kMono,
       Set(SETTINGS_FIELD(DuplexFlags), uint16_t(DuplexApplies | DuplexSeparator)), duplex, "psk:OneSided",
       automaticPrint},
      {"duplex applies, application two-sided", testmachine::kMono,
       Both(Set(SETTINGS_FIELD(DuplexFlags), uint16_t(DuplexApplies)), Dm([](DEVMODEW& d) { d.dmDuplex = 2; })),
       duplex, "psk:TwoSidedLongEdge", {"psk:DuplexMode=Automatic", "zo:ManualDuplexInstruction=None"}},
      {"duplex off, application two-sided", testmachine::kMono, Dm([](DEVMODEW& d) { d.dmDuplex = 3; }), duplex,
       "psk:OneSided", automaticPrint},
      {"manual duplex", testmachine::kMono, Set(SETTINGS_FIELD(DuplexFlags), uint16_t(DuplexApplies | ManualDuplex)),
       duplex, "psk:TwoSidedLongEdge", {"psk:DuplexMode=Manual", "zo:ManualDuplexInstruction=None"}},
      {"booklet on a booklet device", testmachine::kColour,
       Both(Both(twoSided, Set(SETTINGS_FIELD(BookletFlags), BookletOn.mask)),
            ModelFlag(modelrec::ModelBit::BookletDevice)),
       duplex, "psk:TwoSidedShortEdge", automaticPrint},
      {"booklet without the device", testmachine::kColour,
       Both(twoSided, Set(SETTINGS_FIELD(BookletFlags), BookletOn.mask)), duplex, "psk:TwoSidedLongEdge",
       automaticPrint},
      {"duplex without settings", testmachine::kMono, NoPrivateRecords, duplex, "psk:OneSided",
       {"psk:DuplexMode=Automatic", "zo:ManualDuplexInstruction=None"}},
      {"capabilities without the instruction", testmachine::kMono, twoSided, duplex, "", {}, 1033, false},

      {"business graphics", testmachine::kMono, Dm([](DEVMODEW& d) { d.dmICMIntent = 1; }),
       "psk:PageICMRenderingIntent", "psk:BusinessGraphics"},
      {"photographs", testmachine::kMono, Dm([](DEVMODEW& d) { d.dmICMIntent = 2; }), "psk:PageICMRenderingIntent",
       "psk:Photographs"},
      {"absolute", testmachine::kMono, Dm([](DEVMODEW& d) { d.dmICMIntent = 4; }), "psk:PageICMRenderingIntent",
       "psk:AbsoluteColorimetric"},
      {"relative", testmachine::kMono, Dm([](DEVMODEW& d) { d.dmICMIntent = 3; }), "psk:PageICMRenderingIntent",
       "psk:RelativeColorimetric"},
      {"system", testmachine::kColour, Dm([](DEVMODEW& d) { d.dmICMMethod = 2; }), "psk:PageColorManagement",
       "psk:System"},
      {"driver", testmachine::kColour, Dm([](DEVMODEW& d) { d.dmICMMethod = 3; }), "psk:PageColorManagement",
       "psk:Driver"},
      {"device", testmachine::kColour, Dm([](DEVMODEW& d) { d.dmICMMethod = 4; }), "psk:PageColorManagement",
       "psk:Device"},
      {"no management", testmachine::kColour, Dm([](DEVMODEW& d) { d.dmICMMethod = 1; }),
       "psk:PageColorManagement", "psk:None"},
  };
  // The printer is built anew in each pass and edited before Convert. The checks are EXPECTs, so
  // one failing row does not hide the rows after it, and the trace names the row that failed.
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SetUserLangId(c.language);
    SamplePrinter printer(c.model);
    c.edit(printer);
    const Converted out = Convert(printer, ColourCapabilities(c.instruction));
    EXPECT_EQ(out.result, S_OK);
    EXPECT_EQ(ChosenOption(out.xml, c.feature), c.option);
    // Rows for other features leave scored empty because nobody fills it in, not because the
    // option has no properties, so comparing it there would be wrong.
    if (c.feature == colour || c.feature == duplex) {
      EXPECT_EQ(ScoredOf(out.xml, c.feature), c.scored) << out.xml;
    }
  }
}

// TrueType handling by the DEVMODE's option, and by the user's language when the option is
// none of the known ones; device fonts substitute only for option 3.
TEST_F(DevModeToTicketColour, FontOptions) {
  // Options 1 to 4 and 257 decide by themselves: 2 gives the outline font under Japanese (0x0411),
  // where the fallback would give raster. Options 0 and 5 fall back on the language: Japanese,
  // Korean and the Chinese variants, Hong Kong's 0x0C04 included, give raster, while English and
  // German give outline.
  const struct {
    short option;
    LANGID language;
    const char* mode;
    const char* substitution;
  } cases[] = {
      {1, 0x0409, "psk:DownloadAsRasterFont", "psk:Off"},     {3, 0x0409, "psk:DownloadAsRasterFont", "psk:On"},
      {2, 0x0411, "psk:DownloadAsOutlineFont", "psk:Off"},    {4, 0x0409, "psk:DownloadAsOutlineFont", "psk:Off"},
      {257, 0x0411, "psk:DownloadAsNativeTrueTypeFont", "psk:Off"},
      {0, 0x0411, "psk:DownloadAsRasterFont", "psk:Off"},     {0, 0x0412, "psk:DownloadAsRasterFont", "psk:Off"},
      {0, 0x0804, "psk:DownloadAsRasterFont", "psk:Off"},     {0, 0x1404, "psk:DownloadAsRasterFont", "psk:Off"},
      {0, 0x0404, "psk:DownloadAsRasterFont", "psk:Off"},     {0, 0x0409, "psk:DownloadAsOutlineFont", "psk:Off"},
      {0, 0x0407, "psk:DownloadAsOutlineFont", "psk:Off"},    {5, 0x0C04, "psk:DownloadAsRasterFont", "psk:Off"},
      {5, 0x0809, "psk:DownloadAsOutlineFont", "psk:Off"},
  };
  for (const auto& c : cases) {
    // The language is printed in decimal, so a failure under 0x0411 shows as 1041.
    SCOPED_TRACE(std::to_string(c.option) + " " + std::to_string(c.language));
    platform::SetUserLangId(c.language);
    // Odd options use the monochrome model and even ones the colour model, which runs the rule on
    // both printers without doubling the table.
    SamplePrinter printer(c.option % 2 ? testmachine::kMono : testmachine::kColour);
    printer.Dm()->dmTTOption = c.option;
    const Converted out = Convert(printer, ColourCapabilities());
    EXPECT_EQ(ChosenOption(out.xml, "psk:PageTrueTypeFontMode"), c.mode);
    EXPECT_EQ(ChosenOption(out.xml, "psk:PageDeviceFontSubstitution"), c.substitution);
  }
}

}  // namespace
