/*
 * Sends printer events to the driver's entry point and checks what they leave behind in the
 * printer's own values, the current user's registry keys and the thread's cache. The fixture gives
 * each added printer a probe value and a user key, so a test can see which of the two an event
 * removed. Registration is watched through two values, one written early and one written last as
 * the mark that it is done. The current user is switched where rights matter and is put back after
 * each test.
 */
#include "UiEntryPoints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EntryMachine.h"
#include "DriverRegistration.h"
#include "PrinterDataCache.h"
#include "platform/settings.h"

namespace {

using entrymachine::KeyExists;
using entrymachine::PrinterValue;
using entrymachine::Wide;

// Number of the printer's values.
int CountPrinterValues(const std::string& printer) {
  // Returns -1 when the printer cannot be opened, so that a missing printer is not taken for one
  // with no values.
  HANDLE h = nullptr;
  std::u16string wide = Wide(printer);
  if (!OpenPrinterW(wide.data(), &h, nullptr)) return -1;
  int n = 0;
  WCHAR name[256];
  BYTE data[16];
  for (DWORD i = 0;; ++i) {
    DWORD gotName = 0, type = 0, gotData = 0;
    DWORD status = EnumPrinterDataW(h, i, name, sizeof name, &gotName, &type, data, sizeof data, &gotData);
    // Only the end of the list stops the loop. A value longer than the 16-byte buffer is reported
    // as ERROR_MORE_DATA and still counts as one.
    if (status == ERROR_NO_MORE_ITEMS) break;
    ++n;
  }
  ClosePrinter(h);
  return n;
}

BOOL Event(const std::string& printer, INT event) {
  std::u16string wide = Wide(printer);
  return DrvPrinterEvent(wide.data(), event, 0, 0);
}

// One printer per case, each with a value of its own and the user's keys of this driver.
class PrinterEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetCurrentUser(u"tester", true);
    dir = testmachine::Make();
  }
  // A test may end while another user is current; the next one must not inherit that user.
  void TearDown() override { platform::SetCurrentUser(u"tester", true); }

  // A failed ASSERT in this helper leaves only the helper; the calling test goes on.
  void AddPrinter(const std::string& name) {
    entrymachine::AddModelPrinter(dir, name);
    const DWORD one = 1;
    ASSERT_TRUE(entrymachine::SetPrinterValue(name, u"ProbeValue", REG_DWORD, &one, sizeof one));
    entrymachine::MakeUserValue(UserKey(name), u"QvBoxNumber", 5);
  }
  static std::u16string UserKey(const std::string& name) { return u"SOFTWARE\\Zembria Orlo\\" + Wide(name); }

  std::string dir;
};

TEST_F(PrinterEventsTest, EachEventAgainstTheRegistry) {
  struct Case {
    INT event;
    bool registered;  // "UMDriverInstalled" and "SPLUserModePrinterDriver" written
    bool valuesKept;  // the printer's values
    bool userKeyKept;
  };
  // Three outcomes besides no change: initialize, cache refresh and configuration update register
  // the driver; both connection and cache deletion remove only the user's key; deleting the
  // printer removes its values as well. The numbers 0 and 9 lie just outside the defined events 1
  // to 8 and must succeed without any effect.
  const Case cases[] = {
      {0, false, true, true},
      {PRINTER_EVENT_ADD_CONNECTION, false, true, true},  // bound without all access: no write reaches the printer
      {PRINTER_EVENT_DELETE_CONNECTION, false, true, false},
      {PRINTER_EVENT_INITIALIZE, true, true, true},
      {PRINTER_EVENT_DELETE, false, false, false},
      {PRINTER_EVENT_CACHE_REFRESH, true, true, true},
      {PRINTER_EVENT_CACHE_DELETE, false, true, false},
      {PRINTER_EVENT_ATTRIBUTES_CHANGED, false, true, true},
      {PRINTER_EVENT_CONFIGURATION_UPDATE, true, true, true},
      {9, false, true, true},
  };
  for (const Case& c : cases) {
    // Each event gets a printer of its own, such as E3 for initialize, so that no case sees what
    // an earlier one wrote.
    const std::string printer = "E" + std::to_string(c.event);
    AddPrinter(printer);
    EXPECT_TRUE(Event(printer, c.event)) << c.event;
    EXPECT_EQ(PrinterValue(printer, u"UMDriverInstalled").found, c.registered) << c.event;
    EXPECT_EQ(PrinterValue(printer, u"SPLUserModePrinterDriver").found, c.registered) << c.event;
    EXPECT_EQ(PrinterValue(printer, u"ProbeValue").found, c.valuesKept) << c.event;
    EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, UserKey(printer)), c.userKeyKept) << c.event;
    if (!c.valuesKept) {
      // The count also covers the values the model setup and the driver wrote, not just the probe;
      // a printer that no longer opens would give -1 and fail.
      EXPECT_EQ(CountPrinterValues(printer), 0) << c.event << ": every value of the printer";
    }
    if (c.registered) {
      EXPECT_TRUE(PrinterValue(printer, u"QvPluginSupport").found) << c.event;
      EXPECT_TRUE(PrinterValue(printer, u"Setup").found) << c.event;
      EXPECT_FALSE(PrinterValue(printer, u"UniversalZembriaDevice").found) << c.event;
    }
  }
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, u"SOFTWARE\\Zembria Orlo")) << "the vendor's key itself stays";
}

TEST_F(PrinterEventsTest, UnknownPrinterFailsTheEventsTheDriverHandles) {
  for (INT event = 0; event <= 9; ++event) {
    // Events 0, 7 and 9 succeed even here, because they need nothing from the printer; the other
    // seven fail when it cannot be found.
    const bool handled = event >= 1 && event <= 8 && event != PRINTER_EVENT_ATTRIBUTES_CHANGED;
    EXPECT_EQ(Event("Nowhere", event), handled ? FALSE : TRUE) << event;
  }
}

