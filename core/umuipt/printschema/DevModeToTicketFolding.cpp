// Folding and colour trapping, written only for a model with the unit: the fold kind, face
// and order with the sheets folded together, and the trapping switch with its level.
#include "DevModeToTicketWriters.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printschema/PrintSchemaKeywords.h"

using namespace printschema;

namespace {

// Which fold units the model record declares, both false until FoldWord fills it in. FoldUnits
// builds it by position, so the order of the two members matters: swapping them would silently
// swap the units.
struct Units {
  bool biFold = false;
  bool triFold = false;
  bool Any() const { return biFold || triFold; }
};
// Tests two bits of one model word. The record is used unchecked here, because FoldWord, the sole
// caller, has already turned a null model away.
Units FoldUnits(const ModelCapabilityRecord* model) {
  const uint16_t word = modelrec::Value(model, modelrec::Model::FlagsDWord);
  return {(word & modelrec::ModelBit::BiFoldUnit) != 0, (word & modelrec::ModelBit::TriFoldUnit) != 0};
}

// The fold word when the model folds: S_FALSE without the records, S_OK with folds false when
// the model has no fold unit.
HRESULT FoldWord(const uint8_t* settings, const ModelCapabilityRecord* model, uint32_t* word, Units* units) {
  // On this path word and units are left as they came, so the callers initialise both and read
  // them only after S_OK.
  if (!settings || !model) return S_FALSE;
  *units = FoldUnits(model);
  *word = ReadField(settings, SETTINGS_FIELD(BookletFold));
  return S_OK;
}

}  // namespace

namespace dm2pt {

// Yields S_FALSE without settings or model record, S_OK with a null option when the model has no
// trapping, and otherwise On or Off. A non-zero TrappingValue counts as On: a stored 3 gives On
// here, and WriteTrappingLevel then writes the 3.
HRESULT WriteColorTrapping(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings || !ModelOf(request.printer)) return S_FALSE;
  if (!ModelFlagSet(request.printer, modelrec::ModelBit::Trapping)) return S_OK;
  return FindOption(request, kKeywordsNamespace, ReadField(settings, SETTINGS_FIELD(TrappingValue)) ? u"On" : u"Off",
                    option);
}

HRESULT WriteFold(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  uint32_t word = 0;
  Units units;
  const HRESULT hr = FoldWord(SettingsOf(request.devmode), ModelOf(request.printer), &word, &units);
  // Compared with S_OK and not tested with FAILED, since S_FALSE is a success code and would slip
  // through. A model without a fold unit returns S_OK with the option still null.
  if (hr != S_OK || !units.Any()) return hr;
  // A fold counts only when the model has its unit as well: on a model with just the tri-fold
  // unit, a word carrying only the BiFold bit gives Off.
  const WCHAR* name = units.biFold && (word & SettingsBit::BiFold)     ? u"BiFold"
                      : units.triFold && (word & SettingsBit::TriFold) ? u"TriFold"
                                                                       : u"Off";
  return FindSwitchOption(request, name, option);
}

// Face applies to the tri-fold alone, so a word with only the bi-fold bit gives Off here while
// WriteFold names the bi-fold.
HRESULT WriteFoldFace(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  uint32_t word = 0;
  Units units;
  const HRESULT hr = FoldWord(SettingsOf(request.devmode), ModelOf(request.printer), &word, &units);
  if (hr != S_OK || !units.Any()) return hr;
  // Bit 15 of the fold word is the tri-fold printed outside, as the record's layout and the
  // Finishing tab have it.
  const WCHAR* name = !(word & SettingsBit::TriFold)            ? u"Off"
                      : (word & SettingsBit::TriFoldOutside) ? u"FaceOutside"
                                                             : u"FaceInside";
  return FindSwitchOption(request, name, option);
}

HRESULT WriteFoldOrder(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  uint32_t word = 0;
  Units units;
  const HRESULT hr = FoldWord(SettingsOf(request.devmode), ModelOf(request.printer), &word, &units);
  if (hr != S_OK || !units.Any()) return hr;
  // The left-up bit is read only under the tri-fold bit. Without the tri-fold the answer is Off,
  // whatever the order bit holds.
  const WCHAR* name = !(word & SettingsBit::TriFold)          ? u"Off"
                      : (word & SettingsBit::TriFoldLeftUp) ? u"LeftUp"
                                                            : u"RightUp";
  return FindSwitchOption(request, name, option);
}

HRESULT WriteFoldSheetCount(const ParameterRequest& request) {
  uint32_t word = 0;
  Units units;
  const HRESULT hr = FoldWord(SettingsOf(request.devmode), ModelOf(request.printer), &word, &units);
  if (hr != S_OK || !units.Any()) return hr;
  // With neither fold chosen there is no count to give, so S_OK comes back with nothing written.
  if (!(word & (SettingsBit::TriFold.mask | SettingsBit::BiFold.mask))) return S_OK;
  // Each fold kind keeps its own count in the same word, at its own shift but of the same width,
  // so one mask serves both.
  const uint32_t shift = (word & SettingsBit::TriFold) ? SettingsBit::TriFoldCountShift : SettingsBit::BiFoldCountShift;
  return WriteIntegerInit(request, kPrivateNamespace, u"JobFoldSheetCount", (word >> shift) & SettingsBit::FoldSheetCountMask);
}

HRESULT WriteTrappingLevel(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings || !ModelOf(request.printer)) return S_FALSE;
  const uint16_t level = ReadField(settings, SETTINGS_FIELD(TrappingValue));
  // Level 0 is the stored form of trapping off. WriteColorTrapping says Off for it, and no level
  // parameter goes with that.
  if (!ModelFlagSet(request.printer, modelrec::ModelBit::Trapping) || level == 0) return S_OK;
  return WriteIntegerInit(request, kPrivateNamespace, u"PageColorTrappingLevel", level);
}

}  // namespace dm2pt
