// The files of a PDF job: the temporary file that receives the document, the output path
// of a job that saves the document, and handing the finished file back (through the job or
// copied to the output path), with what the end of the document asks about the file: its size,
// whether it failed and which of its pages are in colour.
#include <cstdio>
#include <string>

#include "PdfPageTree.h"
#include "PdfPrinter.h"
#include "PdfWriter.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiPrintJob.h"

namespace {

constexpr size_t kPathSize = 260;
constexpr char16_t kDefaultName[] = u"QvPdf";
constexpr char16_t kTempPrefix[] = u"~QV";

template <class T>
std::u16string FieldText(const SetupData* setup, TypedField<T> field) {
  const auto* text = reinterpret_cast<const char16_t*>(reinterpret_cast<const uint8_t*>(setup) + field.offset);
  const size_t units = sizeof(T) / sizeof(char16_t);
  size_t n = 0;
  while (n < units && text[n]) ++n;
  return std::u16string(text, n);
}

// Languages whose dates read day, month, year; Japanese reads year, month, day.
bool IsDayFirst(uint8_t language) {
  switch (language) {
    case 7: case 10: case 12: case 16: case 19: case 22: return true;
    default: return false;
  }
}
constexpr uint8_t kJapanese = 17;

// Names tried for the file that receives a saved document beside its output path.
constexpr unsigned kBesideNameAttempts = 65536;

// Creates a new, empty file in the folder of path (exclusively: an existing file or link of
// that name is never opened) and writes its name into name (kPathSize units). Answers its
// handle, or INVALID_HANDLE_VALUE.
HANDLE CreateFileBeside(const WCHAR* path, WCHAR* name) {
  std::u16string folder(reinterpret_cast<const char16_t*>(path));
  const size_t separator = folder.find_last_of(u"\\/");
  folder.resize(separator == std::u16string::npos ? 0 : separator + 1);
  const unsigned seed = static_cast<unsigned>(GetTickCount()) ^ static_cast<unsigned>(GetCurrentProcessId());
  for (unsigned attempt = 0; attempt < kBesideNameAttempts; ++attempt) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", (seed + attempt) & 0xFFFF);
    std::u16string candidate = folder + kTempPrefix;
    for (const char* c = hex; *c; ++c) candidate += static_cast<char16_t>(*c);
    candidate += u".tmp";
    if (candidate.size() >= kPathSize) return INVALID_HANDLE_VALUE;
    candidate.copy(reinterpret_cast<char16_t*>(name), candidate.size());
    name[candidate.size()] = 0;
    HANDLE file = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  name[0] = 0;
  return INVALID_HANDLE_VALUE;
}

// Puts the complete file at path: in the place of a file there, which keeps its access, or
// as a new name.
bool PutInPlace(const WCHAR* complete, const WCHAR* path) {
  if (ReplaceFileW(path, complete, nullptr, 0, nullptr, nullptr)) return true;
  if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  return MoveFileExW(complete, path, MOVEFILE_REPLACE_EXISTING) != 0;
}

}  // namespace

int CPdfPrinter::MakeDefaultFileName() {
  if (IsSaveToPath()) {
    CApiPrinterData* data = m_job ? m_job->GetPrinterData() : nullptr;
    const SetupData* setup = data ? data->GetSetupData() : nullptr;
    if (!setup) return 1;
    if (m_settings.jobFlags & kDefaultFileName) {
      if (!MakeDefaultOutputPath(setup)) return 1;
    } else {
      const std::u16string stored = FieldText(setup, SetupField::SecondPath);
      if (stored.empty() || stored.size() >= kPathSize) return 1;
      stored.copy(m_outputPath, stored.size());
      m_outputPath[stored.size()] = 0;
    }
  }
  return OpenTemporaryFile();
}

bool CPdfPrinter::MakeDefaultOutputPath(const SetupData* setup) {
  std::u16string path = FieldText(setup, SetupField::PdfPath);
  if (path.empty() || path.back() != u'\\') path += u'\\';
  path += kDefaultName;
  if (m_settings.jobFlags & kDateTimeSuffix) {
    uint16_t language = ReadField(setup, SetupField::LanguageOverrideOn)
                            ? static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride) & 0xFFFF)
                            : m_job->GetPrinterData()->GetUILanguage();
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    int first = now.wMonth, second = now.wDay, third = now.wYear % 100;
    if (IsDayFirst(language & 0xFF)) {
      first = now.wDay;
      second = now.wMonth;
    } else if ((language & 0xFF) == kJapanese) {
      first = now.wYear % 100;
      second = now.wMonth;
      third = now.wDay;
    }
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, "_%02d%02d%02d_%02d%02d%02d", first, second, third, now.wHour, now.wMinute,
                  now.wSecond);
    for (const char* c = suffix; *c; ++c) path += static_cast<char16_t>(*c);
  }
  path += u".pdf";
  if (path.size() >= kPathSize) {
    debugmsg::Failure("CPdfPrinter::MakeDefaultFileName", "the output path is too long");
    return false;
  }
  path.copy(m_outputPath, path.size());
  m_outputPath[path.size()] = 0;
  return true;
}

