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
#include "printerdata/MailboxList.h"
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

}  // namespace

bool CPDLInit::IsMailboxSelected(uint32_t index, const DriverSettingsRecord* settings) {
  if (!settings || index >= 256) return false;
  const uint8_t* selection = FieldBytes(settings, SETTINGS_FIELD(VirtualMailboxEntry));
  return (selection[index / 8] >> (index % 8)) & 1u;
}

bool CPDLInit::LoadVirtualMailboxes(CApiPrintJob* job) {
  CApiPrinterData* data = job ? job->GetPrinterData() : nullptr;
  mailboxlist::StoredList stored;
  // A job goes only to trays of a list read whole: records the values did not deliver (a
  // value shorter or longer than the count gives) leave the list unloaded.
  if (!data || !mailboxlist::Read(data, &stored) || !stored.complete) return false;
  const uint32_t count = stored.count;
  const std::vector<uint8_t>& work = stored.records;
  const size_t total = static_cast<size_t>(count) * kEntrySize;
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
