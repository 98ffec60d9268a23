// Test-only stand-ins for the page level (CPdfPageLevel) and for CFont, enough for the
// document level to be driven through whole documents: blank pages, and fonts that write a
// standard font dictionary and log which of their objects the document asked for.
#pragma once

#include <string>
#include <vector>

namespace pagestub {

// "Body 5", "Descriptor 6", "Prepare 5", "ToUnicode 8", "CidFont 7", "FontFile 9": the font
// writes in the order the document asked for them, by the font's object number.
extern std::vector<std::string> fontCalls;
// The next font SelectFont makes is composite (its CID font and ToUnicode map are numbered).
extern bool nextFontComposite;

}  // namespace pagestub
