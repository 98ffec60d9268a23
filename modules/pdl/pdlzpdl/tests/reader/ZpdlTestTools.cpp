#include "ZpdlTestTools.h"

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "zotest.h"

namespace zpdltest {

ToolResult Run(const std::string& command) {
  ToolResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) result.out.append(chunk, n);
  const int status = pclose(pipe);
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string SaveTemp(const std::string& name, const std::string& bytes) {
  const std::string path = zotest::TempDir() + "/" + name;
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

ToolResult Ghostscript(const std::string& postscript, const std::string& device, const std::string& outputFile,
                       const std::string& extra) {
  static int counter = 0;
  const std::string path = SaveTemp("gs-input-" + std::to_string(++counter) + ".ps", postscript);
  std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=" + device + " " + extra;
  if (!outputFile.empty()) command += " -sOutputFile='" + outputFile + "'";
  return Run(command + " '" + path + "'");
}

std::string ProcsetText() {
  std::ifstream in(ZPDL_PROCSET_DIR "/Macro_Basic.ps", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string PostScriptPart(const std::string& job, std::string* before, std::string* after) {
  const size_t start = job.find("%!PS-Adobe-3.0");
  if (start == std::string::npos) return "";
  size_t end = job.find("%%EOF\n\x04", start);
  end = end == std::string::npos ? job.size() : end + 7;
  if (before) *before = job.substr(0, start);
  if (after) *after = job.substr(end);
  std::string out;
  const std::string quoted = job.substr(start, end - start);
  for (size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] == '\x01' && i + 1 < quoted.size()) {
      ++i;
      if (quoted[i] != 'M') out += static_cast<char>(quoted[i] ^ 0x40);
      continue;
    }
    out += quoted[i];
  }
  return out;
}

std::string CheckDsc(const std::string& document, int* pages) {
  std::vector<std::string> lines;
  {
    std::string line;
    for (char c : document) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    if (!line.empty()) lines.push_back(line);
  }
  if (lines.empty() || lines[0] != "%!PS-Adobe-3.0") return "the first line is not %!PS-Adobe-3.0";
  std::map<std::string, int> atend;  // comment -> 1 announced, 2 answered
  bool inTrailer = false, endComments = false, eof = false;
  int features = 0, resources = 0, pageCount = 0, declaredPages = -1;
  std::vector<std::string> order = {"%%EndComments", "%%BeginProlog", "%%EndProlog", "%%BeginSetup", "%%EndSetup",
                                    "%%Trailer", "%%EOF"};
  size_t next = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.size() > 255) return "line " + std::to_string(i + 1) + " is longer than 255 characters";
    if (eof && !(l == "\x04" && i + 1 == lines.size())) return "text after %%EOF";
    if (l.rfind("%%", 0) != 0) {
      if (!endComments && i > 0) return "line " + std::to_string(i + 1) + " before %%EndComments is no comment";
      continue;
    }
    const size_t colon = l.find(':');
    const std::string key = l.substr(0, colon);
    const std::string value = colon == std::string::npos ? "" : l.substr(colon + 1);
    if (next < order.size() && key == order[next]) ++next;
    else if (std::find(order.begin(), order.end(), key) != order.end())
      return key + " out of order at line " + std::to_string(i + 1);
    if (key == "%%EndComments") endComments = true;
    if (key == "%%Trailer") inTrailer = true;
    if (key == "%%EOF") eof = true;
    if (value == " (atend)") {
      if (inTrailer || endComments) {
        if (key != "%%PageBoundingBox") return key + " (atend) outside the header";
      } else {
        atend[key] = 1;
      }
    } else if (inTrailer && atend.count(key)) {
      atend[key] = 2;
    }
    if (key == "%%PageBoundingBox" && value == " (atend)") {
      bool answered = false;
      for (size_t j = i + 1; j < lines.size() && lines[j].rfind("%%Page:", 0) != 0; ++j)
        if (lines[j].rfind("%%PageBoundingBox:", 0) == 0 && lines[j] != "%%PageBoundingBox: (atend)") answered = true;
      if (!answered) return "a page's (atend) bounding box is not answered";
    }
    if (key == "%%Page") {
      ++pageCount;
      std::istringstream in(value);
      std::string label;
      int ordinal = 0;
      in >> label >> ordinal;
      if (ordinal != pageCount) return "page ordinal " + std::to_string(ordinal) + " where " + std::to_string(pageCount) + " was due";
    }
    if (key == "%%Pages" && inTrailer) declaredPages = std::atoi(value.c_str());
    if (key == "%%BeginFeature") ++features;
    if (key == "%%EndFeature" && --features < 0) return "%%EndFeature without its begin";
    if (key == "%%BeginResource") ++resources;
    if (key == "%%EndResource" && --resources < 0) return "%%EndResource without its begin";
  }
  if (next != order.size()) return "missing " + order[next];
  if (features != 0) return "an open %%BeginFeature";
  if (resources != 0) return "an open %%BeginResource";
  for (const auto& [key, state] : atend)
    if (state != 2) return key + " (atend) is not answered in the trailer";
  if (declaredPages != pageCount)
    return "%%Pages says " + std::to_string(declaredPages) + ", the document has " + std::to_string(pageCount);
  if (pages) *pages = pageCount;
  return "";
}

