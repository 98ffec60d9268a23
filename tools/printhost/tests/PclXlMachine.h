// A machine for the print-time tests of the whole path: the driver with the main feature set,
// the PCL XL module, the render filter and the resource module stand-ins and the sample device
// fonts; a printer "Office" on the file port "OUT:" (host file root/out/job.prn) of the sample
// model M420DN with user login and the job-manager code line of its job header (a model
// description written here and compiled with zomodelgen), initialized by the driver, printing
// PCL XL. Made once per test program and copied afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "printerdata/LoadedLibraryCache.h"
#include "zotest.h"

namespace pclxlmachine {

namespace fs = std::filesystem;

constexpr char kDriverName[] = "Zembria Orlo Printer Driver";

inline void Admin(const std::string& dir, const std::vector<std::string>& args) {
  zotest::Result r = zotest::RunZoadmin(dir, args);
  ASSERT_EQ(r.code, 0) << "zoadmin " << args[0] << ": " << r.err;
}

// The sample model with the job-manager code line (flags A bit 12) and user login (flags E
// bit 23), compiled into dir.
inline std::string ModelWithAccountingLine(const std::string& dir) {
  std::ifstream in(std::string(ZO_MODELS_SOURCE_DIR) + "/M420DN.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::string model = std::regex_replace(text.str(), std::regex("flagsA=0x0000010C"), "flagsA=0x0000110C flagsE=0x00800000");
  EXPECT_NE(model.find("flagsE="), std::string::npos) << "the sample model's flags line is not the one replaced here";
  model = std::regex_replace(model, std::regex("model M420DN"), "model M420JA");
  const std::string source = dir + "/M420JA.txt";
  std::ofstream(source) << model;
  const std::string command = std::string(ZOMODELGEN_PATH) + " " + dir + " VZUPJA " + source + " > /dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return dir + "/M420JA.MDX";
}

inline std::string Make() {
  unsetenv("ZO_TEST_RECORD_PASSTHROUGH");
  return zotest::MachineFromTemplate("prompts-pclxl", {}, [] {
    const std::string dir = zotest::FreshMachine();
    fs::create_directories(dir + "/root/out");
    std::vector<std::string> files;
    for (const char* f : {"VZUCQX64.dll", "VZUUQX64.dll", "VZFSQX64.dll", "VZXLQX64.dll"})
      files.push_back(zotest::DriverBuildDir() + "/" + f);
    for (const char* f : {"VZRFQX64.dll", "VZRcQX64.dll"}) files.push_back(std::string(ZO_STANDIN_DIR) + "/" + f);
    for (const char* f : {"VZBitPCL.fdf", "VZBitPS.fdf"}) files.push_back(std::string(ZO_MODELS_DIR) + "/" + f);
    const zotest::Result installed = zotest::InstallDriver(dir, files, kDriverName);
    EXPECT_EQ(installed.code, 0) << "zoadmin install-driver: " << installed.err;
    Admin(dir, {"add-port", "OUT:", "file", "C:\\out\\job.prn"});
    Admin(dir, {"add-printer", "Office", "--driver", kDriverName, "--port", "OUT:", "--data-file",
                ModelWithAccountingLine(dir)});
    Admin(dir, {"initialize-printer", "Office"});
    Admin(dir, {"install-module", "Office", "VZXLQX64.dll"});
    Admin(dir, {"add-module-record", "Office", "Render", "VZRFQX64.dll", "CRndrF"});
    Admin(dir, {"set-setup", "Office", "PdlId", "0"});
    return dir;
  });
}

// The lock of the cache of loaded libraries, made and removed as the library that carries the
// printer data does at its attach and detach.
struct LibraryCacheScope {
  LibraryCacheScope() { InitLibraryCacheLock(); }
  ~LibraryCacheScope() { DeleteLibraryCacheLock(); }
};

}  // namespace pclxlmachine
