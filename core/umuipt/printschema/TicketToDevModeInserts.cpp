// Readers of the extra sheets: front and back covers (whether they are printed on, and on
// which side), inserted pages and interleaved transparencies. Their sources and the insert
// pages are parameters.
#include <string>

#include "TicketToDevModeReaders.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printschema/PrintSchemaKeywords.h"

using namespace printschema;

namespace pt2dm {

HRESULT ReadCoverFront(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  using namespace SettingsBit;
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const bool both = ReadField(s, SETTINGS_FIELD(CoverFlags)) & CoverBack;
  if (!both) SetBits(s, CoverOn, false);
  SetBits(s, CoverFrontOnly, false);
  SetBits(s, FrontCoverPrintFront, false);
  SetBits(s, FrontCoverPrintBack, false);
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr != S_OK) return FAILED(chosen.hr) ? chosen.hr : S_OK;
  if (!chosen.name.Keyword()) return S_OK;
  const std::u16string& n = chosen.name.local;
  const bool front = n == u"PrintFront" || n == u"PrintBoth";
  const bool back = n == u"PrintBack" || n == u"PrintBoth";
  if (!front && !back && n != u"BlankCover") return S_OK;
  SetBits(s, CoverOn, true);
  if (!both) SetBits(s, CoverFrontOnly, true);
  if (front || back) SetBits(s, CoverBit3, true);
  SetBits(s, FrontCoverPrintFront, front);
  SetBits(s, FrontCoverPrintBack, back);
  if (back) SetBits(s, CoverInsidePrinted, true);
  return S_OK;
}

HRESULT ReadCoverBack(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  using namespace SettingsBit;
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  if (!(ReadField(s, SETTINGS_FIELD(CoverFlags)) & CoverFrontOnly)) SetBits(s, CoverOn, false);
  SetBits(s, CoverBack, false);
  SetBits(s, BackCoverPrintBack, false);
  SetBits(s, BackCoverPrintFront, false);
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr != S_OK) return FAILED(chosen.hr) ? chosen.hr : S_OK;
  if (!chosen.name.Keyword()) return S_OK;
  const std::u16string& n = chosen.name.local;
  const bool front = n == u"PrintFront" || n == u"PrintBoth";
  const bool back = n == u"PrintBack" || n == u"PrintBoth";
  if (!front && !back && n != u"BlankCover") return S_OK;
  // A back cover always makes front and back covers.
  SetBits(s, CoverOn, true);
  SetBits(s, CoverBack, true);
  SetBits(s, CoverFrontOnly, false);
  if (front || back) SetBits(s, CoverBit3, true);
  SetBits(s, BackCoverPrintBack, back);
  SetBits(s, BackCoverPrintFront, front);
  return S_OK;
}

HRESULT ReadPageInsert(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  using namespace SettingsBit;
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const ChosenOption chosen(ticket, feature);
  if (FAILED(chosen.hr)) return chosen.hr;
  if (chosen.hr == S_OK) {
    const std::u16string& n = chosen.name.local;
    const bool known = chosen.name.Private() &&
                       (n == u"BlankPageInsert" || n == u"PrintFront" || n == u"PrintBack" || n == u"PrintBoth");
    SetBits(s, PageInsertsOn, known);
    if (known) {
      SetBits(s, PageInsertPrintFront, n == u"PrintFront" || n == u"PrintBoth");
      SetBits(s, PageInsertPrintBack, n == u"PrintBack" || n == u"PrintBoth");
    }
  }
  const uint32_t insert = ReadField(s, SETTINGS_FIELD(PageInsertFlags));
  if (insert & PageInsertsOn) SetBits(s, InsertSourcePrinted, (insert & PageInsertPrintBack) != 0);
  return S_OK;
}

HRESULT ReadTransparencyInterleaving(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  using namespace SettingsBit;
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr != S_OK) return FAILED(chosen.hr) ? chosen.hr : S_OK;
  const bool blank = chosen.Private(u"BlankInterleaving");
  const bool backing = chosen.Private(u"PrintBacking");
  SetBits(s, OhpInsertOn, blank || backing);
  if (blank || backing) SetBits(s, OhpPrintBacking, backing);
  return S_OK;
}

}  // namespace pt2dm
