// Readers of the resolution (with the quality mode the model's default-resolution table
// allows) and of the output bin (by destination code, private destination name or bin type,
// among the bins the installed options make available).
#include <memory>
#include <new>
#include <string>

#include "TicketToDevModeReaders.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterCommonData.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"

using namespace printschema;

namespace pt2dm {

namespace {

// The resolution selections: 1200 dpi, 600 dpi fast 1200, 600 dpi, 300 dpi.
constexpr uint16_t kSelection1200 = 0, kSelection1200Fast = 1, kSelection600 = 2, kSelection300 = 3;
// The quality modes 0 to 2 are looked up in the default-resolution table; this one has no entry
// there, so it is kept out of every such lookup.
constexpr int32_t kCustomQuality = 3;
// The largest resolution a ticket may ask for.
constexpr double kMaxDpi = 9600;


// True only when the property is there and its text converts; the caller cannot tell a missing
// property from an unreadable one.
bool ScoredNumber(QvPTXMLHandler& ticket, IXMLDOMElement* option, const WCHAR* name, double* value) {
  std::u16string text;
  return ScoredText(ticket, option, kKeywordsNamespace, name, &text) == S_OK && ToNumber(text, value);
}

// The private destination names the reader knows, with their destination codes; the mailbox
// trays 2 to 7 of codes 61 and 62 carry their tray number.
struct Destination {
  const char16_t* name;
  uint16_t code;
  // One less than the digit that ends the name: DestMailbox2FU2 carries 1 and DestMailbox2FU7
  // carries 6. It is 0 for destinations without trays.
  uint16_t tray;
};
// Looks among the special names first, then in the keyword list, where the position is the code. A
// name found in neither gives code 0 and still returns true, so the result does not tell a known
// name from an unknown one.
bool DestinationCode(const std::u16string& name, uint16_t* code, uint16_t* tray) {
  static constexpr Destination kSpecial[] = {
      {u"DestFoldingTrayOstrel", 34, 0}, {u"DestFoldingTray", 69, 0},   {u"DestMailbox2FU2", 61, 1},
      {u"DestMailbox2FU3", 61, 2},       {u"DestMailbox2FU4", 61, 3},   {u"DestMailbox2FU5", 61, 4},
      {u"DestMailbox2FU6", 61, 5},       {u"DestMailbox2FU7", 61, 6},   {u"DestMailbox2FD2", 62, 1},
      {u"DestMailbox2FD3", 62, 2},       {u"DestMailbox2FD4", 62, 3},   {u"DestMailbox2FD5", 62, 4},
      {u"DestMailbox2FD6", 62, 5},       {u"DestMailbox2FD7", 62, 6},   {u"DestJobSeparator2FD", 73, 0},
      {u"DestFinisherTopFD", 74, 0},     {u"DestUpperLeftFD", 75, 0}};
  *tray = 0;
  for (const Destination& d : kSpecial)
    if (name == d.name) {
      *code = d.code;
      *tray = d.tray;
      return true;
    }
  // The list's first 73 names stand at their codes, but for the names of other drivers' bins.
  constexpr uint32_t kLastAtItsCode = 72;
  for (uint32_t p = 0; p <= kLastAtItsCode; ++p) {
    // Codes 34 and 69 belong to names in the special list above. A name that stands only at a
    // skipped position ends with code 0.
    if (p == 5 || p == 8 || (p >= 11 && p <= 15) || p == 34 || p == 69) continue;
    if (name == kOutputBinOptions[p]) {
      *code = static_cast<uint16_t>(p);
      return true;
    }
  }
  *code = 0;
  return true;
}

}  // namespace

// Works in steps that build on each other: the ticket's numbers go into the DEVMODE and the
// settings, the settings' dpi and fast bit give a selection, and the selection decides the quality
// mode. The later steps read the settings back, so a ticket without a usable ResolutionX is
// resolved from the values stored before.
HRESULT ReadResolution(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  const ChosenOption option(ticket, feature);
  uint8_t* s = Settings(c, dm);
  const SetupData* setup = SetupOf(c);
  // Tested before the option's own result, so a locked setup reports S_OK and changes nothing even
  // when the ticket has no valid option.
  if (setup && (ReadField(setup, SetupUiFlag::LockSecurityEnable.field) & SetupUiFlag::LockSecurityEnable)) return S_OK;
  if (option.hr != S_OK) return option.hr;
  double x = 0;
  // The range test comes before the casts and keeps the value within a short; a fraction is
  // dropped, so 600.7 becomes 600.
  if (ScoredNumber(ticket, option.option, u"ResolutionX", &x) && x >= 1 && x <= kMaxDpi) {
    dm->dmPrintQuality = static_cast<short>(x);
    if (s) {
      WriteField(s, SETTINGS_FIELD(ResolutionX), static_cast<uint32_t>(x));
      // Both settings take the X value; the ticket's Y goes only to dmYResolution. A ticket of
      // 1200 by 600 therefore counts as 1200 in the selection below.
      WriteField(s, SETTINGS_FIELD(ResolutionY), static_cast<uint32_t>(x));
      // Fast 1200 is stored as 600 dpi plus the fine bit, so only the option's name tells it from
      // plain 600. Any other accepted resolution clears the bit.
      const bool fast = static_cast<uint32_t>(x) == 600 && option.name.Private() && option.name.local == u"Resolution1200Fast";
      uint32_t flags = ReadField(s, SETTINGS_FIELD(ResolutionFlags));
      flags = fast ? (flags | SettingsBit::ResolutionFine.mask) : (flags & ~SettingsBit::ResolutionFine.mask);
      WriteField(s, SETTINGS_FIELD(ResolutionFlags), flags);
    }
  }
  double y = 0;
  if (ScoredNumber(ticket, option.option, u"ResolutionY", &y) && y >= 1 && y <= kMaxDpi) dm->dmYResolution = static_cast<short>(y);
  // The public DEVMODE fields are already set here; only the private codes and the quality mode
  // need the settings and the model.
  if (!s || !c.model) return S_OK;

  const uint32_t dpi = ReadField(s, SETTINGS_FIELD(ResolutionY));
  const bool fast = ReadField(s, SETTINGS_FIELD(ResolutionFlags)) & SettingsBit::ResolutionFine;
  // Stays -1 for a pair without a selection, such as 2400 dpi or 300 dpi with the fine bit; both
  // stored codes then keep their values.
  int selection = -1;
  if (dpi == 1200 && !fast) selection = kSelection1200;
  else if (dpi == 600 && fast) selection = kSelection1200Fast;
  else if (dpi == 600) selection = kSelection600;
  else if (dpi == 300 && !fast) selection = kSelection300;
  if (selection >= 0) {
    WriteField(s, SETTINGS_FIELD(ModelResolutionCode),
               modelrec::Value(c.model, FieldElement(modelrec::Model::ResolutionCodeItems, static_cast<size_t>(selection))));
    WriteField(s, SETTINGS_FIELD(ResolutionCode), static_cast<uint16_t>(selection));
  }
  const uint16_t chosen = ReadField(s, SETTINGS_FIELD(ResolutionCode));

  // The default-resolution record of the printer's language, else the first.
  const uint8_t pdl = setup ? ReadField(setup, SetupField::PdlId) : PdlLanguage::PclXl;
  const ModelCapabilityRecord* table = nullptr;
  const int count = c.printer->CountCapabilities(modelrec::kCatDefaultResolution);
  for (int i = 0; i < count && !table; ++i) {
    const ModelCapabilityRecord* r = c.printer->FindCapability(modelrec::kCatDefaultResolution, static_cast<uint16_t>(i));
    if (r && modelrec::Value(r, modelrec::DefaultResolution::PdlId) == pdl) table = r;
  }
  // May still be null when the model has no such record, so table is tested before each use.
  if (!table) table = c.printer->FindCapability(modelrec::kCatDefaultResolution, 0);
  const bool customAllowed = !(ModelFlag(c, modelrec::ModelBit::QualityByDefaultResolution) || pdl == PdlLanguage::None) &&
                             ModelFlag(c, modelrec::ModelBit::StrictQuality) && table &&
                             modelrec::Value(table, modelrec::DefaultResolution::Count) == 1;
  int32_t quality = ReadField(s, SETTINGS_FIELD(DefaultPrintQuality));
  if (quality != kCustomQuality) {
    if (!table) {
      quality = -1;
    } else {
      // Gives the selection that a mode stands for, in the same numbering as the resolution code.
      // Call it with modes 0 to 2 only.
      const auto kind = [&](int32_t mode) {
        return modelrec::Value(table, modelrec::DefaultResolution::QualityModeKind(static_cast<size_t>(mode)));
      };
      // The range tests must come first, as they keep a bad stored mode from being used as an
      // index. With kinds 1, 2, 3 and a chosen selection of 2, a stored mode 0 does not match and
      // becomes mode 1. If no mode matches and custom is not allowed, the stored mode stays.
      if (quality < 0 || quality > kCustomQuality || kind(quality) != chosen) {
        if (kind(0) == chosen) quality = 0;
        else if (kind(1) == chosen) quality = 1;
        else if (kind(2) == chosen) quality = 2;
        else if (customAllowed) quality = kCustomQuality;
      }
    }
    WriteField(s, SETTINGS_FIELD(DefaultPrintQuality), quality);
  }
  // On these models the dpi put in dmPrintQuality is replaced by a DMRES constant, which is
  // negative; a code matching no item leaves the dpi.
  if (ModelFlag(c, modelrec::ModelBit::ResolutionHigh)) {
    const uint16_t code = ReadField(s, SETTINGS_FIELD(ModelResolutionCode));
    const auto item = [&](size_t i) { return modelrec::Value(c.model, FieldElement(modelrec::Model::DmresItems, i)); };
    if (code == item(0)) dm->dmPrintQuality = DMRES_HIGH;
    else if (code == item(1)) dm->dmPrintQuality = DMRES_MEDIUM;
    else if (code == item(2)) dm->dmPrintQuality = DMRES_LOW;
    // Outside the chain above, so draft wins when the model lists the same code here and in an
    // earlier item.
    if (code == item(3)) dm->dmPrintQuality = DMRES_DRAFT;
  }
  if (ReadField(s, SETTINGS_FIELD(DefaultPrintQuality)) == kCustomQuality)
    WriteField(s, SETTINGS_FIELD(CustomResolutionFlag), static_cast<uint8_t>(fast ? 1 : 0));
  return S_OK;
}

HRESULT ReadOutputBin(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const ChosenOption option(ticket, feature);
  uint16_t code = 0;
  int binType = -1;  // -1: by destination code
  // An option element that was found counts as success at first, whatever its own result; without
  // one the search below still runs, for code 0.
  HRESULT result = option.option ? S_OK : option.hr;
  if (option.option) {
    std::u16string text;
    double value = 0;
    // A BinValue takes precedence over the option's name, even when its number is unusable and the
    // code stays 0.
    if (ScoredText(ticket, option.option, kKeywordsNamespace, u"BinValue", &text) == S_OK) {
      if (ToNumber(text, &value) && value >= 0 && value < 65536) code = static_cast<uint16_t>(value);
    } else if (option.hr == S_OK && option.name.Private()) {
      uint16_t tray = 0;
      DestinationCode(option.name.local, &code, &tray);
      if (code == 61 || code == 62) {
        // Only the tray bits are replaced; the rest of the word is kept.
        const uint16_t word = ReadField(s, SETTINGS_FIELD(MailBox));
        WriteField(s, SETTINGS_FIELD(MailBox), uint16_t((word & ~SettingsBit::MailboxNumberMask) | tray));
      }
    } else {
      result = S_FALSE;
      if (ScoredText(ticket, option.option, kKeywordsNamespace, u"BinType", &text) == S_OK) {
        result = S_OK;
        // An unknown type becomes 0, which fits no bin, so the stored bin stays and the result is
        // still S_OK.
        binType = text == u"None" ? 5 : text == u"Finisher" ? 1 : text == u"MailBox" ? 2 : text == u"Sorter" ? 3 : 0;
      }
    }
  }
  const int count = c.printer->CountCapabilities(modelrec::kCatOutputBin);
  if (count <= 0) {
    WriteField(s, SETTINGS_FIELD(OutputBin), uint16_t{0});
    return S_FALSE;
  }
  const std::unique_ptr<CPrinterCommonData> common(new (std::nothrow) CPrinterCommonData(c.printer));
  if (!common) return E_OUTOFMEMORY;
  const ModelCapabilityRecord* set = common->FindCurrentOptionState();
  // Bit i stands for the bin at index i. Without an option state no bin is available and the
  // stored one is kept.
  const uint32_t mask = set ? modelrec::Value(set, modelrec::OptionState::OutputBins) : 0;
  // The mask has 32 bits, so bins beyond that cannot be tested.
  for (int i = 0; i < count && i < 32; ++i) {
    const ModelCapabilityRecord* bin = c.printer->FindCapability(modelrec::kCatOutputBin, static_cast<uint16_t>(i));
    if (!bin) break;
    const bool available = (mask >> i) & 1u;
    const bool finisher = modelrec::Value(bin, modelrec::OutputBin::Finisher) != 0;
    const bool sorter = modelrec::Value(bin, modelrec::OutputBin::Sorter) != 0;
    const bool mailbox = modelrec::Value(bin, modelrec::OutputBin::Mailbox) != 0;
    bool fits = false;
    // A bin with several traits counts as mailbox before sorter and sorter before finisher: one
    // with both finisher and sorter fits only type 3.
    switch (binType) {
      case -1: fits = modelrec::Value(bin, modelrec::OutputBin::Value) == code; break;
      case 5: fits = !finisher && !sorter && !mailbox; break;
      case 1: fits = finisher && !sorter && !mailbox; break;
      case 3: fits = sorter && !mailbox; break;
      case 2: fits = mailbox; break;
      default: break;
    }
    if (!fits) continue;
    // The setting holds the bin's index, not its destination code.
    if (available) WriteField(s, SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(i));
    // A code search ends at the first bin with that code, available or not; a type search goes on
    // to the next bin that fits. If type 1 fits bins 2 and 4 and only bit 4 is set, 4 is stored.
    if (available || binType == -1) break;
  }
  return result;
}

}  // namespace pt2dm