// The empty file that receives the document, deleted by the system when its handle closes.
// Answers 0 with a file or when no name could be made, 1 when the named file cannot be opened.
int CPdfPrinter::OpenTemporaryFile() {
  if (m_tempFile) return 0;
  WCHAR folder[kPathSize] = {};
  const DWORD length = GetTempPathW(kPathSize, folder);
  if (length == 0 || length >= kPathSize || GetTempFileNameW(folder, kTempPrefix, 0, m_tempPath) == 0) {
    m_tempPath[0] = 0;
    debugmsg::Failure("CPdfPrinter::MakeDefaultFileName", "no temporary file name");
    return 0;
  }
  HANDLE file = CreateFileW(m_tempPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DeleteFileW(m_tempPath);
    m_tempPath[0] = 0;
    debugmsg::Failure("CPdfPrinter::MakeDefaultFileName", "the temporary file cannot be opened");
    return 1;
  }
  m_tempFile = file;
  return 0;
}

HANDLE CPdfPrinter::RewindTemporaryFile() {
  if (m_tempFile) return SetFilePointer(m_tempFile, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ? nullptr
                                                                                                      : m_tempFile;
  if (m_tempPath[0] == 0) return nullptr;
  HANDLE file = CreateFileW(m_tempPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  m_tempFile = file;
  return file;
}

uint32_t CPdfPrinter::GetFileSize() const { return m_writer ? m_writer->GetByteCount() : 0; }

bool CPdfPrinter::HasFailed() const { return !m_writer || m_writer->HasFailed(); }

int CPdfPrinter::GetColorPages(int* out) const { return m_pages ? m_pages->GetColorPages(out, m_colorReport) : 0; }

int CPdfPrinter::SendFileToJob() {
  if (!m_writer || m_writer->HasFailed()) return 1;
  if (m_throughJob) return 0;  // every byte went through the job as it was written
  HANDLE file = RewindTemporaryFile();
  if (!file) {
    debugmsg::Failure("CPdfPrinter::SendFileToJob", "no file to send");
    return 1;
  }
  const uint64_t sent =
      m_writer->CopyFileTo(file, m_jobSink.get(), "CPdfPrinter::SendFileToJob", "the job output failed");
  if (!m_writer->HasFailed() && sent != m_writer->GetByteCount())
    m_writer->SetFailed("CPdfPrinter::SendFileToJob", "the temporary file does not hold the whole document");
  return m_writer->HasFailed() ? 1 : 0;
}

int CPdfPrinter::SaveFileAs() {
  if (!m_writer || m_writer->HasFailed()) return 1;
  if (!IsSaveToPath()) return 0;
  if (m_outputPath[0] == 0) {
    debugmsg::Failure("CPdfPrinter::SaveFileAs", "no output path");
    return 1;
  }
  HANDLE file = RewindTemporaryFile();
  if (!file) {
    debugmsg::Failure("CPdfPrinter::SaveFileAs", "no file to save");
    return 1;
  }
  // The document is written to a new file beside the output path and takes the path's place
  // by one rename once it is complete: a failed save leaves whatever was at the path as it
  // was, and a path that is a symbolic link gets the document in place of the link, never
  // written through it into the link's target. The document may be secret: the new file is
  // its owner's alone, and a file it replaces keeps its access (ReplaceFile).
  WCHAR partial[kPathSize] = {};
  HANDLE output = CreateFileBeside(m_outputPath, partial);
  if (output == INVALID_HANDLE_VALUE) {
    m_writer->SetFailed("CPdfPrinter::SaveFileAs", "the output file cannot be created");
    return 1;
  }
  const uint64_t copied = m_writer->CopyFile(file, output);
  const bool flushed = FlushFileBuffers(output) != 0;
  const bool closed = CloseHandle(output) != 0;
  if (!m_writer->HasFailed() && (copied != m_writer->GetByteCount() || !flushed || !closed))
    m_writer->SetFailed("CPdfPrinter::SaveFileAs", "the output file was not written whole");
  if (!m_writer->HasFailed() && !PutInPlace(partial, m_outputPath))
    m_writer->SetFailed("CPdfPrinter::SaveFileAs", "the saved file cannot take the output path's place");
  if (m_writer->HasFailed()) {
    // Only the file made here goes: the path keeps what it had.
    DeleteFileW(partial);
    return 1;
  }
  return 0;
}
