// The common file, colour, font and folder dialogs, answered by the responders of platform/ui.h.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/ui.h"
#include "window/window_internal.h"
#include "win/commdlg.h"
#include "win/msxml.h"

namespace {

struct Dialogs {
  std::mutex lock;
  platform::FileDialogResponder file;
  platform::ColorDialogResponder color;
  platform::FontDialogResponder font;
  platform::FolderDialogResponder folder;
  std::vector<platform::CommonDialogRecord> log;
};
Dialogs& D() {
  // Never deleted, so dialogs called while static objects are being destroyed still find it.
  static auto* d = new Dialogs;
  return *d;
}
// Kept per thread, so a failure on one thread does not show in another's CommDlgExtendedError. The
// file, colour and font dialogs reset it on entry, so a cancel reads as 0; the folder dialog
// leaves it alone.
thread_local DWORD t_error = 0;

void Log(const char* kind, const std::u16string& title, const std::u16string& answer) {
  // Takes the lock itself, so callers must have released it.
  std::lock_guard<std::mutex> g(D().lock);
  D().log.push_back({kind, title, answer});
}

BOOL FileDialog(LPOPENFILENAMEW ofn, bool save) {
  t_error = 0;
  if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEW) || !ofn->lpstrFile || ofn->nMaxFile == 0) {
    t_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  platform::FileDialogRequest request;
  request.save = save;
  if (ofn->lpstrTitle) request.title = ofn->lpstrTitle;
  if (ofn->lpstrInitialDir) request.initialDir = ofn->lpstrInitialDir;
  // The caller's buffer gives the initial name only if its terminator comes before nMaxFile;
  // otherwise the name is empty.
  request.initialName = std::u16string(ofn->lpstrFile, std::char_traits<char16_t>::length(ofn->lpstrFile) <
                                                           ofn->nMaxFile
                                                           ? std::char_traits<char16_t>::length(ofn->lpstrFile)
                                                           : 0);
  if (ofn->lpstrDefExt) request.defaultExtension = ofn->lpstrDefExt;
  request.flags = ofn->Flags;
  platform::FileDialogResponder responder;
  {
    std::lock_guard<std::mutex> g(D().lock);
    // The responder is copied under the lock and called after its release, so it may itself set
    // responders or read the log without a deadlock.
    responder = D().file;
  }
  // No responder, or an empty answer, counts as the user's cancel.
  std::u16string answer = responder ? responder(request) : std::u16string();
  const size_t slash = answer.find_last_of(u"\\/");
  const size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
  // Only a dot in the name part counts as an extension: "C:\my.dir\plan" with default "txt"
  // becomes "C:\my.dir\plan.txt".
  if (!answer.empty() && answer.find(u'.', nameStart) == std::u16string::npos && !request.defaultExtension.empty())
    answer += u"." + request.defaultExtension;
  // Logged before the checks below, so cancelled and too long answers are recorded too.
  Log(save ? "save" : "open", request.title, answer);
  if (answer.empty()) return FALSE;
  if (answer.size() + 1 > ofn->nMaxFile) {
    t_error = FNERR_BUFFERTOOSMALL;
    // The first unit carries the needed size, terminator included: a 20-unit answer for a buffer
    // of 10 stores 21. It is capped at what one unit holds.
    if (ofn->nMaxFile >= 1) ofn->lpstrFile[0] = static_cast<WCHAR>(std::min<size_t>(answer.size() + 1, 0xFFFF));
    return FALSE;
  }
  std::copy(answer.begin(), answer.end(), ofn->lpstrFile);
  ofn->lpstrFile[answer.size()] = 0;
  const size_t dot = answer.find_last_of(u'.');
  // Both offsets count units from the start of the path: "C:\docs\a.txt" gives 8 and 10. A name
  // without a dot gets extension offset 0.
  ofn->nFileOffset = static_cast<WORD>(nameStart);
  ofn->nFileExtension = static_cast<WORD>(dot != std::u16string::npos && dot >= nameStart ? dot + 1 : 0);
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
    const std::u16string title = answer.substr(nameStart);
    // A title too long for its buffer is cut, and the call still succeeds.
    const size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
    std::copy_n(title.data(), n, ofn->lpstrFileTitle);
    ofn->lpstrFileTitle[n] = 0;
  }
  return TRUE;
}

