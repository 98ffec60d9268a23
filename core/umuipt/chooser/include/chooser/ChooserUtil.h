// Helpers every window of the printer chooser shares: its code page and UI language, text
// conversions, the SNMP communities of the printer's "SNMPSetting", the help file and topics,
// the per-language re-layout of its templates and the New Folder name's accelerator.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CApiPrinterData;

namespace chooser {

struct FoundDevice;

// The ANSI code page when it is a regional one (874, 932, 936, 949, 950, 1250, 1251,
// 1253-1256), else 0.
uint32_t RegionalCodePage(uint32_t ansiCodePage);
// The UI language: the setup data's override when its flag is set, else the printer's.
uint16_t UiLanguage(CApiPrinterData* printer);
bool IsRightToLeft(uint16_t language);
// The model's second-family flag (model flags bit 27): OEM help, banner and pictures.
bool IsOemModel(CApiPrinterData* printer);
// The list view's header marks the sorted column with its direction (sort-up ascending,
// sort-down descending); the other columns lose their marks.
void MarkSortedColumn(HWND list, int column, bool ascending);

// A printer value written through the spooler on an open printer handle; false when the
// spooler refuses it.
bool SetPrinterDword(HANDLE printer, const char16_t* name, DWORD value);
bool SetPrinterText(HANDLE printer, const char16_t* name, const std::u16string& value);

// Fills a list view of found devices anew: a row each, its model, its address and its colour
// text (texts widened with the code page), each row's data its index in rows.
void FillFoundList(HWND list, const std::vector<FoundDevice>& rows, uint32_t codePage,
                   const std::function<std::u16string(bool colour)>& colourText);

// Adds a printer of the printer's own driver on the port (print processor "winprint"), named
// base or, where a printer has that name, "base (2)", "base (3)"...: its handle (the caller
// closes it) and in name the name it got; null when the printer gives no driver, every name is
// taken or the spooler refuses.
HANDLE AddPrinterOfSameDriver(CApiPrinterData* printer, const std::u16string& base, const std::u16string& port,
                              std::u16string* name);

// Conversions with a chooser's code page; with code page 0 each byte is widened as a signed
// value (0x80-0xFF become U+FF80-U+FFFF) and each unit narrowed to its low byte, so the two
// give every byte back.
std::u16string NarrowToWide(const std::string& text, uint32_t codePage);
std::string WideToNarrow(const std::u16string& text, uint32_t codePage);

// The communities of the printer's SNMP setting: "public" unless the value (at most 528
// bytes of UTF-16 text) names version "v1v2c" and the element is not empty. A community
// stored protected (the element's text "dpapi:" and the protected bytes in hexadecimal) is
// taken as it was protected for this user; one that cannot be unprotected stays "public".
struct Communities {
  std::u16string read = u"public", write = u"public";
};
Communities ParseSnmpSetting(const std::u16string& setting);
Communities ReadSnmpSetting(CApiPrinterData* printer);
// The protected form of a community, as ParseSnmpSetting reads it.
std::u16string ProtectCommunity(const std::u16string& community);

// The help file of a language's low byte: "VZGK" (or "VZGO" for OEM models), the language
// code, "29.CHM".
std::string HelpFileName(uint16_t language, bool oem);
// The topic of a control on a page kind (0 recent, 1 search, 2 favourites, 3 options,
// 4 start page, 5 banner, 6 the stand-alone chooser); empty for OK, Cancel, controls without
// help and kinds without help.
std::string HelpTopic(int controlId, int kind, bool oem);
// Opens the help file of the driver directory at the topic (the English file when the
// language's one is missing); false when there is no topic or no viewer opened it.
bool ShowHelp(CApiPrinterData* printer, uint16_t language, bool oem, int controlId, int kind);

// Re-lays out a chooser template's controls for the language (pixels); templates without
// rules are left alone.
void ApplyLanguageLayout(HWND dialog, int templateId, uint16_t language, bool vistaOrLater);
void GrowItem(HWND dialog, int id, int dw, int dh);
void MoveItem(HWND dialog, int id, int dx, int dy);

// The Western languages: German, English, Spanish, Italian, Dutch, French but French (Canada),
// Portuguese but Portuguese (Portugal).
bool IsWesternLanguage(uint16_t language);
// The chooser's UI font for a language: its first face (the tree's), the face of the other
// controls, the character set and the point size.
struct FontChoice {
  std::u16string first = u"Sans Serif", face = u"Microsoft Sans Serif";
  int charset = 1;
  int points = 8;
};
FontChoice SelectUIFont(uint16_t language, bool vistaOrLater);
// The font of a choice for a dialog (the first face or the other one; points 0: the choice's
// size); the caller deletes it.
HFONT MakeUIFont(HWND dialog, const FontChoice& choice, bool firstFace, int points = 0);

// The New Folder text without its accelerator mark: for Arabic, Hebrew, Japanese, Korean,
// Farsi and Chinese the parenthesised "(&X)" is removed; for the others each single "&" goes
// and "&&" becomes "&".
std::u16string StripAccelerator(const std::u16string& text, uint16_t language);

// A resource string of the printer data (empty when missing).
std::u16string LoadText(CApiPrinterData* printer, uint32_t id);

}  // namespace chooser
