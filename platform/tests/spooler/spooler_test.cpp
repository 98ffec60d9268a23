#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

#include "platform/admin.h"
#include "platform/settings.h"
#include "platform/storereads.h"
#include "platform/text.h"
#include "winspool.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;

LPWSTR W(const char16_t* s) { return const_cast<LPWSTR>(s); }
std::u16string Str(const WCHAR* s) { return s ? std::u16string(s) : std::u16string(); }

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

void WriteHostFile(const std::string& path, const std::string& data) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

// A DEVMODEW with 16 private bytes after the public part.
std::vector<BYTE> MakeDevMode(short paper, BYTE privateByte, WORD driverExtra = 16) {
  std::vector<BYTE> buf(sizeof(DEVMODEW) + driverExtra, privateByte);
  DEVMODEW dm{};
  std::memcpy(dm.dmDeviceName, u"Office", 14);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmDriverExtra = driverExtra;
  dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  dm.dmPaperSize = paper;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  std::memcpy(buf.data(), &dm, sizeof dm);
  return buf;
}

// Checks that every pointer of a filled buffer lies after the records and inside the
// needed size, and that no two pointed-to blocks overlap.
void ExpectPacked(const BYTE* buf, size_t recordsEnd, size_t needed,
                  std::vector<std::pair<const void*, size_t>> blocks) {
  std::sort(blocks.begin(), blocks.end());
  const BYTE* prevEnd = buf + recordsEnd;
  for (const auto& [p, size] : blocks) {
    const BYTE* b = static_cast<const BYTE*>(p);
    ASSERT_GE(b, prevEnd) << "block overlaps the records or the previous block";
    prevEnd = b + size;
  }
  EXPECT_LE(prevEnd, buf + needed);
}

std::pair<const void*, size_t> S(const WCHAR* s) { return {s, (Str(s).size() + 1) * sizeof(WCHAR)}; }

// Answers the filled buffer of a Get call after checking its sizing protocol: a null buffer
// and a buffer one byte short both fail with ERROR_INSUFFICIENT_BUFFER, the short one untouched.
template <class Call>
std::vector<BYTE> GetChecked(Call call, size_t minimum) {
  DWORD needed = 0;
  EXPECT_FALSE(call(nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_GE(needed, minimum);
  std::vector<BYTE> shortBuf(needed - 1, 0xCD);
  DWORD again = 0;
  EXPECT_FALSE(call(shortBuf.data(), needed - 1, &again));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(again, needed);
  EXPECT_EQ(std::count(shortBuf.begin(), shortBuf.end(), 0xCD), static_cast<ptrdiff_t>(needed - 1));
  std::vector<BYTE> buf(needed);
  EXPECT_TRUE(call(buf.data(), needed, &again)) << GetLastError();
  return buf;
}

class Listener {
 public:
  Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      ADD_FAILURE() << "cannot listen";
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[65536];
      for (ssize_t n; (n = read(c, buf, sizeof buf)) > 0;) received_.append(buf, n);
      close(c);
    });
  }
  ~Listener() {
    shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    close(fd_);
  }
  DWORD port() const { return port_; }
  const std::string& Received() {
    thread_.join();
    return received_;
  }

 private:
  int fd_ = -1;
  DWORD port_ = 0;
  std::thread thread_;
  std::string received_;
};

// A printer on a loopback port that misbehaves in one way, until the test ends.
class BadPrinter {
 public:
  enum Kind {
    kClosesAtOnce,     // accepts the connection and closes it
    kResets,           // accepts the connection and resets it
    kClosesAfter64K,   // reads 64 KiB and closes
    kStopsReading,     // reads 64 KiB and then nothing, keeping the connection
    kNeverCloses,      // reads everything, then keeps sending status and never closes
    kChattyButSound,   // sends status while it reads everything, then closes: a good printer
  };
  explicit BadPrinter(Kind kind) : kind_(kind) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      ADD_FAILURE() << "cannot listen";
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~BadPrinter() {
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    thread_.join();
    close(fd_);
  }
  DWORD port() const { return port_; }
  size_t received() const { return received_; }

 private:
  void Serve() {
    int c = accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    if (kind_ == kResets) {
      linger hard{1, 0};
      setsockopt(c, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    if (kind_ == kClosesAtOnce || kind_ == kResets) {
      close(c);
      return;
    }
    char buf[65536];
    const bool chatty = kind_ == kNeverCloses || kind_ == kChattyButSound;
    const size_t limit = kind_ == kClosesAfter64K || kind_ == kStopsReading ? sizeof buf : SIZE_MAX;
    bool senderDone = false;
    while (!stop_) {
      if (kind_ == kClosesAfter64K && received_ == limit) break;
      if (kind_ == kChattyButSound && senderDone) break;
      pollfd p{c, POLLIN, 0};
      poll(&p, 1, 20);
      if (chatty) send(c, "@PJL USTATUS\r\n", 14, MSG_NOSIGNAL);
      if (senderDone || received_ == limit || !(p.revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = read(c, buf, std::min(sizeof buf, limit - received_));
      if (n > 0) received_ += static_cast<size_t>(n);
      else senderDone = true;
    }
    close(c);
  }

  Kind kind_;
  int fd_ = -1;
  DWORD port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> received_{0};
  std::thread thread_;
};

// Reads a FIFO in a thread: opens it after openAfterMs, reads at most limit bytes, and
// from liftAfterMs on reads everything, so that a writer that waits without end is freed
// in the end and the test ends either way. A reader that leaves closes the FIFO
// leaveAfterMs after it read limit bytes (long enough for the writer to put its last bytes
// into the pipe) and reads nothing more.
class FifoReader {
 public:
  FifoReader(std::string path, int openAfterMs, size_t limit, int liftAfterMs, int leaveAfterMs = -1)
      : path_(std::move(path)), openAfterMs_(openAfterMs), liftAfterMs_(liftAfterMs), leaveAfterMs_(leaveAfterMs),
        limit_(limit) {
    thread_ = std::thread([this] { Run(); });
  }
  ~FifoReader() {
    {
      std::lock_guard<std::mutex> g(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  // What was read until the writer closed the FIFO.
  const std::string& Received() {
    thread_.join();
    return received_;
  }

 private:
  void Run() {
    using namespace std::chrono;
    auto start = steady_clock::now();
    {
      std::unique_lock<std::mutex> l(lock_);
      if (wake_.wait_until(l, start + milliseconds(openAfterMs_), [&] { return stop_; })) return;
    }
    int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return;
    char buf[65536];
    for (;;) {
      {
        std::lock_guard<std::mutex> g(lock_);
        if (stop_) break;
      }
      if (leaveAfterMs_ >= 0 && received_.size() >= limit_) {
        std::this_thread::sleep_for(milliseconds(leaveAfterMs_));
        break;
      }
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, 20);
      size_t cap = steady_clock::now() - start >= milliseconds(liftAfterMs_) ? SIZE_MAX : limit_;
      if (received_.size() >= cap || !(p.revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = read(fd, buf, std::min(sizeof buf, cap - received_.size()));
      if (n > 0) received_.append(buf, static_cast<size_t>(n));
      if (n == 0) break;
    }
    close(fd);
  }

  std::string path_;
  int openAfterMs_, liftAfterMs_, leaveAfterMs_;
  size_t limit_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::string received_;
  std::thread thread_;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

fs::perms Permissions(const std::string& path) { return fs::status(path).permissions() & fs::perms::all; }

// A port number on which nothing listens.
DWORD ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

// Has the kernel kill this process at its next rename, as a kill at that moment would: a
// seccomp filter (no privileges needed once the process gives up gaining new ones).
bool KillAtNextRename() {
  std::vector<sock_filter> filter = {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
  for (const long call : {
#ifdef __NR_rename
           long{__NR_rename},
#endif
           long{__NR_renameat}, long{__NR_renameat2}}) {
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(call), 0, 1));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
  }
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Has every later sync of a file's data fail in this process, as a disk that cannot take the
// bytes fails it (EIO): a seccomp filter, as in KillAtNextRename. With onlyWhole, only fsync
// fails (the sync a folder's entries take), and a file's fdatasync goes through.
bool FailEverySync(bool onlyWhole = false) {
  std::vector<sock_filter> filter = {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
  std::vector<long> calls = {long{__NR_fsync}};
  if (!onlyWhole) calls.insert(calls.end(), {long{__NR_fdatasync}, long{__NR_sync_file_range}, long{__NR_syncfs}});
  for (const long call : calls) {
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(call), 0, 1));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)));
  }
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Prints data on the printer in a child whose syncs fail (FailEverySync(onlyWhole)) from
// EndDocPrinter on; answers the job's id, EndDocPrinter's answer and its error. The child's
// store connection is its own: the caller opens its connection anew afterwards.
struct EndDocResult {
  DWORD job = 0, printed = 0, error = 0;
};
EndDocResult EndDocWithFailingSyncs(const char16_t* printer, const std::string& data, bool onlyWhole) {
  int link[2];
  if (pipe(link) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    HANDLE h = nullptr;
    DOC_INFO_1W doc{W(u"Report"), nullptr, W(u"RAW")};
    DWORD id = OpenPrinterW(W(printer), &h, nullptr) ? StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)) : 0;
    DWORD n = 0;
    if (!id || !WritePrinter(h, const_cast<char*>(data.data()), static_cast<DWORD>(data.size()), &n)) _exit(2);
    if (!FailEverySync(onlyWhole)) _exit(3);
    DWORD result[3] = {id, static_cast<DWORD>(EndDocPrinter(h)), GetLastError()};
    _exit(write(link[1], result, sizeof result) == sizeof result ? 0 : 4);
  }
  close(link[1]);
  DWORD result[3] = {};
  const ssize_t got = child > 0 ? read(link[0], result, sizeof result) : 0;
  close(link[0]);
  int status = 0;
  const bool ended = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  EXPECT_TRUE(ended) << "the child did not end well (3: no seccomp filter)";
  platform::SetStorePath(platform::StorePath());  // this process's connection, opened anew
  if (!ended || got != ssize_t(sizeof result)) return {};
  return {result[0], result[1], result[2]};
}

// The names in a folder other than the one given.
std::vector<std::string> OthersIn(const std::string& folder, const std::string& except) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename() != except) names.push_back(e.path().string());
  return names;
}

class Spooler : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = zotest::FreshMachine();
    std::string files = dir_ + "/built";
    for (const char* f : {"VZUCQX64.dll", "VZUUQX64.dll", "model.dat", "VZFSQX64.dll"}) WriteHostFile(files + "/" + f, f);
    ASSERT_EQ(platform::InstallDriverFiles(files), DWORD(ERROR_SUCCESS));
    DRIVER_INFO_3W d{};
    d.cVersion = 3;
    d.pName = W(u"ZO Office");
    d.pEnvironment = W(u"Windows x64");
    d.pDriverPath = W(u"VZUCQX64.dll");
    d.pDataFile = W(u"model.dat");
    d.pConfigFile = W(u"VZUUQX64.dll");
    d.pDependentFiles = W(u"VZFSQX64.dll\0model.dat\0");
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d))) << GetLastError();
    outFile_ = dir_ + "/out/job.prn";
    fs::create_directories(dir_ + "/out");
    ASSERT_EQ(platform::AddPort(u"OutPort", platform::PortKind::File, plat_u16(outFile_)), DWORD(ERROR_SUCCESS));
    devmode_ = MakeDevMode(DMPAPER_A4, 0x5A);
    ASSERT_TRUE(AddTestPrinter(u"Office", u"OutPort"));
  }

  static std::u16string plat_u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

  bool AddTestPrinter(const char16_t* name, const char16_t* port, DWORD attributes = PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS) {
    PRINTER_INFO_2W info{};
    info.pPrinterName = W(name);
    info.pPortName = W(port);
    info.pDriverName = W(u"ZO Office");
    info.pComment = W(u"second floor");
    info.pDevMode = reinterpret_cast<LPDEVMODEW>(devmode_.data());
    // Most tests read printed jobs back: their printers keep them.
    info.Attributes = attributes;
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    if (h) ClosePrinter(h);
    return h != nullptr;
  }

  HANDLE Open(const char16_t* name, DWORD access) {
    PRINTER_DEFAULTSW d{nullptr, nullptr, access};
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(W(name), &h, &d)) << GetLastError();
    return h;
  }

  // Prints data in one document of two pages; answers the job id (0 on a StartDoc failure)
  // and whether EndDocPrinter succeeded.
  std::pair<DWORD, BOOL> Print(HANDLE h, const std::string& data, const char16_t* output = nullptr) {
    DOC_INFO_1W doc{W(u"Report"), W(output), W(u"RAW")};
    DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
    if (!job) return {0, FALSE};
    size_t half = data.size() / 2;
    for (auto [from, to] : {std::pair<size_t, size_t>{0, half}, {half, data.size()}}) {
      EXPECT_TRUE(StartPagePrinter(h));
      // Uneven chunks, so that buffer boundaries never line up with pages.
      for (size_t at = from; at < to;) {
        DWORD n = static_cast<DWORD>(std::min<size_t>(to - at, 70001)), written = 0;
        EXPECT_TRUE(WritePrinter(h, const_cast<char*>(data.data() + at), n, &written));
        EXPECT_EQ(written, n);
        at += n;
      }
      EXPECT_TRUE(EndPagePrinter(h));
    }
    BOOL ok = EndDocPrinter(h);
    return {job, ok};
  }

  // Moves the printer of the handle to another port.
  BOOL MoveToPort(HANDLE h, const char16_t* port) {
    auto b = GetChecked([&](BYTE* p, DWORD cb, DWORD* n) { return GetPrinterW(h, 2, p, cb, n); }, 0);
    auto info = *reinterpret_cast<PRINTER_INFO_2W*>(b.data());
    info.pPortName = W(port);
    return SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&info), 0);
  }

  // Opens the printer anew (in a forked child: the platform opens its own store connection)
  // and spools text as a document of that name, left open; answers the job id (0 when the
  // document could not be started) and the printer's handle in *h.
  static DWORD SpoolInThisProcess(const char16_t* printer, const char16_t* document, const char* text, HANDLE* h) {
    DOC_INFO_1W d{W(document), nullptr, W(u"RAW")};
    DWORD id = OpenPrinterW(W(printer), h, nullptr) ? StartDocPrinterW(*h, 1, reinterpret_cast<LPBYTE>(&d)) : 0;
    DWORD n = 0;
    if (id) WritePrinter(*h, const_cast<char*>(text), static_cast<DWORD>(std::strlen(text)), &n);
    return id;
  }

  JOB_INFO_2W* Job2(HANDLE h, DWORD id, std::vector<BYTE>* buf) {
    *buf = GetChecked([&](BYTE* b, DWORD cb, DWORD* n) { return GetJobW(h, id, 2, b, cb, n); },
                      sizeof(JOB_INFO_2W));
    return reinterpret_cast<JOB_INFO_2W*>(buf->data());
  }

  std::string dir_, outFile_;
  std::vector<BYTE> devmode_;
};

