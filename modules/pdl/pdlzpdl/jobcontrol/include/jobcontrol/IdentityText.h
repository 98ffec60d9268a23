// Text helpers of the identity writers: code-page conversions that keep the whole text (login
// ids may be far longer than a job name) and the clearing of buffers that held a secret.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace identity {

// ANSI code page text to UTF-8, whole.
std::string AnsiToUtf8(std::string_view text);
// UTF-16 text (up to its first zero unit, at most units) to the ANSI code page, whole.
std::string WideToAnsi(const WCHAR* text, size_t units);

// Overwrites the bytes with zeros in a way the compiler keeps, then empties the text.
void Wipe(std::string& text);
void Wipe(void* bytes, size_t size);

}  // namespace identity
