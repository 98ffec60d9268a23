// Fuzz target of the values the sheets read from the store: hostile data planted under the
// names the document and device sheets, their tabs and the dialogs of their pages read (the
// printer's data and the user's own key, kNames below), then a sheet opened on the sample
// machine as the printing system opens it, every page activated, optionally one push button of
// one page pressed (its dialog answered with OK), and OK pressed once. A read or write past a
// value's bytes, a crash or undefined behaviour is a finding of the sanitizers; a value of the
// wrong size, type or form must read as absent.
//
// Input: three header bytes, then entries.
//   [0] bit 0 the colour printer (else the monochrome one), bit 1 the device sheet (else the
//       document sheet), bit 2 press a push button: [1] chooses the page, [2] the button (in
//       the page's order of enabled, visible push buttons), bit 3 the sheet opened by a
//       standard user (who reads and writes the user's own key where an administrator uses
//       the printer's data; the values are planted by an administrator).
//   entry: [name: index into kNames][form][length, 16 bits LE][length bytes]; the form's bits
//       0-1 the store (0 the printer's data, 1 the user's key, 2 both, 3 the name's own),
//       bits 2-4 the shape of the value made from the bytes (Shape), bits 5-7 its type
//       (kTypes).
// The planted values and whatever the sheet wrote are undone after each input (the printer's
// data, the user's key and the DEVMODEs as the machine had them), so each input starts alike.
// Each input opens a sheet, so a run is slow: run it as
//   build-fuzz/modules/featureset/fsmain/tabs/fuzz/storedvalues/SheetStoredValues_fuzz \
//     -max_total_time=60 modules/featureset/fsmain/tabs/fuzz/storedvalues/corpus
// (seeds: corpus/, written by make_corpus.py, which reads kNames from this file).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/settings.h"
#include "platform/ui.h"
#include "testmachine.h"
#include "sheetdriver.h"
#include "win/dialog.h"
#include "win/library.h"
#include "win/registry.h"
#include "win/spooler.h"
#include "win/window.h"

