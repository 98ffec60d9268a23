// Soft-font headers and TrueType character blocks of the reader, checked as the published PCL5
// font formats define them. A header begins with its font descriptor (the descriptor size in
// bytes 0-1, the header format in byte 2). Format 0 (PCL bitmap) and 20 (resolution-specified
// bitmap) hold the descriptor and optional copyright text. Formats 15 (TrueType) and 16
// (universal) hold a descriptor of at least 72 bytes, then from the descriptor size on the
// segmented font data: segments of a two-byte identifier, a size (two bytes in format 15,
// four in format 16) and that many data bytes, ended by the null segment (identifier 0xFFFF,
// size 0), which must end two bytes before the header's end; those two are the reserved byte
// and the checksum. Formats 10 and 11 (Intellifont) end with the same two bytes. The checksum
// makes the sum of bytes 64 to the end of the header 0 modulo 256.
#include <cstdint>
#include <string>

#include "Pcl5eReader.h"

namespace p5read {

namespace {

constexpr size_t kChecksumFrom = 64;
constexpr size_t kScalableDescriptor = 72;
constexpr size_t kIntellifontBoundDescriptor = 80;
constexpr size_t kIntellifontUnboundDescriptor = 88;
constexpr size_t kFontScalingTechnology = 70;
constexpr uint8_t kTrueTypeScaling = 1;
constexpr uint8_t kBitmapScaling = 254;
constexpr uint16_t kNullSegment = 0xFFFF;
constexpr uint8_t kTrueTypeCharacterFormat = 15;
constexpr uint8_t kTrueTypeCharacterClass = 15;

uint16_t Word(const std::string& s, size_t at) { return static_cast<uint16_t>(uint8_t(s[at]) << 8 | uint8_t(s[at + 1])); }
uint32_t Long(const std::string& s, size_t at) { return uint32_t{Word(s, at)} << 16 | Word(s, at + 2); }

// The sum of bytes from..end of s, modulo 256.
uint8_t Sum(const std::string& s, size_t from, size_t end) {
  uint32_t sum = 0;
  for (size_t i = from; i < end; ++i) sum += uint8_t(s[i]);
  return static_cast<uint8_t>(sum);
}

std::string CheckTail(const std::string& b) {
  if (b.size() < kChecksumFrom + 2) return "a header of " + std::to_string(b.size()) + " bytes has no reserved and checksum bytes";
  if (Sum(b, kChecksumFrom, b.size()) != 0)
    return "the checksum does not make bytes 64 to the end sum to 0 (they sum to " +
           std::to_string(Sum(b, kChecksumFrom, b.size())) + ")";
  return "";
}

std::string ReadSegments(const std::string& b, FontHeader* h) {
  const size_t sizeBytes = h->format == 15 ? 2 : 4;
  const size_t end = b.size() - 2;  // the reserved byte and the checksum follow the segments
  for (size_t at = h->descriptorSize;;) {
    if (at + 2 + sizeBytes > end) return "the segmented font data has no null segment before the header's end";
    const uint16_t id = Word(b, at);
    const uint32_t size = sizeBytes == 2 ? Word(b, at + 2) : Long(b, at + 2);
    const size_t data = at + 2 + sizeBytes;
    if (id == kNullSegment) {
      if (size != 0) return "the null segment has size " + std::to_string(size);
      if (data != end)
        return "the null segment ends at byte " + std::to_string(data) + ", not before the last two of " +
               std::to_string(b.size());
      return "";
    }
    const std::string name = b.substr(at, 2);
    if (size > end - data) return "segment \"" + name + "\" runs past the segmented font data";
    h->segments.push_back({name, b.substr(data, size)});
    at = data + size;
  }
}

}  // namespace

const std::string* FontHeader::Segment(std::string_view id) const {
  for (const FontSegment& s : segments)
    if (s.id == id) return &s.data;
  return nullptr;
}

std::string ReadFontHeader(const std::string& b, FontHeader* h) {
  *h = FontHeader{};
  if (b.size() < 3) return "a font header of " + std::to_string(b.size()) + " bytes";
  h->descriptorSize = Word(b, 0);
  h->format = uint8_t(b[2]);
  size_t least = 64;
  switch (h->format) {
    case 0:
    case 20: break;
    case 10: least = kIntellifontBoundDescriptor; break;
    case 11: least = kIntellifontUnboundDescriptor; break;
    case 15:
    case 16: least = kScalableDescriptor; break;
    default: return "header format " + std::to_string(h->format) + " is not a PCL5 font format";
  }
  if (h->descriptorSize < least)
    return "format " + std::to_string(h->format) + " descriptor size " + std::to_string(h->descriptorSize) +
           " is below its " + std::to_string(least);
  if (h->descriptorSize > b.size())
    return "descriptor size " + std::to_string(h->descriptorSize) + " exceeds the header's " +
           std::to_string(b.size()) + " bytes";
  h->fontType = uint8_t(b[3]);
  if (h->format == 0 || h->format == 20) return "";
  if (h->format == 10 || h->format == 11) return CheckTail(b);
  h->scaling = uint8_t(b[kFontScalingTechnology]);
  if (h->format == 15 && h->scaling != kTrueTypeScaling)
    return "format 15 with font scaling technology " + std::to_string(h->scaling) + ", not TrueType";
  if (std::string f = ReadSegments(b, h); !f.empty()) return f;
  if (std::string f = CheckTail(b); !f.empty()) return f;
  if (h->scaling == kBitmapScaling) {
    const std::string* br = h->Segment("BR");
    if (!br) return "a bitmap font without its bitmap resolution segment";
    if (br->size() < 4 || Word(*br, 0) == 0 || Word(*br, 2) == 0) return "a bitmap resolution segment without its two resolutions";
  } else if (h->scaling == kTrueTypeScaling && !h->Segment("GT")) {
    return "a TrueType font without its global TrueType data segment";
  }
  return "";
}

std::string ReadTrueTypeCharacter(const std::string& d, TrueTypeCharacter* c) {
  *c = TrueTypeCharacter{};
  if (d.size() < 4) return "a character block of " + std::to_string(d.size()) + " bytes";
  if (uint8_t(d[0]) != kTrueTypeCharacterFormat) return "character format " + std::to_string(uint8_t(d[0])) + ", not 15";
  if (uint8_t(d[1]) != 0) return "a continuation block without its first block";
  const size_t descriptor = uint8_t(d[2]);
  if (descriptor < 2) return "descriptor size " + std::to_string(descriptor);
  if (uint8_t(d[3]) != kTrueTypeCharacterClass) return "character class " + std::to_string(uint8_t(d[3])) + ", not 15";
  const size_t at = 2 + descriptor;  // the character data size, then the glyph id and its data
  if (d.size() < at + 4) return "the block ends before its character data size and glyph id";
  const size_t size = Word(d, at);
  if (size < 4) return "character data size " + std::to_string(size) + " below 4";
  // Format, continuation, the descriptor, the data fields, the reserved byte and the checksum;
  // a block shorter than that is continued by another.
  const size_t whole = at + size + 2;
  if (d.size() > whole) return "the block is longer than its character data";
  c->glyphIndex = Word(d, at + 2);
  if (d.size() < whole) {
    // The checksum is in the last block.
    c->continued = true;
    return "";
  }
  if (static_cast<uint8_t>(Sum(d, at, at + size) + uint8_t(d[whole - 1])) != 0)
    return "the character's checksum does not make its data fields sum to 0";
  c->outline = d.substr(at + 4, size - 4);
  return "";
}

std::string CharacterBlocks::Add(uint32_t blockCode, const std::string& block) {
  if (block.size() < 2 || uint8_t(block[1]) == 0) {
    definition = block;
    code = blockCode;
    return "";
  }
  if (uint8_t(block[1]) != 1) return "continuation byte " + std::to_string(uint8_t(block[1])) + ", not 0 or 1";
  if (definition.empty()) return "a continuation block without its first block";
  if (block[0] != definition[0]) return "a continuation block of another format than its character's";
  if (blockCode != code) return "a continuation block under another character code than its character's";
  definition.append(block, 2, std::string::npos);
  return "";
}

}  // namespace p5read
