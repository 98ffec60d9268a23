// The prompts of the job's output: the printer picture before an envelope job and the file
// of a PDF saved at print time.
#include <winspool.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "JobPrompt.h"
#include "Printer3DDlg.h"
#include "PromptText.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/commdlg.h"
#include "win/dialog.h"

using namespace jobprompt;

namespace {

// In ShowPrinter3D, model numbers 37 and 38 select text 8917 for the Universal driver's message.
// Another number, or a missing model record (read as 0), selects text 8911.
constexpr uint16_t kModelNumberEnvelopeA = 37;
constexpr uint16_t kModelNumberEnvelopeB = 38;
constexpr size_t kNameLimit = 259;

// GetVersionExW needs the structure's size member set before the call. A failed query counts as
// not NT, and ShowPrinter3D then goes on without asking.
bool IsOutputNtPlatform() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

std::u16string Lower(std::u16string text) {
  // Folds A to Z alone; other letters stay as they are, on both sides of the path comparison in
  // PromptSavePdf.
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

}  // namespace

bool CJobPrompt::IsUniversalDriver(CApiPrinterData* data) {
  // Null printer data or a missing driver name answers false. The search is case-sensitive and
  // matches anywhere in the name.
  const WCHAR* name = data ? data->GetDriverName() : nullptr;
  return name && prompttext::Narrow(name, 0).find("Universal") != std::string::npos;
}

int CJobPrompt::ShowPrinter3D(CApiPrinterData* data, const DOCINFOW*) {
  if (!IsOutputNtPlatform() || !data) return kGoOn;
  if (IsUniversalDriver(data)) {
    const ModelRecord* model = data->GetModelInfo();
    const uint16_t number = model ? ReadField(model, modelrec::Model::SubKind) : 0;
    const bool envelope = number == kModelNumberEnvelopeA || number == kModelNumberEnvelopeB;
    // The box's results already are prompt answers: IDOK is 1 (go on) and IDCANCEL is 2 (kCancel),
    // so they are returned without mapping.
    return MessageBoxW(GetDesktopWindow(), LoadText(data, envelope ? 8917 : 8911, 256).c_str(),
                       LoadText(data, 8912, 256).c_str(), MB_ICONWARNING | MB_OKCANCEL);
  }
  // The dialog templates live in this module, so it must stay loaded until DoModal has returned.
  // Being declared before the dialog, it is also released after it.
  TemplateModule module(data);
  if (!module.Handle()) return kCancel;
  CPrinter3DDlg dialog;
  const INT_PTR result = dialog.DoModal(GetDesktopWindow(), module.Handle(), data);
  // The question was not asked: the envelope job does not go out unprepared.
  return result == IDOK || result == IDCANCEL ? static_cast<int>(result) : kCancel;
}

namespace pdfname {

// The default file name of a document: the part after the Office application's prefix, the
// characters a file name cannot hold as underscores, the extension replaced by ".pdf".
std::u16string DefaultName(const std::u16string& document) {
  std::u16string name = document;
  // 17 and 23 are the prefix lengths with their trailing space: "Microsoft Word - Plan.docx"
  // becomes "Plan.docx" here and "Plan.pdf" at the end. A text that holds "Microsoft" but neither
  // prefix gives an empty name.
  if (name.find(u"Microsoft") != std::u16string::npos) {
    size_t at = name.find(u"Microsoft Word - ");
    if (at != std::u16string::npos) {
      name = name.substr(at + 17);
    } else if ((at = name.find(u"Microsoft PowerPoint - ")) != std::u16string::npos) {
      name = name.substr(at + 23);
    } else {
      name.clear();
    }
  }
  name = name.substr(0, kNameLimit);
  for (char16_t& c : name)
    if (std::u16string(u"\\/:*?\"<>|").find(c) != std::u16string::npos) c = u'_';
  // Cuts at the last dot. A name that is nothing but an extension, such as ".docx", becomes empty
  // and is returned so, without ".pdf".
  if (const size_t dot = name.rfind(u'.'); dot != std::u16string::npos) name.resize(dot);
  if (name.empty()) return name;
  // 255 characters and ".pdf" make 259, which with the terminator just fills the 260-character
  // file buffer of PromptSavePdf.
  if (name.size() > 255) name.resize(255);
  return name + u".pdf";
}

}  // namespace pdfname

// Works through the cases that need no dialog first: another PDL, a file port, redirected output,
// saving switched off, or a fixed folder. Only then does it ask for a file, whose path goes into
// the one-shot values.
int CJobPrompt::PromptSavePdf(CApiPrinterData* data, const DOCINFOW* info) {
  SetupData* setup = data ? data->GetSetupData() : nullptr;
  if (!setup || ReadField(setup, SetupField::PdlId) != PdlLanguage::Pdf) return 1;
  const std::u16string key = PromptKey(data);
  std::u16string port;
  bool filePort = false, redirected = false;
  uint32_t needed = 0;
  // The call without a buffer fetches the size. When it stays 0, the port is unknown: both flags
  // stay false and "QvPDFFileState" is not written.
  data->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed) {
    std::vector<uint8_t> buffer;
    try {
      buffer.resize(needed);
    } catch (const std::bad_alloc&) {
      return kCancel;
    }
    if (data->GetPrinterInfo(2, buffer.data(), needed, &needed)) {
      const auto* printer = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
      // The port name points into the local buffer, so it is copied out before the buffer goes.
      if (printer->pPortName) port = std::u16string(printer->pPortName).substr(0, 260);
    }
    filePort = prompttext::Narrow(port.c_str(), 0).find("FILE") != std::string::npos;
    const std::u16string output = info && info->lpszOutput ? info->lpszOutput : u"";
    // Matches names such as "Ne01:", which count as a port and not as redirection. With the port
    // "USB001:", an output of "C:\a.prn" is redirected and "USB001:" or "Ne01:" is not.
    const bool networkPort = output.size() == 5 && output.compare(0, 2, u"Ne") == 0 && output[4] == u':';
    redirected = !filePort && !output.empty() && output != port && !networkPort;
    const uint8_t state = redirected ? 1 : 0;
    WriteUserValue(key, u"QvPDFFileState", REG_BINARY, &state, 1);
  }
  const std::string printers = "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\" +
                               prompttext::Narrow(data->GetRegistryPrinterName() ? data->GetRegistryPrinterName() : u"", 0);
  HKEY probe = nullptr;
  uint16_t saveFlags = ReadField(setup, SetupField::PdfSaveFlags);
  // The key is opened just to see whether the printer is listed on this machine. If it cannot be
  // opened, saving is switched off both in SetupData and in the local copy, which the next test
  // reads.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, printers.c_str(), 0, KEY_READ, &probe) == ERROR_SUCCESS) RegCloseKey(probe);
  else WriteField(setup, SetupField::PdfSaveFlags, saveFlags = static_cast<uint16_t>(saveFlags & ~SetupPdfBit::SaveToFile));
  if (filePort || redirected || !(saveFlags & SetupPdfBit::SaveToFile)) return 1;

