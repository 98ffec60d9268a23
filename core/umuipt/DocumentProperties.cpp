#include "DocumentProperties.h"

#include <cstddef>

#include "printerdata/DebugMessage.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/PrinterData.h"

namespace {

// Orientation, paper size, copies, default source, print quality, colour and y resolution:
// the fields a caller sets that keeps its duplex setting without saying so.
constexpr DWORD kFieldsKeepingDuplex = 0x2F03;
constexpr size_t kThroughDuplex = offsetof(DEVMODEW, dmDuplex) + sizeof(DEVMODEW::dmDuplex);

// Owns the named mutex for one merge: released and closed on every path once acquired.
class MergeMutex {
 public:
  MergeMutex() {
    SECURITY_ATTRIBUTES attributes = {};
    attributes.nLength = sizeof attributes;
    attributes.bInheritHandle = TRUE;
    m_handle = CreateMutexW(&attributes, FALSE, kDocumentPropertiesMutex);
    if (!m_handle) return;
    const DWORD wait = WaitForSingleObject(m_handle, INFINITE);
    m_owned = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
  }
  ~MergeMutex() {
    if (m_owned) ReleaseMutex(m_handle);
    if (m_handle) CloseHandle(m_handle);
  }
  MergeMutex(const MergeMutex&) = delete;
  MergeMutex& operator=(const MergeMutex&) = delete;

  bool Owned() const { return m_owned; }
  // Releases now; false when the release fails.
  bool Release() {
    m_owned = false;
    return ReleaseMutex(m_handle) != FALSE;
  }

 private:
  HANDLE m_handle = nullptr;
  bool m_owned = false;
};

// The merge's answer and the last error it leaves; the error is set once the printer data is
// gone, whose release would otherwise overwrite it.
struct Outcome {
  LONG result = 0;
  DWORD error = 0;
};

Outcome Merge(PDOCUMENTPROPERTYHEADER header) {
  CPrinterData printerData;
  printerData.Initialize(header->hPrinter, header->pszPrinterName, kEnvironmentX64, true, true, nullptr);
  const DEVMODEW* current = printerData.GetDevMode();
  if (!current) return {};
  const DWORD needed = devmode::kPublicSize + current->dmDriverExtra;
  const DWORD given = header->cbOut;
  header->cbOut = needed;
  if (header->fMode == 0 || !header->pdmOut) return {static_cast<LONG>(needed), 0};
  if (printerData.HasPrinterDataWriteFailed()) return {0, ERROR_INVALID_DATA};
  if ((header->fMode & DM_OUT_BUFFER) && given < needed) return {0, ERROR_INSUFFICIENT_BUFFER};

  const DEVMODEW* input = header->pdmIn;
  const uint32_t inputSize = input ? static_cast<uint32_t>(input->dmSize) + input->dmDriverExtra : 0;
  bool merged = false;
  {
    MergeMutex mutex;
    if (!mutex.Owned()) return {};
    merged = printerData.ConvertDevMode(input, inputSize, header->pdmOut, static_cast<int>(given), header->fMode,
                                        true);
    if (!mutex.Release()) return {};
  }
  if (!merged) {
    debugmsg::Failure("ProcessDocumentProperties", "the DEVMODE cannot be merged");
    return {0, ERROR_INVALID_PARAMETER};
  }
  if (input && input->dmSize >= kThroughDuplex && input->dmFields == kFieldsKeepingDuplex && given >= kThroughDuplex)
    header->pdmOut->dmDuplex = input->dmDuplex;
  return {1, 0};
}

}  // namespace

LONG ProcessDocumentProperties(PDOCUMENTPROPERTYHEADER header) {
  if (!header) return 0;
  Outcome outcome;
  try {
    outcome = Merge(header);
  } catch (...) {
    debugmsg::CurrentException("ProcessDocumentProperties");
    return 0;
  }
  if (outcome.error) SetLastError(outcome.error);
  return outcome.result;
}
