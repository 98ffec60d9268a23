/*
 * Exercises the merging of an application's DEVMODE into the printer's own through two entries,
 * DrvDocumentPropertySheets and ProcessDocumentProperties, which both take a
 * DOCUMENTPROPERTYHEADER. The fixture builds a machine with sample printers and an application
 * DEVMODE that differs from the printer's, and the tests wrap their buffers in a header and look
 * at the answer, cbOut and the output bytes. Output buffers are preset to a known pattern or to
 * zero, so that writes and their absence both show. The mutex test needs a second thread, since
 * the merge blocks while the mutex is held.
 */
#include "DocumentProperties.h"
#include "UiEntryPoints.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "EntryMachine.h"
#include "printerdata/PrinterData.h"
#include "testmachine.h"

namespace {

// The public part and the driver's private part together: 220 + 9216 = 9436, the two sizes that
// the merge test checks one by one.
constexpr DWORD kPropertiesDriverSize = 9436;

// The pointer is a view into the vector and holds only until the vector is resized or destroyed.
DEVMODEW* PropertiesDevMode(std::vector<BYTE>& bytes) { return reinterpret_cast<DEVMODEW*>(bytes.data()); }

class DocumentPropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testmachine::Make(testmachine::SamplePrinters());
    std::vector<BYTE> current = PrinterDevMode();
    application = current;
    // Only these two fields are declared valid, so the merge has to take the orientation and the
    // copies from the application and the rest from the printer.
    PropertiesDevMode(application)->dmFields = DM_ORIENTATION | DM_COPIES;
    PropertiesDevMode(application)->dmOrientation = DMORIENT_LANDSCAPE;
    PropertiesDevMode(application)->dmCopies = 4;
  }

  // Reads the printer's current DEVMODE afresh on each call. The bytes are copied out because the
  // pointer belongs to pd, which ends with this function.
  std::vector<BYTE> PrinterDevMode() {
    CPrinterData pd;
    EXPECT_TRUE(pd.Initialize(nullptr, name.c_str(), kEnvironmentX64, true, true, nullptr));
    const DEVMODEW* dm = pd.GetDevMode();
    const auto* bytes = reinterpret_cast<const BYTE*>(dm);
    return std::vector<BYTE>(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
  }

  DOCUMENTPROPERTYHEADER Header(DEVMODEW* in, DEVMODEW* out, DWORD cbOut, DWORD mode) {
    DOCUMENTPROPERTYHEADER h = {};
    h.cbSize = sizeof h;
    // The header points into the fixture's name and does not copy it; the members not set here
    // stay zero.
    h.pszPrinterName = name.data();
    h.pdmIn = in;
    h.pdmOut = out;
    h.cbOut = cbOut;
    h.fMode = mode;
    return h;
  }

  std::string dir;
  std::u16string name = testmachine::kMono;
  std::vector<BYTE> application;
};

TEST_F(DocumentPropertiesTest, SizeQueryAnswersTheDriverDevModeSize) {
  std::vector<BYTE> out(kPropertiesDriverSize, 0xA5);
  struct Case {
    DEVMODEW* out;
    DWORD mode;
  };
  // Three ways to ask for the size: no buffer and no mode, no buffer although the mode asks for
  // output, and a buffer with mode 0.
  for (const Case& c : {Case{nullptr, 0}, Case{nullptr, DM_IN_BUFFER | DM_OUT_BUFFER}, Case{PropertiesDevMode(out), 0}}) {
    DOCUMENTPROPERTYHEADER h = Header(nullptr, c.out, 0, c.mode);
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&h)), 9436);
    EXPECT_EQ(h.cbOut, kPropertiesDriverSize);
    // Cleared so that the second entry has to store the size itself.
    h.cbOut = 0;
    EXPECT_EQ(ProcessDocumentProperties(&h), 9436) << "the merge entry answers the same size";
    EXPECT_EQ(h.cbOut, kPropertiesDriverSize);
  }
  EXPECT_EQ(out[0], 0xA5);
  EXPECT_EQ(DrvDocumentPropertySheets(nullptr, 0), 0);
  EXPECT_EQ(ProcessDocumentProperties(nullptr), 0);
}

TEST_F(DocumentPropertiesTest, MergesTheApplicationDevMode) {
  // The 16 extra bytes lie beyond the size named in cbOut; the first of them is the guard checked
  // at the end.
  std::vector<BYTE> out(kPropertiesDriverSize + 16, 0xA5);
  DOCUMENTPROPERTYHEADER h = Header(PropertiesDevMode(application), PropertiesDevMode(out), kPropertiesDriverSize, DM_IN_BUFFER | DM_OUT_BUFFER);
  ASSERT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&h)), 1);
  EXPECT_EQ(PropertiesDevMode(out)->dmSize, 220);
  EXPECT_EQ(PropertiesDevMode(out)->dmDriverExtra, 9216);
  EXPECT_EQ(PropertiesDevMode(out)->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(PropertiesDevMode(out)->dmCopies, 4);
  EXPECT_EQ(out[kPropertiesDriverSize], 0xA5);

  // Copy only: the printer's own DEVMODE, the input left aside.
  std::vector<BYTE> copy(kPropertiesDriverSize, 0xA5);
  h = Header(PropertiesDevMode(application), PropertiesDevMode(copy), kPropertiesDriverSize, DM_OUT_BUFFER);
  ASSERT_EQ(ProcessDocumentProperties(&h), 1);
  // Read again after both calls, so that it also shows that the earlier merge with 4 copies did
  // not reach the printer's stored settings.
  std::vector<BYTE> printer = PrinterDevMode();
  EXPECT_EQ(PropertiesDevMode(copy)->dmCopies, PropertiesDevMode(printer)->dmCopies);
  EXPECT_NE(PropertiesDevMode(copy)->dmCopies, 4) << "a merge changes no stored setting";
}

