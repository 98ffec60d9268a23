// The universal driver's printer prompt (CUpdPrintPrompt): each time a printer of the
// universal driver opens its sheets (kind 1 printer properties, 2 printing preferences) or
// starts a document (kind 3), it decides whether the user has to pick the device, shows the
// chooser when so, and runs the device option auto-configuration with its progress dialog on
// a thread of its own. One object per event: construct, InitAutoConfig, Run, destroy.
#pragma once

#include <windows.h>

#include <memory>
#include <thread>

#include "autoconfig/AutoConfiguration.h"
#include "chooser/ChooserWindows.h"

class CUpdPrintPrompt {
 public:
  // device: how the auto-configuration asks the device (null: the real device).
  explicit CUpdPrintPrompt(CPrinterData* printer, AutoConfigurationDevice* device = nullptr);
  ~CUpdPrintPrompt();
  CUpdPrintPrompt(const CUpdPrintPrompt&) = delete;
  CUpdPrintPrompt& operator=(const CUpdPrintPrompt&) = delete;

  bool InitAutoConfig();
  // The printing preferences were opened from the Windows shell.
  void SetOpenedFromShell(bool on) { m_openedFromShell = on; }
  // 1 when the user cancelled the chooser (the sheet is not shown, the document cancelled),
  // else 0.
  int Run(int kind);
  // The user chose a device in the chooser and the printer was bound to it.
  bool ChoiceMade() const { return m_choiceMade; }
  // The auto-configuration with its progress dialog; one per process at a time. The progress
  // thread is joined before this returns.
  void RunAutoConfiguration(bool fromPrompt);

  // How a prompt reaches a device's address (an echo); the tests answer in its place.
  using PingFunction = bool (*)(const std::string& address, uint32_t timeoutMs);
  static void SetPingForTesting(PingFunction ping);

 private:
  std::string LastDeviceAddress() const;
  bool Ping(const std::string& address) const;
  bool ReapplyPrinter();
  HWND OwnerWindow(int kind) const;
  void ShowProgressDialog();
  void EndProgress();

  CPrinterData* m_printer;
  SetupData* m_setup;
  std::unique_ptr<CZSACT> m_autoConfig;
  std::unique_ptr<CUpdDiscoveringDlg> m_progress;
  std::thread m_progressThread;
  std::atomic<bool> m_progressFinished{false};
  bool m_openedFromShell = false;
  bool m_choiceMade = false;
  char m_lastPort[260] = {};
  HINSTANCE m_module = nullptr;
};

namespace chooser {
// Runs the prompt at the start of a document (kind 3) when the printer is on a local port or
// its last device does not answer; true when the user cancelled (the document is cancelled).
bool PromptAtStartDoc(CPrinterData* printer);
// Installs PromptAtStartDoc as the document events' universal-printer prompt, and the prompt
// as the sheets run it when they open (kind 1 printer properties, 2 printing preferences).
void InstallPrintPromptHook();
}  // namespace chooser
