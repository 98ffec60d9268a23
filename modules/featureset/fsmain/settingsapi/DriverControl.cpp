#include "settingsapi/DriverControl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "win/library.h"
#include "win/msxml.h"
#include "win/system.h"

#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"

namespace settingsapi {
namespace controlops {

constexpr char kSetupValue[] = "Setup";
constexpr char kCustomPaperCountValue[] = "JwCPSCount";

// The open control objects: a handle is followed only when it names one of them.
std::mutex& OpenObjectsLock() {
  static std::mutex lock;
  return lock;
}
std::set<const CDriverControl*>& OpenObjects() {
  static std::set<const CDriverControl*> objects;
  return objects;
}

std::u16string ValueName(const char* text) {
  std::u16string out;
  for (const char* p = text; *p; ++p) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
  return out;
}

// Reads a printer value whole: its bytes, or empty when it is absent. The first read offers
// room for `expected` bytes, so a value of that size is read once; a larger one is read again
// at its size.
std::vector<uint8_t> ReadValue(HANDLE printer, const char* name, DWORD* type, size_t expected = 0) {
  std::u16string wide = ValueName(name);
  std::vector<uint8_t> data(std::max<size_t>(expected, 1));
  DWORD needed = 0;
  *type = 0;
  DWORD status = GetPrinterDataW(printer, wide.data(), type, data.data(), static_cast<DWORD>(data.size()), &needed);
  if (status == ERROR_MORE_DATA && needed > data.size()) {
    data.resize(needed);
    status = GetPrinterDataW(printer, wide.data(), type, data.data(), needed, &needed);
  }
  if (status != ERROR_SUCCESS || needed == 0) return {};
  data.resize(needed);
  return data;
}

// PRINTER_INFO_2 of the printer, read once where it fits a first buffer of common size.
std::vector<uint8_t> ReadPrinterInfo2(HANDLE printer) {
  constexpr DWORD kFirstBuffer = 32 * 1024;
  std::vector<uint8_t> buffer(kFirstBuffer);
  DWORD needed = 0;
  if (GetPrinterW(printer, 2, buffer.data(), kFirstBuffer, &needed)) return buffer;
  if (needed <= kFirstBuffer) return {};
  buffer.resize(needed);
  return GetPrinterW(printer, 2, buffer.data(), needed, &needed) ? buffer : std::vector<uint8_t>{};
}

// The ANSI form of a text within a field of `size` bytes, always terminated.
void ToAnsi(const std::u16string& text, char* field, size_t size) {
  std::memset(field, 0, size);
  if (text.empty()) return;
  const int written = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(text.c_str()),
                                          static_cast<int>(text.size()), field, static_cast<int>(size - 1), nullptr,
                                          nullptr);
  if (written <= 0) field[0] = 0;
}

}  // namespace controlops
using namespace controlops;

CDriverControl* CDriverControl::Create(HANDLE printer, bool ownsHandle, const std::u16string& name) {
  std::unique_ptr<CDriverControl> control(new CDriverControl());
  if (!control->Initialize(printer, ownsHandle, name)) return nullptr;
  std::lock_guard<std::mutex> lock(OpenObjectsLock());
  OpenObjects().insert(control.get());
  return control.release();
}

CDriverControl* CDriverControl::CreateForHost(HANDLE printer, DEVMODEW* devmode, CApiPrinterData* host) {
  std::unique_ptr<CDriverControl> control(new CDriverControl());
  if (!control->InitializeForHost(printer, devmode, host)) return nullptr;
  std::lock_guard<std::mutex> lock(OpenObjectsLock());
  OpenObjects().insert(control.get());
  return control.release();
}

int CDriverControl::Destroy(CDriverControl* control) {
  {
    std::lock_guard<std::mutex> lock(OpenObjectsLock());
    if (!control || !OpenObjects().erase(control)) return 0;
  }
  delete control;
  return 1;
}

bool CDriverControl::IsOpen(const CDriverControl* control) {
  std::lock_guard<std::mutex> lock(OpenObjectsLock());
  return control && OpenObjects().count(control);
}

CDriverControl::~CDriverControl() {
  if (ownsHandle_ && printer_) ClosePrinter(printer_);
  texts_.reset();
  if (secondStrings_) FreeLibrary(secondStrings_);
  if (resourceStrings_) FreeLibrary(resourceStrings_);
  if (comState_ == S_OK) CoUninitialize();
}

// COM for the thread the object is opened on, apartment-threaded; a thread that had it
// already (S_FALSE) still owes one uninitialisation, a thread in another mode owes none.
void CDriverControl::InitializeCom() {
  if (comState_ != 1) return;
  comState_ = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (comState_ == S_FALSE) comState_ = S_OK;
}

bool CDriverControl::Fail(const char* operation, uint32_t code) {
  lastName_ = operation ? std::string(operation).substr(0, 255) : "SetLastError";
  lastCode_ = operation ? code : err::kArgument;
  return false;
}

