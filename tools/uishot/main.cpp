// uishot: shows a dialog or a property sheet on the headless window layer, applies a script
// of user actions, and writes what a person would see as PNG files.
//
//   uishot --module <library> --dialog <template id> [--script <file>] --out <folder>
//   uishot --module <driver UI library> --sheet document|device --printer <name>
//          [--script <file>] [--apply] [--compare <reference folder>] --out <folder>
//
// The dialog runs with a dialog procedure that does nothing but close on OK and Cancel; the
// picture is <folder>/dialog-<id>.png. A sheet is the driver's own (DrvDocumentPropertySheets
// or DrvDevicePropertySheets), opened as the printing system opens it, with the caption
// "<printer> Printing Preferences" or "<printer> Properties"; every page is shown in turn and
// written as <folder>/page-<n>.png, then the sheet is cancelled (or OK with --apply).
// A script has one action a line, applied before the pictures, controls found by id in the
// dialog or the current page:
//   click <id>   type <id> <text>   select <id> <index>   key tab|return|escape|space|up|down
//   page <n>     (a sheet's page)
// Lines starting with # are comments. With --compare each picture is compared with the
// reference <reference folder>/<printer>-<sheet>-page-<n>.png (each colour channel within 8);
// ZO_UPDATE_REFERENCES=1 in the environment writes the references afresh instead (look at
// them before keeping them). Exit code 0 when every picture was written (and matched).
#include <sys/stat.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/png.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "win/compstui.h"
#include "win/dialog.h"
#include "win/spooler.h"

namespace {

struct Options {
  std::string module, out, script, sheet, printer, compare;
  int dialog = 0;
  bool apply = false;
};

HWND FindById(HWND root, int id) {
  for (HWND c = GetWindow(root, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(c) == id && !(GetWindowLongW(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)) return c;
    if (HWND inner = FindById(c, id)) return inner;
  }
  return nullptr;
}

bool RunScript(HWND top, const std::string& path) {
  if (path.empty()) return true;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "uishot: cannot read %s\n", path.c_str());
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string action;
    if (!(words >> action) || action[0] == '#') continue;
    auto fail = [&](const char* why) {
      std::fprintf(stderr, "uishot: %s:%d: %s\n", path.c_str(), number, why);
      return false;
    };
    if (action == "key") {
      std::string key;
      words >> key;
      const struct {
        const char* name;
        UINT vk;
      } keys[] = {{"tab", VK_TAB}, {"return", VK_RETURN}, {"escape", VK_ESCAPE}, {"space", VK_SPACE},
                  {"up", VK_UP},   {"down", VK_DOWN}};
      bool known = false;
      for (auto& k : keys)
        if (key == k.name) {
          platform::UserKey(k.vk);
          known = true;
        }
      if (!known) return fail("unknown key");
      continue;
    }
    int id = 0;
    if (!(words >> id)) return fail("expected a control id or page number");
    if (action == "page") {
      SendMessageW(top, PSM_SETCURSEL, static_cast<WPARAM>(id), 0);
      continue;
    }
    HWND control = FindById(top, id);
    if (!control) return fail("no control with that id");
    if (action == "click") {
      platform::UserClick(control);
    } else if (action == "type") {
      std::string text;
      std::getline(words >> std::ws, text);
      platform::UserType(control, platform::Utf8ToUtf16(text));
    } else if (action == "select") {
      int index = 0;
      if (!(words >> index)) return fail("expected an item index");
      platform::UserSelect(control, index);
    } else {
      return fail("unknown action");
    }
  }
  return true;
}

INT_PTR CALLBACK PlainProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

constexpr int kTolerance = 8;  // per colour channel, as the tests compare their pictures

bool CopyPicture(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  return in && out.good();
}

