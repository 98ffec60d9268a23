// The Import and Export commands of the administrator pages' lists (the user list and the
// account-code list): the common file dialog, the format the chosen name selects
// (adminlists::IsCsvName), the question before a file is replaced, the messages, and the
// exported file made read-only. A page hands in its texts and what writes or reads its list.
//
// An export starts in the file dialog's own folder on every page (no shared public folder),
// and a file that cannot be written is said so; an import changes the page's list only when
// the reader took the whole file.
#pragma once

#include <windows.h>

#include "win/commdlg.h"

#include <cstdint>
#include <functional>
#include <string>

class BaseDlg;

namespace listexchange {

// A page's strings: the file-type name, the import and export titles (also the captions of
// the exchange's messages) and the message that the file holds too many entries.
struct Texts {
  uint16_t fileType, importTitle, exportTitle, tooMany;
};
constexpr Texts kCodeTexts{1782, 1783, 1784, 1791};
constexpr Texts kUserTexts{3409, 3410, 3411, 3476};
constexpr Texts kLongUserTexts{3438, 3439, 3440, 3476};
// Strings both pages use: the all-files filter, the file that cannot be opened, the file that
// is not a list file, the question whether to replace a file, a file that cannot be written.
constexpr uint16_t kAllFiles = 1720, kCannotOpen = 1788, kNotAList = 1789, kReplace = 1790, kNotWritten = 9742;
constexpr UINT kSaveFlags = OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN | OFN_HIDEREADONLY;
constexpr UINT kOpenFlags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;

// The file type filter pairs of both dialogs, ending with an empty text.
std::u16string Filter(BaseDlg& dialog, uint16_t fileType);

// Export: the save dialog, the question for an existing file, then the bytes of the chosen
// format written as the file (listexport::WriteListExport: replaced whole, read-only). True
// when a file was written; false after a cancel (nothing said) or a failed write (said).
bool Export(BaseDlg& dialog, HWND owner, const Texts& texts, const std::function<std::string(bool csv)>& bytes);

// Import: the open dialog, the file opened without sharing, then the reader of the chosen
// format; the reader's result (0 taken, 1 not a list file, 2 too many entries) with its
// message, or -1 when the dialog was cancelled or the file could not be opened (said). With
// padMessages (the job-accounting page in French) ten spaces follow the result messages.
int Import(BaseDlg& dialog, HWND owner, const Texts& texts, bool padMessages,
           const std::function<int(HANDLE file, bool csv)>& read);

}  // namespace listexchange
