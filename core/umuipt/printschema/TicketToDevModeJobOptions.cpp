// Readers of the job options: the imaging switches, pattern scaling, toner saving, colour
// trapping with its level, job storage (its kind, barcode, mailboxes and user box) and the job
// name with its parameters.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "TicketToDevModeReaders.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printschema/PTPCSupport.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"

using namespace printschema;

namespace pt2dm {

namespace {

// The storage kinds of the second storage word, and the kinds with barcodes and boxes.
constexpr uint32_t kTemporary = 5, kPermanent = 6, kVirtualMailbox = 7, kUserBox = 10;
// Eight words of 32 bits hold one bit for each of the 256 mailboxes, so the two constants must
// change together. Mailbox 255 is bit 31 of word 7.
constexpr size_t kMailboxWords = 8;
constexpr uint32_t kMailboxes = 256;

// On/off of a feature's psk option: 1 for "On", 0 for any other psk name; answer untouched
// for another namespace or no option. The option access's answer.
HRESULT OnOff(QvPTXMLHandler& ticket, IXMLDOMElement* feature, bool* answer) {
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr == S_OK && chosen.name.Keyword()) *answer = chosen.name.local == u"On";
  // S_FALSE becomes S_OK, so a caller cannot tell a missing option from one that was read. The
  // answer then keeps the value the caller gave it.
  return FAILED(chosen.hr) ? chosen.hr : S_OK;
}

// The local flag starts false, so a missing option or a name from another namespace writes the bit
// off. The unread value is written only when the option access fails, and that failure is still
// returned.
template <class T>
HRESULT Switch(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm, FieldBit<T> bit, bool unread) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  bool on = false;
  const HRESULT hr = OnOff(ticket, feature, &on);
  SetBits(s, bit, hr == S_OK ? on : unread);
  return hr;
}

// The found flag tells the caller whether the sub-feature exists at all, so that it can leave its
// bit alone when the ticket says nothing. A missing sub-feature is not an error and returns S_OK.
HRESULT SubFeatureOnOff(QvPTXMLHandler& ticket, IXMLDOMElement* feature, const WCHAR* name, bool* answer, bool* found) {
  IXMLDOMElement* sub = nullptr;
  HRESULT hr = ticket.FindFeature(feature, kPrivateNamespace, name, &sub);
  *found = hr == S_OK && sub;
  if (*found) hr = OnOff(ticket, sub, answer);
  if (sub) sub->Release();
  return FAILED(hr) ? hr : S_OK;
}

// The chosen option's private name of a sub-feature, empty without one.
std::u16string SubOption(QvPTXMLHandler& ticket, IXMLDOMElement* feature, const WCHAR* name) {
  IXMLDOMElement* sub = nullptr;
  std::u16string result;
  if (ticket.FindFeature(feature, kPrivateNamespace, name, &sub) == S_OK && sub) {
    // The inner block ends the life of chosen before the element it was built from is released.
    const ChosenOption chosen(ticket, sub);
    if (chosen.hr == S_OK && chosen.name.Private()) result = chosen.name.local;
  }
  if (sub) sub->Release();
  return result;
}

// The on state may stand in either of two settings words, so both are tested. The kind is read
// from the first word alone.
bool StorageOn(const uint8_t* s) {
  return (ReadField(s, SETTINGS_FIELD(JobStorage)) & SettingsBit::JobStorageOn) ||
         (ReadField(s, SETTINGS_FIELD(JobStorageAlt)) & SettingsBit::JobStorageAltOn);
}
uint32_t StorageKind(const uint8_t* s) { return ReadField(s, SETTINGS_FIELD(JobStorage)) & SettingsBit::JobStorageModeMask; }

