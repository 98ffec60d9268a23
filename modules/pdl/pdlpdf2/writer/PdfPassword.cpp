#include "PdfPassword.h"

#include <unicode/usprep.h>

#include <cstring>
#include <vector>

#include <windows.h>

#include "printerdata/DebugMessage.h"

bool ReadPasswordField(const uint8_t* field, size_t fieldLength, std::string& text) {
  text.clear();
  if (!field || fieldLength == 0) return false;
  const auto* end = static_cast<const uint8_t*>(std::memchr(field, 0, fieldLength));
  if (!end) return false;
  text.assign(reinterpret_cast<const char*>(field), static_cast<size_t>(end - field));
  return true;
}

namespace {

// The UTF-8 bytes cut to at most limit bytes without splitting a character.
void CutUtf8(std::string& utf8, size_t limit) {
  if (utf8.size() <= limit) return;
  size_t end = limit;
  while (end > 0 && (static_cast<uint8_t>(utf8[end]) & 0xC0) == 0x80) --end;
  utf8.resize(end);
}

}  // namespace

bool PrepareAes256Password(const std::string& ansi, std::string& utf8) {
  utf8.clear();
  if (ansi.empty()) return true;
  int units = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  if (units <= 0) {
    debugmsg::Failure("PrepareAes256Password", "the password is not text of the system code page");
    return false;
  }
  std::vector<char16_t> wide(static_cast<size_t>(units));
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), static_cast<int>(ansi.size()), wide.data(), units);

  UErrorCode status = U_ZERO_ERROR;
  UStringPrepProfile* profile = usprep_openByType(USPREP_RFC4013_SASLPREP, &status);
  std::vector<UChar> prepared(static_cast<size_t>(units) * 4 + 16);
  int32_t preparedLength = 0;
  if (U_SUCCESS(status)) {
    // Stored-string rules: unassigned code points are refused too.
    preparedLength = usprep_prepare(profile, reinterpret_cast<const UChar*>(wide.data()), units, prepared.data(),
                                    static_cast<int32_t>(prepared.size()), USPREP_DEFAULT, nullptr, &status);
  }
  if (profile) usprep_close(profile);
  std::fill(wide.begin(), wide.end(), u'\0');
  if (U_FAILURE(status)) {
    debugmsg::Failure("PrepareAes256Password", "the password holds a character that SASLprep refuses");
    return false;
  }
  // A password made only of characters that map to nothing would open the document without
  // one.
  if (preparedLength == 0) {
    debugmsg::Failure("PrepareAes256Password", "the password is empty once prepared");
    return false;
  }

  const auto* preparedText = reinterpret_cast<LPCWSTR>(prepared.data());
  int bytes = WideCharToMultiByte(CP_UTF8, 0, preparedText, preparedLength, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) {
    debugmsg::Failure("PrepareAes256Password", "the prepared password does not convert to UTF-8");
    return false;
  }
  utf8.resize(static_cast<size_t>(bytes));
  WideCharToMultiByte(CP_UTF8, 0, preparedText, preparedLength, utf8.data(), bytes, nullptr, nullptr);
  std::fill(prepared.begin(), prepared.end(), UChar(0));
  CutUtf8(utf8, 127);
  return true;
}
