#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/png.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "win/gdi.h"
#include "zotest.h"

extern char** environ;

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

namespace {

Result Spawn(const std::string& dir, std::vector<std::string> args, bool admin, const std::string* input) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "ZO_", 3) != 0) env.push_back(*e);
  env.push_back("ZO_STORE=" + dir + "/store.db");
  env.push_back("ZO_ROOT=" + dir + "/root");
  env.push_back("ZO_USER=operator");
  env.push_back(std::string("ZO_ADMIN=") + (admin ? "1" : "0"));
  args.insert(args.begin(), ZOADMIN_PATH);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string outPath = dir + "/out.txt", errPath = dir + "/err.txt";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::string inPath = dir + "/in.txt";
  if (input) {
    std::ofstream(inPath, std::ios::binary) << *input;
    posix_spawn_file_actions_addopen(&fa, 0, inPath.c_str(), O_RDONLY, 0);
  }
  pid_t pid;
  Result r;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&fa);
  r.out = ReadHostFile(outPath);
  r.err = ReadHostFile(errPath);
  if (input) std::filesystem::remove(inPath);
  return r;
}

}  // namespace

Result RunZoadmin(const std::string& dir, std::vector<std::string> args, bool admin) {
  return Spawn(dir, std::move(args), admin, nullptr);
}

Result RunZoadminWithInput(const std::string& dir, std::vector<std::string> args, const std::string& input) {
  return Spawn(dir, std::move(args), true, &input);
}

std::string CompareWithReference(void* window, const std::string& reference, int tolerance) {
  const std::string actual = TempDir() + "/" + std::filesystem::path(reference).filename().string();
  if (!platform::SaveWindowPng(static_cast<HWND>(window), actual)) return "the window could not be painted";
  const char* update = std::getenv("ZO_UPDATE_REFERENCES");
  if (update && std::string(update) == "1") {
    std::error_code error;
    std::filesystem::copy_file(actual, reference, std::filesystem::copy_options::overwrite_existing, error);
    return error ? "cannot write " + reference : "";
  }
  const COLORREF white = RGB(255, 255, 255);
  HBITMAP expected = platform::LoadPngFile(reference, white);
  if (!expected) return "no reference picture " + reference + " (ZO_UPDATE_REFERENCES=1 makes it from " + actual + ")";
  HBITMAP got = platform::LoadPngFile(actual, white);
  DIBSECTION a{}, b{};
  GetObjectW(expected, sizeof a, &a);
  if (got) GetObjectW(got, sizeof b, &b);
  std::string answer;
  if (!got || a.dsBm.bmWidth != b.dsBm.bmWidth || a.dsBm.bmHeight != b.dsBm.bmHeight) {
    answer = actual + " is " + std::to_string(b.dsBm.bmWidth) + "x" + std::to_string(b.dsBm.bmHeight) + ", " +
             reference + " " + std::to_string(a.dsBm.bmWidth) + "x" + std::to_string(a.dsBm.bmHeight);
  } else {
    const auto* pa = static_cast<const uint8_t*>(a.dsBm.bmBits);
    const auto* pb = static_cast<const uint8_t*>(b.dsBm.bmBits);
    const size_t pixels = static_cast<size_t>(a.dsBm.bmWidth) * static_cast<size_t>(a.dsBm.bmHeight);
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < pixels; ++i) {
      bool differs = false;
      for (size_t c = 0; c < 3; ++c) differs |= std::abs(pa[4 * i + c] - pb[4 * i + c]) > tolerance;
      if (differs && differing++ == 0) first = i;
    }
    if (differing) {
      const size_t width = static_cast<size_t>(a.dsBm.bmWidth);
      answer = std::to_string(differing) + " pixels of " + actual + " differ from " + reference + ", the first at (" +
               std::to_string(first % width) + ", " + std::to_string(first / width) + ")";
    }
  }
  DeleteObject(expected);
  if (got) DeleteObject(got);
  return answer;
}

}  // namespace zotest
