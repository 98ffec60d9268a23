#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "strings/codepage.h"
#include "strings/text.h"
#include "win/system.h"

namespace {

struct Boxes {
  std::mutex lock;
  platform::MessageBoxResponder responder;
  std::vector<platform::MessageBoxRecord> log;
  std::string script;     // the $ZO_MSGBOX_ANSWERS value the answers below came from
  std::vector<int> answers;
  size_t next = 0;
};

Boxes& B() {
  static Boxes b;
  return b;
}

struct AnswerName {
  const char* name;
  int id;
};

constexpr AnswerName kAnswers[] = {{"OK", IDOK},         {"CANCEL", IDCANCEL},     {"ABORT", IDABORT},
                                   {"RETRY", IDRETRY},   {"IGNORE", IDIGNORE},     {"YES", IDYES},
                                   {"NO", IDNO},         {"CLOSE", IDCLOSE},       {"HELP", IDHELP},
                                   {"TRYAGAIN", IDTRYAGAIN}, {"CONTINUE", IDCONTINUE}};

// An answer of the script: a name with or without "ID", or a number; 0 when unknown.
int ParseAnswer(std::string word) {
  while (!word.empty() && word.front() == ' ') word.erase(0, 1);
  while (!word.empty() && word.back() == ' ') word.pop_back();
  for (auto& c : word) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  if (word.rfind("ID", 0) == 0) word.erase(0, 2);
  for (const auto& a : kAnswers)
    if (word == a.name) return a.id;
  char* end = nullptr;
  long n = std::strtol(word.c_str(), &end, 10);
  return (!word.empty() && end && *end == 0 && n > 0 && n < 1000) ? static_cast<int>(n) : 0;
}

// The next scripted answer, or 0. Called with the lock held.
int ScriptedAnswer(Boxes& b) {
  const char* env = std::getenv("ZO_MSGBOX_ANSWERS");
  std::string script = env ? env : "";
  if (script != b.script) {
    b.script = script;
    b.answers.clear();
    b.next = 0;
    size_t start = 0;
    while (start <= script.size() && !script.empty()) {
      size_t comma = script.find(',', start);
      std::string word = script.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (int id = ParseAnswer(word)) b.answers.push_back(id);
      else std::fprintf(stderr, "MessageBox: unknown answer \"%s\" in ZO_MSGBOX_ANSWERS\n", word.c_str());
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return b.next < b.answers.size() ? b.answers[b.next++] : 0;
}

int DefaultAnswer(UINT type) {
  static const std::vector<int> kButtons[] = {
      {IDOK},          {IDOK, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
      {IDYES, IDNO},   {IDRETRY, IDCANCEL}, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}};
  UINT kind = type & MB_TYPEMASK;
  const std::vector<int>& buttons = kind < std::size(kButtons) ? kButtons[kind] : kButtons[0];
  size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons[0];
}

std::string OneLine(std::u16string_view text) {
  std::string s = plat::Utf16ToUtf8(text);
  for (auto& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

int Show(LPCWSTR text, LPCWSTR caption, UINT type) {
  std::u16string t(plat::WView(text));
  std::u16string c = caption ? std::u16string(plat::WView(caption)) : std::u16string(u"Error");
  if (const char* debug = std::getenv("ZO_DEBUG"); debug && *debug)
    std::fprintf(stderr, "MessageBox: %s: %s\n", OneLine(c).c_str(), OneLine(t).c_str());
  platform::MessageBoxResponder responder;
  {
    std::lock_guard<std::mutex> g(B().lock);
    responder = B().responder;
  }
  int answer = responder ? responder(t, c, type) : 0;
  std::lock_guard<std::mutex> g(B().lock);
  if (!responder) answer = ScriptedAnswer(B());
  if (!answer) answer = DefaultAnswer(type);
  B().log.push_back({t, c, type, answer});
  return answer;
}

std::u16string Ansi(LPCSTR s) { return plat::ToWide(s ? s : ""); }

}  // namespace

namespace platform {

void SetMessageBoxResponder(MessageBoxResponder responder) {
  std::lock_guard<std::mutex> g(B().lock);
  B().responder = std::move(responder);
}

std::vector<MessageBoxRecord> MessageBoxLog() {
  std::lock_guard<std::mutex> g(B().lock);
  return B().log;
}

void ClearMessageBoxLog() {
  std::lock_guard<std::mutex> g(B().lock);
  B().log.clear();
}

}  // namespace platform

extern "C" {

int WINAPI MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) { return Show(text, caption, type); }

int WINAPI MessageBoxExW(HWND, LPCWSTR text, LPCWSTR caption, UINT type, WORD) { return Show(text, caption, type); }

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  std::u16string c = Ansi(caption);
  return Show(Ansi(text).c_str(), caption ? c.c_str() : nullptr, type);
}

int WINAPI MessageBoxExA(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD) {
  return MessageBoxA(owner, text, caption, type);
}

}  // extern "C"
