#include "JobOptions.h"

#include <cstdlib>

#include "fsmain/SettingsModel.h"
#include "platform/text.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"

namespace joboptions {
namespace {

struct Choice {
  const char* name;
  short value;
};

// Duplex as the public DEVMODE field holds it (DMDUP_*).
constexpr Choice kDuplex[] = {{"off", DMDUP_SIMPLEX}, {"long-edge", DMDUP_VERTICAL}, {"short-edge", DMDUP_HORIZONTAL}};
constexpr unsigned kPagesPerSheet[] = {1, 2, 4, 6, 9, 12, 16, 25};
constexpr unsigned kMaxCopies = 999;

const Choice* FindDuplex(const std::string& name) {
  for (const Choice& c : kDuplex)
    if (name == c.name) return &c;
  return nullptr;
}

// A count in decimal digits only (no sign, space or base prefix) within [low, high].
bool ParseCount(const std::string& text, unsigned low, unsigned high, unsigned* out) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long n = std::strtoul(text.c_str(), nullptr, 10);
  if (n < low || n > high) return false;
  *out = static_cast<unsigned>(n);
  return true;
}

bool IsPagesPerSheet(const std::string& value, unsigned* n) {
  if (!ParseCount(value, 1, 25, n)) return false;
  for (unsigned p : kPagesPerSheet)
    if (*n == p) return true;
  return false;
}

// As an application asks for it: the public field, and the settings as the model takes it
// (the driver's merge then applies its rules). The printer's duplex unit is checked before,
// by CheckOnPrinter.
void SetDuplex(DEVMODEW* dm, DriverSettingsFields& s, short value) {
  dm->dmDuplex = value;
  dm->dmFields |= DM_DUPLEX;
  settingsmodel::TakeDevModeDuplex(&s, nullptr, dm);
}

void SetPagesPerSheet(DriverSettingsFields& s, unsigned pages) {
  settingsmodel::SetPagesPerSheet(&s, static_cast<uint16_t>(pages));
}

}  // namespace

const char* const kNames = "pages-per-sheet, booklet, duplex, copies";

bool IsJobOption(const std::string& name) {
  return name == "pages-per-sheet" || name == "booklet" || name == "duplex" || name == "copies";
}

std::string Check(const std::string& name, const std::string& value) {
  unsigned n = 0;
  if (name == "pages-per-sheet")
    return IsPagesPerSheet(value, &n) ? "" : "pages-per-sheet takes 1, 2, 4, 6, 9, 12, 16 or 25, not '" + value + "'";
  if (name == "copies")
    return ParseCount(value, 1, kMaxCopies, &n)
               ? ""
               : "copies takes a number from 1 to " + std::to_string(kMaxCopies) + ", not '" + value + "'";
  if (name == "duplex")
    return FindDuplex(value) ? "" : "duplex takes off, long-edge or short-edge, not '" + value + "'";
  if (name == "booklet") return value == "on" || value == "off" ? "" : "booklet takes on or off, not '" + value + "'";
  return "no job option " + name + " (there are: " + kNames + ")";
}

std::string CheckTogether(const OptionList& options, const std::string& prefix) {
  for (size_t i = 0; i < options.size(); ++i)
    for (size_t j = i + 1; j < options.size(); ++j)
      if (options[i].first == options[j].first)
        return prefix + options[i].first + " is given twice ('" + options[i].second + "', then '" + options[j].second +
               "'): give it once";
  auto valueOf = [&](const char* name) -> std::string {
    for (const auto& [n, v] : options)
      if (n == name) return v;
    return "";
  };
  if (valueOf("booklet") != "on") return "";
  const std::string pages = valueOf("pages-per-sheet");
  if (!pages.empty() && pages != "2")
    return prefix + "booklet on and " + prefix + "pages-per-sheet " + pages +
           " do not go together: a booklet is two pages on each side of a folded sheet";
  if (valueOf("duplex") == "off")
    return prefix + "booklet on and " + prefix + "duplex off do not go together: a booklet is printed on both sides";
  return "";
}

std::string CheckOnPrinter(const OptionList& options, const std::string& printer, const std::string& prefix) {
  std::string asked;
  for (const auto& [name, value] : options)
    if ((name == "duplex" && value != "off") || (name == "booklet" && value == "on")) asked = name + " " + value;
  if (asked.empty()) return "";
  CPrinterData pd;
  const std::u16string name = platform::Utf8ToUtf16(printer);
  if (!pd.Initialize(nullptr, name.c_str(), kEnvironmentX64, false, false, nullptr)) return "";
  const ModelRecord* model = pd.GetModelInfo();
  if (settingsmodel::DuplexUnitInstalled(model, pd.GetSetupData())) return "";
  if (!(modelrec::Value(model, modelrec::ModelBit::DuplexOption.field) & modelrec::ModelBit::DuplexOption.mask))
    return prefix + asked + ": the printer " + printer + " prints one side only: its model has no duplex unit";
  return prefix + asked + ": the printer " + printer +
         " has no duplex unit installed, so it prints one side only (an administrator installs one with"
         " zoadmin set-setup " + printer + " DuplexUnit 1)";
}

DriverSettingsFields* SettingsIn(DEVMODEW* devmode) {
  CPrinterData reader;
  return reinterpret_cast<DriverSettingsFields*>(reader.GetDriverSettingsIn(devmode));
}

bool Apply(DEVMODEW* dm, const std::string& name, const std::string& value) {
  if (!Check(name, value).empty()) return false;
  DriverSettingsFields* settings = SettingsIn(dm);
  if (!settings) return false;
  DriverSettingsFields& s = *settings;
  unsigned n = 0;
  if (name == "pages-per-sheet") {
    IsPagesPerSheet(value, &n);
    SetPagesPerSheet(s, n);
  } else if (name == "copies") {
    ParseCount(value, 1, kMaxCopies, &n);
    s.CopyCount = static_cast<uint16_t>(n);
    dm->dmCopies = static_cast<short>(n);
    dm->dmFields |= DM_COPIES;
  } else if (name == "duplex") {
    SetDuplex(dm, s, FindDuplex(value)->value);
  } else if (value == "on") {
    // A booklet is two pages on each side of a folded sheet.
    settingsmodel::SetBookletOn(&s, true);
    SetPagesPerSheet(s, 2);
    SetDuplex(dm, s, static_cast<short>(dm->dmDuplex == DMDUP_HORIZONTAL ? DMDUP_HORIZONTAL : DMDUP_VERTICAL));
  } else {
    // Pages per sheet and duplex stay as the booklet left them; set them on their own.
    settingsmodel::SetBookletOn(&s, false);
  }
  return true;
}

std::string DuplexName(const DriverSettingsFields& s) {
  const settingsmodel::DuplexChoice duplex = settingsmodel::Duplex(&s);
  if (duplex.kind != settingsmodel::DuplexKind::kAutomatic) return "off";
  return duplex.edge == settingsbit::BindingShortEdge ? "short-edge" : "long-edge";
}

}  // namespace joboptions
