// The sample document printed through the whole driver for a printer that reads PDF itself:
// on a port whose name lacks "FILE" the PDF module sends the finished file inside a PJL job
// (header, file, trailer). The job is read back on a file port and received on a raw TCP
// port by a listener of the test's own, as a printer's port 9100 would receive it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <windows.h>
#include <winspool.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "PdfPrint.h"
#include "testmachine.h"
#include "PdfTools.h"
#include "PjlLineChecker.h"
#include "platform/admin.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "SampleDocument.h"
#include "zotest.h"

namespace {

constexpr char kUel[] = "\x1b%-12345X";

// A direct-print job split at the end of its PJL header and after the file size it states.
struct DirectJob {
  std::string header, pdf, trailer;
};

::testing::AssertionResult Split(const std::string& job, DirectJob* out) {
  static const std::string enter = "@PJL ENTER LANGUAGE=PDF";
  const size_t at = job.find(enter);
  const size_t lineEnd = at == std::string::npos ? at : job.find('\n', at);
  if (lineEnd == std::string::npos) return ::testing::AssertionFailure() << "no \"" << enter << "\" line";
  out->header = job.substr(0, lineEnd + 1);
  std::smatch m;
  static const std::regex size(R"(@PJL SET LPARM:PDF ZFILESIZE=(\d+)\r\n)");
  if (!std::regex_search(out->header, m, size)) return ::testing::AssertionFailure() << "no file size line";
  const size_t bytes = std::stoul(m[1]);
  if (lineEnd + 1 + bytes > job.size())
    return ::testing::AssertionFailure() << "the job is shorter than the stated file size " << bytes;
  out->pdf = job.substr(lineEnd + 1, bytes);
  out->trailer = job.substr(lineEnd + 1 + bytes);
  return ::testing::AssertionSuccess();
}

// Checks a direct-print job: the PJL lines of its header, the PDF it carries, its trailer.
void ExpectDirectJob(const std::string& job, const std::string& name) {
  DirectJob parts;
  ASSERT_TRUE(Split(job, &parts));
  EXPECT_EQ(parts.header.compare(0, sizeof kUel - 1, kUel), 0) << "the job starts with the UEL";
  pdltest::PjlCheckOptions options;
  options.allowLfLineEnds = true;  // the MEDIATYPE line ends in a bare line feed
  EXPECT_EQ(pdltest::CheckPjlLines(parts.header, options), "") << parts.header;
  for (const char* line : {"@PJL JOB NAME=\"", "@PJL SET PAPER=", "@PJL SET DUPLEX=", "@PJL SET MEDIATYPE="})
    EXPECT_NE(parts.header.find(line), std::string::npos) << line << " in:\n" << parts.header;
  EXPECT_EQ(parts.pdf.compare(0, 5, "%PDF-"), 0);
  const std::string pdf = pdftest::SaveTemp(name + ".pdf", parts.pdf);
  EXPECT_TRUE(pdftest::QpdfCheckClean(pdf));
  EXPECT_EQ(pdftest::PdfinfoPages(pdf), 3);
  // Trailer: UEL, the end-of-job line, UEL and a line feed (colour counting adds comments first).
  const size_t eoj = parts.trailer.find("@PJL EOJ");
  ASSERT_NE(eoj, std::string::npos) << parts.trailer;
  const size_t eojEnd = parts.trailer.find('\n', eoj);
  ASSERT_NE(eojEnd, std::string::npos);
  EXPECT_EQ(pdltest::CheckPjlLines(parts.trailer.substr(eoj, eojEnd + 1 - eoj), options), "");
  EXPECT_EQ(parts.trailer.substr(parts.trailer.size() - sizeof kUel), std::string(kUel) + "\n");
}

TEST(DirectPdf, APortWithoutFileInItsNameGetsThePdfInsideAPjlJob) {
  SKIP_UNLESS_PDF_MODULE();
  const testmachine::Machine m = testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("PJL_OUT:", "direct.prn")));
  ASSERT_EQ(pdfprint::PrintSample().pages, 3u);
  ExpectDirectJob(zotest::ReadHostFile(m.portFile), "direct");
}

