// The enciphered ZPDL job on a real job of a sample printer: the program that reads the rest
// through the printer's decrypting filter is in the clear after the job header, the part
// after it is RC4 under the job key, and the end marker follows it. The test deciphers the
// part with its own RC4 and reads the plain document back with the DSC checker and
// Ghostscript.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ZpdlCipherReader.h"
#include "ZpdlDialogSettings.h"
#include "fsmain/CtrlSetCollectionBase.h"
#include "fsmain/DriverSettingsLayout.h"
#include "pdlkit/ApiPDLDlg.h"
#include "sheetdriver.h"
#include "win/library.h"
#include "JobHeaderFixture.h"
#include "PdlZpdl.h"
#include "ZpdlTestTools.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "job/PrintJob.h"
#include "zotest.h"
#include "printerdata/ApiPrinterData.h"

namespace zpdlcipher {

using pdltest::Rc4;
using pdltest::Unquote;

class PdlZpdlCipher : public pdltest::JobHeaderTest {
 protected:
  void TearDown() override {
    pdl.reset();
    JobHeaderTest::TearDown();
  }
  // Job encryption on under the key, as the setup data hands it out. The job sends
  // the enciphered part straight to the spooler here (the printer's language is not ZPDL, so
  // the part is not framed through the chain, which this job has no PDL member in).
  void Encrypt(const char* key) {
    SetupData* setup = job->GetPrinterData()->GetSetupData();
    ASSERT_NE(setup, nullptr);
    WriteField(setup, ZpdlOption::JobEncryption.field,
               static_cast<uint16_t>(ReadField(setup, ZpdlOption::JobEncryption.field) | ZpdlOption::JobEncryption.mask));
    std::memset(FieldBytes(setup, SetupField::JobKey), 0, 32);
    std::memcpy(FieldBytes(setup, SetupField::JobKey), key, std::strlen(key));
    WriteField(setup, SetupField::PdlId, static_cast<uint8_t>(PdlLanguage::PclXl));
  }
  // Two pages; answers what the job sent to the spooler.
  std::string TwoPages() {
    pdl = std::make_unique<CPdlZpdl>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    TakeOutput();
    // The job's output goes to a spooler job of the printer (a file) instead of the fixture's
    // memory sink, whose place the capture takes.
    job->GetOutput()->EndCapture();
    auto* identity = const_cast<JobIdentity*>(job->GetJobIdentity());
    const std::string file = zotest::TempDir() + "/zpdl-cipher.prn";
    std::u16string out(file.begin(), file.end());
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Cipher test"), const_cast<LPWSTR>(out.c_str()), nullptr};
    identity->jobId = StartDocPrinterW(identity->printer, 1, reinterpret_cast<LPBYTE>(&doc));
    EXPECT_NE(identity->jobId, 0u);
    EXPECT_EQ(pdl->StartDoc(1), 0);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(pdl->StartPage(1, 0), 0);
      EXPECT_EQ(pdl->EndPage(1, 0), 0);
    }
    EXPECT_EQ(pdl->EndDoc(1), 0);
    EXPECT_EQ(job->Flush(), 1);
    EXPECT_TRUE(EndDocPrinter(identity->printer));
    identity->jobId = 0;
    return zotest::ReadHostFile(file);
  }
  std::unique_ptr<CPdlZpdl> pdl;
};

