// The one builder of the tests' machines: a fresh machine (zotest::FreshMachine) with one of
// the drivers installed with the administration tool, as an administrator installs it, its
// ports and printers, made once per test program from the same options and copied
// afterwards (zotest::MachineFromTemplate). The test process works on the machine (its store
// and Windows root), so a sheet opened or a job printed here runs as the printing system runs
// it.
//
// A test program using it depends on the libraries of the driver it installs, zoadmin, the
// models and the stand-ins (see the test-support README).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testmachine {

// The driver of the product, and the test driver of the user-interface side.
constexpr char kDriverName[] = "Zembria Orlo Printer Driver";
constexpr char kTestDriverName[] = "Zembria Orlo Test";
// The sample printers, named after their models: a monochrome and a colour one.
constexpr char16_t kMono[] = u"M420DN";
constexpr char16_t kColour[] = u"C750MF";
// The driver directory as the driver's code names it.
constexpr char kDriverDirectory[] = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

enum class Driver {
  // kTestDriverName: the user-interface library and a placeholder for the rendering library,
  // which the tests of the user-interface side never load.
  kTest,
  // kDriverName: the driver's libraries with the PDF module, the render filter's stand-in and
  // the sample device fonts. The jobs printed on it carry the printed document:
  // ZO_TEST_RECORD_PASSTHROUGH is cleared in the process.
  kPdf,
  // kDriverName as scripts/sample-printers.sh installs it: the driver's libraries with every
  // language's module and the base capabilities under both of their names, the render
  // filter's and the resource module's stand-ins (so the sheets find their strings, e.g.
  // "Profile...") and the sample device fonts.
  kFull,
};

// A port: its name and zoadmin add-port's kind and arguments ({"file", "C:\\out\\job.prn"},
// {"tcp", host, port}).
struct Port {
  std::string name{};
  std::vector<std::string> target{};
};
// A file port writing C:\out\<file> (root/out/<file> of the machine's folder).
Port FilePort(const std::string& name, const std::string& file);
// The raw TCP port "IP_1" to host:port.
Port TcpPort(const std::string& host, int port);

struct Printer {
  std::string name{};
  std::string port = "OUT:";
  // The model file its driver names (host path); empty: none.
  std::string modelFile{};
  // Set up as the main job sets up its printers: initialized by the driver
  // (initialize-printer), with the PDF module's record and the render filter's, and PDF as
  // its output language.
  bool asMainJob = false;
  // Another language's module of the driver build folder (e.g. "VZXLQX64.dll"), installed for
  // the printer, and that language (zoadmin's name, e.g. "pclxl") chosen as its output
  // language.
  std::string languageModule{}, language{};
};

struct Options {
  Driver driver = Driver::kTest;
  // Further files (host paths, e.g. a module of test tabs) installed with the driver into its
  // directory.
  std::vector<std::string> extraFiles{};
  std::vector<Port> ports = {FilePort("OUT:", "job.prn")};
  std::vector<Printer> printers{};
  // Run in this process on the machine once its printers are there (e.g. the printer data the
  // driver stores), and kept with it; prepareName tells the kept machines of two steps apart.
  std::function<void()> prepare{};
  std::string prepareName{};
  // The name the product driver is installed under (empty: kDriverName), as a maker names a
  // model's driver after the models it serves.
  std::string driverName{};
};

// The machine of the sample printers (scripts/sample-printers.sh): Driver::kFull with the
// extra files, and for each sample model a printer of that name on the file port
// "<model>_FILE:" (writing root/out/<model>.prn), set up as the main job.
Options SamplePrinters(const std::vector<std::string>& extraFiles = {});
// The printer "Office" of a sample model on the port, set up as the main job, on Driver::kPdf;
// with a language module, that language is the printer's.
Options OfficePrinter(const Port& port, const std::string& model = "M420DN", const std::string& languageModule = "",
                      const std::string& language = "");
// The host path of a sample model's file ("M420DN": .../M420DN.MDX).
std::string SampleModelFile(const std::string& model);

struct Machine {
  std::string dir{};       // store.db and root/
  std::string portFile{};  // the host path the first port writes; empty for a TCP port
  operator const std::string&() const { return dir; }
};

// Makes the machine and switches the process to it. A machine with a TCP port (a listener of
// the test's own) is made each time; every other one once for every test program of the build,
// or once per test program when its options run a step of the program's own (prepare). A step
// that fails is a test failure naming the command and the tool's answer.
Machine Make(const Options& options = {});

// Runs the administration tool on the machine; a failure is the test's, naming the command.
void Admin(const std::string& dir, const std::vector<std::string>& args);
// Adds a printer of the driver of Driver::kTest on "OUT:"; with a data file (host path) the
// printer's driver names it.
void AddPrinter(const std::string& dir, const std::string& name, const std::string& dataFile = "");

// A variant of a sample model on a machine: the 32-bit word of the printer's model file that
// reads was (little-endian, found exactly once in the file) becomes now, for the printer data
// made from then on. Answers "" or what went wrong. The file is replaced by a copy (the
// machine's driver files are shared links).
std::string EditModelWord(const std::string& machine, const char16_t* printer, uint32_t was, uint32_t now);
// The same for bytes: the run was (found exactly once) becomes now, of the same length.
std::string EditModelBytes(const std::string& machine, const char16_t* printer, const std::string& was,
                           const std::string& now);

// Moves a printer to another port, as the administrator does on the printer's Ports page (its
// DEVMODE stays); false when the spooler refuses.
bool MovePrinterToPort(const char16_t* printer, const char16_t* port);

}  // namespace testmachine
