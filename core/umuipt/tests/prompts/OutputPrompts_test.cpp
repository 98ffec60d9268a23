// The prompts of the job's output: the printer picture before an envelope job with the 3D
// printer-view stand-in (the calls it receives, the picture, the dialog without it), and the
// save-as-PDF prompt (default names, redirected output, the file dialog and its loop).
#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "JobPrompt.h"
#include "Printer3DDlg.h"
#include "PromptMachine.h"
#include "PromptRecordsLayout.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;

// A path that does not open gives an empty list, because the first getline fails.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The host path of a path on the machine's "C:" drive.
std::string HostPath(const std::u16string& path) {
  // substr(2) drops the drive letter and colon, so C:\out\old.pdf becomes the root followed by
  // /out/old.pdf. The cast keeps one byte of each character, so the paths passed in must be ASCII.
  std::string host = platform::WindowsRoot();
  for (char16_t c : path.substr(2)) host.push_back(c == u'\\' ? '/' : static_cast<char>(c));
  return host;
}

// Creates the key when it is missing and opens it otherwise. The ASSERT leaves just this helper
// when it fails; the calling test goes on.
void SetShared(const char16_t* name, DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zembria Orlo\\Shared Files", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

// Runs the real prompt against a library that writes down the calls it gets. The record's path
// reaches the library through an environment variable, and a test that wants the picture calls
// InstallLibrary before it shows the prompt.
class PrinterPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    promptmachine::Make();
    // The counter gives each test of the process its own record, so calls written by an earlier
    // test cannot be read as this one's.
    record_ = zotest::TempDir() + "/vis3d-" + std::to_string(++counter_) + ".txt";
    setenv("ZO_VIS3D_RECORD", record_.c_str(), 1);
    ASSERT_TRUE(data_.Initialize(nullptr, promptmachine::kPrinter, kEnvironmentX64, true, true, nullptr));
    platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  }
  // The variable, the responder and the dialog steps belong to the process and not to the fixture,
  // so they would carry over into the next test.
  void TearDown() override {
    unsetenv("ZO_VIS3D_RECORD");
    platform::SetMessageBoxResponder({});
    platform::ClearDialogSteps();
  }
  void InstallLibrary() {
    zotest::ReplaceWithCopy(std::string(ZO_STANDIN_DIR) + "/VZ3MQX64.dll", HostPath(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZ3MQX64.dll"));
  }
  // A model of kind 1 and sub-kind 5 whose job takes its paper from source 2.
  void PictureModel() {
    ModelRecord* model = data_.GetModelInfo();
    // The mask clears bits 5 to 12 first; or-ing alone could only add bits to the values the model
    // record already holds.
    const uint32_t flags = ReadField(model, modelrec::Model::FlagsB) & ~0x1FE0u;
    WriteField(model, modelrec::Model::FlagsB, flags | (1u << modelrec::ModelBit::KindShift) |
                                                   (5u << modelrec::ModelBit::SubKindShift));
    // Source 2 returns in the expected SetHighlight call as 0x4, which is 1 << 2.
    data_.GetDevMode()->dmDefaultSource = 2;
  }
  // Shows the question with the printer picture as the job's prompt shows it, runs user on it
  // through the sheet driver and answers the prompt's answer; every action must have found its
  // control.
  int Show(const std::function<void(sheetdriver::Driver&)>& user) {
    // -1 is neither IDOK nor IDCANCEL, so a prompt that never answered cannot pass for one that
    // did.
    int answer = -1;
    // The first function opens the prompt and stays in it until the dialog closes; user works the
    // dialog in the meantime. Both capture locals by reference, which holds because RunDialog
    // returns before they go out of scope.
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] {
          CJobPrompt prompt;
          answer = prompt.ShowPrinter3D(&data_, nullptr);
        },
        user);
    EXPECT_EQ(run.failures, "");
    return answer;
  }
  // The question compared with its reference picture, then OK.
  int Run(const std::string& shot) {
    return Show([&](sheetdriver::Driver& d) {
      // The comparison comes before Ok because it needs the open window. An empty text means the
      // picture matches.
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(PROMPT_REFERENCE_DIR) + "/" + shot), "");
      d.Ok();
    });
  }

  // Static, because gtest builds a new fixture object for each test and a plain member would start
  // at 0 again.
  static inline int counter_ = 0;
  std::string record_;
  CPrinterData data_;
  // Built with the fixture, so the cache's lock exists before SetUp calls Initialize.
  promptmachine::LibraryCache cache_;
};