namespace {

// Where a name is read: the printer's data (GetPrinterDataW, key PrinterDriverData), the
// user's own key of the printer (HKCU "SOFTWARE\Zembria Orlo\<printer>"), or both.
enum Store : uint8_t { kPrinter = 1, kUser = 2, kBoth = 3 };
// What a well-formed value of the name is, for the shapes that cut or lengthen one: a 32-bit
// number, a UTF-16 text (the printer's name), or a record (the machine's own stored value,
// else zeros of the name's size).
enum class Kind : uint8_t { Dword, Text, Record };

struct Name {
  const char* name;
  Store store;
  Kind kind;
  uint32_t size;  // records: the length of a well-formed value when the machine has none
};

// The names the sheets read, found in their code and in the values they read on the sample
// machine (one line each; make_corpus.py reads this table, and its seeds name a value by its
// place here).
constexpr Name kNames[] = {
    // The module records (read in turn until one is missing), the setup data and the values that
    // choose the sheet's form and its pages: read before a page shows.
    {"FeatureSet1", kPrinter, Kind::Record, 160},
    {"FeatureSet2", kPrinter, Kind::Record, 160},
    {"FeatureSet3", kPrinter, Kind::Record, 160},
    {"FeatureSet4", kPrinter, Kind::Record, 160},
    {"FeatureSet5", kPrinter, Kind::Record, 160},
    {"FeatureSet6", kPrinter, Kind::Record, 160},
    {"PDL0", kPrinter, Kind::Record, 160},
    {"PDL1", kPrinter, Kind::Record, 160},
    {"PDL2", kPrinter, Kind::Record, 160},
    {"PDL3", kPrinter, Kind::Record, 160},
    {"PDL4", kPrinter, Kind::Record, 160},
    {"PDL5", kPrinter, Kind::Record, 160},
    {"PDL6", kPrinter, Kind::Record, 160},
    {"PDL7", kPrinter, Kind::Record, 160},
    {"Render1", kPrinter, Kind::Record, 160},
    {"Render2", kPrinter, Kind::Record, 160},
    {"Render3", kPrinter, Kind::Record, 160},
    {"Render4", kPrinter, Kind::Record, 160},
    {"Setup", kBoth, Kind::Record, 0},
    {"Debug", kPrinter, Kind::Dword, 0},
    {"Installed", kPrinter, Kind::Dword, 0},
    {"QvPluginCtrl", kPrinter, Kind::Dword, 0},
    {"QvPluginSupport", kPrinter, Kind::Dword, 0},
    {"StatusMonitor", kPrinter, Kind::Dword, 0},
    {"QvTabOptions", kPrinter, Kind::Dword, 0},
    {"QvQPDefault", kPrinter, Kind::Dword, 0},
    {"QvUpdOptionsPrompt", kPrinter, Kind::Dword, 0},
    // The settings lock, the units, the spot colours, the default settings and profile snapshots.
    {"IDTPassword", kPrinter, Kind::Record, 64},
    {"SetupLockPassword", kPrinter, Kind::Record, 64},
    {"IsUserSetChange", kPrinter, Kind::Dword, 0},
    {"PantoneSupport", kPrinter, Kind::Dword, 0},
    {"IsUnicodeModel", kPrinter, Kind::Dword, 0},
    {"DefaultSetting", kPrinter, Kind::Record, 0},
    {"ZPDLSubDevSet", kUser, Kind::Dword, 0},
    {"QVP_0000", kPrinter, Kind::Record, 0},
    {"QVP_0000_Default DevMode", kBoth, Kind::Record, 0},
    // Custom paper sizes, bin reassignment, virtual mailboxes, watermarks, colour lists and the
    // font substitution table: counts and their lists.
    {"JwCPSCount", kPrinter, Kind::Dword, 0},
    {"JwCPSData", kPrinter, Kind::Record, 48},
    {"BinReassign", kPrinter, Kind::Record, 32},
    {"JwVMBCount", kPrinter, Kind::Dword, 0},
    {"JwVMBData", kPrinter, Kind::Record, 98},
    {"JwVMBData2", kPrinter, Kind::Record, 98},
    {"JwWMarkCount", kBoth, Kind::Dword, 0},
    {"JwWMarkData", kBoth, Kind::Record, 408},
    {"JwPredefWMarkReverse", kPrinter, Kind::Dword, 0},
    {"JwSecurityPkgSWMCount", kPrinter, Kind::Dword, 0},
    {"JwSecurityPkgSWMData", kPrinter, Kind::Record, 408},
    {"JwPredefSecPkgSWMReverse", kPrinter, Kind::Dword, 0},
    {"JwColorList", kBoth, Kind::Record, 104},
    {"JwColorListCheck", kBoth, Kind::Dword, 0},
    {"JwColorListLength", kBoth, Kind::Dword, 0},
    {"ColorList", kBoth, Kind::Record, 104},
    {"ColorListCheck", kBoth, Kind::Dword, 0},
    {"ColorListLength", kBoth, Kind::Dword, 0},
    {"JwFontSubW", kBoth, Kind::Record, 0},
    // Profiles, the first-run marker and the signals between pages, panel and sheet.
    {"Qv_UpdateProfile", kBoth, Kind::Dword, 0},
    {"Qv_CurrProfileName", kBoth, Kind::Text, 0},
    {"Qv_CurrProfileNameApp", kBoth, Kind::Text, 0},
    {"Qv_SaveProfileName", kBoth, Kind::Text, 0},
    {"Qv_DeleteProfile", kBoth, Kind::Dword, 0},
    {"QvClientProfile", kUser, Kind::Dword, 0},
    {"QvProfileData", kUser, Kind::Record, 268},
    {"QvProfileAppCount", kPrinter, Kind::Dword, 0},
    {"QvProfileAppData", kPrinter, Kind::Record, 0},
    {"UniversalDriverCancel", kUser, Kind::Dword, 0},
    // The panel's pictures of the media and the output.
    {"Media3DBmpName", kBoth, Kind::Text, 0},
    {"Media3DOptions", kBoth, Kind::Dword, 0},
    {"Media3DBmpSize", kBoth, Kind::Dword, 0},
    {"Media3DHighLight", kBoth, Kind::Dword, 0},
    {"Output3DBmpName", kBoth, Kind::Text, 0},
    {"Output3DOptions", kBoth, Kind::Dword, 0},
    {"Output3DBmpSize", kBoth, Kind::Dword, 0},
    {"Output3DHighLight", kBoth, Kind::Dword, 0},
    // The universal driver's values (the printer-data getters read them for the sheet).
    {"UniversalDriverInstalled", kPrinter, Kind::Dword, 0},
    {"UniversalModelName", kPrinter, Kind::Text, 0},
    {"UniversalMDXFile", kPrinter, Kind::Text, 0},
    {"UniversalOEMID", kPrinter, Kind::Dword, 0},
    {"UniversalSupportedDevice", kPrinter, Kind::Dword, 0},
    {"UniversalCalledOnceByApp", kPrinter, Kind::Dword, 0},
    {"UniversalCalledOnceByPrintProp", kPrinter, Kind::Dword, 0},
    {"UniversalDeviceConfigOnce", kPrinter, Kind::Dword, 0},
    {"UniversalDriverColorMode", kPrinter, Kind::Dword, 0},
    {"UniversalDriverOFF", kPrinter, Kind::Dword, 0},
    {"UniversalDuplexerDetected", kPrinter, Kind::Dword, 0},
    {"UniversalHardDiskDetected", kPrinter, Kind::Dword, 0},
    {"UniversalRAMDiskDetected", kPrinter, Kind::Dword, 0},
    {"UniversalZembriaDevice", kPrinter, Kind::Dword, 0},
    {"UniversalLastKnownPrinterName", kPrinter, Kind::Text, 0},
    {"UniversalLastKnownPrinterPort", kPrinter, Kind::Text, 0},
    // The summary tree's open groups: values of the sub-keys of the user's key.
    {"Display\\Basic", kUser, Kind::Dword, 0},
    {"Display\\Layout", kUser, Kind::Dword, 0},
    {"Display\\Finishing", kUser, Kind::Dword, 0},
    {"Display\\Imaging", kUser, Kind::Dword, 0},
    {"Display\\Imaging\\Colour Mode", kUser, Kind::Dword, 0},
    {"Display\\Imaging\\Print Quality", kUser, Kind::Dword, 0},
    {"Display\\Imaging\\Black and White Printer", kUser, Kind::Dword, 0},
    {"Display\\Imaging\\Black and White Printer\\Grayscale Adjustment", kUser, Kind::Dword, 0},
};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];

