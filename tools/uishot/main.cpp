// uishot: shows a dialog or a property sheet on the headless window layer, applies a script
// of user actions, and writes what a person would see as PNG files.
//
//   uishot --module <library> --dialog <template id> [--script <file>] --out <folder>
//   uishot [--module <driver UI library>] --sheet document|device --printer <name>
//          [--script <file>] [--apply] [--compare <reference folder>] --out <folder>
//   uishot --all [--printer <name>]... [--language <language id>]... [--module <library>]
//          [--compare <reference folder>] --out <folder>
//
// The dialog runs with a dialog procedure that does nothing but close on OK and Cancel; the
// picture is <folder>/dialog-<id>.png. A sheet is the driver's own (DrvDocumentPropertySheets
// or DrvDevicePropertySheets of --module, by default the printer's driver's configuration
// file), opened as the printing system opens it, with the caption
// "<printer> Printing Preferences" or "<printer> Properties"; every page is shown in turn and
// written as <folder>/page-<n>.png, then the sheet is cancelled (or OK with --apply, unless the
// script failed: a failed script's changes are never stored). A picture is the user's screen
// (screen.h): the sheet with the panel that stands beside it.
// A script has one action a line, applied before the pictures as a user's input through the
// sheet driver (platform/testsupport/sheetdriver.h), controls found by id in the dialog or the
// current page:
//   click <id>   type <id> <text>   select <id> <index>
//   key tab|return|escape|space|up|down|left|right   page <n>  (a sheet's page, from 0)
// Lines starting with # are comments; a line that cannot be done is named and fails the run.
// With --compare each picture is compared with the reference
// <reference folder>/<printer>-<sheet>-page-<n>.png (each colour channel within 8);
// ZO_UPDATE_REFERENCES=1 in the environment writes the references afresh instead (look at
// them before keeping them). Exit code 0 when every picture was written (and matched) and
// the sheet showed no error box of its own (one that no script action brought).
//
// --all shows both sheets of each printer (by default every printer of the machine) in each
// language (by default English 0x409 and Hebrew 0x40D), each sheet in a process of its own as
// the printing system's would be: every page, and over it every dialog that a push button or
// a link of the page or of the sheet's frame opens (pressed as a user presses it, then
// cancelled; OK, Cancel, Apply and Help are left alone), as
// <printer>-<sheet>-page-<n>.png and <printer>-<sheet>-page-<n>-button-<id>.png, those of
// English in the --out folder itself and another language's in its subfolder named by the
// language's ISO 639 name ("he"), as the references are kept; index.html shows the languages
// side by side. With --compare each picture is compared with the one of the same name in the
// reference folder.
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ErrorText.h"
#include "index.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "screen.h"
#include "sheetdriver.h"
#include "win/dialog.h"
#include "win/prsht.h"

namespace {

struct Options {
  std::string module, out, script, sheet, compare;
  std::vector<std::string> printers;
  std::vector<LANGID> languages;
  int dialog = 0;
  bool apply = false, all = false;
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
               "       uishot --all [--printer <name>]... [--language <id>]... [--module <library>] "
               "[--compare <reference folder>] --out <folder>\n"
               "Shows a dialog of a library, or a printer's property sheet, applies the script's user actions\n"
               "(click <id>, type <id> <text>, select <id> <index>, key <name>, page <n>; one a line) and writes\n"
               "each page as the user sees it, the panel beside the sheet, as <folder>/page-<n>.png (a dialog as\n"
               "dialog-<id>.png); the folder is made when missing. The sheet is then cancelled; --apply presses OK\n"
               "instead, unless the script failed. --compare compares each page with\n"
               "<reference folder>/<printer>-<sheet>-page-<n>.png. --all writes both sheets of each printer (default:\n"
               "all) in each language (default: 0x409 and 0x40D), every page and every dialog its buttons open, as\n"
               "<printer>-<sheet>-page-<n>[-button-<id>].png (another language than English in the subfolder of its\n"
               "ISO 639 name) with index.html showing the languages side by side; --compare compares each with the\n"
               "picture of the same name in the reference folder. Exit code: 0 every picture written (and\n"
               "matched) and no error box of the sheet's own, 1 a failure, 2 wrong arguments.\n");
}