TEST_F(PrinterPicture, TheLibraryDrawsTheConfiguredPrinterWithTheSourceHighlighted) {
  InstallLibrary();
  PictureModel();
  EXPECT_EQ(Run("printer-picture.png"), IDOK);
  const std::vector<std::string> calls = Lines(record_);
  // Order matters here, since the whole vector is compared. The bitmap is asked for twice, first
  // with a null buffer and then with a real one. CreateBmp gets 2 on a machine where the test has
  // set no Show3D value.
  const std::vector<std::string> expected = {
      "Vis3Da_CreateBmp 2",
      "Vis3Da_SetDataPath 0 C:\\Windows\\System32\\spool\\drivers\\x64\\3\\",
      "Vis3Da_SetColor 0 1 0xc19762",
      "Vis3Da_SetColor 0 2 0xb4e119",
      "Vis3Da_SetDistance 0 2.60",
      "Vis3Da_SetOption 0 16",
      "Vis3Da_SetAlert window 0",
      "Vis3Da_SetHighlight 0 0x0 0x4",
      "Vis3Da_GetBitmapStream 200 200 null",
      "Vis3Da_GetBitmapStream 200 200 buffer"};
  std::vector<std::string> got;
  // These two calls are left out of the exact comparison and checked by their beginnings below.
  // rfind with position 0 can match only at the start, so it works as a starts-with test.
  for (const std::string& call : calls)
    if (call.rfind("Vis3Da_CheckDisplayDriver", 0) != 0 && call.rfind("Vis3Da_SetPicture", 0) != 0) got.push_back(call);
  EXPECT_EQ(got, expected);
  // Stops the test before calls[0] is read from an empty record.
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].rfind("Vis3Da_CheckDisplayDriver C:\\", 0), 0u);
  // The 1 and the 5 are the kind and sub-kind that PictureModel wrote.
  EXPECT_NE(std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("Vis3Da_SetPicture 0 1 5 ", 0) == 0; }),
            calls.end());
}

TEST_F(PrinterPicture, WithoutTheLibraryTheQuestionStaysAndCancelCancels) {
  EXPECT_EQ(Show([](sheetdriver::Driver& d) {
              EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(PROMPT_REFERENCE_DIR) + "/printer-no-picture.png"), "");
              d.Cancel();
            }),
            IDCANCEL);
  // No record file means that no library call was written down.
  EXPECT_FALSE(fs::exists(record_));
}

TEST_F(PrinterPicture, TheMachineSwitchesChooseTheModeOrTurnThePictureOff) {
  InstallLibrary();
  PictureModel();
  // Show3D 2 makes CreateBmp receive 1, where the test without the value sees 2; the reference
  // picture is the same.
  SetShared(u"Show3D", 2);
  EXPECT_EQ(Run("printer-picture.png"), IDOK);
  // Entry 0 is the CheckDisplayDriver call, so the mode is in entry 1.
  EXPECT_EQ(Lines(record_)[1], "Vis3Da_CreateBmp 1");
  // Without this the first run's GetBitmapStream lines could still be read after the second run
  // and fail the loop below.
  fs::remove(record_);
  SetShared(u"Show3D", 0);
  EXPECT_EQ(Show([](sheetdriver::Driver& d) { d.Ok(); }), IDOK);
  // Just the fetching of a picture is ruled out; other calls may appear in the record.
  for (const std::string& call : Lines(record_)) EXPECT_EQ(call.rfind("Vis3Da_GetBitmapStream", 0), std::string::npos);
}

// The two lines of the "no picture" text: centred on half the paint rectangle's right edge,
// 10 pixels above and below half of what its bottom leaves beside the picture's height.
TEST(PrinterPictureTables, NoPictureTextPlacement) {
  // First row: x is 258 / 2 = 129, and half of 430 - 200 is 115, which gives 105 and 125. Second
  // row: nothing is left beside the height, so the lines fall at -10 and 10. Third row: 121 / 2 is
  // cut to 60, and half of 301 - 200 is cut to 50, which gives 40 and 60.
  struct Case {
    RECT paint, picture;
    int x, firstY, secondY;
  } cases[] = {
      {{0, 0, 258, 430}, {11, 50, 247, 250}, 129, 105, 125},  // the whole dialog
      {{0, 0, 300, 200}, {0, 0, 300, 200}, 150, -10, 10},     // the picture fills it
      {{20, 40, 121, 301}, {11, 50, 247, 250}, 60, 40, 60},   // a part of it; its left and top play no part
  };
  for (const Case& c : cases) {
    const CPrinter3DDlg::NoPictureLines at = CPrinter3DDlg::NoPicturePlacement(c.paint, c.picture);
    EXPECT_EQ(at.x, c.x) << c.paint.right << "x" << c.paint.bottom;
    EXPECT_EQ(at.firstY, c.firstY) << c.paint.right << "x" << c.paint.bottom;
    EXPECT_EQ(at.secondY, c.secondY) << c.paint.right << "x" << c.paint.bottom;
  }
}

