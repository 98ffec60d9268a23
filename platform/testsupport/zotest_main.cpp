#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/settings.h"
#include "zotest.h"

namespace zotest {
namespace {
int g_machines = 0;
}

const std::string& TempDir() {
  static std::string dir = [] {
    std::string base = std::filesystem::temp_directory_path().string() + "/zotest.XXXXXX";
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) std::abort();
    return std::string(buf.data());
  }();
  return dir;
}

std::string FreshMachine() {
  std::string dir = TempDir() + "/machine" + std::to_string(++g_machines);
  std::filesystem::create_directories(dir + "/root");
  platform::SetStorePath(dir + "/store.db");
  platform::SetWindowsRoot(dir + "/root");
  platform::SetCurrentUser(u"tester", true);
  return dir;
}

std::string DriverBuildDir() {
  const char* d = std::getenv("ZO_DRIVER_BUILD_DIR");
  return d ? d : "";
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace zotest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  zotest::FreshMachine();
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(zotest::TempDir(), ec);
  return rc;
}
