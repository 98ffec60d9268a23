// uishot: shows a dialog or a property sheet on the headless window layer, applies a script
// of user actions, and writes what a person would see as PNG files.
//
//   uishot --module <library> --dialog <template id> [--script <file>] --out <folder>
//   uishot [--module <driver UI library>] --sheet document|device --printer <name>
//          [--script <file>] [--apply] [--compare <reference folder>] --out <folder>
//
// The dialog runs with a dialog procedure that does nothing but close on OK and Cancel; the
// picture is <folder>/dialog-<id>.png. A sheet is the driver's own (DrvDocumentPropertySheets
// or DrvDevicePropertySheets of --module, by default the printer's driver's configuration
// file), opened as the printing system opens it, with the caption
// "<printer> Printing Preferences" or "<printer> Properties"; every page is shown in turn and
// written as <folder>/page-<n>.png, then the sheet is cancelled (or OK with --apply, unless the
// script failed: a failed script's changes are never stored).
// A script has one action a line, applied before the pictures as a user's input through the
// sheet driver (platform/testsupport/sheetdriver.h), controls found by id in the dialog or the
// current page:
//   click <id>   type <id> <text>   select <id> <index>
//   key tab|return|escape|space|up|down|left|right   page <n>  (a sheet's page, from 0)
// Lines starting with # are comments; a line that cannot be done is named and fails the run. With --compare each picture is compared with the
// reference <reference folder>/<printer>-<sheet>-page-<n>.png (each colour channel within 8);
// ZO_UPDATE_REFERENCES=1 in the environment writes the references afresh instead (look at
// them before keeping them). Exit code 0 when every picture was written (and matched) and
// the sheet showed no error box of its own (one that no script action brought).
#include <sys/stat.h>
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ErrorText.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "win/dialog.h"
#include "sheetdriver.h"

namespace {

struct Options {
  std::string module, out, script, sheet, printer, compare;
  int dialog = 0;
  bool apply = false;
};

bool RunScript(sheetdriver::Driver& driver, const std::string& path) {
  if (path.empty()) return true;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "uishot: cannot read %s\n", path.c_str());
    return false;
  }
  std::ostringstream script;
  script << in.rdbuf();
  std::string why;
  if (sheetdriver::RunScript(driver, script.str(), path, &why)) return true;
  std::fprintf(stderr, "uishot: %s\n", why.c_str());
  return false;
}

INT_PTR CALLBACK PlainProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// The error boxes of the log from index from on, before index to, one line each: a box the
// sheet showed on its own (not one a script's action brought) means it failed the user.
std::string ErrorBoxes(size_t from, size_t to) {
  const std::vector<platform::MessageBoxRecord> log = platform::MessageBoxLog();
  std::string lines;
  for (size_t i = from; i < to && i < log.size(); ++i)
    if ((log[i].type & MB_ICONMASK) == MB_ICONERROR)
      lines += "the sheet showed the error \"" + platform::Utf16ToUtf8(log[i].text) + "\"\n";
  return lines;
}

constexpr int kTolerance = 8;  // per colour channel, as the tests compare their pictures

void Usage(FILE* out) {
  std::fprintf(out,
               "usage: uishot --module <library> --dialog <id> [--script <file>] --out <folder>\n"
               "       uishot [--module <library>] --sheet document|device --printer <name> [--script <file>] "
               "[--apply] [--compare <reference folder>] --out <folder>\n"
               "Shows a dialog of a library, or a printer's property sheet, applies the script's user actions\n"
               "(click <id>, type <id> <text>, select <id> <index>, key <name>, page <n>; one a line) and writes\n"
               "each page as <folder>/page-<n>.png (a dialog as dialog-<id>.png). The sheet is then cancelled;\n"
               "--apply presses OK instead, unless the script failed. --compare compares each page with\n"
               "<reference folder>/<printer>-<sheet>-page-<n>.png. Exit code: 0 every picture written (and\n"
               "matched) and no error box of the sheet's own, 1 a failure, 2 wrong arguments.\n");
}

