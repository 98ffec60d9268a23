/*
 * Calls DrvConvertDevMode for a printer named "Office" and checks its result, last error, reported
 * size and the bytes it writes or leaves alone. The fixture sets up a test machine with that
 * printer before each test. The tests take a DEVMODE from the printer, change a few public fields
 * or its sizes, and pass it through one helper that clears the last error first. The size argument
 * works both ways: it carries the caller's buffer size in and, when the buffer is refused as too
 * small, the needed size out. Registration of the user-mode driver is checked as a side effect of
 * a conversion.
 */
#include "UiEntryPoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "EntryMachine.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/ResourceStrings.h"
#include "platform/settings.h"
#include "zotest.h"

namespace {

// The public part of 220 bytes plus the private part of 9216, the two sizes that the case tables
// below vary.
constexpr LONG kDriverSize = 9436;

// A buffer of n bytes filled with a marker, so untouched bytes show.
std::vector<BYTE> Filled(size_t n, BYTE fill = 0xA5) { return std::vector<BYTE>(n, fill); }

// A view into the vector and not a copy: it is invalid once the vector reallocates, and the vector
// must be long enough for the fields being used.
DEVMODEW* AsDevMode(std::vector<BYTE>& bytes) { return reinterpret_cast<DEVMODEW*>(bytes.data()); }

class DevModeConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testmachine::Make({.extraFiles = {zotest::DriverBuildDir() + "/VZFSQX64.dll"}});
    entrymachine::AddModelPrinter(dir, "Office");
  }
  void TearDown() override {
    // Language and font probe are process-wide and outlive the fixture, so they are reset even for
    // tests that never set them.
    platform::SetUserLangId(0);
    CResourceManager::SetFontProbe(nullptr);
  }

  // The printer's current DEVMODE as the printer data builds it.
  std::vector<BYTE> PrinterDevMode() {
    CPrinterData pd;
    EXPECT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    const DEVMODEW* dm = pd.GetDevMode();
    EXPECT_NE(dm, nullptr);
    // The expectation above does not end the function, so this check keeps a null pointer from
    // being read.
    if (!dm) return {};
    const auto* bytes = reinterpret_cast<const BYTE*>(dm);
    return std::vector<BYTE>(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
  }

  BOOL Convert(DEVMODEW* in, DEVMODEW* out, LONG* size, DWORD mode) {
    std::u16string name = u"Office";
    // Cleared so that a GetLastError after the call tells about this conversion and not an earlier
    // one.
    SetLastError(0);
    return DrvConvertDevMode(name.data(), in, out, size, mode);
  }

  std::string dir;
};

// CDM_CONVERT asks for an output that already is a complete driver DEVMODE of 9436 bytes.
TEST_F(DevModeConversionTest, ConvertRefusesOutputsThatAreNotTheDriversSize) {
  std::vector<BYTE> input = PrinterDevMode();
  struct Case {
    const char* what;
    bool output;
    LONG size;
    WORD publicSize, privateSize;
  };
  // Each row spoils one thing and keeps the rest right, so a refusal can be traced to that one
  // condition.
  const Case cases[] = {
      {"no output", false, kDriverSize, 220, 9216},
      {"buffer one byte short", true, kDriverSize - 1, 220, 9216},
      {"large buffer, 2048-byte private part", true, 20000, 220, 2048},
      {"large buffer, older public part", true, 20000, 156, 9216},
  };
  for (const Case& c : cases) {
    // The real buffer is 20000 bytes in every case, whatever size the case claims; only the
    // claimed size and the header fields set below vary.
    std::vector<BYTE> out = Filled(20000);
    AsDevMode(out)->dmSize = c.publicSize;
    AsDevMode(out)->dmDriverExtra = c.privateSize;
    LONG size = c.size;
    EXPECT_FALSE(Convert(AsDevMode(input), c.output ? AsDevMode(out) : nullptr, &size, CDM_CONVERT)) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER)) << c.what;
    // The needed size is reported even when the caller offered more: 20000 comes back as 9436.
    EXPECT_EQ(size, kDriverSize) << c.what;
    EXPECT_EQ(out[300], 0xA5) << c.what << ": nothing written";
  }
}