// The output is bounded by the bytes the caller gave, whatever the DEVMODE needs.
TEST_F(DocumentPropertiesTest, NeverWritesPastTheCallersBuffer) {
  std::vector<BYTE> out(kPropertiesDriverSize, 0xA5);
  // The header admits only 1000 bytes while the vector has the full size, so a write beyond the
  // limit would land in memory the test owns and show up in the comparison.
  DOCUMENTPROPERTYHEADER h = Header(PropertiesDevMode(application), PropertiesDevMode(out), 1000, DM_IN_BUFFER | DM_OUT_BUFFER);
  SetLastError(0);
  EXPECT_EQ(ProcessDocumentProperties(&h), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(h.cbOut, kPropertiesDriverSize) << "the size needed";
  EXPECT_EQ(out, std::vector<BYTE>(kPropertiesDriverSize, 0xA5));
}

// Fields 0x2F03 (no DM_DUPLEX) keep the application's duplex all the same; other fields
// without DM_DUPLEX leave the printer's.
TEST_F(DocumentPropertiesTest, FieldsWithoutDuplexKeepTheApplicationsDuplex) {
  const short printerDuplex = PropertiesDevMode(application)->dmDuplex;
  // If the printer's own duplex were horizontal too, the cases below could not tell whose value
  // was kept.
  ASSERT_NE(printerDuplex, DMDUP_HORIZONTAL);
  struct Case {
    DWORD fields;
    short duplex;
  };
  // DM_DUPLEX is 0x1000. 0x2F03 lacks it and still keeps the application's value, 0x2F01 differs
  // by one bit and falls back to the printer's, and 0x3F03 is 0x2F03 with the duplex bit set.
  for (const Case& c : {Case{0x2F03, DMDUP_HORIZONTAL}, Case{0x2F01, printerDuplex}, Case{0x3F03, DMDUP_HORIZONTAL}}) {
    std::vector<BYTE> in = application;
    PropertiesDevMode(in)->dmFields = c.fields;
    PropertiesDevMode(in)->dmDuplex = DMDUP_HORIZONTAL;
    std::vector<BYTE> out(kPropertiesDriverSize, 0);
    DOCUMENTPROPERTYHEADER h = Header(PropertiesDevMode(in), PropertiesDevMode(out), kPropertiesDriverSize, DM_IN_BUFFER | DM_OUT_BUFFER);
    ASSERT_EQ(ProcessDocumentProperties(&h), 1);
    EXPECT_EQ(PropertiesDevMode(out)->dmDuplex, c.duplex) << std::hex << c.fields;
  }
}

// Merges of all processes are serialised by the machine-wide named mutex.
TEST_F(DocumentPropertiesTest, MergeWaitsForTheNamedMutex) {
  // Created with this thread as the owner. A Windows mutex lets its owner take it again, so the
  // merge has to run on another thread to be held up.
  HANDLE held = CreateMutexW(nullptr, TRUE, kDocumentPropertiesMutex);
  ASSERT_NE(held, nullptr);
  std::vector<BYTE> out(kPropertiesDriverSize, 0);
  DOCUMENTPROPERTYHEADER h = Header(PropertiesDevMode(application), PropertiesDevMode(out), kPropertiesDriverSize, DM_IN_BUFFER | DM_OUT_BUFFER);
  // Neither success (1) nor failure (0), so -1 means that the call has not returned yet.
  std::atomic<LONG> result{-1};
  std::thread merger([&] { result = DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&h)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(result.load(), -1) << "the merge waits while another holds the mutex";
  EXPECT_EQ(PropertiesDevMode(out)->dmSize, 0);
  ReleaseMutex(held);
  // The join comes before the output is examined, so the merge has finished writing by then.
  merger.join();
  EXPECT_EQ(result.load(), 1);
  EXPECT_EQ(PropertiesDevMode(out)->dmOrientation, DMORIENT_LANDSCAPE);

  // Released after the merge: this thread can take it at once.
  EXPECT_EQ(WaitForSingleObject(held, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  ReleaseMutex(held);
  CloseHandle(held);
}

TEST_F(DocumentPropertiesTest, UnknownPrinterHasNoDevMode) {
  std::u16string nowhere = u"Nowhere";
  std::vector<BYTE> out(kPropertiesDriverSize, 0xA5);
  DOCUMENTPROPERTYHEADER h = Header(nullptr, PropertiesDevMode(out), kPropertiesDriverSize, DM_OUT_BUFFER);
  h.pszPrinterName = nowhere.data();
  EXPECT_EQ(ProcessDocumentProperties(&h), 0);
  EXPECT_EQ(out[0], 0xA5);
}

}  // namespace