TEST(PrinterPictureTables, CameraDistancesAndTheModelsWithout) {
  // call is the expected return value. Where it is false, distance and left are fillers that the
  // loop does not compare.
  struct Case {
    uint32_t kind, subKind;
    bool call;
    float distance;
    bool left;
  } cases[] = {{1, 1, true, 1.6f, false},  {1, 8, false, 0, false},  {1, 16, true, 1.5f, true}, {1, 100, true, 2.0f, false},
               {2, 1, false, 0, false},    {2, 8, true, 1.75f, true}, {2, 13, true, 2.9f, false}, {2, 12, false, 0, false},
               {3, 1, false, 0, false}};
  for (const Case& c : cases) {
    // Both are reset for each row, so a result left by the row before cannot satisfy the checks.
    float distance = 0;
    bool left = false;
    EXPECT_EQ(CPrinter3DDlg::CameraDistance(c.kind, c.subKind, &distance, &left), c.call) << c.kind << "/" << c.subKind;
    if (!c.call) continue;
    EXPECT_FLOAT_EQ(distance, c.distance) << c.kind << "/" << c.subKind;
    EXPECT_EQ(left, c.left) << c.kind << "/" << c.subKind;
  }
}

TEST(SavePdfNames, DefaultFileNamesOfDocuments) {
  // The application's name before the dash goes, and the last extension gives way to .pdf:
  // notes.final.txt keeps notes.final. Characters that Windows file names forbid become one
  // underscore each, so the six after q give six. The Excel title without an extension gives an
  // empty name.
  struct Case {
    std::u16string document, name;
  } cases[] = {{u"Microsoft Word - Report.docx", u"Report.pdf"},
               {u"Microsoft Excel - Book1", u""},
               {u"a/b:c", u"a_b_c.pdf"},
               {u"notes.final.txt", u"notes.final.pdf"},
               {u"Microsoft PowerPoint - Talk.pptx", u"Talk.pdf"},
               {u"q?\"<>|*", u"q______.pdf"}};
  for (const Case& c : cases)
    EXPECT_EQ(pdfname::DefaultName(c.document), c.name) << std::string(c.document.begin(), c.document.end());
}

class SavePdf : public ::testing::Test {
 protected:
  void SetUp() override {
    // The port changes before Initialize, so the printer data is set up on the printer as the
    // prompt will find it.
    promptmachine::MoveToOutPort(promptmachine::Make());
    ASSERT_TRUE(data_.Initialize(nullptr, promptmachine::kPrinter, kEnvironmentX64, true, true, nullptr));
    SetupData* s = data_.GetSetupData();
    WriteField(s, SetupField::PdlId, PdlLanguage::Pdf);
    WriteField(s, SetupField::PdfSaveFlags, static_cast<uint16_t>(SetupPdfBit::SaveToFile));
    // The folder test counts the logged boxes, so the log has to start empty.
    platform::ClearMessageBoxLog();
  }
  // The tests' responders capture locals by reference and must not outlive the test body.
  void TearDown() override {
    platform::SetFileDialogResponder({});
    platform::SetMessageBoxResponder({});
  }
  CPrinterData data_;
  promptmachine::LibraryCache cache_;
};

