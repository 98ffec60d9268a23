// The virtual-mailbox prompt: the mailbox the user picks in the selection dialog reaches the
// per-user values the job takes on its first page; a cancel leaves no choice behind, an empty
// list and a PDF job leave none either.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "JobPrompt.h"
#include "PromptMachine.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/ui.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrinterValuesLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"
#include "zotest.h"

namespace {

constexpr int kMailboxList = 1008;

std::vector<uint8_t> Mailboxes(const std::vector<std::u16string>& names) {
  std::vector<uint8_t> list;
  for (const std::u16string& name : names) {
    std::vector<uint8_t> entry(mailboxrec::kEntrySize, 0);
    std::memcpy(FieldBytes(entry.data(), mailboxrec::Name), name.data(), name.size() * 2);
    list.insert(list.end(), entry.begin(), entry.end());
  }
  return list;
}

struct MailboxCase {
  const char* what;
  std::vector<std::u16string> mailboxes;
  uint8_t pdl;
  std::function<void(sheetdriver::Driver&)> user;  // null: no dialog may appear
  int answer;
  uint32_t mask;  // the first word of "QvVMBEntry"; 0: the values are absent
};

TEST(VirtualMailboxPrompt, PickedCancelledNoneOfferedAndPdf) {
  promptmachine::Make();
  promptmachine::LibraryCache cache;
  // The selection dialog's templates are the user-interface library's own.
  HMODULE module = LoadLibraryA((zotest::DriverBuildDir() + "/VZUUQX64.dll").c_str());
  ASSERT_NE(module, nullptr);
  platform::SetDialogIdleTime(3000);
  const auto pick = [](int row) {
    return [row](sheetdriver::Driver& d) {
      d.Select(kMailboxList, row);
      d.Ok();
    };
  };
  const MailboxCase cases[] = {
      // Listed sorted ("A", "B", "C"): the second row is "B", the third record.
      {"a box picked", {u"C", u"A", u"B"}, PdlLanguage::PclXl, pick(1), IDOK, 1u << 2},
      {"cancelled", {u"A", u"B"}, PdlLanguage::Zpdl, [](sheetdriver::Driver& d) { d.Press(sheetdriver::Key::Escape); },
       IDCANCEL, 0},
      {"none offered", {}, PdlLanguage::Pcl5e, [](sheetdriver::Driver& d) { d.Ok(); }, IDOK, 0},
      {"a PDF job has no mailbox", {u"A"}, PdlLanguage::Pdf, nullptr, jobprompt::kGoOn, 0},
  };
  for (const MailboxCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A choice of an earlier job that never took it.
    const uint8_t stale[32] = {0xFF};
    ASSERT_TRUE(jobprompt::WriteUserValue(promptmachine::kPromptKey, u"QvVMBEntry", REG_BINARY, stale, sizeof stale));
    const std::vector<uint8_t> list = Mailboxes(c.mailboxes);
    const DWORD count = static_cast<DWORD>(c.mailboxes.size());
    promptmachine::SetPrinterBytes("JwVMBCount", REG_DWORD, &count, sizeof count);
    if (!list.empty()) promptmachine::SetPrinterBytes("JwVMBData", REG_BINARY, list);

    CPrinterData data;
    ASSERT_TRUE(data.Initialize(nullptr, promptmachine::kPrinter, kEnvironmentX64, true, true, nullptr));
    WriteField(data.GetSetupData(), SetupField::PdlId, c.pdl);
    int answer = -1;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] {
          CJobPrompt prompt;
          answer = prompt.PromptVirtualMailbox(&data);
        },
        [&](sheetdriver::Driver& d) {
          if (c.user) c.user(d);
        });
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(run.shown, c.user != nullptr);
    EXPECT_EQ(run.failures, c.user ? "" : "no dialog showed\n");

    const promptmachine::UserValue selected = promptmachine::ReadUserValue(u"QvVMBisSelected");
    const promptmachine::UserValue entry = promptmachine::ReadUserValue(u"QvVMBEntry");
    if (c.mask) {
      EXPECT_EQ(selected.bytes, std::vector<uint8_t>{1});
      ASSERT_EQ(entry.bytes.size(), 32u);
      uint32_t word = 0;
      std::memcpy(&word, entry.bytes.data(), 4);
      EXPECT_EQ(word, c.mask);
      EXPECT_EQ(std::vector<uint8_t>(entry.bytes.begin() + 4, entry.bytes.end()), std::vector<uint8_t>(28, 0));
    } else {
      EXPECT_FALSE(selected.found);
      // A cancel removes a waiting choice; without a selection nothing is written over it.
      EXPECT_EQ(entry.found, c.answer != IDCANCEL);
    }
    jobprompt::DeleteUserValue(promptmachine::kPromptKey, u"QvVMBisSelected");
    jobprompt::DeleteUserValue(promptmachine::kPromptKey, u"QvVMBEntry");
  }
  FreeLibrary(module);
}

}  // namespace