  const std::u16string title = LoadText(data, 2602);
  if (ReadField(setup, SetupField::PdfSaveToFile) & SetupPdfBit::SavePathGiven) {
    const char16_t* stored = reinterpret_cast<const char16_t*>(FieldText(setup, SetupField::PdfPath));
    std::u16string folder(stored, std::char_traits<char16_t>::length(stored) < 260 ? std::char_traits<char16_t>::length(stored) : 260);
    std::u16string normal = port;
    // Brings a port such as "C:out\qvpdf.pdf" to "C:\out\qvpdf.pdf" so that it can match the
    // expected path.
    if (normal.size() > 2 && normal[1] == u':' && normal[2] != u'\\') normal.insert(2, u"\\");
    // Replaces the folder's last character, taken to be its closing backslash: "C:\Out\" gives
    // "c:\out\qvpdf.pdf". When the port already is that file, the save flag is cleared and the job
    // goes on to the port.
    const std::u16string expected = Lower((folder.empty() ? folder : folder.substr(0, folder.size() - 1)) + u"\\qvpdf.pdf");
    if (Lower(normal) == expected) {
      WriteField(setup, SetupField::PdfSaveFlags, static_cast<uint16_t>(saveFlags & ~SetupPdfBit::SaveToFile));
      return 1;
    }
    // A directory can be opened only with FILE_FLAG_BACKUP_SEMANTICS. Asking for write access as
    // well turns down a folder the user can merely read.
    HANDLE opened = CreateFileW(folder.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened != INVALID_HANDLE_VALUE) {
      CloseHandle(opened);
      return 1;
    }
    // The error must be read before another call replaces it. Errors other than a missing file or
    // path, such as access denied, lead straight to the message and cancel.
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      DWORD last = 0;
      // Creates one level per backslash: "C:\a\b\" tries "C:\", "C:\a\" and "C:\a\b\", so a last
      // part without a closing backslash is not created. The length test skips the two leading
      // backslashes of a network path. A failed level does not stop the loop.
      for (size_t at = folder.find(u'\\'); at != std::u16string::npos; at = folder.find(u'\\', at + 1)) {
        const std::u16string level = folder.substr(0, at + 1);
        if (level.size() <= 2) continue;
        last = CreateDirectoryW(level.c_str(), nullptr) ? 0 : GetLastError();
        if (last == ERROR_ALREADY_EXISTS) last = 0;
      }
      // The folder must exist afterwards: the job does not go on into a folder that is not there.
      opened = CreateFileW(folder.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
      if (opened != INVALID_HANDLE_VALUE) {
        CloseHandle(opened);
        return 1;
      }
      (void)last;
    }
    MessageBoxW(nullptr, LoadText(data, 2644).c_str(), title.c_str(), MB_SYSTEMMODAL | MB_ICONWARNING);
    return kCancel;
  }

