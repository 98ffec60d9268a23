// Text helpers of the print-time prompts: conversions in a dialog code page, the code page of
// a dialog language, case folding of the letters a-z, and wiping secrets from memory.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace prompttext {

// UTF-16 text of a narrow text in the code page (0: each byte one unit).
std::u16string Widen(const char* text, uint32_t codePage, size_t maxBytes = static_cast<size_t>(-1));
// Narrow text of a UTF-16 text in the code page (0: the low byte of each unit) into a field of
// size bytes, NUL-terminated and zero-filled; a text too long is cut.
void NarrowInto(char* field, size_t size, const char16_t* text, uint32_t codePage);
std::string Narrow(const char16_t* text, uint32_t codePage);

// The dialog code page of a language (its low byte; 192 and 193 the two Chinese languages);
// 0 stands for the system ANSI code page.
uint32_t CodePageOfLanguage(uint16_t language);

// Letters a-z to upper case, other characters unchanged.
std::u16string UpperAz(std::u16string text);

// Overwrites memory that held a secret, in a way the compiler keeps.
void Wipe(void* data, size_t size);

inline const WCHAR* W(const char16_t* text) { return reinterpret_cast<const WCHAR*>(text); }
inline const char16_t* U(const WCHAR* text) { return reinterpret_cast<const char16_t*>(text); }

}  // namespace prompttext
