// CPTPCSupport: the small routines the PrintTicket converters, the PrintCapabilities builder
// and its writers share: a private record of a DEVMODE, the user-interface language and its
// code page, narrow and wide text, digit texts, base64 for the DEVMODE snapshot a PrintTicket
// carries, a registry read, the plain-text test, the machine switch for models that take UTF-8
// names, and a name made UTF-8. The object keeps no state; every routine works only on the
// buffers it is given.
#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>

#include "printerdata/DataTypes.h"

class CPTPCSupport {
 public:
  // The machine switch: HKEY_LOCAL_MACHINE kSharedFilesKey, value kUnicodeModelValue (32-bit;
  // non-zero or absent: on).
  static constexpr char kSharedFilesKey[] = "SOFTWARE\\Zembria Orlo\\Shared Files";
  static constexpr char kUnicodeModelValue[] = "IsUnicodeModel";
  // A code page argument of -1 stands for that of the user-interface language.
  static constexpr int kLanguageCodePage = -1;
  // WideToNarrow writes at most this many bytes with a code page.
  static constexpr int kNarrowLimit = 16384;
  // MakeJobName's source holds at most kJobNameChars - 1 characters.
  static constexpr size_t kJobNameChars = 512;

  CPTPCSupport() = default;
  virtual ~CPTPCSupport() = default;

  // The record (id, subId) of the DEVMODE's private records, or null: the walk ends at the end
  // of the private part, at a record with another tag or a length below its head, and at a
  // head or length that runs past dmDriverExtra. The DEVMODE holds dmSize + dmDriverExtra bytes.
  static DevmodePrivateRecord* FindDevModeRecord(DEVMODEW* devmode, uint16_t id, uint16_t subId);
  static const DevmodePrivateRecord* FindDevModeRecord(const DEVMODEW* devmode, uint16_t id, uint16_t subId);

  // The language of the user's default locale; 0x0409 when it cannot be read.
  static LANGID GetUILanguage();
  // The code page of a language by its low byte (the system's ANSI code page for a language
  // not listed; Slovak 852).
  static UINT CodePageForLanguage(LANGID language);

  // With useCodePage, converts the whole text with its terminator through the code page into
  // output (room for one unit per input byte and the terminator); without, each byte becomes
  // one unit of the same value. Answers output.
  static WCHAR* NarrowToWide(WCHAR* output, const char* input, bool useCodePage, int codePage);
  // With useCodePage, converts through the code page (at most kNarrowLimit bytes; the caller's
  // buffer holds the result); without, each unit becomes its low byte. Answers output.
  static char* WideToNarrow(char* output, const WCHAR* input, bool useCodePage, int codePage);
  // Bytes 0-9 become "0"-"9", digit characters stay, anything else ends the text (count + 1
  // bytes of output are written). Answers output.
  static char* ValuesToDigits(char* output, const uint8_t* input, size_t count);

  // 4 * ceil(n / 3); 0 above 0x1FFFFFFF bytes.
  static size_t Base64EncodedSize(size_t byteCount);
  // Standard padded base64 in one line with a terminator. capacity: in the room in
  // characters, out the text's length. 0, nothing written, for a null argument or too little
  // room (the encoded size and the terminator), else 1.
  static int Base64Encode(const uint8_t* data, size_t byteCount, WCHAR* output, size_t* capacity);
  // 0-63, or -1 outside the alphabet.
  static int Base64CharValue(WCHAR c);
  // Decodes up to length characters, passing over characters outside the alphabet ("=",
  // blanks, line breaks) and stopping at a NUL that starts a group. capacity: in the room in
  // bytes (output may be null to ask the size), out the decoded length. 1 when every byte was
  // written, else 0.
  static int Base64Decode(const WCHAR* text, size_t length, uint8_t* output, size_t* capacity);

  // Reads a value of the sub-key (opened for reading) into data; size in and out.
  static bool ReadRegistryValue(HKEY root, const char* subKey, const char* name, void* data, DWORD* size);
  // 1 when the text holds no character with code 1 to 31 and no double quote, else 0.
  static int IsPlainText(const char* text);
  // The machine switch; on when it cannot be read.
  static bool IsUnicodeModel();
  // The source (ANSI code page) as UTF-8 into output, which holds three bytes per character
  // and the terminator. Answers output.
  static char* MakeJobName(const char* source, char* output);
};