  const std::u16string document = info && info->lpszDocName ? info->lpszDocName : u"";
  // The filter is a list of null-separated pairs closed by two nulls. The nulls are added as
  // counted strings because appending a literal would stop at its first null.
  const std::u16string filter = LoadText(data, 2600) + u" (*.pdf)" + std::u16string(1, u'\0') + u"*.pdf" +
                                std::u16string(1, u'\0') + u"All Files (*.*)" + std::u16string(1, u'\0') + u"*.*" +
                                std::u16string(2, u'\0');
  // A refused overwrite or an unusable file starts the next pass, with the default name filled in
  // afresh. The loop ends with a chosen file or with a cancelled dialog.
  for (;;) {
    WCHAR file[260] = {};
    const std::u16string name = pdfname::DefaultName(document);
    std::copy(name.begin(), name.begin() + std::min<size_t>(name.size(), 259), file);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrDefExt = u"pdf";
    dialog.lpstrFile = file;
    dialog.nMaxFile = 260;
    // OFN_OVERWRITEPROMPT is left out because the overwrite question is asked below with the
    // driver's own text; adding it would ask twice.
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN | OFN_LONGNAMES;
    if (!GetSaveFileNameW(&dialog)) return kCancel;
    HANDLE existing = CreateFileW(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (existing == INVALID_HANDLE_VALUE) {
      WriteUserText(key, u"QvPDFFile", file);
      return 1;
    }
    // This handle shares reading only. Left open, it would make the write test below fail with a
    // sharing violation.
    CloseHandle(existing);
    if (MessageBoxW(nullptr, LoadText(data, 2603).c_str(), title.c_str(), MB_ICONWARNING | MB_OKCANCEL) != IDOK) continue;
    HANDLE usable = CreateFileW(file, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (usable == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_SHARING_VIOLATION)
        MessageBoxW(nullptr, LoadText(data, 2638).c_str(), title.c_str(), MB_ICONWARNING);
      continue;
    }
    CloseHandle(usable);
    // Stored only after the user's consent and the write test, so a file turned down in an earlier
    // pass is never left for the job.
    WriteUserText(key, u"QvPDFFile", file);
    return 1;
  }
}