TEST_F(Spooler, GetPrinterPacksEachLevel) {
  HANDLE h = Open(u"office", PRINTER_ACCESS_USE);  // names are found without case
  auto call = [&](DWORD level) {
    return [=](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterW(h, level, b, cb, n); };
  };

  auto b2 = GetChecked(call(2), sizeof(PRINTER_INFO_2W));
  auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(b2.data());
  EXPECT_EQ(Str(p2->pPrinterName), u"Office");
  EXPECT_EQ(Str(p2->pPortName), u"OutPort");
  EXPECT_EQ(Str(p2->pDriverName), u"ZO Office");
  EXPECT_EQ(Str(p2->pComment), u"second floor");
  EXPECT_EQ(Str(p2->pDatatype), u"RAW");
  EXPECT_EQ(p2->pServerName, nullptr);
  EXPECT_TRUE(p2->Attributes & PRINTER_ATTRIBUTE_LOCAL);
  ASSERT_NE(p2->pDevMode, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p2->pDevMode) % 8, 0u);
  EXPECT_EQ(0, std::memcmp(p2->pDevMode, devmode_.data(), devmode_.size()));
  ExpectPacked(b2.data(), sizeof(PRINTER_INFO_2W), b2.size(),
               {S(p2->pPrinterName), S(p2->pShareName), S(p2->pPortName), S(p2->pDriverName), S(p2->pComment),
                S(p2->pLocation), {p2->pDevMode, devmode_.size()}, S(p2->pSepFile), S(p2->pPrintProcessor),
                S(p2->pDatatype), S(p2->pParameters)});

  // Levels without a DEVMODE have exactly records plus strings.
  auto b4 = GetChecked(call(4), sizeof(PRINTER_INFO_4W));
  EXPECT_EQ(b4.size(), sizeof(PRINTER_INFO_4W) + 7 * 2);
  EXPECT_EQ(Str(reinterpret_cast<PRINTER_INFO_4W*>(b4.data())->pPrinterName), u"Office");
  auto b5 = GetChecked(call(5), sizeof(PRINTER_INFO_5W));
  EXPECT_EQ(b5.size(), sizeof(PRINTER_INFO_5W) + 7 * 2 + 8 * 2);
  EXPECT_EQ(Str(reinterpret_cast<PRINTER_INFO_5W*>(b5.data())->pPortName), u"OutPort");
  auto b1 = GetChecked(call(1), sizeof(PRINTER_INFO_1W));
  auto* p1 = reinterpret_cast<PRINTER_INFO_1W*>(b1.data());
  EXPECT_EQ(Str(p1->pDescription), u"Office,ZO Office,");
  ExpectPacked(b1.data(), sizeof(PRINTER_INFO_1W), b1.size(), {S(p1->pDescription), S(p1->pName), S(p1->pComment)});

  auto b8 = GetChecked(call(8), sizeof(PRINTER_INFO_8W));
  auto* p8 = reinterpret_cast<PRINTER_INFO_8W*>(b8.data());
  EXPECT_EQ(b8.size(), 8 + devmode_.size());
  EXPECT_EQ(0, std::memcmp(p8->pDevMode, devmode_.data(), devmode_.size()));

  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(h, 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_LEVEL));
  ClosePrinter(h);
}

// Nothing to list is a success with nothing needed, whatever the buffer.
TEST_F(Spooler, EnumerationsOfNothingSucceed) {
  HANDLE h = Open(u"Office", PRINTER_ALL_ACCESS);
  ASSERT_TRUE(DeletePrinter(h));
  ClosePrinter(h);
  DWORD needed = 99, count = 99;
  EXPECT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count)) << GetLastError();
  EXPECT_EQ(needed, 0u);
  EXPECT_EQ(count, 0u);
  BYTE buffer[8];
  needed = count = 99;
  EXPECT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer, sizeof buffer, &needed, &count));
  EXPECT_EQ(count, 0u);
}

// The printer-data calls take the value names the registry takes, and refuse the longer ones
// as it does.
TEST_F(Spooler, ValueNamesAreLimitedAsInTheRegistry) {
  HANDLE h = Open(u"Office", PRINTER_ALL_ACCESS);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Names", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD value = 1;
  auto* bytes = reinterpret_cast<BYTE*>(&value);
  for (size_t length : {size_t{16383}, size_t{16384}, size_t{100000}}) {
    std::u16string name(length, u'n');
    LSTATUS registry = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, bytes, 4);
    EXPECT_EQ(SetPrinterDataW(h, name.data(), REG_DWORD, bytes, 4), DWORD(registry)) << length;
    EXPECT_EQ(SetPrinterDataExW(h, u"PrinterDriverData", name.c_str(), REG_DWORD, bytes, 4), DWORD(registry)) << length;
    std::string narrow(length, 'n');
    EXPECT_EQ(SetPrinterDataA(h, narrow.data(), REG_DWORD, bytes, 4), DWORD(registry)) << length;
    EXPECT_EQ(registry, length <= 16383 ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER) << length;
  }
  RegCloseKey(key);
  ClosePrinter(h);
}

TEST_F(Spooler, EnumPrintersAndPortsPackRecordsThenStrings) {
  ASSERT_TRUE(AddTestPrinter(u"Annex", u"FILE:"));
  DWORD count = 0;
  auto printers = GetChecked(
      [&](BYTE* b, DWORD cb, DWORD* n) { return EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, b, cb, n, &count); },
      2 * sizeof(PRINTER_INFO_4W));
  ASSERT_EQ(count, 2u);
  auto* p4 = reinterpret_cast<PRINTER_INFO_4W*>(printers.data());
  EXPECT_EQ(Str(p4[0].pPrinterName), u"Annex");
  EXPECT_EQ(Str(p4[1].pPrinterName), u"Office");
  EXPECT_EQ(printers.size(), 2 * sizeof(PRINTER_INFO_4W) + (6 + 7) * 2);

  ASSERT_EQ(platform::AddPort(u"Raw1", platform::PortKind::Tcp, u"192.0.2.7"), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(platform::AddPort(u"raw1", platform::PortKind::Tcp, u"192.0.2.8"), DWORD(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(platform::AddPort(u"Raw2", platform::PortKind::Tcp, u""), DWORD(ERROR_INVALID_PARAMETER));
  auto ports = GetChecked(
      [&](BYTE* b, DWORD cb, DWORD* n) { return EnumPortsW(nullptr, 2, b, cb, n, &count); }, 3 * sizeof(PORT_INFO_2W));
  ASSERT_EQ(count, 3u);
  auto* pi = reinterpret_cast<PORT_INFO_2W*>(ports.data());
  std::map<std::u16string, std::u16string> monitors;
  std::vector<std::pair<const void*, size_t>> blocks;
  for (DWORD i = 0; i < count; ++i) {
    monitors[Str(pi[i].pPortName)] = Str(pi[i].pMonitorName);
    for (const WCHAR* s : {pi[i].pPortName, pi[i].pMonitorName, pi[i].pDescription}) blocks.push_back(S(s));
  }
  ExpectPacked(ports.data(), 3 * sizeof(PORT_INFO_2W), ports.size(), blocks);
  EXPECT_EQ(monitors[u"FILE:"], u"Local Port");
  EXPECT_EQ(monitors[u"OutPort"], u"Local Port");
  EXPECT_EQ(monitors[u"Raw1"], u"Standard TCP/IP Port");

  auto names = GetChecked(
      [&](BYTE* b, DWORD cb, DWORD* n) { return EnumPortsW(nullptr, 1, b, cb, n, &count); }, 3 * sizeof(PORT_INFO_1W));
  EXPECT_EQ(names.size(), 3 * 8 + (6 + 8 + 5) * 2);

  // The TCP/IP monitor's key of a port gives its address: an IPv4 literal as "IPAddress", a
  // name as "HostName".
  ASSERT_EQ(platform::AddPort(u"Named", platform::PortKind::Tcp, u"printer.example"), DWORD(ERROR_SUCCESS));
  auto monitorValue = [](const char16_t* port, const char16_t* value) {
    WCHAR text[64] = {};
    DWORD size = sizeof text;
    const std::u16string key =
        std::u16string(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\") + port;
    return RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), value, RRF_RT_REG_SZ, nullptr, text, &size) == ERROR_SUCCESS
               ? std::u16string(text)
               : std::u16string(u"(none)");
  };
  EXPECT_EQ(monitorValue(u"Raw1", u"IPAddress"), u"192.0.2.7");
  EXPECT_EQ(monitorValue(u"Raw1", u"HostName"), u"");
  EXPECT_EQ(monitorValue(u"Named", u"IPAddress"), u"");
  EXPECT_EQ(monitorValue(u"Named", u"HostName"), u"printer.example");
  EXPECT_EQ(platform::DeletePort(u"Named"), DWORD(ERROR_SUCCESS));

  EXPECT_EQ(platform::DeletePort(u"OutPort"), DWORD(ERROR_INVALID_PARAMETER));  // in use
  EXPECT_EQ(platform::DeletePort(u"Raw1"), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(platform::DeletePort(u"Raw1"), DWORD(ERROR_UNKNOWN_PORT));
  EXPECT_EQ(monitorValue(u"Raw1", u"IPAddress"), u"(none)") << "the port's key goes with it";
}

TEST_F(Spooler, DriverInfoNamesFilesInTheDriverDirectory) {
  HANDLE h = Open(u"Office", PRINTER_ACCESS_USE);
  auto b3 = GetChecked(
      [&](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterDriverW(h, W(u"Windows x64"), 3, b, cb, n); },
      sizeof(DRIVER_INFO_3W));
  auto* d3 = reinterpret_cast<DRIVER_INFO_3W*>(b3.data());
  const std::u16string dir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
  EXPECT_EQ(d3->cVersion, 3u);
  EXPECT_EQ(Str(d3->pName), u"ZO Office");
  EXPECT_EQ(Str(d3->pEnvironment), u"Windows x64");
  EXPECT_EQ(Str(d3->pDriverPath), dir + u"VZUCQX64.dll");
  EXPECT_EQ(Str(d3->pConfigFile), dir + u"VZUUQX64.dll");
  EXPECT_EQ(Str(d3->pDataFile), dir + u"model.dat");
  EXPECT_EQ(d3->pHelpFile, nullptr);
  std::vector<std::u16string> deps;
  for (const WCHAR* p = d3->pDependentFiles; p && *p; p += Str(p).size() + 1) deps.push_back(p);
  EXPECT_EQ(deps, (std::vector<std::u16string>{dir + u"VZFSQX64.dll", dir + u"model.dat"}));

  auto b2 = GetChecked([&](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterDriverW(h, nullptr, 2, b, cb, n); },
                       sizeof(DRIVER_INFO_2W));
  EXPECT_EQ(Str(reinterpret_cast<DRIVER_INFO_2W*>(b2.data())->pDriverPath), dir + u"VZUCQX64.dll");
  // The files are where the paths say.
  EXPECT_EQ(zotest::ReadHostFile(dir_ + "/root/Windows/System32/spool/drivers/x64/3/VZUCQX64.dll"), "VZUCQX64.dll");

  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverW(h, W(u"Windows NT x86"), 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_UNKNOWN_PRINTER_DRIVER));
  auto folder = GetChecked(
      [&](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, b, cb, n); }, 2);
  EXPECT_EQ(Str(reinterpret_cast<WCHAR*>(folder.data())), u"C:\\Windows\\System32\\spool\\drivers\\x64");

  EXPECT_FALSE(DeletePrinterDriverW(nullptr, nullptr, W(u"ZO Office")));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINTER_DRIVER_IN_USE));
  DRIVER_INFO_3W missing{};
  missing.pName = W(u"Ghost");
  missing.pDriverPath = W(u"none.dll");
  missing.pDataFile = W(u"model.dat");
  missing.pConfigFile = W(u"VZUUQX64.dll");
  EXPECT_FALSE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&missing)));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  ClosePrinter(h);
}

