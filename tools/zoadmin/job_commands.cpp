// The print queue of a printer: its jobs listed (EnumJobs, JOB_INFO_2), and one job cancelled,
// deleted or delivered again (SetJob with JOB_CONTROL_CANCEL, _DELETE, _RESTART), as the
// spooler's own job operations do them.
#include <cinttypes>
#include <cstdio>

#include "commands.h"
#include "support.h"

namespace zoadmin {
namespace {

struct StatusName {
  DWORD bit;
  const char* name;
};
const StatusName kStatusNames[] = {
    {JOB_STATUS_PAUSED, "paused"},
    {JOB_STATUS_ERROR, "error"},
    {JOB_STATUS_DELETING, "deleting"},
    {JOB_STATUS_SPOOLING, "spooling"},
    {JOB_STATUS_PRINTING, "printing"},
    {JOB_STATUS_OFFLINE, "offline"},
    {JOB_STATUS_PAPEROUT, "paper-out"},
    {JOB_STATUS_PRINTED, "printed"},
    {JOB_STATUS_DELETED, "deleted"},
    {JOB_STATUS_BLOCKED_DEVQ, "blocked"},
    {JOB_STATUS_USER_INTERVENTION, "user-intervention"},
    {JOB_STATUS_RESTART, "restarting"},
    {JOB_STATUS_COMPLETE, "complete"},
};

// The states of a job by name, separated by commas; "waiting" for a job with none, and the
// number of any state without a name.
std::string StatusText(DWORD status) {
  std::string text;
  for (const StatusName& s : kStatusNames) {
    if (!(status & s.bit)) continue;
    text += (text.empty() ? "" : ",") + std::string(s.name);
    status &= ~s.bit;
  }
  if (status) {
    char rest[16];
    std::snprintf(rest, sizeof rest, "0x%" PRIX32, status);
    text += (text.empty() ? "" : ",") + std::string(rest);
  }
  return text.empty() ? "waiting" : text;
}

// A document name comes from the application that printed it: control characters are shown
// as '?', so that a name never starts another line or field of the list.
std::string Printable(const WCHAR* s) {
  std::string text = U8(s);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

// Opens the printer to administer its jobs, or, for a user who is no administrator, to
// control the user's own.
bool OpenQueue(const std::string& name, Printer* p) {
  if (Open(name, PRINTER_ALL_ACCESS, p)) return true;
  return GetLastError() == ERROR_ACCESS_DENIED && Open(name, PRINTER_ACCESS_USE, p);
}

// Runs one job command: <printer> <job id>.
int ControlJob(const Args& args, DWORD command, const char* doing, const char* done) {
  if (args.size() != 2) return 2;
  unsigned long long id = 0;
  if (!ParseNumber(args[1], 0xFFFFFFFFull, &id) || id == 0) {
    std::fprintf(stderr, "zoadmin: not a job id: %s\n", args[1].c_str());
    return 2;
  }
  Printer p;
  if (!OpenQueue(args[0], &p)) return Failed("opening printer " + args[0], GetLastError());
  const DWORD job = static_cast<DWORD>(id);
  const std::string what = std::string(doing) + " job " + args[1] + " of " + args[0];
  DWORD needed = 0;
  if (!GetJobW(p.h, job, 1, nullptr, 0, &needed) && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    if (GetLastError() != ERROR_INVALID_PARAMETER) return Failed(what, GetLastError());
    std::fprintf(stderr, "zoadmin: %s: printer %s has no job %s\n", what.c_str(), args[0].c_str(), args[1].c_str());
    return 1;
  }
  if (!SetJobW(p.h, job, 0, nullptr, command)) return Failed(what, GetLastError(), errortext::Context::Delivery);
  if (command == JOB_CONTROL_RESTART) {
    // A printed job has left the queue, unless the printer keeps printed jobs; a paused
    // printer or job holds it.
    auto info = Fetch([&](BYTE* b, DWORD cb, DWORD* n) { return GetJobW(p.h, job, 1, b, cb, n); });
    const auto* j = reinterpret_cast<const JOB_INFO_1W*>(info.data());
    if (info.size() >= sizeof(JOB_INFO_1W) && !(j->Status & JOB_STATUS_PRINTED)) {
      std::printf("job %s of %s waits to be delivered again (status=%s)\n", args[1].c_str(), args[0].c_str(),
                  StatusText(j->Status).c_str());
      return 0;
    }
  }
  std::printf("%s job %s of %s\n", done, args[1].c_str(), args[0].c_str());
  return 0;
}

}  // namespace

int ListJobs(const Args& args) {
  if (args.size() != 1) return 2;
  Printer p;
  if (!Open(args[0], PRINTER_ACCESS_USE, &p)) return Failed("opening printer " + args[0], GetLastError());
  DWORD count = 0;
  auto buf = Fetch([&](BYTE* b, DWORD cb, DWORD* n) { return EnumJobsW(p.h, 0, 0xFFFFFFFF, 2, b, cb, n, &count); });
  if (buf.empty()) return Failed("listing the jobs of " + args[0], GetLastError());
  // An empty queue is said in words: a person reading nothing cannot tell it from a tool that
  // stopped before its answer.
  if (count == 0) {
    std::printf("no jobs in the queue of %s\n", args[0].c_str());
    return 0;
  }
  const auto* j = reinterpret_cast<const JOB_INFO_2W*>(buf.data());
  for (DWORD i = 0; i < count; ++i) {
    const SYSTEMTIME& t = j[i].Submitted;
    std::printf("%" PRIu32 "\tdocument=%s\tstatus=%s\tsize=%" PRIu32 "\tpages=%" PRIu32
                "\tsubmitted=%04u-%02u-%02uT%02u:%02u:%02uZ\tuser=%s\n",
                j[i].JobId, Printable(j[i].pDocument).c_str(), StatusText(j[i].Status).c_str(), j[i].Size,
                j[i].TotalPages, t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
                Printable(j[i].pUserName).c_str());
  }
  return 0;
}

int CancelJob(const Args& args) { return ControlJob(args, JOB_CONTROL_CANCEL, "cancelling", "cancelled"); }

int DeleteJob(const Args& args) { return ControlJob(args, JOB_CONTROL_DELETE, "deleting", "deleted"); }

int RestartJob(const Args& args) { return ControlJob(args, JOB_CONTROL_RESTART, "restarting", "delivered again"); }

}  // namespace zoadmin
