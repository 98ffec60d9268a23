// Command lines of the outside programs as golden strings, and the hostile printer names
// that must come back from the program's argument parser as one argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CompanionPrograms.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

// The argument parser of a Windows program (CommandLineToArgvW's rules): 2n backslashes and a
// quote give n backslashes and toggle quoting, 2n+1 give n and a literal quote; other
// backslashes are literal; a space or tab outside quotes ends an argument.
std::vector<std::u16string> ParseArguments(const std::u16string& line) {
  std::vector<std::u16string> args;
  std::u16string current;
  // any records that an argument has begun even when it holds no characters: a pair of quotes
  // yields an empty argument, while a run of spaces yields none.
  bool quoted = false, any = false;
  for (size_t i = 0; i < line.size();) {
    const char16_t c = line[i];
    if (c == u'\\') {
      // Backslashes are counted as a run because their meaning depends on what follows. Three and
      // a quote give one backslash and a literal quote (3 / 2 = 1, remainder 1).
      size_t n = 0;
      while (i < line.size() && line[i] == u'\\') ++n, ++i;
      if (i < line.size() && line[i] == u'"') {
        current.append(n / 2, u'\\');
        // Only an odd run consumes the quote here. After an even run it is left for the next turn
        // of the loop, which toggles quoting.
        if (n % 2) current += u'"', ++i;
      } else {
        current.append(n, u'\\');
      }
      any = true;
    } else if (c == u'"') {
      quoted = !quoted;
      any = true;
      ++i;
    } else if ((c == u' ' || c == u'\t') && !quoted) {
      if (any) args.push_back(current);
      current.clear();
      any = false;
      ++i;
    } else {
      current += c;
      any = true;
      ++i;
    }
  }
  // The last argument has no separator after it, so it is added here.
  if (any) args.push_back(current);
  return args;
}

std::string Utf8(const std::u16string& s) { return platform::Utf16ToUtf8(s); }

TEST(CompanionPrograms, StatusMonitorCommandLines) {
  companion::StatusMonitorInputs in;
  in.driverDirectory = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
  in.monitorCode = 5;
  in.modelGroup = 3;
  in.modelNumber1 = 20;
  in.modelNumber2 = 1;
  in.printerName = u"Office Printer";
  EXPECT_EQ(Utf8(companion::StatusMonitorCommandLine(in)),
            "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZSTMVM.exe /O:5 /T:300 /B:19 /M:3201 /P:\"Office Printer\"");
  // The same inputs are changed in place, so the second string differs only through these four
  // assignments: /O:-1, the added /GDI, /B:23 in place of /B:19, and /A: ahead of /P:.
  in.monitorCode = -1;
  in.hostBased = true;
  in.notification = true;
  in.wsdAddress = u"192.168.0.9";
  EXPECT_EQ(Utf8(companion::StatusMonitorCommandLine(in)),
            "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZSTMVM.exe /O:-1 /GDI /T:300 /B:23 /M:3201 "
            "/A:\"192.168.0.9\" /P:\"Office Printer\"");
  EXPECT_EQ(Utf8(companion::PopupManagerCommandLine(u"D:\\drv\\", u"Office Printer")),
            "D:\\drv\\VZPOPUPMGR.exe /T:600 /P:\"Office Printer\"");
  EXPECT_EQ(Utf8(companion::PreviewCommandLine(u"C:\\Windows\\System32")),
            "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZPRPVW.exe");
}

// The expected quoting replaces a quote with %22, drops control characters and doubles backslashes
// at the end. "Ends with\" therefore closes with two backslashes and a quote, which the parser
// reads as one backslash and the end of quoting. A backslash before an inner quote stays single,
// since the %22 after it is no longer a quote.
TEST(CompanionPrograms, HostileNamesStayOneArgument) {
  struct Case {
    const char16_t* name;
    const char* quoted;    // the argument on the command line
    const char16_t* parsed;  // what the program reads
  } cases[] = {
      {u"Office Printer", "\"Office Printer\"", u"Office Printer"},
      {u"A\" /X:evil \"B", "\"A%22 /X:evil %22B\"", u"A%22 /X:evil %22B"},
      {u"Ends with\\", "\"Ends with\\\\\"", u"Ends with\\"},
      {u"\\\\server\\share\\", "\"\\\\server\\share\\\\\"", u"\\\\server\\share\\"},
      {u"Tab\tand\nline", "\"Taband" "line\"", u"Tabandline"},
      {u"x\\\" /P:other", "\"x\\%22 /P:other\"", u"x\\%22 /P:other"},
      {u"& | > < ^ ; $(rm)", "\"& | > < ^ ; $(rm)\"", u"& | > < ^ ; $(rm)"},
      {u"", "\"\"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(companion::QuotedName(c.name)), c.quoted) << Utf8(c.name);
    companion::StatusMonitorInputs in;
    // The program path stands unquoted on the command line, so this directory has no spaces; one
    // would split the path and upset the argument counts below.
    in.driverDirectory = u"C:\\d\\";
    in.printerName = c.name;
    const auto monitor = ParseArguments(companion::StatusMonitorCommandLine(in));
    // Six are the program, /O:, /T:, /B:, /M: and /P:. A name that broke out of its quotes would
    // change the count, and the assertion also guards the index below.
    ASSERT_EQ(monitor.size(), 6u) << Utf8(companion::StatusMonitorCommandLine(in));
    // The quotes enclose only the name, not the switch, and the parser removes them, so an empty
    // name arrives as a bare /P: argument.
    EXPECT_EQ(monitor[5], u"/P:" + std::u16string(c.parsed));
    const auto popup = ParseArguments(companion::PopupManagerCommandLine(u"C:\\d\\", c.name));
    ASSERT_EQ(popup.size(), 3u);
    EXPECT_EQ(popup[2], u"/P:" + std::u16string(c.parsed));
  }
}

TEST(CompanionPrograms, CommandLinesAreCutAt511Characters) {
  companion::StatusMonitorInputs in;
  // Directory and name each fit the limit alone, but together they already make 401 + 300 = 701
  // characters.
  in.driverDirectory = std::u16string(400, u'd') + u"\\";
  in.printerName = std::u16string(300, u'p');
  EXPECT_EQ(companion::StatusMonitorCommandLine(in).size(), companion::kCommandLineChars);
}

TEST(CompanionPrograms, PreviewStartsWithItsPathAsApplicationName) {
  // The log is shared by the whole process; clearing it makes the single entry below the start
  // made by this test.
  platform::ClearProcessStartLog();
  EXPECT_EQ(companion::StartPrintPreview(), 0u);
  const auto log = platform::ProcessStartLog();
  ASSERT_EQ(log.size(), 1u);
  // Given an application name, Windows starts that very file and does not work out the program
  // from the command line, where a space in the path could mislead it.
  EXPECT_EQ(log[0].application, log[0].commandLine);
  // Only the end of the path is compared, so the test does not depend on where the system
  // directory lies.
  EXPECT_NE(Utf8(log[0].application).find("\\spool\\drivers\\x64\\3\\VZPRPVW.exe"), std::string::npos);
  EXPECT_EQ(log[0].flags, companion::kCreationFlags);
}

}  // namespace
