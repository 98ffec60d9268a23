// uibench: the cost of a driver's property sheets in terms that do not depend on the machine.
// For each printer and sheet kind it opens the sheet as the printing system does, activates
// every page and closes it, and prints the store reads (registry values, printer data,
// DEVMODEs) per open and per page activation, the values read more than once in one open,
// the median time to open beside a plain dialog of sixty controls made in the same run, and
// the median time of a tab switch to a page not shown before and to one shown before.
//
//   uibench --module <UI library> --printer <name> [--printer <name>...] [--runs N] [--reads-only]
//
// --reads-only prints the store reads alone (no times), figures that a test compares.
// The machine comes from ZO_STORE and ZO_ROOT (scripts/sample-printers.sh makes one with the
// sample printers and prints them). Exit status 1 when a sheet cannot be opened or an open
// reads a value more than once without a reason in kAllowedRepeats.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/storereads.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "win/compstui.h"
#include "win/dialog.h"
#include "win/spooler.h"

namespace {

using Clock = std::chrono::steady_clock;

// The values one open of a sheet may read more than once, each with its reason; every other
// value is read at most once per open.
struct AllowedRepeat {
  const char16_t* value;  // the logged name after "<printer>:"
  bool document;          // the sheet kind it is allowed in
  unsigned count;         // reads per open
  const char* why;
};
constexpr AllowedRepeat kAllowedRepeats[] = {
    {u"Default DevMode", false, 3,
     "the printing system's General page reads PRINTER_INFO_2, which carries the DEVMODE, by size and then "
     "data; the driver reads it once"},
    {u"DevModePerUser", false, 3,
     "PRINTER_INFO_2 carries the user's own DEVMODE where the user kept one: read with the General page's "
     "PRINTER_INFO_2, by size and then data, and the driver's"},
    {u"PrinterDriverData\\JwCPSCount", true, 3,
     "the custom paper sizes are counted by the check of the DEVMODE's print size, by the panel's paper "
     "lines and by the Basic tab's list, each at its own time (the panel and the tab read them again after "
     "the custom size dialog stored a change)"},
};

const AllowedRepeat* AllowedFor(const platform::StoreRead& read, const std::u16string& printer, bool document) {
  for (const AllowedRepeat& allowed : kAllowedRepeats)
    if (allowed.document == document && read.count <= allowed.count && read.name == printer + u":" + allowed.value)
      return &allowed;
  return nullptr;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// A dialog template (standard form) of sixty controls in six columns: labels, edit fields,
// buttons and drop-down lists, as a dense settings page has.
class SixtyControls {
 public:
  SixtyControls() {
    Dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    Dword(0);
    Word(60);
    for (int v : {0, 0, 400, 260}) Word(static_cast<uint16_t>(v));
    Word(0);  // no menu
    Word(0);  // the dialog class
    Text(u"Sixty controls");
    Word(8);
    Text(u"MS Shell Dlg");
    const struct {
      uint16_t classOrdinal;
      DWORD style;
      const char16_t* title;
    } kinds[] = {{0x0082, SS_LEFT, u"Label of a setting"},
                 {0x0081, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, u"text"},
                 {0x0080, BS_PUSHBUTTON | WS_TABSTOP, u"Button"},
                 {0x0085, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, u""}};
    for (int i = 0; i < 60; ++i) {
      // 20 labels, 20 edit fields, 10 buttons, 10 drop-down lists.
      const auto& k = kinds[i < 20 ? 0 : i < 40 ? 1 : i < 50 ? 2 : 3];
      while (bytes_.size() % 4) bytes_.push_back(0);
      Dword(WS_CHILD | WS_VISIBLE | k.style);
      Dword(0);
      const int x = 5 + (i % 6) * 65, y = 5 + (i / 6) * 25;
      for (int v : {x, y, 60, k.classOrdinal == 0x0085 ? 60 : 14}) Word(static_cast<uint16_t>(v));
      Word(static_cast<uint16_t>(1000 + i));
      Word(0xFFFF);
      Word(k.classOrdinal);
      Text(k.title);
      Word(0);  // no creation data
    }
  }
  LPCDLGTEMPLATEW Get() const { return reinterpret_cast<LPCDLGTEMPLATEW>(bytes_.data()); }

 private:
  void Word(uint16_t w) {
    bytes_.push_back(static_cast<uint8_t>(w));
    bytes_.push_back(static_cast<uint8_t>(w >> 8));
  }
  void Dword(DWORD d) {
    Word(static_cast<uint16_t>(d));
    Word(static_cast<uint16_t>(d >> 16));
  }
  void Text(const char16_t* s) {
    for (; *s; ++s) Word(static_cast<uint16_t>(*s));
    Word(0);
  }
  // The allocation is aligned far beyond the DWORD the template needs.
  std::vector<uint8_t> bytes_;
};

INT_PTR CALLBACK PlainProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Time from the call until the dialog is shown and idle, then closed.
double OpenPlainDialog(const SixtyControls& dialog) {
  Clock::time_point shown{};
  platform::AddDialogSteps({[&](HWND window) {
    shown = Clock::now();
    EndDialog(window, IDCANCEL);
  }});
  const Clock::time_point start = Clock::now();
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), nullptr, PlainProc, 0);
  return Milliseconds(start, shown);
}