TEST_F(Spooler, UserWithoutAdministratorRightsCanOnlyReadAndPrint) {
  HANDLE admin = Open(u"Office", PRINTER_ALL_ACCESS);
  BYTE flag[] = {'Q', 'V', 'P', '_', 'F', 'L', 'A', 'G'};
  EXPECT_EQ(SetPrinterDataW(admin, W(u"QVP_FLAG"), REG_BINARY, flag, 8), DWORD(ERROR_SUCCESS));

  platform::SetCurrentUser(u"bob", false);
  for (DWORD access : {DWORD(PRINTER_ALL_ACCESS), DWORD(PRINTER_ACCESS_ADMINISTER), DWORD(GENERIC_ALL),
                       DWORD(PRINTER_ACCESS_USE | WRITE_DAC)}) {
    PRINTER_DEFAULTSW d{nullptr, nullptr, access};
    HANDLE h = reinterpret_cast<HANDLE>(1);
    EXPECT_FALSE(OpenPrinterW(W(u"Office"), &h, &d)) << access;
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(h, nullptr);
  }
  HANDLE user = nullptr;
  ASSERT_TRUE(OpenPrinterW(W(u"Office"), &user, nullptr));
  EXPECT_EQ(SetPrinterDataW(user, W(u"QVP_FLAG"), REG_BINARY, flag, 8), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(SetPrinterDataExW(user, u"Sub", u"x", REG_BINARY, flag, 8), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(DeletePrinterDataW(user, W(u"QVP_FLAG")), DWORD(ERROR_ACCESS_DENIED));
  BYTE back[8];
  DWORD type = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataW(user, W(u"QVP_FLAG"), &type, back, 8, &needed), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(0, std::memcmp(back, flag, 8));
  PRINTER_INFO_8W info8{reinterpret_cast<LPDEVMODEW>(devmode_.data())};
  EXPECT_FALSE(SetPrinterW(user, 8, reinterpret_cast<LPBYTE>(&info8), 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(SetPrinterW(user, 0, nullptr, PRINTER_CONTROL_PAUSE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DeletePrinter(user));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(AddTestPrinter(u"Mine", u"OutPort"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(platform::AddPort(u"Mine", platform::PortKind::File, u"/tmp/x"), DWORD(ERROR_ACCESS_DENIED));
  // The user's own DEVMODE needs no administer rights, and stays the user's.
  auto mine = MakeDevMode(DMPAPER_LETTER, 0x11);
  PRINTER_INFO_9W info9{reinterpret_cast<LPDEVMODEW>(mine.data())};
  EXPECT_TRUE(SetPrinterW(user, 9, reinterpret_cast<LPBYTE>(&info9), 0));
  auto got = GetChecked([&](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterW(user, 9, b, cb, n); }, 8);
  EXPECT_EQ(0, std::memcmp(reinterpret_cast<PRINTER_INFO_9W*>(got.data())->pDevMode, mine.data(), mine.size()));
  // Level 2 answers the user's own DEVMODE where the user kept one, level 8 the printer's;
  // a level 9 without a DEVMODE drops the user's, and level 2 answers the printer's again.
  const auto dmOf = [&](DWORD level) {
    auto info = GetChecked([&](BYTE* b, DWORD cb, DWORD* n) { return GetPrinterW(user, level, b, cb, n); }, 8);
    const DEVMODEW* dm = level == 2 ? reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode
                                    : reinterpret_cast<PRINTER_INFO_8W*>(info.data())->pDevMode;
    return dm ? dm->dmPaperSize : short{-1};
  };
  EXPECT_EQ(dmOf(2), DMPAPER_LETTER);
  EXPECT_EQ(dmOf(8), reinterpret_cast<const DEVMODEW*>(devmode_.data())->dmPaperSize);
  PRINTER_INFO_9W dropped{nullptr};
  EXPECT_TRUE(SetPrinterW(user, 9, reinterpret_cast<LPBYTE>(&dropped), 0));
  EXPECT_EQ(dmOf(2), reinterpret_cast<const DEVMODEW*>(devmode_.data())->dmPaperSize);
  // Printing needs only use rights.
  auto [job, ok] = Print(user, "user job");
  EXPECT_TRUE(ok);
  EXPECT_EQ(zotest::ReadHostFile(outFile_), "user job");
  ClosePrinter(user);

  platform::SetCurrentUser(u"tester", true);
  DWORD n = 0;
  EXPECT_FALSE(GetPrinterW(admin, 9, nullptr, 0, &n));
  EXPECT_EQ(n, sizeof(PRINTER_INFO_9W));  // no DEVMODE of this user
  ClosePrinter(admin);
}

TEST_F(Spooler, PrinterDataRoundTripsEveryType) {
  HANDLE h = Open(u"Office", PRINTER_ALL_ACCESS);
  DWORD dword = 0x12345678;
  ULONGLONG qword = 0x0102030405060708ULL;
  const char16_t sz[] = u"Zembria \u00e9t\u00e9";
  const char16_t multi[] = u"one\0two\0";
  struct Case {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> data;
  };
  auto bytes = [](const void* p, size_t n) {
    return std::vector<BYTE>(static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
  };
  std::vector<Case> cases = {
      {u"Text", REG_SZ, bytes(sz, sizeof sz)},
      {u"Path", REG_EXPAND_SZ, bytes(u"%TEMP%\\x", 18)},
      {u"Blob", REG_BINARY, bytes("\x00\x01\xFF\x00", 4)},
      {u"Empty", REG_BINARY, {}},
      {u"Number", REG_DWORD, bytes(&dword, 4)},
      {u"List", REG_MULTI_SZ, bytes(multi, sizeof multi)},
      {u"Big", REG_QWORD, bytes(&qword, 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    ASSERT_EQ(SetPrinterDataW(h, W(c.name), c.type, const_cast<BYTE*>(c.data.data()), DWORD(c.data.size())),
              DWORD(ERROR_SUCCESS));
    DWORD type = 0, needed = 0;
    DWORD status = GetPrinterDataW(h, W(c.name), &type, nullptr, 0, &needed);
    EXPECT_EQ(status, c.data.empty() ? DWORD(ERROR_SUCCESS) : DWORD(ERROR_MORE_DATA));
    EXPECT_EQ(needed, c.data.size());
    std::vector<BYTE> back(needed);
    EXPECT_EQ(GetPrinterDataExW(h, u"PrinterDriverData", c.name, &type, back.data(), needed, &needed),
              DWORD(ERROR_SUCCESS));
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(back, c.data);
  }
  DWORD count = 0, needed = 0;
  EXPECT_EQ(EnumPrinterDataExW(h, u"PrinterDriverData", nullptr, 0, &needed, &count), DWORD(ERROR_MORE_DATA));
  std::vector<BYTE> all(needed);
  ASSERT_EQ(EnumPrinterDataExW(h, u"PrinterDriverData", all.data(), needed, &needed, &count), DWORD(ERROR_SUCCESS));
  ASSERT_EQ(count, cases.size());
  auto* values = reinterpret_cast<PRINTER_ENUM_VALUESW*>(all.data());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(Str(values[i].pValueName), cases[i].name);  // in the order written
    EXPECT_EQ(std::vector<BYTE>(values[i].pData, values[i].pData + values[i].cbData), cases[i].data);
  }

  // Another key of the printer is separate from PrinterDriverData.
  EXPECT_EQ(SetPrinterDataExW(h, u"Sub\\Deep", u"Text", REG_DWORD, reinterpret_cast<BYTE*>(&dword), 4),
            DWORD(ERROR_SUCCESS));
  DWORD type = 0, value = 0;
  EXPECT_EQ(GetPrinterDataExW(h, u"sub\\deep", u"TEXT", &type, reinterpret_cast<BYTE*>(&value), 4, &needed),
            DWORD(ERROR_SUCCESS));
  EXPECT_EQ(type, DWORD(REG_DWORD));
  EXPECT_EQ(GetPrinterDataW(h, W(u"Text"), &type, nullptr, 0, &needed), DWORD(ERROR_MORE_DATA));
  EXPECT_EQ(type, DWORD(REG_SZ));

  // The ANSI forms widen names and string data byte by byte.
  EXPECT_EQ(SetPrinterDataA(h, const_cast<char*>("Ansi"), REG_SZ, (BYTE*)"caf\xE9", 5), DWORD(ERROR_SUCCESS));
  WCHAR wide[5] = {};
  EXPECT_EQ(GetPrinterDataW(h, W(u"Ansi"), &type, reinterpret_cast<BYTE*>(wide), 10, &needed), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(std::u16string(wide, 4), u"caf\u00e9");
  char narrow[8] = {};
  EXPECT_EQ(GetPrinterDataA(h, const_cast<char*>("Text"), &type, (BYTE*)narrow, 8, &needed), DWORD(ERROR_MORE_DATA));
  EXPECT_EQ(needed, 12u);  // one byte a character, terminator included
  BYTE none = 0;
  ASSERT_EQ(SetPrinterDataW(h, W(u"Blank"), REG_SZ, &none, 0), DWORD(ERROR_SUCCESS));
  needed = 99;
  EXPECT_EQ(GetPrinterDataA(h, const_cast<char*>("Blank"), &type, (BYTE*)narrow, 8, &needed), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(needed, 0u);
  EXPECT_EQ(type, DWORD(REG_SZ));

  EXPECT_EQ(DeletePrinterDataW(h, W(u"Blob")), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(GetPrinterDataW(h, W(u"Blob"), &type, nullptr, 0, &needed), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(DeletePrinterDataW(h, W(u"Blob")), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(DeletePrinterDataExW(h, u"Sub\\Deep", u"Text"), DWORD(ERROR_SUCCESS));

  // A printer deleted and added again starts without the old data.
  ASSERT_TRUE(DeletePrinter(h));
  ClosePrinter(h);
  ASSERT_TRUE(AddTestPrinter(u"Office", u"OutPort"));
  h = Open(u"Office", PRINTER_ACCESS_USE);
  EXPECT_EQ(GetPrinterDataW(h, W(u"Text"), &type, nullptr, 0, &needed), DWORD(ERROR_FILE_NOT_FOUND));
  ClosePrinter(h);
}

// Each value read through the registry or the printer-data calls counts once, a size query
// too (it reaches the store), a missing value too; writes and enumerations do not. The log
// names each value with its reads, and only while it is on.
TEST_F(Spooler, StoreReadsAreCountedAndNamed) {
  HANDLE h = Open(u"Office", PRINTER_ALL_ACCESS);
  DWORD one = 1;
  ASSERT_EQ(SetPrinterDataW(h, W(u"Flag"), REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), DWORD(ERROR_SUCCESS));
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, W(u"Software\\Bench"), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, W(u"Level"), 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_SUCCESS);
  DWORD type = 0, value = 0, size = 4, needed = 0;
  const uint64_t before = platform::StoreReadCount();
  EXPECT_EQ(GetPrinterDataW(h, W(u"Flag"), &type, reinterpret_cast<BYTE*>(&value), 4, &needed), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(platform::StoreReadCount(), before + 1);

  platform::StartStoreReadLog();
  EXPECT_EQ(GetPrinterDataW(h, W(u"Flag"), &type, nullptr, 0, &needed), DWORD(ERROR_MORE_DATA));
  EXPECT_EQ(GetPrinterDataExW(h, W(u"PrinterDriverData"), W(u"Flag"), &type, reinterpret_cast<BYTE*>(&value), 4,
                              &needed),
            DWORD(ERROR_SUCCESS));
  EXPECT_EQ(GetPrinterDataW(h, W(u"Missing"), &type, nullptr, 0, &needed), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(RegQueryValueExW(key, W(u"Level"), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, W(u"Other"), 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_SUCCESS);
  WCHAR name[16];
  DWORD length = 16;
  EXPECT_EQ(RegEnumValueW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(platform::StoreReadCount(), before + 5);
  const std::vector<platform::StoreRead> log = platform::StopStoreReadLog();
  ASSERT_EQ(log.size(), 3u);
  // A registry value is named by its key's path from its hive, printer data by the printer.
  EXPECT_TRUE(log[0].name.starts_with(u"HKCU\\")) << platform::Utf16ToUtf8(log[0].name);
  EXPECT_TRUE(log[0].name.ends_with(u"\\Software\\Bench\\Level")) << platform::Utf16ToUtf8(log[0].name);
  EXPECT_EQ(log[0].count, 1u);
  EXPECT_EQ(log[1], (platform::StoreRead{u"Office:PrinterDriverData\\Flag", 2}));
  EXPECT_EQ(log[2], (platform::StoreRead{u"Office:PrinterDriverData\\Missing", 1}));

  EXPECT_EQ(GetPrinterDataW(h, W(u"Flag"), &type, nullptr, 0, &needed), DWORD(ERROR_MORE_DATA));
  EXPECT_EQ(platform::StoreReadCount(), before + 6);
  EXPECT_TRUE(platform::StoreReadLog().empty());
  RegCloseKey(key);
  ClosePrinter(h);
}

TEST_F(Spooler, SetPrinterChangesFieldsAndDevMode) {
  HANDLE h = Open(u"Office", PRINTER_ALL_ACCESS);
  auto b = GetChecked([&](BYTE* p, DWORD cb, DWORD* n) { return GetPrinterW(h, 2, p, cb, n); }, 0);
  auto info = *reinterpret_cast<PRINTER_INFO_2W*>(b.data());
  auto letter = MakeDevMode(DMPAPER_LETTER, 0x77);
  info.pComment = W(u"moved");
  info.pLocation = W(u"hall");
  info.pDevMode = reinterpret_cast<LPDEVMODEW>(letter.data());
  ASSERT_TRUE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&info), 0)) << GetLastError();
  b = GetChecked([&](BYTE* p, DWORD cb, DWORD* n) { return GetPrinterW(h, 2, p, cb, n); }, 0);
  auto* after = reinterpret_cast<PRINTER_INFO_2W*>(b.data());
  EXPECT_EQ(Str(after->pComment), u"moved");
  EXPECT_EQ(Str(after->pLocation), u"hall");
  EXPECT_EQ(0, std::memcmp(after->pDevMode, letter.data(), letter.size()));

  PRINTER_INFO_8W info8{reinterpret_cast<LPDEVMODEW>(devmode_.data())};
  ASSERT_TRUE(SetPrinterW(h, 8, reinterpret_cast<LPBYTE>(&info8), 0));
  b = GetChecked([&](BYTE* p, DWORD cb, DWORD* n) { return GetPrinterW(h, 8, p, cb, n); }, 0);
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_8W*>(b.data())->pDevMode->dmPaperSize, DMPAPER_A4);

  // The printer's key carries its port, as the printing system's programs read it.
  auto keyPort = [] {
    WCHAR port[64] = {};
    DWORD size = sizeof port;
    const LONG status = RegGetValueW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print\\Printers\\Office",
                                     u"Port", RRF_RT_REG_SZ, nullptr, port, &size);
    return status == ERROR_SUCCESS ? std::u16string(port) : std::u16string(u"(none)");
  };
  EXPECT_EQ(keyPort(), u"OutPort");

  // The record's strings point into the buffer: it stays alive while the record is used.
  b = GetChecked([&](BYTE* p, DWORD cb, DWORD* n) { return GetPrinterW(h, 2, p, cb, n); }, 0);
  info = *reinterpret_cast<PRINTER_INFO_2W*>(b.data());
  info.pPortName = W(u"NoSuchPort");
  EXPECT_FALSE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&info), 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_UNKNOWN_PORT));
  ClosePrinter(h);

  PRINTER_INFO_2W dup{};
  dup.pPrinterName = W(u"OFFICE");
  dup.pPortName = W(u"OutPort");
  dup.pDriverName = W(u"ZO Office");
  EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&dup)), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINTER_ALREADY_EXISTS));
  dup.pPrinterName = W(u"Back\\slash");
  EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&dup)), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
  dup.pPrinterName = W(u"Other");
  dup.pDriverName = W(u"Unknown");
  EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&dup)), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_UNKNOWN_PRINTER_DRIVER));
  HANDLE none = nullptr;
  EXPECT_FALSE(OpenPrinterW(W(u"Other"), &none, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
}

TEST_F(Spooler, JobToFilePortArrivesByteExact) {
  WriteHostFile(outFile_, std::string(100000, 'x'));  // replaced, not appended to or overwritten in part
  HANDLE h = Open(u"Office", PRINTER_ACCESS_USE);
  std::string data = RandomBytes(300000, 1);
  auto [job, ok] = Print(h, data);
  ASSERT_TRUE(ok) << GetLastError();
  EXPECT_EQ(zotest::ReadHostFile(outFile_), data);

  std::vector<BYTE> buf;
  JOB_INFO_2W* j = Job2(h, job, &buf);
  EXPECT_EQ(j->JobId, job);
  EXPECT_EQ(Str(j->pDocument), u"Report");
  EXPECT_EQ(Str(j->pUserName), u"tester");
  EXPECT_EQ(Str(j->pPrinterName), u"Office");
  EXPECT_EQ(Str(j->pDatatype), u"RAW");
  EXPECT_EQ(Str(j->pDriverName), u"ZO Office");
  EXPECT_EQ(j->Size, data.size());
  EXPECT_EQ(j->TotalPages, 2u);
  EXPECT_EQ(j->PagesPrinted, 2u);
  EXPECT_TRUE(j->Status & JOB_STATUS_PRINTED);
  EXPECT_FALSE(j->Status & (JOB_STATUS_ERROR | JOB_STATUS_SPOOLING));
  EXPECT_GE(j->Submitted.wYear, 2024);
  ASSERT_NE(j->pDevMode, nullptr);
  EXPECT_EQ(j->pDevMode->dmPaperSize, DMPAPER_A4);
  auto one = GetChecked([&, id = job](BYTE* b, DWORD cb, DWORD* n) { return GetJobW(h, id, 1, b, cb, n); }, 96);
  EXPECT_EQ(reinterpret_cast<JOB_INFO_1W*>(one.data())->TotalPages, 2u);

  // The document's output file wins over the port; a Windows path lands below the root.
  fs::create_directories(dir_ + "/root/Jobs");
  auto [job2, ok2] = Print(h, "second", u"C:\\jobs\\second.prn");
  ASSERT_TRUE(ok2);
  EXPECT_GT(job2, job);
  EXPECT_EQ(zotest::ReadHostFile(dir_ + "/root/Jobs/second.prn"), "second");
  EXPECT_EQ(zotest::ReadHostFile(outFile_), data);

  // A job handle reads its job.
  const std::string jobNumber = std::to_string(job);
  std::u16string jobName = u"Office,Job " + std::u16string(jobNumber.begin(), jobNumber.end());
  HANDLE jh = nullptr;
  ASSERT_TRUE(OpenPrinterW(jobName.data(), &jh, nullptr));
  EXPECT_EQ(Job2(jh, job, &buf)->Size, data.size());
  ClosePrinter(jh);

  // Output into a folder that does not exist fails and says so.
  auto [job3, ok3] = Print(h, "lost", u"C:\\missing\\x.prn");
  EXPECT_FALSE(ok3);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(Job2(h, job3, &buf)->Status & JOB_STATUS_ERROR);
  ClosePrinter(h);
}

// A job's row is written whole once, DEVMODE and all, with its spool file: spooling and
// delivering it write only what they change, counted here by triggers another connection
// puts on the table. The row still tells the pages and bytes while the job spools, and a
// cancelled job's next page fails as cancelled.
TEST_F(Spooler, JobRowIsWrittenWholeOnceAndThenOnlyWhatChanges) {
  HANDLE h = Open(u"Office", PRINTER_ACCESS_USE);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(platform::StorePath().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE row_writes(kind TEXT);"
                         "CREATE TRIGGER inserted AFTER INSERT ON spl_jobs BEGIN"
                         " INSERT INTO row_writes VALUES('insert'); END;"
                         "CREATE TRIGGER whole AFTER UPDATE OF devmode, document, user, datatype ON spl_jobs BEGIN"
                         " INSERT INTO row_writes VALUES('whole'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  const auto count = [&](const char* kind) {
    sqlite3_stmt* q = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM row_writes WHERE kind=?1", -1, &q, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(q, 1, kind, -1, SQLITE_STATIC);
      if (sqlite3_step(q) == SQLITE_ROW) n = sqlite3_column_int(q, 0);
    }
    sqlite3_finalize(q);
    return n;
  };

  std::string data = RandomBytes(150000, 3);
  auto [job, ok] = Print(h, data);
  ASSERT_TRUE(ok) << GetLastError();
  EXPECT_EQ(zotest::ReadHostFile(outFile_), data);
  EXPECT_EQ(count("insert"), 1);
  EXPECT_EQ(count("whole"), 0);
  std::vector<BYTE> buf;
  JOB_INFO_2W* j = Job2(h, job, &buf);
  EXPECT_EQ(j->TotalPages, 2u);
  EXPECT_EQ(j->Size, data.size());
  ASSERT_NE(j->pDevMode, nullptr);
  EXPECT_EQ(j->pDevMode->dmPaperSize, DMPAPER_A4);

  DOC_INFO_1W doc{W(u"Spooling"), nullptr, W(u"RAW")};
  DWORD spooling = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(spooling, 0u);
  ASSERT_TRUE(StartPagePrinter(h));
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(h, data.data(), 1000, &written));
  ASSERT_TRUE(EndPagePrinter(h));
  j = Job2(h, spooling, &buf);
  EXPECT_EQ(j->TotalPages, 1u) << "pages while spooling";
  EXPECT_EQ(j->Size, 1000u);
  EXPECT_TRUE(j->Status & JOB_STATUS_SPOOLING);
  ASSERT_TRUE(SetJobW(h, spooling, 0, nullptr, JOB_CONTROL_CANCEL));
  ASSERT_TRUE(StartPagePrinter(h));
  EXPECT_FALSE(EndPagePrinter(h));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINT_CANCELLED));
  EXPECT_FALSE(WritePrinter(h, data.data(), 10, &written));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINT_CANCELLED));
  EXPECT_EQ(count("insert"), 2);
  EXPECT_EQ(count("whole"), 0);
  AbortPrinter(h);
  ClosePrinter(h);
  sqlite3_close(db);
}