bool CDriverControl::Initialize(HANDLE printer, bool ownsHandle, const std::u16string& name) {
  // The handle the object opened is its own from here on, also when opening fails.
  printer_ = printer;
  ownsHandle_ = ownsHandle;
  name_ = name;
  if (!printer) return Fail("Initialize", err::kArgument);
  ReadSetup();
  if (!ReadDriverInfo()) return false;
  if (!ReadPrinterInfo()) return false;
  if (!ReadModel()) return false;
  InitializeCom();
  return true;
}

bool CDriverControl::InitializeForHost(HANDLE printer, DEVMODEW* devmode, CApiPrinterData* host) {
  printer_ = printer;
  ownsHandle_ = false;
  host_ = host;
  if (!printer) return Fail("Initialize", err::kArgument);
  // Only the host's current DEVMODE: another would be one the host never reads again.
  if (!host || !devmode || devmode != host->GetDevMode()) return Fail("Initialize", err::kState);
  hostDevmode_ = devmode;
  if (const WCHAR* name = host->GetRegistryPrinterName()) name_ = reinterpret_cast<const char16_t*>(name);
  if (!ReadDriverInfo()) return false;
  if (!ReadModel()) return false;
  InitializeCom();
  return true;
}

SetupData* CDriverControl::Setup() {
  if (host_) return host_->GetSetupData();
  return setup_.empty() ? nullptr : reinterpret_cast<SetupData*>(setup_.data());
}

bool CDriverControl::ReadModel() {
  settings_ = reinterpret_cast<uint8_t*>(FindSettingsRecord(PrivatePartOfW(DevMode())));
  if (!settings_) return Fail("Initialize", err::kState);
  const SetupData* setup = Setup();
  if (setup) {
    if (ReadField(setup, SetupField::Version) > 262) reader_.SelectBinSet(ReadField(setup, SetupField::InstalledOptions));
    gdiMode_ = ReadBit(setup, SetupPdlMode::RasterMode);
  }
  ReadCustomPaperCount();
  // A model file without its model record cannot answer what every setting asks of it.
  if (!reader_.LoadW(dataFile_.c_str()) || !reader_.ModelCaps()) return false;
  outputBins_ = reader_.OutputBinTable();
  outputBinsExt_ = reader_.OutputBinTableExt();
  inputBins_ = reader_.InputBinTable();
  caps_.flags = reader_.DeviceCapsFlags();
  ToAnsi(name_, caps_.printerName, sizeof caps_.printerName);
  ToAnsi(driverName_, caps_.driverName, sizeof caps_.driverName);
  return true;
}

