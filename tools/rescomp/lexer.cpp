#include "lexer.h"

#include "platform/text.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

namespace rescomp {

void Fail(const Token& at, const std::string& message) {
  throw ScriptError(at.file + ":" + std::to_string(at.line) + ": " + message);
}

namespace {

// Appends one UTF-16 unit given by an escape, as UTF-8.
void AppendUtf8(std::string& out, uint32_t unit) {
  out += platform::Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(unit)));
}

class Lexer {
 public:
  Lexer(Source& out, std::string file, std::string text, bool definesOnly)
      : out_(out), file_(std::move(file)), text_(std::move(text)), definesOnly_(definesOnly) {}

  void Run() {
    bool lineStart = true;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
        lineStart = true;
        continue;
      }
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
        continue;
      }
      if (c == '/' && Peek(1) == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        continue;
      }
      if (c == '/' && Peek(1) == '*') {
        size_t end = text_.find("*/", pos_ + 2);
        if (end == std::string::npos) Fail(Here(), "unterminated comment");
        for (size_t i = pos_; i < end; ++i) line_ += text_[i] == '\n';
        pos_ = end + 2;
        continue;
      }
      if (c == '#' && lineStart) {
        Directive();
        continue;
      }
      lineStart = false;
      Token t = Next();
      if (Active() && !definesOnly_) out_.tokens.push_back(std::move(t));
    }
    if (!conditions_.empty()) Fail(Here(), "#if without #endif");
  }

  // Tokens of a piece of text (a #define's value).
  std::vector<Token> TokensOf(const std::string& text) {
    Source scratch;
    Lexer sub(scratch, file_, text, false);
    sub.line_ = line_;
    sub.Run();
    return scratch.tokens;
  }

 private:
  char Peek(size_t ahead) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
  Token Here() const {
    Token t;
    t.file = file_;
    t.line = line_;
    return t;
  }
  bool Active() const {
    for (bool c : conditions_)
      if (!c) return false;
    return true;
  }

  Token Next() {
    Token t = Here();
    char c = text_[pos_];
    if (c == '"' || ((c == 'L' || c == 'l') && Peek(1) == '"')) {
      t.kind = Tok::String;
      t.wide = c != '"';
      pos_ += t.wide ? 2 : 1;
      t.text = StringBody(t);
      return t;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      t.kind = Tok::Number;
      size_t start = pos_;
      int base = 10;
      if (c == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
        base = 16;
        pos_ += 2;
      }
      uint64_t v = 0;
      size_t digits = 0;
      while (pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
        int d = std::isdigit(static_cast<unsigned char>(text_[pos_])) ? text_[pos_] - '0' : (std::tolower(text_[pos_]) - 'a' + 10);
        if (d >= base) break;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (v > 0xFFFFFFFFull) Fail(t, "number too large");
        ++pos_;
        ++digits;
      }
      if (digits == 0) Fail(t, "bad number");
      while (pos_ < text_.size() && std::strchr("LlUu", text_[pos_])) ++pos_;
      if (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
        Fail(t, "bad number " + text_.substr(start, pos_ - start + 1));
      t.number = static_cast<uint32_t>(v);
      t.text = text_.substr(start, pos_ - start);
      return t;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      t.kind = Tok::Word;
      size_t start = pos_;
      while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) ++pos_;
      t.text = text_.substr(start, pos_ - start);
      return t;
    }
    ++pos_;
    if (c == '{' || c == '}') {
      t.kind = Tok::Word;
      t.text = c == '{' ? "BEGIN" : "END";
      return t;
    }
    if (!std::strchr(",|+-~()&", c)) Fail(t, std::string("unexpected character '") + c + "'");
    t.kind = Tok::Punct;
    t.text = std::string(1, c);
    return t;
  }

  // The value of a string whose opening quote has been read; "" stands for one quote.
  std::string StringBody(const Token& t) {
    std::string value;
    for (;;) {
      if (pos_ >= text_.size() || text_[pos_] == '\n') Fail(t, "unterminated string");
      char c = text_[pos_++];
      if (c == '"') {
        if (Peek(0) == '"') {
          value.push_back('"');
          ++pos_;
          continue;
        }
        return value;
      }
      if (c != '\\') {
        value.push_back(c);
        continue;
      }
      char e = text_[pos_++];
      switch (e) {
        case 'n': value.push_back('\n'); break;
        case 't': value.push_back('\t'); break;
        case 'r': value.push_back('\r'); break;
        case 'a': value.push_back('\a'); break;
        case '\\': value.push_back('\\'); break;
        case '"': value.push_back('"'); break;
        case 'x': case 'X': {
          uint32_t v = 0;
          int n = 0;
          int max = t.wide ? 4 : 2;
          while (n < max && std::isxdigit(static_cast<unsigned char>(Peek(0)))) {
            char h = text_[pos_++];
            v = v * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : std::tolower(h) - 'a' + 10);
            ++n;
          }
          if (n == 0) Fail(t, "bad \\x escape");
          AppendUtf8(value, v);
          break;
        }
        default:
          if (e >= '0' && e <= '7') {
            uint32_t v = static_cast<uint32_t>(e - '0');
            for (int n = 1; n < 3 && Peek(0) >= '0' && Peek(0) <= '7'; ++n) v = v * 8 + static_cast<uint32_t>(text_[pos_++] - '0');
            AppendUtf8(value, v);
          } else {
            Fail(t, std::string("unknown escape \\") + e);
          }
      }
    }
  }

  void Directive() {
    Token at = Here();
    std::string line;
    while (pos_ < text_.size() && text_[pos_] != '\n') {
      if (text_[pos_] == '\\' && Peek(1) == '\n') {
        pos_ += 2;
        ++line_;
        line.push_back(' ');
        continue;
      }
      line.push_back(text_[pos_++]);
    }
    if (size_t cut = line.find("//"); cut != std::string::npos) line.erase(cut);
    std::istringstream in(line.substr(1));
    std::string word;
    in >> word;
    std::string rest;
    std::getline(in, rest);
    rest.erase(0, rest.find_first_not_of(" \t"));
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();

    if (word == "ifdef" || word == "ifndef") {
      bool defined = out_.defines.count(rest) > 0;
      conditions_.push_back(word == "ifdef" ? defined : !defined);
    } else if (word == "else") {
      if (conditions_.empty()) Fail(at, "#else without #if");
      conditions_.back() = !conditions_.back();
    } else if (word == "endif") {
      if (conditions_.empty()) Fail(at, "#endif without #if");
      conditions_.pop_back();
    } else if (!Active() || word == "pragma") {
    } else if (word == "define") {
      size_t nameEnd = rest.find_first_of(" \t(");
      std::string name = rest.substr(0, nameEnd);
      if (nameEnd != std::string::npos && rest[nameEnd] == '(') Fail(at, "macros with arguments are not supported");
      out_.defines[name] = TokensOf(nameEnd == std::string::npos ? "" : rest.substr(nameEnd));
    } else if (word == "undef") {
      out_.defines.erase(rest);
    } else if (word == "include") {
      if (rest.size() < 2 || !((rest[0] == '"' && rest.back() == '"') || (rest[0] == '<' && rest.back() == '>')))
        Fail(at, "bad #include");
      std::string name = rest.substr(1, rest.size() - 2);
      std::string dir = file_.substr(0, file_.find_last_of('/') + 1);
      std::string path = name[0] == '/' ? name : dir + name;
      bool header = path.size() > 2 && (path.compare(path.size() - 2, 2, ".h") == 0 || path.compare(path.size() - 4, 4, ".hpp") == 0);
      LexFile(out_, path, header || definesOnly_, at);
    } else {
      Fail(at, "#" + word + " is not supported");
    }
  }

 public:
  static void LexFile(Source& out, const std::string& path, bool definesOnly, const Token& from) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(from, "cannot read " + path);
    if (depth_ > 32) Fail(from, "includes nested too deeply");
    std::ostringstream text;
    text << in.rdbuf();
    out.files.insert(path);
    Lexer lexer(out, path, text.str(), definesOnly);
    ++depth_;
    lexer.Run();
    --depth_;
  }

 private:
  Source& out_;
  std::string file_;
  std::string text_;
  bool definesOnly_;
  size_t pos_ = 0;
  int line_ = 1;
  std::vector<bool> conditions_;
  static inline int depth_ = 0;
};

}  // namespace

Source Lex(const std::string& path) {
  Source out;
  Token from;
  from.file = path;
  Lexer::LexFile(out, path, false, from);
  Token end;
  end.text = "end of file";
  end.file = path;
  end.line = out.tokens.empty() ? 1 : out.tokens.back().line;
  out.tokens.push_back(end);
  return out;
}

}  // namespace rescomp
