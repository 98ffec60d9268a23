// zoadmin: installs drivers and manages the ports, printers and printer data of the machine
// that the platform settings name (ZO_STORE, ZO_ROOT, ZO_USER, ZO_ADMIN).
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

// One row joins a subcommand's spelling to its handler and its help line, so dispatch and help
// draw on the same table.
struct Command {
  const char* name;
  // The handler gets the arguments without the program and command names, and its result becomes
  // the process exit code. A result of 2 also makes main print the row's usage, so a handler
  // should keep that number for wrong arguments.
  int (*run)(const zoadmin::Args&);
  // Printed indented in the full list, and after "usage: zoadmin " when the command answers 2, so
  // it starts with the command's own name and has no line break.
  const char* usage;
};

// The order here is the order of the help list. Lookup takes the first row with an equal name, so
// a second row of the same name would never run. A handler becomes reachable from the command line
// only through a row here.
const Command kCommands[] = {
    {"install-driver", zoadmin::InstallDriver,
     "install-driver <folder> [--name <driver name>] [--data-file <file>]"},
    {"add-port", zoadmin::AddPort, "add-port <name> file <path> | add-port <name> tcp <host> [port]"},
    {"delete-port", zoadmin::DeletePort, "delete-port <name>"},
    {"set-port-timeout", zoadmin::SetPortTimeout, "set-port-timeout <name> <seconds>"},
    {"add-printer", zoadmin::AddPrinter, "add-printer <name> --driver <driver> --port <port> [--data-file <file>]"},
    {"delete-printer", zoadmin::DeletePrinter, "delete-printer <name>"},
    {"list-printers", zoadmin::ListPrinters, "list-printers"},
    {"list-ports", zoadmin::ListPorts, "list-ports"},
    {"list-drivers", zoadmin::ListDrivers, "list-drivers"},
    {"list-jobs", zoadmin::ListJobs, "list-jobs <printer>"},
    {"cancel-job", zoadmin::CancelJob, "cancel-job <printer> <job id>"},
    {"delete-job", zoadmin::DeleteJob, "delete-job <printer> <job id>"},
    {"restart-job", zoadmin::RestartJob, "restart-job <printer> <job id>"},
    {"get-data", zoadmin::GetData, "get-data <printer> <value>"},
    {"set-data", zoadmin::SetData, "set-data <printer> <value> sz|dword|binary-hex|multi <data>..."},
    {"initialize-printer", zoadmin::InitializePrinter, "initialize-printer <printer>"},
    {"install-module", zoadmin::InstallModule, "install-module <printer> <module file>"},
    {"add-module-record", zoadmin::AddModuleRecord, "add-module-record <printer> FeatureSet|PDL|Render <file> <class> [<ui file> <ui class>]"},
    {"list-modules", zoadmin::ListModules, "list-modules <printer>"},
    {"get-setup", zoadmin::GetSetup, "get-setup <printer> [<field>]"},
    {"set-setup", zoadmin::SetSetup, "set-setup <printer> <field> <number>"},
    {"get-options", zoadmin::GetOptions, "get-options <printer>"},
    {"set-option", zoadmin::SetOption, "set-option <printer> <option> <value>"},
    {"set-pdf-password", zoadmin::SetPdfPassword, "set-pdf-password <printer> user|owner   (the password on standard input)"},
    {"check-option", zoadmin::CheckOption, "check-option <option> <value>"},
    {"check-pdf-password", zoadmin::CheckPdfPassword, "check-pdf-password   (the password on standard input)"},
};

