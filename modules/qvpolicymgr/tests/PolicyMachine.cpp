#include "PolicyMachine.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "testmachine.h"
#include "win/dpapi.h"
#include "zotest.h"

namespace policytest {

std::string Narrow(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

void PolicyMachine::SetUp() {
  machine = testmachine::Make(testmachine::SamplePrinters({std::string(ZO_STANDIN_DIR) + "/dazezezo.dll"}));
  platform::SetAnsiCodePage(1252);
  script_ = zotest::TempDir() + "/dazezezo-script.txt";
  record_ = zotest::TempDir() + "/dazezezo-record.txt";
  setenv("ZO_DAZEZEZO_SCRIPT", script_.c_str(), 1);
  setenv("ZO_DAZEZEZO_RECORD", record_.c_str(), 1);
  Script("");
  std::remove(record_.c_str());
  platform::ClearMessageBoxLog();
  module = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZPCQX64.dll");
  ASSERT_NE(module, nullptr) << "VZPCQX64.dll in the driver directory";
}

void PolicyMachine::TearDown() {
  for (CApiQvPolicyMgrDlg* object : objects_) delete object;
  objects_.clear();
  if (module) FreeLibrary(module);
  unsetenv("ZO_DAZEZEZO_SCRIPT");
  unsetenv("ZO_DAZEZEZO_RECORD");
}

CApiQvPolicyMgrDlg* PolicyMachine::NewObject() {
  auto getClass = reinterpret_cast<GetPolicyMgrClassFn>(GetProcAddress(module, "GetClass"));
  EXPECT_NE(getClass, nullptr);
  CApiQvPolicyMgrDlg* object = getClass ? getClass() : nullptr;
  EXPECT_NE(object, nullptr);
  if (object) {
    const uint32_t english = 1033;
    object->SetVzpmSetting(21, &english);
    objects_.push_back(object);
  }
  return object;
}

CApiQvPolicyMgrDlg* PolicyMachine::LoginObject() {
  CApiQvPolicyMgrDlg* object = NewObject();
  if (object) {
    EXPECT_TRUE(object->SetVzpmSetting(8, kKeyPath));
  }
  return object;
}

void PolicyMachine::Script(const std::string& text) {
  // The stand-in counts its calls from a change of the script's text: a comment with the
  // script's number makes each script new, the same rules written again too.
  static unsigned scripts = 0;
  std::ofstream(script_, std::ios::trunc) << "# script " << ++scripts << "\n" << text;
}

std::vector<std::string> PolicyMachine::TakeRecord() {
  std::vector<std::string> lines;
  std::ifstream in(record_);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  in.close();
  std::remove(record_.c_str());
  return lines;
}

std::vector<std::string> PolicyMachine::TakeMessages() {
  std::vector<std::string> texts;
  for (const platform::MessageBoxRecord& box : platform::MessageBoxLog()) texts.push_back(Narrow(box.text));
  platform::ClearMessageBoxLog();
  return texts;
}

std::vector<uint8_t> PolicyMachine::StoredValue(const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kSubKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  std::vector<uint8_t> bytes(1024);
  DWORD type = 0, size = static_cast<DWORD>(bytes.size());
  const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return {};
  bytes.resize(size);
  if (bytes.empty()) bytes.push_back(0);  // a present value of no bytes
  return bytes;
}

std::string PolicyMachine::Unsealed(const char16_t* name) {
  std::vector<uint8_t> blob = StoredValue(name);
  DATA_BLOB in{static_cast<DWORD>(blob.size()), blob.data()}, out{};
  DATA_BLOB entropy{static_cast<DWORD>(std::char_traits<char16_t>::length(name) * 2),
                    reinterpret_cast<BYTE*>(const_cast<char16_t*>(name))};
  if (blob.empty() || !CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, 0, &out))
    return "(sealed for another)";
  std::string text(reinterpret_cast<char*>(out.pbData), strnlen(reinterpret_cast<char*>(out.pbData), out.cbData));
  LocalFree(out.pbData);
  return text;
}

}  // namespace policytest
