#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/png.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "sheetdriver.h"
#include "win/gdi.h"
#include "zotest.h"

extern char** environ;

namespace zotest {
namespace {
int g_machines = 0;
}

namespace {
// The temporary folder's path and maker for the removal at exit (plain data: it outlives the
// static objects, which are destroyed before the handler runs).
pid_t g_tempDirOwner = 0;
char g_tempDirPath[4096] = {};
}  // namespace

const std::string& TempDir() {
  static std::string dir = [] {
    std::string base = std::filesystem::temp_directory_path().string() + "/zotest.XXXXXX";
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) std::abort();
    // Removed when the process that made it exits, whatever its main (a fuzz target's, a
    // benchmark's); a child it forked that exits leaves it to its parent.
    g_tempDirOwner = getpid();
    std::snprintf(g_tempDirPath, sizeof g_tempDirPath, "%s", buf.data());
    std::atexit([] {
      std::error_code ec;
      if (getpid() == g_tempDirOwner) std::filesystem::remove_all(g_tempDirPath, ec);
    });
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

namespace {

// FNV-1a over the texts and file states that make a template machine what it is.
class Fingerprint {
 public:
  void Add(const std::string& text) {
    for (unsigned char c : text) m_hash = (m_hash ^ c) * 0x100000001b3ull;
    m_hash = (m_hash ^ 0xff) * 0x100000001b3ull;
  }
  // A file by its path, size, modification time and inode (a rebuilt file differs in them).
  void AddFile(const std::string& path) {
    struct stat st {};
    Add(path);
    if (stat(path.c_str(), &st) != 0) return Add("missing");
    Add(std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
        std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_ino));
  }
  std::string Hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(m_hash));
    return text;
  }

 private:
  uint64_t m_hash = 0xcbf29ce484222325ull;
};

// The program and the platform library (the build's files the program runs on; the driver's
// libraries are in the build's driver directory).
std::vector<std::string> ProgramFiles() {
  std::vector<std::string> files = {std::filesystem::read_symlink("/proc/self/exe").string()};
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&platform::SetStorePath), &info) && info.dli_fname) files.push_back(info.dli_fname);
  return files;
}

int g_templateCopies = 0;

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

// A name in folder that no other process or call uses, for a file or folder made there and
// then renamed to its place: another process sees either nothing or the whole of it.
std::filesystem::path NewName(const std::filesystem::path& folder) {
  return folder / (".new-" + std::to_string(getpid()) + "-" + std::to_string(++g_templateCopies));
}

// Puts a link to the file from at to, replacing a file there (never writing into it: it may be a
// link to a shared file itself); a copy where no link can be made (another file system).
void LinkOrCopy(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
  const std::filesystem::path next = NewName(to.parent_path());
  if (link(from.c_str(), next.c_str()) != 0) {
    std::filesystem::copy_file(from, next, ec);
    if (ec) return;
  }
  std::filesystem::rename(next, to, ec);
  std::error_code ignored;
  if (ec) std::filesystem::remove(next, ignored);
}

// Copies the machine folder from into to (made when missing): a read-only file is linked
// (the driver's files InstallDriver shared), every other file copied, symbolic links copied
// as links.
void CopyMachine(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
  namespace fs = std::filesystem;
  fs::create_directories(to, ec);
  for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path target = to / it->path().lexically_relative(from);
    struct stat st {};
    if (lstat(it->path().c_str(), &st) != 0) return void(ec = LastError());
    if (S_ISDIR(st.st_mode)) {
      fs::create_directories(target, ec);
    } else if (S_ISLNK(st.st_mode)) {
      fs::remove(target, ec);
      if (!ec) fs::copy_symlink(it->path(), target, ec);
    } else if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      LinkOrCopy(it->path(), target, ec);
    } else {
      fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
    }
    if (ec) return;
  }
}

// The folder of read-only copies of the files (host paths) for this test run, made by the
// first process that asks for it; empty (with the test failed) when it cannot be made.
std::string SharedCopies(const std::vector<std::string>& files) {
  namespace fs = std::filesystem;
  Fingerprint print;
  for (const std::string& file : files) {
    struct stat st {};
    if (stat(file.c_str(), &st) == 0 && st.st_size <= 4096)
      print.Add(fs::path(file).filename().string() + ":" + ReadHostFile(file));
    else
      print.AddFile(file);
  }
  const fs::path root = ZO_TEST_MACHINES_DIR;
  const fs::path folder = root / ("files-" + print.Hex());
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return folder.string();
  fs::create_directories(root, ec);
  const fs::path next = NewName(root);
  fs::create_directories(next, ec);
  for (const std::string& file : files) {
    if (ec) break;
    const fs::path copy = next / fs::path(file).filename();
    fs::copy_file(file, copy, ec);
    if (!ec) fs::permissions(copy, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, ec);
  }
  // The first of two processes that made it at once wins; the other uses its folder.
  if (!ec) fs::rename(next, folder, ec);
  std::error_code ignored;
  if (ec) fs::remove_all(next, ignored);
  if (fs::is_directory(folder, ignored)) return folder.string();
  ADD_FAILURE() << "cannot make the shared copies of the driver files in " << folder << ": " << ec.message();
  return "";
}

}  // namespace

std::string DriverDirectory(const std::string& dir) { return dir + "/root/Windows/System32/spool/drivers/x64/3"; }