constexpr DWORD kTypes[] = {REG_NONE,      REG_SZ,       REG_EXPAND_SZ, REG_BINARY,
                            REG_DWORD,     REG_MULTI_SZ, REG_QWORD,     REG_DWORD_BIG_ENDIAN};

enum Shape : uint8_t {
  kAsGiven = 0,   // the entry's bytes
  kEmpty = 1,     // no bytes
  kOneByte = 2,   // the first byte (or 1)
  kCut = 3,       // the well-formed value less 1 + its first byte's worth of bytes at the end
  kLonger = 4,    // the well-formed value with the bytes (or one 0xFF) behind it
  kHuge = 5,      // the bytes (or 'A') repeated to 64 KiB << (first byte % 5), 1 MiB at most
  kOverlaid = 6,  // the well-formed value with the bytes written over its start
  kOpenEnded = 7  // the well-formed value without its terminating zeros, and one odd byte
};

// The planted values of one input stay below this, so a run stays bounded in memory.
constexpr size_t kMostPlanted = 8u << 20;

// A store's values: name, type and bytes.
using Values = std::vector<std::pair<std::u16string, std::pair<DWORD, std::vector<BYTE>>>>;

// A sample printer as the machine made it, to which each input's end returns it.
struct Printer {
  const char16_t* name;
  std::u16string userKey;
  Values data;  // PrinterDriverData
  Values user;  // the user's key and its sub-keys
  std::vector<BYTE> devmode;
  std::vector<std::vector<BYTE>> samples;  // the well-formed value of each name
};
Printer g_printers[2];