// Works on the storage state already written to the settings, so ReadJobStorage must store the
// kind and the switch before calling it. Nothing changes when the model does not offer or refuses
// barcodes, when storage is off, or when the kind is neither temporary (5) nor permanent (6).
void ReadBarcode(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* storage, uint8_t* s) {
  const uint32_t kind = StorageKind(s);
  if (!ModelFlag(c, modelrec::ModelBit::BarcodesOffered) || ModelFlag(c, modelrec::ModelBit::BarcodesRefused) ||
      !StorageOn(s) || (kind != kTemporary && kind != kPermanent))
    return;
  IXMLDOMElement* barcode = nullptr;
  if (ticket.FindFeature(storage, kPrivateNamespace, u"JobBarcode", &barcode) != S_OK || !barcode) {
    if (barcode) barcode->Release();
    return;
  }
  // The changes are gathered in this copy and written back once at the end, which keeps the other
  // bits of the word.
  uint32_t word = ReadField(s, SETTINGS_FIELD(Setting480));
  {
    const ChosenOption chosen(ticket, barcode);
    const bool first = chosen.Private(u"FirstPageOnly");
    const bool all = chosen.Private(u"AllPages");
    // Both bits are cleared first, so any other option name turns the barcode off. FirstPageOnly
    // then sets BarcodeOn alone, AllPages sets both.
    word &= ~(SettingsBit::BarcodeOn.mask | SettingsBit::BarcodeEveryPage.mask);
    if (first || all) word |= SettingsBit::BarcodeOn.mask;
    if (all) word |= SettingsBit::BarcodeEveryPage.mask;
  }
  if (word & SettingsBit::BarcodeOn) {
    bool id = false;
    bool found = false;
    const HRESULT hr = SubFeatureOnOff(ticket, barcode, u"PrintBarcodeID", &id, &found);
    // Without the sub-feature the id bit keeps its value. With it, a failed read counts as off.
    if (found) word = (hr == S_OK && id) ? (word | SettingsBit::BarcodeWithId.mask) : (word & ~SettingsBit::BarcodeWithId.mask);
    const std::u16string corner = SubOption(ticket, barcode, u"BarcodePosition");
    // A missing or unknown corner name becomes 0, which is also the first row of the placement
    // table below.
    const uint32_t position = corner == u"UpperRight" ? 1 : corner == u"LowerLeft" ? 2 : corner == u"LowerRight" ? 3 : 0;
    word = (word & ~(SettingsBit::BarcodeCornerMask << SettingsBit::BarcodeCornerShift)) |
           (position << SettingsBit::BarcodeCornerShift);
    const bool vertical = SubOption(ticket, barcode, u"BarcodeOrientation") == u"Vertical";
    word = vertical ? (word | SettingsBit::BarcodeTurned.mask) : (word & ~SettingsBit::BarcodeTurned.mask);
    // The placement code of the corner and the orientation.
    static constexpr uint32_t kPlacement[4][2] = {{4, 5}, {3, 2}, {7, 6}, {0, 1}};
    // LowerLeft with Vertical takes row 2, column 1, which is code 6. No corner and no Vertical
    // takes row 0, column 0, which is code 4. The corner, the turn and this code are stored side
    // by side and must agree, so they are always written together.
    word = (word & ~(SettingsBit::BarcodePositionMask << SettingsBit::BarcodePositionShift)) |
           (kPlacement[position][vertical ? 1 : 0] << SettingsBit::BarcodePositionShift);
  }
  WriteField(s, SETTINGS_FIELD(Setting480), word);
  barcode->Release();
}