namespace {

// PlaceSharedCopies; false (with the test failed) when a file could not be placed.
bool PlaceShared(const std::vector<std::string>& files, const std::string& folder) {
  namespace fs = std::filesystem;
  const std::string shared = SharedCopies(files);
  if (shared.empty()) return false;
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (const std::string& file : files) {
    const std::string name = fs::path(file).filename().string();
    LinkOrCopy(fs::path(shared) / name, fs::path(folder) / name, ec);
    if (ec) {
      ADD_FAILURE() << "cannot place " << name << " in " << folder << ": " << ec.message();
      return false;
    }
  }
  return true;
}

}  // namespace

void PlaceSharedCopies(const std::vector<std::string>& files, const std::string& folder) {
  static_cast<void>(PlaceShared(files, folder));
}

Result InstallDriver(const std::string& dir, const std::vector<std::string>& files, const std::string& driverName) {
  const std::string folder = dir + "/driverfiles";
  if (!PlaceShared(files, folder)) return Result{-1, "", "the driver files could not be placed in " + folder};
  Result r = RunZoadmin(dir, {"install-driver", folder, "--name", driverName});
  // The installed copies give way to links to the shared ones (the same bytes).
  if (r.code == 0) PlaceSharedCopies(files, DriverDirectory(dir));
  return r;
}

namespace {

// MachineFromTemplate and SharedMachineFromTemplate: the kept machine of owner (a program's
// name, or "shared"), whose build runs the code of the files code.
std::string FromTemplate(const std::string& owner, const std::vector<std::string>& code, const std::string& name,
                         const std::vector<std::string>& inputs, const std::function<std::string()>& build) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string& program = owner;
  Fingerprint print;
  for (const std::string& file : code) print.AddFile(file);
  print.AddFile(ZOADMIN_PATH);
  // The build's driver files and the stand-ins of the outside components a build may install
  // (a rebuilt render filter makes a new machine as a rebuilt driver library does).
  std::set<std::string> driverFiles;
  for (const std::string& folder : {DriverBuildDir(), std::string(ZO_SAMPLE_STANDIN_DIR)}) {
    if (folder.empty()) continue;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) driverFiles.insert(e.path());
  }
  for (const std::string& file : driverFiles) print.AddFile(file);
  for (const std::string& input : inputs) print.AddFile(input);
  // Named by the program, the name and the inputs' paths; the fingerprint of the files' states
  // tells a kept machine from those of earlier builds.
  Fingerprint which;
  for (const std::string& input : inputs) which.Add(input);
  std::string readable = program + "-" + name;
  for (char& c : readable)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  const std::string prefix = readable + "-" + which.Hex() + "-";
  const fs::path root = ZO_TEST_MACHINES_DIR;
  const fs::path kept = root / (prefix + print.Hex());

  if (fs::is_directory(kept, ec)) {
    const std::string dir = FreshMachine();
    CopyMachine(kept, dir, ec);
    if (!ec) return dir;
    // The kept machine went away under the copy (a newer one replaced it): it is built.
  }

  const std::string dir = build();
  if (::testing::Test::HasFailure()) return dir;
  // Closes the machine's store (its log is written back into the database file), so that the
  // folder alone is the whole machine; the next call opens it again.
  platform::SetStorePath(platform::StorePath());
  // Kept under a name of its own first and then renamed, so that another process sees either
  // no kept machine or a whole one; the first of two processes that built it at once wins.
  fs::create_directories(root, ec);
  const fs::path next = NewName(root);
  CopyMachine(dir, next, ec);
  if (ec || (fs::rename(next, kept, ec), ec)) {
    fs::remove_all(next, ec);
    return dir;
  }
  // Machines kept for earlier builds of the same program are of no more use.
  for (const fs::directory_entry& e : fs::directory_iterator(root, ec)) {
    const std::string entry = e.path().filename().string();
    if (entry.rfind(prefix, 0) == 0 && entry.size() == prefix.size() + 16 && e.path() != kept) fs::remove_all(e.path(), ec);
  }
  return dir;
}

}  // namespace

std::string MachineFromTemplate(const std::string& name, const std::vector<std::string>& inputs,
                                const std::function<std::string()>& build) {
  std::error_code ec;
  const std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
  return FromTemplate(program, ProgramFiles(), name, inputs, build);
}

std::string SharedMachineFromTemplate(const std::string& name, const std::vector<std::string>& inputs,
                                      const std::function<std::string()>& build) {
  // The code that builds it: this library (its archive; the program's own code takes no part)
  // and the platform library.
  std::vector<std::string> code = ProgramFiles();
  code.front() = ZO_TESTMACHINE_ARCHIVE;
  // The administration tool runs in the process's environment but for the machine's own
  // variables (Spawn): a program that changed it gets machines of its own. The working
  // folder, which CTest chooses per program, is no part of what the tool makes.
  Fingerprint environment;
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "ZO_", 3) != 0 && std::strncmp(*e, "PWD=", 4) != 0 && std::strncmp(*e, "OLDPWD=", 7) != 0)
      variables.push_back(*e);
  std::sort(variables.begin(), variables.end());
  for (const std::string& v : variables) environment.Add(v);
  return FromTemplate("shared", code, name + "-" + environment.Hex(), inputs, build);
}

void ReplaceWithCopy(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::remove(to, ec);
  if (!ec) std::filesystem::copy_file(from, to, ec);
  if (ec) ADD_FAILURE() << "cannot put a copy of " << from << " at " << to << ": " << ec.message();
}

std::string DriverBuildDir() {
  const char* d = std::getenv("ZO_DRIVER_BUILD_DIR");
  return d ? d : "";
}

std::string Hex(const void* bytes, size_t size) {
  static const char digits[] = "0123456789abcdef";
  const auto* p = static_cast<const uint8_t*>(bytes);
  std::string s;
  for (size_t i = 0; i < size; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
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
  return sheetdriver::ComparePicture(actual, reference, tolerance);
}

}  // namespace zotest
