// The Job tab's sheet tests share this: the sample printers made job-storage printers (their
// model's flag words given the storage group, both storage schemes, job retention, tandem
// printing and spool and print), the installed devices and stored settings, the sheet
// request, and what a person sees of the page's controls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "StoredSettings.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "zotest.h"
#include "win/compstui.h"

namespace jobsheet {

namespace MB = modelrec::ModelBit;
namespace SB = SettingsBit;

// The Job tab's controls.
constexpr int kStorage = 1476, kTemporary = 1450, kPermanent = 1451, kMailboxMode = 1452, kUserBoxMode = 1453;
constexpr int kQuickCopy = 1021, kProofHold = 1022, kPrivatePrint = 1023, kStoredJob = 1024;
constexpr int kPrintBox = 1737, kFormGallery = 1739, kCodeLabel = 1294, kUseCode = 1747, kCode = 3011;
constexpr int kBarcode = 1736, kMailbox = 3100, kUserBox = 3101;
constexpr int kApplicationName = 1460, kCustomName = 1461, kNameEdit = 1462, kNoApplicationName = 1065;
constexpr int kOverwriteList = 1128, kTandem = 1598, kSpoolAndPrint = 1599, kReset = 5124;

// The installed devices (the setup data's device word).
constexpr uint32_t kHardDisk = SetupFlag::StorageDevice.mask, kRamDisk = SetupFlag::RamDisk.mask;
constexpr uint32_t kSecond = SetupFlag::SecondStorage.mask, kTandemUnit = SetupFlag::TandemUnit.mask;

// The sample models' flag words as the model files hold them.
constexpr uint32_t kMonoFlagsA = 0x0000010C, kColourFlagsA = 0x0000090D;
constexpr uint32_t kMonoFlagsC = 0x80100000, kColourFlagsC = 0x80900000;
// What the variants add: the storage group with both schemes (modes 0-3 in the first storage
// word, the older modes 5-7), tandem printing; job retention in the job header; spool and print.
constexpr uint32_t kStorageFlagsA = MB::JobStorageOffered.mask | MB::PrimaryJobStorage.mask |
                                    MB::StorageNeedsHardDisk.mask | MB::Tandem.mask;
constexpr uint32_t kStorageFlagsE = MB::JobRetention.mask;
constexpr uint32_t kStorageFlagsF = MB::JobSpoolPrint.mask;

inline std::string Le(uint32_t v) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return b;
}

// The printer's model becomes a job-storage model; "" or what went wrong. The flag words C
// to F stand together (+198 C, +202 the code word, +206 E, +210 F), found by their values.
inline std::string MakeStorageModel(const std::string& machine, const char16_t* printer, uint32_t addA = kStorageFlagsA,
                                    uint32_t addE = kStorageFlagsE, uint32_t addF = kStorageFlagsF) {
  const bool mono = std::u16string(printer) == testmachine::kMono;
  const uint32_t a = mono ? kMonoFlagsA : kColourFlagsA, c = mono ? kMonoFlagsC : kColourFlagsC;
  std::string why = testmachine::EditModelWord(machine, printer, a, a | addA);
  if (!why.empty()) return "flags A: " + why;
  return testmachine::EditModelBytes(machine, printer, Le(c) + Le(0) + Le(0) + Le(0),
                                     Le(c) + Le(0) + Le(addE) + Le(addF));
}

// The job-storage model made a print-box model: its class (the u16 at +184, six bytes before
// flags word A) becomes 3 and flags word A gets the print box's storage bit. Call after
// MakeStorageModel; "" or what went wrong.
inline std::string MakePrintBoxModel(const std::string& machine, const char16_t* printer) {
  const bool mono = std::u16string(printer) == testmachine::kMono;
  const uint32_t a = (mono ? kMonoFlagsA : kColourFlagsA) | kStorageFlagsA;
  const std::string model(printer, printer + std::char_traits<char16_t>::length(printer));
  const std::string bytes = zotest::ReadHostFile(zotest::DriverDirectory(machine) + "/" + model + ".MDX");
  const size_t at = bytes.find(Le(a));
  if (at == std::string::npos || at < 6) return "flags A not found";
  std::string was = bytes.substr(at - 6, 10), now = was;
  now[0] = 3;
  now[1] = 0;
  now.replace(6, 4, Le(a | MB::PrintBoxStorage.mask));
  return testmachine::EditModelBytes(machine, printer, was, now);
}