int Usage() {
  Usage(stderr);
  return 2;
}

bool PrinterOpens(const std::string& printerName) {
  // The printer is looked for here, so that its absence is said in words (the sheet driver
  // gives the bare code).
  std::u16string name = platform::Utf8ToUtf16(printerName);
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_USE};
  if (!OpenPrinterW(name.data(), &printer, &access)) {
    std::fprintf(stderr, "uishot: cannot open the printer %s: %s\n", printerName.c_str(),
                 errortext::Said(GetLastError()).c_str());
    return false;
  }
  ClosePrinter(printer);
  return true;
}

bool SavePicture(HWND window, const std::string& path, std::vector<std::string>* written) {
  if (uishot::SaveScreen(window, path)) {
    written->push_back(path);
    return true;
  }
  std::fprintf(stderr, "uishot: cannot write the picture %s\n", path.c_str());
  return false;
}

// Whether a user's click on the control may open a dialog: a push button, or a static that
// answers a click (a link), shown and enabled.
bool Pressable(HWND control) {
  WCHAR name[32] = {};
  GetClassNameW(control, name, 32);
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  const bool button = _wcsicmp(name, u"Button") == 0 &&
                      ((style & BS_TYPEMASK) == BS_PUSHBUTTON || (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
  const bool link = _wcsicmp(name, u"Static") == 0 && (style & SS_NOTIFY);
  return (button || link) && IsWindowVisible(control) && IsWindowEnabled(control);
}

// What a user can press on the sheet's current page, in the order of its controls (those of a
// nested child dialog included), then on the sheet's frame (the buttons a driver adds there;
// not OK, Cancel, Apply and Help, which end or apply the sheet).
std::vector<HWND> PressableControls(HWND sheet, HWND page) {
  std::vector<HWND> controls;
  EnumChildWindows(
      page,
      [](HWND control, LPARAM param) -> BOOL {
        if (Pressable(control)) reinterpret_cast<std::vector<HWND>*>(param)->push_back(control);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&controls));
  for (HWND control = GetWindow(sheet, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(control);
    if (id != IDOK && id != IDCANCEL && id != ID_APPLY_NOW && id != IDHELP && Pressable(control))
      controls.push_back(control);
  }
  return controls;
}

// The top-level windows that show, each with its place: what a press changed on the screen.
std::vector<std::pair<HWND, RECT>> Screen() {
  std::vector<std::pair<HWND, RECT>> shown;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM param) -> BOOL {
        RECT r{};
        if (IsWindowVisible(window) && GetWindowRect(window, &r))
          reinterpret_cast<std::vector<std::pair<HWND, RECT>>*>(param)->push_back({window, r});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&shown));
  return shown;
}

bool SameScreen(const std::vector<std::pair<HWND, RECT>>& a, const std::vector<std::pair<HWND, RECT>>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.first == y.first && EqualRect(&x.second, &y.second);
  });
}

std::string TextOf(HWND window) {
  WCHAR text[256] = {};
  GetWindowTextW(window, text, 256);
  return platform::Utf16ToUtf8(text);
}

// What a sheet run wrote: each picture's name without ".png" ("page-2", "page-2-button-1234")
// and what it shows (the page's title, the button's text and the dialog's caption).
struct Shot {
  std::string stem, caption;
};