TEST_F(PdlZpdlCipher, TheEncipheredPartDeciphersToThePlainJob) {
  const char key[] = "Secret key 42";
  Encrypt(key);
  const std::string out = TwoPages();
  const char program[] =
      "%!\n/main{currentfile\n0 (%EOFEOFEOFEOF) /SubFileDecode filter\n<</Mode 4 /Method 1>>\n"
      "/VZCDecrypter filter 0 () /SubFileDecode filter cvx exec\n}def main ";
  const size_t start = out.find(program);
  ASSERT_NE(start, std::string::npos) << out.substr(0, 600);
  // The binary switch right before the program, the job header in the clear before it.
  EXPECT_EQ(out.substr(start - 2, 2), "\x01M");
  EXPECT_NE(out.rfind("@PJL ENTER LANGUAGE=POSTSCRIPT\n", start), std::string::npos);
  const size_t body = start + std::strlen(program);
  const size_t end = out.rfind("%EOFEOFEOFEOF\n");
  ASSERT_NE(end, std::string::npos) << out.substr(body, 300);
  ASSERT_GT(end, body);
  // The end of job follows in the clear.
  EXPECT_NE(out.find("@PJL EOJ", end), std::string::npos);
  const std::string enciphered = out.substr(body, end - body);
  EXPECT_EQ(enciphered.find("%!PS-Adobe"), std::string::npos) << "the document is not in the clear";
  const std::string plain = Rc4(key, enciphered);
  ASSERT_EQ(plain.substr(0, 15), "%!PS-Adobe-3.0\n") << plain.substr(0, 80);
  ASSERT_GE(plain.size(), 7u);
  EXPECT_EQ(plain.substr(plain.size() - 7), std::string("%%EOF\n\x04", 7));
  int pages = 0;
  EXPECT_EQ(zpdltest::CheckDsc(plain, &pages), "");
  EXPECT_EQ(pages, 2);
  const zpdltest::ToolResult gs = zpdltest::Ghostscript(plain);
  EXPECT_EQ(gs.code, 0) << gs.out;
  // The key is nowhere in the job, neither as stored nor in the clear.
  EXPECT_EQ(out.find(key), std::string::npos);
}

// The key the settings dialogs accept enciphers the job, and the printer's stored setup value
// holds it sealed, never in the clear. Switching encoding off again clears it.
TEST_F(PdlZpdlCipher, TheKeyTheDialogsStoreEnciphersTheJob) {
  CApiPrinterData* data = job->GetPrinterData();
  SetupData* setup = data->GetSetupData();
  ASSERT_NE(setup, nullptr);
  WriteField(setup, SetupField::PdlId, static_cast<uint8_t>(PdlLanguage::PclXl));
  zpdldlg::ZpdlChoices choices = zpdldlg::LoadChoices(setup, data->FindCapability(modelrec::kCatModel, 0));
  const char key[] = "Dialog key, 32 bytes long: 0123";
  ASSERT_EQ(std::strlen(key), 31u);
  const std::string key32 = std::string(key) + "4";
  ASSERT_EQ(zpdldlg::CheckKey(key32, key32), zpdldlg::KeyVerdict::kAccepted);
  ASSERT_TRUE(zpdldlg::StoreKey(setup, key32));
  choices.encode = true;
  zpdldlg::StoreChoices(setup, choices);
  ASSERT_TRUE(data->SaveSetupData());
  std::vector<uint8_t> stored(sizeof(SetupData));
  uint32_t size = static_cast<uint32_t>(stored.size());
  ASSERT_TRUE(data->GetPrinterDataValue("Setup", stored.data(), &size));
  EXPECT_EQ(std::string(stored.begin(), stored.end()).find("Dialog key"), std::string::npos);

  const std::string out = TwoPages();
  const size_t start = out.find("}def main ");
  const size_t end = out.rfind("%EOFEOFEOFEOF\n");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  const std::string plain = Rc4(key32.c_str(), out.substr(start + 10, end - start - 10));
  EXPECT_EQ(plain.substr(0, 15), "%!PS-Adobe-3.0\n");
  EXPECT_EQ(out.find("Dialog key"), std::string::npos);

  choices.encode = false;
  zpdldlg::StoreChoices(setup, choices);
  EXPECT_FALSE(zpdldlg::HasStoredKey(setup));
}