// One body serves the wide and ANSI structures; sizeof(T) checks the size of whichever was passed.
template <class T>
BOOL ColorDialog(T* cc) {
  t_error = 0;
  if (!cc || cc->lStructSize != sizeof(T)) {
    t_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  platform::ColorDialogResponder responder;
  {
    std::lock_guard<std::mutex> g(D().lock);
    responder = D().color;
  }
  // The responder starts from the caller's colour only with CC_RGBINIT, else from 0, which is
  // black. CLR_INVALID stands for cancel.
  const COLORREF answer = responder ? responder((cc->Flags & CC_RGBINIT) ? cc->rgbResult : 0) : CLR_INVALID;
  char hex[8] = {};
  // The log shows red first although COLORREF keeps red in its low byte: 0x000000FF is logged as
  // "FF0000". A cancel logs empty text.
  if (answer != CLR_INVALID)
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", GetRValue(answer), GetGValue(answer), GetBValue(answer));
  Log("color", u"", std::u16string(hex, hex + std::char_traits<char>::length(hex)));
  if (answer == CLR_INVALID) return FALSE;
  cc->rgbResult = answer;
  return TRUE;
}

BOOL FontDialog(LPCHOOSEFONTW cf) {
  t_error = 0;
  if (!cf || cf->lStructSize != sizeof(CHOOSEFONTW) || !cf->lpLogFont) {
    t_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  platform::FontDialogResponder responder;
  {
    std::lock_guard<std::mutex> g(D().lock);
    responder = D().font;
  }
  constexpr int kDpi = 96;
  platform::FontChoice choice;
  if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
    const LOGFONTW& f = *cf->lpLogFont;
    choice.face.assign(f.lfFaceName, std::char_traits<char16_t>::length(f.lfFaceName));
    // Sizes are in tenths of a point: a height of -16 or 16 at 96 dpi gives 16 * 720 / 96 = 120,
    // that is 12 points.
    choice.pointSize = f.lfHeight ? MulDiv(f.lfHeight < 0 ? -f.lfHeight : f.lfHeight, 720, kDpi) : 0;
    choice.weight = f.lfWeight;
    choice.italic = f.lfItalic;
    choice.underline = f.lfUnderline;
    choice.strikeOut = f.lfStrikeOut;
  }
  choice.colour = cf->rgbColors;
  // The responder edits choice in place. Accepting it without a face or a positive size still
  // counts as a cancel.
  const bool chosen = responder && responder(choice) && !choice.face.empty() && choice.pointSize > 0;
  // The limits are whole points, hence the factor 10. The range is tested first because std::clamp
  // requires the low bound not to exceed the high one.
  if (chosen && (cf->Flags & CF_LIMITSIZE) && cf->nSizeMax >= cf->nSizeMin)
    choice.pointSize = std::clamp(choice.pointSize, cf->nSizeMin * 10, cf->nSizeMax * 10);
  std::u16string answer;
  if (chosen) {
    char size[32];
    std::snprintf(size, sizeof size, " %d.%d", choice.pointSize / 10, choice.pointSize % 10);
    answer = choice.face + std::u16string(size, size + std::char_traits<char>::length(size));
  }
  Log("font", u"", answer);
  if (!chosen) return FALSE;
  LOGFONTW& f = *cf->lpLogFont;
  // Clears the fields not set below and zeroes the face name, so the copy of at most LF_FACESIZE -
  // 1 units ends in a terminator.
  f = LOGFONTW{};
  // The reverse of the conversion above: 120 gives 16, stored as -16 because a negative height
  // means character height without internal leading.
  f.lfHeight = -MulDiv(choice.pointSize, kDpi, 720);
  f.lfWeight = choice.weight;
  f.lfItalic = choice.italic;
  f.lfUnderline = choice.underline;
  f.lfStrikeOut = choice.strikeOut;
  f.lfCharSet = DEFAULT_CHARSET;
  f.lfOutPrecision = OUT_TT_PRECIS;
  const size_t n = std::min<size_t>(choice.face.size(), LF_FACESIZE - 1);
  std::copy_n(choice.face.data(), n, f.lfFaceName);
  cf->iPointSize = choice.pointSize;
  if (cf->Flags & CF_EFFECTS) cf->rgbColors = choice.colour;
  cf->nFontType = SCREEN_FONTTYPE;
  return TRUE;
}

// Returns a list of one item: a USHORT size, the path with its terminator, then a zero USHORT that
// ends the list. The caller owns it and frees it with CoTaskMemFree. PathFromList reads this same
// layout, so the two must change together.
PIDLIST_ABSOLUTE FolderDialog(LPBROWSEINFOW bi) {
  if (!bi) return nullptr;
  platform::FolderDialogRequest request;
  if (bi->lpszTitle) request.title = bi->lpszTitle;
  request.flags = bi->ulFlags;
  platform::FolderDialogResponder responder;
  {
    std::lock_guard<std::mutex> g(D().lock);
    responder = D().folder;
  }
  const std::u16string answer = responder ? responder(request) : std::u16string();
  Log("folder", request.title, answer);
  // One item's cb is a USHORT: a longer path than that holds is no folder this browser offers.
  const size_t bytes = (answer.size() + 1) * sizeof(char16_t);
  if (answer.empty() || bytes + sizeof(USHORT) > 0xFFFF) return nullptr;
  auto* list = static_cast<BYTE*>(CoTaskMemAlloc(sizeof(USHORT) + bytes + sizeof(USHORT)));
  if (!list) return nullptr;
  // The item's size includes the size field itself: "C:\a" takes 10 bytes of text, so cb is 12 and
  // the end mark lies at offset 12 of 14 bytes.
  const auto cb = static_cast<USHORT>(sizeof(USHORT) + bytes);
  std::memcpy(list, &cb, sizeof cb);
  std::memcpy(list + sizeof cb, answer.c_str(), bytes);
  const USHORT end = 0;
  std::memcpy(list + cb, &end, sizeof end);
  return reinterpret_cast<PIDLIST_ABSOLUTE>(list);
}

BOOL PathFromList(PCIDLIST_ABSOLUTE pidl, LPWSTR path) {
  if (!path) return FALSE;
  // Emptied first, so the failures below leave an empty string.
  path[0] = 0;
  if (!pidl) return FALSE;
  USHORT cb = 0;
  std::memcpy(&cb, pidl, sizeof cb);
  // An item of 4 bytes or fewer has room for a terminator at most, so it holds no path.
  if (cb <= sizeof cb + sizeof(char16_t)) return FALSE;
  const size_t units = (cb - sizeof cb) / sizeof(char16_t);
  const auto* text = reinterpret_cast<const BYTE*>(pidl) + sizeof cb;
  size_t length = 0;
  // Stops at the terminator or at the item's end, whichever comes first, and uses memcpy because
  // the bytes may not be aligned for char16_t.
  for (char16_t c = 0; length < units; ++length) {
    std::memcpy(&c, text + length * sizeof c, sizeof c);
    if (c == 0) break;
  }
  // The caller's buffer is taken to hold MAX_PATH units, so a path may have at most 259 before its
  // terminator.
  if (length == 0 || length + 1 > MAX_PATH) return FALSE;
  std::memcpy(path, text, length * sizeof(char16_t));
  path[length] = 0;
  return TRUE;
}

}  // namespace

