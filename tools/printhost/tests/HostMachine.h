// A machine on which the print host prints: a printer "Office" of a sample model on the file
// port "OUT:" (host file <machine>/root/out/job.prn), its "Setup" value and default DEVMODE
// stored as an installed printer has them, and the built rendering library and the sample
// device-font files in the driver directory.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct DriverSettingsFields;

namespace hostmachine {

struct Machine {
  std::string dir;         // store.db and root/
  std::string portFile;    // where the printer's jobs land
  std::string driverFile;  // VZUCQX64.dll in the driver directory
};

Machine Make(const char* model = "M420DN");

struct Run {
  int code = -1;
  std::string out, err;
  long peakKilobytes = 0;  // the program's peak resident memory
};

// Runs the print host program on that machine as an administrator, as the user "tester".
Run RunHost(const Machine& m, std::vector<std::string> args);
// Runs it on the machine whose store and root are in dir; recordStream: the user driver
// also writes the records it receives to the job, as on the machines Make makes.
Run RunHostIn(const std::string& dir, std::vector<std::string> args, bool recordStream,
              const std::vector<std::string>& environment = {});
// Starts it and answers at once with its process id (-1 when it cannot start); its output
// goes to dir/host.out and dir/host.err.
int StartHost(const std::string& dir, std::vector<std::string> args, bool recordStream,
              const std::vector<std::string>& environment = {});

// The same with the driver's real output (no record stream written to the job) and further
// variables of the program's environment ("NAME=value"; a later one replaces an earlier one,
// so "ZO_USER=..." names another user).
Run RunHostWithOutput(const Machine& m, std::vector<std::string> args, const std::vector<std::string>& environment);

// Runs it as RunHost does, for a measure of the memory the program keeps: under the address
// sanitizer (the instrumented build) the program reuses freed memory at once, where the
// sanitizer would otherwise hold back every freed block in its quarantine (about 256 MB), so
// the peak still shows memory that grows with the document.
Run RunHostForPeakMemory(const Machine& m, std::vector<std::string> args);

// Puts the given feature-set module (built into the driver build directory, or a job test
// module) into the driver directory with the test PDL module and the render filter stand-in,
// and writes the printer's module records so that the job's chain is that member alone as
// "FeatureSet1", the test PDL module for the setup's language and the render filter.
void UseChainModules(const Machine& m, const std::string& featureSetPath, const char* featureSetFile,
                     const char* featureSetClass);

// Stores the printer's default DEVMODE with its driver settings changed by edit.
void StoreDevMode(const std::function<void(DriverSettingsFields*)>& edit);

}  // namespace hostmachine