// A job's DEVMODE with a driver's private part of several database pages is written to the
// store's log once: the job's state changes (spooling, delivery, a pause) each log the pages
// of the job's row alone. A job row an earlier version wrote, its DEVMODE inside it, still
// answers its DEVMODE, and keeps it after a change.
TEST_F(Spooler, AJobsLargeDevModeIsLoggedOnce) {
  devmode_ = MakeDevMode(DMPAPER_A3, 0x6B, 9200);
  ASSERT_TRUE(AddTestPrinter(u"Large", u"OutPort"));
  HANDLE h = Open(u"Large", PRINTER_ACCESS_ADMINISTER);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(platform::StorePath().c_str(), &db), SQLITE_OK);
  // The log's frames since the last call (busy, log frames, moved), the log then emptied.
  const auto framesLogged = [&] {
    int frames = -1;
    for (const char* sql : {"PRAGMA wal_checkpoint(PASSIVE)", "PRAGMA wal_checkpoint(TRUNCATE)"}) {
      sqlite3_stmt* q = nullptr;
      const bool ran = sqlite3_prepare_v2(db, sql, -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW &&
                       sqlite3_column_int(q, 0) == 0;
      if (frames < 0 && ran) frames = sqlite3_column_int(q, 1);
      if (!ran) frames = -1;
      sqlite3_finalize(q);
    }
    return frames;
  };
  const auto expectDevMode = [&](DWORD job) {
    std::vector<BYTE> buf;
    JOB_INFO_2W* j = Job2(h, job, &buf);
    ASSERT_NE(j->pDevMode, nullptr);
    ASSERT_EQ(j->pDevMode->dmDriverExtra, 9200);
    EXPECT_EQ(0, std::memcmp(j->pDevMode, devmode_.data(), devmode_.size()));
  };
  ASSERT_GE(framesLogged(), 0);  // the set-up's log emptied

  auto [job, ok] = Print(h, RandomBytes(20000, 9));
  ASSERT_TRUE(ok) << GetLastError();
  // Start (the row, the DEVMODE's 3 pages, the free list), two pages, delivery and its end:
  // the DEVMODE's pages once, not again with each change of the row's size.
  const int printed = framesLogged();
  EXPECT_GT(printed, 3);
  EXPECT_LE(printed, 14);
  expectDevMode(job);
  ASSERT_TRUE(SetJobW(h, job, 0, nullptr, JOB_CONTROL_PAUSE)) << GetLastError();
  EXPECT_EQ(framesLogged(), 1) << "a pause logs the job's row page alone";
  expectDevMode(job);

  // A row as an earlier version wrote it: the DEVMODE in the row, nothing beside it.
  ASSERT_EQ(sqlite3_exec(db,
                         "UPDATE spl_jobs SET devmode=(SELECT devmode FROM spl_job_devmodes WHERE job=spl_jobs.id);"
                         " DELETE FROM spl_job_devmodes;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  expectDevMode(job);
  ASSERT_TRUE(SetJobW(h, job, 0, nullptr, JOB_CONTROL_RESUME)) << GetLastError();
  expectDevMode(job);
  ASSERT_TRUE(SetJobW(h, job, 0, nullptr, JOB_CONTROL_DELETE)) << GetLastError();
  sqlite3_stmt* left = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT (SELECT count(*) FROM spl_jobs) + (SELECT count(*) FROM spl_job_devmodes)",
                               -1, &left, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(left), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(left, 0), 0) << "a deleted job leaves its DEVMODE behind";
  sqlite3_finalize(left);
  ClosePrinter(h);
  sqlite3_close(db);
}

TEST_F(Spooler, FilePseudoPortNeedsAnOutputFile) {
  ASSERT_TRUE(AddTestPrinter(u"ToFile", u"FILE:"));
  HANDLE h = Open(u"ToFile", PRINTER_ACCESS_USE);
  DOC_INFO_1W doc{W(u"d"), nullptr, nullptr};
  EXPECT_EQ(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  std::string target = dir_ + "/out/file-port.prn";
  auto [job, ok] = Print(h, "via FILE:", std::u16string(target.begin(), target.end()).c_str());
  EXPECT_TRUE(ok);
  EXPECT_EQ(zotest::ReadHostFile(target), "via FILE:");
  doc.pOutputFile = W(u"x");
  doc.pDatatype = W(u"NT EMF 1.008");
  EXPECT_EQ(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATATYPE));
  DWORD written = 0;
  EXPECT_FALSE(WritePrinter(h, const_cast<char*>("x"), 1, &written));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SPL_NO_STARTDOC));
  ClosePrinter(h);
}

TEST_F(Spooler, JobToTcpPortArrivesByteExact) {
  for (size_t size : {size_t(0), size_t(1), size_t(5 * 1024 * 1024 + 3)}) {
    SCOPED_TRACE(size);
    Listener listener;
    std::u16string port = u"Raw" + std::u16string(1, char16_t(u'0' + size % 10));
    platform::DeletePort(port);
    ASSERT_EQ(platform::AddPort(port, platform::PortKind::Tcp, u"127.0.0.1", listener.port()), DWORD(ERROR_SUCCESS));
    std::u16string name = u"Net" + port;
    ASSERT_TRUE(AddTestPrinter(name.c_str(), port.c_str()));
    HANDLE h = Open(name.c_str(), PRINTER_ACCESS_USE);
    std::string data = RandomBytes(size, 7);
    auto [job, ok] = Print(h, data);
    ASSERT_TRUE(ok) << GetLastError();
    EXPECT_TRUE(listener.Received() == data) << "received " << listener.Received().size() << " bytes";
    std::vector<BYTE> buf;
    EXPECT_TRUE(Job2(h, job, &buf)->Status & JOB_STATUS_PRINTED);
    ClosePrinter(h);
  }
}

TEST_F(Spooler, FailedDeliveryFailsTheJobAndRestartRetriesIt) {
  ASSERT_EQ(platform::AddPort(u"Dead", platform::PortKind::Tcp, u"127.0.0.1", ClosedPort()), DWORD(ERROR_SUCCESS));
  ASSERT_TRUE(AddTestPrinter(u"Net", u"Dead"));
  HANDLE h = Open(u"Net", PRINTER_ALL_ACCESS);
  auto [job, ok] = Print(h, "never arrives");
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CONNECTION_REFUSED));
  std::vector<BYTE> buf;
  EXPECT_TRUE(Job2(h, job, &buf)->Status & JOB_STATUS_ERROR);
  EXPECT_FALSE(Job2(h, job, &buf)->Status & JOB_STATUS_PRINTED);

  Listener listener;
  ASSERT_EQ(platform::AddPort(u"Alive", platform::PortKind::Tcp, u"127.0.0.1", listener.port()), DWORD(ERROR_SUCCESS));
  ASSERT_TRUE(MoveToPort(h, u"Alive")) << GetLastError();
  ASSERT_TRUE(SetJobW(h, job, 0, nullptr, JOB_CONTROL_RESTART)) << GetLastError();
  EXPECT_EQ(listener.Received(), "never arrives");
  EXPECT_EQ(Job2(h, job, &buf)->Status & (JOB_STATUS_PRINTED | JOB_STATUS_ERROR), DWORD(JOB_STATUS_PRINTED));
  ClosePrinter(h);
}

