#include "PdfPassword.h"

#include <dlfcn.h>
#include <unicode/usprep.h>
#include <unicode/uvernum.h>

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

// ICU's string preparation, loaded from the host's ICU library the first time an AES-256
// password is prepared: the library is large, and a document without such a password never
// needs it, so a print job does not pay for loading it. The entry points carry ICU's version
// suffix, as the headers name them.
#define ZO_ICU_TEXT2(x) #x
#define ZO_ICU_TEXT(x) ZO_ICU_TEXT2(x)
struct IcuStringPrep {
  decltype(&usprep_openByType) openByType = nullptr;
  decltype(&usprep_prepare) prepare = nullptr;
  decltype(&usprep_close) close = nullptr;
};

const IcuStringPrep* LoadIcuStringPrep() {
  static IcuStringPrep entries;
  static const IcuStringPrep* loaded = [] () -> const IcuStringPrep* {
    void* library = dlopen("libicuuc.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    entries.openByType = reinterpret_cast<decltype(&usprep_openByType)>(dlsym(library, ZO_ICU_TEXT(usprep_openByType)));
    entries.prepare = reinterpret_cast<decltype(&usprep_prepare)>(dlsym(library, ZO_ICU_TEXT(usprep_prepare)));
    entries.close = reinterpret_cast<decltype(&usprep_close)>(dlsym(library, ZO_ICU_TEXT(usprep_close)));
    // Kept loaded for the process: the entries stay valid.
    return entries.openByType && entries.prepare && entries.close ? &entries : nullptr;
  }();
  return loaded;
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

  const IcuStringPrep* icu = LoadIcuStringPrep();
  if (!icu) {
    std::fill(wide.begin(), wide.end(), u'\0');
    debugmsg::Failure("PrepareAes256Password", "ICU's string preparation (libicuuc) does not load");
    return false;
  }
  UErrorCode status = U_ZERO_ERROR;
  UStringPrepProfile* profile = icu->openByType(USPREP_RFC4013_SASLPREP, &status);
  std::vector<UChar> prepared(static_cast<size_t>(units) * 4 + 16);
  int32_t preparedLength = 0;
  if (U_SUCCESS(status)) {
    // Stored-string rules: unassigned code points are refused too.
    preparedLength = icu->prepare(profile, reinterpret_cast<const UChar*>(wide.data()), units, prepared.data(),
                                  static_cast<int32_t>(prepared.size()), USPREP_DEFAULT, nullptr, &status);
  }
  if (profile) icu->close(profile);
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
