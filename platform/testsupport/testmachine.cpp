#include "testmachine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "win/spooler.h"
#include "zotest.h"

namespace testmachine {
namespace {

namespace fs = std::filesystem;

bool Step(const std::string& dir, const std::vector<std::string>& args) {
  const zotest::Result r = zotest::RunZoadmin(dir, args);
  // A failed step is the test's failure, so no template machine is kept from it.
  EXPECT_EQ(r.code, 0) << "zoadmin " << args[0] << ": " << r.err << r.out;
  return r.code == 0;
}

std::string BuildFile(const char* name) { return zotest::DriverBuildDir() + "/" + name; }

// The files of the product's driver as an administrator installs them.
std::vector<std::string> ProductFiles(Driver driver, const std::vector<std::string>& extraFiles) {
  std::vector<std::string> files;
  for (const char* f : {"VZUCQX64.dll", "VZUUQX64.dll", "VZFSQX64.dll", "VZPDQX64.dll"}) files.push_back(BuildFile(f));
  if (driver == Driver::kFull) {
    for (const char* f : {"VZPSQX64.dll", "VZXLQX64.dll", "VZ5EQX64.dll", "VZPCQX64.dll", "VZWMQX64.dll", "VZPOQX64.dll"})
      files.push_back(BuildFile(f));
    // The base capabilities under both names the PrintCapabilities builder looks for.
    for (const char* f : {"QVBASE.xml", "VZBASE.xml"}) files.push_back(BuildFile(f));
  }
  // Outside components of the product family, built here as stand-ins.
  files.push_back(std::string(ZO_SAMPLE_STANDIN_DIR) + "/VZRFQX64.dll");
  if (driver == Driver::kFull) files.push_back(std::string(ZO_SAMPLE_STANDIN_DIR) + "/VZRcQX64.dll");
  for (const char* f : {"VZBitPCL.fdf", "VZBitPS.fdf"}) files.push_back(std::string(ZO_SAMPLE_MODELS_DIR) + "/" + f);
  files.insert(files.end(), extraFiles.begin(), extraFiles.end());
  return files;
}

// The test driver: the user-interface library, a placeholder for the rendering library and
// the extra files, from the machine's folder driverfiles/.
bool InstallTestDriver(const std::string& dir, const std::vector<std::string>& extraFiles) {
  const std::string files = dir + "/driverfiles";
  fs::create_directories(files);
  fs::copy_file(BuildFile("VZUUQX64.dll"), files + "/VZUUQX64.dll");
  std::ofstream(files + "/VZUCQX64.dll") << "placeholder";
  for (const std::string& extra : extraFiles) fs::copy_file(extra, files + "/" + fs::path(extra).filename().string());
  if (!Step(dir, {"install-driver", files, "--name", kTestDriverName})) return false;
  // The user-interface library and the extra modules, which nothing writes in place (a test
  // puts its own module there with zotest::ReplaceWithCopy), are linked to their shared
  // read-only copies: a machine made from the template copies none of them (the main feature
  // set of the instrumented build is 34 MB).
  std::vector<std::string> shared = {BuildFile("VZUUQX64.dll")};
  for (const std::string& extra : extraFiles)
    if (fs::path(extra).extension() == ".dll") shared.push_back(extra);
  zotest::PlaceSharedCopies(shared, files);
  zotest::PlaceSharedCopies(shared, zotest::DriverDirectory(dir));
  return true;
}

std::string ProductDriverName(const Options& options) {
  return options.driverName.empty() ? kDriverName : options.driverName;
}

bool AddTheirPrinter(const std::string& dir, const Options& options, const Printer& p) {
  std::vector<std::string> add = {"add-printer", p.name, "--driver",
                                  options.driver == Driver::kTest ? kTestDriverName : ProductDriverName(options),
                                  "--port", p.port};
  if (!p.modelFile.empty()) add.insert(add.end(), {"--data-file", p.modelFile});
  if (!Step(dir, add)) return false;
  if (p.asMainJob && !(Step(dir, {"initialize-printer", p.name}) && Step(dir, {"install-module", p.name, "VZPDQX64.dll"}) &&
                       Step(dir, {"add-module-record", p.name, "Render", "VZRFQX64.dll", "CRndrF"}) &&
                       Step(dir, {"set-setup", p.name, "PdlId", "7"})))
    return false;
  if (p.languageModule.empty()) return true;
  // The module goes into the printer's driver folder, next to the others it was installed with.
  zotest::PlaceSharedCopies({zotest::DriverBuildDir() + "/" + p.languageModule}, zotest::DriverDirectory(dir));
  return Step(dir, {"install-module", p.name, p.languageModule}) && Step(dir, {"set-option", p.name, "language", p.language});
}

std::string Build(const Options& options) {
  const std::string dir = zotest::FreshMachine();
  if (options.driver == Driver::kTest) {
    if (!InstallTestDriver(dir, options.extraFiles)) return dir;
  } else {
    fs::create_directories(dir + "/root/out");
    const zotest::Result installed = zotest::InstallDriver(dir, ProductFiles(options.driver, options.extraFiles),
                                                          ProductDriverName(options));
    EXPECT_EQ(installed.code, 0) << "zoadmin install-driver: " << installed.err;
    if (installed.code != 0) return dir;
  }
  for (const Port& port : options.ports) {
    std::vector<std::string> add = {"add-port", port.name};
    add.insert(add.end(), port.target.begin(), port.target.end());
    if (!Step(dir, add)) return dir;
  }
  for (const Printer& p : options.printers)
    if (!AddTheirPrinter(dir, options, p)) return dir;
  if (options.prepare) options.prepare();
  return dir;
}

// What the options make, as the name of the kept machine (short, with the options' digest).
std::string TemplateName(const Options& options) {
  std::string text = std::to_string(static_cast<int>(options.driver));
  for (const std::string& f : options.extraFiles) text += "|x" + f;
  for (const Port& port : options.ports) {
    text += "|p" + port.name;
    for (const std::string& t : port.target) text += "," + t;
  }
  for (const Printer& p : options.printers)
    text += "|P" + p.name + "," + p.port + "," + p.modelFile + "," + (p.asMainJob ? "main" : "") + "," + p.languageModule +
            "," + p.language;
  text += "|s" + options.prepareName;
  if (!options.driverName.empty()) text += "|d" + options.driverName;
  uint64_t digest = 14695981039346656037ull;
  for (unsigned char c : text) digest = (digest ^ c) * 1099511628211ull;
  static const char* const kKinds[] = {"test", "pdf", "full"};
  std::string name = kKinds[static_cast<int>(options.driver)];
  if (!options.printers.empty()) name += "-" + options.printers.front().name;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
  return name + "-" + hex;
}

// The host path a file port writes: C:\ is the machine's root/.
std::string HostPathOf(const std::string& dir, const Port& port) {
  if (port.target.size() < 2 || port.target[0] != "file" || port.target[1].rfind("C:\\", 0) != 0) return "";
  std::string path = port.target[1].substr(3);
  for (char& c : path)
    if (c == '\\') c = '/';
  return dir + "/root/" + path;
}

}  // namespace

Port FilePort(const std::string& name, const std::string& file) { return {name, {"file", "C:\\out\\" + file}}; }

Port TcpPort(const std::string& host, int port) { return {"IP_1", {"tcp", host, std::to_string(port)}}; }

std::string SampleModelFile(const std::string& model) { return std::string(ZO_SAMPLE_MODELS_DIR) + "/" + model + ".MDX"; }

Options SamplePrinters(const std::vector<std::string>& extraFiles) {
  Options o{.driver = Driver::kFull, .extraFiles = extraFiles, .ports = {}};
  for (const char16_t* p : {kMono, kColour}) {
    const std::string model(p, p + std::char_traits<char16_t>::length(p));
    o.ports.push_back(FilePort(model + "_FILE:", model + ".prn"));
    o.printers.push_back({.name = model, .port = model + "_FILE:", .modelFile = SampleModelFile(model), .asMainJob = true});
  }
  return o;
}

Options OfficePrinter(const Port& port, const std::string& model, const std::string& languageModule,
                      const std::string& language) {
  return {.driver = Driver::kPdf,
          .ports = {port},
          .printers = {{.name = "Office",
                        .port = port.name,
                        .modelFile = SampleModelFile(model),
                        .asMainJob = true,
                        .languageModule = languageModule,
                        .language = language}}};
}

Machine Make(const Options& options) {
  // The driver writes the printed document to the job, never the record stream.
  if (options.driver == Driver::kPdf) unsetenv("ZO_TEST_RECORD_PASSTHROUGH");
  bool tcp = false;
  std::vector<std::string> inputs = options.driver == Driver::kTest ? options.extraFiles
                                                                    : ProductFiles(options.driver, options.extraFiles);
  for (const Port& port : options.ports) tcp = tcp || (!port.target.empty() && port.target[0] == "tcp");
  for (const Printer& p : options.printers) {
    if (!p.modelFile.empty()) inputs.push_back(p.modelFile);
    if (!p.languageModule.empty()) inputs.push_back(zotest::DriverBuildDir() + "/" + p.languageModule);
  }
  Machine m;
  // A TCP port is a listener's of the test's own: that machine is made each time. Without a
  // step of the program's own (prepare) every test program shares the kept machine.
  const auto build = [&] { return Build(options); };
  m.dir = tcp                ? Build(options)
          : options.prepare ? zotest::MachineFromTemplate(TemplateName(options), inputs, build)
                            : zotest::SharedMachineFromTemplate(TemplateName(options), inputs, build);
  if (!options.ports.empty()) m.portFile = HostPathOf(m.dir, options.ports.front());
  return m;
}

void Admin(const std::string& dir, const std::vector<std::string>& args) { (void)Step(dir, args); }

void AddPrinter(const std::string& dir, const std::string& name, const std::string& dataFile) {
  std::vector<std::string> args = {"add-printer", name, "--driver", kTestDriverName, "--port", "OUT:"};
  if (!dataFile.empty()) args.insert(args.end(), {"--data-file", dataFile});
  Admin(dir, args);
}

std::string EditModelBytes(const std::string& machine, const char16_t* printer, const std::string& was,
                           const std::string& now) {
  if (was.size() != now.size()) return "the runs differ in length";
  const std::string model(printer, printer + std::char_traits<char16_t>::length(printer));
  const std::string file = zotest::DriverDirectory(machine) + "/" + model + ".MDX";
  std::string bytes = zotest::ReadHostFile(file);
  const size_t at = bytes.find(was);
  if (at == std::string::npos) return "the bytes are not in " + file;
  if (bytes.find(was, at + 1) != std::string::npos) return "the bytes are in " + file + " more than once";
  bytes.replace(at, was.size(), now);
  // This process's own folder: tests of one program run as processes side by side, and one
  // that edited the same model at a name they share would hand its bytes to another.
  const std::string edited = zotest::TempDir() + "/" + model + "-variant.MDX";
  {
    std::ofstream out(edited, std::ios::binary);
    out << bytes;
    if (!out) return "cannot write " + edited;
  }
  zotest::ReplaceWithCopy(edited, file);
  fs::remove(edited);
  return "";
}

std::string EditModelWord(const std::string& machine, const char16_t* printer, uint32_t was, uint32_t now) {
  const auto word = [](uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
                       static_cast<char>(v >> 24)};
  };
  return EditModelBytes(machine, printer, word(was), word(now));
}

bool MovePrinterToPort(const char16_t* printer, const char16_t* port) {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(const_cast<WCHAR*>(printer), &h, &access)) return false;
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  bool moved = needed && GetPrinterW(h, 2, info.data(), needed, &needed);
  if (moved) {
    auto* two = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    two->pPortName = const_cast<WCHAR*>(port);
    two->pDevMode = nullptr;  // the printer's DEVMODE stays
    moved = SetPrinterW(h, 2, info.data(), 0);
  }
  ClosePrinter(h);
  return moved;
}

}  // namespace testmachine