struct SheetRun {
  bool ok = false;
  bool shown = false;  // false: the sheet had no pages
  double openMs = 0;
  uint64_t openReads = 0;
  std::vector<uint64_t> pageReads;  // per page activation, in page order
  std::vector<double> firstSwitchMs;  // each switch to a page not shown before in this open
  std::vector<double> againSwitchMs;  // each switch back to a page shown before
  std::vector<platform::StoreRead> reads;      // during the open, by name
  std::vector<platform::StoreRead> readTwice;  // those read more than once
};

// Opens the sheet as the printing system does (uishot does the same), activates every page
// in order, then cancels.
SheetRun OpenSheet(PFNPROPSHEETUI function, const std::u16string& printerName, bool document) {
  SheetRun run;
  std::u16string name = printerName;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) {
    std::fprintf(stderr, "uibench: cannot open printer %s (error %u)\n", platform::Utf16ToUtf8(name).c_str(),
                 GetLastError());
    return run;
  }
  bool shown = false;
  uint64_t before = 0;
  Clock::time_point start{};
  platform::AddDialogSteps({[&](HWND sheet) {
    run.openMs = Milliseconds(start, Clock::now());
    run.openReads = platform::StoreReadCount() - before;
    run.reads = platform::StopStoreReadLog();
    for (const platform::StoreRead& r : run.reads)
      if (r.count > 1) run.readTwice.push_back(r);
    shown = true;
    HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    const int pages = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    const int current = static_cast<int>(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
    for (int i = 0; i < pages; ++i) {
      const uint64_t at = platform::StoreReadCount();
      const Clock::time_point from = Clock::now();
      SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0);
      if (i != current) run.firstSwitchMs.push_back(Milliseconds(from, Clock::now()));
      run.pageReads.push_back(platform::StoreReadCount() - at);
    }
    // A second round over pages already made: the cost of a tab switch once every page exists.
    // Its reads are not counted (the figures above are per first activation).
    for (int i = 0; i < pages && pages > 1; ++i) {
      const Clock::time_point from = Clock::now();
      SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0);
      run.againSwitchMs.push_back(Milliseconds(from, Clock::now()));
    }
    PostMessageW(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }});
  DOCUMENTPROPERTYHEADER documentHeader{};
  documentHeader.cbSize = sizeof documentHeader;
  documentHeader.hPrinter = printer;
  documentHeader.pszPrinterName = name.data();
  documentHeader.fMode = DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT;
  DEVICEPROPERTYHEADER deviceHeader{};
  deviceHeader.cbSize = sizeof deviceHeader;
  deviceHeader.hPrinter = printer;
  deviceHeader.pszPrinterName = name.data();
  const LPARAM header = document ? reinterpret_cast<LPARAM>(&documentHeader) : reinterpret_cast<LPARAM>(&deviceHeader);
  DWORD result = 0;
  before = platform::StoreReadCount();
  platform::StartStoreReadLog();
  start = Clock::now();
  const LONG r = platform::OpenPrinterSheet(nullptr, function, header, document, &result);
  const Clock::time_point end = Clock::now();
  const uint64_t after = platform::StoreReadCount();
  std::vector<platform::StoreRead> log = platform::StopStoreReadLog();
  platform::ClearDialogSteps();
  ClosePrinter(printer);
  if (r < 0) {
    std::fprintf(stderr, "uibench: the driver made no %s sheet for %s (the sheet call answered %d)\n",
                 document ? "document" : "device", platform::Utf16ToUtf8(name).c_str(), r);
    return run;
  }
  if (!shown) {
    // A sheet without pages is not shown: its open is the whole call.
    run.openMs = Milliseconds(start, end);
    run.openReads = after - before;
    run.reads = log;
    for (const platform::StoreRead& read : log)
      if (read.count > 1) run.readTwice.push_back(read);
  }
  run.shown = shown;
  run.ok = true;
  return run;
}

