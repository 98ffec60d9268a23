// Small builders of drawing records and record buffers for the user driver's tests: every
// field is written by its layout name, a buffer lays records on 4-byte boundaries with zero
// fill between them, as the PDEV does.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "ddi/RecordHead.h"
#include "ddi/StateRecordLayout.h"

namespace recordbuild {

using Bytes = std::vector<uint8_t>;

// A record of the type with fixedSize bytes of fixed part (head included) and the payload
// behind it; the head's length is the whole record.
inline Bytes Record(RecordType type, size_t fixedSize, const Bytes& payload = {}) {
  Bytes r(fixedSize + payload.size(), 0);
  WriteField(r.data(), rechead::Magic, rechead::kMagic);
  WriteField(r.data(), rechead::Length, static_cast<uint32_t>(r.size()));
  WriteField(r.data(), rechead::Type, static_cast<uint8_t>(type));
  if (!payload.empty()) std::memcpy(r.data() + fixedSize, payload.data(), payload.size());
  return r;
}

// A record of page properties: the tag and a serialized property list (one entry).
inline Bytes PropertyRecord(uint32_t id, const Bytes& data, uint32_t tag = proprec::kTag) {
  Bytes entry(8 + data.size());
  const uint32_t length = static_cast<uint32_t>(data.size());
  std::memcpy(entry.data(), &id, 4);
  std::memcpy(entry.data() + 4, &length, 4);
  if (!data.empty()) std::memcpy(entry.data() + 8, data.data(), data.size());
  Bytes r = Record(RecordType::PageProperties, proprec::kSize, entry);
  WriteField(r.data(), proprec::Tag, tag);
  return r;
}

inline Bytes BitmapHead(int32_t id, int32_t width, int32_t height, uint32_t format, int32_t paletteReference = 0,
                        const Bytes& palette = {}) {
  Bytes r = Record(RecordType::BitmapHeader, bmphead::kSize, palette);
  WriteField(r.data(), bmphead::Id, id);
  WriteField(r.data(), bmphead::Width, width);
  WriteField(r.data(), bmphead::Height, height);
  WriteField(r.data(), bmphead::Format, format);
  WriteField(r.data(), bmphead::PaletteReference,
             palette.empty() ? paletteReference : static_cast<int32_t>(bmphead::kSize));
  WriteField(r.data(), bmphead::PaletteBytes, static_cast<uint32_t>(palette.size()));
  return r;
}

inline Bytes BitsRecord(int32_t id, const Bytes& bits) {
  Bytes r = Record(RecordType::BitmapBits, bmpbits::kSize, bits);
  WriteField(r.data(), bmpbits::Id, id);
  WriteField(r.data(), bmpbits::DataLength, static_cast<uint32_t>(bits.size()));
  return r;
}

inline Bytes ColorTableRecord(int32_t id, const Bytes& entries) {
  Bytes r = Record(RecordType::ColorTranslation, xlaterec::kSize, entries);
  WriteField(r.data(), xlaterec::Id, id);
  WriteField(r.data(), xlaterec::EntryCount, static_cast<uint16_t>(entries.size() / 4));
  return r;
}

inline Bytes EscapeRecord(uint32_t kind, const Bytes& chunk, uint32_t total, uint32_t offset) {
  Bytes r = Record(RecordType::EscapeData, escrec::kSize, chunk);
  WriteField(r.data(), escrec::Kind, kind);
  WriteField(r.data(), escrec::TotalBytes, total);
  WriteField(r.data(), escrec::ChunkBytes, static_cast<uint32_t>(chunk.size()));
  WriteField(r.data(), escrec::ChunkOffset, offset);
  return r;
}

inline Bytes FontFileRecord(uint32_t fontId, const Bytes& file) {
  Bytes r = Record(RecordType::FontFile, fontfilerec::kSize, file);
  WriteField(r.data(), fontfilerec::FontId, fontId);
  WriteField(r.data(), fontfilerec::FileBytes, static_cast<uint32_t>(file.size()));
  return r;
}

// Records back to back, each started on a 4-byte boundary with zero fill before it.
inline Bytes Buffer(const std::vector<Bytes>& records) {
  Bytes out;
  for (const Bytes& r : records) {
    while (out.size() % 4) out.push_back(0);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// Bytes of a counting pattern that no record head can be mistaken in.
inline Bytes Pattern(size_t n, uint8_t seed = 1) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
  return b;
}

}  // namespace recordbuild
