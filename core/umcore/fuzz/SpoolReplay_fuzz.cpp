// Fuzz target of the spool replay: the input is a whole spool file (its first byte, taken
// off, is the page count the job entry claims). The file is played back as EndDoc and the
// sheet threshold play it (page by page and in file order) for a job without printer data,
// whose record handlers take the records as they come. Any read outside the file's bytes or
// the entries' data, and any endless walk, is a finding; a damaged file must only end the
// replay.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <new>

#include "job/PrintJob.h"
#include "userdriver/SpoolIo.h"
#include "userdriver/UserDriver.h"

struct SpoolReplayProbe {
  static bool Register(CUserDriver& driver, CPrintJob* job, CJobEntry* entry) {
    if (driver.m_jobs.InsertAt(job, 1, -1) == 0) return false;
    if (driver.m_entries.InsertAt(entry, 1, -1) == 0) return false;
    return true;
  }
  static HANDLE NewFile(CUserDriver& driver) { return driver.CreateSpoolFile(nullptr); }
  static void Replay(CUserDriver& driver, CPrintJob* job, uint32_t pages) {
    for (uint32_t page = pages; page >= 1 && driver.StillOurs(job); --page) driver.ReplayPage(job, page);
    if (driver.StillOurs(job)) driver.ReplaySpoolInOrder(job);
  }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x40000) return 0;
  CUserDriver driver;
  auto* job = new (std::nothrow) CPrintJob(nullptr, 2, nullptr);
  auto* entry = new (std::nothrow) CJobEntry();
  if (!job || !entry) return 0;
  entry->job = job;
  entry->pageCount = data[0] % 8;
  entry->abortOnSpoolFailure = true;
  entry->spoolFile = SpoolReplayProbe::NewFile(driver);
  if (entry->spoolFile == INVALID_HANDLE_VALUE || !spoolio::Write(entry->spoolFile, data + 1, static_cast<uint32_t>(size - 1))) {
    CloseHandle(entry->spoolFile);
    delete entry;
    delete job;
    return 0;
  }
  if (!SpoolReplayProbe::Register(driver, job, entry)) return 0;
  SpoolReplayProbe::Replay(driver, job, entry->pageCount);
  return 0;
}
