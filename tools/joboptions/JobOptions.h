// The options a user chooses on the driver's tabs that a job carries in its DEVMODE: pages per
// sheet, booklet, duplex and copies, checked and set by name. zoadmin sets them in a printer's
// default DEVMODE (set-option); the print host sets them in the DEVMODE of one job and hands
// that to the driver's DEVMODE merge, as an application does. Both go through these functions,
// so an option means the same in both.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"

namespace joboptions {

// The options' names, for the callers' messages.
extern const char* const kNames;

bool IsJobOption(const std::string& name);

// Empty when the option takes the value, else why not: the option's name first, then the
// values it takes. A name that is no job option is refused too.
[[nodiscard]] std::string Check(const std::string& name, const std::string& value);

// Options of one job by name and value, in the order given.
using OptionList = std::vector<std::pair<std::string, std::string>>;

// Empty when the options, each taken by Check, go together in one job; else why not, naming
// each option with `prefix` before its name ("--" for a command line): an option given twice,
// and a booklet (two pages on each side of a folded sheet) with another number of pages per
// sheet or with duplex off. Nothing is resolved silently: Apply in the given order would let
// the later option undo the earlier.
[[nodiscard]] std::string CheckTogether(const OptionList& options, const std::string& prefix);

// Empty when the printer can print the options as a user could choose them on its sheets;
// else why not, naming the option with `prefix` and the printer: duplex (long or short edge,
// or the booklet's) on a printer whose duplex unit is not installed. printer is the name the
// printer data opens; a printer it cannot open is left to the print itself to report.
[[nodiscard]] std::string CheckOnPrinter(const OptionList& options, const std::string& printer,
                                         const std::string& prefix);

// The driver's settings record inside a DEVMODE of the driver; null when it has none.
DriverSettingsFields* SettingsIn(DEVMODEW* devmode);

// Sets a checked option in the DEVMODE's public fields and its driver's settings record.
// Booklet on is two pages a side of a two-sided sheet (pages per sheet and duplex set with
// it); booklet off leaves pages per sheet and duplex as they are. False, with nothing changed,
// when Check refuses the value or the DEVMODE has no settings record.
[[nodiscard]] bool Apply(DEVMODEW* devmode, const std::string& name, const std::string& value);

// "off", "long-edge" or "short-edge", as the settings record says.
std::string DuplexName(const DriverSettingsFields& settings);

}  // namespace joboptions
