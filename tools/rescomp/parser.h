// The statements of a resource script. A resource statement is "<name> <TYPE> ..." where a
// table maps each TYPE keyword (VERSIONINFO, BITMAP, RCDATA, DIALOGEX, DIALOG) to the parser of its body; any
// other type (a word or a number) is a user-defined type whose data is a file:
// <name> <TYPE> "file". File names are relative to the script that names them. Statements
// without a name are LANGUAGE <primary>, <sub> (for the resources that follow) and
// STRINGTABLE [LANGUAGE <primary>, <sub>] BEGIN <id>[,] "text" ... END, whose strings are
// gathered by language into RT_STRING blocks of 16. Numbers are expressions of numbers,
// #define'd symbols and the Windows constants the scripts use, combined with | + - ~ and
// parentheses.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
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
  // A style: terms joined by |, where "NOT x" clears the bits of x; starts from base.
  uint32_t StyleExpression(uint32_t base);
  // A string value: one or more adjacent string tokens, joined.
  std::string String();
  uint16_t Language() const { return language_; }
  // The bytes of a file named by the string token at, relative to the script that names it;
  // the file becomes a dependency of the build. Throws ScriptError when it cannot be read.
  std::vector<uint8_t> ReadFile(const Token& at, const std::string& name);

 private:
  uint32_t Term();
  uint32_t Symbol(const Token& word, int depth);
  uint16_t ParseLanguage();
  void ParseStringTable();
  std::vector<Resource> StringBlocks() const;

  Source& source_;
  size_t pos_ = 0;
  uint16_t language_ = 0x0409;
  int depth_ = 0;
  // STRINGTABLE entries by (language, string id).
  std::map<std::pair<uint16_t, uint32_t>, std::u16string> strings_;
};

// Body parsers of named resources; they read from after the type keyword.
void ParseVersionInfo(Parser& parser, Resource& resource);
// BITMAP "file.bmp": the BMP file without its 14-byte file header.
void ParseBitmap(Parser& parser, Resource& resource);
// RCDATA and user-defined types: "file", its bytes as they are.
void ParseFileData(Parser& parser, Resource& resource);
// DIALOGEX and DIALOG: a DLGTEMPLATEEX with its items (dialog.cpp).
void ParseDialogEx(Parser& parser, Resource& resource);

std::u16string ToUtf16(const std::string& utf8);

// The blob of the resources (format: platform/resformat.h), sorted by type, name and
// language. Throws ScriptError for two resources of the same type, name and language.
std::vector<uint8_t> WriteBlob(std::vector<Resource> resources);

}  // namespace rescomp