// The caller picks the stream: main sends requested help to standard output, and help after a
// mistake to standard error, where it stays out of piped results.
void Usage(FILE* out) {
  std::fprintf(out, "usage: zoadmin <command> [arguments]\ncommands:\n");
  for (const auto& c : kCommands) std::fprintf(out, "  %s\n", c.usage);
  // The adjacent literals join into a single format string with no arguments, so a literal percent
  // sign added to this text must be written twice. The limits, defaults and file names in it are
  // plain text: a change such as another default data file in InstallDriver has to be repeated
  // here by hand.
  std::fprintf(out,
               "install-driver copies every file of <folder> into the driver directory and registers the driver\n"
               "(VZUCQX64.dll driver, VZUUQX64.dll configuration, the data file given, the other files as\n"
               "dependent files). multi takes one argument per string.\n"
               "initialize-printer does what the spooler does for a new printer: the driver stores the printer's\n"
               "setup data and installs its automatic modules, and the driver's default DEVMODE becomes the\n"
               "printer's when it has none. install-module has a module library of the driver directory write its\n"
               "own record (e.g. VZPDQX64.dll, the PDF module); add-module-record writes the record of an outside\n"
               "library (e.g. Render VZRFQX64.dll CRndrF). get-setup and set-setup read and write fields of the\n"
               "setup data by name; PdlId is the output language (7: PDF).\n"
               "get-options and set-option read and set what a user chooses for the printer's jobs, by name:\n"
               "  language pdf|pclxl|pcl5e|zpdl          pdf-security off|rc4-40|rc4-128|aes-128|aes-256\n"
               "  pages-per-sheet 1|2|4|6|9|12|16|25     booklet on|off (on: two pages per sheet, both sides)\n"
               "  duplex off|long-edge|short-edge        copies 1-999\n"
               "(language and pdf-security in the printer's setup data, the others in its default DEVMODE).\n"
               "set-pdf-password reads the open (user) or permissions (owner) password of secured PDF documents\n"
               "from one line of standard input, without echo on a terminal (an empty line removes it; at most\n"
               "16 characters of the machine's code page); it is stored sealed and never shown.\n"
               "check-option and check-pdf-password say whether set-option and set-pdf-password would take a\n"
               "value (exit 0, else 2 and why), changing nothing.\n"
               "set-port-timeout limits the time one job may take on the port (connection, every byte and\n"
               "the printer's close, or the wait for a device or pipe); 0 restores the default of 300 seconds.\n"
               "list-jobs lists the printer's queue, one job a line: its id, document, status (waiting, or\n"
               "names such as error, paused, printing, printed), bytes spooled, pages, time submitted (UTC)\n"
               "and user. A job whose delivery failed stays with status error and its spool file until it is\n"
               "delivered again (restart-job, at once unless the printer or the job is paused) or removed\n"
               "with its spool file (cancel-job or delete-job).\n"
               "The machine is the one of ZO_STORE and ZO_ROOT.\n");
}

}  // namespace

// Handles help first, then looks for the command and returns its handler's code unchanged; a name
// that matches no row ends in the full help and 2.
int main(int argc, char** argv) {
  // The count is tested first, so argv[1] is compared only when it exists.
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    // A bare "zoadmin" counts as a mistake: help on standard error and exit code 2. "zoadmin
    // --help" is a request: the same text on standard output and 0.
    Usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  for (const auto& c : kCommands) {
    // Names must match exactly, including case: "List-Ports" is not "list-ports" and falls through
    // to the unknown command message.
    if (std::strcmp(argv[1], c.name) != 0) continue;
    // The range starts after the command name: "zoadmin delete-port LPT1" has argc 3 and passes
    // just "LPT1". With argc 2 both ends are equal and the handler gets an empty list.
    int rc = c.run(zoadmin::Args(argv + 2, argv + argc));
    // Some handlers return 2 silently for a wrong number of arguments, so this line is then the
    // only explanation; where a handler has already named the bad value, the usage follows its
    // message.
    if (rc == 2) std::fprintf(stderr, "usage: zoadmin %s\n", c.usage);
    return rc;
  }
  // Reached only when no row matched, since a match returns from inside the loop.
  std::fprintf(stderr, "zoadmin: unknown command '%s'\n", argv[1]);
  Usage(stderr);
  return 2;
}
