// Readers of where the extra sheets come from: the cover, page-insert and interleaving
// sources, each a tray or a media type named by a bare option name (no namespace), and the
// page list of the inserted pages.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "TicketToDevModeReaders.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "win/devmode.h"

namespace pt2dm {

namespace {

constexpr size_t kInsertPages = 10;
constexpr uint32_t kLastInsertPage = 511;
// An item of the page list keeps at most this many characters.
constexpr size_t kItemChars = 9;

// A source's two words: the media word (its chosen bit, the shift of its code) and the bin
// word (its chosen bit; the code from bit 1).
struct SourceWords {
  FieldBit<uint16_t> mediaChosen;
  uint32_t mediaShift;
  FieldBit<uint16_t> binChosen;
};
constexpr SourceWords kCover{SettingsBit::CoverSourceByMediaType, SettingsBit::CoverMediaTypeShift,
                             SettingsBit::CoverSourceIsBin};
constexpr SourceWords kInsert{SettingsBit::InsertSourceByMediaType, SettingsBit::InsertMediaTypeShift,
                              SettingsBit::InsertSourceIsBin};
constexpr SourceWords kInterleave{SettingsBit::OhpSourceByMediaType, SettingsBit::OhpMediaTypeShift,
                                  SettingsBit::OhpSourceIsBin};

// Stores a bin (chosen, the media word's code kept) or a media type (the opposite). The code
// keeps the bits below its shift as they were.
void Store(uint8_t* s, const SourceWords& words, bool bin, uint32_t code) {
  const TypedField<uint16_t> field = bin ? words.binChosen.field : words.mediaChosen.field;
  const uint32_t shift = bin ? SettingsBit::BinSourceShift : words.mediaShift;
  const uint32_t keep = (1u << shift) - 1;
  const uint32_t word = ReadField(s, field);
  WriteField(s, field, static_cast<uint16_t>((word & keep) | (code << shift)));
  SetBits(s, words.binChosen, bin);
  SetBits(s, words.mediaChosen, !bin);
}

// The source the driver takes for a name it does not know: the cassette on a model without
// media types, else the automatic media type of the printer language.
void StoreDefault(const Context& c, uint8_t* s, const SourceWords& words) {
  if (!ModelFlag(c, modelrec::ModelBit::MediaTypesOffered)) return Store(s, words, true, DMBIN_CASSETTE);
  Store(s, words, false, UnspecifiedMedia(c) ? 290 : DMMEDIA_STANDARD);
}

HRESULT ReadSource(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm, const SourceWords& words,
                   bool manual) {
  uint8_t* s = Settings(c, dm);
  if (!element || !s) return S_FALSE;
  std::u16string text;
  const HRESULT hr = ValueText(ticket, element, &text);
  int16_t bin = 0;
  uint32_t media = 0;
  if (hr == S_OK && manual && text == u"Manual") Store(s, words, true, DMBIN_MANUAL);
  else if (hr == S_OK && text == u"Cassette") Store(s, words, true, DMBIN_CASSETTE);
  else if (hr == S_OK && NamedBinCode(c, text, &bin)) Store(s, words, true, static_cast<uint16_t>(bin));
  else if (hr == S_OK && NamedMediaType(text, &media)) Store(s, words, false, media);
  else StoreDefault(c, s, words);
  return hr;
}

bool Separator(char16_t ch) { return ch == u',' || ch == u'\t' || ch == u'\n'; }

// The numbers of one item ("5" or "5-7"); false for a third number.
bool ItemNumbers(const std::u16string& item, std::vector<int64_t>* numbers) {
  size_t at = 0;
  while (at < item.size()) {
    while (at < item.size() && (item[at] == u'-' || item[at] == u'\t' || item[at] == u'\n')) ++at;
    if (at >= item.size()) break;
    size_t end = at;
    while (end < item.size() && item[end] != u'-' && item[end] != u'\t' && item[end] != u'\n') ++end;
    double number = 0;
    int64_t whole = 0;
    numbers->push_back(ToNumber(item.substr(at, end - at), &number) && WholeWithin(number, INT32_MIN, INT32_MAX, &whole)
                           ? whole
                           : 0);
    if (numbers->size() > 2) return false;
    at = end;
  }
  return true;
}

}  // namespace

HRESULT ParseInsertPages(const std::u16string& text, bool coverBothSides, uint32_t (&pages)[10]) {
  std::fill(std::begin(pages), std::end(pages), 0u);
  std::vector<std::u16string> items;
  for (size_t at = 0; at < text.size();) {
    size_t end = at;
    while (end < text.size() && !Separator(text[end])) ++end;
    if (end > at) items.push_back(text.substr(at, std::min(end - at, kItemChars)));
    at = end + 1;
  }
  if (items.empty() || items.size() > kInsertPages) return S_FALSE;
  const int64_t lowest = coverBothSides ? 3 : 2;
  std::vector<uint32_t> collected;
  const auto fail = [&] {
    std::fill(std::begin(pages), std::end(pages), 0u);
    return S_FALSE;
  };
  for (const std::u16string& item : items) {
    std::vector<int64_t> numbers;
    if (item[0] == u'-' || !ItemNumbers(item, &numbers) || numbers.empty()) return fail();
    for (int64_t n : numbers)
      if (n < lowest || n > kLastInsertPage) return fail();
    const auto have = [&](int64_t n) { return std::find(collected.begin(), collected.end(), n) != collected.end(); };
    const int64_t first = std::min(numbers.front(), numbers.back());
    const int64_t last = std::max(numbers.front(), numbers.back());
    if (last - first + 1 > static_cast<int64_t>(kInsertPages - collected.size())) return fail();
    for (int64_t n = first; n <= last; ++n)
      if (!have(n)) collected.push_back(static_cast<uint32_t>(n));
  }
  std::copy(collected.begin(), collected.end(), pages);
  return S_OK;
}

HRESULT ReadCoverSource(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  return ReadSource(c, ticket, element, dm, kCover, true);
}

HRESULT ReadPageInsertSource(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  return ReadSource(c, ticket, element, dm, kInsert, true);
}

// Transparencies are not fed by hand.
HRESULT ReadInterleavingSource(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  return ReadSource(c, ticket, element, dm, kInterleave, false);
}

HRESULT ReadPageInsertPages(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!element || !s) return S_FALSE;
  std::u16string text;
  const HRESULT hr = ValueText(ticket, element, &text);
  if (hr != S_OK) return hr;
  const uint32_t cover = ReadField(s, SETTINGS_FIELD(CoverOptions));
  const bool both = (cover & SettingsBit::FrontCoverPrintFront) && (cover & SettingsBit::FrontCoverPrintBack);
  uint32_t pages[kInsertPages];
  const HRESULT parsed = ParseInsertPages(text, both, pages);
  using SettingsBit::InsertPageBits;
  using SettingsBit::InsertPageMask;
  const auto put = [&](TypedField<uint32_t> field, uint32_t firstShift, size_t from, size_t count) {
    uint32_t word = ReadField(s, field);
    for (size_t i = 0; i < count; ++i) {
      const uint32_t shift = firstShift + static_cast<uint32_t>(i) * InsertPageBits;
      word = (word & ~(InsertPageMask << shift)) | ((pages[from + i] & InsertPageMask) << shift);
    }
    WriteField(s, field, word);
  };
  put(SETTINGS_FIELD(PageInsertFlags), SettingsBit::InsertPagesFirstShift, 0, 3);
  put(SETTINGS_ELEMENT(PageInsertPages, 0), 0, 3, 3);
  put(SETTINGS_ELEMENT(PageInsertPages, 1), 0, 6, 3);
  put(SETTINGS_ELEMENT(PageInsertPages, 2), 0, 9, 1);
  return parsed;
}

}  // namespace pt2dm
