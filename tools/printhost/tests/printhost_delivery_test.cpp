// The print host program when the way to the printer fails: a raw TCP printer that closes
// the connection in the middle of the job, a spool folder on a full disk, and a print host
// killed in the middle of a long job. The host sees the failure and exits non-zero, no job
// is reported printed, and nothing of the document is left behind.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>
#include <winspool.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "HostMachine.h"
#include "PdfPrint.h"
#include "testmachine.h"
#include "platform/admin.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;

constexpr DWORD kStates = JOB_STATUS_SPOOLING | JOB_STATUS_PRINTING | JOB_STATUS_PRINTED | JOB_STATUS_ERROR;

// The state of each job of "Office" as the spooler reports it now.
std::vector<DWORD> JobStates() {
  HANDLE h = nullptr;
  std::vector<DWORD> states;
  if (!OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, nullptr)) {
    ADD_FAILURE() << "OpenPrinterW " << GetLastError();
    return states;
  }
  DWORD needed = 0, count = 0;
  EnumJobsW(h, 0, 1000, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> buf(needed);
  if (needed && EnumJobsW(h, 0, 1000, 1, buf.data(), needed, &needed, &count))
    for (DWORD i = 0; i < count; ++i) states.push_back(reinterpret_cast<JOB_INFO_1W*>(buf.data())[i].Status & kStates);
  ClosePrinter(h);
  return states;
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file()) out.push_back(e.path().string());
  return out;
}

// A printer on a loopback port that reads the first 64 KiB of the job and then closes the
// connection.
class ClosingPrinter {
 public:
  ClosingPrinter() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 1) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ClosingPrinter() {
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  int port() const { return port_; }
  size_t received() const { return received_; }

 private:
  void Serve() {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 120000) != 1) return;
    const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return;
    char chunk[4096];
    while (received_ < 65536) {
      const ssize_t n = read(c, chunk, std::min(sizeof chunk, 65536 - received_.load()));
      if (n <= 0) break;
      received_ += static_cast<size_t>(n);
    }
    close(c);
  }
  int fd_ = -1;
  int port_ = 0;
  std::atomic<size_t> received_{0};
  std::thread thread_;
};

// A small file system (tmpfs) mounted on a folder, in a mount namespace of the calling
// thread alone, so that nothing outside this test (and the programs it starts) sees it and
// it goes with the test even when the test is stopped. Needs the right to mount (root).
class SmallDisk {
 public:
  SmallDisk(const std::string& dir, const char* size) : dir_(dir) {
    fs::create_directories(dir);
    if (unshare(CLONE_NEWNS) != 0) {
      why_ = std::string("no mount namespace of its own: ") + std::strerror(errno);
      return;
    }
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
              (std::string("mode=0700,size=") + size).c_str()) != 0) {
      why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

 private:
  std::string dir_, why_;
  bool mounted_ = false;
};

