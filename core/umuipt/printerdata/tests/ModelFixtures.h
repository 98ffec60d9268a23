// Test fixtures of model data: capability records made field by field, compiled model files
// around them, and model source texts written as UTF-16LE with their byte-order mark.
#pragma once

#include <windows.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "printerdata/DataTypes.h"
#include "printerdata/RecordField.h"

namespace modelfix {

// One capability record: zero-filled, with its head; fields set by offset (head included).
struct Rec {
  std::vector<BYTE> bytes;
  Rec(uint16_t category, uint16_t item, uint32_t length) : bytes(length) {
    u16(0, category).u16(2, item).u32(4, length).u32(8, kModelRecordTag);
  }
  Rec& u8(size_t offset, uint8_t v) { bytes.at(offset) = v; return *this; }
  Rec& u16(size_t offset, uint16_t v) { Put(offset, &v, 2); return *this; }
  Rec& u32(size_t offset, uint32_t v) { Put(offset, &v, 4); return *this; }
  Rec& text(size_t offset, const std::string& t) { Put(offset, t.c_str(), t.size() + 1); return *this; }
  // A field by its layout name, at its own width.
  template <class T>
  Rec& set(TypedField<T> field, std::type_identity_t<T> v) { Put(field.offset, &v, sizeof(T)); return *this; }
  void Put(size_t offset, const void* data, size_t n) {
    if (offset + n > bytes.size()) throw std::out_of_range("field past the record");
    std::memcpy(bytes.data() + offset, data, n);
  }
};

inline std::vector<BYTE> Chain(std::initializer_list<Rec> records) {
  std::vector<BYTE> out;
  for (const Rec& r : records) out.insert(out.end(), r.bytes.begin(), r.bytes.end());
  return out;
}

// A compiled model file: languageHeads "*LanguageLevel" heads, the two times, the chain.
inline std::vector<BYTE> File(const std::vector<BYTE>& chain, int languageHeads = 0, FILETIME source = {},
                              FILETIME driver = {}) {
  std::vector<BYTE> out;
  for (int i = 0; i < languageHeads; ++i) {
    BYTE head[32] = {};
    std::string text = "*LanguageLevel: \"" + std::to_string(2 + i) + "\"\r\n";
    std::memcpy(head, text.data(), text.size());
    out.insert(out.end(), head, head + 32);
  }
  const BYTE* s = reinterpret_cast<const BYTE*>(&source);
  const BYTE* d = reinterpret_cast<const BYTE*>(&driver);
  out.insert(out.end(), s, s + 8);
  out.insert(out.end(), d, d + 8);
  out.insert(out.end(), chain.begin(), chain.end());
  return out;
}

// Model record with the given PDL ids.
inline Rec Model(std::initializer_list<uint16_t> pdls) {
  Rec r(1, 0, 438 + 2 * static_cast<uint32_t>(pdls.size()));
  r.u16(174, static_cast<uint16_t>(pdls.size()));
  size_t at = 438;
  for (uint16_t id : pdls) { r.u16(at, id); at += 2; }
  return r;
}

inline Rec Paper(uint16_t item, uint16_t stringId, uint16_t code, uint16_t width, uint16_t length) {
  return Rec(3, item, 50).u16(12, stringId).u16(16, code).u16(24, width).u16(26, length);
}

inline Rec Media(uint16_t item, uint16_t stringId, uint16_t value) { return Rec(4, item, 22).u16(12, stringId).u16(14, value); }
inline Rec InputBin(uint16_t item, uint16_t stringId, uint16_t value) { return Rec(5, item, 42).u16(12, stringId).u16(14, value); }
inline Rec OutputBin(uint16_t item, uint16_t stringId, uint16_t value) { return Rec(6, item, 24).u16(12, stringId).u16(14, value); }
inline Rec Resolution(uint16_t item, uint16_t stringId, uint16_t x, uint16_t y) {
  return Rec(7, item, 30).u16(12, stringId).u16(14, x).u16(16, y);
}

// A list record (categories 14, 15, 22): count at 12, u16 values from 14.
inline Rec List(uint16_t category, uint16_t item, std::initializer_list<uint16_t> values) {
  Rec r(category, item, 14 + 2 * static_cast<uint32_t>(values.size()));
  r.u16(12, static_cast<uint16_t>(values.size()));
  size_t at = 14;
  for (uint16_t v : values) { r.u16(at, v); at += 2; }
  return r;
}

// A PDL command table entry: a number, or a text (stored in the text area).
struct Command {
  int32_t command;
  uint32_t number;
  const char* text;
};

inline Rec PdlTable(uint16_t item, uint16_t pdl, uint16_t kind, std::initializer_list<Command> commands) {
  uint32_t textStart = 18 + 8 * static_cast<uint32_t>(commands.size());
  uint32_t textBytes = 0;
  for (const Command& c : commands) textBytes += c.text ? static_cast<uint32_t>(std::strlen(c.text)) + 1 : 0;
  Rec r(13, item, (textStart + textBytes + 3) / 4 * 4);
  r.u16(12, pdl).u16(14, kind).u16(16, static_cast<uint16_t>(commands.size()));
  size_t entry = 18;
  uint32_t text = textStart;
  for (const Command& c : commands) {
    r.u32(entry, static_cast<uint32_t>(c.command));
    if (c.text) {
      r.u32(entry + 4, 0x80000000u | text).text(text, c.text);
      text += static_cast<uint32_t>(std::strlen(c.text)) + 1;
    } else {
      r.u32(entry + 4, c.number);
    }
    entry += 8;
  }
  return r;
}

// A model source text as its file holds it: byte-order mark, UTF-16LE, every LF as CR LF.
inline std::vector<BYTE> SourceBytes(const std::string& text) {
  std::vector<BYTE> out = {0xFF, 0xFE};
  auto put = [&](uint32_t c) { out.push_back(static_cast<BYTE>(c)); out.push_back(static_cast<BYTE>(c >> 8)); };
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n' && (i == 0 || text[i - 1] != '\r')) put('\r');
    put(c);  // the fixtures are ASCII
  }
  return out;
}

inline void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                 static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<BYTE> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace modelfix
