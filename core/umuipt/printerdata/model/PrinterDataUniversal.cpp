// Universal driver state: the printer values that record which device a universal printer is
// bound to and what is known of it, the port-kind tests, the model-file fit, and the SNMP
// detection of a duplex unit, a hard disk and a RAM disk.
#include <cstring>
#include <string>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/PrinterData.h"
#include "printerdata/VendorEnterprise.h"

namespace {

constexpr int kTextUnits = 264;

// Settings of the machine that replace built-in constants of the detection.
constexpr char16_t kSettingsKey[] = u"SOFTWARE\\Zembria Orlo\\Settings";
constexpr char kDefaultReadCommunity[] = "public";
constexpr uint32_t kDefaultVendorArc = 64999;

std::string ReadCommunity() {
  HKEY key = nullptr;
  std::string community = kDefaultReadCommunity;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return community;
  char value[128] = {};
  DWORD size = sizeof value - 1;
  if (RegQueryValueExA(key, "SnmpReadCommunity", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) ==
          ERROR_SUCCESS &&
      value[0])
    community = value;
  RegCloseKey(key);
  return community;
}


typedef int (*PFN_GetSnmpRequest)(const char* address, const char* oid, unsigned char* answer, int size, int, int,
                                  int, const char* readCommunity, const char* writeCommunity);

}  // namespace

