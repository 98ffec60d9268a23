// Fuzz target of the document sheet's tabs over a user's stored DEVMODE with a damaged private
// chain (an application may store any DEVMODE as the user's own). The input's first byte
// chooses the actions, the rest is the chain as damagedchains::ChainFromBytes reads it, laid
// into a copy of the mono sample printer's DEVMODE of exactly its 9436 bytes; module records
// claim the watermark, poster and security watermark records, so that no load purges them.
// Each input opens printing preferences on the sample machine and visits every page (bit 0:
// the Layout tab's poster switched on and a size chosen; bit 1: its poster options dialog;
// bit 2: its reset; bit 3: OK, else Cancel). A read or write past the DEVMODE or any record
// is a finding of the sanitizers. Each input opens a sheet, so a run is slow: run it as
//   build-fuzz/modules/featureset/fsmain/tabs/fuzz/SheetDamagedChain_fuzz -max_total_time=60 <seeds>
// over the seeds scripts/fuzz_build_seeds.py writes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DamagedChains.h"
#include "optiondialogs/poster/AdvPosterDlg.h"
#include "platform/settings.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "testmachine.h"
#include "sheetdriver.h"
#include "tabs/layout/LayoutTab.h"
#include "win/spooler.h"

namespace {

using Tab = CControlSetLayout2;
std::vector<uint8_t> g_devmode;

// Module records of the plug-ins that own the records the tabs reach (their user interface
// is the basic feature set's): their claims keep the records through every load.
void ClaimRecords() {
  CPrinterData pd;
  if (!pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr)) std::abort();
  struct Claim {
    const char* value;
    const char* file;
    uint16_t id;
  };
  for (const Claim& c : {Claim{"FeatureSet2", "VZWMQX64.dll", watermarkblock::kId},
                         Claim{"FeatureSet3", "VZPOQX64.dll", posterblock::kId},
                         Claim{"FeatureSet4", "VZSPQX64.dll", securityblock::kId}}) {
    ModuleEntryRecord module{};
    module.dwSize = sizeof module;
    std::strcpy(module.szRenderFile, c.file);
    module.dwFlags = ModuleActive;
    module.wPrivateRecordId = c.id;
    if (!pd.SetModuleRecord(c.value, &module)) std::abort();
  }
  const DEVMODEW* dm = pd.GetDevMode();
  if (!dm) std::abort();
  const auto* bytes = reinterpret_cast<const uint8_t*>(dm);
  g_devmode.assign(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
}

bool Store(std::vector<uint8_t>& dm) {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(const_cast<WCHAR*>(testmachine::kMono), &h, &access)) return false;
  PRINTER_INFO_8W global = {reinterpret_cast<DEVMODEW*>(dm.data())};
  PRINTER_INFO_9W user = {reinterpret_cast<DEVMODEW*>(dm.data())};
  const bool stored = SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&global), 0) && SetPrinterW(h, 9, reinterpret_cast<BYTE*>(&user), 0);
  ClosePrinter(h);
  return stored;
}

}  // namespace

// The fuzz programs' sanitizer defaults (core/umuipt/printerdata/fuzz/FuzzOptions.cpp), and no
// leak check, as in the sanitizer tests: the target looks for reads and writes past the
// DEVMODE. The same holds for the administration tool that makes the machine, which is built
// with the sanitizers too (its exit would fail the machine).
extern "C" const char* __asan_default_options() { return "verify_asan_link_order=0:detect_leaks=0"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("ZO_DRIVER_BUILD_DIR", ZO_DRIVER_DIR, 0);
  setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
  (void)testmachine::Make(testmachine::SamplePrinters());
  platform::SetUserLangId(0x0409);
  ClaimRecords();
  // The sheet's libraries stay loaded for the whole run (libFuzzer keeps the coverage counters
  // of the libraries it saw).
  for (const char* library : {"VZUUQX64.dll", "VZFSQX64.dll"}) {
    const std::string path = std::string(testmachine::kDriverDirectory) + library;
    LoadLibraryW(std::u16string(path.begin(), path.end()).c_str());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x4000) return 0;
  const uint8_t actions = data[0];
  std::vector<uint8_t> dm = g_devmode;
  (void)damagedchains::ChainFromBytes(dm, data + 1, size - 1);
  if (!Store(dm)) std::abort();
  sheetdriver::SheetRequest request;
  request.printer = testmachine::kMono;
  (void)sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    const std::vector<std::u16string> titles = d.PageTitles();
    for (int i = 0; i < static_cast<int>(titles.size()); ++i) {
      if (!d.Page(i) || titles[static_cast<size_t>(i)] != u"Layout") continue;
      if (actions & 1) {
        d.Click(Tab::kPoster);
        d.Select(Tab::kPosterSizes, 1);
      }
      if ((actions & 2) && d.Enabled(Tab::kPosterOptions)) {
        d.OnNextDialog([](sheetdriver::Driver& dialog) {
          dialog.Click(CAdvPosterDlg::kOverlap);
          dialog.Ok();
        });
        d.Click(Tab::kPosterOptions);
      }
      if (actions & 4) d.Click(Tab::kReset);
    }
    if (actions & 8) d.Ok();
    else d.Cancel();
  });
  return 0;
}
