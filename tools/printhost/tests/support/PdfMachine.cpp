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

void Admin(const std::string& dir, const std::vector<std::string>& args) {
  zotest::Result r = zotest::RunZoadmin(dir, args);
  ASSERT_EQ(r.code, 0) << "zoadmin " << args[0] << ": " << r.err;
}

// The driver folder an administrator installs: the driver's libraries with the PDF module,
// the render filter (an outside component, here its stand-in) and the sample device fonts.
std::string DriverFiles(const std::string& dir) {
  const fs::path files = fs::path(dir) / "driverfiles";
  fs::create_directories(files);
  for (const char* f : {"VZUCQX64.dll", "VZUUQX64.dll", "VZFSQX64.dll", "VZPDQX64.dll"})
    fs::copy_file(zotest::DriverBuildDir() + "/" + f, files / f);
  fs::copy_file(std::string(ZO_STANDIN_DIR) + "/VZRFQX64.dll", files / "VZRFQX64.dll");
  for (const char* f : {"VZBitPCL.fdf", "VZBitPS.fdf"}) fs::copy_file(std::string(ZO_MODELS_DIR) + "/" + f, files / f);
  return files.string();
}

Machine Make(const std::string& portName, const std::vector<std::string>& portArgs, const char* model) {
  // The driver writes the printed document to the job, never the record stream.
  unsetenv("ZO_TEST_RECORD_PASSTHROUGH");
  const std::string modelFile = std::string(ZO_MODELS_DIR) + "/" + model + ".MDX";
  auto build = [&] {
    const std::string dir = zotest::FreshMachine();
    fs::create_directories(dir + "/root/out");
    std::vector<std::string> addPort = {"add-port", portName};
    addPort.insert(addPort.end(), portArgs.begin(), portArgs.end());
    Admin(dir, {"install-driver", DriverFiles(dir), "--name", kDriverName});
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
  const std::u16string wide = u"Z:" + std::u16string(path.begin(), path.end());
  HMODULE module = LoadLibraryW(wide.c_str());
  if (!module) return *why = "the library cannot be loaded", false;
  auto getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(module, "GetClass"));
  void* pdl = getClass ? getClass("CPdlPdf", kModuleHostVersion) : nullptr;
  delete static_cast<CApiPDL*>(pdl);
  FreeLibrary(module);
  if (!getClass) *why = "no GetClass export";
  else if (!pdl) *why = "GetClass answers no object";
  return pdl != nullptr;
}

Machine MakeWithFilePort(const std::string& portName, const std::string& file, const char* model) {
  Machine m = Make(portName, {"file", "C:\\out\\" + file}, model);
  m.portFile = m.dir + "/root/out/" + file;
  return m;
}

Machine MakeWithLanguage(const std::string& portName, const std::string& file, const char* model,
                         const char* moduleFile, const char* language) {
  Machine m = MakeWithFilePort(portName, file, model);
  const std::string driverDir = m.dir + "/root/driverfiles-" + language;
  fs::create_directories(driverDir);
  fs::copy_file(zotest::DriverBuildDir() + "/" + moduleFile, driverDir + "/" + moduleFile);
  // The module goes into the printer's driver folder, next to the others it was installed with.
  for (const auto& entry : fs::recursive_directory_iterator(m.dir + "/root"))
    if (entry.is_regular_file() && entry.path().filename() == "VZPDQX64.dll")
      fs::copy_file(driverDir + "/" + moduleFile, entry.path().parent_path() / moduleFile,
                    fs::copy_options::overwrite_existing);
  Admin(m.dir, {"install-module", kPrinter, moduleFile});
  Admin(m.dir, {"set-option", kPrinter, "language", language});
  return m;
}

Machine MakeWithTcpPort(const std::string& host, int port, const char* model) {
  return Make("IP_1", {"tcp", host, std::to_string(port)}, model);
}

printhost::PrintResult Print(const printhost::DocumentMaker& document) {
  printhost::PrintOptions options;
  options.printer = std::u16string(kPrinter, kPrinter + sizeof kPrinter - 1);
  return printhost::PrintDocument(document, options);
}

printhost::PrintResult PrintSample(size_t pages) {
  return Print([pages](const GDIINFO& gdiInfo, ULONG deviceFonts) {
    return printhost::SampleDocument(gdiInfo, deviceFonts, pages);
  });
}

printhost::PrintResult PrintLetter() {
  return Print([](const GDIINFO& gdiInfo, ULONG) { return printhost::LetterDocument(gdiInfo); });
}

}  // namespace pdfmachine
