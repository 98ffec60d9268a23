// What the Job tab chooses reaches the printed job: each storage mode with its code, and the
// job and user names, hostile ones among them (quotes, line ends, "@PJL", non-ASCII), in the
// PJL lines of PCL XL and PCL5e jobs, checked line by line by the PJL line checker, and in a
// ZPDL job's PJL lines and its PostScript (the job retention feature, the title and "For"
// comments), where ZPDL carries them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Document.h"
#include "JobSheetFixture.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "printerdata/PrinterData.h"

namespace {

using namespace jobsheet;

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

printhost::Document OnePage(const GDIINFO& gi) {
  printhost::Document document;
  document.name = u"Ledger";
  printhost::Page page;
  printhost::FillRectangle bar;
  const LONG dpi = LONG(gi.ulLogPixelsY);
  bar.rect = {dpi, dpi, 3 * dpi, 2 * dpi};
  bar.fill = printhost::Fill::Solid(RGB(0, 0, 0));
  page.commands.push_back(bar);
  document.pages.push_back(page);
  return document;
}

// The PJL lines at the job's start: from the first Universal Exit Language sequence to the
// language's entry (ZPDL: the PostScript's first line).
std::string PjlHeader(const std::string& job) {
  const size_t start = job.find("\x1b%-12345X");
  if (start == std::string::npos) return std::string();
  size_t enter = job.find("@PJL ENTER LANGUAGE", start);
  if (enter == std::string::npos) return std::string();
  enter = job.find('\n', enter);
  return job.substr(start, enter + 1 - start);
}

// The lines of the header that start with prefix, joined.
std::string Lines(const std::string& header, const std::string& prefix) {
  std::string out;
  for (size_t at = header.find(prefix); at != std::string::npos; at = header.find(prefix, at + 1)) {
    if (at != 0 && header[at - 1] != '\n' && header[at - 1] != 'X') continue;
    out += header.substr(at, header.find("\r\n", at) + 2 - at);
  }
  return out;
}

class JobPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetUserLangId(0x409);
    machine_ = testmachine::Make(testmachine::SamplePrinters());
    ASSERT_EQ(MakeStorageModel(machine_, testmachine::kMono), "");
    Devices(testmachine::kMono, kHardDisk);
  }
  // The job printed in the printer's language pdl, the setup data's user name given.
  std::string Print(uint8_t pdl, const std::string& userName) {
    CPrinterData pd;
    EXPECT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    WriteField(pd.GetSetupData(), SetupField::PdlId, pdl);
    char* name = FieldText(pd.GetSetupData(), SetupField::UserName);
    std::memset(name, 0, sizeof(decltype(SetupField::UserName)::type));
    std::memcpy(name, userName.data(), std::min(userName.size(), sizeof(decltype(SetupField::UserName)::type) - 1));
    EXPECT_TRUE(pd.SaveSetupData());
    printhost::PrintOptions options;
    options.printer = testmachine::kMono;
    EXPECT_EQ(printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return OnePage(gi); }, options).pages, 1u);
    return ReadHost(machine_ + "/root/out/M420DN.prn");
  }
  std::string machine_;
};