// Inputs of other sizes and versions: the output keeps the driver's form; an input with a
// private record chain of the driver is merged into it, a public part alone leaves it as it was.
TEST_F(DevModeConversionTest, ConvertBringsInputsOfOtherSizesAndVersions) {
  const std::vector<BYTE> current = entrymachine::DevModeWithSettings(u"Office");
  ASSERT_EQ(current.size(), 9436u);
  struct Case {
    const char* what;
    WORD publicSize;
    WORD privateSize;
    DWORD expectedError;  // 0: converted
    bool merged;
  };
  // The 188-byte public part still contains dmOrientation, so its row stays portrait for want of a
  // private part, not because the field was cut off. Forty bytes end inside the 64-byte device
  // name, before dmSize and dmFields.
  const Case cases[] = {
      {"the driver's own DEVMODE", 220, 9216, 0, true},
      {"the private part of an earlier, shorter chain", 220, 2048, 0, true},
      {"public part only", 220, 0, 0, false},
      {"shorter public part of an earlier version", 188, 0, 0, false},
      {"public part too short to say its fields", 40, 0, ERROR_INVALID_PARAMETER, false},
  };
  for (const Case& c : cases) {
    // The input is put together as its sizes declare it, the private part directly behind the
    // shortened public one. The second row gives 220 + 2048 = 2268 bytes.
    std::vector<BYTE> input(current.begin(), current.begin() + c.publicSize);
    input.insert(input.end(), current.begin() + 220, current.begin() + 220 + c.privateSize);
    // Padding to a full DEVMODEW keeps the field writes below inside the vector; for the 40-byte
    // row they would otherwise run past its end. dmSize still declares the short length.
    input.resize(std::max<size_t>(input.size(), sizeof(DEVMODEW)), 0);
    DEVMODEW* in = AsDevMode(input);
    in->dmSize = c.publicSize;
    in->dmDriverExtra = c.privateSize;
    in->dmFields = DM_ORIENTATION;
    in->dmOrientation = DMORIENT_LANDSCAPE;
    // The output starts as a complete portrait DEVMODE, which CDM_CONVERT requires, so landscape
    // afterwards can only have come from the input.
    std::vector<BYTE> out = current;
    LONG size = kDriverSize;
    BOOL ok = Convert(in, AsDevMode(out), &size, CDM_CONVERT);
    if (c.expectedError) {
      EXPECT_FALSE(ok) << c.what;
      EXPECT_EQ(GetLastError(), c.expectedError) << c.what;
      continue;
    }
    ASSERT_TRUE(ok) << c.what << " error " << GetLastError();
    EXPECT_EQ(AsDevMode(out)->dmSize, 220) << c.what;
    EXPECT_EQ(AsDevMode(out)->dmDriverExtra, 9216) << c.what;
    EXPECT_EQ(AsDevMode(out)->dmOrientation, c.merged ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT) << c.what;
  }

  std::vector<BYTE> out = current;
  LONG size = kDriverSize;
  EXPECT_FALSE(Convert(nullptr, AsDevMode(out), &size, CDM_CONVERT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "no input";
  // Flipping the lowest bit gives a different version whatever the current one is, while both
  // sizes stay right.
  AsDevMode(out)->dmDriverVersion ^= 1;
  std::vector<BYTE> in = current;
  EXPECT_FALSE(Convert(AsDevMode(in), AsDevMode(out), &size, CDM_CONVERT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "output of another driver version";
}

TEST_F(DevModeConversionTest, Convert351ReportsTheDefaultSizeAndFailsWhenItCannotConvert) {
  std::vector<BYTE> input = PrinterDevMode();
  AsDevMode(input)->dmFields = DM_COPIES;
  AsDevMode(input)->dmCopies = 3;
  std::vector<BYTE> out = Filled(kDriverSize);
  // Only the claimed size is too small. The failing call replaces it with 9436, and the next call
  // succeeds with that same variable, so the order of the two matters.
  LONG size = 1000;
  EXPECT_FALSE(Convert(AsDevMode(input), AsDevMode(out), &size, CDM_CONVERT351));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, kDriverSize);
  EXPECT_EQ(out[0], 0xA5);

  // The output still holds only marker bytes, so this mode, unlike CDM_CONVERT, needs no valid
  // DEVMODE there beforehand.
  ASSERT_TRUE(Convert(AsDevMode(input), AsDevMode(out), &size, CDM_CONVERT351));
  EXPECT_EQ(AsDevMode(out)->dmSize + AsDevMode(out)->dmDriverExtra, kDriverSize);
  EXPECT_EQ(AsDevMode(out)->dmCopies, 3);

  std::vector<BYTE> garbage(220, 0);  // dmSize 0: nothing of it can be read
  EXPECT_FALSE(Convert(AsDevMode(garbage), AsDevMode(out), &size, CDM_CONVERT351));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The stored default snapshot is answered when it has exactly the driver's size, with the
// TrueType option of the user-interface language; otherwise the printer's default.
TEST_F(DevModeConversionTest, DriverDefaultAnswersAnExactSnapshot) {
  // Registered first: the registration rebuilds the stored snapshots.
  std::u16string office = u"Office";
  ASSERT_TRUE(DrvPrinterEvent(office.data(), PRINTER_EVENT_INITIALIZE, 0, 0));
  // The East Asian interfaces count only where their fonts are installed.
  CResourceManager::SetFontProbe([](const WCHAR*, uint8_t) { return true; });
  std::vector<BYTE> snapshot = PrinterDevMode();
  // An unusual copy count marks the snapshot and shows below whether the answer came from it or
  // from the printer's default.
  AsDevMode(snapshot)->dmCopies = 77;
  struct Case {
    size_t snapshotSize;
    LANGID language;
    bool fromSnapshot;
    short ttOption;
  };
  const Case cases[] = {
      {9436, 0x409, true, DMTT_DOWNLOAD}, {9436, 0x411, true, DMTT_BITMAP}, {9436, 0x412, true, DMTT_BITMAP},
      {9436, 0x804, true, DMTT_BITMAP},   {9436, 0x407, true, DMTT_DOWNLOAD}, {9435, 0x409, false, 0},
      {9437, 0x411, false, 0},
  };
  for (const Case& c : cases) {
    platform::SetUserLangId(c.language);
    std::vector<BYTE> stored = snapshot;
    // Sizes one byte below and one above are tried, since only an exact match counts: 9435 cuts
    // off the last byte and 9437 adds a zero.
    stored.resize(c.snapshotSize, 0);
    ASSERT_TRUE(entrymachine::SetPrinterValue("Office", u"QVP_0000_Default DevMode", REG_BINARY, stored.data(),
                                              static_cast<DWORD>(stored.size())));
    // Eight spare bytes behind the claimed size would show a write past it.
    std::vector<BYTE> out = Filled(kDriverSize + 8);
    LONG size = kDriverSize;
    ASSERT_TRUE(Convert(nullptr, AsDevMode(out), &size, CDM_DRIVER_DEFAULT)) << c.snapshotSize;
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(AsDevMode(out)->dmSize + AsDevMode(out)->dmDriverExtra, kDriverSize);
    EXPECT_EQ(out[kDriverSize], 0xA5) << "nothing past the caller's size";
    if (c.fromSnapshot) {
      EXPECT_EQ(AsDevMode(out)->dmCopies, 77) << std::hex << c.language;
      EXPECT_EQ(AsDevMode(out)->dmTTOption, c.ttOption) << std::hex << c.language;
    } else {
      // A snapshot of the wrong size is no error: the conversion has succeeded, just without the
      // marked copy count.
      EXPECT_NE(AsDevMode(out)->dmCopies, 77) << c.snapshotSize;
    }
  }

  std::vector<BYTE> out = Filled(kDriverSize);
  LONG size = kDriverSize - 1;
  EXPECT_FALSE(Convert(nullptr, AsDevMode(out), &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, kDriverSize);
  EXPECT_EQ(out[0], 0xA5);
}

TEST_F(DevModeConversionTest, OtherModesDoNothing) {
  // The modes in use are 1, 2 and 4, so 3 and 5 are combinations of them. That these do nothing
  // either shows that the mode is compared as a whole and not bit by bit.
  for (DWORD mode : {0u, 3u, 5u, 8u, 0x10u}) {
    std::vector<BYTE> out = Filled(kDriverSize);
    LONG size = kDriverSize;
    EXPECT_TRUE(Convert(nullptr, AsDevMode(out), &size, mode)) << mode;
    EXPECT_EQ(out, Filled(kDriverSize)) << mode;
    EXPECT_EQ(size, kDriverSize);
  }
  EXPECT_FALSE(entrymachine::PrinterValue("Office", u"UMDriverInstalled").found) << "no binding, no registration";
}

TEST_F(DevModeConversionTest, ConversionRegistersTheUserModeDriverOnce) {
  std::vector<BYTE> out = Filled(kDriverSize);
  LONG size = kDriverSize;
  ASSERT_TRUE(Convert(nullptr, AsDevMode(out), &size, CDM_DRIVER_DEFAULT));
  entrymachine::Value name = entrymachine::PrinterValue("Office", u"SPLUserModePrinterDriver");
  ASSERT_TRUE(name.found);
  EXPECT_EQ(name.type, static_cast<DWORD>(REG_SZ));
  // Twelve characters make the 24 bytes compared below; the array's own terminator is a thirteenth
  // and stays out of the comparison.
  const char16_t expected[] = u"VZNCQX64.dll";
  ASSERT_EQ(name.bytes.size(), 24u) << "two bytes per character, no terminator";
  EXPECT_EQ(std::memcmp(name.bytes.data(), expected, 24), 0);
  EXPECT_TRUE(entrymachine::PrinterValue("Office", u"UMDriverInstalled").found);

  std::u16string office = u"Office";
  std::u16string nowhere = u"Nowhere";
  // Called directly because the helper always passes "Office".
  EXPECT_FALSE(DrvConvertDevMode(nowhere.data(), nullptr, AsDevMode(out), &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  EXPECT_TRUE(DevQueryPrintEx(nullptr));
}

}  // namespace
