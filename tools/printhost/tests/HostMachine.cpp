#include "HostMachine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <windows.h>
#include <winspool.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "EnabledPdev.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "zotest.h"

extern char** environ;

namespace hostmachine {

namespace {

// Puts a copy of a file at a path as a new file that replaces the old one by name, as a driver
// file is replaced on a running system: a library of the old file that this process still has
// mapped keeps its pages (copying over the old file would truncate it under the mapping, and
// the loader would read its relocated tables back as they are in the file).
void PlaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::path next = to;
  next += ".new";
  zotest::ReplaceWithCopy(from, next);
  std::filesystem::rename(next, to);
}

}  // namespace

Machine Make(const char* model) {
  Machine m;
  // The user driver also writes the records it receives to the job: the tests read the
  // record stream from the port file (here and in the program, see RunHost).
  setenv("ZO_TEST_RECORD_PASSTHROUGH", "1", 1);
  m.dir = testmachine::Make(pdevtest::PdevPrinter(model));
  std::filesystem::create_directories(m.dir + "/root/out");
  m.portFile = m.dir + "/root/out/job.prn";
  std::vector<BYTE> devmode = pdevtest::DefaultDevMode();
  EXPECT_FALSE(devmode.empty());
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, &all));
  PRINTER_INFO_8W info{reinterpret_cast<DEVMODEW*>(devmode.data())};
  EXPECT_TRUE(SetPrinterW(h, 8, reinterpret_cast<LPBYTE>(&info), 0));
  ClosePrinter(h);
  // The machine was installed with a placeholder of the rendering library.
  m.driverFile = m.dir + "/root/Windows/System32/spool/drivers/x64/3/VZUCQX64.dll";
  PlaceFile(zotest::DriverBuildDir() + "/VZUCQX64.dll", m.driverFile);
  // The device fonts of the sample models, beside the model file that names them.
  const std::string driverDir = std::filesystem::path(m.driverFile).parent_path().string();
  for (const char* fonts : {"VZBitPCL.fdf", "VZBitPS.fdf"})
    zotest::ReplaceWithCopy(std::string(ZO_MODELS_DIR) + "/" + fonts, driverDir + "/" + fonts);
  return m;
}

int StartHost(const std::string& dir, std::vector<std::string> args, bool recordStream,
              const std::vector<std::string>& environment) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "ZO_", 3) != 0) env.push_back(*e);
  env.push_back("ZO_STORE=" + dir + "/store.db");
  env.push_back("ZO_ROOT=" + dir + "/root");
  env.push_back("ZO_USER=tester");
  env.push_back("ZO_ADMIN=1");
  if (recordStream) env.push_back("ZO_TEST_RECORD_PASSTHROUGH=1");  // the record stream is read from the job
  if (const char* debug = std::getenv("ZO_DEBUG")) env.push_back(std::string("ZO_DEBUG=") + debug);
  for (const std::string& extra : environment) {
    const std::string name = extra.substr(0, extra.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
    env.push_back(extra);
  }
  args.insert(args.begin(), PRINTHOST_PATH);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string outPath = dir + "/host.out", errPath = dir + "/host.err";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

Run RunHostIn(const std::string& dir, std::vector<std::string> args, bool recordStream,
              const std::vector<std::string>& environment) {
  Run r;
  const pid_t pid = StartHost(dir, std::move(args), recordStream, environment);
  if (pid > 0) {
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.peakKilobytes = usage.ru_maxrss;
  }
  r.out = zotest::ReadHostFile(dir + "/host.out");
  r.err = zotest::ReadHostFile(dir + "/host.err");
  return r;
}

Run RunHost(const Machine& m, std::vector<std::string> args) { return RunHostIn(m.dir, std::move(args), true); }

Run RunHostWithOutput(const Machine& m, std::vector<std::string> args, const std::vector<std::string>& environment) {
  return RunHostIn(m.dir, std::move(args), false, environment);
}

Run RunHostForPeakMemory(const Machine& m, std::vector<std::string> args) {
  std::vector<std::string> environment;
#ifdef ZO_FUZZ_BUILD
  const char* options = std::getenv("ASAN_OPTIONS");
  environment.push_back(std::string("ASAN_OPTIONS=") + (options && *options ? std::string(options) + ":" : "") +
                        "quarantine_size_mb=0");
#endif
  return RunHostIn(m.dir, std::move(args), true, environment);
}

namespace {

template <size_t N>
void CopyField(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::strncpy(field, text, N - 1);
}

}  // namespace

void UseChainModules(const Machine& m, const std::string& featureSetPath, const char* featureSetFile,
                     const char* featureSetClass) {
  const std::filesystem::path driverDir = std::filesystem::path(m.driverFile).parent_path();
  PlaceFile(featureSetPath, driverDir / featureSetFile);
  PlaceFile(std::string(ZO_JOB_TEST_MODULE_DIR) + "/TestPdl.dll", driverDir / "TestPdl.dll");
  PlaceFile(std::string(ZO_STANDIN_DIR) + "/VZRFQX64.dll", driverDir / "VZRFQX64.dll");

  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  SetupData* setup = pd.GetSetupData();
  ASSERT_NE(setup, nullptr);
  const uint8_t language = ReadField(setup, SetupField::PdlId);
  for (const char* family : {"FeatureSet", "PDL", "Render"}) ASSERT_TRUE(pd.ClearValueFamily(family));
  struct {
    const char* name;
    const char* file;
    const char* className;
    uint32_t flags;
  } records[] = {
      {"FeatureSet1", featureSetFile, featureSetClass, ModuleActive | ModuleRequired},
      {"PDL1", "TestPdl.dll", "CTestPdl", ModuleActive | language},
      {"Render1", "VZRFQX64.dll", "CRndrF", ModuleActive},
  };
  for (const auto& r : records) {
    ModuleEntryRecord record{};
    record.dwSize = sizeof record;
    CopyField(record.szRenderFile, r.file);
    CopyField(record.szRenderClass, r.className);
    record.dwFlags = r.flags;
    ASSERT_TRUE(pd.SetModuleRecord(r.name, &record));
  }
}

void StoreDevMode(const std::function<void(DriverSettingsFields*)>& edit) {
  std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
  ASSERT_FALSE(devmode.empty());
  auto* settings = reinterpret_cast<DriverSettingsFields*>(pdevtest::SettingsIn(devmode));
  ASSERT_NE(settings, nullptr);
  edit(settings);
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, &all));
  PRINTER_INFO_8W info{reinterpret_cast<DEVMODEW*>(devmode.data())};
  EXPECT_TRUE(SetPrinterW(h, 8, reinterpret_cast<LPBYTE>(&info), 0));
  ClosePrinter(h);
}

}  // namespace hostmachine
