// Fuzz target of the whole print path below the DDI hooks: drawing-record streams of whole
// documents through the user driver, the job, the main feature set and each language's module
// (with the render filter stand-in), on a printer of the sample model M420DN made as the
// whole-path tests make it (testmachine::OfficePrinter), with the PDF, ZPDL, PCL XL and PCL5e modules all
// installed. The input's first byte chooses the language, its second the size of the buffers
// the rest is handed over in (64 + 512 x byte, at most the PDEV's 128 KB: records split over
// buffers at every place). Each input is one document: the job starts as the PDEV starts it,
// takes a document record of the printer's default DEVMODE, then one page whose records are
// the input's, and ends. Any read outside the input or the job's objects, any allocation a
// head claims beyond the largest record, and any undefined arithmetic on damaged values is a
// finding; a damaged record must only be refused.
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PdfPrint.h"
#include "testmachine.h"
#include "ddi/RecordHead.h"
#include "ddi/StateRecordLayout.h"
#include "job/PrintJob.h"
#include "printerdata/SetupDataLayout.h"
#include "userdriver/UserDriver.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kModules[] = {"VZPDQX64.dll", "VZPSQX64.dll", "VZXLQX64.dll", "VZ5EQX64.dll"};
constexpr uint8_t kLanguages[] = {PdlLanguage::Pdf, PdlLanguage::Zpdl, PdlLanguage::PclXl, PdlLanguage::Pcl5e};

HANDLE g_printer = nullptr;
std::vector<uint8_t> g_documentRecord;
int g_language = -1;

// The printer's default DEVMODE behind a document record's fixed part.
std::vector<uint8_t> DocumentRecord() {
  DWORD needed = 0;
  GetPrinterW(g_printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (!needed || !GetPrinterW(g_printer, 2, info.data(), needed, &needed)) return {};
  const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode;
  if (!dm) return {};
  const size_t devmode = size_t{dm->dmSize} + dm->dmDriverExtra;
  std::vector<uint8_t> record(docrec::kSize + devmode, 0);
  WriteField(record.data(), rechead::Magic, rechead::kMagic);
  WriteField(record.data(), rechead::Length, static_cast<uint32_t>(record.size()));
  WriteField(record.data(), rechead::Type, static_cast<uint8_t>(RecordType::Document));
  std::memcpy(record.data() + docrec::kSize, dm, devmode);
  return record;
}

// The printer's output language, written as the administration tool writes it.
void UseLanguage(int index) {
  if (index == g_language) return;
  DWORD type = 0, needed = 0;
  GetPrinterDataW(g_printer, const_cast<LPWSTR>(u"Setup"), &type, nullptr, 0, &needed);
  std::vector<BYTE> setup(needed);
  if (needed < sizeof(SetupData) ||
      GetPrinterDataW(g_printer, const_cast<LPWSTR>(u"Setup"), &type, setup.data(), needed, &needed) != ERROR_SUCCESS)
    std::abort();
  WriteField(setup.data(), SetupField::PdlId, kLanguages[index]);
  if (SetPrinterDataW(g_printer, const_cast<LPWSTR>(u"Setup"), type, setup.data(), needed) != ERROR_SUCCESS) std::abort();
  g_language = index;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("ZO_DRIVER_BUILD_DIR", ZO_DRIVER_DIR, 0);
  const testmachine::Machine machine = testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("PDF_FILE:", "fuzz.job")));
  // The other three modules beside the PDF module in the printer's driver folder.
  fs::path folder;
  for (const auto& entry : fs::recursive_directory_iterator(machine.dir + "/root"))
    if (entry.is_regular_file() && entry.path().filename() == "VZPDQX64.dll") folder = entry.path().parent_path();
  if (folder.empty()) std::abort();
  for (const char* module : kModules) {
    if (!fs::exists(folder / module)) fs::copy_file(zotest::DriverBuildDir() + "/" + module, folder / module);
    if (zotest::RunZoadmin(machine.dir, {"install-module", pdfprint::kPrinter, module}).code != 0) std::abort();
  }
  // Opened as the administrator that sets the output language.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(const_cast<LPWSTR>(u"Office"), &g_printer, &all)) std::abort();
  g_documentRecord = DocumentRecord();
  if (g_documentRecord.empty()) std::abort();
  // Every library a job loads stays loaded for the whole run (libFuzzer keeps the coverage
  // counters of the libraries it saw): one reference of the target's own to each.
  const std::string driverFolder = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
  for (const char* library : {"VZFSQX64.dll", "VZRFQX64.dll", kModules[0], kModules[1], kModules[2], kModules[3]}) {
    const std::string path = driverFolder + library;
    LoadLibraryW(std::u16string(path.begin(), path.end()).c_str());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 0x40000) return 0;
  UseLanguage(data[0] % 4);
  const size_t step = std::min<size_t>(64 + size_t{data[1]} * 512, kRecordBufferSize);
  std::vector<uint8_t> document = g_documentRecord;
  std::vector<uint8_t> page(data + 2, data + size);
  CUserDriver driver;
  CPrintJob* job = driver.StartDoc(g_printer, 1);
  if (!job) return 0;
  uint32_t consumed = 0;
  // Refused buffers are damage: the next one is read as the PDEV would hand it on.
  (void)driver.DispatchRecords(job, document.data(), static_cast<uint32_t>(document.size()), &consumed, false);
  if (driver.StartPage(job)) {
    for (size_t at = 0; at < page.size(); at += step) {
      const auto length = static_cast<uint32_t>(std::min(step, page.size() - at));
      (void)driver.DispatchRecords(job, page.data() + at, length, &consumed, false);
    }
    (void)driver.EndPage(job);
  }
  // The job is gone once its document has ended, whatever the answer.
  (void)driver.EndDoc(job);
  return 0;
}