TEST_F(SavePdf, TheChosenFileReachesTheJobAndAnExistingOneIsConfirmed) {
  const std::string existing = HostPath(u"C:\\out\\old.pdf");
  fs::create_directories(fs::path(existing).parent_path());
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // prompt looks for it.
  std::ofstream(existing) << "%PDF-1.4";
  // The third answer is a spare: it is used only if the loop wrongly goes on after the second
  // question is answered with OK.
  std::vector<std::u16string> answers = {u"C:\\out\\old.pdf", u"C:\\out\\old.pdf", u"C:\\out\\new.pdf"};
  size_t asked = 0;
  std::u16string firstName;
  platform::SetFileDialogResponder([&](const platform::FileDialogRequest& r) {
    if (asked == 0) firstName = r.initialName;
    // Once the answers run out, an empty name counts as a cancelled dialog, which ends a loop that
    // keeps asking.
    return asked < answers.size() ? answers[asked++] : std::u16string();
  });
  int box = 0;
  platform::SetMessageBoxResponder([&](const std::u16string&, const std::u16string&, UINT) { return ++box == 1 ? IDCANCEL : IDOK; });
  DOCINFOW info{sizeof(DOCINFOW), u"Microsoft Word - Report.docx", nullptr, nullptr, 0};
  CJobPrompt prompt;
  EXPECT_EQ(prompt.PromptSavePdf(&data_, &info), 1);
  EXPECT_EQ(firstName, u"Report.pdf");
  // Cancel in the first overwrite question brings the dialog back; OK in the second keeps the
  // existing file.
  EXPECT_EQ(asked, 2u);
  EXPECT_EQ(promptmachine::ReadUserValue(u"QvPDFFile").Text(), u"C:\\out\\old.pdf");
  // State 0 goes with a name from the dialog; the redirected output in the next test stores 1.
  EXPECT_EQ(promptmachine::ReadUserValue(u"QvPDFFileState").bytes, (std::vector<uint8_t>{0}));
}

TEST_F(SavePdf, OutputRedirectedByTheApplicationNeedsNoDialogAndCancelCancels) {
  bool asked = false;
  platform::SetFileDialogResponder([&](const platform::FileDialogRequest&) {
    asked = true;
    return std::u16string();
  });
  DOCINFOW redirected{sizeof(DOCINFOW), u"Report", u"C:\\Users\\report.pdf", nullptr, 0};
  CJobPrompt prompt;
  EXPECT_EQ(prompt.PromptSavePdf(&data_, &redirected), 1);
  EXPECT_FALSE(asked);
  EXPECT_EQ(promptmachine::ReadUserValue(u"QvPDFFileState").bytes, (std::vector<uint8_t>{1}));
  // Ne01: is a port name and not a file, so the dialog is still needed. Its empty answer cancels
  // the job, and the state goes from the 1 of the first call back to 0.
  DOCINFOW network{sizeof(DOCINFOW), u"Report", u"Ne01:", nullptr, 0};
  EXPECT_EQ(prompt.PromptSavePdf(&data_, &network), jobprompt::kCancel) << "the file dialog was cancelled";
  EXPECT_TRUE(asked);
  EXPECT_EQ(promptmachine::ReadUserValue(u"QvPDFFileState").bytes, (std::vector<uint8_t>{0}));
}

// The fixed output folder: made level by level when missing; one that cannot be made stops the
// job after the warning, whatever error the making gave.
TEST_F(SavePdf, TheFixedFolderIsMadeOrTheJobStops) {
  SetupData* s = data_.GetSetupData();
  WriteField(s, SetupField::PdfSaveToFile, ReadField(s, SetupField::PdfSaveToFile) | SetupPdfBit::SavePathGiven);
  auto setFolder = [&](const std::u16string& folder) {
    char16_t* path = reinterpret_cast<char16_t*>(FieldText(s, SetupField::PdfPath));
    // Clearing the whole field supplies the terminator, which the copy does not write, and removes
    // the rest of an earlier path. The folder must be shorter than the field.
    std::memset(path, 0, FieldSize(SetupField::PdfPath));
    std::copy(folder.begin(), folder.end(), path);
  };
  platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  setFolder(u"C:\\pdf\\reports\\");
  CJobPrompt prompt;
  // With a fixed folder the prompt gets along without document info. Both pdf and reports have to
  // be made here.
  EXPECT_EQ(prompt.PromptSavePdf(&data_, nullptr), 1);
  EXPECT_TRUE(fs::is_directory(HostPath(u"C:\\pdf\\reports")));
  EXPECT_TRUE(platform::MessageBoxLog().empty());

  // A plain file in the place of the parent folder makes it impossible to create sub.
  std::ofstream(HostPath(u"C:\\blocker")) << "a file";
  setFolder(u"C:\\blocker\\sub\\");
  EXPECT_EQ(prompt.PromptSavePdf(&data_, nullptr), jobprompt::kCancel);
  // The first folder logged nothing, so the single entry comes from the second call.
  ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
  EXPECT_EQ(platform::MessageBoxLog()[0].text, u"The output folder cannot be made.");
}

}  // namespace
