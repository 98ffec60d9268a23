// The universal driver's printer prompt: whether the user has to pick the device, the
// chooser, and the auto-configuration with its progress dialog on a thread of its own.
#include "chooser/PrintPrompt.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "DocumentEvents.h"
#include "UniversalSheetPrompt.h"
#include "chooser/ChooserLayout.h"
#include "chooser/PrinterBinding.h"
#include "chooser/Reachability.h"
#include "printerdata/HostProcess.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include <winspool.h>

namespace {

// One auto-configuration per process at a time.
std::atomic<bool> g_autoConfigBusy{false};
CUpdPrintPrompt::PingFunction g_ping = nullptr;

constexpr uint32_t kPingTimeoutMs = 2000;
constexpr auto kProgressPoll = std::chrono::milliseconds(500);

DWORD ReadDword(CPrinterData* printer, const char* name) {
  DWORD value = 0;
  uint32_t size = sizeof value;
  if (!printer->GetPrinterDataValue(name, &value, &size) || size != sizeof value) return 0;
  return value;
}

std::string ProcessFileLower() {
  char16_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::string lower;
  for (DWORD i = 0; i < n; ++i) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(path[i] & 0xFF))));
  return lower;
}

}  // namespace

void CUpdPrintPrompt::SetPingForTesting(PingFunction ping) { g_ping = ping; }

CUpdPrintPrompt::CUpdPrintPrompt(CPrinterData* printer, AutoConfigurationDevice* device)
    : m_printer(printer),
      m_setup(printer ? printer->GetSetupData() : nullptr),
      m_autoConfig(std::make_unique<CZSACT>(printer, device)),
      m_progress(std::make_unique<CUpdDiscoveringDlg>()) {}

// The progress thread is joined before its dialog object goes.
CUpdPrintPrompt::~CUpdPrintPrompt() { EndProgress(); }

// The dialog is closed once it is up (or its thread has ended without it), and its thread is
// joined: never left running over its object, never ended forcibly.
void CUpdPrintPrompt::EndProgress() {
  if (!m_progressThread.joinable()) return;
  while (!m_progress->MessageHandled() && !m_progressFinished) std::this_thread::sleep_for(kProgressPoll);
  while (!m_progressFinished) {
    m_progress->Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  m_progressThread.join();
}

bool CUpdPrintPrompt::InitAutoConfig() { return m_autoConfig->Init(); }

bool CUpdPrintPrompt::Ping(const std::string& address) const {
  if (address.empty()) return false;
  return g_ping ? g_ping(address, kPingTimeoutMs) : chooser::Ping(address, kPingTimeoutMs);
}

// The last device's address; before Vista the Standard TCP/IP port's "IP_" goes.
std::string CUpdPrintPrompt::LastDeviceAddress() const {
  std::string address(m_lastPort);
  if (!m_printer->IsVistaOrLater() && address.rfind("IP_", 0) == 0) address.erase(0, 3);
  return address;
}

// Writes the printer's level-2 information back unchanged (the spooler tells the driver of
// its new device); true when the spooler took it.
bool CUpdPrintPrompt::ReapplyPrinter() {
  uint32_t needed = 0;
  (void)m_printer->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return false;
  auto buffer = std::make_unique<BYTE[]>(needed);
  uint32_t size = needed;
  if (!m_printer->GetPrinterInfo(2, buffer.get(), needed, &size)) return false;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.get());
  if (HANDLE own = m_printer->GetPrinterHandle(); own && SetPrinterW(own, 2, buffer.get(), 0)) return true;
  if (!info->pPrinterName) return false;
  HANDLE all = nullptr;
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(info->pPrinterName, &all, &access)) return false;
  const bool set = SetPrinterW(all, 2, buffer.get(), 0);
  ClosePrinter(all);
  return set;
}

HWND CUpdPrintPrompt::OwnerWindow(int kind) const {
  const std::string process = ProcessFileLower();
  HWND owner = nullptr;
  if (process.find("explorer.exe") != std::string::npos) owner = GetDesktopWindow();
  else if (kind == 3) owner = process.find("splwow64.exe") != std::string::npos ? GetTopWindow(nullptr) : GetDesktopWindow();
  else owner = GetForegroundWindow();
  return owner ? owner : GetForegroundWindow();
}