// A raw TCP printer that takes 64 KiB of the PDF and closes the connection: the job is not
// printed, the host says so and exits non-zero.
TEST(PrintHostDelivery, RawTcpPrinterThatClosesMidJobFailsThePrint) {
  SKIP_UNLESS_PDF_MODULE();
  ClosingPrinter printer;
  ASSERT_GT(printer.port(), 0);
  const testmachine::Machine m = testmachine::Make(testmachine::OfficePrinter(testmachine::TcpPort("127.0.0.1", printer.port())));
  ASSERT_EQ(platform::SetPortTimeout(u"IP_1", 60), DWORD(ERROR_SUCCESS));
  const hostmachine::Run run = hostmachine::RunHostIn(m.dir, {"--quiet", "Office"}, false);
  EXPECT_EQ(run.code, 1) << run.out << run.err;
  EXPECT_EQ(run.out.find("printed"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("EndDocPrinter failed"), std::string::npos) << run.err;
  EXPECT_EQ(printer.received(), 65536u);
  EXPECT_EQ(JobStates(), std::vector<DWORD>{JOB_STATUS_ERROR});
}

// A raw TCP printer that refuses the connection (a loopback port held bound but never
// listening): the host and the restart of the failed job say so in words, with the code.
TEST(PrintHostDelivery, RefusedConnectionIsSaidInWords) {
  SKIP_UNLESS_PDF_MODULE();
  const int held = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(held, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  ASSERT_EQ(bind(held, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(getsockname(held, reinterpret_cast<sockaddr*>(&a), &length), 0);
  const testmachine::Machine m = testmachine::Make(testmachine::OfficePrinter(testmachine::TcpPort("127.0.0.1", ntohs(a.sin_port))));
  const hostmachine::Run run = hostmachine::RunHostIn(m.dir, {"--quiet", "Office"}, false);
  EXPECT_EQ(run.code, 1) << run.out << run.err;
  EXPECT_NE(run.err.find("printhost: EndDocPrinter failed: the printer's port refused the connection (GetLastError 1225)"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(JobStates(), std::vector<DWORD>{JOB_STATUS_ERROR});
  const zotest::Result restart = zotest::RunZoadmin(m.dir, {"restart-job", "Office", "1"});
  EXPECT_EQ(restart.code, 1);
  EXPECT_EQ(restart.err, "zoadmin: restarting job 1 of Office: the printer's port refused the connection (error 1225)\n");
  close(held);
}

// The spool folder on a disk of 64 KiB: the PDF does not fit, so the job fails, the host
// says so and exits non-zero, and nothing reaches the port, not even the part that fitted.
TEST(PrintHostDelivery, FullSpoolDiskFailsThePrintAndDeliversNothing) {
  SKIP_UNLESS_PDF_MODULE();
  const testmachine::Machine m = testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("PDF_FILE:", "full.pdf")));
  SmallDisk disk(platform::SpoolDirectory(), "64k");
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const hostmachine::Run run = hostmachine::RunHostIn(m.dir, {"--quiet", "Office"}, false);
  EXPECT_EQ(run.code, 1) << run.out << run.err;
  EXPECT_EQ(run.out.find("printed"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("the disk is full (GetLastError 112)"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(m.portFile));
  for (DWORD state : JobStates()) EXPECT_EQ(state, DWORD(JOB_STATUS_ERROR));
  EXPECT_EQ(FilesIn(platform::SpoolDirectory()), std::vector<std::string>{});
}

// A print host killed in the middle of a long job leaves a job that nobody will finish: the
// spooler fails it and removes its spool file when it next looks at the jobs, the next
// print goes on as usual, and no temporary file with the document's content is left.
TEST(PrintHostDelivery, KilledHostLeavesNoJobSpoolingAndNoDocumentBehind) {
  SKIP_UNLESS_PDF_MODULE();
  const testmachine::Machine m = testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("PDF_FILE:", "long.pdf")));
  const std::string temp = m.dir + "/root/Users/tester/AppData/Local/Temp";
  const pid_t host = hostmachine::StartHost(m.dir, {"--pages", "200", "Office"}, false);
  ASSERT_GT(host, 0);
  // Killed once it is well into the document.
  const auto start = std::chrono::steady_clock::now();
  while (zotest::ReadHostFile(m.dir + "/host.err").find("page 20 of 200") == std::string::npos &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(120))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(host, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(host, &status, 0), host);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the host ended before it was killed: " << zotest::ReadHostFile(m.dir + "/host.err");

  EXPECT_EQ(JobStates(), std::vector<DWORD>{JOB_STATUS_ERROR});
  EXPECT_EQ(FilesIn(platform::SpoolDirectory()), std::vector<std::string>{});
  EXPECT_EQ(FilesIn(temp), std::vector<std::string>{});
  const hostmachine::Run run = hostmachine::RunHostIn(m.dir, {"--quiet", "Office"}, false);
  EXPECT_EQ(run.code, 0) << run.err;
  // The printed job has left the queue (the printer does not keep printed documents); the
  // failed one stays.
  EXPECT_EQ(JobStates(), (std::vector<DWORD>{JOB_STATUS_ERROR}));
  EXPECT_EQ(FilesIn(temp), std::vector<std::string>{});
}

}  // namespace