std::u16string Wide(const char* text) { return std::u16string(text, text + std::strlen(text)); }

HANDLE OpenAdmin(const char16_t* printer) {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(const_cast<WCHAR*>(printer), &h, &access)) std::abort();
  return h;
}

// Room for any value of a store: larger than the largest planted one.
constexpr DWORD kValueRoom = 2u << 20;

Values ReadPrinterData(HANDLE h) {
  Values values;
  std::vector<BYTE> data(kValueRoom);
  for (DWORD i = 0;; ++i) {
    DWORD nameBytes = 0, dataBytes = 0, type = 0;
    WCHAR name[512];
    if (EnumPrinterDataW(h, i, name, sizeof name, &nameBytes, &type, data.data(), kValueRoom, &dataBytes) !=
        ERROR_SUCCESS)
      break;
    values.push_back({name, {type, std::vector<BYTE>(data.begin(), data.begin() + dataBytes)}});
  }
  return values;
}

HKEY UserKey(const Printer& p, const std::u16string& below = u"") {
  const std::u16string path = below.empty() ? p.userKey : p.userKey + u"\\" + below;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    std::abort();
  return key;
}

// The values of the user's key and of its sub-keys, those named "<sub-key>\<value>".
void ReadUserValues(HKEY key, const std::u16string& prefix, Values* values) {
  std::vector<BYTE> data(kValueRoom);
  for (DWORD i = 0;; ++i) {
    WCHAR name[512];
    DWORD nameLength = 512, type = 0, size = kValueRoom;
    if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
    values->push_back({prefix + std::u16string(name, nameLength), {type, std::vector<BYTE>(data.begin(), data.begin() + size)}});
  }
  for (DWORD i = 0;; ++i) {
    WCHAR name[512];
    DWORD nameLength = 512;
    if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY child = nullptr;
    const std::u16string sub(name, nameLength);
    if (RegOpenKeyExW(key, sub.c_str(), 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
    ReadUserValues(child, prefix + sub + u"\\", values);
    RegCloseKey(child);
  }
}

Values ReadUserValues(const Printer& p) {
  Values values;
  HKEY key = UserKey(p);
  ReadUserValues(key, u"", &values);
  RegCloseKey(key);
  return values;
}

// A user value's sub-key and name.
std::pair<std::u16string, std::u16string> Split(const std::u16string& name) {
  const size_t at = name.rfind(u'\\');
  if (at == std::u16string::npos) return {u"", name};
  return {name.substr(0, at), name.substr(at + 1)};
}

void SetUserValue(const Printer& p, const std::u16string& name, DWORD type, const BYTE* data, DWORD size) {
  const auto [below, value] = Split(name);
  HKEY key = UserKey(p, below);
  RegSetValueExW(key, value.c_str(), 0, type, data, size);
  RegCloseKey(key);
}

// Makes the store's values what they were (wanted): removes the others, writes the changed.
template <typename Set, typename Remove>
void Restore(const Values& now, const Values& wanted, Set set, Remove remove) {
  for (const auto& value : now) {
    auto it = std::find_if(wanted.begin(), wanted.end(), [&](const auto& w) { return w.first == value.first; });
    if (it == wanted.end()) remove(value.first);
  }
  for (const auto& value : wanted) {
    auto it = std::find_if(now.begin(), now.end(), [&](const auto& n) { return n.first == value.first; });
    if (it == now.end() || it->second != value.second) set(value.first, value.second.first, value.second.second);
  }
}

void StoreDevMode(HANDLE h, std::vector<BYTE> dm) {
  PRINTER_INFO_8W global = {reinterpret_cast<DEVMODEW*>(dm.data())};
  PRINTER_INFO_9W user = {reinterpret_cast<DEVMODEW*>(dm.data())};
  if (!SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&global), 0) || !SetPrinterW(h, 9, reinterpret_cast<BYTE*>(&user), 0))
    std::abort();
}