int Usage() {
  Usage(stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (a == "--help" || a == "-h") {
      Usage(stdout);
      return 0;
    }
    if (a == "--module") o.module = value();
    else if (a == "--dialog") o.dialog = std::atoi(value().c_str());
    else if (a == "--script") o.script = value();
    else if (a == "--out") o.out = value();
    else if (a == "--sheet") o.sheet = value();
    else if (a == "--printer") o.printer = value();
    else if (a == "--apply") o.apply = true;
    else if (a == "--compare") o.compare = value();
    else {
      std::fprintf(stderr, "uishot: unknown argument '%s'\n", a.c_str());
      return Usage();
    }
  }
  if (o.out.empty() || (o.dialog == 0) == o.sheet.empty() || (o.dialog && o.module.empty())) return Usage();
  if (!o.sheet.empty() && o.sheet != "document" && o.sheet != "device") {
    std::fprintf(stderr, "uishot: --sheet takes document or device, not '%s'\n", o.sheet.c_str());
    return 2;
  }
  if (!o.sheet.empty() && o.printer.empty()) {
    std::fprintf(stderr, "uishot: --sheet needs --printer <name>\n");
    return 2;
  }
  struct stat folder {};
  if (stat(o.out.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
    std::fprintf(stderr, "uishot: the --out folder %s does not exist\n", o.out.c_str());
    return 1;
  }
  // The printer is looked for here, so that its absence is said in words (the sheet driver
  // gives the bare code).
  if (!o.sheet.empty()) {
    std::u16string name = platform::Utf8ToUtf16(o.printer);
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(name.data(), &printer, &access)) {
      std::fprintf(stderr, "uishot: cannot open the printer %s: %s\n", o.printer.c_str(),
                   errortext::Said(GetLastError()).c_str());
      return 1;
    }
    ClosePrinter(printer);
  }
  // A sheet's library is loaded by the sheet driver (without --module: the printer's driver's
  // own, found as the printing system finds it).
  HMODULE module = o.dialog ? LoadLibraryW(platform::Utf8ToUtf16(o.module).c_str()) : nullptr;
  if (o.dialog && !module) {
    std::fprintf(stderr, "uishot: cannot load %s: %s\n", o.module.c_str(), errortext::Said(GetLastError()).c_str());
    return 1;
  }
  platform::SetDialogIdleTime(10000);
  std::vector<std::string> written;
  bool ok = true;
  if (o.dialog) {
    platform::AddDialogSteps({[&](HWND dialog) {
      sheetdriver::Driver driver(dialog);
      ok = RunScript(driver, o.script);
      const std::string path = o.out + "/dialog-" + std::to_string(o.dialog) + ".png";
      if (driver.SavePicture(path)) {
        written.push_back(path);
      } else {
        std::fprintf(stderr, "uishot: cannot write the picture %s\n", path.c_str());
        ok = false;
      }
      EndDialog(dialog, IDCANCEL);
    }});
    if (DialogBoxParamW(module, MAKEINTRESOURCEW(o.dialog), nullptr, PlainProc, 0) == -1) {
      std::fprintf(stderr, "uishot: the module has no usable dialog template %d\n", o.dialog);
      return 1;
    }
  } else {
    sheetdriver::SheetRequest request;
    request.printer = platform::Utf8ToUtf16(o.printer);
    request.kind = o.sheet == "document" ? sheetdriver::SheetKind::Document : sheetdriver::SheetKind::Device;
    request.module = o.module;
    platform::ClearMessageBoxLog();
    std::string errors;
    const sheetdriver::SheetOutcome outcome = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& driver) {
      errors = ErrorBoxes(0, platform::MessageBoxLog().size());
      ok = RunScript(driver, o.script);
      const size_t afterScript = platform::MessageBoxLog().size();
      const int pages = static_cast<int>(driver.PageTitles().size());
      for (int i = 0; i < pages; ++i) {
        if (!driver.Page(i)) continue;
        const std::string path = o.out + "/page-" + std::to_string(i + 1) + ".png";
        if (driver.SavePicture(path)) {
          written.push_back(path);
        } else {
          std::fprintf(stderr, "uishot: cannot write the picture %s\n", path.c_str());
          ok = false;
        }
      }
      errors += ErrorBoxes(afterScript, platform::MessageBoxLog().size());
      // A script that failed leaves the user's changes half made: they are never stored.
      // (A button that cannot be pressed is among the outcome's failures.)
      if (o.apply && ok) {
        driver.Ok();
      } else {
        if (o.apply) std::fprintf(stderr, "uishot: the script failed: the sheet was cancelled, nothing stored\n");
        driver.Cancel();
      }
    });
    if (!errors.empty()) {
      std::fprintf(stderr, "uishot: %s", errors.c_str());
      ok = false;
    }
    if (!outcome.why.empty()) {
      std::fprintf(stderr, "uishot: %s%s\n", outcome.why.c_str(),
                   outcome.shown ? "" : (" (zoadmin list-modules " + o.printer + ")").c_str());
      return 1;
    }
    if (!outcome.failures.empty()) {
      std::fprintf(stderr, "uishot: %s", outcome.failures.c_str());
      ok = false;
    }
  }
  if (!o.compare.empty() && !o.sheet.empty()) {
    for (size_t i = 0; i < written.size(); ++i) {
      const std::string reference =
          o.compare + "/" + o.printer + "-" + o.sheet + "-page-" + std::to_string(i + 1) + ".png";
      const std::string differs = sheetdriver::ComparePicture(written[i], reference, kTolerance);
      if (!differs.empty()) {
        std::fprintf(stderr, "uishot: %s (ZO_UPDATE_REFERENCES=1 makes the reference anew)\n", differs.c_str());
        ok = false;
      }
    }
  }
  for (const std::string& p : written) std::printf("%s\n", p.c_str());
  return ok && !written.empty() ? 0 : 1;
}