// The queue as an administration tool sees and clears it: failed jobs listed with their size
// and error status (and a window of the list by FirstJob and NoJobs), removed with their spool
// files by JOB_CONTROL_DELETE and _CANCEL; an unknown job or command is refused.
TEST_F(Spooler, FailedJobsAreListedAndDeletedWithTheirSpoolFiles) {
  ASSERT_EQ(platform::AddPort(u"Dead", platform::PortKind::Tcp, u"127.0.0.1", ClosedPort()), DWORD(ERROR_SUCCESS));
  ASSERT_TRUE(AddTestPrinter(u"Net", u"Dead", 0));
  HANDLE h = Open(u"Net", PRINTER_ALL_ACCESS);
  const std::string sizes[] = {"first", "the second job", "third"};
  std::vector<DWORD> ids;
  for (const std::string& data : sizes) {
    auto [job, ok] = Print(h, data);
    ASSERT_NE(job, 0u);
    EXPECT_FALSE(ok);
    ids.push_back(job);
  }
  auto spoolFile = [](DWORD id) { return platform::SpoolDirectory() + "/" + std::to_string(id) + ".spl"; };
  DWORD count = 0;
  auto listed = GetChecked([&](BYTE* b, DWORD cb, DWORD* n) { return EnumJobsW(h, 1, 1, 2, b, cb, n, &count); },
                           sizeof(JOB_INFO_2W));
  ASSERT_EQ(count, 1u);
  const JOB_INFO_2W& second = *reinterpret_cast<JOB_INFO_2W*>(listed.data());
  EXPECT_EQ(second.JobId, ids[1]);
  EXPECT_EQ(second.Size, sizes[1].size());
  EXPECT_EQ(second.Status & (JOB_STATUS_ERROR | JOB_STATUS_PRINTED), DWORD(JOB_STATUS_ERROR));
  EXPECT_EQ(second.Position, 2u);
  for (DWORD id : ids) EXPECT_TRUE(fs::exists(spoolFile(id))) << id;

  ASSERT_TRUE(SetJobW(h, ids[0], 0, nullptr, JOB_CONTROL_DELETE)) << GetLastError();
  ASSERT_TRUE(SetJobW(h, ids[1], 0, nullptr, JOB_CONTROL_CANCEL)) << GetLastError();
  EXPECT_FALSE(fs::exists(spoolFile(ids[0])));
  EXPECT_FALSE(fs::exists(spoolFile(ids[1])));
  listed = GetChecked([&](BYTE* b, DWORD cb, DWORD* n) { return EnumJobsW(h, 0, 10, 1, b, cb, n, &count); },
                      sizeof(JOB_INFO_1W));
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(reinterpret_cast<JOB_INFO_1W*>(listed.data())->JobId, ids[2]);
  EXPECT_EQ(reinterpret_cast<JOB_INFO_1W*>(listed.data())->Position, 1u);

  DWORD needed = 0;
  EXPECT_TRUE(EnumJobsW(h, 5, 10, 1, nullptr, 0, &needed, &count));  // past the end: nothing
  EXPECT_EQ(count, 0u);
  for (DWORD gone : {ids[0], DWORD(999999)}) {
    EXPECT_FALSE(SetJobW(h, gone, 0, nullptr, JOB_CONTROL_RESTART));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GetJobW(h, gone, 1, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  }
  EXPECT_FALSE(SetJobW(h, ids[2], 0, nullptr, 99));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(SetJobW(h, ids[2], 3, nullptr, 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_LEVEL));
  ClosePrinter(h);
}

TEST_F(Spooler, PausedPrinterHoldsJobsUntilResumed) {
  HANDLE h = Open(u"Office", PRINTER_ALL_ACCESS);
  ASSERT_TRUE(SetPrinterW(h, 0, nullptr, PRINTER_CONTROL_PAUSE));
  auto [job, ok] = Print(h, "held");
  ASSERT_TRUE(ok);
  EXPECT_FALSE(fs::exists(outFile_));
  std::vector<BYTE> buf;
  JOB_INFO_2W* j = Job2(h, job, &buf);
  EXPECT_FALSE(j->Status & JOB_STATUS_PRINTED);
  EXPECT_EQ(j->Position, 1u);
  auto p2 = GetChecked([&](BYTE* p, DWORD cb, DWORD* n) { return GetPrinterW(h, 2, p, cb, n); }, 0);
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(p2.data())->cJobs, 1u);
  EXPECT_TRUE(reinterpret_cast<PRINTER_INFO_2W*>(p2.data())->Status & PRINTER_STATUS_PAUSED);

  // The store is shared: a reopened connection (as another process) sees the queued job.
  platform::SetStorePath(platform::StorePath());
  EXPECT_EQ(Str(Job2(h, job, &buf)->pDocument), u"Report");

  ASSERT_TRUE(SetPrinterW(h, 0, nullptr, PRINTER_CONTROL_RESUME));
  EXPECT_EQ(zotest::ReadHostFile(outFile_), "held");
  EXPECT_TRUE(Job2(h, job, &buf)->Status & JOB_STATUS_PRINTED);
  ClosePrinter(h);
}

// A printed job leaves the queue, spool file and all, unless its printer keeps printed
// documents; a job that failed stays either way. A job's place counts the unfinished jobs
// before it, alike when it is asked for alone and in the list.
TEST_F(Spooler, PrintedJobsLeaveTheQueueUnlessThePrinterKeepsThem) {
  ASSERT_EQ(platform::AddPort(u"Dead", platform::PortKind::Tcp, u"127.0.0.1", ClosedPort()), DWORD(ERROR_SUCCESS));
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    const DWORD attributes = keep ? DWORD{PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS} : 0;
    const std::u16string name = keep ? u"Keeps" : u"Drops", dead = name + u" dead";
    ASSERT_TRUE(AddTestPrinter(name.c_str(), u"OutPort", attributes));
    ASSERT_TRUE(AddTestPrinter(dead.c_str(), u"Dead", attributes));
    HANDLE h = Open(name.c_str(), PRINTER_ALL_ACCESS);
    ASSERT_TRUE(SetPrinterW(h, 0, nullptr, PRINTER_CONTROL_PAUSE));
    const DWORD first = Print(h, "first").first, second = Print(h, "second").first;
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    std::vector<BYTE> buf;
    EXPECT_EQ(Job2(h, first, &buf)->Position, 1u);
    EXPECT_EQ(Job2(h, second, &buf)->Position, 2u);
    DWORD count = 0;
    auto listed = GetChecked([&](BYTE* b, DWORD cb, DWORD* n) { return EnumJobsW(h, 0, 10, 1, b, cb, n, &count); }, 0);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(reinterpret_cast<JOB_INFO_1W*>(listed.data())[1].Position, 2u);

    ASSERT_TRUE(SetPrinterW(h, 0, nullptr, PRINTER_CONTROL_RESUME));
    EXPECT_EQ(zotest::ReadHostFile(outFile_), "second");
    const std::string spooled = platform::SpoolDirectory() + "/" + std::to_string(first) + ".spl";
    DWORD needed = 0;
    if (keep) {
      EXPECT_TRUE(Job2(h, first, &buf)->Status & JOB_STATUS_PRINTED);
      EXPECT_EQ(Job2(h, second, &buf)->Position, 1u);  // a printed job before it no longer counts
      EXPECT_TRUE(fs::exists(spooled));
    } else {
      EXPECT_FALSE(GetJobW(h, first, 1, nullptr, 0, &needed));
      EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
      EXPECT_FALSE(fs::exists(spooled));
    }
    count = 99;
    if (keep)
      GetChecked([&](BYTE* b, DWORD cb, DWORD* n) { return EnumJobsW(h, 0, 10, 1, b, cb, n, &count); }, 0);
    else
      EXPECT_TRUE(EnumJobsW(h, 0, 10, 1, nullptr, 0, &needed, &count));
    EXPECT_EQ(count, keep ? 2u : 0u);
    ClosePrinter(h);

    HANDLE d = Open(dead.c_str(), PRINTER_ALL_ACCESS);
    const auto [failed, ok] = Print(d, "never arrives");
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Job2(d, failed, &buf)->Status & JOB_STATUS_ERROR);
    ClosePrinter(d);
  }
}

TEST_F(Spooler, JobControlByOwnerOnly) {
  platform::SetCurrentUser(u"alice", false);
  HANDLE alice = Open(u"Office", PRINTER_ACCESS_USE);
  DOC_INFO_1W doc{W(u"long"), nullptr, nullptr};
  DWORD job = StartDocPrinterW(alice, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(job, 0u);
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(alice, const_cast<char*>("abc"), 3, &written));

  platform::SetCurrentUser(u"bob", false);
  HANDLE bob = Open(u"Office", PRINTER_ACCESS_USE);
  EXPECT_FALSE(SetJobW(bob, job, 0, nullptr, JOB_CONTROL_CANCEL));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  DWORD count = 0;
  auto jobs = GetChecked([&](BYTE* b, DWORD cb, DWORD* n) { return EnumJobsW(bob, 0, 10, 1, b, cb, n, &count); },
                         sizeof(JOB_INFO_1W));
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(Str(reinterpret_cast<JOB_INFO_1W*>(jobs.data())->pUserName), u"alice");
  EXPECT_TRUE(reinterpret_cast<JOB_INFO_1W*>(jobs.data())->Status & JOB_STATUS_SPOOLING);
  ClosePrinter(bob);

  platform::SetCurrentUser(u"alice", false);
  JOB_INFO_1W rename{};
  rename.pDocument = W(u"renamed");
  rename.Priority = 5;
  EXPECT_TRUE(SetJobW(alice, job, 1, reinterpret_cast<LPBYTE>(&rename), 0));
  std::vector<BYTE> buf;
  EXPECT_EQ(Str(Job2(alice, job, &buf)->pDocument), u"renamed");
  EXPECT_EQ(Job2(alice, job, &buf)->Priority, 5u);
  EXPECT_TRUE(SetJobW(alice, job, 0, nullptr, JOB_CONTROL_CANCEL));
  EXPECT_FALSE(WritePrinter(alice, const_cast<char*>("def"), 3, &written));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINT_CANCELLED));
  EXPECT_FALSE(EndDocPrinter(alice));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINT_CANCELLED));
  EXPECT_FALSE(fs::exists(outFile_));
  DWORD needed = 0;
  EXPECT_FALSE(GetJobW(alice, job, 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

  // An aborted document leaves neither a job nor output.
  job = StartDocPrinterW(alice, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_TRUE(WritePrinter(alice, const_cast<char*>("abc"), 3, &written));
  ASSERT_TRUE(AbortPrinter(alice));
  EXPECT_FALSE(GetJobW(alice, job, 1, nullptr, 0, &needed));
  EXPECT_TRUE(fs::is_empty(platform::SpoolDirectory()));
  ClosePrinter(alice);
}

// A job reaches the printer only when the printer took every byte and then ended the
// connection in order; every other ending fails the job, with the error for the caller
// and in the job's status, within the port's time limit.
TEST_F(Spooler, TcpJobIsPrintedOnlyWhenThePrinterTookEveryByteAndClosedInOrder) {
  struct Case {
    BadPrinter::Kind kind;
    const char* what;
    std::vector<DWORD> errors;  // empty: printed
  };
  // A printer that resets while the connection is still being made is seen as refusing it.
  const std::vector<DWORD> broken = {ERROR_NETNAME_DELETED, ERROR_GRACEFUL_DISCONNECT, ERROR_CONNECTION_REFUSED};
  const Case cases[] = {
      {BadPrinter::kClosesAtOnce, "closes at once", broken},
      {BadPrinter::kResets, "resets", broken},
      {BadPrinter::kClosesAfter64K, "closes after 64 KiB", broken},
      {BadPrinter::kStopsReading, "stops reading", {ERROR_TIMEOUT}},
      {BadPrinter::kNeverCloses, "keeps sending status and never closes", {ERROR_TIMEOUT}},
      {BadPrinter::kChattyButSound, "sends status and closes at the end", {}},
  };
  const std::string data = RandomBytes(206913, 3);
  char16_t n = u'0';
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BadPrinter printer(c.kind);
    std::u16string port = u"Raw" + std::u16string(1, ++n), name = u"Net" + std::u16string(1, n);
    ASSERT_EQ(platform::AddPort(port, platform::PortKind::Tcp, u"127.0.0.1", printer.port()), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(platform::SetPortTimeout(port, 2), DWORD(ERROR_SUCCESS));
    ASSERT_TRUE(AddTestPrinter(name.c_str(), port.c_str()));
    HANDLE h = Open(name.c_str(), PRINTER_ACCESS_USE);
    auto start = std::chrono::steady_clock::now();
    auto [job, ok] = Print(h, data);
    DWORD error = ok ? 0 : GetLastError();
    EXPECT_LT(SecondsSince(start), 8.0) << "the port's time limit is 2 seconds for the whole job";
    std::vector<BYTE> buf;
    DWORD status = Job2(h, job, &buf)->Status & (JOB_STATUS_PRINTED | JOB_STATUS_ERROR);
    if (c.errors.empty()) {
      EXPECT_TRUE(ok) << error;
      EXPECT_EQ(printer.received(), data.size());
      EXPECT_EQ(status, DWORD(JOB_STATUS_PRINTED));
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(std::find(c.errors.begin(), c.errors.end(), error), c.errors.end()) << "error " << error;
      EXPECT_EQ(status, DWORD(JOB_STATUS_ERROR));
    }
    ClosePrinter(h);
  }
  EXPECT_EQ(platform::SetPortTimeout(u"Nowhere", 5), DWORD(ERROR_UNKNOWN_PORT));
}

// Devices and pipes are valid targets of a file port (a printer's device node): they are
// written with a bounded wait, and a pipe nobody reads, or a reader that stops, fails the
// job at the port's time limit instead of holding it for ever.
TEST_F(Spooler, DeviceOrPipeIsWrittenWithinThePortsTimeLimit) {
  std::string fifo = dir_ + "/out/printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(platform::AddPort(u"Pipe", platform::PortKind::File, plat_u16(fifo)), DWORD(ERROR_SUCCESS));
  ASSERT_EQ(platform::SetPortTimeout(u"Pipe", 1), DWORD(ERROR_SUCCESS));
  ASSERT_TRUE(AddTestPrinter(u"Device", u"Pipe"));
  HANDLE h = Open(u"Device", PRINTER_ACCESS_USE);
  const std::string data = RandomBytes(1 << 20, 5);
  std::vector<BYTE> buf;
  {
    FifoReader reader(fifo, 0, SIZE_MAX, 0);
    auto [job, ok] = Print(h, data);
    EXPECT_TRUE(ok) << GetLastError();
    EXPECT_TRUE(reader.Received() == data) << reader.Received().size() << " bytes read";
    EXPECT_EQ(Job2(h, job, &buf)->Status & (JOB_STATUS_PRINTED | JOB_STATUS_ERROR), DWORD(JOB_STATUS_PRINTED));
  }
  struct Case {
    const char* what;
    int openAfterMs;
    size_t limit;
  };
  for (const Case& c : {Case{"nobody reads", 8000, 0}, Case{"the reader stops after 64 KiB", 0, 65536}}) {
    SCOPED_TRACE(c.what);
    // The reader takes everything after 8 seconds, so that a wait without a limit ends too.
    FifoReader reader(fifo, c.openAfterMs, c.limit, 8000);
    auto start = std::chrono::steady_clock::now();
    auto [job, ok] = Print(h, data);
    DWORD error = ok ? 0 : GetLastError();
    EXPECT_LT(SecondsSince(start), 6.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, DWORD(ERROR_TIMEOUT));
    EXPECT_EQ(Job2(h, job, &buf)->Status & (JOB_STATUS_PRINTED | JOB_STATUS_ERROR), DWORD(JOB_STATUS_ERROR));
  }
  // Printed means the reader took every byte: the last write fitting into the pipe's buffer
  // is no proof. A reader that takes 64 KiB of a 105 KB job and leaves fails it at once, one
  // that takes all and then leaves does not.
  ASSERT_EQ(platform::SetPortTimeout(u"Pipe", 5), DWORD(ERROR_SUCCESS));
  const std::string job105k = RandomBytes(105 * 1000, 6);
  for (const size_t limit : {size_t(65536), job105k.size()}) {
    const bool whole = limit == job105k.size();
    SCOPED_TRACE(whole ? "the reader takes every byte and leaves" : "the reader leaves after 64 KiB");
    FifoReader reader(fifo, 0, limit, 60000, 300);
    auto start = std::chrono::steady_clock::now();
    auto [job, ok] = Print(h, job105k);
    DWORD error = ok ? 0 : GetLastError();
    EXPECT_LT(SecondsSince(start), 3.0) << "the reader's leaving ends the wait, not the port's time limit";
    EXPECT_EQ(reader.Received().size(), limit);
    EXPECT_EQ(error, whole ? DWORD(ERROR_SUCCESS) : DWORD(ERROR_NETNAME_DELETED));
    EXPECT_EQ(Job2(h, job, &buf)->Status & (JOB_STATUS_PRINTED | JOB_STATUS_ERROR),
              DWORD(whole ? JOB_STATUS_PRINTED : JOB_STATUS_ERROR));
  }
  ClosePrinter(h);
}

// A job's envelope carries passwords and codes: a file that a job makes is owner-only, and
// a file that a job replaces keeps its permissions, alike for the port's file and for a
// document's own output file. Nothing is left beside the target.
TEST_F(Spooler, OutputFilesAreOwnerOnlyAndReplacedFilesKeepTheirPermissions) {
  HANDLE h = Open(u"Office", PRINTER_ACCESS_USE);
  const std::string own = dir_ + "/out/document.prn";
  struct Case {
    const char* what;
    bool exists;
    fs::perms before;  // of the file replaced
    fs::perms after;
  };
  using P = fs::perms;
  const Case cases[] = {
      {"a new file", false, P::none, P::owner_read | P::owner_write},
      {"replacing an owner-only file", true, P::owner_read | P::owner_write, P::owner_read | P::owner_write},
      {"replacing a file everyone reads", true, P::owner_read | P::owner_write | P::group_read | P::others_read,
       P::owner_read | P::owner_write | P::group_read | P::others_read},
      {"replacing a file the group writes", true, P::owner_read | P::owner_write | P::group_read | P::group_write,
       P::owner_read | P::owner_write | P::group_read | P::group_write},
  };
  for (const std::string& target : {outFile_, own}) {
    const bool port = target == outFile_;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(port ? "port file, " : "document's output file, ") + c.what);
      fs::remove(target);
      if (c.exists) {
        WriteHostFile(target, "the previous job");
        fs::permissions(target, c.before, fs::perm_options::replace);
      }
      const std::string data = std::string("job: ") + c.what;
      auto [job, ok] = port ? Print(h, data) : Print(h, data, plat_u16(own).c_str());
      ASSERT_TRUE(ok) << GetLastError();
      EXPECT_EQ(zotest::ReadHostFile(target), data);
      EXPECT_EQ(Permissions(target), c.after);
      EXPECT_EQ(OthersIn(dir_ + "/out", fs::path(port ? own : outFile_).filename().string()),
                std::vector<std::string>{target});
    }
    fs::remove(target);
  }
  ClosePrinter(h);
}

