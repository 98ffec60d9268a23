// The list exchange commands of the administrator pages.
#include "admin/ListExchange.h"

#include "admin/AdminListFiles.h"
#include "controlsets/BaseDlg.h"
#include "optiondialogs/listfiles/ListExport.h"
#include "printerdata/DebugMessage.h"
#include "win/commdlg.h"
#include "win/files.h"

namespace listexchange {

namespace {

constexpr size_t kPathChars = 260;

std::u16string Loaded(BaseDlg& dialog, uint16_t id) {
  WCHAR text[BaseDlg::kTextChars] = {};
  char narrow[BaseDlg::kNarrowTextBytes] = {};
  dialog.LoadString(id, text, narrow);
  return text;
}

std::u16string AskPath(BaseDlg& dialog, HWND owner, const Texts& texts, bool save) {
  const std::u16string filter = Filter(dialog, texts.fileType);
  const std::u16string title = Loaded(dialog, save ? texts.exportTitle : texts.importTitle);
  WCHAR file[kPathChars] = {};
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = kPathChars;
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = save ? kSaveFlags : kOpenFlags;
  ofn.lpstrDefExt = u"csv";
  const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  return chosen ? std::u16string(file) : std::u16string{};
}

int Say(BaseDlg& dialog, HWND owner, uint16_t text, uint16_t caption, UINT type, bool pad) {
  std::u16string message = Loaded(dialog, text);
  if (pad) message += u"          ";
  return MessageBoxW(owner, message.c_str(), Loaded(dialog, caption).c_str(), type | MB_ICONEXCLAMATION);
}

}  // namespace

std::u16string Filter(BaseDlg& dialog, uint16_t fileType) {
  std::u16string filter;
  auto pair = [&](const std::u16string& label, const std::u16string& pattern) {
    filter += label;
    filter += u'\0';
    filter += pattern;
    filter += u'\0';
  };
  pair(u"Comma Delimited files (*.csv)", u"*.csv");
  pair(Loaded(dialog, fileType) + u" (*.qvc, *.txt)", u"*.qvc;*.txt");
  pair(Loaded(dialog, kAllFiles) + u" (*.*)", u"*.*");
  filter += u'\0';
  return filter;
}

bool Export(BaseDlg& dialog, HWND owner, const Texts& texts, const std::function<std::string(bool csv)>& bytes) {
  const std::u16string path = AskPath(dialog, owner, texts, true);
  if (path.empty()) return false;
  HANDLE existing = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    CloseHandle(existing);
    if (Say(dialog, owner, kReplace, texts.exportTitle, MB_OKCANCEL, false) != IDOK) return false;
  }
  if (listexport::WriteListExport(path.c_str(), bytes(adminlists::IsCsvName(path)))) return true;
  debugmsg::Failure("listexchange::Export", "the list file could not be written");
  Say(dialog, owner, kNotWritten, texts.exportTitle, MB_OK, false);
  return false;
}

int Import(BaseDlg& dialog, HWND owner, const Texts& texts, bool padMessages,
           const std::function<int(HANDLE file, bool csv)>& read) {
  const std::u16string path = AskPath(dialog, owner, texts, false);
  if (path.empty()) return -1;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Say(dialog, owner, kCannotOpen, texts.importTitle, MB_OK, false);
    return -1;
  }
  const int result = read(file, adminlists::IsCsvName(path));
  CloseHandle(file);
  if (result == adminlists::kUnusable) Say(dialog, owner, kNotAList, texts.importTitle, MB_OK, padMessages);
  if (result == adminlists::kCountOutOfRange) Say(dialog, owner, texts.tooMany, texts.importTitle, MB_OK, padMessages);
  return result;
}

}  // namespace listexchange
