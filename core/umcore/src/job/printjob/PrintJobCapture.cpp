// Enciphered transfer: the part of the job that the printer must decipher is collected in a
// hidden temporary file between BeginCapture and EndCapture, then enciphered with RC4 under
// the job key of the setup data and sent on, as framed pass-through records through the
// chain for ZPDL, straight to the spooler for every other PDL.
//
// The part is never lost silently: when the capture file cannot be made, kept or read back,
// or the key is empty, the job's output fails, so the job ends with an error instead of
// printing without it. The key and the keystream state are wiped after use and never
// written to debug output.
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "job/PrintJob.h"
#include "job/Rc4.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr uint32_t kPieceSize = 8192;
constexpr size_t kJobKeyUnits = sizeof(decltype(SetupField::JobKey)::type);
constexpr int kEnvironmentWindows9x = 3;

// One pass-through record with a piece of data right behind its head, reused for every
// piece of a capture.
struct CaptureFrame {
  PassThroughOp head;
  uint8_t data[kPieceSize];
};
static_assert(offsetof(CaptureFrame, data) == sizeof(PassThroughOp));

}  // namespace

int CPrintJob::BeginCapture() {
  SetupData* setup = m_printerData ? m_printerData->GetSetupData() : nullptr;
  if (!setup || !(ReadField(setup, SetupField::ZpdlOptions) & ZpdlOption::JobEncryption)) return 0;
  // The job holds one capture file: a second call before EndCapture keeps the running capture.
  if (IsCaptureActive()) return 1;
  // Everything written before goes to the spooler unenciphered.
  PassOutputOn();
  HANDLE file = CreateCaptureFile();
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (!error) error = ERROR_WRITE_FAULT;
    FailOutput(error, "the capture file of the enciphered part cannot be created");
    return static_cast<int>(error);
  }
  m_hCaptureFile = file;
  m_captureSink = std::make_unique<CFileSink>(file);
  m_output.BeginCapture(m_captureSink.get());
  m_dwJobFlags |= kJobCaptureActive;
  return 1;
}

void CPrintJob::EndCapture() {
  if (!IsCaptureActive()) return;
  // The buffered tail goes into the capture file; a failed capture write failed the output.
  const bool kept = m_output.EndCapture();
  m_dwJobFlags &= ~kJobCaptureActive;
  if (kept && !m_output.HasFailed()) {
    // The setup data hands out the key's text (it is sealed only where it is stored): at most
    // its 32 characters, ended here with a zero; the copy is wiped after use.
    char key[kJobKeyUnits + 1] = {};
    SetupData* setup = m_printerData ? m_printerData->GetSetupData() : nullptr;
    if (setup) std::memcpy(key, FieldBytes(setup, SetupField::JobKey), kJobKeyUnits);
    const bool framed = setup && ReadField(setup, SetupField::PdlId) == PdlLanguage::Zpdl;
    SendCaptureEnciphered(m_hCaptureFile, key, framed);
    WipeSecret(key, sizeof key);
  }
  CloseCaptureFile();
}