bool CDriverControl::ReadDriverInfo() {
  DWORD needed = 0;
  GetPrinterDriverW(printer_, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) {
    // The one message the control object shows of its own: the caller's open gives null.
    char text[64];
    std::snprintf(text, sizeof text, "GetDriverInfo failed.\n(GetLastError:%d)", static_cast<int>(GetLastError()));
    MessageBoxA(nullptr, text, "ERROR", MB_OK);
    return false;
  }
  if (needed < sizeof(DRIVER_INFO_2W)) return false;
  std::vector<uint8_t> buffer(needed);
  if (!GetPrinterDriverW(printer_, nullptr, 2, buffer.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  if (info->pName) driverName_ = reinterpret_cast<const char16_t*>(info->pName);
  if (info->pDataFile) dataFile_ = reinterpret_cast<const char16_t*>(info->pDataFile);
  if (info->pDriverPath) driverPath_ = reinterpret_cast<const char16_t*>(info->pDriverPath);
  return !dataFile_.empty();
}

// The printer's information: its name (when the open did not give one) and a copy of its
// default DEVMODE, which the object's settings are.
bool CDriverControl::ReadPrinterInfo() {
  const std::vector<uint8_t> buffer = ReadPrinterInfo2(printer_);
  if (buffer.size() < sizeof(PRINTER_INFO_2W)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  if (name_.empty() && info->pPrinterName) name_ = reinterpret_cast<const char16_t*>(info->pPrinterName);
  const DEVMODEW* dm = info->pDevMode;
  if (!dm || dm->dmSize < offsetof(DEVMODEW, dmDriverExtra) + sizeof dm->dmDriverExtra) return false;
  const size_t size = size_t{dm->dmSize} + dm->dmDriverExtra;
  devmode_.assign(reinterpret_cast<const uint8_t*>(dm), reinterpret_cast<const uint8_t*>(dm) + size);
  return true;
}

// The setup data as stored; a value shorter than the setup data's layout is none (the
// operations that need it refuse), so no field is read past what was stored.
void CDriverControl::ReadSetup() {
  DWORD type = 0;
  setup_ = ReadValue(printer_, kSetupValue, &type, sizeof(SetupData));
  if (setup_.size() < sizeof(SetupData)) setup_.clear();
}

void CDriverControl::ReadCustomPaperCount() {
  std::u16string name = ValueName(kCustomPaperCountValue);
  DWORD type = 0, needed = 0, value = 0;
  if (GetPrinterDataW(printer_, name.data(), &type, reinterpret_cast<LPBYTE>(&value), sizeof value, &needed) !=
          ERROR_SUCCESS ||
      needed != sizeof value) {
    // An absent count is no custom paper; the open still succeeds and the miss is the last error.
    Fail("GetPrinterRegDW", err::kSpooler);
    return;
  }
  customPapers_ = static_cast<int32_t>(value);
}

std::vector<uint8_t> CDriverControl::PrinterValue(const char* name, size_t expected) const {
  DWORD type = 0;
  return ReadValue(printer_, name, &type, expected);
}

bool CDriverControl::RemoveRegData(HANDLE printer, const char* name) {
  if (!printer || !name) return Fail("RemoveRegData", err::kArgument);
  std::u16string wide = ValueName(name);
  DWORD type = 0, needed = 0;
  GetPrinterDataW(printer, wide.data(), &type, nullptr, 0, &needed);
  if (needed == 0) return false;
  return DeletePrinterDataW(printer, wide.data()) == ERROR_SUCCESS;
}

CApiPrinterData* CDriverControl::PasswordStore() {
  if (store_) return store_.get();
  auto store = std::make_unique<CPrinterData>();
  if (!store->Initialize(printer_, reinterpret_cast<const WCHAR*>(name_.c_str()), kEnvironmentX64, true, true, nullptr))
    return nullptr;
  store_ = std::move(store);
  return store_.get();
}

CPrinterData* CDriverControl::TextSource() { return PasswordStore() ? store_.get() : nullptr; }

void CDriverControl::DropPasswordStore() { store_.reset(); }

bool CDriverControl::TakeStoredSetup(size_t offset, size_t bytes) {
  SetupData* setup = Setup();
  if (!setup) return false;
  if (host_) {
    // The host's setup data holds what its printer data reads of the stored value (sealed
    // texts opened), so the fields are taken in the form a printer data reading it now holds.
    CApiPrinterData* fresh = PasswordStore();
    const SetupData* read = fresh ? fresh->GetSetupData() : nullptr;
    if (!read || sizeof(SetupData) < offset + bytes) return false;
    std::memcpy(reinterpret_cast<uint8_t*>(setup) + offset, reinterpret_cast<const uint8_t*>(read) + offset, bytes);
    return true;
  }
  DWORD type = 0;
  const std::vector<uint8_t> stored = ReadValue(printer_, kSetupValue, &type, setup_.size());
  if (stored.size() < offset + bytes || setup_.size() < offset + bytes) return false;
  std::memcpy(reinterpret_cast<uint8_t*>(setup) + offset, stored.data() + offset, bytes);
  return true;
}

uint8_t* CDriverControl::PrivateRecord(uint16_t id, size_t need) {
  DevmodePrivateRecord* record = FindPrivateRecord(PrivatePartOfW(DevMode()), id, 0).record;
  return record && record->dwLength >= need ? reinterpret_cast<uint8_t*>(record) : nullptr;
}

const DataOperation* CDriverControl::Find(int32_t id) const {
  for (auto group : {PaperOperations(), ImagingOperations(), FinishingOperations(), JobOperations(),
                     ModelTableOperations(), DeviceOperations(), LockOperations(),
                     AccountingOperations(), BoxListOperations(), LoginOperations(),
                     AccountListOperations(), UserListOperations(), SnmpOperations(), OptionOperations(),
                     PolicyOperations()})
    for (const DataOperation& op : group)
      if (op.id == id) return &op;
  return nullptr;
}

uint32_t CDriverControl::SetData(int32_t id, void* record) {
  const DataOperation* op = Find(id);
  if (!op || !op->set) return 0;
  return op->set(*this, record) ? 1 : 0;
}

uint32_t CDriverControl::GetData(int32_t id, void* record) {
  const DataOperation* op = Find(id);
  if (!op || !op->get) return 0;
  return op->get(*this, record);
}

uint32_t CDriverControl::SaveSettingsAsDefault() {
  // The host stores its own DEVMODE and setup data when it keeps them.
  if (host_) return Fail("SaveSettingsAsDefault", err::kDirection);
  // The DEVMODE: copied over the printer's own, as far as the shorter of the two reaches.
  std::vector<uint8_t> buffer = ReadPrinterInfo2(printer_);
  if (buffer.size() < sizeof(PRINTER_INFO_2W)) return Fail("SaveSettingsAsDefault", err::kSpooler);
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
  if (!info->pDevMode) return Fail("SaveSettingsAsDefault", err::kState);
  const size_t stored = size_t{info->pDevMode->dmSize} + info->pDevMode->dmDriverExtra;
  std::memcpy(info->pDevMode, devmode_.data(), std::min(stored, devmode_.size()));
  if (!SetPrinterW(printer_, 2, buffer.data(), 0)) return Fail("SaveSettingsAsDefault", err::kWrite);
  // The setup data: written whole, and only when the printer has one (an empty value would
  // wipe its device settings).
  if (setup_.empty()) return 1;
  std::u16string name = ValueName(kSetupValue);
  if (SetPrinterDataW(printer_, name.data(), REG_BINARY, setup_.data(), static_cast<DWORD>(setup_.size())) !=
      ERROR_SUCCESS)
    return Fail("SaveRegData", err::kWrite);
  return 1;
}

}  // namespace settingsapi
