// The control object's storage helpers and language resources, on the sample printers' machine
// through the object itself (as the operations of the data ids use them): deleting a printer
// value, the resource libraries beside the driver file and the language of the texts chosen
// over them, the COM apartment the object holds for its thread, and the message of a printer
// whose driver information cannot be read.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

#include "SettingsApiCaller.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ResourceStrings.h"
#include "printerdata/SetupDataLayout.h"
#include "settingsapi/DriverControl.h"
#include "testmachine.h"
#include "win/msxml.h"
#include "zotest.h"

namespace storagetest {
namespace {

using settingsapi::CDriverControl;
namespace err = settingsapi::err;

constexpr const char16_t* kPrinters[] = {testmachine::kMono, testmachine::kColour};

HANDLE OpenByName(const char16_t* printer, DWORD access) {
  std::u16string name = printer;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  HANDLE h = nullptr;
  return OpenPrinterW(reinterpret_cast<LPWSTR>(name.data()), &h, access ? &defaults : nullptr) ? h : nullptr;
}

// A control object over the printer (a handle of the access given, or the default one), its
// handle its own; destroyed at the end of the scope.
struct Control {
  explicit Control(const char16_t* printer, DWORD access = 0)
      : c(CDriverControl::Create(OpenByName(printer, access), true, u"")) {}
  ~Control() { CDriverControl::Destroy(c); }
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  CDriverControl* c;
};

class SettingsApiStorage : public ::testing::Test {
 protected:
  void SetUp() override { machine = testmachine::Make(testmachine::SamplePrinters()); }
  testmachine::Machine machine;
};

TEST_F(SettingsApiStorage, RemovingAPrinterValueAnswersWhetherItWasThere) {
  Control control(testmachine::kMono, PRINTER_ALL_ACCESS);
  ASSERT_NE(control.c, nullptr);
  CDriverControl& c = *control.c;
  // Refused arguments are recorded under the helper's name.
  for (const bool nullHandle : {true, false}) {
    SCOPED_TRACE(nullHandle);
    EXPECT_FALSE(c.RemoveRegData(nullHandle ? nullptr : c.Printer(), nullHandle ? "Setup" : nullptr));
    EXPECT_EQ(c.LastOperation(), "RemoveRegData");
    EXPECT_EQ(c.LastError(), err::kArgument);
  }
  std::u16string value = u"ApiScratch";
  const DWORD word = 5;
  ASSERT_EQ(SetPrinterDataW(c.Printer(), reinterpret_cast<LPWSTR>(value.data()), REG_DWORD,
                            reinterpret_cast<LPBYTE>(const_cast<DWORD*>(&word)), sizeof word),
            static_cast<DWORD>(ERROR_SUCCESS));
  c.Fail("Earlier", err::kEnumeration);
  EXPECT_TRUE(c.RemoveRegData(c.Printer(), "ApiScratch"));
  EXPECT_TRUE(apicaller::StoredValue(testmachine::kMono, u"ApiScratch").empty());
  // Gone now, as a value never stored: false, and the last error is what it was.
  EXPECT_FALSE(c.RemoveRegData(c.Printer(), "ApiScratch"));
  EXPECT_FALSE(c.RemoveRegData(c.Printer(), "NeverStored"));
  EXPECT_EQ(c.LastOperation(), "Earlier");
  EXPECT_EQ(c.LastError(), err::kEnumeration);
  EXPECT_FALSE(apicaller::StoredValue(testmachine::kMono, u"Setup").empty());
}

TEST_F(SettingsApiStorage, TheLanguageOfTheTextsIsChosenOverTheResourceLibrary) {
  constexpr uint16_t kEnglish = 9;
  // The printer's language override (German) for the colour printer; the monochrome one names
  // French but has the override off.
  apicaller::ChangeSetup(testmachine::kColour, [](SetupData* s) {
    WriteField(s, SetupField::LanguageOverrideOn, uint8_t{1});
    WriteField(s, SetupField::LanguageOverride, uint32_t{0x10407});
  });
  apicaller::ChangeSetup(testmachine::kMono, [](SetupData* s) {
    WriteField(s, SetupField::LanguageOverrideOn, uint8_t{0});
    WriteField(s, SetupField::LanguageOverride, uint32_t{0x040C});
  });
  struct Row {
    const char* what;
    int32_t language;
    uint16_t mono, colour;  // the language the texts are read in after it
  };
  const uint16_t user = CResourceManager::GetUserLanguage();
  const Row rows[] = {
      {"German", 0x0407, 0x0407, 0x0407},
      {"Portuguese of Brazil: table 174", 0x0416, 0x0416, 0x0416},
      {"Portuguese of Portugal: table 194, which the library lacks", 0x0816, kEnglish, kEnglish},
      {"Russian: no table", 0x0419, kEnglish, kEnglish},
      {"US English", 0x0409, 0x0409, 0x0409},
      {"the override: English without one", CDriverControl::kResourceOverrideLanguage, kEnglish, 0x0407},
      {"the user's language", CDriverControl::kResourceUserLanguage, user, user},
  };
  for (const char16_t* printer : kPrinters) {
    SCOPED_TRACE(apicaller::Name(printer));
    Control control(printer);
    ASSERT_NE(control.c, nullptr);
    CDriverControl& c = *control.c;
    EXPECT_FALSE(c.LoadLangIDResource(0x0407)) << "nothing loaded yet";
    EXPECT_EQ(c.LastOperation(), "LoadLangIDResource");
    EXPECT_EQ(c.LastError(), err::kState);
    ASSERT_TRUE(c.LoadResourceDlls());
    const HMODULE library = c.ResourceStringsLibrary();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(c.TextLanguage(), kEnglish);
    for (const Row& row : rows) {
      SCOPED_TRACE(row.what);
      EXPECT_TRUE(c.LoadLangIDResource(row.language));
      EXPECT_EQ(c.TextLanguage(), printer == testmachine::kMono ? row.mono : row.colour);
    }
    // Loaded once: a second load keeps the library and starts again from English.
    ASSERT_TRUE(c.LoadResourceDlls());
    EXPECT_EQ(c.ResourceStringsLibrary(), library);
    EXPECT_EQ(c.TextLanguage(), kEnglish);
  }
}

TEST_F(SettingsApiStorage, ASecondFamilyModelNeedsTheSecondStringsLibrary) {
  Control first(testmachine::kMono);
  ASSERT_NE(first.c, nullptr);
  const uint32_t flagsA = modelrec::Value(first.c->ModelCaps(), modelrec::Model::FlagsA);
  ASSERT_EQ(flagsA & modelrec::ModelBit::FamilyInForce, 0u) << "the sample model is of the first family";
  ASSERT_TRUE(first.c->LoadResourceDlls());
  ASSERT_EQ(testmachine::EditModelWord(machine.dir, testmachine::kMono, flagsA,
                                       flagsA | modelrec::ModelBit::FamilyInForce.mask),
            "");
  Control second(testmachine::kMono);
  ASSERT_NE(second.c, nullptr);
  // Refused, and tried again at the next call (the machine has no second strings library).
  for (int call = 0; call < 2; ++call) {
    second.c->Fail("Earlier", err::kEnumeration);
    EXPECT_FALSE(second.c->LoadResourceDlls());
    EXPECT_EQ(second.c->LastOperation(), "LoadResourceDlls");
    EXPECT_EQ(second.c->LastError(), err::kResourceLibrary);
  }
  EXPECT_NE(second.c->ResourceStringsLibrary(), nullptr);
  EXPECT_EQ(second.c->SecondStringsLibrary(), nullptr);
  EXPECT_FALSE(second.c->ResourcesLoaded());
}

// Whether the thread may create a COM object (the XML document class).
bool ComUsable() {
  IUnknown* object = nullptr;
  const HRESULT hr = CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                      reinterpret_cast<void**>(&object));
  if (object) object->Release();
  return hr != CO_E_NOTINITIALIZED;
}

TEST_F(SettingsApiStorage, TheControlObjectHoldsCOMForItsThreadWhileItIsOpen) {
  for (const bool threadHadCom : {false, true}) {
    SCOPED_TRACE(threadHadCom);
    std::thread([threadHadCom] {
      if (threadHadCom) ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
      EXPECT_EQ(ComUsable(), threadHadCom);
      {
        Control control(testmachine::kMono);
        ASSERT_NE(control.c, nullptr);
        EXPECT_TRUE(ComUsable());
      }
      // Closed: the thread is as it was.
      EXPECT_EQ(ComUsable(), threadHadCom);
      if (threadHadCom) CoUninitialize();
      EXPECT_FALSE(ComUsable());
    }).join();
  }
}

TEST_F(SettingsApiStorage, APrinterWithoutDriverInformationIsToldAndNotOpened) {
  HANDLE printer = nullptr;
  std::u16string name = testmachine::kMono;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(reinterpret_cast<LPWSTR>(name.data()), &printer, &all));
  ASSERT_TRUE(DeletePrinter(printer));
  platform::ClearMessageBoxLog();
  EXPECT_EQ(CDriverControl::Create(printer, false, u""), nullptr);
  const std::vector<platform::MessageBoxRecord> boxes = platform::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"ERROR");
  const std::u16string text = boxes[0].text;
  EXPECT_EQ(text.rfind(u"GetDriverInfo failed.\n(GetLastError:", 0), 0u) << std::string(text.begin(), text.end());
  EXPECT_EQ(text.back(), u')');
  ClosePrinter(printer);
}

}  // namespace
}  // namespace storagetest
