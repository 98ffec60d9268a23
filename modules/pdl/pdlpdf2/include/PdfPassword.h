// The two passwords of a secured document: read from their SetupData fields, and prepared as
// the bytes that enter the key computations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A password field of the setup data as the printer data hands it out. The fields are
// sealed only where they are stored (printerdata/SetupDataLayout.h): the printer data's
// GetSetupData opens them once, when it reads the value, and SaveSetupData seals them again,
// so the record the module reads holds plain text and is never decoded here. The text is the field's bytes up
// to the first zero (32 zero bytes are the empty password). False (text empty) when the field
// has no terminator, which no record read through the printer data has: the document must
// then fail, never be written under a password nobody set.
bool ReadPasswordField(const uint8_t* field, size_t fieldLength, std::string& text);

// The password of an AES-256 document as readers compute it: the ANSI text (system code page)
// as Unicode, prepared with SASLprep (RFC 4013, stored-string rules), in UTF-8 and cut to
// 127 bytes at a character boundary. False (utf8 empty) when the text does not convert,
// holds a character that SASLprep prohibits, or prepares to nothing.
bool PrepareAes256Password(const std::string& ansi, std::string& utf8);