// A delivery killed after it wrote and flushed the job's copy beside the target and before
// it renamed the copy into place leaves a copy that only its owner may read; the next
// spooler that looks at the jobs fails the job and removes the copy, and the job can be
// delivered again. The kernel kills the delivering child at its rename.
TEST_F(Spooler, CopyLeftByADeliveryKilledBeforeItsRenameIsPrivateAndRemoved) {
  const fs::perms everyone = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read;
  WriteHostFile(outFile_, "the previous job");
  fs::permissions(outFile_, everyone, fs::perm_options::replace);
  const std::string secret = "@PJL SET JOBPASSWORD=\"4716\"\r\n" + RandomBytes(200000, 11);
  int link[2];
  ASSERT_EQ(pipe(link), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The store's connection is the parent's; the platform opens its own in the child.
    HANDLE h = nullptr;
    DOC_INFO_1W doc{W(u"Secret"), nullptr, W(u"RAW")};
    DWORD id = OpenPrinterW(W(u"Office"), &h, nullptr) ? StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)) : 0;
    DWORD n = 0;
    if (!id || !WritePrinter(h, const_cast<char*>(secret.data()), static_cast<DWORD>(secret.size()), &n)) _exit(2);
    if (write(link[1], &id, sizeof id) != sizeof id || !KillAtNextRename()) _exit(3);
    EndDocPrinter(h);
    _exit(4);
  }
  close(link[1]);
  DWORD job = 0;
  ASSERT_EQ(read(link[0], &job, sizeof job), ssize_t(sizeof job));
  close(link[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
                                   << " (3: no seccomp filter)";
  platform::SetStorePath(platform::StorePath());  // this process's connection, opened anew

  const std::vector<std::string> left = OthersIn(dir_ + "/out", "job.prn");
  ASSERT_EQ(left.size(), 1u) << "the killed delivery's copy beside the target";
  EXPECT_TRUE(zotest::ReadHostFile(left[0]) == secret) << "the whole job, written and flushed";
  EXPECT_EQ(Permissions(left[0]), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(zotest::ReadHostFile(outFile_), "the previous job");

  // The next spooler to look at the jobs: the job failed, its copy gone, the target as it was.
  HANDLE h = Open(u"Office", PRINTER_ALL_ACCESS);
  std::vector<BYTE> buf;
  EXPECT_EQ(Job2(h, job, &buf)->Status & (JOB_STATUS_PRINTING | JOB_STATUS_PRINTED | JOB_STATUS_ERROR),
            DWORD(JOB_STATUS_ERROR));
  EXPECT_FALSE(fs::exists(left[0]));
  EXPECT_TRUE(OthersIn(dir_ + "/out", "job.prn").empty());
  EXPECT_EQ(zotest::ReadHostFile(outFile_), "the previous job");
  // Its spool file is whole: the job is delivered again, into the file with its permissions.
  ASSERT_TRUE(SetJobW(h, job, 0, nullptr, JOB_CONTROL_RESTART)) << GetLastError();
  EXPECT_TRUE(zotest::ReadHostFile(outFile_) == secret);
  EXPECT_EQ(Permissions(outFile_), everyone);
  ClosePrinter(h);
}

// A job is printed only once its bytes are durable: when the disk fails the sync of the
// delivery's copy (a document held in memory or one too large to be held, delivered at once)
// or of the spool file (a job that waits in the queue of a paused printer), EndDocPrinter fails
// with a write fault, the job is an error, the port's file stays the previous job and no copy
// is left beside it.
TEST_F(Spooler, AJobWhoseBytesCannotBeMadeDurableFailsAndReplacesNothing) {
  ASSERT_TRUE(AddTestPrinter(u"Direct", u"OutPort", 0));
  ASSERT_TRUE(AddTestPrinter(u"Paused", u"OutPort", 0));
  {
    HANDLE paused = Open(u"Paused", PRINTER_ALL_ACCESS);
    ASSERT_TRUE(SetPrinterW(paused, 0, nullptr, PRINTER_CONTROL_PAUSE));
    ClosePrinter(paused);
  }
  const std::string held = RandomBytes(100000, 12), spooled = RandomBytes(400000, 14);
  for (auto [printer, data] : {std::pair<const char16_t*, const std::string&>{u"Direct", held},
                               {u"Direct", spooled}, {u"Paused", held}}) {
    SCOPED_TRACE(std::string(printer, printer + std::char_traits<char16_t>::length(printer)) + " " +
                 std::to_string(data.size()));
    WriteHostFile(outFile_, "the previous job");
    const EndDocResult r = EndDocWithFailingSyncs(printer, data, false);
    ASSERT_NE(r.job, 0u);
    const DWORD result[3] = {r.job, r.printed, r.error};
    EXPECT_FALSE(result[1]) << "the job was reported printed";
    EXPECT_EQ(result[2], DWORD(ERROR_WRITE_FAULT));
    EXPECT_TRUE(zotest::ReadHostFile(outFile_) == "the previous job") << "the port's file was replaced";
    EXPECT_TRUE(OthersIn(dir_ + "/out", "job.prn").empty());
    HANDLE h = Open(printer, PRINTER_ALL_ACCESS);
    DWORD needed = 0;
    EXPECT_FALSE(GetJobW(h, result[0], 2, nullptr, 0, &needed));
    ASSERT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER)) << "the job left the queue as printed";
    std::vector<BYTE> buf;
    EXPECT_EQ(Job2(h, result[0], &buf)->Status & (JOB_STATUS_PRINTED | JOB_STATUS_ERROR), DWORD(JOB_STATUS_ERROR));
    ClosePrinter(h);
  }
}

// A job is printed only once the port's file is durably in place: when the folder's entries
// cannot be synced after the job's copy was renamed over the file, EndDocPrinter fails with a
// write fault and the job is an error (the file already holds the job: it is not taken back).
TEST_F(Spooler, AJobWhoseRenameCannotBeMadeDurableIsNotReportedPrinted) {
  WriteHostFile(outFile_, "the previous job");
  const EndDocResult r = EndDocWithFailingSyncs(u"Office", RandomBytes(50000, 13), true);
  ASSERT_NE(r.job, 0u);
  const DWORD result[3] = {r.job, r.printed, r.error};
  EXPECT_FALSE(result[1]) << "the job was reported printed";
  EXPECT_EQ(result[2], DWORD(ERROR_WRITE_FAULT));
  EXPECT_TRUE(OthersIn(dir_ + "/out", "job.prn").empty());
  HANDLE h = Open(u"Office", PRINTER_ALL_ACCESS);
  std::vector<BYTE> buf;
  EXPECT_EQ(Job2(h, result[0], &buf)->Status & (JOB_STATUS_PRINTED | JOB_STATUS_ERROR), DWORD(JOB_STATUS_ERROR));
  ClosePrinter(h);
}

// A document whose spool file could not take every byte (a full disk) is never delivered:
// later writes are refused, EndDocPrinter fails with the cause, the job is an error and its
// partial spool file is gone. The file size limit stands in for a full disk here.
TEST_F(Spooler, DocumentThatCouldNotBeSpooledWholeIsNeverDelivered) {
  HANDLE h = Open(u"Office", PRINTER_ACCESS_USE);
  DOC_INFO_1W doc{W(u"Report"), nullptr, W(u"RAW")};
  DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(job, 0u);
  std::string data = RandomBytes(300000, 9);
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(h, data.data(), 50000, &written));

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  BOOL full = WritePrinter(h, data.data() + 50000, 250000, &written);
  DWORD fullError = GetLastError();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(full);
  EXPECT_EQ(fullError, DWORD(ERROR_DISK_FULL));
  EXPECT_LT(written, 250000u);

  // Room again: the document stays refused, since its spool file misses bytes.
  EXPECT_FALSE(WritePrinter(h, data.data(), 10, &written));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
  EXPECT_FALSE(EndDocPrinter(h));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
  EXPECT_FALSE(fs::exists(outFile_));
  std::vector<BYTE> buf;
  EXPECT_EQ(Job2(h, job, &buf)->Status & (JOB_STATUS_PRINTED | JOB_STATUS_ERROR | JOB_STATUS_SPOOLING),
            DWORD(JOB_STATUS_ERROR));
  EXPECT_TRUE(fs::is_empty(platform::SpoolDirectory()));
  EXPECT_FALSE(SetJobW(h, job, 0, nullptr, JOB_CONTROL_RESTART));

  // The next document prints as usual.
  auto [next, ok] = Print(h, "next");
  EXPECT_TRUE(ok) << GetLastError();
  EXPECT_EQ(zotest::ReadHostFile(outFile_), "next");
  ClosePrinter(h);
}

// A process that ends while it spools a document (killed, or ended without EndDocPrinter)
// leaves a job that no one will finish: the spooler fails it and removes its spool file
// A job that goes out as soon as it is spooled (printer and job not paused, printed jobs not
// kept) is delivered from the bytes held in memory: its spool file never holds the document.
// A job that stays in the queue gets its whole document in its spool file, so a restart
// delivers all of it; a document too large to hold goes through its spool file.
TEST_F(Spooler, ADocumentPrintedAtOnceNeedsNoSpoolFileAndOneLeftInTheQueueKeepsItWhole) {
  ASSERT_TRUE(AddTestPrinter(u"Direct", u"OutPort", 0));
  HANDLE h = Open(u"Direct", PRINTER_ALL_ACCESS);
  const std::string data = RandomBytes(150000, 3);
  DOC_INFO_1W doc{W(u"Page"), nullptr, W(u"RAW")};
  const DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(job, 0u);
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(h, const_cast<char*>(data.data()), 100000, &written));
  ASSERT_TRUE(WritePrinter(h, const_cast<char*>(data.data() + 100000), 50000, &written));
  const std::string spoolFile = platform::SpoolDirectory() + "/" + std::to_string(job) + ".spl";
  EXPECT_EQ(fs::file_size(spoolFile), 0u) << "the document went to its spool file";
  ASSERT_TRUE(EndDocPrinter(h)) << GetLastError();
  EXPECT_TRUE(zotest::ReadHostFile(outFile_) == data);
  EXPECT_TRUE(fs::is_empty(platform::SpoolDirectory()));

  const std::string large = RandomBytes(600000, 4);
  auto [big, printed] = Print(h, large);
  ASSERT_TRUE(printed) << GetLastError();
  EXPECT_TRUE(zotest::ReadHostFile(outFile_) == large);
  EXPECT_TRUE(fs::is_empty(platform::SpoolDirectory()));

  // A failed delivery: the job keeps its document for a restart.
  ASSERT_EQ(platform::AddPort(u"Dead", platform::PortKind::Tcp, u"127.0.0.1", ClosedPort()), DWORD(ERROR_SUCCESS));
  ASSERT_TRUE(AddTestPrinter(u"Net", u"Dead", 0));
  HANDLE net = Open(u"Net", PRINTER_ALL_ACCESS);
  auto [failed, ok] = Print(net, data);
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CONNECTION_REFUSED));
  std::vector<BYTE> buf;
  EXPECT_EQ(Job2(net, failed, &buf)->Status & (JOB_STATUS_PRINTED | JOB_STATUS_ERROR | JOB_STATUS_SPOOLING),
            DWORD(JOB_STATUS_ERROR));
  EXPECT_TRUE(zotest::ReadHostFile(platform::SpoolDirectory() + "/" + std::to_string(failed) + ".spl") == data);
  Listener listener;
  ASSERT_EQ(platform::AddPort(u"Alive", platform::PortKind::Tcp, u"127.0.0.1", listener.port()), DWORD(ERROR_SUCCESS));
  ASSERT_TRUE(MoveToPort(net, u"Alive")) << GetLastError();
  ASSERT_TRUE(SetJobW(net, failed, 0, nullptr, JOB_CONTROL_RESTART)) << GetLastError();
  EXPECT_TRUE(listener.Received() == data) << listener.Received().size() << " bytes";
  ClosePrinter(net);
  ClosePrinter(h);
}

