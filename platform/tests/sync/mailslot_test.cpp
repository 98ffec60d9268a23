/*
 * Checks creating, writing, reading and refusing local mailslots by name. A test creates the slot,
 * which gives the reading handle; OpenWriter opens the writing end, and NextSize looks at the
 * queue without taking a message. The tests share one slot name, so a slot left open by one would
 * make the next creation answer ERROR_ALREADY_EXISTS.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <windows.h>

#include "platform/settings.h"

namespace {

const WCHAR* kName = u"\\\\.\\mailslot\\Test\\Slot";

HANDLE OpenWriter(const WCHAR* name) {
  return CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

DWORD NextSize(HANDLE slot) {
  // The 7 is neither of the counts expected below, so a call that leaves count unset fails.
  DWORD next = 0, count = 7;
  EXPECT_TRUE(GetMailslotInfo(slot, nullptr, &next, &count, nullptr));
  // The expected count is 1 whenever a message waits, even with two queued, as after both writes
  // in the first test.
  EXPECT_EQ(count, next == MAILSLOT_NO_MESSAGE ? 0u : 1u);
  return next;
}

TEST(Mailslot, MessagesArriveWholeAndInOrder) {
  HANDLE slot = CreateMailslotW(kName, 0, 0, nullptr);
  ASSERT_NE(slot, INVALID_HANDLE_VALUE);
  EXPECT_EQ(NextSize(slot), MAILSLOT_NO_MESSAGE);
  // Names compare without regard to case.
  HANDLE writer = OpenWriter(u"\\\\.\\MAILSLOT\\test\\slot");
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  const uint8_t first[1660] = {1, 2, 3};
  const int32_t second = 2;
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(writer, first, sizeof first, &written, nullptr));
  EXPECT_EQ(written, sizeof first);
  ASSERT_TRUE(WriteFile(writer, &second, sizeof second, &written, nullptr));
  // The writer closes before anything is read, so both messages must outlive its handle.
  CloseHandle(writer);

  EXPECT_EQ(NextSize(slot), sizeof first);
  // Room for both messages together (1664 bytes), so a read of 1660 shows that one read takes one
  // message.
  uint8_t buffer[2000] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(slot, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(read, sizeof first);
  EXPECT_EQ(buffer[2], 3);
  EXPECT_EQ(NextSize(slot), sizeof second);
  ASSERT_TRUE(ReadFile(slot, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(read, sizeof second);
  EXPECT_EQ(NextSize(slot), MAILSLOT_NO_MESSAGE);
  // No message and no wait: the read fails rather than blocks.
  EXPECT_FALSE(ReadFile(slot, buffer, sizeof buffer, &read, nullptr));
  CloseHandle(slot);
}

TEST(Mailslot, NameIsHeldUntilItsReaderCloses) {
  EXPECT_EQ(OpenWriter(kName), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  HANDLE slot = CreateMailslotW(kName, 0, MAILSLOT_WAIT_FOREVER, nullptr);
  ASSERT_NE(slot, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateMailslotW(kName, 0, MAILSLOT_WAIT_FOREVER, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // A writer cannot read, and a reader's handle is not a writer's.
  EXPECT_EQ(CreateFileW(kName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(slot, "x", 1, &written, nullptr));
  CloseHandle(slot);
  // With the slot closed the name is free again: opening fails, and a new slot can be created.
  EXPECT_EQ(OpenWriter(kName), INVALID_HANDLE_VALUE);
  HANDLE again = CreateMailslotW(kName, 0, 0, nullptr);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
}

TEST(Mailslot, OnlyTheUserReachesTheRuntimeFolder) {
  HANDLE slot = CreateMailslotW(kName, 0, 0, nullptr);
  ASSERT_NE(slot, INVALID_HANDLE_VALUE);
  std::string folder = std::getenv("ZO_RUNTIME_DIR") ? std::getenv("ZO_RUNTIME_DIR") : "";
  if (folder.empty()) {
    // Without the variable the folder lies beside the Windows root: a root of /a/win gives
    // /a/.run.
    std::string root = platform::WindowsRoot();
    folder = std::filesystem::path(root).parent_path().string() + "/.run";
  }
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The folder must be exactly 0700, while its entries only need every group and other bit clear.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    ASSERT_EQ(stat(entry.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << entry.path();
  }
  CloseHandle(slot);
  // A folder others can enter is refused rather than used.
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  EXPECT_EQ(CreateMailslotW(kName, 0, 0, nullptr), INVALID_HANDLE_VALUE);
  // Put the mode back, or later slot creations in this folder would be refused too.
  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
}

TEST(Mailslot, RefusesNamesThatAreNotLocalMailslots) {
  EXPECT_EQ(CreateMailslotW(u"\\\\server\\mailslot\\x", 0, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  // The prefix is right but no slot name follows it.
  EXPECT_EQ(CreateMailslotW(u"\\\\.\\mailslot\\", 0, 0, nullptr), INVALID_HANDLE_VALUE);
}

}  // namespace
