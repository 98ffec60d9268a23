// Logical font objects: creation, descriptions (GetObject), stock fonts, the face of a DC.
#include <algorithm>
#include <cstring>

#include "fonts/gdi_font.h"
#include "gdi/gdi_objects.h"
#include "strings/codepage.h"
#include "strings/text.h"

namespace plat::gdi {
namespace {

// A null buffer asks for the full size. Otherwise a short buffer receives just the leading bytes,
// and the result is the number copied.
template <class T>
int CopyPart(const T& value, int size, void* buffer) {
  if (!buffer) return static_cast<int>(sizeof(T));
  int n = std::min(size, static_cast<int>(sizeof(T)));
  std::memcpy(buffer, &value, static_cast<size_t>(n));
  return n;
}

// Wraps a copy of the description in a new font object and returns its handle. Nothing is mapped
// or measured yet; DcFont does that on first use.
HFONT AddFont(const LOGFONTW& log) {
  auto f = std::make_shared<Font>();
  f->log = log;
  // A caller's name may fill all 32 units without a terminator; this cuts it to 31, so that
  // whoever reads the description finds an end.
  f->log.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(AddObject(std::move(f)));
}

}  // namespace

int Font::Describe(int size, void* buffer) const { return CopyPart(log, size, buffer); }

// The size counts bytes of LOGFONTA (60), not of LOGFONTW (92), so the description is converted
// first and cut afterwards.
int Font::DescribeA(int size, void* buffer) const { return CopyPart(font::ToLogFontA(log), size, buffer); }

// Sets common values first and lets each case override what differs. The heights follow the rule
// in Measure: a positive one is the cell height, a negative one the em height, so -11 asks for an
// em of 11 pixels.
std::shared_ptr<Font> MakeStockFont(int index) {
  auto f = std::make_shared<Font>();
  LOGFONTW& log = f->log;
  std::u16string_view face;
  log.lfWeight = FW_NORMAL;
  log.lfCharSet = ANSI_CHARSET;
  log.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  switch (index) {
    case OEM_FIXED_FONT:
      log.lfHeight = 12;
      log.lfCharSet = OEM_CHARSET;
      log.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      face = u"Terminal";
      break;
    case ANSI_FIXED_FONT:
      log.lfHeight = 12;
      log.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      face = u"Courier";
      break;
    case ANSI_VAR_FONT:
      log.lfHeight = 12;
      face = u"MS Sans Serif";
      break;
    case SYSTEM_FIXED_FONT:
      log.lfHeight = 15;
      log.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      face = u"Fixedsys";
      break;
    case DEFAULT_GUI_FONT:
      log.lfHeight = -11;
      face = u"MS Shell Dlg";
      break;
    default:  // SYSTEM_FONT, DEVICE_DEFAULT_FONT
      log.lfHeight = 16;
      log.lfWeight = FW_BOLD;
      // Together with ANSI_CHARSET from above, this name lets AsSystemDialogFace switch to the
      // character set of the system's code page when the font is mapped.
      face = u"System";
      break;
  }
  font::CopyName(face, log.lfFaceName, LF_FACESIZE);
  return f;
}

namespace font {

// The view points into log and must not outlive it. The search stops at the end of the array, so a
// name without a terminator gives all 32 units.
std::u16string_view FaceOf(const LOGFONTW& log) {
  const WCHAR* end = std::find(log.lfFaceName, log.lfFaceName + LF_FACESIZE, u'\0');
  return std::u16string_view(log.lfFaceName, static_cast<size_t>(end - log.lfFaceName));
}

// Capacity must be at least 1, since capacity - 1 would wrap around at 0. The whole buffer is
// written: the text, cut if needed, then zeros to the end, so no stale characters remain.
void CopyName(std::u16string_view text, WCHAR* out, size_t capacity) {
  size_t n = std::min(text.size(), capacity - 1);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), out);
  std::fill(out + n, out + capacity, u'\0');
}

// The cut is made after conversion, so capacity counts bytes of the ANSI text rather than UTF-16
// units.
void CopyName(std::u16string_view text, CHAR* out, size_t capacity) {
  std::string narrow = FromWide(text);
  size_t n = std::min(narrow.size(), capacity - 1);
  std::memcpy(out, narrow.data(), n);
  std::memset(out + n, 0, capacity - n);
}

LOGFONTA ToLogFontA(const LOGFONTW& log) {
  LOGFONTA a{};
  // The two structures are laid out alike up to the face name, which is the only part that needs
  // converting.
  std::memcpy(&a, &log, offsetof(LOGFONTW, lfFaceName));
  CopyName(FaceOf(log), a.lfFaceName, LF_FACESIZE);
  return a;
}