// A process killed while it delivers a document held in memory leaves a job that cannot be
// restarted (its spool file never held the document): the job is failed and the file removed,
// and nothing is ever delivered from it.
TEST_F(Spooler, AJobWhoseProcessDiedWhileDeliveringFromMemoryIsNeverDeliveredInPart) {
  const std::string fifo = dir_ + "/out/stuck.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(platform::AddPort(u"Stuck", platform::PortKind::File, plat_u16(fifo)), DWORD(ERROR_SUCCESS));
  ASSERT_EQ(platform::SetPortTimeout(u"Stuck", 60), DWORD(ERROR_SUCCESS));
  ASSERT_TRUE(AddTestPrinter(u"Device", u"Stuck", 0));
  HANDLE h = Open(u"Device", PRINTER_ALL_ACCESS);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Nobody reads the pipe: the delivery waits until the child is killed.
    HANDLE c = nullptr;
    if (SpoolInThisProcess(u"Device", u"Held", "held document", &c)) EndDocPrinter(c);
    _exit(1);
  }
  platform::SetStorePath(platform::StorePath());  // this process's connection, apart from the child's
  std::vector<BYTE> buf;
  DWORD job = 0;
  const auto start = std::chrono::steady_clock::now();
  while (job == 0 && SecondsSince(start) < 20) {
    DWORD count = 0, needed = 0;
    std::vector<BYTE> jobs(16384);
    if (!EnumJobsW(h, 0, 10, 1, jobs.data(), static_cast<DWORD>(jobs.size()), &needed, &count)) count = 0;
    auto* list = reinterpret_cast<JOB_INFO_1W*>(jobs.data());
    for (DWORD i = 0; i < count; ++i)
      if (list[i].Status & JOB_STATUS_PRINTING) job = list[i].JobId;
    if (!job) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_NE(job, 0u) << "the child never began its delivery";
  platform::SetStorePath(platform::StorePath());

  EXPECT_EQ(Job2(h, job, &buf)->Status & (JOB_STATUS_PRINTED | JOB_STATUS_ERROR | JOB_STATUS_PRINTING),
            DWORD(JOB_STATUS_ERROR));
  EXPECT_FALSE(fs::exists(platform::SpoolDirectory() + "/" + std::to_string(job) + ".spl"));
  ASSERT_EQ(platform::SetPortTimeout(u"Stuck", 1), DWORD(ERROR_SUCCESS));
  EXPECT_FALSE(SetJobW(h, job, 0, nullptr, JOB_CONTROL_RESTART));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_STATE));
  ClosePrinter(h);
}

