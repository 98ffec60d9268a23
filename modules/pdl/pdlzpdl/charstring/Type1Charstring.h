// CType1Charstring: the Type 1 charstring encoder of the ZPDL generator's outline fonts:
// numbers and commands in their shortest forms, the charstring encryption, and the charstring
// of one glyph built from its metrics and native outline (TTPOLYGONHEADER records as the font
// services answer GetGlyphOutline; outside data, read only inside the bytes given).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class CType1Charstring {
 public:
  // Charstring command codes: argument count << 16 | second byte << 8 | command byte.
  static constexpr uint32_t kHsbw = 2 << 16 | 13;
  static constexpr uint32_t kSbw = 4 << 16 | 7 << 8 | 12;
  static constexpr uint32_t kRmoveto = 2 << 16 | 21;
  static constexpr uint32_t kHmoveto = 1 << 16 | 22;
  static constexpr uint32_t kVmoveto = 1 << 16 | 4;
  static constexpr uint32_t kRlineto = 2 << 16 | 5;
  static constexpr uint32_t kHlineto = 1 << 16 | 6;
  static constexpr uint32_t kVlineto = 1 << 16 | 7;
  static constexpr uint32_t kRrcurveto = 6 << 16 | 8;
  static constexpr uint32_t kHvcurveto = 4 << 16 | 31;
  static constexpr uint32_t kVhcurveto = 4 << 16 | 30;
  static constexpr uint32_t kClosepath = 9;
  static constexpr uint32_t kEndchar = 14;
  static constexpr uint32_t kStart = 0xFFFF;
  static constexpr uint16_t kCharstringKey = 4330;
  static constexpr uint8_t kLeadBytes[4] = {71, 36, 181, 202};

  // A charstring under construction: commands appended, then encrypted by endchar.
  struct Charstring {
    std::vector<uint8_t> bytes;
  };
  static void EncodeCharstringNumber(Charstring& cs, int32_t value);
  // Appends the command with its arguments, in a shortened form where one applies.
  static void EncodeCharstringCommand(Charstring& cs, uint32_t command, const int32_t* args);
  // The Type 1 encryption in place; answers the key after the last byte.
  static uint16_t Encrypt(uint8_t* data, size_t length, uint16_t key);
  // The charstring of one glyph from its metrics and native outline (TTPOLYGONHEADER records);
  // empty when the outline is malformed (or no memory holds its charstring: a debug line).
  // `diagnostic` receives the text the printer gets for a malformed outline.
  static std::vector<uint8_t> BuildType1Charstring(const GLYPHMETRICS& metrics, const uint8_t* outline, uint32_t size,
                                                   const char** diagnostic);
  // The same charstring before its encryption (the download encrypts it as it sends it).
  static std::vector<uint8_t> BuildPlainType1Charstring(const GLYPHMETRICS& metrics, const uint8_t* outline,
                                                        uint32_t size, const char** diagnostic);
};
