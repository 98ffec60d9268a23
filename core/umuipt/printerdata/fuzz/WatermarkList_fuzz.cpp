// Fuzz target of the watermark list store: any printer-wide and per-user "JwWMarkCount" and
// "JwWMarkData" values are loaded, saved and loaded again by a second store; the second list
// must be the first one, entry for entry (records and user marks).
// Input: u8 printer-wide count, u8 per-user count, u16 size of the printer-wide data, the
// printer-wide data, then the per-user data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzMachine.h"
#include "printerdata/PrinterData.h"
#include "printerdata/WatermarkList.h"

namespace {

struct Entry {
  WatermarkRecord record;
  uint8_t user;
  bool operator==(const Entry& o) const {
    return user == o.user && std::memcmp(&record, &o.record, sizeof record) == 0;
  }
};

std::vector<Entry> Entries(CWMarkLinkFromToReg& store) {
  std::vector<Entry> out;
  for (int i = 0; i < store.GetCount(); ++i)
    if (WatermarkListNode* node = store.GetAt(i)) out.push_back({node->record, node->bUserEntry});
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::MakeWithPrinter();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 0x40000) return 0;
  const DWORD printerCount = data[0], userCount = data[1];
  const size_t printerSize = std::min<size_t>(data[2] | data[3] << 8, size - 4);
  const uint8_t* printerData = data + 4;
  const uint8_t* userData = printerData + printerSize;
  const size_t userSize = size - 4 - printerSize;

  CPrinterData pd;
  if (!pd.Initialize(nullptr, fuzzmachine::kPrinterName, kEnvironmentX64, true, true, nullptr)) std::abort();
  pd.SetPrinterDataValue("JwWMarkData", REG_BINARY, printerData, static_cast<uint32_t>(printerSize));
  pd.SetPrinterDataValue("JwWMarkCount", REG_DWORD, &printerCount, sizeof printerCount);

  std::vector<Entry> first;
  {
    CWMarkLinkFromToReg store(&pd, nullptr, nullptr);
    store.SaveUserList(userData, static_cast<uint32_t>(userSize), userCount);
    if (!store.LoadList()) return 0;
    first = Entries(store);
    if (!store.SaveList()) return 0;
  }
  CWMarkLinkFromToReg reloaded(&pd, nullptr, nullptr);
  if (!reloaded.LoadList()) return 0;
  if (Entries(reloaded) != first) __builtin_trap();
  return 0;
}
