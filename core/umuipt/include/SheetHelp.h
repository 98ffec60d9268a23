// Help files of the sheets and the mailbox dialog: the topic-help ("DIVA"/"RUVE") and
// context-help ("RIZA") families by language, in the driver directory, with their English
// fall-backs, and the page help topics by page title.
#pragma once

#include <cstdint>
#include <string>

namespace sheethelp {

// Two-letter code of the topic-help families ("EN" for any language not listed).
const char* TopicLanguageCode(uint8_t language);
// Code of the context-help family, or null when only "DUDADU29.ZOR" is tried.
const char* ContextLanguageCode(uint8_t language);
// Topic of the page help for a page's title id.
uint32_t PageHelpTopic(uint32_t titleId, const char* helpFileName);
bool Readable(const std::string& path);
// directory (with its trailing backslash) + the family's file for the language, or the
// family's English file when that one does not open.
std::string TopicHelpFile(const std::string& directory, bool alternateFamily, uint8_t language);
// The language's "RIZA" file, else "DUDADU29.ZOR"; empty when neither opens.
std::string ContextHelpFile(const std::string& directory, uint8_t language);

}  // namespace sheethelp