// Shows the sheet of the printer and writes its pictures as <folder><prefix><stem>.png:
// every page, and with dialogs every dialog that a control of PressableControls opens (each
// once, on the first page that shows it; one that opens none leaves no picture), over the
// sheet. Answers false on any failure, said on standard error.
bool ShowSheet(const Options& o, const std::string& printer, const std::string& folder, const std::string& prefix,
               bool dialogs, std::vector<std::string>* written, std::vector<Shot>* shots) {
  sheetdriver::SheetRequest request;
  request.printer = platform::Utf8ToUtf16(printer);
  request.kind = o.sheet == "document" ? sheetdriver::SheetKind::Document : sheetdriver::SheetKind::Device;
  request.module = o.module;
  platform::ClearMessageBoxLog();
  std::string errors;
  bool ok = true;
  const sheetdriver::SheetOutcome outcome = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& driver) {
    errors = ErrorBoxes(0, platform::MessageBoxLog().size());
    ok = RunScript(driver, o.script);
    const size_t afterScript = platform::MessageBoxLog().size();
    const std::vector<std::u16string> titles = driver.PageTitles();
    const int pages = static_cast<int>(titles.size());
    for (int i = 0; i < pages; ++i) {
      if (!driver.Page(i)) continue;
      const std::string stem = "page-" + std::to_string(i + 1);
      if (SavePicture(driver.Window(), folder + prefix + stem + ".png", written))
        shots->push_back({stem, platform::Utf16ToUtf8(titles[static_cast<size_t>(i)])});
      else
        ok = false;
    }
    errors += ErrorBoxes(afterScript, platform::MessageBoxLog().size());
    std::set<std::pair<int, std::string>> pressed;
    for (int i = 0; dialogs && i < pages; ++i) {
      if (!driver.Page(i)) continue;
      for (HWND button : PressableControls(driver.Window(), driver.CurrentPageWindow())) {
        const int id = GetDlgCtrlID(button);
        const std::string text = TextOf(button);
        // A control an earlier press hid or disabled is not pressed; a sheet-wide one (on the
        // frame, or on every page) once.
        if (!pressed.insert({id, text}).second || !Pressable(button)) continue;
        const std::string stem = "page-" + std::to_string(i + 1) + "-button-" + std::to_string(id);
        bool opened = false;
        driver.OnNextDialog([&](sheetdriver::Driver& dialog) {
          opened = true;
          if (SavePicture(dialog.Window(), folder + prefix + stem + ".png", written))
            shots->push_back({stem, platform::Utf16ToUtf8(titles[static_cast<size_t>(i)]) + " / " + text + " / " +
                                        platform::Utf16ToUtf8(dialog.Title())});
          else
            ok = false;
          HWND cancel = GetDlgItem(dialog.Window(), IDCANCEL);
          if (cancel && IsWindowVisible(cancel) && IsWindowEnabled(cancel))
            dialog.Cancel();
          else
            dialog.Close();
        });
        const auto before = Screen();
        platform::UserClick(button);
        // A press that opened no dialog leaves the step for the next one: it is taken back. One
        // that changed what shows (the panel's button hides the panel) is pressed again, so
        // the later pictures show the screen as the sheet opened.
        if (platform::PendingDialogSteps()) platform::ClearDialogSteps();
        if (!opened && driver.Open() && !SameScreen(Screen(), before) && IsWindow(button) && Pressable(button)) {
          platform::UserClick(button);
          if (platform::PendingDialogSteps()) platform::ClearDialogSteps();
        }
        if (!driver.Open()) {
          std::fprintf(stderr, "uishot: %s: the button %d \"%s\" closed the sheet\n", printer.c_str(), id, text.c_str());
          ok = false;
          return;
        }
        if (driver.CurrentPage() != i) driver.Page(i);
      }
    }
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
                 outcome.shown ? "" : (" (zoadmin list-modules " + printer + ")").c_str());
    return false;
  }
  if (!outcome.failures.empty()) {
    std::fprintf(stderr, "uishot: %s", outcome.failures.c_str());
    ok = false;
  }
  return ok;
}

