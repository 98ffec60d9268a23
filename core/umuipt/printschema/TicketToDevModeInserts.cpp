// Readers of the extra sheets: front and back covers (whether they are printed on, and on
// which side), inserted pages and interleaved transparencies. Their sources and the insert
// pages are parameters.
#include <string>

#include "TicketToDevModeReaders.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelCovers.h"
#include "printschema/PrintSchemaKeywords.h"

using namespace printschema;

namespace pt2dm {
namespace {

// The printed sides a cover's or an insert's option names; none for another name.
settingsmodel::SheetPrinting SidesPrinted(const std::u16string& n) {
  if (n == u"PrintFront") return settingsmodel::SheetPrinting::kFront;
  if (n == u"PrintBack") return settingsmodel::SheetPrinting::kBack;
  if (n == u"PrintBoth") return settingsmodel::SheetPrinting::kBoth;
  return settingsmodel::SheetPrinting::kNone;
}

// BlankCover is tested first because SidesPrinted does not know it and would answer kNone. Any
// name outside these four therefore means no cover.
settingsmodel::SheetPrinting CoverPrinting(const std::u16string& n) {
  return n == u"BlankCover" ? settingsmodel::SheetPrinting::kBlank : SidesPrinted(n);
}

}  // namespace

// The cover is set to kNone before the option is looked at, so a ticket without the option, or
// with a name outside the keywords namespace, ends with no front cover instead of the one already
// in the settings.
HRESULT ReadCoverFront(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  settingsmodel::TakeTicketFrontCover(s, settingsmodel::SheetPrinting::kNone);
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr != S_OK) return FAILED(chosen.hr) ? chosen.hr : S_OK;
  if (!chosen.name.Keyword()) return S_OK;
  settingsmodel::TakeTicketFrontCover(s, CoverPrinting(chosen.name.local));
  return S_OK;
}

// Same order as for the front cover: clear first, then take the keyword name, so a failed or
// missing option leaves no back cover.
HRESULT ReadCoverBack(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  settingsmodel::TakeTicketBackCover(s, settingsmodel::SheetPrinting::kNone);
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr != S_OK) return FAILED(chosen.hr) ? chosen.hr : S_OK;
  if (!chosen.name.Keyword()) return S_OK;
  settingsmodel::TakeTicketBackCover(s, CoverPrinting(chosen.name.local));
  return S_OK;
}

// Nothing is cleared first here: without an option the insert choice already in the settings
// stays. The names count in the private namespace, where the covers take keyword names.
HRESULT ReadPageInsert(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const ChosenOption chosen(ticket, feature);
  if (FAILED(chosen.hr)) return chosen.hr;
  if (chosen.hr == S_OK) {
    const std::u16string& n = chosen.name.local;
    // Private BlankPageInsert gives kBlank and private PrintBack gives kBack, while PrintBack from
    // another namespace gives kNone.
    const bool blank = chosen.name.Private() && n == u"BlankPageInsert";
    settingsmodel::TakeTicketPageInserts(s, blank                     ? settingsmodel::SheetPrinting::kBlank
                                            : chosen.name.Private() ? SidesPrinted(n)
                                                                    : settingsmodel::SheetPrinting::kNone);
  }
  // This runs with or without an option, and only after the choice above is stored, since it works
  // from the settings alone.
  settingsmodel::CopyInsertPrintedToSource(s);
  return S_OK;
}

// A missing option keeps the settings as they are. A present option that is neither of the two
// private names turns interleaving off.
HRESULT ReadTransparencyInterleaving(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr != S_OK) return FAILED(chosen.hr) ? chosen.hr : S_OK;
  settingsmodel::TakeTicketTransparencies(s, chosen.Private(u"BlankInterleaving") ? settingsmodel::Interleave::kBlank
                                             : chosen.Private(u"PrintBacking")    ? settingsmodel::Interleave::kPrintBacking
                                                                                  : settingsmodel::Interleave::kNone);
  return S_OK;
}

}  // namespace pt2dm
