// The document-event rules of two processes, run by this program under their names (see
// CMakeLists.txt): Word printing through the 64-bit print host splwow64, and Acrobat Reader.
#include "DocumentEventsFixture.h"

namespace {

using namespace docevtest;

// Word printing through splwow64 (this program run under that name, see CMakeLists.txt): a
// cancelled prompt makes the next STARTDOC of the process fail at once, and the one after it
// runs; a cancelled save-as-PDF prompt does not.
TEST_F(DocumentEventsTest, WordUnderSplwow64RefusesTheNextDocumentOnce) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  ASSERT_NE(std::strstr(path, "splwow64"), nullptr) << "this test runs as splwow64.exe";
  static bool attached = LibraryProcessAttach(GetModuleHandleW(nullptr)) != FALSE;
  ASSERT_TRUE(attached);
  EnablePdev(devmode);
  DOCINFOW word{sizeof(DOCINFOW), u"Microsoft Word - Report.docx", nullptr, nullptr, 0};
  DOCINFOW* docPointer = &word;
  auto startDoc = [&] {
    SetLastError(0);
    return DrvDocumentEvent(printer, hdc, DOCUMENTEVENT_STARTDOC, sizeof docPointer, &docPointer, 0, nullptr);
  };
  docevents::SetPromptHooks({[](CPrinterData*, const DOCINFOW*) { return docevents::PromptAnswer::kCancelled; }});
  EXPECT_EQ(startDoc(), -1);
  docevents::SetPromptHooks({});
  g_escapes.clear();
  EXPECT_EQ(startDoc(), -1) << "the next document of the process is refused at once";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINT_CANCELLED));
  EXPECT_EQ(std::count(g_escapes.begin(), g_escapes.end(), privesc::kGetPromptFields), 0) << "without prompts";
  EXPECT_EQ(startDoc(), 1) << "and the one after it runs";
  docevents::PromptHooks pdf{};
  pdf.savePdf = [](CPrinterData*, const DOCINFOW*) { return docevents::PromptAnswer::kCancelled; };
  docevents::SetPromptHooks(pdf);
  EXPECT_EQ(startDoc(), -1);
  docevents::SetPromptHooks({});
  EXPECT_EQ(startDoc(), 1) << "a cancelled save-as-PDF prompt leaves the next document alone";
}

// Acrobat Reader (this program run as AcroRd32.exe): RESETDCPRE gives the application's new
// DEVMODE the print quality of the one it created the DC with.
TEST_F(DocumentEventsTest, AcrobatResetKeepsTheCreateDcQuality) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  ASSERT_NE(std::strstr(path, "AcroRd32.exe"), nullptr) << "this test runs as AcroRd32.exe";
  EnablePdev(devmode);
  std::vector<BYTE> created = devmode, reset = devmode;
  reinterpret_cast<DEVMODEW*>(created.data())->dmPrintQuality = 300;
  reinterpret_cast<DEVMODEW*>(reset.data())->dmPrintQuality = 1200;
  DOCEVENT_CREATEDCPRE create{const_cast<LPWSTR>(u"Zembria Orlo Test"), const_cast<LPWSTR>(kPrinter),
                              reinterpret_cast<DEVMODEW*>(created.data()), FALSE};
  DEVMODEW* handed = nullptr;
  ASSERT_EQ(event(printer, hdc, DOCUMENTEVENT_CREATEDCPRE, sizeof create, &create, sizeof handed, &handed), 1);
  ASSERT_EQ(event(printer, hdc, DOCUMENTEVENT_CREATEDCPOST, sizeof handed, &handed, 0, nullptr), 1);
  DEVMODEW* application = reinterpret_cast<DEVMODEW*>(reset.data());
  DEVMODEW* again = nullptr;
  ASSERT_EQ(event(printer, hdc, DOCUMENTEVENT_RESETDCPRE, sizeof application, &application, sizeof again, &again), 1);
  EXPECT_EQ(application->dmPrintQuality, 300);
  ASSERT_EQ(event(printer, hdc, DOCUMENTEVENT_RESETDCPOST, sizeof again, &again, 0, nullptr), 1);
}

}  // namespace