// Called only for the virtual mailbox kind. The prompt bit changes only when its sub-feature is
// present, and the mailbox list is handled separately, so a ticket may carry either one without
// the other.
void ReadMailboxes(QvPTXMLHandler& ticket, IXMLDOMElement* storage, uint8_t* s) {
  bool ask = false;
  bool found = false;
  const HRESULT hr = SubFeatureOnOff(ticket, storage, u"JobStorageVMBPrompt", &ask, &found);
  if (found) SetBits(s, SettingsBit::AskVirtualMailbox, hr == S_OK && ask);
  IXMLDOMElement* list = nullptr;
  if (ticket.FindFeature(storage, kPrivateNamespace, u"JobStorageVMBList", &list) != S_OK || !list) {
    if (list) list->Release();
    return;
  }
  // The bits are set in a local copy, which avoids relying on the alignment of the field's bytes.
  // It starts from the mailboxes already selected, and the ticket's options only add to them.
  uint32_t words[kMailboxWords];
  std::memcpy(words, FieldBytes(s, SETTINGS_FIELD(VirtualMailboxEntry)), sizeof words);
  // There is no count to go by: the loop ends at the first index for which no option comes back.
  // Each option is released before the next one is asked for.
  for (LONG i = 0;; ++i) {
    IXMLDOMElement* option = nullptr;
    if (ticket.FindOption(list, &option, i) != S_OK || !option) {
      if (option) option->Release();
      break;
    }
    Name name;
    if (ReadName(ticket, option, &name) == S_OK) {
      WriteField(s, SETTINGS_FIELD(VirtualMailboxSelected), uint8_t{1});
      // The mailbox number is read as up to four hexadecimal digits after the first VMB in the
      // name, stopping at the first other character. VMB1F gives 1 * 16 + 15 = 31, and VMB0020
      // gives 32.
      const size_t at = name.local.find(u"VMB");
      if (name.Private() && at != std::u16string::npos) {
        uint32_t number = 0;
        size_t digits = 0;
        for (size_t k = at + 3; k < name.local.size() && digits < 4; ++k, ++digits) {
          const char16_t ch = name.local[k];
          const int v = ch >= u'0' && ch <= u'9' ? ch - u'0' : ch >= u'A' && ch <= u'F' ? ch - u'A' + 10
                        : ch >= u'a' && ch <= u'f' ? ch - u'a' + 10 : -1;
          if (v < 0) break;
          number = number * 16 + static_cast<uint32_t>(v);
        }
        // The digit count keeps a bare VMB from selecting mailbox 0. The range check keeps the
        // index inside the eight words, since four digits can reach 65535. Number 31 sets bit 31
        // of word 0, number 32 sets bit 0 of word 1, and VMB0100 (256) is passed over.
        if (digits > 0 && number < kMailboxes) words[number / 32] |= 1u << (number % 32);
      }
    }
    option->Release();
  }
  std::memcpy(FieldBytes(s, SETTINGS_FIELD(VirtualMailboxEntry)), words, sizeof words);
  list->Release();
}

}  // namespace

HRESULT ReadGlossMode(Context& c, QvPTXMLHandler& t, IXMLDOMElement* f, DEVMODEW* dm) {
  return Switch(c, t, f, dm, SettingsBit::ColourOptionGloss, false);
}
HRESULT ReadBlackText(Context& c, QvPTXMLHandler& t, IXMLDOMElement* f, DEVMODEW* dm) {
  return Switch(c, t, f, dm, SettingsBit::ImageTextBlack, false);
}
HRESULT ReadBlackGraphics(Context& c, QvPTXMLHandler& t, IXMLDOMElement* f, DEVMODEW* dm) {
  return Switch(c, t, f, dm, SettingsBit::ImageCad, false);
}
HRESULT ReadGreysWithBlack(Context& c, QvPTXMLHandler& t, IXMLDOMElement* f, DEVMODEW* dm) {
  return Switch(c, t, f, dm, SettingsBit::PrintGreys, false);
}
HRESULT ReadEdgeSmoothing(Context& c, QvPTXMLHandler& t, IXMLDOMElement* f, DEVMODEW* dm) {
  // The one switch here that is left on when its option cannot be read. A missing option still
  // writes it off.
  return Switch(c, t, f, dm, SettingsBit::EdgeSmoothing, true);
}

HRESULT ReadPatternScaling(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr != S_OK) return FAILED(chosen.hr) ? chosen.hr : S_OK;
  const std::u16string& n = chosen.name.local;
  // Coarse, Medium and Fine become 1, 2 and 3. Another private name, or any name outside the
  // private namespace, writes 0.
  const uint16_t scale = !chosen.name.Private() ? 0 : n == u"Coarse" ? 1 : n == u"Medium" ? 2 : n == u"Fine" ? 3 : 0;
  const uint16_t word = ReadField(s, SETTINGS_FIELD(ImageFlags));
  // Only the scale bits are replaced, because the other bits of this word belong to other image
  // settings, which must survive.
  const uint16_t mask = static_cast<uint16_t>(SettingsBit::HatchScaleMask << SettingsBit::HatchScaleShift);
  WriteField(s, SETTINGS_FIELD(ImageFlags), uint16_t((word & ~mask) | (scale << SettingsBit::HatchScaleShift)));
  return S_OK;
}