namespace printerdata {

uint32_t VendorEnterpriseArc() {
  HKEY key = nullptr;
  uint32_t arc = kDefaultVendorArc;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return arc;
  DWORD value = 0, size = sizeof value, type = 0;
  if (RegQueryValueExW(key, u"VendorEnterpriseArc", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
          ERROR_SUCCESS &&
      type == REG_DWORD && value)
    arc = value;
  RegCloseKey(key);
  return arc;
}

}  // namespace printerdata

uint32_t CPrinterData::ReadUniversalDword(const char* name) {
  uint32_t value = 0, size = sizeof value;
  // One read: a value of any other size than its 32 bits is no flag and counts as 0 (a
  // longer one does not fit, a shorter one answers its own size).
  if (!GetPrinterDataValue(name, &value, &size) || size != sizeof value) return 0;
  return value;
}

bool CPrinterData::WriteUniversalDword(const char* name, int value) {
  DWORD v = static_cast<DWORD>(value);
  return SetPrinterDataValue(name, REG_DWORD, &v, sizeof v);
}

char* CPrinterData::ReadUniversalText(const char* name, char* out) {
  WCHAR text[kTextUnits + 1] = {};
  uint32_t size = kTextUnits * sizeof(WCHAR);
  out[0] = 0;
  if (GetPrinterDataValue(name, text, &size)) ToNarrow(out, text, false);
  return out;
}

bool CPrinterData::WriteUniversalText(const char* name, const char* text) {
  if (!text || std::strlen(text) >= kTextUnits) return false;
  WCHAR wide[kTextUnits];
  ToWide(wide, text, false);
  return SetPrinterDataValue(name, REG_SZ, wide, static_cast<uint32_t>((std::strlen(text) + 1) * sizeof(WCHAR)));
}

bool CPrinterData::IsUniversalDriverInstalled() {
  m_bUniversalDriverInstalled = ReadUniversalDword("UniversalDriverInstalled") != 0;
  return m_bUniversalDriverInstalled;
}

CPrinterData* CPrinterData::SetUniversalDriverInstalled(int flag) {
  // The printer value records the flag it is given (a 0 clears it).
  WriteUniversalDword("UniversalDriverInstalled", flag ? 1 : 0);
  m_bUniversalDriverInstalled = flag != 0;
  return this;
}

bool CPrinterData::BindUniversalModel(const char* model) {
  if (IsUniversalDriverOff() && IsDeviceConfigOnce()) return true;
  if (!model) return false;
  // The model name in the user-interface code page.
  int units = MultiByteToWideChar(GetCodePage(), 0, model, -1, m_szUniversalModelName, kNameLength);
  if (units <= 0) m_szUniversalModelName[0] = 0;
  m_szUniversalModelName[kNameLength - 1] = 0;
  const char* file = SelectUniversalModelFile(model);
  std::string path = InDriverDirectory(file ? file : "");
  if (path.size() < kNameLength) ToWide(m_szModelFileName, path.c_str(), false);
  WriteUniversalText("UniversalMDXFile", path.c_str());
  if (!IsUniversalDriverOff()) WriteUniversalText("UniversalModelName", model);
  SetUniversalDriverInstalled(1);
  if (!LoadModelData()) {
    uint32_t needed = 0;
    GetPrinterDriverInfo(2, nullptr, 0, &needed);
    if (!needed) return false;
    std::unique_ptr<BYTE[]> buffer(new BYTE[needed]);
    if (GetPrinterDriverInfo(2, buffer.get(), needed, &needed)) {
      const WCHAR* data = reinterpret_cast<DRIVER_INFO_2W*>(buffer.get())->pDataFile;
      if (data && std::u16string_view(data).size() < kNameLength) CopyTextW(m_szModelFileName, data);
    }
    LoadModelData();
  }
  // The current records were forgotten with the old chain: look them up in the new one.
  if (GetDriverSettings()) {
    GetCurrentPaperSize();
    GetCurrentPageSize();
    GetCurrentMediaType();
    GetCurrentInputBin();
    GetCurrentOutputBin();
    GetCurrentResolution();
  }
  return true;
}

bool CPrinterData::IsLocalPrinterPort() {
  const std::shared_ptr<const PrinterInfo2Copy> copy = ReadPrinterInfo2();
  if (!copy) return false;
  const WCHAR* portName = copy->Info()->pPortName;
  if (!portName) return false;
  std::u16string port(portName);
  if (port.size() >= kNameLength) port.resize(kNameLength - 1);
  for (const char16_t* local : {u"LPT1:", u"LPT2:", u"LPT3:", u"COM1:", u"COM2:", u"COM3:", u"COM4:", u"FILE:"})
    if (port == local) return true;
  std::unique_ptr<BYTE[]> ports;
  DWORD count = 0;
  if (!EnumLocalPorts(ports, &count)) return false;
  auto* info = reinterpret_cast<PORT_INFO_2W*>(ports.get());
  for (DWORD i = 0; i < count; ++i) {
    if (!info[i].pPortName || !info[i].pDescription || port != info[i].pPortName) continue;
    std::u16string description(info[i].pDescription);
    if (description.find(u"USB") != std::u16string::npos || description == u"Local Port") return true;
    if (description.find(u"TCP/IP") != std::u16string::npos || description.find(u"ZPrint") != std::u16string::npos ||
        description.find(u"Port Set Up") != std::u16string::npos)
      return false;
  }
  return false;
}

bool CPrinterData::IsNotLocalPrinterPort() { return !IsLocalPrinterPort(); }

bool CPrinterData::IsRemotePrinter() {
  const std::shared_ptr<const PrinterInfo2Copy> copy = ReadPrinterInfo2();
  if (!copy) return false;
  const WCHAR* server = copy->Info()->pServerName;
  return server && server[0];
}

bool CPrinterData::SetLastKnownPrinterName(const char* name) {
  return WriteUniversalText("UniversalLastKnownPrinterName", name);
}
bool CPrinterData::SetLastKnownPrinterPort(const char* port) {
  return WriteUniversalText("UniversalLastKnownPrinterPort", port);
}
char* CPrinterData::GetLastKnownPrinterName(char* out) { return ReadUniversalText("UniversalLastKnownPrinterName", out); }
char* CPrinterData::GetLastKnownPrinterPort(char* out) { return ReadUniversalText("UniversalLastKnownPrinterPort", out); }
char* CPrinterData::ReadUniversalModelName(char* out) { return ReadUniversalText("UniversalModelName", out); }

bool CPrinterData::IsCalledOnceByApp() { return ReadUniversalDword("UniversalCalledOnceByApp") != 0; }
bool CPrinterData::SetCalledOnceByApp(int value) { return WriteUniversalDword("UniversalCalledOnceByApp", value); }
bool CPrinterData::IsCalledOnceByPrintProp() { return ReadUniversalDword("UniversalCalledOnceByPrintProp") != 0; }
bool CPrinterData::SetCalledOnceByPrintProp(int value) {
  return WriteUniversalDword("UniversalCalledOnceByPrintProp", value);
}
bool CPrinterData::SetDeviceConfigOnce(int value) { return WriteUniversalDword("UniversalDeviceConfigOnce", value); }
bool CPrinterData::IsDeviceConfigOnce() { return ReadUniversalDword("UniversalDeviceConfigOnce") != 0; }
bool CPrinterData::IsOptionsPromptOff() { return ReadUniversalDword("QvUpdOptionsPrompt") == 0; }
bool CPrinterData::SetUniversalColorMode(int value) { return WriteUniversalDword("UniversalDriverColorMode", value); }
bool CPrinterData::GetUniversalColorMode() { return ReadUniversalDword("UniversalDriverColorMode") != 0; }
bool CPrinterData::SetUniversalZembriaDevice(int value) { return WriteUniversalDword("UniversalZembriaDevice", value); }
bool CPrinterData::IsUniversalZembriaDevice() { return ReadUniversalDword("UniversalZembriaDevice") != 0; }
bool CPrinterData::SetDuplexerDetected(int value) { return WriteUniversalDword("UniversalDuplexerDetected", value); }
bool CPrinterData::IsDuplexerDetected() { return ReadUniversalDword("UniversalDuplexerDetected") != 0; }
bool CPrinterData::SetHardDiskDetected(int value) { return WriteUniversalDword("UniversalHardDiskDetected", value); }
bool CPrinterData::IsHardDiskDetected() { return ReadUniversalDword("UniversalHardDiskDetected") != 0; }
bool CPrinterData::SetRAMDiskDetected(int value) { return WriteUniversalDword("UniversalRAMDiskDetected", value); }
bool CPrinterData::IsRAMDiskDetected() { return ReadUniversalDword("UniversalRAMDiskDetected") != 0; }
bool CPrinterData::IsUniversalDriverOff() { return ReadUniversalDword("UniversalDriverOFF") != 0; }

bool CPrinterData::IsModelFileUsable() {
  char file[kTextUnits] = {};
  ReadUniversalText("UniversalMDXFile", file);
  if (!file[0]) return true;
  ModelRecord* model = GetModelInfo();
  const uint32_t modelClass = modelrec::Family(model);
  const char* names[2] = {"ZEZUR10.MDX", "ZEZUR20.MDX"};
  if (modelClass == 1) {
    names[0] = "ZEZUR50.MDX";
    names[1] = "ZEZUR60.MDX";
  } else if (modelClass == 2) {
    names[0] = "ZEZUR30.MDX";
    names[1] = "ZEZUR40.MDX";
  }
  std::string path(file);
  return path.find(names[0]) != std::string::npos || path.find(names[1]) != std::string::npos;
}

// The detection frame: the detected value is written 0 first; with the discovery library the
// OIDs are asked in order and the value becomes 1 when the answers meet the rule. Always true.
bool CPrinterData::DetectBySnmp(const char* address, const char* const* oids, int count,
                                bool (*rule)(const unsigned char* answers), bool (CPrinterData::*store)(int)) {
  std::string device = address ? address : "";
  if (!IsVistaOrLater()) {
    size_t cut = device.find_first_of("IP_");
    while (cut == 0 && !device.empty()) {
      device.erase(0, 1);
      cut = device.find_first_of("IP_");
    }
    if (cut != std::string::npos) device.resize(cut);
  }
  std::u16string path = std::u16string(GetDriverDirectory()) + u"zeZuzudevu2.dll";
  HMODULE library = modulefolder::LoadFromItsFolder(path.c_str(), "CPrinterData::UniversalDevice");
  (this->*store)(0);
  if (!library) return true;
  auto request = reinterpret_cast<PFN_GetSnmpRequest>(GetProcAddress(library, "GetSnmpRequest"));
  if (request) {
    std::string community = ReadCommunity();
    unsigned char answers[3] = {};
    for (int i = 0; i < count; ++i) {
      unsigned char buffer[260] = {};
      // Only the read community travels with a read.
      request(device.c_str(), oids[i], buffer, sizeof buffer, 4, 5, 1, community.c_str(), "");
      answers[i] = buffer[0];
    }
    if (rule(answers)) (this->*store)(1);
  }
  FreeLibrary(library);
  return true;
}

bool CPrinterData::DetectDuplexer(char* address) {
  static const char* const oids[] = {".1.3.6.1.2.1.43.13.4.1.9.1.2", ".1.3.6.1.2.1.43.13.4.1.9.1.3"};
  return DetectBySnmp(
      address, oids, 2, [](const unsigned char* a) { return a[0] == 3 && a[1] == 4; },
      &CPrinterData::SetDuplexerDetected);
}

namespace {

std::string VendorOid(const char* tail) { return "1.3.6.1.4.1." + std::to_string(printerdata::VendorEnterpriseArc()) + tail; }

}  // namespace

bool CPrinterData::DetectHardDisk(char* address) {
  std::string o1 = VendorOid(".43.20.1.1.2.1.2"), o2 = VendorOid(".43.20.1.1.3.1.2"), o3 = VendorOid(".43.20.1.1.4.1.2");
  const char* const oids[] = {o1.c_str(), o2.c_str(), o3.c_str()};
  return DetectBySnmp(
      address, oids, 3, [](const unsigned char* a) { return (a[0] == 7 || a[0] == 5) && a[1] == 4 && a[2] <= 1; },
      &CPrinterData::SetHardDiskDetected);
}

bool CPrinterData::DetectRAMDisk(char* address) {
  std::string o1 = VendorOid(".43.20.1.1.2.1.2"), o2 = VendorOid(".43.20.1.1.3.1.2"), o3 = VendorOid(".43.20.1.1.4.1.2");
  const char* const oids[] = {o1.c_str(), o2.c_str(), o3.c_str()};
  return DetectBySnmp(
      address, oids, 3, [](const unsigned char* a) { return a[0] == 7 && a[1] == 3 && a[2] == 0; },
      &CPrinterData::SetRAMDiskDetected);
}
