// The virtual mailbox list of the printer and the ZORBITALK commands that route a job into
// the chosen mailboxes. The list is stored as 98-byte entries: the name (UTF-16, 64 bytes),
// the bin list (ANSI, 32 bytes, NUL-terminated: items "n", "n-m" or "n-" separated by
// commas) and two zero bytes.
#include <cstring>
#include <string>
#include <vector>

#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/PrinterValuesLayout.h"
#include "umcore/ApiPrintJob.h"

using jobview::Format;
using jobview::JobView;
using jobview::Put;

namespace {

constexpr size_t kEntrySize = mailboxrec::kEntrySize;
constexpr size_t kBinListAt = mailboxrec::TrayList.offset;
constexpr size_t kBinListSize = sizeof(decltype(mailboxrec::TrayList)::type);
constexpr size_t kEntryTailAt = mailboxrec::Mark.offset;
constexpr int kListLastBin = 256;
// More entries than any mailbox finisher offers means a damaged value.
constexpr uint32_t kMaxEntries = 4096;

// The stored size of a printer value; 0 when it is missing. (The size query itself answers
// false: it reads no data.)
uint32_t StoredSize(CApiPrinterData* data, const char* name) {
  uint32_t size = 0;
  data->GetPrinterDataValue(name, nullptr, &size);
  return size;
}

// Reads a printer value of exactly size bytes into out; false when it is missing or of
// another size.
bool ReadExact(CApiPrinterData* data, const char* name, uint8_t* out, uint32_t size) {
  if (StoredSize(data, name) != size) return false;
  uint32_t stored = size;
  return data->GetPrinterDataValue(name, out, &stored) && stored == size;
}

}  // namespace

bool CPDLInit::IsMailboxSelected(uint32_t index, const DriverSettingsRecord* settings) {
  if (!settings || index >= 256) return false;
  const uint8_t* selection = FieldBytes(settings, SETTINGS_FIELD(VirtualMailboxEntry));
  return (selection[index / 8] >> (index % 8)) & 1u;
}

bool CPDLInit::LoadVirtualMailboxes(CApiPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  if (!data) return false;
  uint32_t count = 0;
  uint32_t size = sizeof count;
  if (!data->GetPrinterDataValue("JwVMBCount", &count, &size) || size != sizeof count || count == 0 ||
      count > kMaxEntries)
    return false;
  const uint32_t firstSize = StoredSize(data, "JwVMBData");
  if (firstSize == 0) return false;
  // The entries are read only as far as the count announces: a value of another size than
  // the count gives (whole, or split into count / 2 and the rest) leaves the list unloaded.
  const uint32_t total = count * kEntrySize;
  std::vector<uint8_t> work(total, 0);
  if (firstSize == total) {
    if (!ReadExact(data, "JwVMBData", work.data(), total)) return false;
  } else {
    const uint32_t firstPart = count / 2 * kEntrySize;
    if (firstSize != firstPart || !ReadExact(data, "JwVMBData", work.data(), firstPart) ||
        !ReadExact(data, "JwVMBData2", work.data() + firstPart, total - firstPart))
      return false;
  }
  delete[] mailboxEntries;
  mailboxEntries = new uint8_t[total]();
  mailboxCount = count;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* entry = mailboxEntries + i * kEntrySize;
    std::memcpy(entry, work.data() + i * kEntrySize, kEntryTailAt);
    // The name and the bin list always end within their fields.
    entry[kBinListAt - 1] = 0;
    entry[kBinListAt - 2] = 0;
    entry[kBinListAt + kBinListSize - 1] = 0;
    entry[kEntryTailAt] = 0;
  }
  return true;
}

void CPDLInit::WriteMailboxJobCommands(CApiPrintJob* job) {
  if (!IsZorbitalkEnabled(job)) return;
  const JobView view(job);
  if (!view.HasSettings()) return;
  std::memset(mailboxBins, 0, sizeof mailboxBins);
  if (LoadVirtualMailboxes(job)) {
    const DriverSettingsRecord* settings = job->GetPrinterData()->GetDriverSettings();
    for (uint32_t i = 0; i < mailboxCount; ++i)
      if (IsMailboxSelected(i, settings))
        AddMailboxBins(reinterpret_cast<const char*>(mailboxEntries + i * kEntrySize + kBinListAt));
  }
  bool first = true;
  for (int bin = 1; bin <= kListLastBin; ++bin) {
    if (!((mailboxBins[(bin - 1) / 32] >> ((bin - 1) % 32)) & 1u)) continue;
    if (first) Put(job, Format("JOBS8,%d,%d,0,0;", view.DevCopies(), bin));
    first = false;
    Put(job, Format("JOBP80,%d;", bin));
  }
}
