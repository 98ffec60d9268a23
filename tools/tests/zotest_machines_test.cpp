// Test machines share the driver's files: installed from one read-only copy of each file,
// linked into every machine's driver folder and into the copies of a template machine, while
// the files a test may change stay each machine's own.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testmachine.h"
#include "zotest.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct stat Stat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st;
}

// Stand-ins for the driver's two libraries (the files install-driver needs), each larger than
// a small file, so that it is told by its path and state. The first is the one checked.
std::vector<std::string> PlantLibraries() {
  std::vector<std::string> files;
  for (const char* name : {"VZUCQX64.dll", "VZUUQX64.dll"}) {
    files.push_back(zotest::TempDir() + "/planted/" + name);
    fs::create_directories(fs::path(files.back()).parent_path());
    std::ofstream(files.back(), std::ios::binary) << std::string(64 * 1024, name[3]);
  }
  return files;
}

std::string Install(const std::vector<std::string>& files) {
  const std::string dir = zotest::FreshMachine();
  const zotest::Result r = zotest::InstallDriver(dir, files, "Shared Test");
  EXPECT_EQ(r.code, 0) << r.err;
  return dir;
}

TEST(TestMachines, InstalledDriverFilesAreOneReadOnlyCopy) {
  const std::vector<std::string> files = PlantLibraries();
  const std::string& library = files[0];
  const std::string first = Install(files), second = Install(files);
  const struct stat a = Stat(zotest::DriverDirectory(first) + "/VZUCQX64.dll");
  const struct stat b = Stat(zotest::DriverDirectory(second) + "/VZUCQX64.dll");
  const struct stat source = Stat(first + "/driverfiles/VZUCQX64.dll");
  EXPECT_EQ(a.st_ino, b.st_ino) << "both machines link one copy";
  EXPECT_EQ(a.st_ino, source.st_ino) << "the folder installed from too";
  EXPECT_NE(a.st_ino, Stat(library).st_ino) << "a copy, not the build's own file";
  EXPECT_EQ(a.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH), 0u) << "read-only";
  EXPECT_EQ(zotest::ReadHostFile(zotest::DriverDirectory(second) + "/VZUCQX64.dll"), zotest::ReadHostFile(library));

  // The driver's code cannot write the shared file (the platform refuses it, as Windows does).
  HANDLE h = CreateFileW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZUCQX64.dll", GENERIC_WRITE, 0, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);

  // A later install of the folder replaces the links with copies of its own, leaving the shared file.
  ASSERT_EQ(zotest::RunZoadmin(second, {"install-driver", second + "/driverfiles", "--name", "Again"}).code, 0);
  EXPECT_NE(Stat(zotest::DriverDirectory(second) + "/VZUCQX64.dll").st_ino, a.st_ino);
  EXPECT_EQ(zotest::ReadHostFile(zotest::DriverDirectory(first) + "/VZUCQX64.dll"), zotest::ReadHostFile(library));
}

TEST(TestMachines, TemplateCopiesLinkTheSharedFilesAndCopyTheRest) {
  const std::vector<std::string> files = PlantLibraries();
  auto make = [&] {
    return zotest::MachineFromTemplate("shared", files, [&] {
      const std::string dir = Install(files);
      std::ofstream(zotest::DriverDirectory(dir) + "/NOTES.TXT") << "the template's";
      return dir;
    });
  };
  const std::string made = make(), copied = make();
  ASSERT_NE(made, copied);
  const std::string shared = "/VZUCQX64.dll", notes = "/NOTES.TXT";
  EXPECT_EQ(Stat(zotest::DriverDirectory(made) + shared).st_ino, Stat(zotest::DriverDirectory(copied) + shared).st_ino);
  EXPECT_NE(Stat(zotest::DriverDirectory(made) + notes).st_ino, Stat(zotest::DriverDirectory(copied) + notes).st_ino);
  std::ofstream(zotest::DriverDirectory(copied) + notes) << "the copy's";
  EXPECT_EQ(zotest::ReadHostFile(zotest::DriverDirectory(made) + notes), "the template's");
  EXPECT_EQ(zotest::ReadHostFile(zotest::DriverDirectory(make()) + notes), "the template's") << "the kept machine";
}

// A template whose build runs no code of the program serves every program of the build: a
// second program (this one under another name, so a file and a fingerprint of its own) gets a
// copy of the machine the first one built. Each build leaves the id of the process that ran
// it in the machine.
TEST(TestMachines, ASharedTemplateServesAnotherProgram) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const bool second = self.filename() == "zotest_machines_second";
  // The second program works in the first one's folder, with the same planted files.
  const fs::path folder = second ? self.parent_path() : fs::path(zotest::TempDir()) / "programs";
  std::vector<std::string> files;
  for (const char* name : {"VZUCQX64.dll", "VZUUQX64.dll"}) files.push_back((folder / name).string());
  if (!second) {
    fs::create_directories(folder);
    for (const std::string& file : files) std::ofstream(file, std::ios::binary) << std::string(64 * 1024, 'L');
  }
  const std::string machine = zotest::SharedMachineFromTemplate("programs", files, [&] {
    const std::string dir = Install(files);
    std::ofstream(dir + "/root/BUILT_BY") << getpid();
    return dir;
  });
  const std::string builtBy = zotest::ReadHostFile(machine + "/root/BUILT_BY");
  if (second) {
    std::ofstream(folder / "answer") << builtBy;
    return;
  }
  ASSERT_EQ(builtBy, std::to_string(getpid()));

  const fs::path program = folder / "zotest_machines_second";
  std::error_code ec;
  fs::create_hard_link(self, program, ec);
  if (ec) fs::copy_file(self, program);
  std::string filter = "--gtest_filter=TestMachines.ASharedTemplateServesAnotherProgram";
  std::string path = program.string();
  char* argv[] = {path.data(), filter.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second program failed";
  EXPECT_EQ(zotest::ReadHostFile((folder / "answer").string()), builtBy) << "the second program built the machine again";
}

// A model edit goes through this process's own folder: another test process editing the same
// model at the same moment keeps its file, and its bytes never reach this machine.
TEST(TestMachines, AModelEditLeavesAnotherProcesssEditAlone) {
  // A printer name of this run's own, so that runs of this test side by side do not meet.
  const std::string name = "ZZ" + std::to_string(getpid());
  const std::u16string printer(name.begin(), name.end());
  const std::string machine = zotest::FreshMachine();
  const std::string model = zotest::DriverDirectory(machine) + "/" + name + ".MDX";
  fs::create_directories(fs::path(model).parent_path());
  std::ofstream(model, std::ios::binary) << "head WXYZ tail";
  const std::string theirs = ::testing::TempDir() + "/" + name + "-variant.MDX";
  std::ofstream(theirs, std::ios::binary) << "their variant";

  EXPECT_EQ(testmachine::EditModelBytes(machine, printer.c_str(), "WXYZ", "1234"), "");
  EXPECT_EQ(zotest::ReadHostFile(model), "head 1234 tail");
  EXPECT_EQ(zotest::ReadHostFile(theirs), "their variant");
  fs::remove(theirs);
}

}  // namespace
