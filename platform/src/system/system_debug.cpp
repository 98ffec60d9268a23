#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/ui.h"
#include "strings/codepage.h"
#include "strings/text.h"
#include "win/system.h"

namespace {

struct DebugOutput {
  std::recursive_mutex lock;
  platform::DebugOutputSink sink;
};

DebugOutput& D() {
  static DebugOutput d;
  return d;
}

void Write(const std::string& text) {
  std::lock_guard<std::recursive_mutex> g(D().lock);
  if (D().sink) D().sink(text);
  const char* debug = std::getenv("ZO_DEBUG");
  if (!debug || !*debug) return;
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

namespace platform {

void SetDebugOutputSink(DebugOutputSink sink) {
  std::lock_guard<std::recursive_mutex> g(D().lock);
  D().sink = std::move(sink);
}

}  // namespace platform

extern "C" {

void WINAPI OutputDebugStringW(LPCWSTR text) { Write(plat::Utf16ToUtf8(plat::WView(text))); }

void WINAPI OutputDebugStringA(LPCSTR text) {
  Write(plat::Utf16ToUtf8(plat::ToWide(text ? text : "")));
}

}  // extern "C"
