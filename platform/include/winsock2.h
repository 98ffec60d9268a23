// The Windows Sockets address helpers of the platform layer.
#pragma once

#include "windows.h"

#define INADDR_NONE 0xFFFFFFFFu
#define INADDR_ANY 0x00000000u

// Converts an IPv4 address in the Internet dot notation into a 32-bit address in network
// byte order. Accepts one to four parts separated by ".", each decimal, octal (leading "0")
// or hexadecimal ("0x"); the last part fills the remaining bytes ("10.1" is 10.0.0.1). A
// space or tab ends the address. Answers INADDR_NONE for an empty, malformed or out-of-range
// text (and, as on Windows, for "255.255.255.255" itself).
PLATAPI ULONG WINAPI inet_addr(const char* text);
