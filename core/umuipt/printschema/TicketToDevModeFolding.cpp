// Reader of the fold feature: bi-fold or tri-fold on a model with that fold unit, the
// tri-fold's printed face and order (sub-features), and the sheets per folded set (a root
// parameter).
#include <string>

#include "TicketToDevModeReaders.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printschema/PrintSchemaKeywords.h"

using namespace printschema;

namespace pt2dm {

namespace {

bool HasUnit(const Context& c, FieldBit<uint16_t> unit) {
  return c.model && (modelrec::Value(c.model, unit.field) & unit.mask);
}

}  // namespace

HRESULT ReadFold(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!feature || !s) return S_FALSE;
  const bool biUnit = HasUnit(c, modelrec::ModelBit::BiFoldUnit);
  const bool triUnit = HasUnit(c, modelrec::ModelBit::TriFoldUnit);
  {
    const ChosenOption chosen(ticket, feature);
    if (chosen.hr != S_OK) return chosen.hr;
    SetBits(s, SettingsBit::BiFold, biUnit && chosen.Private(u"BiFold"));
    SetBits(s, SettingsBit::TriFold, triUnit && chosen.Private(u"TriFold"));
  }
  const uint32_t word = ReadField(s, SETTINGS_FIELD(BookletFold));
  if (word & SettingsBit::TriFold) {
    // Bit 15 is the tri-fold printed outside, as the record and the Finishing tab keep it.
    HRESULT hr = SubOptionOf(ticket, feature, u"JobFoldFace", [&](const Name& n) {
      if (n.Private()) SetBits(s, SettingsBit::TriFoldOutside, n.local == u"FaceOutside");
    });
    if (FAILED(hr)) return hr;
    hr = SubOptionOf(ticket, feature, u"JobFoldOrder", [&](const Name& n) {
      if (n.Private()) SetBits(s, SettingsBit::TriFoldLeftUp, n.local == u"LeftUp");
    });
    if (FAILED(hr)) return hr;
  }
  if (!(word & (SettingsBit::BiFold.mask | SettingsBit::TriFold.mask))) return S_OK;
  double number = 0;
  std::u16string text;
  const HRESULT hr = ParameterText(ticket, kPrivateNamespace, u"JobFoldSheetCount", &text);
  if (hr != S_OK) return hr;
  int64_t sheets = 0;
  if (!ToNumber(text, &number) || !WholeWithin(number, 0, SettingsBit::FoldSheetCountMask, &sheets)) return S_OK;
  const uint32_t shift = (word & SettingsBit::BiFold) ? SettingsBit::BiFoldCountShift : SettingsBit::TriFoldCountShift;
  const uint32_t mask = SettingsBit::FoldSheetCountMask << shift;
  const uint32_t folded = ReadField(s, SETTINGS_FIELD(BookletFold));
  WriteField(s, SETTINGS_FIELD(BookletFold), (folded & ~mask) | (static_cast<uint32_t>(sheets) << shift));
  return S_OK;
}

}  // namespace pt2dm
