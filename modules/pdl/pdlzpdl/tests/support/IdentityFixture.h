// Fixture of the identity writers' tests: the job control fixture with the object's status
// and login state exposed, and helpers that put texts into the job's records, per-user client
// values into the job printer's per-user key and machine settings into the store.
#pragma once

#include <cstring>
#include <string>

#include "JobControlFixture.h"

namespace pdltest {

// The job control as a PCL XL module holds it, with the state the writers keep open to the test.
class IdentityControl : public CPDLInit {
 public:
  IdentityControl() : CPDLInit(kPdlPclXl) {}
  using CPDLInit::loginIdValue;
  using CPDLInit::loginPasswordValue;
  using CPDLInit::pdlKind;
  using CPDLInit::policyManager;
  using CPDLInit::policyModule;
  using CPDLInit::statusRequests;
};

class IdentityTest : public JobControlTest {
 protected:
  // A text field set to the text, the rest of the field zero.
  template <size_t N>
  static void SetText(void* record, TypedField<char[N]> field, const std::string& text) {
    char* out = FieldText(record, field);
    std::memset(out, 0, N);
    std::memcpy(out, text.data(), std::min(text.size(), N));
  }
  template <size_t N>
  static void SetWide(void* record, TypedField<char16_t[N]> field, const std::u16string& text) {
    char* out = FieldText(record, field);
    std::memset(out, 0, N * sizeof(char16_t));
    std::memcpy(out, text.data(), std::min(text.size(), N) * sizeof(char16_t));
  }

  // A client value as the print-time prompts leave it: the text and its terminator, binary.
  void SetClient(const char* name, const std::string& text) {
    ASSERT_TRUE(Data()->SetUserValue(name, text.c_str(), REG_BINARY, static_cast<uint32_t>(text.size() + 1)));
  }
  bool HasClient(const char* name) {
    uint32_t size = 0;
    return Data()->GetUserValue(name, nullptr, &size);
  }

  // A value under a key of the current user, the key made when missing.
  static void SetUserKeyValue(const std::u16string& path, const char16_t* name, DWORD type, const void* data,
                              DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  static bool HasUserKeyValue(const std::u16string& path, const char16_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    const bool found = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
  }

  static void SetMachineSetting(const char16_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zembria Orlo\\Settings", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
  }
  static void ClearMachineSetting(const char16_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zembria Orlo\\Settings", 0, KEY_ALL_ACCESS, &key) !=
        ERROR_SUCCESS)
      return;
    RegDeleteValueW(key, name);
    RegCloseKey(key);
  }

  IdentityControl id;
};

}  // namespace pdltest
