/*
 * Builds test machines whose printer prints through the driver's PDF module, and prints documents
 * on that printer. Make() runs the administration steps, and the functions for file and TCP ports
 * call it with their port's arguments; MakeWithLanguage() starts from the finished PDF printer and
 * switches it to another language. The print functions all go through Print(), which uses the
 * fixed printer name, so a machine must have been made first.
 */
#include "PdfMachine.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>

#include "SampleDocument.h"
#include "pdlkit/ApiPDL.h"
#include "printerdata/ApiModuleMgr.h"
#include "printerdata/ApiPrinterData.h"
#include "zotest.h"

namespace pdfmachine {
namespace {

namespace fs = std::filesystem;

constexpr char kDriverName[] = "Zembria Orlo Printer Driver";

// A failure ends only this function, and the caller runs its next step; a test has to check
// HasFatalFailure() after making a machine. The arguments must not be empty, as the first one
// names the failed command.
void Admin(const std::string& dir, const std::vector<std::string>& args) {
  zotest::Result r = zotest::RunZoadmin(dir, args);
  ASSERT_EQ(r.code, 0) << "zoadmin " << args[0] << ": " << r.err;
}

// The driver files an administrator installs: the driver's libraries with the PDF module, the
// render filter (an outside component, here its stand-in) and the sample device fonts.
std::vector<std::string> DriverFiles() {
  std::vector<std::string> files;
  for (const char* f : {"VZUCQX64.dll", "VZUUQX64.dll", "VZFSQX64.dll", "VZPDQX64.dll"})
    files.push_back(zotest::DriverBuildDir() + "/" + f);
  files.push_back(std::string(ZO_STANDIN_DIR) + "/VZRFQX64.dll");
  for (const char* f : {"VZBitPCL.fdf", "VZBitPS.fdf"}) files.push_back(std::string(ZO_MODELS_DIR) + "/" + f);
  return files;
}

void InstallDriver(const std::string& dir) {
  zotest::Result r = zotest::InstallDriver(dir, DriverFiles(), kDriverName);
  ASSERT_EQ(r.code, 0) << "zoadmin install-driver: " << r.err;
}

Machine Make(const std::string& portName, const std::vector<std::string>& portArgs, const char* model) {
  // The driver writes the printed document to the job, never the record stream.
  unsetenv("ZO_TEST_RECORD_PASSTHROUGH");
  const std::string modelFile = std::string(ZO_MODELS_DIR) + "/" + model + ".MDX";
  // The order matters: add-printer names the driver and the port, so both come before it, and the
  // later commands need the printer. The out folder is where the file port's C:\out leads.
  auto build = [&] {
    const std::string dir = zotest::FreshMachine();
    fs::create_directories(dir + "/root/out");
    std::vector<std::string> addPort = {"add-port", portName};
    addPort.insert(addPort.end(), portArgs.begin(), portArgs.end());
    InstallDriver(dir);
    Admin(dir, addPort);
    Admin(dir, {"add-printer", kPrinter, "--driver", kDriverName, "--port", portName, "--data-file", modelFile});
    Admin(dir, {"initialize-printer", kPrinter});
    Admin(dir, {"install-module", kPrinter, "VZPDQX64.dll"});
    Admin(dir, {"add-module-record", kPrinter, "Render", "VZRFQX64.dll", "CRndrF"});
    Admin(dir, {"set-setup", kPrinter, "PdlId", "7"});
    return dir;
  };
  Machine m;
  // A machine with a file port is made once per test program and copied afterwards; one with a
  // TCP port (a listener's port of the test's own) is made each time.
  if (portArgs.empty() || portArgs[0] != "file") {
    m.dir = build();
    return m;
  }
  // The port's arguments belong in the name because add-port has already stored them in the
  // machine that is copied: port PDF_FILE: with a.job gives "pdf-PDF_FILE:-file-C:\out\a.job", and
  // another file needs another template.
  std::string name = "pdf-" + portName;
  for (const std::string& arg : portArgs) name += "-" + arg;
  m.dir = zotest::MachineFromTemplate(name, {modelFile, std::string(ZO_STANDIN_DIR) + "/VZRFQX64.dll",
                                             std::string(ZO_MODELS_DIR) + "/VZBitPCL.fdf",
                                             std::string(ZO_MODELS_DIR) + "/VZBitPS.fdf"},
                                      build);
  return m;
}

}  // namespace

bool PdfModuleReady(std::string* why) {
  const std::string path = zotest::DriverBuildDir() + "/VZPDQX64.dll";
  // Each byte of the path becomes one UTF-16 unit, which is right for ASCII paths only.
  const std::u16string wide = u"Z:" + std::u16string(path.begin(), path.end());
  HMODULE module = LoadLibraryW(wide.c_str());
  if (!module) return *why = "the library cannot be loaded", false;
  auto getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(module, "GetClass"));
  void* pdl = getClass ? getClass("CPdlPdf", kModuleHostVersion) : nullptr;
  // The object is deleted while the library is still loaded, since its destructor's code may lie
  // there. Afterwards the pointers are only compared with null. Deleting null does nothing, so a
  // missing export or object needs no branch of its own.
  delete static_cast<CApiPDL*>(pdl);
  FreeLibrary(module);
  if (!getClass) *why = "no GetClass export";
  else if (!pdl) *why = "GetClass answers no object";
  return pdl != nullptr;
}

Machine MakeWithFilePort(const std::string& portName, const std::string& file, const char* model) {
  Machine m = Make(portName, {"file", "C:\\out\\" + file}, model);
  // The same file as the port's C:\out path, as seen from the host.
  m.portFile = m.dir + "/root/out/" + file;
  return m;
}

// The module's file must be in the driver folder before install-module names it, and the language
// is chosen last, when its module is installed.
Machine MakeWithLanguage(const std::string& portName, const std::string& file, const char* model,
                         const char* moduleFile, const char* language) {
  Machine m = MakeWithFilePort(portName, file, model);
  // The module goes into the printer's driver folder, next to the others it was installed with.
  zotest::PlaceSharedCopies({zotest::DriverBuildDir() + "/" + moduleFile}, zotest::DriverDirectory(m.dir));
  Admin(m.dir, {"install-module", kPrinter, moduleFile});
  Admin(m.dir, {"set-option", kPrinter, "language", language});
  return m;
}

Machine MakeWithTcpPort(const std::string& host, int port, const char* model) {
  // These arguments do not start with "file", so the machine is built anew on each call. No
  // portFile is set, as the job goes to the listener.
  return Make("IP_1", {"tcp", host, std::to_string(port)}, model);
}

printhost::PrintResult Print(const printhost::DocumentMaker& document) {
  printhost::PrintOptions options;
  // The size less one leaves out the closing null; this works only while kPrinter is an array and
  // not a pointer.
  options.printer = std::u16string(kPrinter, kPrinter + sizeof kPrinter - 1);
  return printhost::PrintDocument(document, options);
}

printhost::PrintResult PrintSample(size_t pages) {
  // The number of pages is captured by value, so the maker does not depend on this function's
  // parameter.
  return Print([pages](const GDIINFO& gdiInfo, ULONG deviceFonts) {
    return printhost::SampleDocument(gdiInfo, deviceFonts, pages);
  });
}

printhost::PrintResult PrintLetter() {
  return Print([](const GDIINFO& gdiInfo, ULONG) { return printhost::LetterDocument(gdiInfo); });
}

}  // namespace pdfmachine
