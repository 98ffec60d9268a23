// The outside programs of the driver package that a document starts: the status monitor
// "VZSTMVM.exe", the pop-up manager "VZPOPUPMGR.exe" (both in the driver directory) and the
// print-preview program "VZPRPVW.exe". Each starts with its program path as the application
// name (never found through a search of the command line) and a command line whose
// arguments made of a printer name are quoted so that they stay one argument: a double quote
// in the name becomes "%22", and backslashes before the closing quote are doubled, so the
// program's argument parser (CommandLineToArgvW rules) returns the name unchanged. Nothing
// waits for them and a failed start is not reported to the user.
#pragma once

#include <cstdint>
#include <string>

class CPrinterData;
struct ModelCapabilityRecord;

namespace companion {

constexpr size_t kCommandLineChars = 511;  // the command line buffer holds 512 characters
constexpr uint32_t kCreationFlags = 0x08000020;  // CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS

// The name as one quoted argument: "%22" for every double quote, a trailing run of
// backslashes doubled, in double quotes.
std::u16string QuotedName(const std::u16string& name);

// What the status monitor's command line is made of.
struct StatusMonitorInputs {
  std::u16string driverDirectory;  // with its trailing backslash
  int32_t monitorCode = -1;        // -1: the model has none
  bool hostBased = false;
  bool notification = false;       // "/B:23" instead of "/B:19"
  uint32_t modelGroup = 0;
  uint16_t modelNumber1 = 0, modelNumber2 = 0;
  std::u16string wsdAddress;       // empty: no "/A:"
  std::u16string printerName;
};
std::u16string StatusMonitorCommandLine(const StatusMonitorInputs& in);
std::u16string PopupManagerCommandLine(const std::u16string& driverDirectory, const std::u16string& printerName);
std::u16string PreviewCommandLine(const std::u16string& systemDirectory);

// The starts themselves; the inputs come from the printer data, its model record and the
// settings record (DriverSettingsRecord bytes, head included).
void StartStatusMonitorForJob(CPrinterData* printerData, const ModelCapabilityRecord* model, const uint8_t* settings);
void StartPopupManager(CPrinterData* printerData);
// 0 when started or when HKLM "SOFTWARE\Zembria Orlo\Shared Files" "PrintPreview" is 1, else
// the start's system error.
uint32_t StartPrintPreview();

}  // namespace companion
