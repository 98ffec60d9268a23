// A test machine with the driver installed, made as an administrator would: the driver
// folder (the user-interface library and a placeholder for the rendering library, which
// these tests never load) installed as "Zembria Orlo Test", and the file port "OUT:".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zotest.h"

namespace testmachine {

constexpr char kDriverName[] = "Zembria Orlo Test";

inline void Admin(const std::string& dir, std::vector<std::string> args) {
  zotest::Result r = zotest::RunZoadmin(dir, args);
  ASSERT_EQ(r.code, 0) << args[0] << ": " << r.err;
}

// Makes a fresh machine with the driver and the port; answers its folder. extraFiles (host
// paths) are installed with the driver into its directory. The machine is made once per test
// program and copied afterwards (zotest::MachineFromTemplate).
inline std::string Make(const std::vector<std::string>& extraFiles = {}) {
  return zotest::MachineFromTemplate("driver", extraFiles, [&] {
    std::string dir = zotest::FreshMachine();
    std::string files = dir + "/driverfiles";
    std::filesystem::create_directories(files);
    std::filesystem::copy_file(zotest::DriverBuildDir() + "/VZUUQX64.dll", files + "/VZUUQX64.dll");
    std::ofstream(files + "/VZUCQX64.dll") << "placeholder";
    for (const std::string& extra : extraFiles)
      std::filesystem::copy_file(extra, files + "/" + std::filesystem::path(extra).filename().string());
    Admin(dir, {"install-driver", files, "--name", kDriverName});
    // The user-interface library and the extra modules, which nothing writes in place (a test
    // puts its own module there with zotest::ReplaceWithCopy), are linked to their shared
    // read-only copies: a machine made from the template copies none of them (the main
    // feature set of the instrumented build is 34 MB).
    std::vector<std::string> shared = {zotest::DriverBuildDir() + "/VZUUQX64.dll"};
    for (const std::string& extra : extraFiles)
      if (std::filesystem::path(extra).extension() == ".dll") shared.push_back(extra);
    zotest::PlaceSharedCopies(shared, files);
    zotest::PlaceSharedCopies(shared, zotest::DriverDirectory(dir));
    Admin(dir, {"add-port", "OUT:", "file", "C:\\out\\job.prn"});
    return dir;
  });
}

// Adds a printer on "OUT:"; with a data file (host path) the printer's driver names it.
inline void AddPrinter(const std::string& dir, const std::string& name, const std::string& dataFile = "") {
  std::vector<std::string> args = {"add-printer", name, "--driver", kDriverName, "--port", "OUT:"};
  if (!dataFile.empty()) args.insert(args.end(), {"--data-file", dataFile});
  Admin(dir, args);
}

}  // namespace testmachine