LOGFONTW ToLogFontW(const LOGFONTA& log) {
  LOGFONTW w{};
  std::memcpy(&w, &log, offsetof(LOGFONTA, lfFaceName));
  // The search is bounded by the array, so an unterminated name is read as 32 bytes at most;
  // CopyName then leaves room for the terminator.
  size_t n = std::find(log.lfFaceName, log.lfFaceName + LF_FACESIZE, '\0') - log.lfFaceName;
  CopyName(ToWide(std::string_view(log.lfFaceName, n)), w.lfFaceName, LF_FACESIZE);
  return w;
}

// Returns the realized font of the DC's current font, making it on first use and keeping it in the
// Font object, so that every DC with that font selected shares it. Null when the DC is unknown or
// no face could be mapped. FtLock guards the kept pointer, so callers must not hold it.
std::shared_ptr<const Realized> DcFont(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return nullptr;
  // This reference keeps the font alive for the rest of the call, even if another one is selected
  // into the DC meanwhile.
  std::shared_ptr<Font> f = dc->state.font;
  {
    std::lock_guard<std::mutex> g(FtLock());
    if (f->realized) return f->realized;
  }
  // The lock is not held here, so two threads may both realize the same font. The second check
  // below keeps the first result stored, and both return that one. A failure is not remembered:
  // the next call tries again.
  auto realized = Realize(f->log);
  if (!realized) SetLastError(ERROR_FILE_NOT_FOUND);  // no font installed at all
  std::lock_guard<std::mutex> g(FtLock());
  if (!f->realized) f->realized = realized;
  return f->realized;
}

}  // namespace font
}  // namespace plat::gdi

using namespace plat::gdi;

extern "C" {

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return AddFont(*font);
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return AddFont(font::ToLogFontW(*font));
}

HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                         DWORD quality, DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONTW log{};
  log.lfHeight = height;
  log.lfWidth = width;
  log.lfEscapement = escapement;
  log.lfOrientation = orientation;
  log.lfWeight = weight;
  log.lfItalic = static_cast<BYTE>(italic);
  log.lfUnderline = static_cast<BYTE>(underline);
  log.lfStrikeOut = static_cast<BYTE>(strikeOut);
  log.lfCharSet = static_cast<BYTE>(charSet);
  log.lfOutPrecision = static_cast<BYTE>(outPrecision);
  log.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  log.lfQuality = static_cast<BYTE>(quality);
  log.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // Without a face the name stays empty, as log starts zeroed.
  if (face) font::CopyName(plat::WView(face), log.lfFaceName, LF_FACESIZE);
  return AddFont(log);
}

HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                         DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
  std::u16string wide = face ? plat::ToWide(face) : std::u16string();
  // A null face is passed on as null. The converted name lives in wide, which lasts until
  // CreateFontW has copied it.
  return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                     outPrecision, clipPrecision, quality, pitchAndFamily, face ? wide.c_str() : nullptr);
}

// Reports the family of the face actually mapped, which can differ from the name the font was
// created with. Lengths include the terminator: for "Arial" a null buffer gives 6, and a count of
// 4 stores "Ari" and returns 4.
int WINAPI GetTextFaceW(HDC hdc, int count, LPWSTR face) {
  auto f = font::DcFont(hdc);
  if (!f) return 0;
  const std::u16string& name = f->face->family;
  int needed = static_cast<int>(name.size()) + 1;
  if (!face) return needed;
  // Keeps a capacity of 0 or less from reaching CopyName.
  if (count <= 0) return 0;
  int n = std::min(count, needed);
  font::CopyName(name, face, static_cast<size_t>(n));
  return n;
}

int WINAPI GetTextFaceA(HDC hdc, int count, LPSTR face) {
  auto f = font::DcFont(hdc);
  if (!f) return 0;
  std::string name = plat::FromWide(f->face->family);
  // Lengths here are bytes of the converted name, which can exceed the number of UTF-16 units.
  int needed = static_cast<int>(name.size()) + 1;
  if (!face) return needed;
  if (count <= 0) return 0;
  int n = std::min(count, needed);
  // Both count and needed are at least 1 here, so n - 1 is not negative and there is always room
  // for the terminator.
  std::memcpy(face, name.data(), static_cast<size_t>(n - 1));
  face[n - 1] = 0;
  return n;
}

}  // extern "C"
