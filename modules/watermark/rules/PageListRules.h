// The watermark's page list and its rules with the document's other settings, as operations on
// the DEVMODE records: the checks of a typed page list and of a finished one, the page test of
// the cover rule, and the cover, poster and security-watermark rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class CApiPrinterData;

namespace wmrules {

// The check while typing: empty, or digits, "-" and "," that neither start with "0" nor have
// a "0" right after a "-" or "," from the third character on.
bool IsTypedPageListAccepted(std::string_view text);
// An item of a finished list: no "-" at its start or end, at most one "-", and with one the
// texts on either side (blanks trimmed) digits only, the second possibly empty.
bool IsValidPageRangeItem(std::string_view item);
// The check of a finished list (at most kPageListChars characters): not empty, no "," first;
// without commas the text up to its first blank after leading ones is the item; with commas
// every item is non-empty, at most kItemChars long and passes the item check.
bool IsWellFormedPageList(std::string_view text);
constexpr size_t kPageListChars = 40;
constexpr size_t kItemChars = 33;

// The page test of the cover rule: a number matches itself; a-b matches a <= page <= b when a
// is below b, and when it is not only an open range (b 0) matches, every page from a; a second
// "-" closes a range and starts the next at its end. Page 0, an empty list and 0 items match
// nothing.
bool CoverListHasPage(uint32_t page, std::string_view list);

// The cover check box as the cover rule leaves it.
struct CoverBox {
  bool checked;
  bool enabled;
};
// The cover rule over the document's settings record and watermark record. Without covers the
// record's cover flag is cleared and the box disabled; without the first-page-on-the-cover
// option the box follows enable and the record; with it page 1 decides the cover flag and the
// box is disabled.
CoverBox ApplyCoverRule(const void* settings, void* watermark, bool enable);

// The rules that run when the watermark is applied on: a poster becomes one page, and a
// security watermark that is on (record 60003, else 60000) is switched off, and the print
// quality it imposed given back from the printer's default DEVMODE (settingsmodel::
// GiveBackPrintQuality). Each does nothing while the watermark record is off. Answers whether
// a security watermark was switched off.
void ApplyPosterRule(CApiPrinterData* printerData);
bool SwitchOffSecurityWatermark(CApiPrinterData* printerData);

}  // namespace wmrules
