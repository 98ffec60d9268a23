// The test side's check of PJL text: every line starts with "@PJL" and ends in CR LF (or LF
// alone when allowed), the quotation marks of each line balance, no quoted value ends in a
// backslash, and neither a control byte nor a ZORBITALK start ("!R!", either case) stands
// inside a line. The Universal Exit Language sequence (ESC "%-12345X") may precede a line,
// and raw ZORBITALK groups ("!R!...EXIT;") may stand between lines when allowed. Answers ""
// when the text passes, else the first fault with the line it is in.
#pragma once

#include <string>
#include <string_view>

namespace pdltest {

struct PjlCheckOptions {
  bool allowZorbitalkGroups = true;
  // Lines may end in LF alone (the media, paper and tray values of the PDF wrapper, the
  // system information block).
  bool allowLfLineEnds = false;
  // Inside a quoted value a backslash takes the next byte with it (the escaped values of
  // login ids and passwords); a value must then also not end in a lone backslash.
  bool backslashEscapes = false;
};

std::string CheckPjlLines(std::string_view text, PjlCheckOptions options = {});

}  // namespace pdltest
