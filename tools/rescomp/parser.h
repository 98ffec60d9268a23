// The statements of a resource script. A resource statement is "<name> <TYPE> ..." where a
// table maps each TYPE keyword (VERSIONINFO for now; DIALOGEX, BITMAP ... later) to the
// parser of its body; statements without a name (LANGUAGE; STRINGTABLE later) have a table
// of their own. Numbers are expressions of numbers, #define'd symbols and the Windows
// constants the scripts use, combined with | + - ~ and parentheses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lexer.h"

namespace rescomp {

struct Resource {
  uint32_t typeId = 0;
  std::u16string typeName;  // empty for a numeric type
  uint32_t nameId = 0;
  std::u16string name;  // empty for a numeric name; upper case
  uint16_t language = 0;
  std::vector<uint8_t> data;
};

class Parser {
 public:
  explicit Parser(Source& source) : source_(source) {}

  // All resources of the script. Throws ScriptError.
  std::vector<Resource> ParseScript();

  const Token& Peek() const { return source_.tokens[pos_]; }
  Token Take();
  bool AtWord(const char* word) const;
  bool TakeWord(const char* word);
  void ExpectWord(const char* word);
  bool TakePunct(char c);
  void ExpectPunct(char c);
  uint32_t Expression();
  // A string value: one or more adjacent string tokens, joined.
  std::string String();
  uint16_t Language() const { return language_; }

 private:
  uint32_t Term();
  uint32_t Symbol(const Token& word, int depth);
  void ParseLanguage();

  Source& source_;
  size_t pos_ = 0;
  uint16_t language_ = 0x0409;
  int depth_ = 0;
};

// Body parsers of named resources; they read from after the type keyword.
void ParseVersionInfo(Parser& parser, Resource& resource);

std::u16string ToUtf16(const std::string& utf8);

// The blob of the resources (format: platform/resformat.h), sorted by type, name and
// language. Throws ScriptError for two resources of the same type, name and language.
std::vector<uint8_t> WriteBlob(std::vector<Resource> resources);

}  // namespace rescomp