// when it next looks at the jobs. A job that a running process spools is left alone.
TEST_F(Spooler, JobOfAProcessThatIsGoneIsFailedAndItsSpoolFileRemoved) {
  HANDLE mine = Open(u"Office", PRINTER_ACCESS_USE);
  DOC_INFO_1W doc{W(u"Mine"), nullptr, W(u"RAW")};
  DWORD own = StartDocPrinterW(mine, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(own, 0u);
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(mine, const_cast<char*>("still going"), 11, &written));

  int link[2];
  ASSERT_EQ(pipe(link), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The store's connection is the parent's; the platform opens its own in the child.
    HANDLE h = nullptr;
    DWORD id = SpoolInThisProcess(u"Office", u"Killed", "secret document", &h);
    if (write(link[1], &id, sizeof id) != sizeof id) _exit(2);
    raise(SIGKILL);
    _exit(1);
  }
  close(link[1]);
  DWORD orphan = 0;
  ASSERT_EQ(read(link[0], &orphan, sizeof orphan), ssize_t(sizeof orphan));
  close(link[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_NE(orphan, 0u);
  platform::SetStorePath(platform::StorePath());  // this process's connection, opened anew
  std::string orphanFile = platform::SpoolDirectory() + "/" + std::to_string(orphan) + ".spl";

  DWORD count = 0;
  auto jobs = GetChecked([&](BYTE* b, DWORD cb, DWORD* n) { return EnumJobsW(mine, 0, 10, 1, b, cb, n, &count); },
                         sizeof(JOB_INFO_1W));
  ASSERT_EQ(count, 2u);
  for (DWORD i = 0; i < count; ++i) {
    const JOB_INFO_1W& j = reinterpret_cast<JOB_INFO_1W*>(jobs.data())[i];
    DWORD state = j.Status & (JOB_STATUS_SPOOLING | JOB_STATUS_ERROR | JOB_STATUS_PRINTED);
    EXPECT_EQ(state, DWORD(j.JobId == orphan ? JOB_STATUS_ERROR : JOB_STATUS_SPOOLING)) << "job " << j.JobId;
  }
  EXPECT_FALSE(fs::exists(orphanFile));
  // The live document goes on and prints.
  ASSERT_TRUE(WritePrinter(mine, const_cast<char*>("!"), 1, &written));
  EXPECT_TRUE(EndDocPrinter(mine)) << GetLastError();
  EXPECT_EQ(zotest::ReadHostFile(outFile_), "still going!");
  ClosePrinter(mine);
}

// The store and the spool files hold every user's values, secrets and documents: they are
// their owner's alone, and a store that an earlier version made readable by everyone, with
// the tables of that version, is upgraded and made private when it is opened.
TEST_F(Spooler, StoreAndSpoolFilesAreTheOwnersAlone) {
  HANDLE h = Open(u"Office", PRINTER_ACCESS_USE);
  DOC_INFO_1W doc{W(u"Report"), nullptr, W(u"RAW")};
  DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(job, 0u);
  std::string store = platform::StorePath();
  EXPECT_EQ(Permissions(store), fs::perms::owner_read | fs::perms::owner_write);
  for (const char* suffix : {"-wal", "-shm"}) {
    ASSERT_TRUE(fs::exists(store + suffix)) << suffix;
    EXPECT_EQ(Permissions(store + suffix), Permissions(store)) << suffix;
  }
  EXPECT_EQ(Permissions(platform::SpoolDirectory()), fs::perms::owner_all);
  EXPECT_EQ(Permissions(platform::SpoolDirectory() + "/" + std::to_string(job) + ".spl"),
            fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(AbortPrinter(h));
  ClosePrinter(h);

  // The store as an earlier version left it: its tables without the columns added since,
  // readable by everyone, and so is the spool folder.
  platform::SetStorePath(store);  // closes this process's connection
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
  // Earlier versions left user_version at 0.
  ASSERT_EQ(sqlite3_exec(db,
                         "ALTER TABLE spl_ports DROP COLUMN timeout; ALTER TABLE spl_jobs DROP COLUMN owner;"
                         " PRAGMA user_version=0;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
  const fs::perms everyone = fs::perms::others_read | fs::perms::group_read;
  fs::permissions(store, everyone, fs::perm_options::add);
  fs::permissions(platform::SpoolDirectory(), everyone | fs::perms::others_exec | fs::perms::group_exec,
                  fs::perm_options::add);

  h = Open(u"Office", PRINTER_ACCESS_USE);
  EXPECT_EQ(Permissions(store), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(platform::SetPortTimeout(u"OutPort", 30), DWORD(ERROR_SUCCESS));
  auto [printed, ok] = Print(h, "after the upgrade");
  EXPECT_TRUE(ok) << GetLastError();
  EXPECT_EQ(zotest::ReadHostFile(outFile_), "after the upgrade");
  EXPECT_EQ(Permissions(platform::SpoolDirectory()), fs::perms::owner_all);
  ClosePrinter(h);
}

// A printer's reads (its data, its record, its driver) each read the store as one and leave
// nothing open behind them: another connection empties the store's log at once. A value read
// writes nothing: without the machine hive there is no value, and no hive is made for it.
TEST_F(Spooler, PrinterReadsLeaveNoTransactionOpenAndWriteNothing) {
  HANDLE h = Open(u"Office", PRINTER_ALL_ACCESS);
  DWORD dword = 7;
  ASSERT_EQ(SetPrinterDataW(h, W(u"Seven"), REG_DWORD, reinterpret_cast<BYTE*>(&dword), 4), DWORD(ERROR_SUCCESS));
  DWORD type = 0, value = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataExW(h, u"PrinterDriverData", u"Seven", &type, reinterpret_cast<BYTE*>(&value), 4, &needed),
            DWORD(ERROR_SUCCESS));
  EXPECT_EQ(value, 7u);
  EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_FALSE(GetPrinterDriverW(h, nullptr, 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(platform::StorePath().c_str(), &db), SQLITE_OK);
  const auto one = [&](const char* sql) {
    sqlite3_stmt* q = nullptr;
    std::string row;
    if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
      for (int i = 0; i < sqlite3_column_count(q); ++i)
        row += (i ? " " : "") + std::to_string(sqlite3_column_int(q, i));
    sqlite3_finalize(q);
    return row;
  };
  // busy, log frames, frames checkpointed: not busy, the log emptied.
  EXPECT_EQ(one("PRAGMA wal_checkpoint(TRUNCATE)"), "0 0 0") << "a read of this process is still open";

  // The machine hive goes, as a tree (the key this handle found with it).
  ASSERT_EQ(sqlite3_exec(db,
                         "WITH RECURSIVE below(id) AS (SELECT id FROM reg_keys WHERE parent=0 AND lname='hklm'"
                         " UNION ALL SELECT k.id FROM reg_keys k JOIN below ON k.parent=below.id)"
                         " DELETE FROM reg_keys WHERE id IN below",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  EXPECT_EQ(GetPrinterDataExW(h, u"PrinterDriverData", u"Seven", &type, reinterpret_cast<BYTE*>(&value), 4, &needed),
            DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(one("SELECT count(*) FROM reg_keys WHERE parent=0 AND lname='hklm'"), "0") << "the read made the hive";
  sqlite3_close(db);
  // A write makes what it needs.
  EXPECT_EQ(SetPrinterDataW(h, W(u"Seven"), REG_DWORD, reinterpret_cast<BYTE*>(&dword), 4), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(GetPrinterDataW(h, W(u"Seven"), &type, reinterpret_cast<BYTE*>(&value), 4, &needed), DWORD(ERROR_SUCCESS));
  ClosePrinter(h);
}

// A handle reads a printer key made again (through it or another handle) as it is now, and a
// key deleted as missing.
TEST_F(Spooler, AHandleReadsAPrinterKeyMadeAgain) {
  HANDLE h = Open(u"Office", PRINTER_ALL_ACCESS), other = Open(u"Office", PRINTER_ALL_ACCESS);
  const auto set = [](HANDLE on, DWORD v) {
    return SetPrinterDataExW(on, u"Sub", u"Value", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
  };
  const auto get = [&](DWORD* v) {
    DWORD type = 0, needed = 0;
    return GetPrinterDataExW(h, u"Sub", u"Value", &type, reinterpret_cast<BYTE*>(v), 4, &needed);
  };
  DWORD value = 0;
  ASSERT_EQ(set(h, 1), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(get(&value), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(value, 1u);
  for (HANDLE deleter : {h, other}) {
    ASSERT_EQ(DeletePrinterKeyW(deleter, u"Sub"), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(get(&value), DWORD(ERROR_FILE_NOT_FOUND));
    const DWORD again = deleter == h ? 2 : 3;
    ASSERT_EQ(set(deleter, again), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(get(&value), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(value, again);
  }
  ClosePrinter(other);
  ClosePrinter(h);
}

// A handle answers its printer's row from what it read before only while no one changed the
// store: a change by another process, by another handle of this process and a row deleted
// through another connection are each seen at the handle's next call.
TEST_F(Spooler, AHandleSeesItsPrinterAsOthersLeftIt) {
  HANDLE h = Open(u"Office", PRINTER_ACCESS_USE), other = Open(u"Office", PRINTER_ALL_ACCESS);
  const auto comment = [&] {
    auto b = GetChecked([&](BYTE* p, DWORD cb, DWORD* n) { return GetPrinterW(h, 2, p, cb, n); }, 0);
    return Str(reinterpret_cast<PRINTER_INFO_2W*>(b.data())->pComment);
  };
  const auto setComment = [](HANDLE on, const char16_t* text) {
    auto b = GetChecked([&](BYTE* p, DWORD cb, DWORD* n) { return GetPrinterW(on, 2, p, cb, n); }, 0);
    auto info = *reinterpret_cast<PRINTER_INFO_2W*>(b.data());
    info.pComment = W(text);
    return SetPrinterW(on, 2, reinterpret_cast<LPBYTE>(&info), 0);
  };
  EXPECT_EQ(comment(), u"second floor");
  EXPECT_EQ(comment(), u"second floor");

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The platform opens a connection of its own in the child.
    HANDLE mine = nullptr;
    PRINTER_DEFAULTSW d{nullptr, nullptr, PRINTER_ALL_ACCESS};
    const bool ok = OpenPrinterW(W(u"Office"), &mine, &d) && setComment(mine, u"from another process");
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(comment(), u"from another process");

  ASSERT_TRUE(setComment(other, u"from another handle")) << GetLastError();
  EXPECT_EQ(comment(), u"from another handle");

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(platform::StorePath().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DELETE FROM spl_printers WHERE lname='office'", nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
  DWORD type = 0, value = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataW(h, W(u"Any"), &type, reinterpret_cast<BYTE*>(&value), 4, &needed),
            DWORD(ERROR_INVALID_PRINTER_NAME));
  EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
  ClosePrinter(other);
  ClosePrinter(h);
}

// A handle answers a value it read before only while no one changed the store, then without a
// statement: a change by another process, by another handle, by this handle and a value deleted
// through another connection are each seen at the next read.
TEST_F(Spooler, AHandleSeesItsPrinterDataAsOthersLeftIt) {
  HANDLE h = Open(u"Office", PRINTER_ALL_ACCESS), other = Open(u"Office", PRINTER_ALL_ACCESS);
  const auto set = [](HANDLE on, DWORD v) {
    return SetPrinterDataExW(on, u"PrinterDriverData", u"Level", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
  };
  // The value, or 1000 + the error.
  const auto get = [&] {
    DWORD type = 0, value = 0, needed = 0;
    const DWORD e = GetPrinterDataW(h, W(u"Level"), &type, reinterpret_cast<BYTE*>(&value), 4, &needed);
    return e == ERROR_SUCCESS ? value : 1000 + e;
  };
  ASSERT_EQ(set(h, 1), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(get(), 1u);
  const uint64_t statements = platform::StoreStatementCount(), reads = platform::StoreReadCount();
  EXPECT_EQ(get(), 1u);
  EXPECT_EQ(get(), 1u);
  EXPECT_EQ(platform::StoreStatementCount(), statements);
  EXPECT_EQ(platform::StoreReadCount(), reads + 2) << "each call is still a read";
  DWORD type = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataW(h, W(u"Level"), &type, nullptr, 0, &needed), DWORD(ERROR_MORE_DATA));
  EXPECT_EQ(needed, 4u);
  EXPECT_EQ(type, DWORD(REG_DWORD));

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HANDLE mine = nullptr;
    PRINTER_DEFAULTSW d{nullptr, nullptr, PRINTER_ALL_ACCESS};
    _exit(OpenPrinterW(W(u"Office"), &mine, &d) && set(mine, 2) == ERROR_SUCCESS ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(get(), 2u) << "written by another process";
  ASSERT_EQ(set(other, 3), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(get(), 3u) << "written through another handle";
  ASSERT_EQ(set(h, 4), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(get(), 4u) << "written through the handle";

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(platform::StorePath().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DELETE FROM reg_values WHERE lname='level'", nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
  EXPECT_EQ(get(), 1000u + ERROR_FILE_NOT_FOUND) << "deleted through another connection";
  ClosePrinter(other);
  ClosePrinter(h);
}

// The values of a printer's key are read whole at a handle's first read and answer the reads
// of other names in one read transaction with no lookup (through a handle that found the key,
// in the one statement of the mark's check), while the store's content mark holds; every
// change is seen at the next read.
TEST_F(Spooler, AKeysValuesReadOnceAnswerOtherNamesUntilTheStoreChanges) {
  HANDLE writer = Open(u"Office", PRINTER_ALL_ACCESS);
  const auto set = [&](const WCHAR* name, DWORD v) {
    return SetPrinterDataExW(writer, u"PrinterDriverData", name, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
  };
  ASSERT_EQ(set(u"A", 1), DWORD(ERROR_SUCCESS));
  ASSERT_EQ(set(u"B", 2), DWORD(ERROR_SUCCESS));
  HANDLE h = Open(u"Office", PRINTER_ALL_ACCESS);
  // The value through a handle that has not read it yet, or 1000 + the error.
  const auto get = [&](const WCHAR* name) {
    HANDLE reader = Open(u"Office", PRINTER_ACCESS_USE);
    DWORD type = 0, value = 0, needed = 0;
    const DWORD e = GetPrinterDataExW(reader, u"PrinterDriverData", name, &type, reinterpret_cast<BYTE*>(&value),
                                      4, &needed);
    ClosePrinter(reader);
    return e == ERROR_SUCCESS ? value : 1000 + e;
  };
  const auto other = [](const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(platform::StorePath().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  };
  EXPECT_EQ(get(u"A"), 1u);
  struct Case {
    const char* name;
    std::function<void()> change;
    const WCHAR* value;
    DWORD expected;
    uint64_t statements;  // of the read; 0: not counted
  };
  const Case cases[] = {
      // The open's two reads and, for the value, begin, the snapshot's mark and commit.
      {"another name of the key", [] {}, u"B", 2, 2 + 3},
      {"a name the key lacks", [] {}, u"C", 1000 + ERROR_FILE_NOT_FOUND, 2 + 3},
      {"changed by another connection", [&] { other("UPDATE reg_values SET data=x'05000000' WHERE lname='b'"); },
       u"B", 5, 0},
      {"written through another handle", [&] { ASSERT_EQ(set(u"C", 6), DWORD(ERROR_SUCCESS)); }, u"C", 6, 0},
      {"the key made again by another connection",
       [&] {
         other(
             "UPDATE reg_keys SET lname='gone' WHERE lname='printerdriverdata' AND parent=(SELECT id FROM reg_keys "
             "WHERE lname='office');"
             "INSERT INTO reg_keys(parent, name, lname) SELECT id, 'PrinterDriverData', 'printerdriverdata' FROM "
             "reg_keys WHERE lname='office';"
             "INSERT INTO reg_values(key, name, lname, type, data) VALUES(last_insert_rowid(), 'B', 'b', 4, "
             "x'0b000000')");
       },
       u"B", 11, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    const uint64_t before = platform::StoreStatementCount();
    EXPECT_EQ(get(c.value), c.expected);
    if (c.statements) {
      EXPECT_EQ(platform::StoreStatementCount() - before, c.statements);
    }
  }

  // A handle that found the key answers its other names with no statement, a name the key lacks
  // too, and reads again once the store changed.
  const auto read = [&](const WCHAR* name) {
    DWORD type = 0, value = 0, needed = 0;
    const DWORD e =
        GetPrinterDataExW(h, u"PrinterDriverData", name, &type, reinterpret_cast<BYTE*>(&value), 4, &needed);
    return e == ERROR_SUCCESS ? value : 1000 + e;
  };
  ASSERT_EQ(set(u"A", 1), DWORD(ERROR_SUCCESS));
  ASSERT_EQ(set(u"C", 6), DWORD(ERROR_SUCCESS));
  EXPECT_EQ(read(u"A"), 1u);
  uint64_t before = platform::StoreStatementCount();
  EXPECT_EQ(read(u"C"), 6u);
  EXPECT_EQ(read(u"D"), 1000u + ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(platform::StoreStatementCount() - before, 0u);
  other("UPDATE reg_values SET data=x'0c000000' WHERE lname='b'");
  EXPECT_EQ(read(u"B"), 12u) << "changed by another connection";
  before = platform::StoreStatementCount();
  EXPECT_EQ(read(u"C"), 6u);
  EXPECT_EQ(platform::StoreStatementCount() - before, 0u);
  ClosePrinter(h);
  ClosePrinter(writer);
}

// The reads of one call are one read transaction, and a call whose answer the process holds from
// an earlier read runs no statement while no one has committed since; a commit of another
// connection between two calls is seen at the next call, which reads again.
TEST_F(Spooler, ACallReadsInOneTransactionAndNotAtAllWhileTheStoreIsUnchanged) {
  HANDLE h = Open(u"Office", PRINTER_ALL_ACCESS);
  DWORD seven = 7;
  ASSERT_EQ(SetPrinterDataW(h, W(u"Seven"), REG_DWORD, reinterpret_cast<BYTE*>(&seven), 4), DWORD(ERROR_SUCCESS));
  DOC_INFO_1W doc{W(u"Held"), nullptr, W(u"RAW")};
  const DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(job, 0u);
  const auto other = [](const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(platform::StorePath().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  };
  // Each call (GetJob once, the others three times: the sizing protocol) answers something that
  // another connection's commit changes.
  struct Call {
    const char* name;
    std::function<std::u16string()> run;
    const char* change;  // run by another connection
    std::u16string changed;
    uint64_t transactions;  // on an unchanged store, once the call has read it
  };
  const auto printer = [&] {
    auto b = GetChecked([&](BYTE* p, DWORD cb, DWORD* n) { return GetPrinterW(h, 2, p, cb, n); }, 0);
    const auto* info = reinterpret_cast<PRINTER_INFO_2W*>(b.data());
    return Str(info->pComment) + u"/" + std::u16string(1, char16_t(u'0' + info->cJobs));
  };
  const auto driver = [&] {
    auto b = GetChecked([&](BYTE* p, DWORD cb, DWORD* n) { return GetPrinterDriverW(h, nullptr, 3, p, cb, n); }, 0);
    return Str(reinterpret_cast<DRIVER_INFO_3W*>(b.data())->pMonitorName);
  };
  const auto data = [&] {
    DWORD type = 0, value = 0, needed = 0;
    const DWORD e = GetPrinterDataW(h, W(u"Seven"), &type, reinterpret_cast<BYTE*>(&value), 4, &needed);
    return e == ERROR_SUCCESS ? std::u16string(1, char16_t(u'0' + value)) : u"error";
  };
  const auto key = [] {
    HKEY k = nullptr;
    const LONG e = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\Held", 0, KEY_READ, &k);
    if (e == ERROR_SUCCESS) RegCloseKey(k);
    return e == ERROR_SUCCESS ? std::u16string(u"found") : std::u16string(u"missing");
  };
  const auto jobInfo = [&] {
    std::vector<BYTE> buf(4096);
    DWORD needed = 0;
    if (!GetJobW(h, job, 2, buf.data(), static_cast<DWORD>(buf.size()), &needed)) return std::u16string(u"error");
    return Str(reinterpret_cast<JOB_INFO_2W*>(buf.data())->pDocument);
  };
  const Call calls[] = {
      {"GetPrinter", printer, "UPDATE spl_printers SET comment='moved'", u"moved/1", 0},
      {"GetPrinterDriver", driver, "UPDATE spl_drivers SET monitor='Other Monitor'", u"Other Monitor", 0},
      {"GetPrinterData", data, "UPDATE reg_values SET data=x'08000000' WHERE lname='seven'", u"8", 0},
      {"RegOpenKeyEx", key,
       "INSERT INTO reg_keys(parent, name, lname) SELECT id, 'Held', 'held' FROM reg_keys WHERE lname='system'"
       " AND parent=(SELECT id FROM reg_keys WHERE parent=0 AND lname='hklm')",
       u"found", 0},
      // The job's row is read at every call, with its place, in one statement.
      {"GetJob", jobInfo, "UPDATE spl_jobs SET document='Renamed'", u"Renamed", 1},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.name);
    const std::u16string first = c.run();
    uint64_t transactions = platform::StoreTransactionCount(), statements = platform::StoreStatementCount();
    EXPECT_EQ(c.run(), first);
    EXPECT_EQ(platform::StoreTransactionCount() - transactions, c.transactions);
    if (c.transactions == 0) {
      EXPECT_EQ(platform::StoreStatementCount() - statements, 0u);
    }
    other(c.change);
    transactions = platform::StoreTransactionCount();
    EXPECT_EQ(c.run(), c.changed) << "committed by another connection";
    EXPECT_EQ(platform::StoreTransactionCount() - transactions, 1u) << "read again, in one transaction";
  }
  // WritePrinter checks its job's status at every call, with no statement while the store is
  // unchanged; a cancel through another connection is seen at the next call.
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(h, const_cast<char*>("ab"), 2, &written));
  uint64_t transactions = platform::StoreTransactionCount();
  ASSERT_TRUE(WritePrinter(h, const_cast<char*>("cd"), 2, &written));
  EXPECT_EQ(platform::StoreTransactionCount() - transactions, 0u);
  other("UPDATE spl_jobs SET status=status|" + std::to_string(JOB_STATUS_DELETING));
  EXPECT_FALSE(WritePrinter(h, const_cast<char*>("ef"), 2, &written));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINT_CANCELLED));

  // A document's start reads the printer, its port, its DEVMODE and the jobs left in progress in
  // one transaction, then writes the job in another.
  ASSERT_TRUE(AbortPrinter(h));
  other("UPDATE spl_printers SET comment='again'");
  transactions = platform::StoreTransactionCount();
  ASSERT_NE(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
  EXPECT_EQ(platform::StoreTransactionCount() - transactions, 2u);
  ASSERT_TRUE(AbortPrinter(h));
  ClosePrinter(h);
}

// A handle's GetPrinter answers the current user's own DEVMODE also when it answers from what it
// read before: another user's turn between two calls, with nothing written between, is seen.
TEST_F(Spooler, GetPrinterAnswersTheCurrentUsersDevModeThroughOneHandle) {
  HANDLE h = Open(u"Office", PRINTER_ALL_ACCESS);
  const auto keep = [&](const char16_t* user, short paper) {
    platform::SetCurrentUser(user, false);
    std::vector<BYTE> dm = MakeDevMode(paper, 1);
    PRINTER_INFO_9W nine{reinterpret_cast<DEVMODEW*>(dm.data())};
    return SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&nine), 0);
  };
  ASSERT_TRUE(keep(u"alice", DMPAPER_A5));
  ASSERT_TRUE(keep(u"bob", DMPAPER_LETTER));
  const auto paper = [&](const char16_t* user) {
    platform::SetCurrentUser(user, false);
    auto b = GetChecked([&](BYTE* p, DWORD cb, DWORD* n) { return GetPrinterW(h, 2, p, cb, n); }, 0);
    const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_2W*>(b.data())->pDevMode;
    return dm ? dm->dmPaperSize : short(0);
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(paper(u"alice"), DMPAPER_A5);
    EXPECT_EQ(paper(u"bob"), DMPAPER_LETTER);
  }
  ClosePrinter(h);
}

// Once the store's tables are current, a process reads the printers while another holds the
// store's write lock: its schema check writes nothing.
TEST_F(Spooler, CurrentStoreIsReadWhileAnotherWrites) {
  HANDLE h = Open(u"Office", PRINTER_ACCESS_USE);
  ClosePrinter(h);
  std::string store = platform::StorePath();
  platform::SetStorePath(store);  // the next use opens a new connection, as a new process does
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  auto start = std::chrono::steady_clock::now();
  h = Open(u"Office", PRINTER_ACCESS_USE);
  EXPECT_NE(h, nullptr);
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &needed));
  EXPECT_GT(needed, 0u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  if (h) ClosePrinter(h);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

}  // namespace
