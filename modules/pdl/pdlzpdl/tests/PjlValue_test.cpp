// Values from applications, DEVMODEs and the registry stay one quoted value: whatever they
// hold, the line they are written into stays a single, well-formed PJL line.
#include <gtest/gtest.h>

#include "PdlJobFixture.h"
#include "PjlLineChecker.h"
#include "jobcontrol/PjlValue.h"

namespace {

using pdltest::CheckPjlLines;

TEST(PjlValue, HostileTextCannotLeaveItsValue) {
  struct {
    const char* value;
    const char* quoted;
    const char* parameter;
    const char* line;
  } cases[] = {
      {"Report", "Report", "Report", "Report"},
      {"a\"b", "ab", "ab", "ab"},
      {"x\r\n@PJL SET JOBATTR=\"evil\"", "x@PJL SET JOBATTR=evil", "x@PJL SET JOBATTR=evil", "x@PJL SET JOBATTR=evil"},
      {"tab\there\x7f", "tabhere", "tabhere", "tabhere"},
      {"a;b'c", "a;b'c", "abc", "a;b'c"},
      {"\xe4\xf6\xfc", "\xe4\xf6\xfc", "\xe4\xf6\xfc", "\xe4\xf6\xfc"},  // code-page text is kept
      // The ZORBITALK start loses its closing mark wherever it stands, in either case and
      // however its marks are shared; other exclamation marks stay.
      {"A;EXIT;!R! DELF ALL; 'B", "A;EXIT;!R DELF ALL; 'B", "AEXIT!R DELF ALL B", "A;EXIT;!R DELF ALL; 'B"},
      {"!r!!R!R!", "!rR!R", "!rR!R", "!rR!R"},
      {"!R\r\n!x!R\"!", "!Rx!R", "!Rx!R", "!Rx!R"},
      {"Hi! Rita!", "Hi! Rita!", "Hi! Rita!", "Hi! Rita!"},
      // A quoted value never ends in a backslash; a line value has no closing mark to guard.
      {"DOMAIN\\", "DOMAIN\\ ", "DOMAIN\\ ", "DOMAIN\\"},
      {"a\\b\\\\", "a\\b\\\\ ", "a\\b\\\\ ", "a\\b\\\\"},
      {"\x95\x5C", "\x95\x5C ", "\x95\x5C ", "\x95\x5C"},  // a double-byte character keeps its trail byte
      {"x\\\"", "x\\ ", "x\\ ", "x\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pjl::QuotedValueText(c.value), c.quoted) << c.value;
    EXPECT_EQ(pjl::CommandParameterText(c.value), c.parameter) << c.value;
    EXPECT_EQ(pjl::LineValueText(c.value), c.line) << c.value;
    EXPECT_EQ(CheckPjlLines("@PJL SET USERNAME=\"" + pjl::QuotedValueText(c.value) + "\"\r\n"), "") << c.value;
    EXPECT_EQ(CheckPjlLines("@PJL SET OBOX=" + pjl::LineValueText(c.value) + "\r\n"), "") << c.value;
    EXPECT_EQ(CheckPjlLines("!R!JOBS1,\"" + pjl::CommandParameterText(c.value) + "\";EXIT;"), "") << c.value;
  }
}

// Escaped values keep quotation marks and backslashes as the device reads them back. In a
// double-byte code page the trail byte 0x5C of a character is not a backslash: escaping it
// would leave a lone backslash that swallows the closing quotation mark.
TEST(PjlValue, EscapedTextKeepsMarksAndCharacters) {
  struct {
    const char* value;
    unsigned codePage;
    const char* escaped;
  } cases[] = {
      {"a\"b\\c", 0, "a\\\"b\\\\c"},
      {"x\r\n@PJL SET Y=\"1\"", 0, "x@PJL SET Y=\\\"1\\\""},
      {"\x83\x5C\"", 932, "\x83\x5C\\\""},
      {"\x83\x5C\"", 0, "\x83\\\\\\\""},
      {"\x83\n", 932, "\x83"},
      {"pw!R!x", 0, "pw!Rx"},
      {"\x83!R!", 932, "\x83!R"},
  };
  for (const auto& c : cases) EXPECT_EQ(pjl::EscapedValueText(c.value, c.codePage), c.escaped) << c.value;
  const pdltest::PjlCheckOptions escapes{.allowZorbitalkGroups = true, .backslashEscapes = true};
  EXPECT_EQ(CheckPjlLines("@PJL SET ZLOGINID=\"a\\\"b\\\\\"\r\n", escapes), "");
  EXPECT_NE(CheckPjlLines("@PJL SET ZLOGINID=\"a\\\"\r\n", escapes), "");
}

TEST(PjlLineChecker, FindsTheFaultsItIsThereFor) {
  EXPECT_EQ(CheckPjlLines("\x1b%-12345X@PJL JOB NAME=\"Report\"\r\n@PJL SET TIMEOUT=300 \r\n"), "");
  EXPECT_EQ(CheckPjlLines("!R!SEM6;EXIT;\x1b%-12345X@PJL EOJ\r\n"), "");
  EXPECT_NE(CheckPjlLines("@PJL JOB NAME=\"a\"b\"\r\n"), "");
  EXPECT_NE(CheckPjlLines("@PJL JOB\n"), "");
  EXPECT_NE(CheckPjlLines("@PJL JOB NAME=\"a\rb\"\r\n"), "");
  EXPECT_NE(CheckPjlLines("PJL JOB\r\n"), "");
  EXPECT_NE(CheckPjlLines("!R!SEM6;"), "");
  EXPECT_NE(CheckPjlLines("@PJL SET USERNAME=\"A;EXIT;!R! DELF ALL; 'B\"\r\n"), "");
  EXPECT_NE(CheckPjlLines("@PJL SET OBOX=a!r!b\r\n"), "");
  EXPECT_NE(CheckPjlLines("@PJL SET USERNAME=\"DOMAIN\\\"\r\n"), "");
}

class PjlValueJob : public pdltest::PdlJobTest {};

TEST_F(PjlValueJob, QuotedLineStaysOneLine) {
  pjl::WriteQuotedLine(job, "@PJL JOB NAME=\"", "Q3 \"final\"\r\n@PJL RDYMSG DISPLAY=\"x\"");
  const std::string out = TakeOutput();
  EXPECT_EQ(out, "@PJL JOB NAME=\"Q3 final@PJL RDYMSG DISPLAY=x\"\r\n");
  EXPECT_EQ(CheckPjlLines(out), "");
}

}  // namespace
