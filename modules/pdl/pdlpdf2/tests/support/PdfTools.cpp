/*
 * Turns files on disk into test verdicts by running external programs on them through the shell.
 * SaveTemp makes a path out of bytes; the other helpers put a path into a command line and read
 * the exit code and merged output that Run brings back. Pixels take one more step: RenderRgb has
 * Ghostscript write a PPM file beside the input, and ReadPpm parses it into the RgbPage. Paths go
 * between single quotes, so they must not contain one.
 */
#include <gtest/gtest.h>

#include "PdfTools.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "zotest.h"

namespace pdftest {

ToolResult Run(const std::string& command) {
  ToolResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) result.out.append(chunk, n);
  int status = pclose(pipe);
  // A program ended by a signal has no exit code and reports -1, the same value that stands when
  // popen fails.
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string SaveTemp(const std::string& name, const std::string& bytes) {
  std::string path = zotest::TempDir() + "/" + name;
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before another program opens it.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

::testing::AssertionResult QpdfCheckClean(const std::string& path) {
  ToolResult r = Run("qpdf --check '" + path + "'");
  if (r.code != 0 || r.out.find("WARNING") != std::string::npos || r.out.find("No syntax or stream encoding errors found") == std::string::npos)
    return ::testing::AssertionFailure() << "qpdf --check " << path << " (exit " << r.code << "):\n" << r.out;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult GhostscriptRenders(const std::string& path) {
  ToolResult r = Run("gs -q -dSAFER -dBATCH -dNOPAUSE -dPDFSTOPONERROR -dPDFSTOPONWARNING -sDEVICE=nullpage '" +
                     path + "'");
  // With -q a good run prints nothing, so any output at all counts as a failure.
  if (r.code != 0 || !r.out.empty())
    return ::testing::AssertionFailure() << "gs " << path << " (exit " << r.code << "):\n" << r.out;
  return ::testing::AssertionSuccess();
}

int PdfinfoPages(const std::string& path) {
  ToolResult r = Run("pdfinfo '" + path + "'");
  size_t at = r.out.find("Pages:");
  return r.code == 0 && at != std::string::npos ? std::atoi(r.out.c_str() + at + 6) : -1;
}

std::string FilteredStream(const std::string& path, unsigned objectNumber) {
  return Run("qpdf --show-object=" + std::to_string(objectNumber) + " --filtered-stream-data '" + path + "'").out;
}

std::array<int, 3> RgbPage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
  // Three bytes a pixel, row by row: in a page 10 wide, (2, 1) starts at byte (1 * 10 + 2) * 3 =
  // 36.
  const uint8_t* p = pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
  return {p[0], p[1], p[2]};
}

namespace {

// A binary PPM (P6, maxval 255) with the comment lines Ghostscript writes into its header.
bool ReadPpm(const std::string& bytes, RgbPage* out) {
  int fields[4] = {};  // magic (6), width, height, maxval
  size_t at = 0;
  for (int field = 0; field < 4; ++field) {
    // A comment without a line end sets at to npos, which ends the loop and fails the length test
    // below.
    while (at < bytes.size() && (std::isspace(static_cast<unsigned char>(bytes[at])) || bytes[at] == '#'))
      at = bytes[at] == '#' ? bytes.find('\n', at) : at + 1;
    if (at >= bytes.size()) return false;
    if (field == 0) {
      if (bytes.compare(at, 2, "P6") != 0) return false;
      fields[0] = 6;
      at += 2;
      continue;
    }
    char* end = nullptr;
    fields[field] = static_cast<int>(std::strtol(bytes.c_str() + at, &end, 10));
    at = static_cast<size_t>(end - bytes.c_str());
  }
  const size_t size = size_t(fields[1]) * size_t(fields[2]) * 3;
  // One whitespace byte separates maxval from the pixels. "P6\n2 1\n255\n" leaves at = 10, so the
  // 6 pixel bytes start at 11 and the file needs 17.
  if (fields[1] <= 0 || fields[2] <= 0 || fields[3] != 255 || bytes.size() < at + 1 + size) return false;
  out->width = fields[1];
  out->height = fields[2];
  out->pixels.assign(bytes.begin() + static_cast<long>(at + 1), bytes.begin() + static_cast<long>(at + 1 + size));
  return true;
}

}  // namespace

bool RenderRgb(const std::string& path, int page, int dpi, RgbPage* out, std::string* why) {
  const std::string ppm = path + "-" + std::to_string(page) + ".ppm";
  const ToolResult r = Run("gs -q -dSAFER -dBATCH -dNOPAUSE -dPDFSTOPONERROR -dFirstPage=" + std::to_string(page) +
                           " -dLastPage=" + std::to_string(page) + " -sDEVICE=ppmraw -r" + std::to_string(dpi) +
                           " -sOutputFile='" + ppm + "' '" + path + "'");
  if (r.code != 0) {
    *why = "gs (exit " + std::to_string(r.code) + "): " + r.out;
    return false;
  }
  if (!ReadPpm(zotest::ReadHostFile(ppm), out)) {
    *why = "no picture in " + ppm;
    return false;
  }
  return true;
}

}  // namespace pdftest
