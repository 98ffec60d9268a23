// A recording stand-in of the page writer for the drawing operations' tests: each CPdfPrinter
// operation the drawing code calls appends one line to the log, written as the content
// operator it stands for with its arguments ("q", "10 20 m", "W* n", "[75 50] 0 d", ...);
// the calls that are not operators are logged by name ("pattern coloured mask", "image ...").
// Save levels and their clip bits are tracked as the page writer tracks them, so
// IsClipActive answers as it would. Linked only into the drawing test, in place of the page
// writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace drawrecorder {

struct Settings {
  uint32_t jobFlags = 0;       // CPdfPrinter job flags (kEmbedFonts ...)
  uint16_t version = 17;       // PDF version; 0 writes no ExtGStates
  const char* styleName = nullptr;  // GetFontStyleName of the current font
};

// Settings that the next printer's ReadJobFlags takes.
Settings& NextSettings();
// The lines logged since the last Take.
std::vector<std::string> Take();
// The save depth of the recorder now.
int SaveDepth();

}  // namespace drawrecorder
