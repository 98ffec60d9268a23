/*
 * Builds the sample printers' test machine with the administration tool and swaps bytes in a model
 * file on a machine already built. Make hands the template helper a list of input files and a
 * callback that installs the driver, then sets up a printer for each model. The edit functions
 * work on the folder Make answers: the word form turns its values into bytes and passes them to
 * the byte form, which finds, replaces and writes back. Setup failures become gtest expectations,
 * while the edit functions answer theirs as text the caller has to check.
 */
#include "samplemachine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "zotest.h"

namespace samplemachine {
namespace {

void Admin(const std::string& dir, const std::vector<std::string>& args) {
  const zotest::Result r = zotest::RunZoadmin(dir, args);
  // A failed step is the test's failure, so no template machine is kept from it.
  EXPECT_EQ(r.code, 0) << "zoadmin " << args[0] << ": " << r.err << r.out;
}

// Make uses this list twice, as template inputs and for the install, so a file added here reaches
// both.
std::vector<std::string> DriverFiles(const std::vector<std::string>& extraFiles) {
  std::vector<std::string> files;
  for (const char* f : {"VZUCQX64.dll", "VZUUQX64.dll", "VZFSQX64.dll", "VZPDQX64.dll", "VZPSQX64.dll",
                        "VZXLQX64.dll", "VZ5EQX64.dll", "VZPCQX64.dll"})
    files.push_back(zotest::DriverBuildDir() + "/" + f);
  // The base capabilities under both names the PrintCapabilities builder looks for.
  for (const char* f : {"QVBASE.xml", "VZBASE.xml"}) files.push_back(zotest::DriverBuildDir() + "/" + f);
  // Outside components of the product family, built here as stand-ins.
  for (const char* f : {"VZRFQX64.dll", "VZRcQX64.dll"}) files.push_back(std::string(ZO_SAMPLE_STANDIN_DIR) + "/" + f);
  for (const char* f : {"VZBitPCL.fdf", "VZBitPS.fdf"}) files.push_back(std::string(ZO_SAMPLE_MODELS_DIR) + "/" + f);
  files.insert(files.end(), extraFiles.begin(), extraFiles.end());
  return files;
}

}  // namespace

std::string Make(const std::vector<std::string>& extraFiles) {
  // The models are inputs too, though the install list lacks them: add-printer reads them from the
  // models folder.
  std::vector<std::string> inputs = DriverFiles(extraFiles);
  const char16_t* printers[] = {kMono, kColour};
  // The model names are ASCII, so narrowing each unit to a char keeps them: u"M420DN" gives
  // M420DN.MDX.
  for (const char16_t* p : printers)
    inputs.push_back(std::string(ZO_SAMPLE_MODELS_DIR) + "/" + std::string(p, p + std::char_traits<char16_t>::length(p)) + ".MDX");
  return zotest::MachineFromTemplate("sample-printers", inputs, [&] {
    const std::string dir = zotest::FreshMachine();
    std::filesystem::create_directories(dir + "/root/out");
    const zotest::Result installed = zotest::InstallDriver(dir, DriverFiles(extraFiles), kDriverName);
    EXPECT_EQ(installed.code, 0) << "zoadmin install-driver: " << installed.err;
    // The port comes before the printer that names it, and the printer before the steps that name
    // the printer.
    for (const char16_t* p : printers) {
      const std::string model(p, p + std::char_traits<char16_t>::length(p));
      const std::string port = model + "_FILE:";
      Admin(dir, {"add-port", port, "file", "C:\\out\\" + model + ".prn"});
      Admin(dir, {"add-printer", model, "--driver", kDriverName, "--port", port, "--data-file",
                  std::string(ZO_SAMPLE_MODELS_DIR) + "/" + model + ".MDX"});
      Admin(dir, {"initialize-printer", model});
      Admin(dir, {"install-module", model, "VZPDQX64.dll"});
      Admin(dir, {"add-module-record", model, "Render", "VZRFQX64.dll", "CRndrF"});
      Admin(dir, {"set-setup", model, "PdlId", "7"});
    }
    return dir;
  });
}

std::string EditModelBytes(const std::string& machine, const char16_t* printer, const std::string& was,
                           const std::string& now) {
  // Equal lengths keep the file's size and the offset of everything behind the run.
  if (was.size() != now.size()) return "the runs differ in length";
  const std::string model(printer, printer + std::char_traits<char16_t>::length(printer));
  const std::string file = zotest::DriverDirectory(machine) + "/" + model + ".MDX";
  std::string bytes = zotest::ReadHostFile(file);
  const size_t at = bytes.find(was);
  if (at == std::string::npos) return "the bytes are not in " + file;
  // Starting at at + 1 also catches an overlapping match: "aa" in "aaa" is found at 0 and again at
  // 1, and is refused.
  if (bytes.find(was, at + 1) != std::string::npos) return "the bytes are in " + file + " more than once";
  bytes.replace(at, was.size(), now);
  // This process's own folder: tests of one program run as processes side by side, and one
  // that edited the same model at a name they share would hand its bytes to another.
  const std::string edited = zotest::TempDir() + "/" + model + "-variant.MDX";
  {
    // The stream closes at the end of this block, which flushes it before the file is copied.
    std::ofstream out(edited, std::ios::binary);
    out << bytes;
    if (!out) return "cannot write " + edited;
  }
  zotest::ReplaceWithCopy(edited, file);
  std::filesystem::remove(edited);
  return "";
}

std::string EditModelWord(const std::string& machine, const char16_t* printer, uint32_t was, uint32_t now) {
  // Lowest byte first: 0x00000102 gives 02 01 00 00. The braces make a string of exactly four
  // chars, so zero bytes stay in it.
  const auto word = [](uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
                       static_cast<char>(v >> 24)};
  };
  return EditModelBytes(machine, printer, word(was), word(now));
}

}  // namespace samplemachine
