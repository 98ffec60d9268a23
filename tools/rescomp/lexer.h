// Tokens of a resource script, after the preprocessor lines: "#define NAME value" defines a
// symbol, "#include" reads a header's defines ("*.h") or a script's resources, and
// #ifdef/#ifndef/#else/#endif select lines; other directives are refused or ignored (#pragma,
// #undef). Comments are // and /* */. Braces are BEGIN and END.
#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace rescomp {

enum class Tok { Word, Number, String, Punct, End };

struct Token {
  Tok kind = Tok::End;
  std::string text;     // the word (BEGIN/END for braces), punctuation, or UTF-8 string value
  uint32_t number = 0;  // for Number
  bool wide = false;    // L"..." string
  std::string file;
  int line = 0;
};

// An error in a script: "file:line: message".
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void Fail(const Token& at, const std::string& message);

struct Source {
  std::vector<Token> tokens;                 // ends with one Tok::End
  std::map<std::string, std::vector<Token>> defines;
  std::set<std::string> files;               // every file read, for the build's dependencies
};

// Reads path and the files it includes. Throws ScriptError.
Source Lex(const std::string& path);

}  // namespace rescomp