// The installed devices (the setup data's device word bits) and the printer's language; the
// setup data's copy of the model's storage scheme, as a setup data made for the variant has it.
inline void Devices(const char16_t* printer, uint32_t devices, uint8_t pdl = PdlLanguage::PclXl) {
  storedsettings::Store(printer, [=](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
    const uint32_t word = ReadField(setup, SetupField::Flags) & ~(SetupFlag::StorageDevice.mask | SetupFlag::RamDisk.mask |
                                                                 SetupFlag::SecondStorage.mask | SetupFlag::TandemUnit.mask);
    WriteField(setup, SetupField::Flags, word | devices | SetupFlag::PrimaryJobStorage.mask);
    WriteField(setup, SetupField::PdlId, pdl);
  });
}

inline sheetdriver::SheetRequest Preferences(const char16_t* printer, bool application = false) {
  sheetdriver::SheetRequest request;
  request.printer = printer;
  request.asApplication = application;
  if (application) request.mode = DM_IN_PROMPT | DM_OUT_BUFFER;
  return request;
}

inline const DriverSettingsFields* Settings(const std::vector<BYTE>& devmode) {
  return reinterpret_cast<const DriverSettingsFields*>(sheetdriver::SheetOutcome::PrivatePart(devmode));
}

// A control as a person sees it: "-" hidden, "x" shown but greyed, "+" usable; "v" checked.
inline std::string State(sheetdriver::Driver& d, int id) {
  if (!d.Control(id) || !d.Visible(id)) return "-";
  std::string s = d.Enabled(id) ? "+" : "x";
  if (d.Checked(id) == BST_CHECKED) s += "v";
  return s;
}

// The storage group's controls in the page's order, then the job name's and the options'.
inline std::string StorageState(sheetdriver::Driver& d) {
  const std::pair<const char*, int> controls[] = {
      {"on", kStorage},       {"temp", kTemporary},   {"perm", kPermanent}, {"vmb", kMailboxMode},
      {"ubox", kUserBoxMode}, {"quick", kQuickCopy},  {"proof", kProofHold}, {"private", kPrivatePrint},
      {"store", kStoredJob},  {"box", kPrintBox},     {"gallery", kFormGallery}, {"label", kCodeLabel},
      {"use", kUseCode},      {"code", kCode},        {"barcode", kBarcode}, {"vmbbtn", kMailbox},
      {"uboxbtn", kUserBox}};
  std::string s;
  for (const auto& [name, id] : controls) s += std::string(name) + State(d, id) + " ";
  return s;
}
inline std::string NameState(sheetdriver::Driver& d) {
  const std::pair<const char*, int> controls[] = {{"app", kApplicationName}, {"custom", kCustomName},
                                                  {"edit", kNameEdit},        {"noapp", kNoApplicationName},
                                                  {"overwrite", kOverwriteList}, {"tandem", kTandem},
                                                  {"spool", kSpoolAndPrint},  {"reset", kReset}};
  std::string s;
  for (const auto& [name, id] : controls) s += std::string(name) + State(d, id) + " ";
  return s;
}

// The texts of the message boxes shown since the log was last cleared, joined by "|".
inline std::string Messages() {
  std::string all;
  for (const platform::MessageBoxRecord& m : platform::MessageBoxLog())
    all += (all.empty() ? "" : "|") + platform::Utf16ToUtf8(m.text);
  return all;
}

}  // namespace jobsheet