// Names from outside (the document's name, the user name of the setup data) printed through
// the whole path: in the job that reaches the port no ZORBITALK start stands anywhere in the
// PJL envelope, no quoted value ends in a backslash, and every other character of the names
// arrives as it was given.
TEST(DirectPdf, HostileNamesReachThePortWithoutACommandStartOrAnOpenEscape) {
  SKIP_UNLESS_PDF_MODULE();
  const testmachine::Machine m = testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("PJL_OUT:", "names.prn")));
  const struct {
    const char16_t* document;
    const char* user;
    const char* jobName;  // the start of the JOB NAME value (cut; the date decoration follows)
    const char* display;  // the ready message: the user name as sent
  } rows[] = {
      {u"A;EXIT;!R! DELF ALL; 'B", "A;EXIT;!R! DELF ALL; 'B", "A;EXIT;!R DELF ", "A;EXIT;!R DELF ALL; 'B"},
      {u"!r!!R!R!", "DOMAIN\\", "!rR!R", "DOMAIN\\ "},
      {u"Q4\\", "a\\b\\\\", "Q4\\", "a\\b\\\\ "},
      {u"Report", "!R!PAGE;!r!EXIT;", "Report", "!RPAGE;!rEXIT;"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.user);
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
      SetupData* setup = pd.GetSetupData();
      ASSERT_NE(setup, nullptr);
      char* user = FieldText(setup->bytes, SetupField::UserName);
      std::memset(user, 0, sizeof(decltype(SetupField::UserName)::type));
      std::memcpy(user, row.user, std::strlen(row.user));
      WriteField(setup->bytes, SetupField::UserNameSource, uint16_t{1});
      // UiFlags bit 3: the user's ready message goes to the panel.
      WriteField(setup->bytes, SetupField::UiFlags, ReadField(setup->bytes, SetupField::UiFlags) | SetupUiFlag::SendUserName);
      ASSERT_TRUE(pd.SaveSetupData());
    }
    std::error_code ignored;
    std::filesystem::remove(m.portFile, ignored);
    printhost::PrintOptions options;
    options.printer = u"Office";
    const std::u16string name = row.document;
    const printhost::PrintResult result = printhost::PrintDocument(
        [&name](const GDIINFO& gdiInfo, ULONG) {
          printhost::Document d = printhost::LetterDocument(gdiInfo);
          d.name = name;
          return d;
        },
        options);
    ASSERT_EQ(result.pages, 1u);
    const std::string job = zotest::ReadHostFile(m.portFile);
    DirectJob parts;
    ASSERT_TRUE(Split(job, &parts));
    // The checker refuses a ZORBITALK start inside a PJL line and a quoted value that ends in
    // a backslash; the header has no ZORBITALK group of its own, the trailer only the page
    // counting's comments.
    pdltest::PjlCheckOptions checks;
    checks.allowLfLineEnds = true;
    checks.allowZorbitalkGroups = false;
    EXPECT_EQ(pdltest::CheckPjlLines(parts.header, checks), "") << parts.header;
    const size_t eoj = parts.trailer.find("@PJL EOJ");
    const size_t lastLineEnd = parts.trailer.rfind("\r\n");
    ASSERT_NE(eoj, std::string::npos);
    ASSERT_NE(lastLineEnd, std::string::npos);
    EXPECT_EQ(pdltest::CheckPjlLines(parts.trailer.substr(eoj, lastLineEnd + 2 - eoj), checks), "") << parts.trailer;
    std::istringstream comments(parts.trailer.substr(0, parts.trailer.find(kUel)));
    for (std::string line; std::getline(comments, line);)
      EXPECT_TRUE(line.rfind("!R! CMNT ", 0) == 0 && line.find("!R!", 1) == std::string::npos) << line;
    EXPECT_NE(parts.header.find(std::string("@PJL JOB NAME=\"") + row.jobName), std::string::npos) << parts.header;
    EXPECT_NE(parts.trailer.find(std::string("@PJL EOJ NAME=\"") + row.jobName), std::string::npos) << parts.trailer;
    EXPECT_NE(parts.header.find(std::string("@PJL RDYMSG DISPLAY=\"") + row.display + "\"\r\n"), std::string::npos)
        << parts.header;
  }
}

// Accepts one connection on 127.0.0.1 at a free port and collects what arrives until the
// sender closes.
class Listener {
 public:
  Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 1) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Receive(); });
  }
  ~Listener() {
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);  // wakes a listener that never got its connection
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  int port() const { return port_; }
  // Waits for the sender to close; answers the bytes received.
  std::string Received() {
    if (thread_.joinable()) thread_.join();
    return received_;
  }

 private:
  void Receive() {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 60000) != 1) return;
    const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return;
    char chunk[65536];
    for (ssize_t n; (n = read(c, chunk, sizeof chunk)) > 0;) received_.append(chunk, static_cast<size_t>(n));
    close(c);
  }
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::string received_;
};

TEST(DirectPdf, ARawTcpPortReceivesTheJobByteExact) {
  SKIP_UNLESS_PDF_MODULE();
  Listener listener;
  ASSERT_GT(listener.port(), 0);
  testmachine::Make(testmachine::OfficePrinter(testmachine::TcpPort("127.0.0.1", listener.port())));
  // The spooler keeps the printed job's spool file: the bytes the driver wrote, to compare.
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, &all));
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(h, 2, info.data(), needed, &needed));
  auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
  p2->Attributes |= PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS;
  p2->pDevMode = nullptr;
  ASSERT_TRUE(SetPrinterW(h, 2, info.data(), 0));
  ClosePrinter(h);

  const printhost::PrintResult result = pdfprint::PrintSample();
  ASSERT_EQ(result.pages, 3u);
  const std::string received = listener.Received();
  const std::string spooled =
      zotest::ReadHostFile(platform::SpoolDirectory() + "/" + std::to_string(result.jobId) + ".spl");
  ASSERT_FALSE(spooled.empty());
  EXPECT_EQ(received.size(), spooled.size());
  EXPECT_TRUE(received == spooled) << "the bytes arrive as the driver wrote them";
  ExpectDirectJob(received, "tcp");
}

}  // namespace
