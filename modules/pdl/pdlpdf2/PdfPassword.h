// The two passwords of a secured document: read from their scrambled SetupData fields, and
// prepared as the bytes that enter the key computations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A stored password field: 32 zero bytes are the empty password; any other content is
// unscrambled with CStoredStringCipher. False (text empty) when the field is set but does not
// decode: the document must then fail, never be written under an empty password.
bool DecodeStoredPassword(const uint8_t* field, size_t fieldLength, std::string& text);

// The password of an AES-256 document as readers compute it: the ANSI text (system code page)
// as Unicode, prepared with SASLprep (RFC 4013, stored-string rules), in UTF-8 and cut to
// 127 bytes at a character boundary. False (utf8 empty) when the text does not convert,
// holds a character that SASLprep prohibits, or prepares to nothing.
bool PrepareAes256Password(const std::string& ansi, std::string& utf8);