int CUpdPrintPrompt::Run(int kind) {
  // The printer data's setup data as it holds it now (the auto-configuration's Init may have
  // read it again).
  if (m_printer) m_setup = m_printer->GetSetupData();
  if (!m_printer || !m_setup) return 0;
  WriteBit(m_setup, SetupFlag::AutoConfiguration, true);
  m_printer->GetLastKnownPrinterPort(m_lastPort);
  m_lastPort[sizeof m_lastPort - 1] = '\0';

  // A printer bound to a device: its first use auto-configures it when the device answers.
  if (m_printer->IsUniversalDriverOff()) {
    if (!m_printer->IsDeviceConfigOnce() && chooser::IsIcmpAvailable() && Ping(LastDeviceAddress())) {
      RunAutoConfiguration(true);
      if (ReadDword(m_printer, "UniversalDriverOFF") == 1 && ReapplyPrinter()) {
        const DWORD done = 2;
        (void)m_printer->SetPrinterDataValue("UniversalDriverOFF", REG_DWORD, &done, sizeof done);
      }
    }
    return 0;
  }

  m_module = GetModuleHandleW(u"VZUUQX64.dll");
  const HWND owner = OwnerWindow(kind);
  if (!ReadBit(m_setup, SetupFlag1316::ChooserOffered)) {
    RunAutoConfiguration(true);
    return 0;
  }

  auto chooser = std::make_unique<CUpdPrintChooserDlg>();
  bool needsChoosing = true;
  const DWORD promptOption = ReadDword(m_printer, "QvUpdOptionsPrompt");
  if (promptOption == 1 && kind == 2 && chooser::IsIcmpAvailable() && !m_printer->IsLocalPrinterPort() && m_lastPort[0])
    needsChoosing = !Ping(LastDeviceAddress());

  const bool chooserPath = !m_printer->IsDocumentSheet() || !m_printer->IsDeviceConfigOnce() || promptOption == 0 ||
                           (promptOption == 1 && needsChoosing);
  const bool inExplorer = ProcessFileLower().find("explorer.exe") != std::string::npos;
  if (chooserPath) {
    if (!m_printer->IsPrinterDataWriteProtected() && binding::IsAddPrinterPossible(m_printer) && needsChoosing) {
      // The page current at OK has bound the printer to the chosen device before the
      // chooser ends.
      // A chooser that cannot be made goes on as one not shown.
      const int chosen = chooser->DoModal(owner, m_module, m_printer, kind);
      if (chosen == 0) {
        if (kind == 1 && m_printer->IsVistaOrLater()) Sleep(500);
        return 1;
      }
      if (chosen == 1) {
        // The page moved the printer to its port through the spooler, past the printer data:
        // what the printer data holds of the printer (a sheet's opening holds its reads) is
        // no longer so.
        m_printer->DropHeldReads();
        m_choiceMade = true;
      }
    }
    if (!m_printer->IsLocalPrinterPort()) RunAutoConfiguration(true);
  } else if (!m_printer->IsLocalPrinterPort() && m_openedFromShell) {
    RunAutoConfiguration(true);
  }
  chooser.reset();
  if (inExplorer) (void)ReapplyPrinter();
  return 0;
}

void CUpdPrintPrompt::ShowProgressDialog() {
  m_progressFinished = false;
  (void)m_progress->DoModal(GetActiveWindow(), m_module, m_printer);
  m_progressFinished = true;
}

void CUpdPrintPrompt::RunAutoConfiguration(bool fromPrompt) {
  bool expected = false;
  while (!g_autoConfigBusy.compare_exchange_weak(expected, true)) {
    expected = false;
    Sleep(50);
  }
  if (!m_module) m_module = GetModuleHandleW(u"VZUUQX64.dll");
  // A dialog object serves one run: a second run of the same prompt gets a fresh one.
  EndProgress();
  m_progress = std::make_unique<CUpdDiscoveringDlg>();
  m_progressFinished = false;
  bool threadMade = false;
  try {
    m_progressThread = std::thread([this] { ShowProgressDialog(); });
    threadMade = true;
  } catch (const std::system_error&) {
    // Without the thread the auto-configuration runs without its dialog.
  }
  const bool ok = m_autoConfig->ApplyBidiResults(fromPrompt);
  g_autoConfigBusy = false;
  if (ok) (void)m_autoConfig->Commit(fromPrompt);
  if (threadMade) EndProgress();
  if (ok) {
    (void)m_printer->SetDeviceConfigOnce(1);
    return;
  }
  const uint32_t text = m_printer->IsUniversalZembriaDevice() && m_printer->IsUniversalSupportedDevice()
                            ? chooserstr::kConfigFailedSupported
                            : chooserstr::kConfigFailed;
  MessageBoxW(nullptr, chooser::LoadText(m_printer, text).substr(0, 259).c_str(), m_printer->GetDriverName(),
              MB_ICONWARNING | MB_SETFOREGROUND);
  if (m_printer->IsUniversalDriverOff()) (void)m_printer->SetDeviceConfigOnce(1);
}

namespace chooser {

namespace {
docevents::PromptAnswer HookAtStartDoc(CPrinterData* printer) {
  return PromptAtStartDoc(printer) ? docevents::PromptAnswer::kCancelled : docevents::PromptAnswer::kDone;
}

sheetui::SheetPromptAnswer PromptAtSheetOpening(CPrinterData* printer, int kind, bool fromShell) {
  CUpdPrintPrompt prompt(printer);
  (void)prompt.InitAutoConfig();
  if (kind == 2) prompt.SetOpenedFromShell(fromShell);
  if (prompt.Run(kind) == 1) return sheetui::SheetPromptAnswer::kCancelled;
  if (!prompt.ChoiceMade()) return sheetui::SheetPromptAnswer::kGoOn;
  // The sheet opens on the chosen model's settings.
  (void)printer->UpgradeDefaultDevModes(2);
  return sheetui::SheetPromptAnswer::kChosen;
}
}  // namespace

bool PromptAtStartDoc(CPrinterData* printer) {
  // Without the echo no device can be found missing: the document goes on unasked.
  if (!IsIcmpAvailable()) return false;
  bool run = printer->IsLocalPrinterPort();
  if (!run) {
    char port[260] = {};
    printer->GetLastKnownPrinterPort(port);
    port[sizeof port - 1] = '\0';
    std::string address(port);
    if (!printer->IsVistaOrLater() && address.rfind("IP_", 0) == 0) address.erase(0, 3);
    run = address.empty() || !(g_ping ? g_ping(address, kPingTimeoutMs) : Ping(address, kPingTimeoutMs));
  }
  if (!run) return false;
  int answer = 0;
  {
    CUpdPrintPrompt prompt(printer);
    (void)prompt.InitAutoConfig();
    answer = prompt.Run(3);
  }
  (void)printer->UpgradeDefaultDevModes(2);
  return answer == 1;
}

void InstallPrintPromptHook() {
  docevents::SetUniversalPromptHook(HookAtStartDoc);
  sheetui::SetUniversalSheetPromptHook(PromptAtSheetOpening);
}

}  // namespace chooser