void Reset(Printer& p) {
  HANDLE h = OpenAdmin(p.name);
  Restore(ReadPrinterData(h), p.data,
          [&](const std::u16string& name, DWORD type, const std::vector<BYTE>& data) {
            SetPrinterDataW(h, const_cast<WCHAR*>(name.c_str()), type, const_cast<BYTE*>(data.data()),
                            static_cast<DWORD>(data.size()));
          },
          [&](const std::u16string& name) { DeletePrinterDataW(h, const_cast<WCHAR*>(name.c_str())); });
  StoreDevMode(h, p.devmode);
  ClosePrinter(h);
  Restore(ReadUserValues(p), p.user,
          [&](const std::u16string& name, DWORD type, const std::vector<BYTE>& data) {
            SetUserValue(p, name, type, data.data(), static_cast<DWORD>(data.size()));
          },
          [&](const std::u16string& name) {
            const auto [below, value] = Split(name);
            HKEY key = UserKey(p, below);
            RegDeleteValueW(key, value.c_str());
            RegCloseKey(key);
          });
}

std::vector<BYTE> Sample(const Printer& p, const Name& n) {
  switch (n.kind) {
    case Kind::Dword:
      return {1, 0, 0, 0};
    case Kind::Text: {
      std::vector<BYTE> text;
      for (const char16_t* c = p.name;; ++c) {
        text.push_back(static_cast<BYTE>(*c));
        text.push_back(static_cast<BYTE>(*c >> 8));
        if (!*c) break;
      }
      return text;
    }
    case Kind::Record:
      break;
  }
  const std::u16string wide = Wide(n.name);
  for (const Values* values : {&p.data, &p.user})
    for (const auto& [name, value] : *values)
      if (name == wide && !value.second.empty()) return value.second;
  return std::vector<BYTE>(n.size, 0);
}

void Prepare(Printer& p, const char16_t* name) {
  p.name = name;
  p.userKey = u"SOFTWARE\\Zembria Orlo\\" + std::u16string(name);
  HANDLE h = OpenAdmin(name);
  p.data = ReadPrinterData(h);
  DWORD needed = 0;
  GetPrinterW(h, 8, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(h, 8, info.data(), needed, &needed)) std::abort();
  const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_8W*>(info.data())->pDevMode;
  if (!dm) std::abort();
  const auto* bytes = reinterpret_cast<const BYTE*>(dm);
  p.devmode.assign(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
  ClosePrinter(h);
  p.user = ReadUserValues(p);
  for (const Name& n : kNames) p.samples.push_back(Sample(p, n));
}

std::vector<BYTE> Shaped(Shape shape, const std::vector<BYTE>& sample, const uint8_t* bytes, size_t length) {
  const BYTE first = length ? bytes[0] : 0;
  switch (shape) {
    case kAsGiven:
      return std::vector<BYTE>(bytes, bytes + length);
    case kEmpty:
      return {};
    case kOneByte:
      return {length ? first : BYTE{1}};
    case kCut: {
      const size_t cut = std::min(sample.size(), size_t{1} + first);
      return std::vector<BYTE>(sample.begin(), sample.end() - static_cast<std::ptrdiff_t>(cut));
    }
    case kLonger: {
      std::vector<BYTE> out = sample;
      if (length) out.insert(out.end(), bytes, bytes + length);
      else out.push_back(0xFF);
      return out;
    }
    case kHuge: {
      std::vector<BYTE> out(size_t{64 * 1024} << (first % 5));
      for (size_t i = 0; i < out.size(); ++i) out[i] = length ? bytes[i % length] : BYTE{'A'};
      return out;
    }
    case kOverlaid: {
      std::vector<BYTE> out = sample;
      if (out.size() < length) out.resize(length);
      std::copy(bytes, bytes + length, out.begin());
      return out;
    }
    case kOpenEnded: {
      std::vector<BYTE> out = sample;
      while (!out.empty() && out.back() == 0) out.pop_back();
      out.push_back(length ? first : BYTE{'A'});
      return out;
    }
  }
  return {};
}

// Plants the input's entries.
void Plant(Printer& p, const uint8_t* data, size_t size) {
  HANDLE h = OpenAdmin(p.name);
  size_t planted = 0;
  for (size_t at = 0; at + 4 <= size;) {
    const size_t index = data[at] % kNameCount;
    const uint8_t form = data[at + 1];
    const size_t length = std::min<size_t>(data[at + 2] | size_t{data[at + 3]} << 8, size - at - 4);
    const uint8_t* bytes = data + at + 4;
    at += 4 + length;
    const Name& n = kNames[index];
    const std::vector<BYTE> value = Shaped(static_cast<Shape>((form >> 2) & 7), p.samples[index], bytes, length);
    if (planted + value.size() > kMostPlanted) continue;
    planted += value.size();
    const DWORD type = kTypes[form >> 5];
    const uint8_t where = form & 3;
    const uint8_t store = where == 0 ? kPrinter : where == 1 ? kUser : where == 2 ? kBoth : n.store;
    std::u16string name = Wide(n.name);
    auto* raw = const_cast<BYTE*>(value.empty() ? nullptr : value.data());
    if (store & kPrinter) SetPrinterDataW(h, name.data(), type, raw, static_cast<DWORD>(value.size()));
    if (store & kUser) SetUserValue(p, name, type, raw, static_cast<DWORD>(value.size()));
  }
  ClosePrinter(h);
}

// The enabled, visible push buttons of a page, in the order of its windows.
std::vector<int> PushButtons(HWND page) {
  std::vector<int> ids;
  EnumChildWindows(
      page,
      [](HWND child, LPARAM param) -> BOOL {
        WCHAR kind[32] = {};
        GetClassNameW(child, kind, 32);
        const LONG style = GetWindowLongW(child, GWL_STYLE) & 0xF;
        const std::u16string name = kind;
        if ((name == u"BUTTON" || name == u"Button") && (style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON) &&
            IsWindowVisible(child) && IsWindowEnabled(child))
          reinterpret_cast<std::vector<int>*>(param)->push_back(GetDlgCtrlID(child));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&ids));
  return ids;
}

}  // namespace

