#include "strings/codepage_tables.h"

#include <map>
#include <memory>

namespace plat {
namespace {

const CodePageDef kPages[] = {
    {437, "CP437", {}, u'?'},           {737, "CP737", {}, u'?'},
    {850, "CP850", {}, u'?'},           {852, "CP852", {}, u'?'},
    {857, "CP857", {}, u'?'},           {862, "CP862", {}, u'?'},
    {866, "CP866", {}, u'?'},           {874, "CP874", {}, u'?'},
    {932, "CP932", {0x81, 0x9F, 0xE0, 0xFC}, u'\u30FB'},
    {936, "CP936", {0x81, 0xFE}, u'?'}, {949, "CP949", {0x81, 0xFE}, u'?'},
    {950, "CP950", {0x81, 0xFE}, u'?'}, {1250, "CP1250", {}, u'?'},
    {1251, "CP1251", {}, u'?'},         {1252, "CP1252", {}, u'?'},
    {1253, "CP1253", {}, u'?'},         {1254, "CP1254", {}, u'?'},
    {1255, "CP1255", {}, u'?'},         {1256, "CP1256", {}, u'?'},
    {1257, "CP1257", {}, u'?'},         {1258, "CP1258", {}, u'?'},
    {20127, "ASCII", {}, u'?'},         {28591, "ISO-8859-1", {}, u'?'},
    {28592, "ISO-8859-2", {}, u'?'},    {28593, "ISO-8859-3", {}, u'?'},
    {28594, "ISO-8859-4", {}, u'?'},    {28595, "ISO-8859-5", {}, u'?'},
    {28596, "ISO-8859-6", {}, u'?'},    {28597, "ISO-8859-7", {}, u'?'},
    {28598, "ISO-8859-8", {}, u'?'},    {28599, "ISO-8859-9", {}, u'?'},
    {28603, "ISO-8859-13", {}, u'?'},   {28605, "ISO-8859-15", {}, u'?'},
};

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

std::mutex g_cacheLock;

// Windows-1252, the ANSI code page of most locales, from its published mapping: bytes 0x80-0x9F
// (0 where the page assigns nothing); 0x00-0x7F are ASCII and 0xA0-0xFF Latin-1. Built in, so
// that the page needs no iconv module: a process that converts text only in it loads none.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Windows maps the unassigned bytes 0x80-0x9F of its pages to the C1 controls of the same
// value, in both directions.
void FillFromWide(SingleByteTable& table) {
  for (int b = 0; b < 256; ++b)
    if (!table.defined[b]) table.toWide[b] = b >= 0x80 && b < 0xA0 ? static_cast<char16_t>(b) : u'\uFFFD';
  for (int b = 255; b >= 0; --b) {
    if (table.toWide[b] != u'\uFFFD') table.fromWide[table.toWide[b]] = static_cast<BYTE>(b);
  }
}

std::unique_ptr<SingleByteTable> BuiltInTable(UINT codePage) {
  if (codePage != 1252) return nullptr;
  auto table = std::make_unique<SingleByteTable>();
  for (int b = 0; b < 256; ++b) {
    const char16_t c = b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : static_cast<char16_t>(b);
    table->defined[b] = c != 0 || b == 0;
    table->toWide[b] = c;
  }
  FillFromWide(*table);
  return table;
}

std::unique_ptr<SingleByteTable> BuildTable(const CodePageDef& page) {
  if (auto table = BuiltInTable(page.codePage)) return table;
  iconv_t cd = iconv_open("UTF-16LE", page.iconvName);
  if (cd == kNoConverter) return nullptr;
  auto table = std::make_unique<SingleByteTable>();
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    char16_t out[4] = {};
    char* inPtr = &in;
    size_t inLeft = 1;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof(out);
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Pages with composition (1258) hold a base letter back until flushed.
    if (r != static_cast<size_t>(-1)) iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    size_t produced = (sizeof(out) - outLeft) / sizeof(char16_t);
    bool ok = r != static_cast<size_t>(-1) && produced == 1;
    table->defined[b] = ok;
    if (ok) table->toWide[b] = out[0];
  }
  iconv_close(cd);
  FillFromWide(*table);
  return table;
}

}  // namespace

const CodePageDef* FindCodePage(UINT codePage) {
  for (const auto& page : kPages)
    if (page.codePage == codePage) return &page;
  return nullptr;
}

const SingleByteTable* SingleByte(const CodePageDef& page) {
  static std::map<UINT, std::unique_ptr<SingleByteTable>> tables;
  std::lock_guard<std::mutex> g(g_cacheLock);
  auto it = tables.find(page.codePage);
  if (it == tables.end()) it = tables.emplace(page.codePage, BuildTable(page)).first;
  return it->second.get();
}

Converter* ConverterFor(const CodePageDef& page, bool toWide) {
  // Kept to the end of the process, never destroyed: a conversion may still run on another
  // thread while the process exits, and the converters stay reachable for leak checks.
  static auto& converters = *new std::map<std::pair<UINT, bool>, std::unique_ptr<Converter>>;
  std::lock_guard<std::mutex> g(g_cacheLock);
  auto key = std::make_pair(page.codePage, toWide);
  auto it = converters.find(key);
  if (it == converters.end()) {
    iconv_t cd = toWide ? iconv_open("UTF-16LE", page.iconvName) : iconv_open(page.iconvName, "UTF-16LE");
    std::unique_ptr<Converter> c;
    if (cd != kNoConverter) {
      c = std::make_unique<Converter>();
      c->cd = cd;
    }
    it = converters.emplace(key, std::move(c)).first;
  }
  return it->second.get();
}

}  // namespace plat
