// Fuzz target of the policy object's settings as separately built libraries reach them: the
// module loaded by file name, one object made through GetClass, then the input's steps. A step
// is [id][kind][size, 16 bits][bytes]: kind even, GetVzpmSetting of that id into a heap block of
// exactly size bytes (AddressSanitizer sees any write past it) with that size as the length;
// kind odd, SetVzpmSetting of that id with the step's bytes, zero-filled behind them as far as
// any setting reads (texts end there). A getter must never answer a length it took from
// nowhere: above its text field's room or the block's. Seeds: corpus/settings-* (make_corpus.py).
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FuzzMachine.h"
#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"

namespace {

// Room behind a step's bytes for the largest setting a setter reads (a 260-character text and
// its terminator, or the lengths record).
constexpr size_t kSetterRoom = 1024;
using GetClassFn = CApiQvPolicyMgrDlg* (*)();

CApiQvPolicyMgrDlg* Object() {
  static CApiQvPolicyMgrDlg* object = [] {
    const std::string folder = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::string(ZO_FUZZ_DRIVER_DIR) + "/VZPCQX64.dll", folder + "/VZPCQX64.dll",
                               std::filesystem::copy_options::overwrite_existing);
    HMODULE module = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZPCQX64.dll");
    auto getClass = module ? reinterpret_cast<GetClassFn>(GetProcAddress(module, "GetClass")) : nullptr;
    CApiQvPolicyMgrDlg* made = getClass ? getClass() : nullptr;
    if (!made) __builtin_trap();
    const char16_t key[] = u"HKEY_CURRENT_USER\\SOFTWARE\\Zembria Orlo\\Fuzz\\PolicyManager";
    (void)made->SetVzpmSetting(8, key);
    return made;
  }();
  return object;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::MakeEmpty();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CApiQvPolicyMgrDlg* object = Object();
  size_t at = 0;
  while (at + 4 <= size) {
    const int32_t id = data[at] % 32;
    const bool set = data[at + 1] & 1;
    const size_t stepSize = static_cast<size_t>(data[at + 2]) | static_cast<size_t>(data[at + 3]) << 8;
    at += 4;
    const size_t take = std::min(stepSize, size - at);
    if (set) {
      // The key path stays the fuzz printer's: another one would write anywhere in the hive.
      if (id == 8) {
        at += take;
        continue;
      }
      std::vector<uint8_t> in(take + kSetterRoom, 0);
      std::memcpy(in.data(), data + at, take);
      (void)object->SetVzpmSetting(id, in.data());
      at += take;
    } else {
      auto block = std::make_unique<uint8_t[]>(stepSize ? stepSize : 1);
      uint32_t length = static_cast<uint32_t>(stepSize);
      (void)object->GetVzpmSetting(id, stepSize ? block.get() : nullptr, &length);
    }
  }
  return 0;
}
