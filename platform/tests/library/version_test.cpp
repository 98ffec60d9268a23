/*
 * Checks the version-information calls against a test library whose resources are known in
 * advance. The lookup tests follow one path: ask for the size, allocate a block of that size, have
 * it filled, then query values in it by path. The pointer a query answers belongs to the block, so
 * the block must stay alive while the value is read. Other tests feed in files that must be
 * refused and compare the error code, and the last one runs the resource compiler on faulty
 * scripts.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <windows.h>

#include "platform/settings.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;

const std::string kModules = ZO_TEST_MODULE_DIR;
const std::string kVersioned = kModules + "/ZoTestVer.dll";

// Widens byte by byte without decoding, so it is right for ASCII paths only; a UTF-8 sequence
// would become several wrong characters.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Answers the filled block, or an empty vector when the size call answers 0. Callers assert on the
// empty result and print GetLastError(), so nothing that could change the last error belongs
// between the size call and that return.
std::vector<uint8_t> VersionBlock(const std::u16string& file) {
  // Starts at a nonzero number so that the check below proves the call itself writes 0.
  DWORD handle = 99;
  DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
  EXPECT_EQ(handle, 0u);
  if (size == 0) return {};
  std::vector<uint8_t> block(size);
  EXPECT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, block.data()));
  return block;
}

std::u16string StringValue(const std::vector<uint8_t>& block, const std::u16string& path) {
  LPVOID value = nullptr;
  UINT len = 0;
  if (!VerQueryValueW(block.data(), path.c_str(), &value, &len)) return u"<none>";
  auto* text = static_cast<const WCHAR*>(value);
  EXPECT_EQ(len, std::char_traits<char16_t>::length(text) + 1) << std::string(path.begin(), path.end());
  return text;
}

TEST(Version, FixedInfoTranslationsAndStrings) {
  std::vector<uint8_t> block = VersionBlock(Wide(kVersioned));
  ASSERT_FALSE(block.empty()) << GetLastError();

  LPVOID value = nullptr;
  UINT len = 0;
  // The path of a single backslash names the block's root, which is the fixed binary record and
  // not a string.
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &len));
  ASSERT_EQ(len, sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO fixed;
  // Copied out because the pointer leads into a plain byte buffer; reading the fields from the
  // copy puts no demand on alignment.
  std::memcpy(&fixed, value, sizeof fixed);
  EXPECT_EQ(fixed.dwSignature, static_cast<DWORD>(VS_FFI_SIGNATURE));
  EXPECT_EQ(fixed.dwStrucVersion, static_cast<DWORD>(VS_FFI_STRUCVERSION));
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00020005u);
  EXPECT_EQ(fixed.dwFileVersionLS, (1234u << 16) | 7u);
  EXPECT_EQ(fixed.dwProductVersionMS, 0x00030000u);
  EXPECT_EQ(fixed.dwProductVersionLS, 0x00000001u);
  EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed.dwFileFlags, static_cast<DWORD>(VS_FF_PRERELEASE | VS_FF_PATCHED));
  EXPECT_EQ(fixed.dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
  EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_DLL));
  EXPECT_EQ(fixed.dwFileSubtype, 0u);

  // The answer is an array with one DWORD per language, so two languages give 8 bytes.
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &len));
  ASSERT_EQ(len, 8u);
  DWORD translations[2];
  std::memcpy(translations, value, sizeof translations);
  // The low word is the language and the high word the code page, while a string table's name puts
  // the language first: 0x04B00409 belongs to the table "040904b0".
  EXPECT_EQ(translations[0], 0x04B00409u);
  EXPECT_EQ(translations[1], 0x04B00407u);

  // Besides plain lookups the rows cover paths in another letter case, a path without the leading
  // backslash, and misses: a value absent from the second language, a code page with no table, a
  // table name cut short, and an absent value.
  struct Case {
    std::u16string path;
    std::u16string value;
  } cases[] = {
      {u"\\StringFileInfo\\040904b0\\CompanyName", u"Test \"Quoted\" Company"},
      {u"\\StringFileInfo\\040904b0\\FileDescription", u"Version test library"},
      {u"\\StringFileInfo\\040904b0\\FileVersion", u"2.5.1234.7"},
      {u"\\StringFileInfo\\040904b0\\InternalName", u"ZoTestVer"},
      {u"\\StringFileInfo\\040904b0\\LegalCopyright", u"Copyright \u00A9 Tester"},
      {u"\\StringFileInfo\\040904b0\\OriginalFilename", u"ZoTestVer.dll"},
      {u"\\StringFileInfo\\040904b0\\ProductName", u"Test Product"},
      {u"\\StringFileInfo\\040904b0\\ProductVersion", u"3.0.0.1"},
      {u"\\stringfileinfo\\040904B0\\productname", u"Test Product"},
      {u"StringFileInfo\\040904b0\\ProductName", u"Test Product"},
      {u"\\StringFileInfo\\040704b0\\FileDescription", u"Versionstestbibliothek"},
      {u"\\StringFileInfo\\040704b0\\ProductName", u"<none>"},
      {u"\\StringFileInfo\\040904e4\\ProductName", u"<none>"},
      {u"\\StringFileInfo\\0409\\ProductName", u"<none>"},
      {u"\\StringFileInfo\\040904b0\\Comments", u"<none>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StringValue(block, c.path), c.value) << std::string(c.path.begin(), c.path.end());

  // The block stands alone: a copy answers the same.
  std::vector<uint8_t> copy = block;
  // Wiping the source would break the copy's answers if the block held pointers into itself.
  std::fill(block.begin(), block.end(), 0);
  EXPECT_EQ(StringValue(copy, u"\\StringFileInfo\\040904b0\\InternalName"), u"ZoTestVer");
  // A zeroed block has no valid root. The length still holds 8 from the translation query, so the
  // 0 expected next must be written by the failing call.
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\", &value, &len));
  EXPECT_EQ(len, 0u);
}

TEST(Version, NarrowFormsAnswerUtf8) {
  DWORD size = GetFileVersionInfoSizeA(kVersioned.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(kVersioned.c_str(), 0, size, block.data()));
  LPVOID value = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\LegalCopyright", &value, &len));
  EXPECT_STREQ(static_cast<const char*>(value), "Copyright \xC2\xA9 Tester");
  EXPECT_EQ(len, std::strlen("Copyright \xC2\xA9 Tester") + 1);
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040704b0\\FileDescription", &value, &len));
  EXPECT_STREQ(static_cast<const char*>(value), "Versionstestbibliothek");
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &len));
  // The fixed record is binary and is not converted: 13 DWORDs make 52 bytes in either form.
  EXPECT_EQ(len, 52u);
}

// A value may hold a NUL ("PrivateBuild" comes first in its table and holds one): both forms
// answer all of it, and every later value is still found whole.
TEST(Version, ValuesHoldingNulKeepLaterValuesInPlace) {
  DWORD size = GetFileVersionInfoSizeA(kVersioned.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(kVersioned.c_str(), 0, size, block.data()));
  // The length is given because a plain literal would stop at the inner NUL: 5 characters, the NUL
  // and 9 more make 15.
  const std::string inner("built\0by tester", 15);
  LPVOID value = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\PrivateBuild", &value, &len));
  // Compared over the answered length, 16 with the terminator, since a comparison as a C string
  // would see only "built".
  EXPECT_EQ(std::string(static_cast<const char*>(value), len), inner + '\0');
  // The wide form reads the same block that the narrow call filled, so both forms must agree on
  // its layout.
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904b0\\PrivateBuild", &value, &len));
  EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(value), len), std::u16string(u"built\0by tester\0", 16));

  // These values are compared with their terminator over the whole answered length, so a value
  // that is shifted, cut or too long fails.
  struct Case {
    const char* path;
    const char* value;
  } cases[] = {
      {"\\StringFileInfo\\040904b0\\CompanyName", "Test \"Quoted\" Company"},
      {"\\StringFileInfo\\040904b0\\FileVersion", "2.5.1234.7"},
      {"\\StringFileInfo\\040904b0\\ProductVersion", "3.0.0.1"},
      {"\\StringFileInfo\\040704b0\\FileDescription", "Versionstestbibliothek"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(VerQueryValueA(block.data(), c.path, &value, &len)) << c.path;
    EXPECT_EQ(std::string(static_cast<const char*>(value), len), std::string(c.value) + '\0') << c.path;
  }
}

TEST(Version, WindowsPathAndBareName) {
  std::string driverDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3";
  // The copy must be in place before the lookups, as the full path below leads to it.
  fs::create_directories(driverDir);
  zotest::ReplaceWithCopy(kVersioned, driverDir + "/ZoTestVer.dll");
  // Both names differ in case from the file on disk, so matching must ignore case. The second has
  // no directory and can only be found by a search.
  for (std::u16string name : {u"C:\\WINDOWS\\System32\\spool\\drivers\\x64\\3\\zotestver.dll", u"ZOTESTVER.DLL"}) {
    std::vector<uint8_t> block = VersionBlock(name);
    ASSERT_FALSE(block.empty()) << GetLastError();
    EXPECT_EQ(StringValue(block, u"\\StringFileInfo\\040904b0\\OriginalFilename"), u"ZoTestVer.dll");
  }
}

TEST(Version, FilesWithoutVersionInfo) {
  std::string text = zotest::TempDir() + "/version-text.dll";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // file is opened below.
  std::ofstream(text) << "plain text\n";
  // Each row fails at a different stage: a library with no version resource, a file that does not
  // exist, and a file that is no library at all.
  struct Case {
    std::string file;
    DWORD error;
  } cases[] = {
      {kModules + "/ZoTestMod.dll", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {kModules + "/missing.dll", ERROR_FILE_NOT_FOUND},
      {text, ERROR_BAD_FORMAT},
  };
  for (const Case& c : cases) {
    DWORD handle = 99;
    // Clears the code left by the previous row, so the size call has to set its own.
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeA(c.file.c_str(), &handle), 0u) << c.file;
    EXPECT_EQ(GetLastError(), c.error) << c.file;
    std::vector<uint8_t> block(256);
    EXPECT_FALSE(GetFileVersionInfoA(c.file.c_str(), 0, 256, block.data()));
    EXPECT_EQ(GetLastError(), c.error) << c.file;
  }
  DWORD size = GetFileVersionInfoSizeA(kVersioned.c_str(), nullptr);
  std::vector<uint8_t> block(size);
  // One byte less than the size answered is already refused; the block is not filled in part.
  EXPECT_FALSE(GetFileVersionInfoA(kVersioned.c_str(), 0, size - 1, block.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

// Damaged resource sections are refused, not read past: copies of the test library get a
// .rsrc section of the same size with a lying directory, written by objcopy.
TEST(Version, DamagedResourcesAreRefused) {
  std::string dir = zotest::TempDir();
  std::string original = dir + "/rsrc.bin";
  // Takes out the raw bytes of the section, so the offsets below count from the section's start.
  std::string command = "objcopy -O binary --only-section=.rsrc '" + kVersioned + "' '" + original + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string bytes = zotest::ReadHostFile(original);
  // The highest fixed patch writes bytes 40 to 43, so this size keeps it inside the section.
  ASSERT_GT(bytes.size(), 48u);
  // Overwrites four bytes in the host's byte order. It does not check the range, so the offset
  // plus 4 must lie within the string.
  auto put32 = [](std::string& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };

  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"entry count", 8, 0x10000000},
      {"total size", 12, 0xFFFFFFFF},
      {"data offset", 16 + 20, 0x7FFFFFF0},
      {"data size", 16 + 24, 0x7FFFFFF0},
      {"name offset", 16 + 12, 3},
      {"translation count", 0, 0},  // patched below inside the version data
      {"string count", 0, 0},
  };
  uint32_t dataOffset;
  // The place of the version data is read from the first entry, because the last two patches lie
  // inside that data.
  std::memcpy(&dataOffset, &bytes[16 + 20], 4);
  // Set by index, so rows added or moved above must keep these two at 5 and 6. The offsets 52 and
  // 56 follow directly on the 52-byte fixed record.
  cases[5].at = dataOffset + 52;
  cases[5].value = 0x40000000;
  cases[6].at = dataOffset + 56;
  cases[6].value = 1000;
  int n = 0;
  for (const Case& c : cases) {
    // Each round starts from the intact bytes, so one lie is tested at a time.
    std::string damaged = bytes;
    put32(damaged, c.at, c.value);
    std::string blob = dir + "/damaged" + std::to_string(n) + ".bin";
    // The counter advances here, after the blob's name was built, so both files of a round share a
    // number.
    std::string library = dir + "/damaged" + std::to_string(n++) + ".dll";
    std::ofstream(blob, std::ios::binary) << damaged;
    command = "objcopy --update-section .rsrc='" + blob + "' '" + kVersioned + "' '" + library + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << c.what;
    EXPECT_EQ(GetFileVersionInfoSizeA(library.c_str(), nullptr), 0u) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND)) << c.what;
  }
}

// The resource compiler names the file and line of a mistake and leaves no blob behind.
TEST(Version, ResourceCompilerRefusesBadScripts) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"1 VERSIONINFO\nBEGIN\n BLOCK \"StringFileInfo\"\n BEGIN\n  BLOCK \"0409\"\n", ":5: string table name"},
      {"1 VERSIONINFO\n FILEVERSION 1,70000\nBEGIN\nEND\n", ":2: version part above 65535"},
      {"1 VERSIONINFO\n FILEFLAGS UNKNOWN_FLAG\nBEGIN\nEND\n", ":2: unknown symbol UNKNOWN_FLAG"},
      {"1 VERSIONINFO\nBEGIN\n BLOCK \"VarFileInfo\"\n BEGIN\n  VALUE \"Translation\", 0x409\n END\nEND\n",
       ":6: expected ','"},
      {"1 VERSIONINFO\nBEGIN\n", ":2: expected BLOCK, found 'end of file'"},
      {"1 VERSIONINFO\nBEGIN\nEND\n1 VERSIONINFO\nBEGIN\nEND\n", "same type, name and language"},
      {"\nSTRINGTABLE\nBEGIN\n 1 \"a\"\n 1, \"b\"\nEND\n", ":5: string 1 defined twice"},
      {"1 MENU\nBEGIN\nEND\n", ":2: expected a file name, found 'BEGIN'"},
      {"1 Strings \"no-such-file.txt\"\n", ":1: cannot read"},
      {"1 BITMAP \"bad0.rc\"\n", ":1: not a BMP file"},
      {"#if 1\n#endif\n", ":1: #if is not supported"},
      {"1 VERSIONINFO\nBEGIN\n VALUE \"x\n", ":3: unterminated string"},
  };
  std::string dir = zotest::TempDir();
  int n = 0;
  for (const Case& c : cases) {
    std::string script = dir + "/bad" + std::to_string(n) + ".rc", blob = dir + "/bad" + std::to_string(n++) + ".bin";
    std::ofstream(script) << c.script;
    // Errors are joined to standard output because popen reads only that stream.
    std::string command = std::string("'") + ZO_RESCOMP + "' '" + script + "' '" + blob + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    char buf[512];
    while (size_t got = fread(buf, 1, sizeof buf, p)) output.append(buf, got);
    // Closed only after the output was read to its end; this also waits for the compiler and
    // answers its exit status.
    int status = pclose(p);
    EXPECT_NE(status, 0) << c.script;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.script << " -> " << output;
    EXPECT_FALSE(fs::exists(blob)) << c.script;
  }
}

}  // namespace