// Each mode chosen on the tab, with the code typed for it, is the job's HOLD lines in every
// language; the custom name typed (its double quotes taken out by the tab) is its JOBNAME.
TEST_F(JobPrint, EachModeAndTheCustomNameReachTheJobsPjlLines) {
  struct Row {
    const char* name;
    int radio;
    bool useCode;
    const char16_t* code;
    const char* hold;
    const char* zpdl;  // the ZPDL job's storage line
  };
  const Row rows[] = {
      {"quick copy", kQuickCopy, false, nullptr, "@PJL SET HOLD=ON \r\n@PJL SET HOLDTYPE=PUBLIC \r\n",
       "/Mode 0 put @ /Type 8 put /Hold 1 put\n"},
      {"proof and hold", kProofHold, false, nullptr, "@PJL SET HOLD=PROOF \r\n", "/Mode 0 put @ /Type 8 put /Hold 3 put\n"},
      {"a stored job", kStoredJob, false, nullptr, "@PJL SET HOLD=STORE \r\n",
       "@ /Hold 2 put @ /HoldType 0 put /HoldKey ("},  // without its switch the key is dropped
      {"a stored job with its code", kStoredJob, true, u"2580",
       "@PJL SET HOLD=STORE \r\n@PJL SET HOLDTYPE=PRIVATE \r\n@PJL SET HOLDKEY=\"2580\"\r\n",
       "@ /Hold 2 put @ /HoldType 1 put /HoldKey (2580) put\n"},
      {"private print", kPrivatePrint, false, u"0716",
       "@PJL SET HOLD=ON \r\n@PJL SET HOLDTYPE=PRIVATE \r\n@PJL SET HOLDKEY=\"0716\"\r\n",
       "@ /Hold 1 put @ /HoldType 1 put /HoldKey (0716) put\n"},
      {"temporary", kTemporary, false, nullptr, "@PJL SET HOLD=ZTEMPORARY\r\n@PJL SET HOLDTYPE=PUBLIC \r\n",
       "%%BeginFeature: *JobStorage 5\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const sheetdriver::SheetOutcome r =
        sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
          ASSERT_TRUE(d.Page(u"Job"));
          if (d.Checked(kStorage) != BST_CHECKED) d.Click(kStorage);
          d.Click(row.radio);
          if (row.radio == kStoredJob && (d.Checked(kUseCode) == BST_CHECKED) != row.useCode) d.Click(kUseCode);
          if (row.code) d.Type(kCode, row.code);
          d.Click(kCustomName);
          d.Type(kNameEdit, u"Q3 \"final\" Ledger");
          d.SelectText(kOverwriteList, u"Overwrite");  // no date and time after the name
          d.Ok();
        });
    ASSERT_EQ(r.why, "");
    ASSERT_EQ(r.failures, "");
    for (uint8_t pdl : {PdlLanguage::PclXl, PdlLanguage::Pcl5e}) {
      SCOPED_TRACE("language " + std::to_string(pdl));
      const std::string header = PjlHeader(Print(pdl, "Ann"));
      ASSERT_FALSE(header.empty());
      EXPECT_EQ(pdltest::CheckPjlLines(header), "");
      EXPECT_EQ(Lines(header, "@PJL SET HOLD"), row.hold);
      EXPECT_EQ(Lines(header, "@PJL SET JOBNAME"), "@PJL SET JOBNAME=\"Q3 final Ledger\"\r\n");
      EXPECT_EQ(Lines(header, "@PJL SET USERNAME"), "@PJL SET USERNAME=\"Ann\"\r\n");
    }
    const std::string zpdl = Print(PdlLanguage::Zpdl, "Ann");
    EXPECT_EQ(pdltest::CheckPjlLines(PjlHeader(zpdl), {.allowLfLineEnds = true}), "");
    EXPECT_NE(zpdl.find(row.zpdl), std::string::npos) << zpdl.substr(0, 400);
    EXPECT_NE(zpdl.find("%%Title: Q3 final Ledger\n"), std::string::npos);
    EXPECT_NE(zpdl.find("%%For: Ann\n"), std::string::npos);
  }
}

