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
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/RecordField.h"

namespace modelfix {

// One capability record: zero-filled, with its head; fields set by their layout names (set),
// or by offset (head included) where a test needs bytes no layout names.
struct Rec {
  std::vector<BYTE> bytes;
  Rec(uint16_t category, uint16_t item, uint32_t length) : bytes(length) {
    set(modelrec::Head::Category, category).set(modelrec::Head::Item, item);
    set(modelrec::Head::Length, length).set(modelrec::Head::Tag, kModelRecordTag);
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
  namespace M = modelrec::Model;
  Rec r(modelrec::kCatModel, 0, static_cast<uint32_t>(M::PdlIds.offset + 2 * pdls.size()));
  r.set(M::PdlIdCount, static_cast<uint16_t>(pdls.size()));
  size_t i = 0;
  for (uint16_t id : pdls) r.set(FieldElement(M::PdlIds, i++), id);
  return r;
}

inline Rec Paper(uint16_t item, uint16_t stringId, uint16_t code, uint16_t width, uint16_t length) {
  namespace P = modelrec::Paper;
  return Rec(modelrec::kCatPaper, item, P::kSize).set(P::StringId, stringId).set(P::Code, code).set(P::Width, width).set(P::Length, length);
}

inline Rec Media(uint16_t item, uint16_t stringId, uint16_t value) {
  namespace T = modelrec::MediaType;
  return Rec(modelrec::kCatMediaType, item, T::kSize).set(T::StringId, stringId).set(T::Value, value);
}
inline Rec InputBin(uint16_t item, uint16_t stringId, uint16_t value) {
  namespace B = modelrec::InputBin;
  return Rec(modelrec::kCatInputBin, item, B::kSize).set(B::StringId, stringId).set(B::Value, value);
}
inline Rec OutputBin(uint16_t item, uint16_t stringId, uint16_t value) {
  namespace B = modelrec::OutputBin;
  return Rec(modelrec::kCatOutputBin, item, B::kSize).set(B::StringId, stringId).set(B::Value, value);
}
inline Rec Resolution(uint16_t item, uint16_t stringId, uint16_t x, uint16_t y) {
  namespace R = modelrec::Resolution;
  return Rec(modelrec::kCatResolution, item, R::kSize).set(R::StringId, stringId).set(R::DpiX, x).set(R::DpiY, y);
}
inline Rec Option(uint16_t item, uint16_t code) {
  return Rec(modelrec::kCatOption, item, modelrec::Option::kSize).set(modelrec::Option::Code, code);
}
// An option state: the installed-options key and the input and output bins it installs.
inline Rec State(uint16_t item, uint32_t key, uint32_t inputBins, uint32_t outputBins) {
  namespace S = modelrec::OptionState;
  return Rec(modelrec::kCatOptionState, item, S::kSize).set(S::Key, key).set(S::InputBins, inputBins).set(S::OutputBins, outputBins);
}

inline Rec Finisher(uint16_t item, uint16_t code) {
  return Rec(modelrec::kCatFinisher, item, modelrec::Finisher::kSize).set(modelrec::Finisher::Code, code);
}
inline Rec Mailbox(uint16_t item, uint16_t stringId, uint16_t value) {
  namespace B = modelrec::Mailbox;
  return Rec(modelrec::kCatMailbox, item, B::kSize).set(B::StringId, stringId).set(B::Value, value);
}
// The default resolutions of a PDL: their count and values.
inline Rec DefaultResolution(uint16_t item, uint16_t pdl, std::initializer_list<uint16_t> values) {
  namespace D = modelrec::DefaultResolution;
  Rec r(modelrec::kCatDefaultResolution, item, D::kSize);
  r.set(D::PdlId, pdl).set(D::Count, static_cast<uint16_t>(values.size()));
  size_t i = 0;
  for (uint16_t v : values) r.set(FieldElement(D::Values, i++), v);
  return r;
}

// A counted list record (command order, memory sizes, RAM sizes).
inline Rec List(uint16_t category, uint16_t item, std::initializer_list<uint16_t> values) {
  namespace L = modelrec::CountedList;
  Rec r(category, item, static_cast<uint32_t>(L::Entries.offset + 2 * values.size()));
  r.set(L::Count, static_cast<uint16_t>(values.size()));
  size_t i = 0;
  for (uint16_t v : values) r.set(FieldElement(L::Entries, i++), v);
  return r;
}

// A PDL command table entry: a number, or a text (stored in the text area).
struct Command {
  int32_t command;
  uint32_t number;
  const char* text;
};

inline Rec PdlTable(uint16_t item, uint16_t pdl, uint16_t kind, std::initializer_list<Command> commands) {
  namespace PC = modelrec::PdlCommands;
  uint32_t textStart = static_cast<uint32_t>(PC::kEntries + PC::kEntrySize * commands.size());
  uint32_t textBytes = 0;
  for (const Command& c : commands) textBytes += c.text ? static_cast<uint32_t>(std::strlen(c.text)) + 1 : 0;
  Rec r(modelrec::kCatPdlCommands, item, (textStart + textBytes + 3) / 4 * 4);
  r.set(PC::PdlId, pdl).set(PC::Kind, kind).set(PC::Count, static_cast<uint16_t>(commands.size()));
  size_t k = 0;
  uint32_t text = textStart;
  for (const Command& c : commands) {
    r.set(PC::Command(k), c.command);
    if (c.text) {
      r.set(PC::Value(k), PC::kTextBit | text).text(text, c.text);
      text += static_cast<uint32_t>(std::strlen(c.text)) + 1;
    } else {
      r.set(PC::Value(k), c.number);
    }
    ++k;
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