bool Compare(const std::string& picture, const std::string& reference) {
  const std::string differs = sheetdriver::ComparePicture(picture, reference, kTolerance);
  if (differs.empty()) return true;
  std::fprintf(stderr, "uishot: %s (ZO_UPDATE_REFERENCES=1 makes the reference anew)\n", differs.c_str());
  return false;
}

// Every printer of the machine, in the order the printing system lists them.
std::vector<std::string> MachinePrinters() {
  DWORD needed = 0, count = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed);
  std::vector<std::string> names;
  if (!needed || !EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), needed, &needed, &count)) return names;
  const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) names.push_back(platform::Utf16ToUtf8(info[i].pPrinterName));
  return names;
}

std::string LocaleText(LANGID language, LCTYPE type) {
  WCHAR text[64] = {};
  return GetLocaleInfoW(MAKELCID(language, SORT_DEFAULT), type, text, 64) ? platform::Utf16ToUtf8(text) : std::string();
}

// Runs work in a child process of its own and answers whether it succeeded, with the lines it
// gave back. The parent of --all never opens the machine's store or a driver itself: a child
// starts from a process that holds neither (a store's connection is not to be used across a
// fork), as the printing system's process of a sheet would.
bool InChild(const std::function<bool(std::string* lines)>& work, std::string* lines) {
  int channel[2];
  if (pipe(channel) != 0) return false;
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    return false;
  }
  if (child == 0) {
    close(channel[0]);
    std::string out;
    const bool done = work(&out);
    for (size_t sent = 0; sent < out.size();) {
      const ssize_t n = write(channel[1], out.data() + sent, out.size() - sent);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(done ? 0 : 1);
  }
  close(channel[1]);
  char buffer[4096];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) lines->append(buffer, static_cast<size_t>(n));
  close(channel[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// --all: each sheet of each printer in each language in a child process of its own (a fresh
// driver in the language), which sends back the names and captions of its pictures, one
// "stem<TAB>caption" line each.
int ShowAll(Options o) {
  if (o.languages.empty()) o.languages = {0x409, 0x40D};
  std::vector<std::string> tags;
  for (LANGID language : o.languages) {
    tags.push_back(LocaleText(language, LOCALE_SISO639LANGNAME));
    if (tags.back().empty()) {
      std::fprintf(stderr, "uishot: the language 0x%04X is not one the machine knows\n", language);
      return 2;
    }
  }
  std::string names;
  const bool found = InChild(
      [&](std::string* lines) {
        const std::vector<std::string> printers = o.printers.empty() ? MachinePrinters() : o.printers;
        if (printers.empty()) std::fprintf(stderr, "uishot: the machine has no printer\n");
        for (const std::string& printer : printers) {
          if (!PrinterOpens(printer)) return false;
          *lines += printer + "\n";
        }
        return !printers.empty();
      },
      &names);
  if (!found) return 1;
  o.printers = Lines(names);
  uishot::Index index;
  bool ok = true;
  for (size_t l = 0; l < o.languages.size(); ++l) {
    const LANGID language = o.languages[l];
    const std::string sub = language == 0x409 ? std::string() : tags[l] + "/";
    std::error_code error;
    std::filesystem::create_directories(o.out + "/" + sub, error);
    index.languages.push_back({sub, LocaleText(language, LOCALE_SENGLISHLANGUAGENAME),
                               (language & 0x3FF) == LANG_HEBREW || (language & 0x3FF) == LANG_ARABIC});
    for (const std::string& printer : o.printers) {
      for (const char* sheet : {"document", "device"}) {
        std::string shots;
        const bool shown = InChild(
            [&](std::string* lines) {
              char id[16];
              std::snprintf(id, sizeof id, "0x%X", language);
              setenv("ZO_LANGID", id, 1);
              Options one = o;
              one.sheet = sheet;
              std::vector<std::string> written;
              std::vector<Shot> taken;
              const bool done =
                  ShowSheet(one, printer, o.out + "/" + sub, printer + "-" + sheet + "-", true, &written, &taken);
              for (const Shot& s : taken) *lines += s.stem + "\t" + s.caption + "\n";
              return done;
            },
            &shots);
        if (!shown) ok = false;
        for (const std::string& line : Lines(shots)) {
          const size_t tab = line.find('\t');
          const std::string name = printer + "-" + sheet + "-" + line.substr(0, tab) + ".png";
          index.Add(printer, sheet, name, index.languages.size() - 1, tab == std::string::npos ? "" : line.substr(tab + 1));
          const std::string path = o.out + "/" + sub + name;
          std::printf("%s\n", path.c_str());
          if (!o.compare.empty() && !Compare(path, o.compare + "/" + sub + name)) ok = false;
        }
      }
    }
  }
  const std::string page = o.out + "/index.html";
  if (!index.Write(page)) {
    std::fprintf(stderr, "uishot: cannot write %s\n", page.c_str());
    return 1;
  }
  std::printf("%s\n", page.c_str());
  return ok ? 0 : 1;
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
    else if (a == "--printer") o.printers.push_back(value());
    else if (a == "--apply") o.apply = true;
    else if (a == "--compare") o.compare = value();
    else if (a == "--all") o.all = true;
    else if (a == "--language") {
      const std::string text = value();
      char* end = nullptr;
      const unsigned long id = std::strtoul(text.c_str(), &end, 0);
      if (text.empty() || *end || id == 0 || id > 0xFFFF) {
        std::fprintf(stderr, "uishot: --language takes a language id (0x40D), not '%s'\n", text.c_str());
        return 2;
      }
      o.languages.push_back(static_cast<LANGID>(id));
    } else {
      std::fprintf(stderr, "uishot: unknown argument '%s'\n", a.c_str());
      return Usage();
    }
  }
  const int modes = (o.dialog != 0) + !o.sheet.empty() + o.all;
  if (o.out.empty() || modes != 1 || (o.dialog && o.module.empty())) return Usage();
  if (!o.all && (!o.languages.empty() || o.printers.size() > 1)) return Usage();
  if (o.all && (o.apply || !o.script.empty())) {
    std::fprintf(stderr, "uishot: --all takes no --script and no --apply\n");
    return 2;
  }
  if (!o.sheet.empty() && o.sheet != "document" && o.sheet != "device") {
    std::fprintf(stderr, "uishot: --sheet takes document or device, not '%s'\n", o.sheet.c_str());
    return 2;
  }
  if (!o.sheet.empty() && o.printers.empty()) {
    std::fprintf(stderr, "uishot: --sheet needs --printer <name>\n");
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(o.out, error);
  if (!std::filesystem::is_directory(o.out, error)) {
    std::fprintf(stderr, "uishot: the --out folder %s cannot be made: %s\n", o.out.c_str(), error.message().c_str());
    return 1;
  }
  if (o.all) return ShowAll(o);
  if (!o.sheet.empty() && !PrinterOpens(o.printers.front())) return 1;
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
      if (!SavePicture(dialog, o.out + "/dialog-" + std::to_string(o.dialog) + ".png", &written)) ok = false;
      EndDialog(dialog, IDCANCEL);
    }});
    if (DialogBoxParamW(module, MAKEINTRESOURCEW(o.dialog), nullptr, PlainProc, 0) == -1) {
      std::fprintf(stderr, "uishot: the module has no usable dialog template %d\n", o.dialog);
      return 1;
    }
  } else {
    std::vector<Shot> shots;
    ok = ShowSheet(o, o.printers.front(), o.out + "/", "", false, &written, &shots);
    if (!o.compare.empty())
      for (const Shot& s : shots)
        if (!Compare(o.out + "/" + s.stem + ".png",
                     o.compare + "/" + o.printers.front() + "-" + o.sheet + "-" + s.stem + ".png"))
          ok = false;
  }
  for (const std::string& p : written) std::printf("%s\n", p.c_str());
  return ok && !written.empty() ? 0 : 1;
}
