// The 7-bit or binary choice of a job: the settings switch, the applications whose PostScript
// breaks under TBCP (found by the document title and an open window of theirs), and the
// enciphered job, which is always binary.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "JobHeaderFixture.h"
#include "PdlZpdl.h"
#include "ZpdlTestTools.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "umcore/ChainOpRecords.h"
#include "win/window.h"

namespace {

const std::string kSwitch("\x01M", 2);

class PdlZpdlApplication : public pdltest::JobHeaderTest {
 protected:
  void TearDown() override {
    if (window) DestroyWindow(window);
    pdl.reset();
    JobHeaderTest::TearDown();
  }
  void OpenWindow(const char16_t* title) {
    if (window) DestroyWindow(window);
    window = CreateWindowExW(0, u"#32770", title, WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
  }
  // Answers the bytes DetectApplication wrote and the mode it chose.
  std::string Detect(bool forceBinary, bool* ascii) {
    pdl = std::make_unique<CPdlZpdl>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    TakeOutput();
    pdl->DetectApplication(forceBinary);
    *ascii = pdl->InAsciiMode();
    return TakeOutput();
  }
  HWND window = nullptr;
  std::unique_ptr<CPdlZpdl> pdl;
};

TEST_F(PdlZpdlApplication, ApplicationsFoundByTitleAndWindow) {
  struct Case {
    const char16_t* title;
    const char16_t* window;  // an open top-level window, or none
    bool keepBinaryBit;      // the model keeps Illustrator jobs binary
    bool ascii;
  };
  const std::vector<Case> cases = {
      {u"Report", nullptr, false, false},
      {u"poster.ai", u"Adobe Illustrator CS2", false, true},
      {u"poster.ai", u"Adobe Illustrator CS2", true, false},
      {u"poster.ai", nullptr, false, false},
      {u"poster.ai", u"Adobe PageMaker 7.0", false, false},
      {u"leaflet.p65", u"Adobe PageMaker 7.0", false, true},
      {u"leaflet.pm6", u"Adobe PageMaker 6.5", false, true},
      {u"leaflet.p65", u"Notepad", false, false},
      {u"Untitled-2", u"Adobe PageMaker 7.0", false, true},
      {u"Untitled-2.txt", u"Adobe PageMaker 7.0", false, false},
      {u"Report", u"Adobe PageMaker 7.0", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title, c.title + std::char_traits<char16_t>::length(c.title)) + (c.keepBinaryBit ? " bit" : ""));
    if (c.window) {
      OpenWindow(c.window);
    } else if (window) {
      DestroyWindow(window);
      window = nullptr;
    }
    SetModelBit(modelrec::ModelBit::NoIllustratorAscii, c.keepBinaryBit);
    SetDocumentName(c.title);
    bool ascii = false;
    EXPECT_EQ(Detect(false, &ascii), c.ascii ? "" : kSwitch);
    EXPECT_EQ(ascii, c.ascii);
  }
}

// The settings switch asks for 7-bit output without any application; an enciphered job is
// binary whatever the application.
TEST_F(PdlZpdlApplication, SettingsAndEncipheredJobs) {
  bool ascii = false;
  Set(SETTINGS_FIELD(ImageFlags), static_cast<uint16_t>(1u << 6));
  EXPECT_EQ(Detect(false, &ascii), "");
  EXPECT_TRUE(ascii);
  Set(SETTINGS_FIELD(ImageFlags), static_cast<uint16_t>(2u << 6));
  EXPECT_EQ(Detect(false, &ascii), kSwitch);
  EXPECT_FALSE(ascii);
  OpenWindow(u"Adobe PageMaker 7.0");
  SetDocumentName(u"leaflet.p65");
  EXPECT_EQ(Detect(true, &ascii), kSwitch);
  EXPECT_FALSE(ascii);
}

// A whole job from PageMaker: no TBCP switch anywhere ahead of the document, a valid DSC
// structure, and Ghostscript renders it.
TEST_F(PdlZpdlApplication, PageMakerJobGoesOutSevenBit) {
  OpenWindow(u"Adobe PageMaker 7.0");
  SetDocumentName(u"leaflet.p65");
  pdl = std::make_unique<CPdlZpdl>();
  pdl->SetPdlNumber(1);
  pdl->Attach(job);
  TakeOutput();
  uint32_t* flags = job->GetSheetFlags();
  ASSERT_EQ(pdl->StartDoc(1), 0);
  *flags = (*flags & ~uint32_t{kSheetStarts | kSheetEnds}) | kSheetStarts;
  ASSERT_EQ(pdl->StartPage(1, 0), 0);
  *flags = (*flags & ~uint32_t{kSheetStarts | kSheetEnds}) | kSheetEnds;
  ASSERT_EQ(pdl->EndPage(1, 0), 0);
  ASSERT_EQ(pdl->EndDoc(1), 0);
  EXPECT_TRUE(pdl->InAsciiMode());
  std::string before;
  const std::string document = zpdltest::PostScriptPart(TakeOutput(), &before);
  EXPECT_EQ(before.find(kSwitch), std::string::npos);
  EXPECT_EQ(zpdltest::CheckDsc(document), "");
  const std::string pgm = zpdltest::SaveTemp("pagemaker-job.pgm", "");
  const zpdltest::ToolResult gs = zpdltest::Ghostscript(document, "pgmraw", pgm, "-r18");
  EXPECT_EQ(gs.code, 0) << gs.out;
}

// With application PostScript the prolog carries the fonts and data the application sent
// ahead of the document, then the Acrobat CID-map mend; Ghostscript runs the whole job.
TEST_F(PdlZpdlApplication, ApplicationPrologCarriesQueuedDataAndPatch) {
  const std::string queued = "/QueuedMark 7 def\n";
  PassThroughOp head{};
  head.kind = kPassThroughSpecial2;
  head.totalLength = head.chunkLength = static_cast<uint32_t>(queued.size());
  std::vector<uint8_t> record(sizeof head + queued.size());
  std::memcpy(record.data(), &head, sizeof head);
  std::memcpy(record.data() + sizeof head, queued.data(), queued.size());
  job->DispatchPassThrough(reinterpret_cast<PassThroughOp*>(record.data()));
  job->SetPassThroughFlag(true);
  job->DispatchStartDoc(false);
  pdl = std::make_unique<CPdlZpdl>();
  pdl->SetPdlNumber(1);
  pdl->Attach(job);
  TakeOutput();
  uint32_t* flags = job->GetSheetFlags();
  ASSERT_EQ(pdl->StartDoc(1), 0);
  *flags = (*flags & ~uint32_t{kSheetStarts | kSheetEnds}) | kSheetStarts;
  ASSERT_EQ(pdl->StartPage(1, 0), 0);
  *flags = (*flags & ~uint32_t{kSheetStarts | kSheetEnds}) | kSheetEnds;
  ASSERT_EQ(pdl->EndPage(1, 0), 0);
  ASSERT_EQ(pdl->EndDoc(1), 0);
  job->SetPassThroughFlag(false);
  const std::string document = zpdltest::PostScriptPart(TakeOutput());
  const size_t basic = document.find("%%BeginResource: Macro_Basic\n");
  const size_t data = document.find(queued);
  const size_t patch = document.find("%%BeginResource: Acrbat6.0_Patch\n");
  const size_t end = document.find("%%EndProlog\n");
  ASSERT_NE(basic, std::string::npos);
  ASSERT_NE(data, std::string::npos) << document.substr(0, 400);
  ASSERT_NE(patch, std::string::npos);
  EXPECT_LT(basic, data);
  EXPECT_LT(data, patch);
  EXPECT_LT(patch, end);
  EXPECT_EQ(document.find("%%EndResource\n", patch), document.rfind("%%EndResource\n", end));
  EXPECT_EQ(zpdltest::CheckDsc(document), "");
  const std::string pgm = zpdltest::SaveTemp("application-prolog.pgm", "");
  const zpdltest::ToolResult gs =
      zpdltest::Ghostscript(document + "\n(Mark ) print QueuedMark ==\n", "pgmraw", pgm, "-r18");
  EXPECT_EQ(gs.code, 0) << gs.out;
  EXPECT_NE(gs.out.find("Mark 7"), std::string::npos) << gs.out;
}

}  // namespace