int Usage() {
  std::fprintf(stderr,
               "usage: uibench --module <UI library> --printer <name> [--printer <name>...] [--runs N] [--reads-only]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string module;
  std::vector<std::string> printers;
  int runs = 7;
  bool readsOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--reads-only") {
      readsOnly = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    if (a == "--module") module = argv[++i];
    else if (a == "--printer") printers.push_back(argv[++i]);
    else if (a == "--runs") runs = std::max(1, std::atoi(argv[++i]));
    else return Usage();
  }
  if (module.empty() || printers.empty()) return Usage();
  HMODULE ui = LoadLibraryW(platform::Utf8ToUtf16(module).c_str());
  if (!ui) {
    std::fprintf(stderr, "uibench: cannot load %s (error %u)\n", module.c_str(), GetLastError());
    return 1;
  }
  // A sheet that stops answering is cancelled rather than hanging the run.
  platform::SetDialogIdleTime(10000);
  const SixtyControls plain;
  bool ok = true;
  std::vector<double> plainMs;
  for (const std::string& printer : printers) {
    for (const bool document : {true, false}) {
      const char* kind = document ? "document" : "device";
      auto function = reinterpret_cast<PFNPROPSHEETUI>(
          GetProcAddress(ui, document ? "DrvDocumentPropertySheets" : "DrvDevicePropertySheets"));
      if (!function) {
        std::fprintf(stderr, "uibench: %s has no %s sheet entry point\n", module.c_str(), kind);
        return 1;
      }
      std::vector<SheetRun> done;
      std::vector<double> sheetMs, dialogMs, firstSwitchMs, againSwitchMs;
      for (int r = 0; r < runs; ++r) {
        SheetRun run = OpenSheet(function, platform::Utf8ToUtf16(printer), document);
        if (!run.ok) break;
        sheetMs.push_back(run.openMs);
        firstSwitchMs.insert(firstSwitchMs.end(), run.firstSwitchMs.begin(), run.firstSwitchMs.end());
        againSwitchMs.insert(againSwitchMs.end(), run.againSwitchMs.begin(), run.againSwitchMs.end());
        if (!readsOnly) dialogMs.push_back(OpenPlainDialog(plain));
        done.push_back(std::move(run));
      }
      if (done.empty()) {
        ok = false;
        continue;
      }
      plainMs.insert(plainMs.end(), dialogMs.begin(), dialogMs.end());
      // The first open loads the libraries and fills the caches; later opens show the steady cost.
      const SheetRun& first = done.front();
      const SheetRun& last = done.back();
      std::printf("%s %s sheet: %zu pages%s\n", printer.c_str(), kind, last.pageReads.size(),
                  last.shown ? "" : " (not shown: the printer's modules offer no tab for it)");
      std::printf("  store reads per open: first %llu, later %llu\n", static_cast<unsigned long long>(first.openReads),
                  static_cast<unsigned long long>(last.openReads));
      std::printf("  store reads per page activation:");
      uint64_t total = 0;
      for (uint64_t n : last.pageReads) {
        std::printf(" %llu", static_cast<unsigned long long>(n));
        total += n;
      }
      std::printf(" (mean %.1f)\n", last.pageReads.empty() ? 0.0 : static_cast<double>(total) / last.pageReads.size());
      std::printf("  values read more than once in the first open: %zu\n", first.readTwice.size());
      for (const platform::StoreRead& r : first.readTwice) {
        const AllowedRepeat* allowed = AllowedFor(r, platform::Utf8ToUtf16(printer), document);
        std::printf("    %u x %s (%s)\n", r.count, platform::Utf16ToUtf8(r.name).c_str(),
                    allowed ? allowed->why : "no reason given");
      }
      std::set<std::u16string> unexplained;
      for (const SheetRun& run : done)
        for (const platform::StoreRead& r : run.readTwice)
          if (!AllowedFor(r, platform::Utf8ToUtf16(printer), document) && unexplained.insert(r.name).second)
            std::fprintf(stderr, "uibench: an open of the %s sheet of %s reads %s %u times without a reason\n", kind,
                         printer.c_str(), platform::Utf16ToUtf8(r.name).c_str(), r.count);
      if (!unexplained.empty()) ok = false;
      if (readsOnly) {
        std::printf("  values read in the first open:\n");
        for (const platform::StoreRead& r : first.reads)
          std::printf("    %u x %s\n", r.count, platform::Utf16ToUtf8(r.name).c_str());
        continue;
      }
      std::printf("  median open %.2f ms beside a plain 60-control dialog %.2f ms (%.1f x), %zu runs\n",
                  Median(sheetMs), Median(dialogMs), Median(dialogMs) > 0 ? Median(sheetMs) / Median(dialogMs) : 0.0,
                  done.size());
      if (!firstSwitchMs.empty())
        std::printf("  median tab switch %.2f ms to a page not shown before, %.2f ms to a page shown before (%zu and %zu "
                    "switches)\n",
                    Median(firstSwitchMs), Median(againSwitchMs), firstSwitchMs.size(), againSwitchMs.size());
    }
  }
  if (!plainMs.empty() && !readsOnly) std::printf("plain 60-control dialog: median open %.2f ms\n", Median(plainMs));
  return ok ? 0 : 1;
}