TEST_F(PrinterEventsTest, ARegisteredPrinterIsNotRegisteredAgain) {
  AddPrinter("Office");
  const DWORD one = 1;
  // With the mark set beforehand, initialize still succeeds but skips the whole registration, so
  // neither of the values below appears.
  ASSERT_TRUE(entrymachine::SetPrinterValue("Office", u"UMDriverInstalled", REG_DWORD, &one, sizeof one));
  EXPECT_TRUE(Event("Office", PRINTER_EVENT_INITIALIZE));
  EXPECT_FALSE(PrinterValue("Office", u"SPLUserModePrinterDriver").found);
  EXPECT_FALSE(PrinterValue("Office", u"QvPluginSupport").found);
}

TEST_F(PrinterEventsTest, AUniversalDriverIsMarked) {
  testmachine::Admin(dir, {"install-driver", dir + "/driverfiles", "--name", "Zembria Orlo Universal"});
  testmachine::Admin(dir, {"add-printer", "Uni", "--driver", "Zembria Orlo Universal", "--port", "OUT:", "--data-file",
                           std::string(ZO_MODELS_DIR) + "/M420DN.MDX"});
  EXPECT_TRUE(Event("Uni", PRINTER_EVENT_INITIALIZE));
  entrymachine::Value marker = PrinterValue("Uni", u"UniversalZembriaDevice");
  ASSERT_TRUE(marker.found);
  EXPECT_EQ(marker.type, static_cast<DWORD>(REG_DWORD));
  // The number 1 as a 32-bit little-endian value.
  EXPECT_EQ(marker.bytes, (std::vector<BYTE>{1, 0, 0, 0}));
}

// A user who may not administer the printer cannot delete its values: the removal stops at
// the first refusal instead of trying again, and still removes the user's own keys.
TEST_F(PrinterEventsTest, DeleteStopsAtTheFirstRefusedValue) {
  AddPrinter("Office");
  const int before = CountPrinterValues("Office");
  platform::SetCurrentUser(u"visitor", false);
  // HKEY_CURRENT_USER now means the visitor's keys, so this makes a second key of the same path
  // beside the one AddPrinter made for the tester.
  entrymachine::MakeUserValue(UserKey("Office"), u"QvBoxNumber", 6);
  // The event reports success although the values could not be deleted.
  EXPECT_TRUE(Event("Office", PRINTER_EVENT_DELETE));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, UserKey("Office")));
  // Back to the first user, whose own key can only be looked up while that user is current.
  platform::SetCurrentUser(u"tester", true);
  EXPECT_EQ(CountPrinterValues("Office"), before);
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, UserKey("Office"))) << "another user's keys stay";
}

// The BIDI Support key goes with the printer only when the driver name equals the printer's.
TEST_F(PrinterEventsTest, BidiKeyGoesWhenTheDriverNameIsThePrintersName) {
  testmachine::AddPrinter(dir, "Zembria Orlo Test");  // its driver is "Zembria Orlo Test"
  AddPrinter("Office");
  for (const char* name : {"Zembria Orlo Test", "Office"})
    entrymachine::MakeUserValue(u"SOFTWARE\\Zembria Orlo\\BIDI Support\\" + Wide(name), u"Marker", 1);
  // Both printers get the same event and both have a BIDI key, so the driver's name is what
  // decides between them.
  EXPECT_TRUE(Event("Zembria Orlo Test", PRINTER_EVENT_DELETE_CONNECTION));
  EXPECT_TRUE(Event("Office", PRINTER_EVENT_DELETE_CONNECTION));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"SOFTWARE\\Zembria Orlo\\BIDI Support\\Zembria Orlo Test"));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, u"SOFTWARE\\Zembria Orlo\\BIDI Support\\Office"));
}

TEST_F(PrinterEventsTest, CacheRefreshEmptiesTheThreadsCache) {
  AddPrinter("Office");
  ASSERT_NE(GetCachedPrinterData(nullptr, u"Office", true, true), nullptr);
  ASSERT_EQ(GetPrinterDataCache()->GetCount(), 1);
  // The event runs on the calling thread, so it empties the same cache the lookup above filled.
  EXPECT_TRUE(Event("Office", PRINTER_EVENT_CACHE_REFRESH));
  EXPECT_EQ(GetPrinterDataCache()->GetCount(), 0);
}

}  // namespace

namespace {

// A printer data whose setup data cannot be saved.
class UnsavedSetup : public CPrinterData {
 public:
  bool SaveSetupData() override { return false; }
};

// The registration is marked done only after the setup data was saved, so that it runs again.
TEST_F(PrinterEventsTest, RegistrationThatCannotSaveIsNotMarked) {
  AddPrinter("Office");
  {
    UnsavedSetup pd;
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    // The early value is written before the save and stays; the failed save then ends the
    // registration before the mark is written.
    EXPECT_FALSE(RegisterUserModeDriver(&pd));
  }
  EXPECT_TRUE(PrinterValue("Office", u"SPLUserModePrinterDriver").found);
  EXPECT_FALSE(PrinterValue("Office", u"UMDriverInstalled").found);
  // The event binds printer data of its own, whose save works, and since the mark is absent the
  // registration runs in full.
  EXPECT_TRUE(Event("Office", PRINTER_EVENT_INITIALIZE));
  EXPECT_TRUE(PrinterValue("Office", u"UMDriverInstalled").found) << "the next event registers again";
}

}  // namespace