// The fuzz programs' sanitizer defaults, and no leak check (as in the sanitizer tests); the
// administration tool that makes the machine is built with the sanitizers too.
extern "C" const char* __asan_default_options() { return "verify_asan_link_order=0:detect_leaks=0"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("ZO_DRIVER_BUILD_DIR", ZO_DRIVER_DIR, 0);
  setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
  (void)testmachine::Make(testmachine::SamplePrinters());
  platform::SetUserLangId(0x0409);
  Prepare(g_printers[0], testmachine::kMono);
  Prepare(g_printers[1], testmachine::kColour);
  // The sheet's libraries stay loaded for the whole run (libFuzzer keeps the coverage counters
  // of the libraries it saw).
  for (const char* library : {"VZUUQX64.dll", "VZFSQX64.dll"}) {
    const std::string path = std::string(testmachine::kDriverDirectory) + library;
    LoadLibraryW(std::u16string(path.begin(), path.end()).c_str());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > 0x10000) return 0;
  Printer& p = g_printers[data[0] & 1];
  Plant(p, data + 3, size - 3);
  sheetdriver::SheetRequest request;
  request.printer = p.name;
  request.kind = data[0] & 2 ? sheetdriver::SheetKind::Device : sheetdriver::SheetKind::Document;
  const bool press = data[0] & 4;
  const std::u16string user = platform::CurrentUser();
  if (data[0] & 8) platform::SetCurrentUser(user, false);
  (void)sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    const size_t pages = d.PageTitles().size();
    for (size_t i = 0; i < pages; ++i) {
      if (!d.Page(static_cast<int>(i))) continue;
      if (!press || i != data[1] % pages) continue;
      const std::vector<int> buttons = PushButtons(d.CurrentPageWindow());
      if (buttons.empty()) continue;
      d.OnNextDialog([](sheetdriver::Driver& dialog) { dialog.Ok(); });
      d.Click(buttons[data[2] % buttons.size()]);
      platform::ClearDialogSteps();  // a button that opened no dialog
    }
    d.Ok();
  });
  platform::SetCurrentUser(user, true);
  Reset(p);
  return 0;
}
