#include "CompanionPrograms.h"

#include <windows.h>

#include <cstdio>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "win/process.h"
#include "win/registry.h"

namespace companion {
namespace {

std::u16string Decimal(long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%lld", value);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string Cut(std::u16string line) {
  if (line.size() > kCommandLineChars) line.resize(kCommandLineChars);
  return line;
}

// Starts program with commandLine; the program path is the application name.
bool Start(const std::u16string& program, std::u16string commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, kCreationFlags, nullptr, nullptr,
                      &startup, &info))
    return false;
  if (info.hThread) CloseHandle(info.hThread);
  if (info.hProcess) CloseHandle(info.hProcess);
  return true;
}

}  // namespace

std::u16string QuotedName(const std::u16string& name) {
  std::u16string text;
  for (char16_t c : name) {
    if (c == u'"') text += u"%22";
    else if (c < 0x20) continue;  // a control character cannot be part of a printer's name
    else text += c;
  }
  size_t slashes = 0;
  while (slashes < text.size() && text[text.size() - 1 - slashes] == u'\\') ++slashes;
  text.append(slashes, u'\\');
  return u"\"" + text + u"\"";
}

std::u16string StatusMonitorCommandLine(const StatusMonitorInputs& in) {
  std::u16string line = in.driverDirectory + u"VZSTMVM.exe /O:" + Decimal(in.monitorCode);
  if (in.hostBased) line += u" /GDI";
  line += in.notification ? u" /T:300 /B:23 /M:" : u" /T:300 /B:19 /M:";
  line += Decimal(in.modelGroup) + Decimal(in.modelNumber1) + Decimal(in.modelNumber2);
  if (!in.wsdAddress.empty()) line += u" /A:" + QuotedName(in.wsdAddress);
  std::u16string name = in.printerName.substr(0, 259);
  line += u" /P:" + QuotedName(name);
  return Cut(line);
}

std::u16string PopupManagerCommandLine(const std::u16string& driverDirectory, const std::u16string& printerName) {
  return Cut(driverDirectory + u"VZPOPUPMGR.exe /T:600 /P:" + QuotedName(printerName.substr(0, 259)));
}

std::u16string PreviewCommandLine(const std::u16string& systemDirectory) {
  return Cut(systemDirectory + u"\\spool\\drivers\\x64\\3\\VZPRPVW.exe");
}

void StartStatusMonitorForJob(CPrinterData* pd, const ModelCapabilityRecord* model, const uint8_t* settings) {
  if (!pd || !model) return;
  StatusMonitorInputs in;
  in.driverDirectory = pd->GetDriverDirectory();
  namespace MB = modelrec::ModelBit;
  if (ReadBit(model, MB::FamilyInForce)) in.monitorCode = static_cast<int32_t>(modelrec::Family(model));
  in.hostBased = ReadBit(model, MB::SingleRasterBand);  // FlagsE bit 31: the host-based printer
  in.notification = settings && ReadBit(settings, SettingsBit::ManualDuplex);
  in.modelGroup = (modelrec::Value(model, modelrec::Model::FlagsB) >> MB::KindShift) & MB::KindMask;
  in.modelNumber1 = modelrec::Value(model, modelrec::Model::SubKind);
  in.modelNumber2 = modelrec::Value(model, modelrec::Model::Word278);
  in.printerName = pd->GetPrinterName();
  const std::u16string line = StatusMonitorCommandLine(in);
  (void)Start(in.driverDirectory + u"VZSTMVM.exe", line);  // not reported: the document goes on
}

void StartPopupManager(CPrinterData* pd) {
  if (!pd) return;
  const std::u16string directory = pd->GetDriverDirectory();
  (void)Start(directory + u"VZPOPUPMGR.exe", PopupManagerCommandLine(directory, pd->GetPrinterName()));
}

uint32_t StartPrintPreview() {
  DWORD value = 0, size = sizeof value;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zembria Orlo\\Shared Files", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    const bool read = RegQueryValueExW(key, u"PrintPreview", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) ==
                      ERROR_SUCCESS;
    RegCloseKey(key);
    if (read && value == 1) return 0;
  }
  WCHAR system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  const std::u16string line = PreviewCommandLine(system);
  // Low integrity is a property of Windows tokens; the platform starts the program with the
  // caller's rights, as Windows NT 5.x does.
  return Start(line, line) ? 0 : GetLastError();
}

}  // namespace companion