HRESULT ReadDimPrint(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr != S_OK) return FAILED(chosen.hr) ? chosen.hr : S_OK;
  // First the level is taken from the name alone: On is 1, DimPrint75 is 2, DimPrint50 is 3 and
  // anything else is 0. The model then decides what is stored.
  uint32_t level = 0;
  if (chosen.name.Keyword()) level = chosen.name.local == u"On" ? 1 : 0;
  else level = chosen.name.local == u"DimPrint75" ? 2 : chosen.name.local == u"DimPrint50" ? 3 : 0;
  if (!c.model) return S_FALSE;
  HRESULT result = S_OK;
  // With this model flag On is stored as 2 and the two named levels keep 2 and 3. Without it every
  // level but 0 becomes 1. DimPrint50 is thus 3 on the first sort of model and 1 on the other.
  if (ModelFlag(c, modelrec::ModelBit::DimPrintOnIsTwo)) {
    if (level == 1) level = 2;
  } else if (level != 0) {
    level = 1;
  }
  // Where the model has levels of its own, the ticket's level parameter replaces the one worked
  // out above. It is asked for only when toner saving is on. Text that is no number, or is out of
  // range, leaves the earlier level, and a fraction is cut off, so 2.7 counts as 2.
  if (level != 0 && modelrec::Value(c.model, modelrec::Model::DimPrintLevels) != 0) {
    std::u16string text;
    double number = 0;
    result = ParameterText(ticket, kPrivateNamespace, u"JobDimPrintLevel", &text);
    // The model's own levels: 1 to its highest.
    if (result == S_OK && ToNumber(text, &number) && number >= 1 &&
        number <= modelrec::Value(c.model, modelrec::Model::DimPrintLevels))
      level = static_cast<uint32_t>(number) & SettingsBit::DimPrintMask;
    // A missing parameter is no error. A real failure is returned at the end, but the level from
    // the option name is still stored first.
    if (result == S_FALSE) result = S_OK;
  }
  const uint32_t flags = ReadField(s, SETTINGS_FIELD(SettingFlags));
  WriteField(s, SETTINGS_FIELD(SettingFlags),
             (flags & ~(SettingsBit::DimPrintMask << SettingsBit::DimPrintShift)) | (level << SettingsBit::DimPrintShift));
  // Written only for a level other than 0, so turning toner saving off keeps the last level
  // chosen.
  if (level != 0) WriteField(s, SETTINGS_FIELD(DimPrintChoice), static_cast<uint8_t>(level));
  return result;
}

// Writes only the off state, as value 0. For On nothing is stored here, because the value itself
// comes from ReadColorTrappingLevel. A name outside the keywords namespace counts as off.
HRESULT ReadColorTrapping(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr != S_OK) return FAILED(chosen.hr) ? chosen.hr : S_OK;
  if (!chosen.name.Keyword() || chosen.name.local == u"Off") WriteField(s, SETTINGS_FIELD(TrappingValue), uint16_t{0});
  return S_OK;
}

HRESULT ReadColorTrappingLevel(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  // A model without trapping accepts the parameter without reading it, so its value cannot reach
  // the settings.
  if (!ModelFlag(c, modelrec::ModelBit::Trapping)) return S_OK;
  std::u16string text;
  const HRESULT hr = ValueText(ticket, element, &text);
  if (hr != S_OK) return hr;
  double level = 0;
  // The range is tested before the cast, which cuts off the fraction: 4.9 is stored as 4, while 5
  // or a negative number leaves the old value.
  if (ToNumber(text, &level) && level >= 0 && level < 5) WriteField(s, SETTINGS_FIELD(TrappingValue), static_cast<uint16_t>(level));
  return S_OK;
}

