#include "userdriver/DocumentNameMarker.h"

#include <vector>

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

char16_t Folded(char16_t c) {
  if (c == u'/') return u'\\';
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// The '#'-delimited tokens, empty ones skipped.
std::vector<std::u16string> Tokens(const std::u16string& text) {
  std::vector<std::u16string> tokens;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(u'#', at);
    if (end == std::u16string::npos) end = text.size();
    if (end > at) tokens.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return tokens;
}

// A file name without folder, drive, stream or relative step.
bool IsPlainDocumentFileName(const std::u16string& name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  for (char16_t c : name)
    if (c == u'\\' || c == u'/' || c == u':' || c < 0x20) return false;
  return true;
}

}  // namespace

bool ParseDocumentNameMarker(const std::u16string& name, DocumentNameMarker* marker) {
  const bool java = name.find(u"#JavaPellor#") != std::u16string::npos;
  const bool vzj = !name.empty() && IsDigit(name[0]) && name.find(u"#VZJ#") != std::u16string::npos;
  if (!java && !vzj) return false;
  *marker = DocumentNameMarker{};
  size_t digits = 0;
  uint64_t count = 0;
  while (digits < name.size() && IsDigit(name[digits])) {
    count = count * 10 + static_cast<uint64_t>(name[digits] - u'0');
    if (count > UINT32_MAX) count = UINT32_MAX;
    ++digits;
  }
  marker->byteCount = static_cast<uint32_t>(count);
  if (count == 0) return true;
  const std::vector<std::u16string> tokens = Tokens(name);
  // The number starts the name, so the first token starts with it.
  if (!tokens.empty() && tokens[0].size() >= digits) marker->fileName = tokens[0].substr(digits);
  if (tokens.size() > 1) {
    marker->hasTitle = true;
    marker->title = tokens[1];
  }
  return true;
}

bool DocumentInfoPath(const std::u16string& named, const std::u16string& tempFolder, std::u16string* path) {
  if (tempFolder.empty() || tempFolder.back() != u'\\') return false;
  const size_t slash = named.find_last_of(u"\\/");
  const std::u16string leaf = slash == std::u16string::npos ? named : named.substr(slash + 1);
  if (!IsPlainDocumentFileName(leaf)) return false;
  if (slash != std::u16string::npos) {
    const std::u16string folder = named.substr(0, slash + 1);
    if (folder.size() != tempFolder.size()) return false;
    for (size_t i = 0; i < folder.size(); ++i)
      if (Folded(folder[i]) != Folded(tempFolder[i])) return false;
  }
  *path = tempFolder + leaf;
  return true;
}
