// The policy-manager module as its callers meet it: the sample printers' machine with
// VZPCQX64 and the client library's stand-in (dazezezo.dll) in the driver directory, the
// module loaded from there by its full path, objects made through GetClass, and the
// stand-in's script and record.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"

namespace policytest {

constexpr char16_t kKeyPath[] = u"HKEY_CURRENT_USER\\SOFTWARE\\Zembria Orlo\\M420DN\\PolicyManager";
constexpr char16_t kSubKey[] = u"SOFTWARE\\Zembria Orlo\\M420DN\\PolicyManager";

class PolicyMachine : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new object of the loaded module (deleted by TearDown), language English.
  CApiQvPolicyMgrDlg* NewObject();
  // An object with the key path set, ready to log in to "policy.example" port 8443.
  CApiQvPolicyMgrDlg* LoginObject();
  // The stand-in's script for the next calls (see dazezezo/PolicyClientStandIn.cpp).
  void Script(const std::string& text);
  // The stand-in's record lines since the last call, and cleared.
  std::vector<std::string> TakeRecord();
  // The message box texts shown since the last call, and cleared.
  std::vector<std::string> TakeMessages();
  // The raw bytes of a value of the policy key; empty when it is missing.
  std::vector<uint8_t> StoredValue(const char16_t* name);
  bool HasValue(const char16_t* name) { return !StoredValue(name).empty(); }
  // The text a stored password value opens to for the current user (the value's name is bound
  // to its blob); "(sealed for another)" when it does not open.
  std::string Unsealed(const char16_t* name);

  HMODULE module = nullptr;
  std::string machine;

 private:
  std::vector<CApiQvPolicyMgrDlg*> objects_;
  std::string script_, record_;
};

std::string Narrow(const std::u16string& text);

}  // namespace policytest