// The order matters: the kind is stored first, then the switch, and only then the sub-features,
// which look up both in the settings. A failed option access returns before anything is changed.
HRESULT ReadJobStorage(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const ChosenOption chosen(ticket, feature);
  if (FAILED(chosen.hr)) return chosen.hr;
  struct Kind {
    const char16_t* name;
    uint32_t kind;
  };
  // ProofHold and SharedDataBox share kind 1, so a kind does not lead back to a single name. Kind
  // 4 has no name here.
  static constexpr Kind kKinds[] = {{u"QuickCopy", 0},      {u"ProofHold", 1},        {u"JobStorage", 2},
                                    {u"PrivatePrint", 3},   {u"Temporary", 5},        {u"Permanent", 6},
                                    {u"VirtualMailBox", 7}, {u"TandrilPrintBox", 8},  {u"FormGallery", 9},
                                    {u"SharedDataBox", 1},  {u"UserBox", 10}};
  bool on = false;
  if (chosen.hr == S_OK && chosen.name.Private()) {
    for (const Kind& k : kKinds) {
      if (chosen.name.local != k.name) continue;
      on = true;
      settingsmodel::ChooseJobStorageKind(s, k.kind);
    }
  } else if (chosen.hr == S_FALSE) {
    on = StorageOn(s);  // no option: the base's state
  }
  // This runs for an unmatched name too. An unknown private name, or one from another namespace,
  // has left the flag false and so switches storage off.
  settingsmodel::SwitchJobStorage(s, on, ModelFlag(c, modelrec::ModelBit::PrimaryJobStorage));
  if (!on) return S_OK;
  ReadBarcode(c, ticket, feature, s);
  // Read back from the settings rather than kept from the loop, because without an option the kind
  // is the one the settings already held.
  const uint32_t kind = StorageKind(s);
  if (kind == kVirtualMailbox) ReadMailboxes(ticket, feature, s);
  if (kind == kUserBox && ModelFlag(c, modelrec::ModelBit::UserBoxOffered)) {
    const std::u16string mode = SubOption(ticket, feature, u"JobUserBox");
    // A missing sub-feature or another mode name gives 0, which is stored like the rest and so
    // replaces an earlier mode.
    const uint16_t value = mode == u"UseSpecificBox" ? 1 : mode == u"DisplayList" ? 2 : mode == u"VerifyUsername" ? 3 : 0;
    settingsmodel::SetUserBoxMode(s, value);
  }
  return S_OK;
}

HRESULT ReadJobName(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr != S_OK) return FAILED(chosen.hr) ? chosen.hr : S_OK;
  // Any private name other than CustomJobName turns the custom name off. A name from another
  // namespace changes nothing.
  if (chosen.name.Private()) settingsmodel::SetCustomJobName(s, chosen.name.local == u"CustomJobName");
  return S_OK;
}

HRESULT ReadNoApplicationName(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  // A custom job name takes precedence, so this parameter is ignored while that flag is set.
  if (ReadField(s, SETTINGS_FIELD(JobNameFlags)) & SettingsBit::CustomJobName) return S_OK;
  std::u16string text;
  const HRESULT hr = ValueText(ticket, element, &text);
  if (hr != S_OK) return hr;
  // Only the exact text Off gives false. Any other text, even an empty one, gives true.
  settingsmodel::SetJobNameFromApplication(s, text != u"Off");
  return S_OK;
}

HRESULT ReadCustomJobName(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  // The job name choice decides whether the name is taken: read now when it stands later in
  // the ticket.
  const HRESULT choice = ReadAtRoot(c, ticket, true, false, u"JobJobName", dm);
  if (FAILED(choice)) return choice;
  // Tested after the call above, since that call may just have written the flag.
  if (!(ReadField(s, SETTINGS_FIELD(JobNameFlags)) & SettingsBit::CustomJobName)) return S_OK;
  // The limit comes from the type of the settings field, so it follows when the field's size
  // changes.
  constexpr size_t kBytes = sizeof(decltype(SETTINGS_FIELD(JobNameText))::type);
  std::u16string text;
  const HRESULT hr = ValueText(ticket, element, &text);
  if (hr != S_OK) return hr;
  const std::string narrow = NarrowWithin(text, kBytes);
  settingsmodel::SetJobNameText(s, narrow.data(), narrow.size());
  return S_OK;
}

HRESULT ReadOverwriteMode(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  std::u16string text;
  const HRESULT hr = ValueText(ticket, element, &text);
  if (hr != S_OK) return hr;
  // The comparison is exact: any text other than AllowOverwrite forbids overwriting. Without a
  // value the function has already returned and the setting stays.
  settingsmodel::SetJobNameOverwrite(s, text == u"AllowOverwrite");
  return S_OK;
}

}  // namespace pt2dm