bool ReadPgm(const std::string& path, Gray* out) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  const std::string data = all.str();
  // The header's four fields, with "#" comments skipped.
  size_t at = 0;
  std::vector<std::string> fields;
  while (fields.size() < 4 && at < data.size()) {
    if (data[at] == '#') {
      at = data.find('\n', at);
      if (at == std::string::npos) return false;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(data[at]))) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < data.size() && !std::isspace(static_cast<unsigned char>(data[end]))) ++end;
    fields.push_back(data.substr(at, end - at));
    at = end;
  }
  if (fields.size() != 4 || fields[0] != "P5" || fields[3] != "255") return false;
  out->width = std::atoi(fields[1].c_str());
  out->height = std::atoi(fields[2].c_str());
  ++at;  // the one blank after the header
  const size_t size = static_cast<size_t>(out->width) * static_cast<size_t>(out->height);
  if (out->width <= 0 || out->height <= 0 || data.size() < at + size) return false;
  out->pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + size));
  return true;
}

Pixel FirstDarkPixel(const Gray& page) {
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.At(x, y) < 128) return Pixel{x, y};
  return Pixel{};
}

std::string DecryptEexec(const std::string& ps) {
  std::string plain;
  const std::string zeros(64, '0');
  for (size_t at = ps.find("cf eexec\n"); at != std::string::npos; at = ps.find("cf eexec\n", at + 1)) {
    const size_t end = ps.find(zeros, at);
    std::string hex;
    for (size_t i = at + 9; i < end; ++i)
      if (std::isxdigit(static_cast<unsigned char>(ps[i]))) hex += ps[i];
    uint16_t r = 55665;
    std::string section;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
      const auto c = static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16));
      section += static_cast<char>(c ^ (r >> 8));
      r = static_cast<uint16_t>((c + uint32_t{r}) * 52845u + 22719u);
    }
    plain += section.substr(4);
  }
  return plain;
}

std::map<int, std::vector<uint8_t>> Charstrings(const std::string& plain) {
  std::map<int, std::vector<uint8_t>> out;
  for (size_t at = plain.find(" AC1\n"); at != std::string::npos; at = plain.find(" AC1\n", at + 1)) {
    // The two numbers before the operator; the line may follow a charstring's last byte.
    size_t begin = at;
    for (int numbers = 0; numbers < 2 && begin > 0; ++numbers) {
      while (begin > 0 && std::isdigit(static_cast<unsigned char>(plain[begin - 1]))) --begin;
      if (numbers == 0 && begin > 0 && plain[begin - 1] == ' ') --begin;
    }
    int length = 0, code = 0;
    if (std::sscanf(plain.c_str() + begin, "%d %d", &length, &code) != 2) continue;
    const size_t data = at + 5;
    uint16_t r = 4330;
    std::vector<uint8_t> cs;
    for (int i = 0; i < length && data + i < plain.size(); ++i) {
      const auto c = static_cast<uint8_t>(plain[data + i]);
      cs.push_back(static_cast<uint8_t>(c ^ (r >> 8)));
      r = static_cast<uint16_t>((c + uint32_t{r}) * 52845u + 22719u);
    }
    out[code] = std::vector<uint8_t>(cs.begin() + std::min<size_t>(4, cs.size()), cs.end());
  }
  return out;
}

}  // namespace zpdltest