// The key typed into the module's own dialogs, as the PDL settings dialog opens them on the
// printer, enciphers the printed job.
TEST_F(PdlZpdlCipher, TheKeyTypedInTheDialogsEnciphersThePrintedJob) {
  CApiPrinterData* data = job->GetPrinterData();
  WriteField(data->GetSetupData(), SetupField::PdlId, static_cast<uint8_t>(PdlLanguage::PclXl));
  WriteField(data->GetModelInfo(), modelrec::Model::FlagsE,
             ReadField(data->GetModelInfo(), modelrec::Model::FlagsE) | modelrec::ModelBit::ZpdlJobEncoding.mask);
  // The module as built (this job's machine installs no language module of its own).
  std::u16string file = u"Z:";
  for (char c : zotest::DriverBuildDir() + "/VZPSQX64.dll") file += c == '/' ? u'\\' : static_cast<char16_t>(c);
  HMODULE module = LoadLibraryW(reinterpret_cast<LPCWSTR>(file.c_str()));
  ASSERT_NE(module, nullptr);
  auto getClass = reinterpret_cast<void* (*)(const char*, unsigned)>(GetProcAddress(module, "GetClass"));
  ASSERT_NE(getClass, nullptr);
  auto* dialog = static_cast<CApiPDLDlg*>(getClass("PDLDLG", 14));
  ASSERT_NE(dialog, nullptr);
  CCtrlSetCollectionBase collection;
  collection.SetPrinterData(data);
  DriverSettingsRecord record{};
  int result = -2;
  const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
      [&] { result = dialog->DoModal(nullptr, module, &record, &collection); },
      [&](sheetdriver::Driver& d) {
        d.OnNextDialog([&](sheetdriver::Driver& k) {
          k.Type(1526, u"Typed job key 7");
          k.Type(1528, u"Typed job key 7");
          k.Ok();
        });
        d.Click(1524);
        d.Ok();
      });
  delete dialog;
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(result, IDOK);
  const std::string out = TwoPages();
  const size_t start = out.find("}def main ");
  const size_t end = out.rfind("%EOFEOFEOFEOF\n");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  const std::string plain = Rc4("Typed job key 7", out.substr(start + 10, end - start - 10));
  EXPECT_EQ(plain.substr(0, 15), "%!PS-Adobe-3.0\n");
  int pages = 0;
  EXPECT_EQ(zpdltest::CheckDsc(plain, &pages), "");
  EXPECT_EQ(pages, 2);
  FreeLibrary(module);
}

// A frame of the enciphered part that the job hands back through the chain (a ZPDL printer):
// its bytes go on whole, the channel's control bytes quoted, and nothing is taken for the
// 16-bit count of an application's escape.
TEST_F(PdlZpdlCipher, AnEncipheredFrameGoesOnWhole) {
  pdl = std::make_unique<CPdlZpdl>();
  pdl->SetPdlNumber(1);
  pdl->Attach(job);
  EXPECT_EQ(pdl->StartDoc(1), 0);
  EXPECT_EQ(pdl->StartPage(1, 0), 0);
  TakeOutput();
  struct Frame {
    PassThroughOp head;
    uint8_t data[8];
  } frame{};
  const uint8_t bytes[8] = {0x04, 0x41, 0x01, 0x1B, 0xFF, 0x00, 0x13, 0x42};
  std::memcpy(frame.data, bytes, sizeof bytes);
  frame.head.kind = kPassThroughFirstChunk | kPassThroughEnciphered | kPassThroughLastChunk;
  frame.head.totalLength = frame.head.chunkLength = sizeof bytes;
  EXPECT_EQ(pdl->PassThrough(1, &frame.head), 0);
  const std::string out = TakeOutput();
  EXPECT_EQ(out, std::string("\x01\x44\x41\x01\x41\x01\x5B\xFF\x00\x01\x53\x42", 12));
  EXPECT_EQ(Unquote(out), std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
  EXPECT_EQ(pdl->EndPage(1, 0), 0);
  EXPECT_EQ(pdl->EndDoc(1), 0);
}

TEST_F(PdlZpdlCipher, WithoutEncryptionNeitherProgramNorMarker) {
  const std::string out = TwoPages();
  EXPECT_EQ(out.find("/VZCDecrypter"), std::string::npos);
  EXPECT_EQ(out.find("%EOFEOFEOFEOF"), std::string::npos);
  EXPECT_NE(out.find("%!PS-Adobe-3.0\n"), std::string::npos);
}

}  // namespace zpdlcipher
