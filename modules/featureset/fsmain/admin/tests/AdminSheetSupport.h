// What the administrator dialogs' sheet tests share: the sample printers' capability bits set
// on copies of their model files, the Device tab's administrator button pressed on the
// printer-properties sheet, and every byte the printer keeps in its values.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DeviceSheetSupport.h"
#include "platform/settings.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/registry.h"
#include "win/spooler.h"

namespace adminsheet {

namespace M = modelrec::Model;
namespace MB = modelrec::ModelBit;

// The model words from flag word A to flag word E as the printer's model file holds them.
inline std::string CapabilityWords(const char16_t* printer) {
  CPrinterData pd;
  EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  const auto* model = reinterpret_cast<const char*>(pd.GetModelInfo());
  if (!model) return {};
  return std::string(model + M::FlagsA.offset, M::FlagsE.offset + 4 - M::FlagsA.offset);
}

inline void SetWords(const std::string& machine, const char16_t* printer, const std::string& now) {
  const std::string was = CapabilityWords(printer);
  if (!was.empty() && now != was) {
    ASSERT_EQ(testmachine::EditModelBytes(machine, printer, was, now), "");
  }
}

// The login and accounting capabilities (accountingA: the code check of flag word A,
// accountingCode: the code word's bit) set or cleared on a copy of the printer's model file.
inline void SetCapabilities(const std::string& machine, const char16_t* printer, bool login, bool accountingA,
                            bool accountingCode) {
  std::string now = CapabilityWords(printer);
  ASSERT_FALSE(now.empty());
  auto set = [&](size_t offset, uint32_t mask, bool on) {
    uint32_t word = 0;
    std::memcpy(&word, now.data() + (offset - M::FlagsA.offset), 4);
    word = on ? (word | mask) : (word & ~mask);
    std::memcpy(now.data() + (offset - M::FlagsA.offset), &word, 4);
  };
  set(M::FlagsE.offset, MB::UserLoginSupported.mask, login);
  set(M::FlagsA.offset, MB::JobAccountingOffered.mask, accountingA);
  set(M::CodeWord.offset, MB::JobAccountingSupported.mask, accountingCode);
  SetWords(machine, printer, now);
}

// Every value of the printer's data, name and bytes, as the registry holds them.
inline std::map<std::u16string, std::vector<uint8_t>> StoredValues(const char16_t* printer) {
  std::map<std::u16string, std::vector<uint8_t>> values;
  const std::u16string path =
      std::u16string(u"System\\CurrentControlSet\\Control\\Print\\Printers\\") + printer + u"\\PrinterDriverData";
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
  for (DWORD i = 0;; ++i) {
    WCHAR name[256] = {};
    DWORD nameChars = 256, type = 0, size = 0;
    if (RegEnumValueW(key, i, name, &nameChars, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    std::vector<uint8_t> bytes(size);
    nameChars = 256;
    if (RegEnumValueW(key, i, name, &nameChars, nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS) {
      bytes.resize(size);
      values[name] = bytes;
    }
  }
  RegCloseKey(key);
  return values;
}

// The values that hold the text's bytes (in 8-bit and UTF-16 form).
inline std::vector<std::u16string> ValuesHolding(const char16_t* printer, const std::string& text) {
  std::vector<std::u16string> found;
  std::string wide;
  for (char c : text) wide += std::string{c, '\0'};
  for (const auto& [name, bytes] : StoredValues(printer)) {
    const std::string all(bytes.begin(), bytes.end());
    if (all.find(text) != std::string::npos || all.find(wide) != std::string::npos) found.push_back(name);
  }
  return found;
}

class AdminSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    machine = testmachine::Make(testmachine::SamplePrinters());
    for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) original[printer] = CapabilityWords(printer);
  }
  void TearDown() override {
    for (const auto& [printer, words] : original) SetWords(machine, printer.c_str(), words);
    platform::SetUserLangId(0x0409);
  }
  // The Device tab's administrator button; the user acts on the first dialog it opens.
  std::string Administrator(const char16_t* printer, const std::function<void(sheetdriver::Driver&)>& user) {
    bool opened = false;
    const sheetdriver::SheetOutcome r =
        devicesheet::OnDevicePage(devicesheet::Properties(printer), [&](sheetdriver::Driver& d) {
          d.OnNextDialog([&](sheetdriver::Driver& first) {
            opened = true;
            user(first);
          });
          d.Click(devicesheet::D::kAdministrator);
          d.Cancel();
        });
    std::string what = r.why + r.failures;
    if (!opened) what += " no dialog opened";
    return what;
  }
  std::string machine;
  std::map<std::u16string, std::string> original;
};

}  // namespace adminsheet