// Hostile names never make a line of their own nor break the quoted value: a job name typed
// with quotes, line ends and "@PJL" and a non-ASCII letter, and a stored user name with the
// same, in every language; storage off, the names still go (the model names jobs not stored).
TEST_F(JobPrint, HostileNamesStayInsideTheirQuotedValues) {
  const sheetdriver::SheetOutcome r =
      sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Job"));
        if (d.Checked(kStorage) != BST_CHECKED) d.Click(kStorage);
        d.Click(kProofHold);
        d.Click(kCustomName);
        d.Paste(kNameEdit, u"a\"b\r\n@PJL SET HOLD=OFF \"Z\u00fcrich");
        d.SelectText(kOverwriteList, u"Overwrite");
        d.Ok();
      });
  ASSERT_EQ(r.why, "");
  ASSERT_EQ(r.failures, "");
  const DriverSettingsFields* s = Settings(r.stored);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::strchr(s->JobNameText, '"'), nullptr) << "the tab keeps no double quote: " << s->JobNameText;
  const std::string hostileUser = "Eve\"\r\n@PJL SET HOLD=OFF \xe9";
  for (uint8_t pdl : {PdlLanguage::PclXl, PdlLanguage::Pcl5e}) {
    SCOPED_TRACE("language " + std::to_string(pdl));
    const std::string header = PjlHeader(Print(pdl, hostileUser));
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(pdltest::CheckPjlLines(header), "");
    EXPECT_EQ(Lines(header, "@PJL SET HOLD"), "@PJL SET HOLD=PROOF \r\n") << header;
    const std::string jobName = Lines(header, "@PJL SET JOBNAME"), userName = Lines(header, "@PJL SET USERNAME");
    EXPECT_EQ(jobName.find("@PJL", 1), std::string::npos) << jobName;
    EXPECT_EQ(userName.find("@PJL", 1), std::string::npos) << userName;
    std::printf("%s%s", jobName.c_str(), userName.c_str());
  }
  // ZPDL: the names stand in comments of one line each.
  const std::string zpdl = Print(PdlLanguage::Zpdl, hostileUser);
  EXPECT_EQ(pdltest::CheckPjlLines(PjlHeader(zpdl), {.allowLfLineEnds = true}), "");
  for (const char* comment : {"%%Title: ", "%%For: "}) {
    const size_t at = zpdl.find(comment);
    ASSERT_NE(at, std::string::npos) << comment;
    const std::string line = zpdl.substr(at, zpdl.find('\n', at) - at);
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    EXPECT_EQ(zpdl.compare(at + line.size() + 1, 2, "%%"), 0) << "the next line is the next comment: " << line;
    std::printf("%s\n", line.c_str());
  }
  EXPECT_NE(zpdl.find("/Mode 0 put @ /Type 8 put /Hold 3 put\n"), std::string::npos) << "proof and hold";
}

// Tandem printing and spool and print, switched on the tab, are the job's lines in PCL XL and
// PCL5e; switched off again, the lines say so.
TEST_F(JobPrint, TandemPrintingAndSpoolAndPrintReachTheJob) {
  Devices(testmachine::kMono, kHardDisk | kTandemUnit);
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off again");
    const sheetdriver::SheetOutcome r =
        sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
          ASSERT_TRUE(d.Page(u"Job"));
          d.Click(kTandem);
          d.Click(kSpoolAndPrint);
          d.Ok();
        });
    ASSERT_EQ(r.why, "");
    ASSERT_EQ(r.failures, "");
    for (uint8_t pdl : {PdlLanguage::PclXl, PdlLanguage::Pcl5e}) {
      SCOPED_TRACE("language " + std::to_string(pdl));
      const std::string header = PjlHeader(Print(pdl, "Ann"));
      EXPECT_EQ(pdltest::CheckPjlLines(header), "");
      EXPECT_EQ(Lines(header, "@PJL SET OTANDEM"), on ? "@PJL SET OTANDEM=ON \r\n" : "@PJL SET OTANDEM=OFF \r\n");
      EXPECT_EQ(Lines(header, "@PJL SET ZJOBSPOOLPRINT"),
                on ? "@PJL SET ZJOBSPOOLPRINT=ON \r\n" : "@PJL SET ZJOBSPOOLPRINT=OFF \r\n");
    }
  }
}

// On a print-box model the box number typed on the tab, padded to three digits, is the job's
// box in PCL XL and PCL5e.
TEST_F(JobPrint, ThePrintBoxNumberReachesTheJob) {
  ASSERT_EQ(MakePrintBoxModel(machine_, testmachine::kMono), "");
  const sheetdriver::SheetOutcome r =
      sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Job"));
        if (d.Checked(kStorage) != BST_CHECKED) d.Click(kStorage);
        d.Click(kPrintBox);
        d.Type(kCode, u"7");
        d.Click(kApplicationName);
        d.Ok();
      });
  ASSERT_EQ(r.why, "");
  ASSERT_EQ(r.failures, "");
  for (uint8_t pdl : {PdlLanguage::PclXl, PdlLanguage::Pcl5e}) {
    SCOPED_TRACE("language " + std::to_string(pdl));
    const std::string header = PjlHeader(Print(pdl, "Ann"));
    EXPECT_EQ(pdltest::CheckPjlLines(header), "");
    EXPECT_EQ(Lines(header, "@PJL SET OBOX"), "@PJL SET OBOX=007\r\n");
    EXPECT_EQ(Lines(header, "@PJL SET OJOBPROCESS"), "@PJL SET OJOBPROCESS=PRIVATEDATA \r\n");
  }
}

}  // namespace