uint32_t CPrintJob::SendCaptureEnciphered(HANDLE file, const char* key, bool framed) {
  const size_t keyLength = key ? strnlen(key, kJobKeyUnits) : 0;
  if (!keyLength) {
    // RC4 has no schedule without key bytes, and sending the part in clear would defeat it.
    FailOutput(ERROR_INVALID_DATA, "the job key is empty: the enciphered part cannot be sent");
    return 0;
  }
  DWORD sizeHigh = 0;
  const DWORD size = GetFileSize(file, &sizeHigh);
  if ((size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || sizeHigh) {
    FailOutput(sizeHigh ? ERROR_INVALID_DATA : GetLastError(), "the capture file's size cannot be taken");
    return 0;
  }
  std::unique_ptr<CaptureFrame> frame(new (std::nothrow) CaptureFrame);
  if (!frame) {
    FailOutput(ERROR_NOT_ENOUGH_MEMORY, "no memory for the enciphered frame");
    return 0;
  }
  PassThroughOp& head = frame->head;
  head = PassThroughOp{};
  head.kind = kPassThroughFirstChunk | kPassThroughEnciphered;
  head.totalLength = size;
  head.chunkLength = kPieceSize;
  head.chunkOffset = 0;
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
    FailOutput(GetLastError(), "the capture file cannot be read from its start");
    return 0;
  }

  Rc4State state;
  Rc4KeySchedule(&state, keyLength, reinterpret_cast<const uint8_t*>(key));
  uint32_t bytesRead = 0;
  int framesSent = 0;
  bool lastSent = false;
  bool complete = true;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, frame->data, kPieceSize, &got, nullptr)) {
      FailOutput(GetLastError(), "the capture file cannot be read back");
      complete = false;
      break;
    }
    if (got == 0) break;
    bytesRead += got;
    Rc4Crypt(&state, got, frame->data, frame->data);
    if (framed) {
      if (got < kPieceSize) {
        head.kind |= kPassThroughLastChunk;
        head.chunkLength = got;
        lastSent = true;
      }
      DispatchPassThrough(&head);
      ++framesSent;
      head.kind &= ~kPassThroughFirstChunk;
      head.chunkOffset = bytesRead;
    } else if (!m_output.WriteThrough(frame->data, got)) {
      complete = false;
      break;
    }
    if (m_output.HasFailed()) {
      complete = false;
      break;
    }
  }
  if (complete && bytesRead != size) {
    FailOutput(ERROR_READ_FAULT, "the capture file ended before its size");
    complete = false;
  }
  // A capture of whole pieces ends with an empty last frame, so the PDL module sees the end.
  if (complete && framed && framesSent && !lastSent) {
    head.kind |= kPassThroughLastChunk;
    head.chunkLength = 0;
    DispatchPassThrough(&head);
  }
  WipeSecret(&state, sizeof state);
  WipeSecret(frame->data, sizeof frame->data);
  return complete ? bytesRead : 0;
}

HANDLE CPrintJob::CreateCaptureFile() {
  const DWORD access = GENERIC_READ | GENERIC_WRITE;
  const DWORD flags = FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_HIDDEN;
  if (m_nEnvironmentKind == kEnvironmentWindows9x) {
    char folder[MAX_PATH + 1] = {}, name[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(MAX_PATH, folder);
    if (length == 0 || length > MAX_PATH) return INVALID_HANDLE_VALUE;
    if (GetTempFileNameA(folder, "tmp", 0, name) == 0) return INVALID_HANDLE_VALUE;
    HANDLE file = CreateFileA(name, access, 0, nullptr, CREATE_ALWAYS, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      DeleteFileA(name);
      SetLastError(error);
    }
    return file;
  }
  WCHAR folder[MAX_PATH + 1] = {}, name[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH, folder);
  if (length == 0 || length > MAX_PATH) return INVALID_HANDLE_VALUE;
  if (GetTempFileNameW(folder, u"tmp", 0, name) == 0) return INVALID_HANDLE_VALUE;
  HANDLE file = CreateFileW(name, access, 0, nullptr, CREATE_ALWAYS, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // The name's empty file was made by GetTempFileNameW for this capture alone.
    const DWORD error = GetLastError();
    DeleteFileW(name);
    SetLastError(error);
  }
  return file;
}

// The output no longer writes to the file: EndCapture ended the output's capture first, and
// the destructor's output is never written to again.
void CPrintJob::CloseCaptureFile() {
  if (m_hCaptureFile != INVALID_HANDLE_VALUE) CloseHandle(m_hCaptureFile);
  m_hCaptureFile = INVALID_HANDLE_VALUE;
  m_captureSink.reset();
}

void CPrintJob::FailOutput(DWORD error, const char* cause) {
  debugmsg::Failure("CPrintJob", cause);
  if (!m_dwTransferError) m_dwTransferError = error ? error : static_cast<DWORD>(ERROR_WRITE_FAULT);
  m_output.Fail();
}
