// printhost: prints a document through a printer's driver on this machine, playing the
// parts of the spooler and GDI. The machine is the one the platform settings name
// (ZO_STORE, ZO_ROOT, ZO_USER). Exit codes: 0 printed, 1 a step failed, 2 wrong arguments.
#include <winspool.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "HostError.h"
#include "JobOptions.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "platform/text.h"
#include "win/printui.h"

namespace {

void Usage(FILE* out) {
  std::fprintf(out,
               "usage: printhost [--document sample|letter] [--pages <n>] [--name <document name>] [--driver <library>]\n"
               "                 [--pages-per-sheet <n>] [--booklet on|off] [--duplex off|long-edge|short-edge]\n"
               "                 [--copies <n>] [--document-events] [--check] [--quiet] <printer>\n"
               "Prints a built-in document on <printer> through its driver.\n"
               "  --document <name>  sample: three pages of text, lines, fills and images (the default);\n"
               "                     letter: a business letter of one page\n"
               "  --pages <n>        print n pages (the document's pages repeated)\n"
               "  --name <text>      the document's name (default \"Sample document\", \"Letter\")\n"
               "  --driver <library> load this driver library instead of the printer's driver file\n"
               "  --pages-per-sheet <n>, --booklet on|off, --duplex off|long-edge|short-edge, --copies <n>\n"
               "                     this job's options (1|2|4|6|9|12|16|25 pages a sheet, 1-999 copies), set in the\n"
               "                     job's DEVMODE through the driver as an application sets them; the printer's\n"
               "                     own settings (zoadmin set-option) stay as they are; a booklet is 2 pages a side\n"
               "                     of a two-sided sheet, so other pages per sheet or duplex off are refused with it;\n"
               "                     duplex and a booklet are refused (exit 2) on a printer without a duplex unit\n"
               "  --document-events  send GDI's document events to the driver's configuration library and\n"
               "                     print each event's name and the driver's answer\n"
               "  --check            check the arguments and that the printer opens, and exit, printing nothing\n"
               "                     else the reason (0: they are right, 2: a wrong argument, 1: no such printer)\n"
               "  --quiet            no progress on standard error\n");
}

}  // namespace

int main(int argc, char** argv) {
  printhost::PrintOptions options;
  size_t pages = 0;
  bool quiet = false;
  bool letter = false;
  bool check = false;
  std::u16string name;
  std::string printer;
  std::vector<std::string> given;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    // An option given twice is refused: which of the two was meant cannot be known.
    if (arg.rfind("--", 0) == 0) {
      for (const std::string& before : given)
        if (before == arg) {
          std::fprintf(stderr, "printhost: %s is given twice: give it once\n", arg.c_str());
          return 2;
        }
      given.push_back(arg);
    }
    if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    } else if (arg == "--pages" && hasValue) {
      char* end = nullptr;
      const unsigned long n = std::strtoul(argv[++i], &end, 10);
      if (!*argv[i] || *end || n == 0 || n > 100000) {
        std::fprintf(stderr, "printhost: --pages takes a page count from 1 to 100000, not '%s'\n", argv[i]);
        return 2;
      }
      pages = n;
    } else if (arg == "--document" && hasValue) {
      const std::string document = argv[++i];
      if (document != "sample" && document != "letter") {
        std::fprintf(stderr, "printhost: no built-in document '%s' (there are: sample, letter)\n", document.c_str());
        return 2;
      }
      letter = document == "letter";
    } else if (arg == "--name" && hasValue) {
      name = platform::Utf8ToUtf16(argv[++i]);
    } else if (arg == "--driver" && hasValue) {
      options.driverPath = platform::Utf8ToUtf16(argv[++i]);
    } else if (arg.rfind("--", 0) == 0 && joboptions::IsJobOption(arg.substr(2))) {
      if (!hasValue) {
        std::fprintf(stderr, "printhost: %s needs a value\n", arg.c_str());
        return 2;
      }
      const std::string value = argv[++i];
      if (const std::string why = joboptions::Check(arg.substr(2), value); !why.empty()) {
        std::fprintf(stderr, "printhost: --%s\n", why.c_str());
        return 2;
      }
      options.jobOptions.emplace_back(arg.substr(2), value);
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "--document-events") {
      options.documentEvents = true;
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (arg.rfind("--", 0) == 0 || !printer.empty()) {
      std::fprintf(stderr, "printhost: unexpected argument '%s'\n", arg.c_str());
      Usage(stderr);
      return 2;
    } else {
      printer = arg;
    }
  }
  if (printer.empty()) {
    std::fprintf(stderr, "printhost: no printer named\n");
    Usage(stderr);
    return 2;
  }
  if (const std::string why = joboptions::CheckTogether(options.jobOptions, "--"); !why.empty()) {
    std::fprintf(stderr, "printhost: %s\n", why.c_str());
    return 2;
  }
  // The job's options obey the rules a user's choice on the printer's sheets obeys: the
  // refused one is named with the reason, and nothing is printed.
  if (const std::string why = joboptions::CheckOnPrinter(options.jobOptions, printer, "--"); !why.empty()) {
    std::fprintf(stderr, "printhost: %s\n", why.c_str());
    return 2;
  }
  options.printer = platform::Utf8ToUtf16(printer);
  if (check) {
    HANDLE handle = nullptr;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(options.printer.data(), &handle, &access)) {
      std::fprintf(stderr, "printhost: %s\n", printhost::HostError("OpenPrinterW(\"" + printer + "\")").what());
      return 1;
    }
    ClosePrinter(handle);
    return 0;
  }
  if (!quiet)
    options.progress = [](size_t page, size_t count) {
      std::fprintf(stderr, "printhost: page %zu of %zu\n", page, count);
    };
  try {
    const printhost::PrintResult r = printhost::PrintDocument(
        [pages, letter, &name](const GDIINFO& gi, ULONG deviceFonts) {
          printhost::Document d = letter ? printhost::LetterDocument(gi, pages)
                                         : printhost::SampleDocument(gi, deviceFonts, pages);
          if (!name.empty()) d.name = name;
          return d;
        },
        options);
    std::printf("printed %zu pages on \"%s\" (job %u)\n", r.pages, printer.c_str(), unsigned(r.jobId));
    if (!r.documentEvents.empty()) {
      std::printf("document events sent to the configuration library, with its answers:\n");
      for (const auto& [event, answer] : r.documentEvents) {
        const char* did = answer > 0 ? "handled" : answer == 0 ? "not handled (unsupported)" : "failed";
        std::printf("  %-12s %d %s", printhost::DocumentEventName(event).c_str(), answer, did);
        if (event == DOCUMENTEVENT_CREATEDCPRE && r.devmodeHandedBack)
          std::printf(", handed back the DEVMODE the device was enabled with");
        std::printf("\n");
      }
    }
    const printhost::FallbackCounts& f = r.fallbacks;
    if (f.strokeAndFillAsTwo + f.lineAsPath + f.glyphBlits + f.rasterFills + f.rasterStrokes)
      std::printf("simpler forms of refused drawing: %d stroke-and-fill, %d line, %d text, %d fill, %d stroke\n",
                  f.strokeAndFillAsTwo, f.lineAsPath, f.glyphBlits, f.rasterFills, f.rasterStrokes);
    return 0;
  } catch (const printhost::HostError& e) {
    std::fprintf(stderr, "printhost: %s\n", e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "printhost: %s\n", e.what());
  }
  return 1;
}
