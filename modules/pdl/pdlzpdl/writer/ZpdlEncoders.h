// The data encodings of the ZPDL output: RunLength (PackBits, the RunLengthDecode format),
// ASCII85, and the quoting of the Tagged Binary Communications Protocol (TBCP), which lets
// binary data through a channel whose control bytes the printer reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zpdl {

// Output sizes large enough for any input of n bytes.
constexpr size_t RunLengthBound(size_t n) { return n + n / 127 + 100; }
constexpr size_t Ascii85Bound(size_t n) { return (5 * n + 15) / 4 + 3; }
constexpr size_t TbcpBound(size_t n) { return 2 * n; }

// RunLength: runs of 3 to 127 equal bytes as (257 - length, byte), other bytes in literal
// groups of up to 128 as (length - 1, bytes), then the end byte 128. Returns bytes written.
size_t EncodeRunLength(const uint8_t* in, size_t n, uint8_t* out);
// ASCII85 with "z" for a complete zero group and the end marker "~>"; no line breaks and no
// terminating NUL counted. Returns characters written.
size_t EncodeAscii85(const uint8_t* in, size_t n, char* out);
// TBCP: the bytes 01 03 04 05 11 13 14 1B 1C as 01 and the byte XOR 40; others as they are.
size_t QuoteTbcp(const uint8_t* in, size_t n, uint8_t* out);
// The switch of the printer into TBCP mode.
inline constexpr char kTbcpSwitch[] = "\x01M";

// ASCII85 text in lines of 80 characters: while more than 81 remain, 80 and "\n"; then the
// rest and "\n".
std::string Lines80(const char* text, size_t length);

}  // namespace zpdl
