/*
 * Drives the platform's Win32 file calls and checks each result from two sides: the return value
 * with the last error, and the host's file system under the folder that stands for drive C:. The
 * fixture starts each test on a fresh machine. The small helpers write and read whole files
 * through the Win32 calls, while a path helper names the same file on the host, in its exact
 * spelling. The last error has to be read before another call can change it. Tests of relative
 * paths change the current folder of the whole process, so their fixture saves and restores it.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/pathlookups.h"
#include "platform/settings.h"
#include "windows.h"
#include "zotest.h"

namespace fs = std::filesystem;

namespace {

// Callers read these structures at Windows offsets. Attributes (4), three times (24), two size
// halves (8) and two reserved fields (8) make 44. The name takes 260 characters, so the short name
// follows at 44 + 520 = 564 in the W form and at 44 + 260 = 304 in the A form.
static_assert(offsetof(WIN32_FIND_DATAW, cFileName) == 44 && offsetof(WIN32_FIND_DATAW, cAlternateFileName) == 564);
static_assert(offsetof(WIN32_FIND_DATAA, cFileName) == 44 && offsetof(WIN32_FIND_DATAA, cAlternateFileName) == 304);
// The attributes (4) and three times of 8 bytes come first, which makes 28.
static_assert(offsetof(BY_HANDLE_FILE_INFORMATION, dwVolumeSerialNumber) == 28);

// Takes a path with forward slashes below the root of C:. It does no case matching of its own, so
// the spelling given here is the one tested on disk.
std::string Host(const std::string& relative) { return platform::WindowsRoot() + "/" + relative; }

// Both helpers convert unit by unit without any encoding, so they are right only for ASCII text.
std::string Narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }
std::u16string Wide(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// Makes no other Win32 call after CreateFileW, so a caller may read GetLastError for the open
// directly afterwards.
HANDLE Open(const std::u16string& name, DWORD access, DWORD share, DWORD disposition,
            DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return CreateFileW(name.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

// Creates the file or empties an existing one, sharing it with nobody while it writes. A failed
// ASSERT leaves only this helper, and the calling test goes on.
void Put(const std::u16string& name, const std::string& content) {
  HANDLE h = Open(name, GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << Narrow(name) << " error " << GetLastError();
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr));
  ASSERT_EQ(written, content.size());
  ASSERT_TRUE(CloseHandle(h));
}

// Returns a failure as text, so that a test can compare it like content: a missing file gives
// "<error 2>". It shares reading, writing and deleting, so a reader does not stand in the way of a
// file being replaced.
std::string Get(const std::u16string& name) {
  HANDLE h = Open(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) return "<error " + std::to_string(GetLastError()) + ">";
  // Only the low half of the size is used, which is enough for the small files read here.
  std::string out(GetFileSize(h, nullptr), '\0');
  DWORD read = 0;
  BOOL ok = ReadFile(h, out.data(), static_cast<DWORD>(out.size()), &read, nullptr);
  CloseHandle(h);
  // A short read counts as a failure, so content that was cut off is never returned as if it were
  // whole.
  return ok && read == out.size() ? out : "<read error>";
}

class Files : public ::testing::Test {
 protected:
  // Each test gets a fresh machine, so tests can reuse the same names without seeing each other's
  // files.
  void SetUp() override { zotest::FreshMachine(); }
};

TEST_F(Files, ReadWriteAndSeekRoundTrip) {
  HANDLE h = Open(u"C:\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileType(h), static_cast<DWORD>(FILE_TYPE_DISK));
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(n, 11u);

  char buf[16] = {};
  EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
  ASSERT_TRUE(ReadFile(h, buf, 5, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "world");
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));  // at the end: success, nothing read
  EXPECT_EQ(n, 0u);

  // The file has 11 bytes: 5 back from the end is 6, and 2 back from there is 4. Another 5 back
  // would be -1, which is refused.
  EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
  EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_CURRENT), 4u);
  EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  // A move by zero from the current position reads the pointer without changing it.
  LARGE_INTEGER to, at;
  to.QuadPart = 0;
  ASSERT_TRUE(SetFilePointerEx(h, to, &at, FILE_CURRENT));
  EXPECT_EQ(at.QuadPart, 4);  // a failed move leaves the pointer

  // The OVERLAPPED gives the place of this one read: 3 bytes from offset 2 of "hello world" are
  // "llo". The next step sets the pointer itself, so it does not depend on where this read leaves
  // it.
  OVERLAPPED ov = {};
  ov.u.s.Offset = 2;
  ASSERT_TRUE(ReadFile(h, buf, 3, &n, &ov));
  EXPECT_EQ(std::string(buf, n), "llo");

  // SetEndOfFile cuts at the file pointer, so the pointer has to be moved to 5 first to keep
  // "hello".
  ASSERT_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), 5u);
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 5u);
  ASSERT_TRUE(FlushFileBuffers(h));
  EXPECT_EQ(zotest::ReadHostFile(Host("data.bin")), "hello");

  // Positions past 4 GB go through the high part (a sparse file on the host).
  LONG high = 1;
  // The high part is read and written: the position is 1 * 2^32 + 16 = 4294967312, returned as 16
  // with 1 in high.
  EXPECT_EQ(SetFilePointer(h, 16, &high, FILE_BEGIN), 16u);
  EXPECT_EQ(high, 1);
  // With the pointer past the end the same call makes the file longer, and no data has to be
  // written for it.
  ASSERT_TRUE(SetEndOfFile(h));
  DWORD sizeHigh = 0;
  EXPECT_EQ(GetFileSize(h, &sizeHigh), 16u);
  EXPECT_EQ(sizeHigh, 1u);
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, (1LL << 32) + 16);
  EXPECT_EQ(fs::file_size(Host("data.bin")), (1ULL << 32) + 16);
  ASSERT_TRUE(CloseHandle(h));
  // No other handle was opened in between, so the old value must be recognised as closed.
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Files, CreationDispositions) {
  // One row for each disposition, with and without the file. The error is checked on success too:
  // CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file but report ERROR_ALREADY_EXISTS. A
  // null contentAfter means that no file may be left.
  struct Row {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;
    const char* contentAfter;
  };
  const Row rows[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  int i = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE("row " + std::to_string(i));
    // Each row has its own file, dispa.txt, dispb.txt and so on, so no row sees what another left.
    // substr(3) below drops the "C:\" for the host path.
    std::u16string name = u"C:\\disp" + std::u16string(1, static_cast<char16_t>(u'a' + i++)) + u".txt";
    if (r.exists) Put(name, "old");
    // A value that no row expects: the rows with ERROR_SUCCESS thus prove that the open itself
    // resets the last error.
    SetLastError(12345);
    HANDLE h = Open(name, GENERIC_READ | GENERIC_WRITE, 0, r.disposition);
    EXPECT_EQ(GetLastError(), r.error);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, r.opens);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (r.contentAfter) EXPECT_EQ(zotest::ReadHostFile(Host(Narrow(name.substr(3)))), r.contentAfter);
    else EXPECT_FALSE(fs::exists(Host(Narrow(name.substr(3)))));
  }
  // A file emptied by its opening is written then, also one that was empty already.
  for (DWORD disposition : {DWORD{CREATE_ALWAYS}, DWORD{TRUNCATE_EXISTING}}) {
    // An empty file has no bytes to drop, which makes it the case where a new time could most
    // easily be missed.
    for (const char* before : {"", "old"}) {
      SCOPED_TRACE(std::to_string(disposition) + " over \"" + before + "\"");
      Put(u"C:\\stamped.txt", before);
      // The file is given an old time first. No data is written through the handle afterwards, so
      // a newer time can come only from the opening.
      const timespec old[2] = {{1577934245, 0}, {1577934245, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, Host("stamped.txt").c_str(), old, 0), 0);
      HANDLE h = Open(u"C:\\stamped.txt", GENERIC_WRITE, 0, disposition);
      ASSERT_NE(h, INVALID_HANDLE_VALUE);
      CloseHandle(h);
      struct stat st;
      ASSERT_EQ(stat(Host("stamped.txt").c_str(), &st), 0);
      EXPECT_EQ(st.st_size, 0);
      EXPECT_GT(st.st_mtim.tv_sec, 1577934245);
    }
  }
}

TEST_F(Files, ShareModes) {
  constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
  // The second open succeeds only if each side's share mode covers the access of the other. In the
  // row W, SR, R, SR the first lets readers in, but the second shares only reading while the first
  // writes, so it is refused.
  struct Row {
    DWORD access1, share1, access2, share2;
    bool secondOpens;
  };
  const Row rows[] = {
      {R, SR, R, SR, true},
      {R, SR, W, SR | SW, false},     // the first does not let others write
      {W, SR, R, SR | SW, true},
      {W, SR, R, SR, false},          // the second does not let the writer in
      {R | W, 0, R, SR | SW, false},  // exclusive
      {R, SR | SW, W, SR | SW, true},
      {0, 0, R | W, 0, true},         // attribute-only opens never conflict
  };
  Put(u"C:\\shared.txt", "x");
  int i = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE("row " + std::to_string(i++));
    HANDLE first = Open(u"C:\\shared.txt", r.access1, r.share1, OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // Another spelling of the same file: sharing has to be tracked by file and not by the name
    // used.
    HANDLE second = Open(u"c:\\SHARED.txt", r.access2, r.share2, OPEN_EXISTING);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, r.secondOpens);
    if (second == INVALID_HANDLE_VALUE) EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    else CloseHandle(second);
    CloseHandle(first);
  }
  // Once the exclusive handle is closed the file opens again.
  HANDLE h = Open(u"C:\\shared.txt", R | W, 0, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // Opening exclusively a second time shows that CloseHandle released the first exclusive open.
  h = Open(u"C:\\shared.txt", R | W, 0, OPEN_EXISTING);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);

  // Deleting needs every open handle to share deletion.
  h = Open(u"C:\\shared.txt", R, SR, OPEN_EXISTING);
  EXPECT_FALSE(DeleteFileW(u"C:\\shared.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(h);
  // With deletion shared the call succeeds although the handle is open. Whether the name is gone
  // is checked only after the handle is closed.
  h = Open(u"C:\\shared.txt", R, SR | FILE_SHARE_DELETE, OPEN_EXISTING);
  EXPECT_TRUE(DeleteFileW(u"C:\\shared.txt"));
  CloseHandle(h);
  EXPECT_FALSE(fs::exists(Host("shared.txt")));
}

// Eight threads race to create one file. Exactly one may win, and the other seven must hear that
// the file exists, even if the winner still has it open.
TEST_F(Files, CreateNewIsExclusiveAcrossThreads) {
  std::atomic<int> created{0}, existed{0}, other{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      HANDLE h = Open(u"C:\\once.lock", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_NEW);
      // The error is saved before any further call in this thread could replace it.
      DWORD error = GetLastError();
      if (h != INVALID_HANDLE_VALUE) {
        ++created;
        CloseHandle(h);
      } else if (error == ERROR_FILE_EXISTS) {
        ++existed;
      } else {
        ++other;
      }
    });
  }
  // The counters are compared only after all threads have ended.
  for (auto& t : threads) t.join();
  EXPECT_EQ(created, 1);
  EXPECT_EQ(existed, 7);
  EXPECT_EQ(other, 0);
}

TEST_F(Files, NamesMatchWithoutCaseAndKeepTheirCase) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Foo", nullptr));
  Put(u"C:\\Foo\\Bar.TXT", "content");
  // The host file has the spelling used at creation, while the opens that follow use others and
  // also forward slashes.
  EXPECT_TRUE(fs::exists(Host("Foo/Bar.TXT")));
  EXPECT_EQ(Get(u"c:\\foo\\bar.txt"), "content");
  EXPECT_EQ(Get(u"C:/FOO/bar.Txt"), "content");
  // Only the last name in other case: in a folder spelled as it is, after a ".." on the way,
  // and in the drive's root folder.
  EXPECT_EQ(Get(u"C:\\Foo\\bar.txt"), "content");
  // The folder Gone does not exist, so ".." has to be resolved in the path's text before the host
  // is asked for the folder.
  EXPECT_EQ(Get(u"C:\\Foo\\Gone\\..\\BAR.txt"), "content");
  Put(u"C:\\Top.TXT", "top");
  EXPECT_EQ(Get(u"c:\\top.txt"), "top");
  EXPECT_EQ(Get(u"C:\\Foo\\..\\TOP.txt"), "top");

  HANDLE h = CreateFileA("c:\\FOO\\BAR.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_FALSE(CreateDirectoryW(u"C:\\FOO", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Overwriting through another spelling keeps the one file.
  Put(u"C:\\FOO\\BAR.TXT", "new");
  // Counting the entries shows that writing as BAR.TXT made no second file beside Bar.TXT, which a
  // host that tells case apart would allow.
  EXPECT_EQ(std::distance(fs::directory_iterator(Host("Foo")), fs::directory_iterator()), 1);
  EXPECT_EQ(zotest::ReadHostFile(Host("Foo/Bar.TXT")), "new");

  // A Latin-1 name through the A form is the same file as its W spelling.
  ASSERT_TRUE(CreateDirectoryA("C:\\Caf\xE9", nullptr));
  // The byte E9 of the A form becomes U+00E9, stored on the host as the UTF-8 bytes C3 A9. Finding
  // it as U+00C9 needs case matching beyond ASCII.
  EXPECT_NE(GetFileAttributesW(u"C:\\CAF\u00C9"), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(fs::is_directory(Host("Caf\xC3\xA9")));
}

// A module named in other case than its file is looked up at every load: the folder is read
// once while it stays unchanged, and every change to its entries is seen at the next lookup.
// A folder changed within the last second is read every time (its change time could repeat).
TEST_F(Files, ANameInOtherCaseReadsItsFolderOnceWhileTheFolderIsUnchanged) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Drivers", nullptr));
  Put(u"C:\\Drivers\\Feature.DLL", "first");
  // Writes straight to the host, so the platform's own calls get no chance to notice the change.
  // It has to be seen from the folder.
  const auto write = [](const std::string& path, const char* content) { std::ofstream(path) << content; };
  // The counter is read before each part and only differences are compared, so scans made earlier
  // do not matter.
  const uint64_t fresh = platform::FolderScanCount();
  EXPECT_EQ(Get(u"C:\\Drivers\\FeAtUrE.dll"), "first");
  EXPECT_EQ(Get(u"C:\\Drivers\\FeAtUrE.dll"), "first");
  EXPECT_EQ(platform::FolderScanCount() - fresh, 2u) << "a folder changed just now is not trusted";

  // Waits well past the one second in which a changed folder is read again at each lookup.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  const uint64_t settled = platform::FolderScanCount();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Get(u"C:\\Drivers\\FeAtUrE.dll"), "first") << i;
  // Five lookups cost one scan: the first reads the folder and the other four use what it found.
  EXPECT_EQ(platform::FolderScanCount() - settled, 1u);
  // A name that is in no spelling is kept as given, and a later file of that name is seen.
  EXPECT_EQ(Get(u"C:\\Drivers\\Missing.dll"), "<error 2>");
  // The name is asked for twice, so that a remembered answer of "not there" would be in place when
  // the file is added below.
  EXPECT_EQ(Get(u"C:\\Drivers\\Missing.dll"), "<error 2>");

  // Each change of the folder's entries: replaced under another spelling, removed, added.
  ASSERT_TRUE(fs::remove(Host("Drivers/Feature.DLL")));
  // The file comes back under a third spelling, so a remembered host name Feature.DLL would now
  // lead to a file that no longer exists.
  write(Host("Drivers/FEATURE.dll"), "second");
  EXPECT_EQ(Get(u"C:\\Drivers\\FeAtUrE.dll"), "second");
  ASSERT_TRUE(fs::remove(Host("Drivers/FEATURE.dll")));
  EXPECT_EQ(Get(u"C:\\Drivers\\FeAtUrE.dll"), "<error 2>");
  write(Host("Drivers/missing.DLL"), "added");
  EXPECT_EQ(Get(u"C:\\Drivers\\Missing.dll"), "added");
}

// Collects the names in the order the search delivers them and does not sort. Through error it
// returns what ended the search: ERROR_NO_MORE_FILES after a normal run, or the error of
// FindFirstFileW if the search did not start.
std::vector<std::string> FindAll(const std::u16string& pattern, DWORD* error) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(pattern.c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return names;
  }
  // FindFirstFileW has already delivered the first entry, so the name is taken before asking for
  // the next one.
  do names.push_back(Narrow(data.cFileName));
  while (FindNextFileW(h, &data));
  *error = GetLastError();
  // The search is closed after the last error was saved, because FindClose might replace it.
  EXPECT_TRUE(FindClose(h));
  return names;
}

TEST_F(Files, FindFirstFileWildcards) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\drv", nullptr));
  // The names differ in case, in length before QX64 and in extension, so that each pattern has
  // near misses. Each file has 4 bytes, which the size check further down relies on.
  for (const char16_t* name : {u"VZPSQX64.dll", u"vzpcqx64.DLL", u"VZPQX64.dll", u"VZABCQX64.dll",
                               u"VZPSQX64.dll.bak", u"VZPSQX64.dl", u"XZPSQX64.dll", u"README", u"a.b.txt",
                               u"notes.TXT"})
    Put(u"C:\\drv\\" + std::u16string(name), "1234");
  ASSERT_TRUE(CreateDirectoryW(u"C:\\drv\\sub", nullptr));

  using V = std::vector<std::string>;
  // The order is alphabetical without regard to case, so vzpcqx64.DLL stands between VZABCQX64.dll
  // and VZPQX64.dll. The search itself has to deliver it this way.
  const V all = {".", "..", "a.b.txt", "notes.TXT", "README", "sub", "VZABCQX64.dll", "vzpcqx64.DLL",
                 "VZPQX64.dll", "VZPSQX64.dl", "VZPSQX64.dll", "VZPSQX64.dll.bak", "XZPSQX64.dll"};
  struct Row {
    const char16_t* pattern;
    V names;
    DWORD error;
  };
  // The two question marks need exactly two characters: VZPQX64 has one between VZ and QX64,
  // VZABCQX64 has three, and both are left out. "*.*" also matches names without a dot, such as
  // README, and "*." matches only names without an extension, including "." and "..".
  const Row rows[] = {
      {u"VZ??QX64.dll", {"vzpcqx64.DLL", "VZPSQX64.dll"}, ERROR_NO_MORE_FILES},
      {u"*", all, ERROR_NO_MORE_FILES},
      {u"*.*", all, ERROR_NO_MORE_FILES},
      {u"*.txt", {"a.b.txt", "notes.TXT"}, ERROR_NO_MORE_FILES},
      {u"*.", {".", "..", "README", "sub"}, ERROR_NO_MORE_FILES},
      {u"vzpsqx64.DLL", {"VZPSQX64.dll"}, ERROR_NO_MORE_FILES},
      {u"*QX64.dll", {"VZABCQX64.dll", "vzpcqx64.DLL", "VZPQX64.dll", "VZPSQX64.dll", "XZPSQX64.dll"},
       ERROR_NO_MORE_FILES},
      {u"VZPSQX64.*", {"VZPSQX64.dl", "VZPSQX64.dll", "VZPSQX64.dll.bak"}, ERROR_NO_MORE_FILES},
      {u"nothing*", {}, ERROR_FILE_NOT_FOUND},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Narrow(r.pattern));
    DWORD error = 0;
    EXPECT_EQ(FindAll(u"C:\\DRV\\" + std::u16string(r.pattern), &error), r.names);
    EXPECT_EQ(error, r.error);
  }

  DWORD error = 0;
  // A missing folder is ERROR_PATH_NOT_FOUND, unlike a pattern without a match in an existing
  // folder, which is ERROR_FILE_NOT_FOUND.
  EXPECT_TRUE(FindAll(u"C:\\missing\\*", &error).empty());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // The drive's root has no "." and ".." entries.
  EXPECT_EQ(FindAll(u"C:\\*", &error), V{"drv"});

  // Entry details, and the A form.
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA("C:\\drv\\s*", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "sub");
  EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(FindNextFileA(h, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(h));
  // A name without wildcards finds one entry and returns the spelling on disk, not the one asked
  // for. A file without any attribute reports FILE_ATTRIBUTE_NORMAL, not 0.
  h = FindFirstFileA("C:\\drv\\readme", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "README");
  EXPECT_EQ(data.nFileSizeLow, 4u);
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindClose(h));
}

// The final path follows every link on the way, for files and folders alike.
TEST_F(Files, FinalPathFollowsLinks) {
  fs::create_directories(Host("Real/Sub"));
  Put(u"C:\\Real\\Sub\\file.bin", "x");
  // The links are made on the host and are absolute, one to a file and one to a folder.
  fs::create_symlink(Host("Real/Sub/file.bin"), Host("Real/link.bin"));
  fs::create_directory_symlink(Host("Real/Sub"), Host("Via"));
  // flags selects the form of the answer, with the drive or without it. openFlags is needed for
  // the folder, which opens only with backup semantics. The case FILE.bin also shows that the
  // answer has the spelling on disk.
  struct Case {
    const char16_t* opened;
    DWORD flags;
    DWORD openFlags;
    const char16_t* final;
  } cases[] = {
      {u"C:\\Real\\link.bin", VOLUME_NAME_DOS, 0, u"\\\\?\\C:\\Real\\Sub\\file.bin"},
      {u"C:\\Via\\FILE.bin", VOLUME_NAME_DOS, 0, u"\\\\?\\C:\\Real\\Sub\\file.bin"},
      {u"C:\\Via", VOLUME_NAME_NONE, FILE_FLAG_BACKUP_SEMANTICS, u"\\Real\\Sub"},
  };
  for (const Case& c : cases) {
    HANDLE h = Open(c.opened, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, c.openFlags);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << Narrow(c.opened);
    const std::u16string expected(c.final);
    // With too small a buffer the result counts the closing zero; on success it does not. A caller
    // tells the two apart by comparing the result with the size of its buffer.
    WCHAR small[4];
    EXPECT_EQ(GetFinalPathNameByHandleW(h, small, 4, c.flags), expected.size() + 1) << "the size needed";
    WCHAR path[MAX_PATH];
    EXPECT_EQ(GetFinalPathNameByHandleW(h, path, MAX_PATH, c.flags), expected.size());
    EXPECT_EQ(std::u16string(path), expected);
    // The form with a volume GUID is not offered: the call returns 0 with an error, even for a
    // good handle.
    EXPECT_EQ(GetFinalPathNameByHandleW(h, path, MAX_PATH, VOLUME_NAME_GUID), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    CloseHandle(h);
  }
  WCHAR path[MAX_PATH];
  EXPECT_EQ(GetFinalPathNameByHandleW(INVALID_HANDLE_VALUE, path, MAX_PATH, 0), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Files, TempPathIsTheUsersTempFolder) {
  WCHAR buf[MAX_PATH];
  // The folder is checked on the host right after this call, so it has to exist once its path has
  // been handed out.
  DWORD n = GetTempPathW(MAX_PATH, buf);
  EXPECT_EQ(std::u16string(buf, n), u"C:\\Users\\tester\\AppData\\Local\\Temp\\");
  EXPECT_TRUE(fs::is_directory(Host("Users/tester/AppData/Local/Temp")));
  // Temporary files hold documents: the folder is its user's alone.
  EXPECT_EQ(fs::status(Host("Users/tester/AppData/Local/Temp")).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(GetTempPathW(10, buf), n + 1);  // too small: the size needed
  char abuf[MAX_PATH];
  // The A and W forms give the same count because this path is plain ASCII.
  EXPECT_EQ(GetTempPathA(MAX_PATH, abuf), n);
  EXPECT_STREQ(abuf, "C:\\Users\\tester\\AppData\\Local\\Temp\\");

  // $ZO_TEMP names another folder; a host folder outside the root answers as a Z: path.
  std::string other = fs::path(platform::WindowsRoot()).parent_path().string() + "/othertemp";
  // The default folder was already answered above, so the variable has to be read at each call and
  // not once. It is removed again right after the one call that needs it.
  setenv("ZO_TEMP", other.c_str(), 1);
  n = GetTempPathA(MAX_PATH, abuf);
  unsetenv("ZO_TEMP");
  // Z: stands for the root of the host, so the expected path is the host path behind "Z:" with its
  // slashes turned.
  std::string expected = "Z:" + other + "\\";
  std::replace(expected.begin(), expected.end(), '/', '\\');
  EXPECT_EQ(std::string(abuf, n), expected);
  // The test does not create this folder itself, so asking for the temp path must have done it.
  EXPECT_TRUE(fs::is_directory(other));
  WCHAR name[MAX_PATH];
  ASSERT_NE(GetTempFileNameW(Wide(abuf).c_str(), u"z", 0, name), 0u);
  EXPECT_EQ(std::distance(fs::directory_iterator(other), fs::directory_iterator()), 1);
}

TEST_F(Files, DotDotStaysOnTheDrive) {
  // Each ".." at the root of the drive is dropped, so the file lands in the root of C: and not in
  // a host folder above it.
  Put(u"C:\\..\\..\\escape.txt", "e");
  EXPECT_EQ(zotest::ReadHostFile(Host("escape.txt")), "e");
  EXPECT_EQ(Get(u"C:\\Windows\\..\\..\\escape.txt"), "e");
}

TEST_F(Files, TempFileNamesAreUniqueAndExclusive) {
  WCHAR folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  // Only the first three characters of the prefix are used, so "abcdef" also gives names with
  // "abc", followed by one to four hex digits.
  const std::regex form(R"(C:\\Users\\tester\\AppData\\Local\\Temp\\abc[0-9A-F]{1,4}\.tmp)");

  WCHAR name[MAX_PATH];
  UINT first = GetTempFileNameW(folder, u"abcdef", 0, name);
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(std::regex_match(Narrow(name), form)) << Narrow(name);
  // With the number 0 the call does not just build a name, it also creates the file.
  EXPECT_EQ(GetFileAttributesW(name), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));

  // Plant files with the numbers that follow; they must be skipped, never reused.
  std::string tempHost = Host("Users/tester/AppData/Local/Temp/");
  for (UINT k = 1; k <= 50; ++k) {
    char planted[16];
    // The numbers run from 1 to 0xFFFF and wrap around without using 0. If first is 5, k = 1
    // plants 6; if first is 0xFFFF, k = 1 gives 0 + 1 = 1.
    snprintf(planted, sizeof planted, "abc%X.tmp", (first + k - 1) % 0xFFFF + 1);
    std::ofstream(tempHost + planted) << "planted";
  }
  // Runs on several threads at once, so each caller passes its own list. A failed call adds no
  // name and is noticed in the total at the end.
  auto collect = [&](int count, std::vector<std::string>* names) {
    for (int i = 0; i < count; ++i) {
      WCHAR n[MAX_PATH];
      if (GetTempFileNameW(folder, u"abc", 0, n)) names->push_back(Narrow(n));
    }
  };
  std::vector<std::string> a, b, c;
  collect(60, &a);
  std::thread t1(collect, 300, &b), t2(collect, 300, &c);
  t1.join();
  t2.join();
  std::set<std::string> unique = {Narrow(name)};
  for (auto* list : {&a, &b, &c}) {
    for (const auto& n : *list) {
      EXPECT_TRUE(unique.insert(n).second) << n;
      EXPECT_TRUE(std::regex_match(n, form)) << n;
      // New files are empty, so the text "planted" here would mean that an existing file was
      // handed out.
      EXPECT_EQ(zotest::ReadHostFile(tempHost + n.substr(n.rfind('\\') + 1)), "") << n;
    }
  }
  // The first name, 60 from this thread and 300 from each of two threads: 1 + 60 + 600 = 661.
  EXPECT_EQ(unique.size(), 661u);

  // A given number only builds the name.
  EXPECT_EQ(GetTempFileNameW(folder, u"zz", 0x1A2B, name), 0x1A2Bu);
  EXPECT_EQ(Narrow(name), "C:\\Users\\tester\\AppData\\Local\\Temp\\zz1A2B.tmp");
  EXPECT_EQ(GetFileAttributesW(name), INVALID_FILE_ATTRIBUTES);
  char aname[MAX_PATH];
  // The folder is given without a closing backslash here, and the A form has to add it.
  EXPECT_NE(GetTempFileNameA("C:\\Users\\tester\\AppData\\Local\\Temp", "q", 0, aname), 0u);
  EXPECT_EQ(GetFileAttributesA(aname), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));

  EXPECT_EQ(GetTempFileNameW(u"C:\\no\\such\\folder", u"x", 0, name), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
}

TEST_F(Files, MoveFileReplacesAtomically) {
  Put(u"C:\\a.txt", "A");
  Put(u"C:\\b.txt", "B");
  // The target exists under another spelling, so a host check for the exact name B.TXT would miss
  // it and overwrite b.txt or leave two files.
  EXPECT_FALSE(MoveFileW(u"C:\\a.txt", u"C:\\B.TXT"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ASSERT_TRUE(MoveFileExW(u"C:\\a.txt", u"C:\\B.TXT", MOVEFILE_REPLACE_EXISTING));
  // The content is the new one, but the name keeps the spelling of the file that was replaced.
  EXPECT_EQ(zotest::ReadHostFile(Host("b.txt")), "A");
  EXPECT_FALSE(fs::exists(Host("a.txt")));

  EXPECT_FALSE(MoveFileW(u"C:\\a.txt", u"C:\\c.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(MoveFileW(u"C:\\b.txt", u"C:\\nodir\\c.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // Source and target are the same file, so the target must not be reported as already existing.
  ASSERT_TRUE(MoveFileW(u"C:\\b.txt", u"C:\\B.txt"));  // a change of case only
  EXPECT_TRUE(fs::exists(Host("B.txt")));
  EXPECT_FALSE(fs::exists(Host("b.txt")));
  ASSERT_TRUE(CreateDirectoryW(u"C:\\d1", nullptr));
  ASSERT_TRUE(MoveFileA("C:\\d1", "C:\\d2"));
  EXPECT_TRUE(fs::is_directory(Host("d2")));

  // An open handle that does not share deletion blocks a move.
  HANDLE h = Open(u"C:\\B.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  EXPECT_FALSE(MoveFileW(u"C:\\B.txt", u"C:\\e.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(h);

  // Replacing a file that readers keep opening: they always find a whole file, old or new.
  Put(u"C:\\live.txt", std::string(4096, 'o'));
  std::atomic<bool> done{false};
  std::atomic<int> bad{0};
  std::thread reader([&] {
    while (!done) {
      // Get returns an error text when the open fails, and that counts as bad too. Deleting the
      // old file before the rename would thus be caught as "<error 2>" in the gap between the two
      // steps.
      std::string s = Get(u"C:\\live.txt");
      if (s != std::string(4096, 'o') && s != std::string(4096, 'n')) ++bad;
    }
  });
  for (int i = 0; i < 200; ++i) {
    // Starts with 'n' over the first 'o' and then alternates, so each replacement changes the
    // whole content and a mixture would match neither string.
    Put(u"C:\\live.new", std::string(4096, i % 2 ? 'o' : 'n'));
    EXPECT_TRUE(MoveFileExW(u"C:\\live.new", u"C:\\live.txt", MOVEFILE_REPLACE_EXISTING)) << GetLastError();
  }
  done = true;
  reader.join();
  EXPECT_EQ(bad, 0);
}

// A new file is its owner's alone, a truncated one keeps its permissions; ReplaceFile puts a
// file in another's place keeping the replaced file's permissions, and refuses a name that
// holds no file, a folder and a read-only file, changing nothing.
TEST_F(Files, NewFilesAreOwnerOnlyAndReplaceFileKeepsThePermissionsOfTheReplaced) {
  using P = fs::perms;
  // Asks for the status of the name itself, so a link is not followed to its target.
  auto perms = [](const char* name) { return fs::symlink_status(Host(name)).permissions() & P::all; };
  Put(u"C:\\new.txt", "new");
  EXPECT_EQ(perms("new.txt"), P::owner_read | P::owner_write);
  const P shared = P::owner_read | P::owner_write | P::group_read | P::others_read;
  fs::permissions(Host("new.txt"), shared, fs::perm_options::replace);
  // CREATE_ALWAYS empties the existing file and does not make a new one, so the wider permissions
  // set just before have to stay.
  Put(u"C:\\new.txt", "truncated");
  EXPECT_EQ(perms("new.txt"), shared);

  // Differs from both the owner-only mode of a new file and the shared mode above, so the check
  // below shows whose permissions the result has.
  const P group = P::owner_read | P::owner_write | P::group_read;
  Put(u"C:\\report.pdf", "old");
  fs::permissions(Host("report.pdf"), group, fs::perm_options::replace);
  Put(u"C:\\report.tmp", "new");
  ASSERT_TRUE(ReplaceFileW(u"C:\\report.pdf", u"C:\\report.tmp", nullptr, 0, nullptr, nullptr)) << GetLastError();
  EXPECT_EQ(zotest::ReadHostFile(Host("report.pdf")), "new");
  EXPECT_EQ(perms("report.pdf"), group);
  EXPECT_FALSE(fs::exists(Host("report.tmp")));

  // A link is replaced as a name; the file it points to keeps its content and permissions.
  fs::create_symlink(Host("new.txt"), Host("link.pdf"));
  Put(u"C:\\report.tmp", "through no link");
  ASSERT_TRUE(ReplaceFileW(u"C:\\link.pdf", u"C:\\report.tmp", nullptr, 0, nullptr, nullptr)) << GetLastError();
  EXPECT_FALSE(fs::is_symlink(Host("link.pdf")));
  // The permissions are those of a new file and not the wider ones of the link's target.
  EXPECT_EQ(perms("link.pdf"), P::owner_read | P::owner_write);
  EXPECT_EQ(zotest::ReadHostFile(Host("new.txt")), "truncated");
  EXPECT_EQ(perms("new.txt"), shared);

  // One replacement file serves all three refusals, so each of them has to leave it in place with
  // its content.
  Put(u"C:\\report.tmp", "kept");
  ASSERT_TRUE(CreateDirectoryW(u"C:\\folder", nullptr));
  Put(u"C:\\locked.pdf", "locked");
  ASSERT_TRUE(SetFileAttributesW(u"C:\\locked.pdf", FILE_ATTRIBUTE_READONLY));
  const struct {
    const char16_t* replaced;
    DWORD error;
  } refused[] = {{u"C:\\missing.pdf", ERROR_FILE_NOT_FOUND},
                 {u"C:\\folder", ERROR_ACCESS_DENIED},
                 {u"C:\\locked.pdf", ERROR_ACCESS_DENIED}};
  for (const auto& r : refused) {
    SCOPED_TRACE(Narrow(r.replaced));
    EXPECT_FALSE(ReplaceFileW(r.replaced, u"C:\\report.tmp", nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), r.error);
    EXPECT_EQ(zotest::ReadHostFile(Host("report.tmp")), "kept");
  }
  EXPECT_FALSE(fs::exists(Host("missing.pdf")));
  EXPECT_EQ(zotest::ReadHostFile(Host("locked.pdf")), "locked");
  // A backup name is refused as not supported, although the call without one works.
  EXPECT_FALSE(ReplaceFileW(u"C:\\report.pdf", u"C:\\report.tmp", u"C:\\backup.pdf", 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

TEST_F(Files, CopyFile) {
  Put(u"C:\\src.txt", "payload");
  // UTIME_OMIT leaves the access time alone, so only the modification time is set.
  timespec times[2] = {{0, UTIME_OMIT}, {1600000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, Host("src.txt").c_str(), times, 0), 0);
  // TRUE asks the copy to fail if the target exists. The source is found in another spelling, and
  // the copy takes over its modification time.
  ASSERT_TRUE(CopyFileW(u"C:\\SRC.txt", u"C:\\dst.txt", TRUE));
  EXPECT_EQ(zotest::ReadHostFile(Host("dst.txt")), "payload");
  struct stat st;
  ASSERT_EQ(stat(Host("dst.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
  EXPECT_FALSE(CopyFileW(u"C:\\src.txt", u"C:\\dst.txt", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  Put(u"C:\\src.txt", "second");
  // "second" is one byte shorter than "payload", so a target that was overwritten but not cut
  // would keep a stray "d".
  ASSERT_TRUE(CopyFileA("C:\\src.txt", "C:\\dst.txt", FALSE));
  EXPECT_EQ(zotest::ReadHostFile(Host("dst.txt")), "second");
  EXPECT_FALSE(CopyFileW(u"C:\\none.txt", u"C:\\x.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Files, Attributes) {
  Put(u"C:\\f.txt", "x");
  ASSERT_TRUE(CreateDirectoryW(u"C:\\dir", nullptr));
  EXPECT_EQ(GetFileAttributesW(u"C:\\f.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesA("C:\\DIR"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  // Only the last name is missing here, which gives ERROR_FILE_NOT_FOUND. Two lines on it is the
  // folder that is missing, which gives ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(GetFileAttributesW(u"C:\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(u"C:\\none\\f.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(PathFileExistsW(u"C:\\F.TXT"));
  EXPECT_TRUE(PathFileExistsA("C:\\dir"));
  EXPECT_FALSE(PathFileExistsW(u"C:\\none"));

  // READONLY is the write permission; it refuses writing and deleting even to root.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\f.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(u"C:\\f.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(fs::status(Host("f.txt")).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(Open(u"C:\\f.txt", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // On the host, removing a name depends on the folder's permissions and not on the file's, so
  // this refusal has to come from an explicit check of the attribute.
  EXPECT_FALSE(DeleteFileW(u"C:\\f.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Get(u"C:\\f.txt"), "x");
  ASSERT_TRUE(SetFileAttributesA("C:\\f.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_NE(fs::status(Host("f.txt")).permissions() & fs::perms::owner_write, fs::perms::none);

  // Setting attributes replaces the whole set. FILE_ATTRIBUTE_NORMAL afterwards clears both again.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\f.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributesW(u"C:\\f.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_TRUE(SetFileAttributesW(u"C:\\f.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(u"C:\\f.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));

  // Attributes given at creation; the new handle may still write a read-only file.
  HANDLE h = Open(u"C:\\ro.txt", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  // The read-only attribute applies to later opens; the handle that created the file keeps the
  // write access it was given.
  EXPECT_TRUE(WriteFile(h, "abc", 3, &n, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  ASSERT_TRUE(GetFileInformationByHandle(h, &info));
  EXPECT_EQ(info.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(info.nFileSizeLow, 3u);
  EXPECT_EQ(info.nNumberOfLinks, 1u);
  CloseHandle(h);

  // Asks again by name after the handle is closed: the attributes have to be kept with the file
  // and not just with the handle.
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExW(u"C:\\ro.txt", GetFileExInfoStandard, &data));
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(data.nFileSizeLow, 3u);
}

TEST_F(Files, FileTimes) {
  HANDLE h = Open(u"C:\\t.txt", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // 2020-01-02 03:04:05.5 UTC in 100-ns units since 1601.
  const uint64_t ticks = (1577934245ULL + 11644473600ULL) * 10000000ULL + 5000000ULL;
  // FILETIME holds the 64-bit count in two halves. The 5000000 ticks added above are half a second
  // and come back from the host as 500000000 ns.
  FILETIME write = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  // A null time is left as it is, so only the write time changes.
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &write));
  FILETIME created, accessed, written;
  ASSERT_TRUE(GetFileTime(h, &created, &accessed, &written));
  EXPECT_EQ(written.dwLowDateTime, write.dwLowDateTime);
  EXPECT_EQ(written.dwHighDateTime, write.dwHighDateTime);
  EXPECT_NE(created.dwHighDateTime, 0u);
  CloseHandle(h);
  struct stat st;
  ASSERT_EQ(stat(Host("t.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1577934245);
  EXPECT_EQ(st.st_mtim.tv_nsec, 500000000);

  h = Open(u"C:\\t.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  // The file itself may be written, but this handle was opened only for reading, so changing the
  // times is refused.
  EXPECT_FALSE(SetFileTime(h, nullptr, nullptr, &write));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(h);
}

TEST_F(Files, ErrorCodes) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\dir", nullptr));
  Put(u"C:\\dir\\f.txt", "x");
  struct Row {
    const char16_t* name;
    DWORD access, disposition, error;
  };
  // A folder needs backup semantics, a wildcard is never a file name, and a file used as a folder
  // counts as a missing path. The last two rows are errors of the arguments: 0 is no disposition,
  // and TRUNCATE_EXISTING needs write access. The file exists in both, so the error cannot come
  // from the lookup.
  const Row rows[] = {
      {u"C:\\dir", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {u"C:\\dir", GENERIC_WRITE, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {u"C:\\dir", GENERIC_WRITE, OPEN_ALWAYS, ERROR_ACCESS_DENIED},
      {u"C:\\dir\\*.txt", GENERIC_READ, OPEN_EXISTING, ERROR_INVALID_NAME},
      {u"C:\\dir\\a?.txt", GENERIC_WRITE, CREATE_ALWAYS, ERROR_INVALID_NAME},
      {u"C:\\nodir\\f.txt", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
      {u"C:\\dir\\f.txt\\g", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {u"C:\\dir\\none.txt", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
      {u"", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {u"C:\\dir\\f.txt", GENERIC_READ, 0, ERROR_INVALID_PARAMETER},
      {u"C:\\dir\\f.txt", GENERIC_READ, TRUNCATE_EXISTING, ERROR_INVALID_PARAMETER},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Narrow(r.name));
    EXPECT_EQ(Open(r.name, r.access, 0, r.disposition), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), r.error);
  }
  // With backup semantics a folder opens, for reading and also when asked for writing.
  for (DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_READ | GENERIC_WRITE}}) {
    HANDLE folder = Open(u"C:\\dir", access, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    EXPECT_NE(folder, INVALID_HANDLE_VALUE) << access;
    CloseHandle(folder);
  }

  char buf[4];
  DWORD n = 0;
  // This handle and the next share reading and writing, so both can be open at once and the
  // failures below come from the access each was opened with.
  HANDLE ro = Open(u"C:\\dir\\f.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  EXPECT_FALSE(WriteFile(ro, "y", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  HANDLE wo = Open(u"C:\\dir\\f.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  EXPECT_FALSE(ReadFile(wo, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(ro);
  CloseHandle(wo);
  EXPECT_FALSE(ReadFile(ro, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // A full device: the write fails and says so (the host's /dev/full through the Z: drive).
  HANDLE full = Open(u"Z:\\dev\\full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  // Z: reaches the host's root, and the device opens like a file. The error appears only at the
  // write, which must also report 0 bytes written.
  ASSERT_NE(full, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileType(full), static_cast<DWORD>(FILE_TYPE_CHAR));
  EXPECT_FALSE(WriteFile(full, "data", 4, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(n, 0u);
  CloseHandle(full);

  EXPECT_FALSE(CreateDirectoryW(u"C:\\nodir\\sub", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // Each call refuses what belongs to the other: RemoveDirectory fails on a file with
  // ERROR_DIRECTORY, and DeleteFile fails on a folder with ERROR_ACCESS_DENIED.
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\dir"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\dir\\f.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_FALSE(DeleteFileW(u"C:\\dir"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DeleteFileW(u"C:\\dir\\*.txt"));  // never a pattern
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  EXPECT_FALSE(DeleteFileA("C:\\dir\\none.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The file has to go first, as a folder that still has entries is not removed.
  EXPECT_TRUE(DeleteFileA("C:\\DIR\\F.TXT"));
  EXPECT_TRUE(RemoveDirectoryA("C:\\dir"));
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\dir"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Files, DeleteOnCloseWaitsForTheLastHandle) {
  HANDLE a = Open(u"C:\\scratch.tmp", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW,
                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  // The second handle has to share writing and deleting, because the first was opened for writing
  // and to be deleted on close.
  HANDLE b = Open(u"C:\\scratch.tmp", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  OPEN_EXISTING);
  ASSERT_NE(b, INVALID_HANDLE_VALUE);
  // The handle that asked for the deletion closes first. The file stays for the other one and goes
  // when that closes, although that one never asked for it.
  CloseHandle(a);
  EXPECT_TRUE(fs::exists(Host("scratch.tmp")));
  CloseHandle(b);
  EXPECT_FALSE(fs::exists(Host("scratch.tmp")));
}

// A temporary file (made by GetTempFileName in this process) opened to be deleted on close
// without letting others delete it loses its name at once, so that no process end, not
// even a kill, leaves the document in it behind; its handle reads and writes it as before.
// Any other file to delete on close keeps its name until it closes: a lock file's name is
// its lock.
TEST_F(Files, TemporaryFileToDeleteOnCloseHasNoNameToLeaveBehind) {
  WCHAR folder[MAX_PATH], name[MAX_PATH];
  ASSERT_NE(GetTempPathW(MAX_PATH, folder), 0u);
  // The call creates the file and so marks it as a temporary file of this process, which the next
  // open depends on.
  ASSERT_NE(GetTempFileNameW(folder, u"buf", 0, name), 0u);
  HANDLE h = Open(name, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS,
                  FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_EQ(GetFileAttributesW(name), INVALID_FILE_ATTRIBUTES);
  // The folder is empty, so the file was not just renamed within it.
  EXPECT_TRUE(fs::is_empty(Host("Users/tester/AppData/Local/Temp")));
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(h, "document", 8, &done, nullptr));
  ASSERT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
  char back[8] = {};
  ASSERT_TRUE(ReadFile(h, back, sizeof back, &done, nullptr));
  EXPECT_EQ(std::string(back, done), "document");
  // A new file that takes the free name is not touched by the close.
  Put(name, "other");
  // By now the name belongs to another file, so the close must not delete by name.
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(Get(name), "other");

  // This name was not made by GetTempFileName, so it stays visible while the handle is open. That
  // is why the second CREATE_NEW fails.
  HANDLE lock = Open(u"C:\\log.lck", GENERIC_WRITE, 0, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Open(u"C:\\log.lck", GENERIC_WRITE, 0, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
  EXPECT_TRUE(CloseHandle(lock));
  EXPECT_FALSE(fs::exists(Host("log.lck")));
}

// The current folder belongs to the whole process, and the test moves it into a folder of its own
// machine. Without the restore, later tests would start in a folder that may no longer exist.
class CurrentDirectory : public Files {
 protected:
  void SetUp() override {
    Files::SetUp();
    saved_ = fs::current_path();
  }
  void TearDown() override { fs::current_path(saved_); }
  fs::path saved_;
};

TEST_F(CurrentDirectory, FoldersAndFullPaths) {
  WCHAR buf[MAX_PATH];
  // The call fills buf and returns the length before the string is built from both, so one
  // expression is enough.
  EXPECT_EQ(Narrow(std::u16string(buf, GetWindowsDirectoryW(buf, MAX_PATH))), "C:\\Windows");
  EXPECT_EQ(Narrow(std::u16string(buf, GetSystemWindowsDirectoryW(buf, MAX_PATH))), "C:\\Windows");
  char abuf[MAX_PATH];
  EXPECT_EQ(GetSystemDirectoryA(abuf, MAX_PATH), 19u);
  EXPECT_STREQ(abuf, "C:\\Windows\\System32");
  EXPECT_TRUE(fs::is_directory(Host("Windows/System32")));

  ASSERT_TRUE(CreateDirectoryW(u"C:\\Work", nullptr));
  // Given in other case and with a closing backslash, the folder is reported back in its spelling
  // on disk and without the backslash.
  ASSERT_TRUE(SetCurrentDirectoryW(u"c:\\work\\"));
  // The process itself has to move on the host too. Both sides are made canonical, since the path
  // to the test's root may contain links.
  EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(Host("Work")));
  EXPECT_EQ(Narrow(std::u16string(buf, GetCurrentDirectoryW(MAX_PATH, buf))), "C:\\Work");
  // The size needed is the 7 characters of C:\Work and the closing zero.
  EXPECT_EQ(GetCurrentDirectoryA(3, abuf), 8u);
  Put(u"rel.txt", "r");
  EXPECT_EQ(zotest::ReadHostFile(Host("Work/rel.txt")), "r");
  EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\none"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Both failed changes must leave the current folder as it was, because the rows below still
  // expect C:\Work.
  EXPECT_FALSE(SetCurrentDirectoryA("C:\\Work\\rel.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));

  struct Row {
    const char16_t* in;
    const char* out;
    const char* filePart;
  };
  // A bare "C:" means the current folder of that drive, while D:x starts at the root of D:. A path
  // with a leading backslash takes the current drive. Dots and spaces at the end are dropped, so
  // "b. " becomes "b". A host path comes out on Z:. A path that ends in a backslash has no file
  // part.
  const Row rows[] = {
      {u"rel.txt", "C:\\Work\\rel.txt", "rel.txt"},
      {u"..\\x", "C:\\x", "x"},
      {u"C:\\a\\.\\b\\..\\c", "C:\\a\\c", "c"},
      {u"C:/a/b/", "C:\\a\\b\\", nullptr},
      {u"\\x\\y", "C:\\x\\y", "y"},
      {u"C:\\..\\..", "C:\\", nullptr},
      {u"C:\\a\\b. ", "C:\\a\\b", "b"},
      {u"C:", "C:\\Work", "Work"},
      {u"D:x", "D:\\x", "x"},
      {u"/dev/null", "Z:\\dev\\null", "null"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Narrow(r.in));
    LPWSTR part = nullptr;
    DWORD n = GetFullPathNameW(r.in, MAX_PATH, buf, &part);
    EXPECT_EQ(Narrow(std::u16string(buf, n)), r.out);
    if (r.filePart) EXPECT_EQ(part ? Narrow(part) : "<null>", r.filePart);
    else EXPECT_EQ(part, nullptr);
  }
  LPSTR apart = nullptr;
  EXPECT_EQ(GetFullPathNameA("sub\\f.dat", 4, abuf, &apart), 18u);  // too small: size with the zero
  EXPECT_EQ(GetFullPathNameA("sub\\f.dat", MAX_PATH, abuf, &apart), 17u);
  EXPECT_STREQ(abuf, "C:\\Work\\sub\\f.dat");
  // "C:\Work\sub\" has 12 characters, and the file part points into the caller's buffer just
  // behind them.
  EXPECT_EQ(apart, abuf + 12);

  Put(u"C:\\Windows\\System32\\helper.dll", "h");
  LPWSTR part = nullptr;
  // Without a path list the usual folders are searched, the system folder among them. The
  // extension is added because the name has none, and the result keeps HELPER as it was asked for,
  // not helper as on disk.
  DWORD n = SearchPathW(nullptr, u"HELPER", u".dll", MAX_PATH, buf, &part);
  EXPECT_EQ(Narrow(std::u16string(buf, n)), "C:\\Windows\\System32\\HELPER.dll");
  // The folders of the list are tried in turn, and a missing one is passed over.
  n = SearchPathW(u"C:\\none;C:\\Work", u"rel.txt", nullptr, MAX_PATH, buf, &part);
  EXPECT_EQ(Narrow(std::u16string(buf, n)), "C:\\Work\\rel.txt");
  // A given list replaces the usual folders, so the file in System32 is not found.
  EXPECT_EQ(SearchPathW(u"C:\\Work", u"helper.dll", nullptr, MAX_PATH, buf, &part), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Files, ReadOnlyMappingOfAFile) {
  std::string content(200000, '\0');
  // i * 7 alone would repeat after 256 bytes, and each page would look the same. The added i / 251
  // makes them differ: byte 0 is 0, and byte 65536 is 261 cut to 8 bits, which is 5. A view at the
  // wrong offset is thus noticed.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 251);
  Put(u"C:\\model.dat", content);

  HANDLE file = Open(u"C:\\model.dat", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // A size of 0 takes the size of the file. The mapping cannot allow more than the file handle
  // does, so asking for write access next is refused.
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  const char* whole = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(whole, nullptr);
  // A view has to start at a multiple of 64 KB. 65536 is one; 4096, tried next, is a whole page
  // but not a multiple of that, and fails.
  const char* part = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 65536, 1000));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 4096, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MAPPED_ALIGNMENT));
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  // Views stay readable after both handles are closed.
  CloseHandle(mapping);
  CloseHandle(file);
  // The views hold the file's data by themselves, so only UnmapViewOfFile ends them, and only once
  // each.
  EXPECT_EQ(std::string(whole, content.size()), content);
  EXPECT_EQ(std::string(part, 1000), content.substr(65536, 1000));
  EXPECT_TRUE(UnmapViewOfFile(whole));
  EXPECT_TRUE(UnmapViewOfFile(part));
  EXPECT_FALSE(UnmapViewOfFile(part));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));

  // An empty file has no bytes to map, so creating the mapping already fails, before any view is
  // asked for.
  Put(u"C:\\empty.dat", "");
  file = Open(u"C:\\empty.dat", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  EXPECT_EQ(CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
  CloseHandle(file);
}

}  // namespace