namespace platform {

void SetFolderDialogResponder(FolderDialogResponder responder) {
  std::lock_guard<std::mutex> g(D().lock);
  // Replaces the former responder; an empty one makes folder dialogs answer as cancelled.
  D().folder = std::move(responder);
}

void SetFontDialogResponder(FontDialogResponder responder) {
  std::lock_guard<std::mutex> g(D().lock);
  D().font = std::move(responder);
}

void SetFileDialogResponder(FileDialogResponder responder) {
  std::lock_guard<std::mutex> g(D().lock);
  D().file = std::move(responder);
}
void SetColorDialogResponder(ColorDialogResponder responder) {
  std::lock_guard<std::mutex> g(D().lock);
  D().color = std::move(responder);
}
std::vector<CommonDialogRecord> CommonDialogLog() {
  std::lock_guard<std::mutex> g(D().lock);
  // Returns a copy, so later dialogs or a clear do not change what the caller holds.
  return D().log;
}
void ClearCommonDialogLog() {
  std::lock_guard<std::mutex> g(D().lock);
  D().log.clear();
}

}  // namespace platform

extern "C" {
BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn) { return FileDialog(ofn, false); }
BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW ofn) { return FileDialog(ofn, true); }
BOOL WINAPI ChooseColorW(LPCHOOSECOLORW cc) { return ColorDialog(cc); }
BOOL WINAPI ChooseColorA(LPCHOOSECOLORA cc) { return ColorDialog(cc); }
BOOL WINAPI ChooseFontW(LPCHOOSEFONTW cf) { return FontDialog(cf); }
DWORD WINAPI CommDlgExtendedError(void) { return t_error; }
PIDLIST_ABSOLUTE WINAPI SHBrowseForFolderW(LPBROWSEINFOW bi) { return FolderDialog(bi); }
BOOL WINAPI SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR path) { return PathFromList(pidl, path); }
}
