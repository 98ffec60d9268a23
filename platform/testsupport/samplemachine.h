// The one test machine of the sample printers, made with the administration tool as an
// administrator makes the main job's machine (scripts/sample-printers.sh): the driver with
// the PDF, ZPDL, PCL XL and PCL5e modules and the policy manager client (used only where a
// printer's setup data turns the policy manager on), the render filter's and the resource module's
// stand-ins (so the sheets find their strings, e.g. "Profile...") and the sample device fonts;
// then for each sample model a printer of that name on the file port "<model>_FILE:" (writing
// root/out/<model>.prn), initialized by the driver, with the PDF module and the render
// filter's record, and PDF as its output language. The test process works on the machine
// (its store and Windows root), so a sheet opened here runs as the printing system runs it.
//
// A test program using it depends on the driver's libraries, zoadmin, the models and the
// stand-ins VZRFQX64 and VZRcQX64 (see the test-support README).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace samplemachine {

constexpr char kDriverName[] = "Zembria Orlo Printer Driver";
// The printers, named after their models: a monochrome and a colour one.
constexpr char16_t kMono[] = u"M420DN";
constexpr char16_t kColour[] = u"C750MF";
// The driver directory as the driver's code names it.
constexpr char kDriverDirectory[] = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

// Makes the machine (once per test program, copied afterwards: zotest::MachineFromTemplate)
// and switches the process to it; extraFiles (host paths, e.g. a module of test tabs) are
// installed with the driver into its directory. Answers the machine's folder. A step that
// fails is a test failure naming the command and the tool's answer.
std::string Make(const std::vector<std::string>& extraFiles = {});

// A variant of a sample model on the machine Make answered: the 32-bit word of the printer's
// model file that reads was (little-endian, found exactly once in the file) becomes now, for
// the printer data made from then on. Answers "" or what went wrong. The file is replaced by a
// copy (the machine's driver files are shared links).
std::string EditModelWord(const std::string& machine, const char16_t* printer, uint32_t was, uint32_t now);
// The same for bytes: the run was (found exactly once) becomes now, of the same length.
std::string EditModelBytes(const std::string& machine, const char16_t* printer, const std::string& was,
                           const std::string& now);

}  // namespace samplemachine
