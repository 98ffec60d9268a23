#include <gtest/gtest.h>

#include "PdfTools.h"

#include <cstdio>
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
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string SaveTemp(const std::string& name, const std::string& bytes) {
  std::string path = zotest::TempDir() + "/" + name;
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

}  // namespace pdftest
