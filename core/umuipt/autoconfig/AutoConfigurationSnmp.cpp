// The universal driver's questions to the device over SNMP, through the outside discovery
// library, and the communities they travel with. The communities come from the printer's
// "SNMPSetting" only: a printer that names none is not asked, rather than asked with a
// community nobody configured.
#include "autoconfig/AutoConfiguration.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/PlainText.h"
#include "printerdata/SnmpSetting.h"
#include "printerdata/VendorEnterprise.h"

namespace {

// The longest "SNMPSetting" text read: the settings API's, with both communities protected.
constexpr size_t kSettingUnits = 1024;
constexpr size_t kAnswerBytes = 260;
constexpr int kIntegerValue = 2;
constexpr int kTextValue = 4;
constexpr int kTimeout = 5;
constexpr int kRetries = 1;
constexpr char kStatusOid[] = ".1.3.6.1.2.1.25.3.5.1.1.1";       // hrPrinterStatus
constexpr char kColourSupplyOid[] = ".1.3.6.1.2.1.43.11.1.1.5.1.3";  // prtMarkerSuppliesType of supply 3
constexpr char kModelNameTail[] = ".43.5.1.1.1.1";
constexpr int kListLineBytes = 256;
constexpr char16_t kPhotoWizardKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\PhotoPrintingWizard\\";

typedef int (*GetSnmpRequestFn)(const char* host, const char* oid, unsigned char* value, int valueSize, int valueType,
                                int timeout, int retries, const char* readCommunity, const char* writeCommunity);


// A community into its 8-bit form: characters above the 8-bit range have no form in it, which
// leaves the community as it was (the setting's reader refuses one longer than the field).
void TakeCommunity(const std::u16string& value, char* narrow, WCHAR* wide) {
  if (value.empty()) return;
  if (std::any_of(value.begin(), value.end(), [](char16_t c) { return c > 0xFF; })) return;
  const std::string text = PlainNarrow(value);
  std::memcpy(narrow, text.c_str(), text.size() + 1);
  for (size_t i = 0; i <= text.size(); ++i) wide[i] = static_cast<unsigned char>(narrow[i]);
}

// The host part of an older system's port name: the first run of characters none of which is
// one of "IP_" (a port named IP_10.0.0.5 gives 10.0.0.5).
std::string OlderPortHost(const std::string& port) {
  const size_t start = port.find_first_not_of("IP_");
  if (start == std::string::npos) return {};
  const size_t end = port.find_first_of("IP_", start);
  return port.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

void CZSACT::ReadSnmpSetting() {
  m_szReadCommunity[0] = m_szWriteCommunity[0] = 0;
  m_wszReadCommunity[0] = m_wszWriteCommunity[0] = 0;
  uint32_t size = 0;
  m_pPrinterData->GetPrinterDataValue(snmpsetting::kValueName, nullptr, &size);
  if (!size) return;
  std::vector<char16_t> units(size / 2 + 1, 0);
  size = static_cast<uint32_t>(units.size() * 2);
  if (!m_pPrinterData->GetPrinterDataValue(snmpsetting::kValueName, units.data(), &size)) return;
  std::u16string text(units.data(), std::min<size_t>(size / 2, kSettingUnits));
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  const snmpsetting::Communities named = snmpsetting::Parse(text);
  TakeCommunity(named.read, m_szReadCommunity, m_wszReadCommunity);
  TakeCommunity(named.write, m_szWriteCommunity, m_wszWriteCommunity);
}

std::string CZSACT::SnmpRequest(const std::string& host, const std::string& oid, int valueType) {
  if (host.empty() || !m_szReadCommunity[0]) return {};
  const std::u16string path = std::u16string(m_pPrinterData->GetDriverDirectory()) + u"zeZuzudevu2.dll";
  HMODULE library = modulefolder::LoadFromItsFolder(path.c_str(), "CZSACT::SnmpRequest");
  if (!library) return {};
  std::string answer;
  if (auto request = reinterpret_cast<GetSnmpRequestFn>(GetProcAddress(library, "GetSnmpRequest"))) {
    unsigned char value[kAnswerBytes] = {};
    request(host.c_str(), oid.c_str(), value, sizeof value, valueType, kTimeout, kRetries, m_szReadCommunity,
            m_szWriteCommunity);
    value[kAnswerBytes - 1] = 0;
    answer = reinterpret_cast<const char*>(value);
  }
  FreeLibrary(library);
  return answer;
}

bool CZSACT::QueryModelName() {
  m_szDeviceModelName[0] = 0;
  std::string port, server;
  if (!Access()->PrinterPort(m_pPrinterData, &port, &server)) port.clear();
  std::string host = port;
  if (!m_pPrinterData->IsVistaOrLater()) {
    const std::string older = OlderPortHost(port);
    std::vector<char> buffer(older.begin(), older.end());
    buffer.push_back(0);
    if (m_pPrinterData->IsValidIPv4Address(buffer.data())) host = older;
  }
  m_bStatusAnswered = !SnmpRequest(host, kStatusOid, kIntegerValue).empty();
  std::string model;
  if (m_bStatusAnswered)
    model = SnmpRequest(host, ".1.3.6.1.4.1." + std::to_string(printerdata::VendorEnterpriseArc()) + kModelNameTail, kTextValue);
  if (model.empty()) {
    char stored[300] = {};
    m_pPrinterData->ReadUniversalModelName(stored);
    const bool supported = stored[0] && CheckSupportedModel(PlainWiden(stored).c_str());
    m_pPrinterData->SetUniversalSupportedDevice(supported ? 1 : 0);
    return supported;
  }
  const size_t length = std::min(model.size(), sizeof m_szDeviceModelName - 1);
  std::memcpy(m_szDeviceModelName, model.data(), length);
  m_szDeviceModelName[length] = 0;
  return true;
}

bool CZSACT::QueryColorByOid() {
  std::string port, server;
  if (!Access()->PrinterPort(m_pPrinterData, &port, &server)) return false;
  const std::string host = m_pPrinterData->IsVistaOrLater() ? port : OlderPortHost(port);
  const std::string answer = SnmpRequest(host, kColourSupplyOid, kIntegerValue);
  if (answer.empty()) return false;
  char* end = nullptr;
  const long value = std::strtol(answer.c_str(), &end, 10);
  return end && *end == 0 && (value == 3 || value == 21);
}

int CZSACT::ReadTextLine(HANDLE file, char* buffer, int size) {
  if (!buffer || size < 3) return 0;
  int length = 0;
  for (;;) {
    char c = 0;
    DWORD read = 0;
    if (!ReadFile(file, &c, 1, &read, nullptr) || read != 1) return 0;
    if (length >= size - 1) return 0;
    buffer[length++] = c;
    if (c == '\n' && length >= 2 && buffer[length - 2] == '\r') {
      buffer[length] = 0;
      return length;
    }
  }
}

bool CZSACT::CheckSupportedModel(const WCHAR* model) {
  uint32_t needed = 0;
  m_pPrinterData->GetPrinterDriverInfo(2, nullptr, 0, &needed);
  std::vector<uint64_t> driver((needed + 7) / 8 + 1);
  if (!needed || !m_pPrinterData->GetPrinterDriverInfo(2, driver.data(), needed, &needed)) {
    m_pPrinterData->SetUniversalZembriaDevice(0);
    return false;
  }
  const char* list = "VZUPDQX64.DAT";
  switch (modelrec::Family(m_pPrinterData->GetModelInfo())) {
    case 1: list = "ZEZUR50QX64.DAT"; break;
    case 2: list = "ZEZUR30QX64.DAT"; break;
    default: break;
  }
  const std::u16string path = std::u16string(m_pPrinterData->GetDriverDirectory()) + PlainWiden(list);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  bool supported = false;
  if (file != INVALID_HANDLE_VALUE) {
    const std::string name = PlainNarrow(model);
    char line[kListLineBytes];
    while (!supported && ReadTextLine(file, line, sizeof line) > 0) {
      // Fields end at every comma and at the line feed; empty fields do not count, and the
      // last field's CR is no part of it.
      std::vector<std::string> fields;
      std::string field;
      for (const char* p = line; *p; ++p) {
        if (*p == ',' || *p == '\n') {
          if (!field.empty()) fields.push_back(field);
          field.clear();
        } else {
          field += *p;
        }
      }
      if (!fields.empty() && fields.back().back() == '\r') fields.back().pop_back();
      supported = fields.size() >= 2 && fields[0] == "S" && fields[1] == name;
    }
    CloseHandle(file);
  }
  m_pPrinterData->SetUniversalSupportedDevice(supported ? 1 : 0);
  return supported;
}

bool CZSACT::ClearPhotoWizardCache() {
  HKEY key = nullptr;
  const std::u16string path = std::u16string(kPhotoWizardKey) + m_pPrinterData->GetDriverName();
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return false;
  RegDeleteValueW(key, u"PrintCapabilites");
  RegDeleteValueW(key, u"PrintTicket");
  RegCloseKey(key);
  return true;
}

void CZSACT::UpdateUniversalOemId() {
  m_pPrinterData->SetUniversalOEMID(static_cast<int>(modelrec::Family(m_pPrinterData->GetModelInfo())));
}

bool CZSACT::IdentifyUniversalDevice() {
  ReadSnmpSetting();
  m_szDeviceModelName[0] = 0;
  if (!QueryModelName()) return false;
  if (m_pPrinterData->IsUniversalDriverOff() && m_pPrinterData->IsDeviceConfigOnce()) return false;
  if (!CheckSupportedModel(PlainWiden(m_szDeviceModelName).c_str()))
    m_pPrinterData->SetUniversalColorMode(QueryColorByOid() ? 1 : 0);
  if (!m_pPrinterData->BindUniversalModel(m_szDeviceModelName)) return false;
  Init();
  UpdateUniversalOemId();
  return true;
}
