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
  } cases[] = {
      {"Report", "Report", "Report"},
      {"a\"b", "ab", "ab"},
      {"x\r\n@PJL SET JOBATTR=\"evil\"", "x@PJL SET JOBATTR=evil", "x@PJL SET JOBATTR=evil"},
      {"tab\there\x7f", "tabhere", "tabhere"},
      {"a;b'c", "a;b'c", "abc"},
      {"\xe4\xf6\xfc", "\xe4\xf6\xfc", "\xe4\xf6\xfc"},  // code-page text is kept
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pjl::QuotedValueText(c.value), c.quoted) << c.value;
    EXPECT_EQ(pjl::CommandParameterText(c.value), c.parameter) << c.value;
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
}

class PjlValueJob : public pdltest::PdlJobTest {};

TEST_F(PjlValueJob, QuotedLineStaysOneLine) {
  pjl::WriteQuotedLine(job, "@PJL JOB NAME=\"", "Q3 \"final\"\r\n@PJL RDYMSG DISPLAY=\"x\"");
  const std::string out = TakeOutput();
  EXPECT_EQ(out, "@PJL JOB NAME=\"Q3 final@PJL RDYMSG DISPLAY=x\"\r\n");
  EXPECT_EQ(CheckPjlLines(out), "");
}

}  // namespace