int Usage() {
  std::fprintf(stderr,
               "usage: uishot --module <library> --dialog <id> [--script <file>] --out <folder>\n"
               "       uishot --module <library> --sheet document|device --printer <name> [--script <file>] "
               "[--apply] [--compare <reference folder>] --out <folder>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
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
  if (o.module.empty() || o.out.empty() || (o.dialog == 0) == o.sheet.empty()) return Usage();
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
  HMODULE module = LoadLibraryW(platform::Utf8ToUtf16(o.module).c_str());
  if (!module) {
    std::fprintf(stderr, "uishot: cannot load %s (error %u)\n", o.module.c_str(), GetLastError());
    return 1;
  }
  platform::SetDialogIdleTime(10000);
  std::vector<std::string> written;
  bool ok = true;
  if (o.dialog) {
    platform::AddDialogSteps({[&](HWND dialog) {
      ok = RunScript(dialog, o.script);
      const std::string path = o.out + "/dialog-" + std::to_string(o.dialog) + ".png";
      if (platform::SaveWindowPng(dialog, path)) {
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
    const bool document = o.sheet == "document";
    auto function = reinterpret_cast<PFNPROPSHEETUI>(
        GetProcAddress(module, document ? "DrvDocumentPropertySheets" : "DrvDevicePropertySheets"));
    if (!function) {
      std::fprintf(stderr, "uishot: %s has no %s sheet entry point\n", o.module.c_str(), o.sheet.c_str());
      return 1;
    }
    std::u16string name = platform::Utf8ToUtf16(o.printer);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) {
      std::fprintf(stderr, "uishot: cannot open printer %s (error %u)\n", o.printer.c_str(), GetLastError());
      return 1;
    }
    bool shown = false;
    platform::AddDialogSteps({[&](HWND sheet) {
      shown = true;
      ok = RunScript(sheet, o.script);
      HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
      const int pages = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
      for (int i = 0; i < pages; ++i) {
        SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0);
        const std::string path = o.out + "/page-" + std::to_string(i + 1) + ".png";
        if (platform::SaveWindowPng(sheet, path)) {
          written.push_back(path);
        } else {
          std::fprintf(stderr, "uishot: cannot write the picture %s\n", path.c_str());
          ok = false;
        }
      }
      PostMessageW(sheet, WM_COMMAND, MAKEWPARAM(o.apply ? IDOK : IDCANCEL, BN_CLICKED), 0);
    }});
    // The printing-preferences sheet as the Printers folder opens it (the printer's own
    // settings, no DEVMODE handed in or out); the printer-properties sheet with its header.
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
    const LONG r = platform::OpenPrinterSheet(nullptr, function, header, document, &result);
    ClosePrinter(printer);
    if (r < 0) {
      std::fprintf(stderr, "uishot: the driver made no %s sheet for %s (CommonPropertySheetUIW answered %d)\n",
                   o.sheet.c_str(), o.printer.c_str(), r);
      return 1;
    }
    if (!shown) {
      // The sheet host shows a sheet only with pages; the driver's pages are the tabs of the
      // printer's modules, and the sheet-wide buttons (About, Profile) sit on those pages.
      std::fprintf(stderr,
                   "uishot: the %s sheet of %s has no pages, so there is nothing to show: its pages are the tabs "
                   "of the printer's modules (zoadmin list-modules %s), and none of them offers a tab for this sheet\n",
                   o.sheet.c_str(), o.printer.c_str(), o.printer.c_str());
      return 1;
    }
  }
  if (!o.compare.empty() && !o.sheet.empty()) {
    const char* update = std::getenv("ZO_UPDATE_REFERENCES");
    for (size_t i = 0; i < written.size(); ++i) {
      const std::string reference =
          o.compare + "/" + o.printer + "-" + o.sheet + "-page-" + std::to_string(i + 1) + ".png";
      if (update && std::string(update) == "1") {
        if (!CopyPicture(written[i], reference)) {
          std::fprintf(stderr, "uishot: cannot write the reference %s\n", reference.c_str());
          ok = false;
        }
        continue;
      }
      const std::string differs = platform::ComparePngFiles(written[i], reference, kTolerance);
      if (!differs.empty()) {
        std::fprintf(stderr, "uishot: %s (ZO_UPDATE_REFERENCES=1 makes the reference anew)\n", differs.c_str());
        ok = false;
      }
    }
  }
  for (const std::string& p : written) std::printf("%s\n", p.c_str());
  return ok && !written.empty() ? 0 : 1;
}
