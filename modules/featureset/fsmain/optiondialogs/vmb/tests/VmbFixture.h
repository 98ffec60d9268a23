// What the tests of the virtual-mailbox dialogs share: a sample printer's data with its
// mailbox list stored and read back, the fixed clock of every save, and the message boxes shown.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "BaseDlgFixture.h"
#include "fsmain/CtrlSetCollectionBase.h"
#include "optiondialogs/vmb/MailboxFiles.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/MailboxList.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "platform/settings.h"
#include "platform/storereads.h"
#include "printerdata/LoadedLibraryCache.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/files.h"
#include "win/system.h"

namespace mailboxfiles {
// An entry as a failing check shows it: its name in UTF-8 and its tray list.
inline void PrintTo(const Entry& entry, std::ostream* out) {
  *out << "{\"" << platform::Utf16ToUtf8(entry.name) << "\", \"" << entry.trays << "\"}";
}
}  // namespace mailboxfiles

namespace vmbtest {

using Entry = mailboxfiles::Entry;
using List = std::vector<Entry>;

// 2026-12-29 12:00:00 UTC: the stamp every save of these tests writes.
inline constexpr uint32_t kDate = 2026u << 16 | 12u << 8 | 29u, kTime = 12u << 24;

inline FILETIME FixedNoon() {
  SYSTEMTIME t{2026, 12, 2, 29, 12, 0, 0, 0};
  FILETIME f{};
  SystemTimeToFileTime(&t, &f);
  return f;
}

inline std::string Utf8(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

inline std::string ReadMachineFile(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

struct Printer {
  // With clearList the printer's mailbox values are emptied first.
  explicit Printer(const char16_t* printerName, uint16_t language = 0x0409, bool clearList = true) : name(printerName) {
    pd.uiLanguage = language;
    EXPECT_TRUE(pd.Initialize(nullptr, printerName, kEnvironmentX64, true, true, nullptr));
    WCHAR text[8];
    pd.LoadString(915, text, 8, nullptr, false);  // the resource module, as the sheet has it loaded
    collection.SetPrinterData(&pd);
    std::memcpy(&record, pd.GetDriverSettings(), sizeof record);
    for (const char* value :
         {mailboxlist::kCountValue, mailboxlist::kDataValue, mailboxlist::kSecondDataValue, mailboxlist::kTimeValue})
      if (clearList) pd.SetPrinterDataValue(value, REG_BINARY, nullptr, 0);
    ModelBit(modelrec::ModelBit::PrimaryJobStorage, true);
  }
  void Store(const List& entries, mailboxlist::Stamp stamp = {1, 1}) {
    std::vector<uint8_t> records(entries.size() * mailboxrec::kEntrySize);
    for (size_t i = 0; i < entries.size(); ++i)
      mailboxlist::FillRecord(records.data() + i * mailboxrec::kEntrySize, entries[i].name, entries[i].trays);
    ASSERT_TRUE(mailboxlist::Write(&pd, records, stamp));
  }
  List Stored() {
    mailboxlist::StoredList read;
    if (!mailboxlist::Read(&pd, &read)) return {};
    List entries;
    for (uint32_t i = 0; i < read.count; ++i) entries.push_back({mailboxlist::NameOf(read, i), mailboxlist::TrayListOf(read, i)});
    return entries;
  }
  mailboxlist::Stamp Stamp() {
    mailboxlist::Stamp stamp;
    mailboxlist::ReadStamp(&pd, &stamp);
    return stamp;
  }
  void ModelBit(FieldBit<uint32_t> bit, bool on) {
    ModelRecord* model = pd.GetModelInfo();
    const uint32_t v = ReadField(model, bit.field);
    WriteField(model, bit.field, on ? v | bit.mask : v & ~bit.mask);
  }
  bool SetupPrimary() { return ReadBit(pd.GetSetupData(), SetupFlag::PrimaryJobStorage); }
  void SetSetupPrimary(bool on) {
    const uint32_t f = ReadField(pd.GetSetupData(), SetupField::Flags);
    WriteField(pd.GetSetupData(), SetupField::Flags,
               on ? f | SetupFlag::PrimaryJobStorage.mask : f & ~SetupFlag::PrimaryJobStorage.mask);
  }

  const char16_t* name;
  DialogPrinterData pd;
  CCtrlSetCollectionBase collection;
  DriverSettingsRecord record = {};
};

// How often each mailbox value was read while the log was on ("JwVMBData=1,"), by name.
inline std::string MailboxValueReads(const std::vector<platform::StoreRead>& log) {
  std::string reads;
  for (const platform::StoreRead& read : log) {
    const std::string name = platform::Utf16ToUtf8(read.name);
    const size_t at = name.rfind("\\JwVMB");
    if (at != std::string::npos) reads += name.substr(at + 1) + "=" + std::to_string(read.count) + ",";
  }
  return reads;
}

inline std::string Messages() {
  std::string texts;
  for (const platform::MessageBoxRecord& box : platform::MessageBoxLog()) texts += Utf8(box.text) + "|";
  return texts;
}

inline constexpr const char* kClosing = "Make the same changes on the printer's hard disk. Selections made before the list changed must be made again.|";

// The sample printers' machine with the clock fixed, no message box or file answered yet.
class VmbTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitLibraryCacheLock();
    testmachine::Make(testmachine::SamplePrinters());
  }
  static void TearDownTestSuite() { DeleteLibraryCacheLock(); }
  void SetUp() override {
    platform::SetFixedTime(FixedNoon());
    platform::ClearMessageBoxLog();
    platform::SetMessageBoxResponder({});
    CreateDirectoryW(u"C:\\lists", nullptr);
  }
  void TearDown() override {
    platform::ClearFixedTime();
    platform::SetFileDialogResponder({});
    platform::SetMessageBoxResponder({});
  }
  // The file dialogs answer the paths in turn, and record what they were asked.
  void AnswerFiles(std::vector<std::u16string> paths) {
    // The window layer calls a copy of the responder: the answers' position is shared.
    auto at = std::make_shared<size_t>(0);
    platform::SetFileDialogResponder([this, paths, at](const platform::FileDialogRequest& r) {
      asked.push_back(r);
      return *at < paths.size() ? paths[(*at)++] : std::u16string{};
    });
  }
  std::vector<platform::FileDialogRequest> asked;
};

}  // namespace vmbtest
