// An outside program's view of the driver settings API: the basic feature set library loaded by
// file name from the driver directory, its exports looked up by name, and caller records as
// blocks of 32-bit words.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "settingsapi/SettingsApiLayout.h"
#include "testmachine.h"
#include "zotest.h"
#include "win/spooler.h"

namespace apicaller {

constexpr char16_t kLibrary[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZFSQX64.dll";

struct Api {
  HMODULE library = nullptr;
  HANDLE (*openByName)(const WCHAR*, uint32_t) = nullptr;
  HANDLE (*openByHandle)(HANDLE, uint32_t) = nullptr;
  uint32_t (*close)(HANDLE) = nullptr;
  uint32_t (*set)(HANDLE, int32_t, void*) = nullptr;
  uint32_t (*get)(HANDLE, int32_t, void*) = nullptr;
  uint32_t (*save)(HANDLE) = nullptr;
  uint32_t (*lastError)(HANDLE) = nullptr;
  // The plug-in services' door: a control object over a host's printer data.
  HANDLE (*openHost)(HANDLE, DEVMODEW*, CApiPrinterData*, uint32_t) = nullptr;

  Api() = default;
  // Loads the library from the driver directory of the machine the process is on.
  bool Load() {
    library = LoadLibraryW(reinterpret_cast<LPCWSTR>(kLibrary));
    if (!library) return false;
    Bind(openByName, "DOVIraz_OpenDeviceByName");
    Bind(openByHandle, "DOVIraz_OpenDeviceByHandle");
    Bind(close, "DOVIraz_CloseDevice");
    Bind(set, "DOVIraz_SetData");
    Bind(get, "DOVIraz_GetData");
    Bind(save, "DOVIraz_SaveSettingsAsDefault");
    Bind(lastError, "DOVIraz_GetLastError");
    Bind(openHost, "DOVIraz_OpenHostDevice");
    return Loaded();
  }
  ~Api() {
    if (library) FreeLibrary(library);
  }
  Api(const Api&) = delete;
  Api& operator=(const Api&) = delete;
  bool Loaded() const { return openByName && openByHandle && close && set && get && save && lastError && openHost; }

  HANDLE Open(const char16_t* printer, uint32_t version = settingsapi::kApiVersion) const {
    return openByName(reinterpret_cast<const WCHAR*>(printer), version);
  }

 private:
  template <class F>
  void Bind(F& f, const char* name) {
    f = reinterpret_cast<F>(GetProcAddress(library, name));
  }
};

// A caller record of 32-bit words (the first n words of a larger block of zeros).
struct Words {
  std::vector<uint32_t> w = std::vector<uint32_t>(64, 0);
  Words() = default;
  Words(std::initializer_list<uint32_t> first) { std::copy(first.begin(), first.end(), w.begin()); }
  void* data() { return w.data(); }
  std::vector<uint32_t> First(size_t n) const { return {w.begin(), w.begin() + static_cast<long>(n)}; }
};

inline uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

inline std::string Name(const char16_t* printer) {
  const std::u16string n = printer;
  return std::string(n.begin(), n.end());
}

// The printer's setup data as the function leaves it, stored through the printer data.
template <class F>
void ChangeSetup(const char16_t* printer, F change) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  SetupData* s = pd.GetSetupData();
  ASSERT_NE(s, nullptr);
  change(s);
  ASSERT_TRUE(pd.SaveSetupData());
}
// The duplex unit installed (zoadmin's DuplexUnit), as an administrator installs it.
inline void InstallDuplexUnit(const char16_t* printer) {
  ChangeSetup(printer, [](SetupData* s) {
    WriteField(s, SetupField::Flags, ReadField(s, SetupField::Flags) | SetupFlag::DeviceFlag.mask);
  });
}

// The printer's stored default DEVMODE and "Setup" value, as the spooler holds them.
inline std::vector<uint8_t> StoredDevMode(const char16_t* printer) {
  std::u16string name = printer;
  HANDLE h = nullptr;
  if (!OpenPrinterW(reinterpret_cast<LPWSTR>(name.data()), &h, nullptr)) return {};
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<uint8_t> info(needed);
  std::vector<uint8_t> out;
  if (needed && GetPrinterW(h, 2, info.data(), needed, &needed)) {
    const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode;
    if (dm) out.assign(reinterpret_cast<const uint8_t*>(dm), reinterpret_cast<const uint8_t*>(dm) + dm->dmSize + dm->dmDriverExtra);
  }
  ClosePrinter(h);
  return out;
}
inline std::vector<uint8_t> StoredValue(const char16_t* printer, const char16_t* value) {
  std::u16string name = printer, v = value;
  HANDLE h = nullptr;
  if (!OpenPrinterW(reinterpret_cast<LPWSTR>(name.data()), &h, nullptr)) return {};
  DWORD type = 0, needed = 0;
  GetPrinterDataW(h, reinterpret_cast<LPWSTR>(v.data()), &type, nullptr, 0, &needed);
  std::vector<uint8_t> out(needed);
  if (needed) GetPrinterDataW(h, reinterpret_cast<LPWSTR>(v.data()), &type, out.data(), needed, &needed);
  ClosePrinter(h);
  return out;
}

// The model's flag words of the record handed out by data id 1007.
inline uint32_t ModelWord(Api& api, HANDLE h, size_t offset) {
  std::vector<uint8_t> caps(settingsapi::kModelCapsSize);
  if (!api.get(h, settingsapi::id::kModelCaps, caps.data())) return 0;
  uint32_t word;
  std::memcpy(&word, caps.data() + offset, 4);
  return word;
}

// The colour model as a model with job accounting and its Z-family code line.
inline void OfferJobAccounting(Api& api, const testmachine::Machine& machine) {
  HANDLE h = api.Open(testmachine::kColour);
  ASSERT_NE(h, nullptr);
  const uint32_t flagsA = ModelWord(api, h, modelrec::Model::FlagsA.offset);
  const uint32_t flagsC = ModelWord(api, h, modelrec::Model::FlagsC.offset);
  api.close(h);
  ASSERT_EQ(testmachine::EditModelWord(machine.dir, testmachine::kColour, flagsA,
                                       flagsA | modelrec::ModelBit::JobAccountingOffered.mask),
            "");
  ASSERT_EQ(testmachine::EditModelWord(machine.dir, testmachine::kColour, flagsC,
                                       flagsC | modelrec::ModelBit::AccountCodeVariable.mask),
            "");
}

// The printer's model as a login model (UserLoginSupported) with the login text kind (0 short,
// 1 long) and the user-ID length (0: none) given: the model record's bytes around each edited
// field are replaced in the model file, for the control objects opened from then on.
inline void OfferUserLogin(Api& api, const testmachine::Machine& machine, const char16_t* printer, uint16_t kind,
                           uint16_t idLength) {
  HANDLE h = api.Open(printer);
  ASSERT_NE(h, nullptr);
  std::vector<uint8_t> caps(settingsapi::kModelCapsSize);
  ASSERT_EQ(api.get(h, settingsapi::id::kModelCaps, caps.data()), 1u);
  api.close(h);
  const size_t first = modelrec::Model::FlagsE.offset - 8, last = modelrec::Model::LoginNameLength.offset + 10;
  ASSERT_LE(last, caps.size());
  const std::string was(caps.begin() + static_cast<long>(first), caps.begin() + static_cast<long>(last));
  uint32_t flagsE;
  std::memcpy(&flagsE, caps.data() + modelrec::Model::FlagsE.offset, 4);
  flagsE |= modelrec::ModelBit::UserLoginSupported.mask;
  std::memcpy(caps.data() + modelrec::Model::FlagsE.offset, &flagsE, 4);
  std::memcpy(caps.data() + modelrec::Model::LoginTextKind.offset, &kind, 2);
  std::memcpy(caps.data() + modelrec::Model::LoginNameLength.offset, &idLength, 2);
  const std::string now(caps.begin() + static_cast<long>(first), caps.begin() + static_cast<long>(last));
  if (was != now) ASSERT_EQ(testmachine::EditModelBytes(machine.dir, printer, was, now), "");
}

// Whether the bytes hold the text, narrow or UTF-16.
inline bool Holds(const std::string& bytes, const std::string& text) {
  std::string wide;
  for (char ch : text) wide += std::string{ch, '\0'};
  return bytes.find(text) != std::string::npos || bytes.find(wide) != std::string::npos;
}

// No file the machine stores holds any of the texts, narrow or UTF-16. The driver's files are
// links to the shared build, which nothing here writes.
inline void ExpectNoFileHolds(const testmachine::Machine& machine, const std::vector<std::string>& texts) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(machine.dir)) {
    if (entry.is_symlink() || !entry.is_regular_file()) continue;
    const std::string bytes = zotest::ReadHostFile(entry.path().string());
    for (const std::string& text : texts) EXPECT_FALSE(Holds(bytes, text)) << entry.path();
  }
}

}  // namespace apicaller
