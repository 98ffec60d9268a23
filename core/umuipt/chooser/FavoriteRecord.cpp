#include "chooser/FavoriteRecord.h"

#include <array>

namespace favrecord {
namespace {

constexpr std::array<const char16_t*, 9> kTags = {u"NickName", u"Model", u"IP", u"Host", u"Contact",
                                                  u"Location", u"Serial", u"Type", u"PORT"};

std::array<std::u16string*, 9> Fields(Device& d) {
  return {&d.nickName, &d.model, &d.address, &d.host, &d.contact, &d.location, &d.serial, &d.type, &d.port};
}

void AppendEscaped(std::u16string& out, std::u16string_view text) {
  for (char16_t c : text) {
    if (c == u'&') out += u"&amp;";
    else if (c == u'<') out += u"&lt;";
    else if (c == u'>') out += u"&gt;";
    else out += c;
  }
}

std::u16string Unescape(std::u16string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      const std::u16string_view rest = text.substr(i);
      if (rest.starts_with(u"&amp;")) { out += u'&'; i += 4; continue; }
      if (rest.starts_with(u"&lt;")) { out += u'<'; i += 3; continue; }
      if (rest.starts_with(u"&gt;")) { out += u'>'; i += 3; continue; }
    }
    out += text[i];
  }
  return out;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHex(char16_t c) { return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool IsIpv4(std::u16string_view t) {
  int parts = 0;
  size_t i = 0;
  while (true) {
    size_t start = i;
    unsigned value = 0;
    while (i < t.size() && IsDigit(t[i]) && i - start < 3) value = value * 10 + (t[i++] - u'0');
    if (i == start || value > 255 || (i < t.size() && IsDigit(t[i]))) return false;
    ++parts;
    if (i == t.size()) return parts == 4;
    if (t[i] != u'.' || parts == 4) return false;
    ++i;
  }
}

bool IsIpv6(std::u16string_view t) {
  if (t.size() < 2 || t.size() > 45) return false;
  int groups = 0, runs = 0;
  size_t i = 0;
  if (t.starts_with(u"::")) { runs = 1; i = 2; }
  while (i < t.size()) {
    size_t start = i;
    while (i < t.size() && IsHex(t[i]) && i - start < 4) ++i;
    if (i == start) return false;
    if (i < t.size() && t[i] == u'.') return IsIpv4(t.substr(start)) && groups + 2 + (runs ? 1 : 0) <= 8;
    ++groups;
    if (i == t.size()) break;
    if (t[i] != u':') return false;
    ++i;
    if (i < t.size() && t[i] == u':') {
      if (++runs > 1) return false;
      ++i;
    } else if (i == t.size()) {
      return false;
    }
  }
  return runs ? groups < 8 : groups == 8;
}

bool IsHostName(std::u16string_view t) {
  if (t.empty() || t.size() > 253) return false;
  size_t label = 0;
  bool letter = false;
  for (size_t i = 0; i < t.size(); ++i) {
    const char16_t c = t[i];
    if (c == u'.') {
      if (label == 0 || t[i - 1] == u'-') return false;
      label = 0;
      continue;
    }
    if (!IsLetter(c) && !IsDigit(c) && c != u'-') return false;
    if (c == u'-' && label == 0) return false;
    letter = letter || IsLetter(c) || c == u'-';
    if (++label > 63) return false;
  }
  // A name of digits and dots alone would be a malformed address.
  return label > 0 && t.back() != u'-' && letter;
}

}  // namespace

std::u16string Compose(const Device& device) {
  Device copy = device;
  std::u16string out;
  const auto fields = Fields(copy);
  for (size_t k = 0; k < kTags.size(); ++k) {
    if (fields[k]->size() > kMostContentChars) return {};
    out += u'<';
    out += kTags[k];
    out += u'>';
    AppendEscaped(out, *fields[k]);
    out += u"</";
    out += kTags[k];
    out += u'>';
  }
  return out.size() > kMostRecordChars ? std::u16string{} : out;
}

bool Parse(std::u16string_view record, Device* device) {
  Device d;
  const auto fields = Fields(d);
  size_t at = 0;
  for (size_t k = 0; k < kTags.size(); ++k) {
    const std::u16string open = std::u16string(u"<") + kTags[k] + u">";
    const std::u16string close = std::u16string(u"</") + kTags[k] + u">";
    const size_t start = record.find(open, at);
    if (start == std::u16string_view::npos) {
      if (k + 1 == kTags.size()) break;  // PORT is optional
      return false;
    }
    const size_t contentAt = start + open.size();
    const size_t end = record.find(close, contentAt);
    if (end == std::u16string_view::npos) return false;
    *fields[k] = Unescape(record.substr(contentAt, end - contentAt));
    if (fields[k]->size() > kMostContentChars) return false;
    if (k + 1 == kTags.size()) d.hasPort = true;
    at = end + close.size();
  }
  *device = std::move(d);
  return true;
}

std::u16string LabelOf(const Device& device) { return device.nickName.empty() ? device.model : device.nickName; }

bool IsIpv4Text(std::u16string_view text) { return IsIpv4(text); }

bool IsAddressText(std::u16string_view text) { return IsIpv4(text) || IsIpv6(text) || IsHostName(text); }

bool IsPortNameText(std::u16string_view text) {
  if (text.starts_with(u"IP_")) return IsIpv4(text.substr(3));
  return IsAddressText(text);
}

}  // namespace favrecord
