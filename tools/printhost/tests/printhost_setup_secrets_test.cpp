// The setup data's secrets on the whole path to the printer, as the administrator types them:
// the PDF passwords through the administration tool (on its standard input), the login
// passwords and the job key through the printer data, as the setup dialogs store them. A
// standard user prints: the PDF document opens with the typed password in qpdf, the ZPDL job's
// header carries the login password and its enciphered part deciphers under the typed key.
// Then every byte the machine wrote (its store and whatever else lies under its folder, the
// port's output aside) is searched for each typed text: as it is, in UTF-16, in hexadecimal,
// and as the old stored-string cipher writes it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ZpdlCipherReader.h"
#include "PdfPrint.h"
#include "testmachine.h"
#include "PdfTools.h"
#include "platform/settings.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/StoredStringCipher.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;

std::string Hex(const std::string& bytes, const char* digits) {
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 0xF];
  }
  return out;
}

// The forms a text takes in stored bytes: as it is, its UTF-16 form, its hexadecimal in
// either case, and the stored-string cipher's form of it at the start of a field (the cipher
// XORs a field with one fixed stream, which its encoding of an empty text gives).
std::vector<std::pair<std::string, std::string>> Forms(const std::string& text, bool alreadyWide = false) {
  std::vector<std::pair<std::string, std::string>> forms = {{"as it is", text},
                                                            {"hexadecimal", Hex(text, "0123456789ABCDEF")},
                                                            {"hexadecimal", Hex(text, "0123456789abcdef")}};
  if (!alreadyWide) {
    std::string wide;
    for (char c : text) wide += std::string{c, '\0'};
    forms.emplace_back("UTF-16", wide);
  }
  std::vector<uint8_t> stream(text.size() + 1);
  CStoredStringCipher().Encode(stream.data(), "", static_cast<int>(stream.size()));
  std::string scrambled = text;
  for (size_t i = 0; i < text.size(); ++i) scrambled[i] = static_cast<char>(scrambled[i] ^ stream[i]);
  forms.emplace_back("scrambled", scrambled);
  return forms;
}

// Every file under the machine's folder with one of the texts in one of its forms, the port's
// output folder (root/out) and the driver files shared with other machines aside.
std::vector<std::string> FilesHolding(const std::string& machine, const std::vector<std::pair<std::string, bool>>& texts) {
  std::vector<std::string> found;
  const fs::path out = fs::path(machine) / "root" / "out";
  for (auto it = fs::recursive_directory_iterator(machine); it != fs::recursive_directory_iterator(); ++it) {
    if (it->path() == out) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_symlink() || !it->is_regular_file()) continue;
    const std::string bytes = zotest::ReadHostFile(it->path().string());
    for (const auto& [text, wide] : texts)
      for (const auto& [form, needle] : Forms(text, wide))
        if (bytes.find(needle) != std::string::npos)
          found.push_back(fs::relative(it->path(), machine).string() + " holds a text " + form);
  }
  return found;
}

using pdltest::Rc4;
using pdltest::Unquote;

class SetupSecretsToThePrinter : public ::testing::Test {
 protected:
  void TearDown() override { platform::SetCurrentUser(u"tester", true); }
};

TEST_F(SetupSecretsToThePrinter, ATypedPdfPasswordOpensTheDocumentAndNoByteTheMachineWroteHoldsIt) {
  SKIP_UNLESS_PDF_MODULE();
  const testmachine::Machine m = testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("PDF_FILE:", "secret.pdf")));
  const std::string user = "Us3r-Opens-It", owner = "0wner-Perms";
  for (const auto& [which, text] : {std::pair{"owner", owner}, std::pair{"user", user}}) {
    const zotest::Result r = zotest::RunZoadminWithInput(m.dir, {"set-pdf-password", pdfprint::kPrinter, which}, text + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
  }
  const zotest::Result level = zotest::RunZoadmin(m.dir, {"set-option", pdfprint::kPrinter, "pdf-security", "aes-256"});
  ASSERT_EQ(level.code, 0) << level.err;

  platform::SetCurrentUser(u"clerk", false);
  ASSERT_EQ(pdfprint::PrintSample().pages, 3u);
  ASSERT_TRUE(fs::exists(m.portFile));
  const pdftest::ToolResult opened = pdftest::Run("qpdf --password='" + user + "' --check '" + m.portFile + "' 2>&1");
  EXPECT_EQ(opened.code, 0) << opened.out;
  EXPECT_NE(opened.out.find("No syntax or stream encoding errors found"), std::string::npos) << opened.out;
  EXPECT_EQ(pdftest::Run("qpdf --password='" + owner + "' --check '" + m.portFile + "' 2>&1").code, 0);
  const pdftest::ToolResult wrong = pdftest::Run("qpdf --password='Us3r-Opens-Iu' --check '" + m.portFile + "' 2>&1");
  EXPECT_NE(wrong.code, 0);
  EXPECT_NE(wrong.out.find("invalid password"), std::string::npos) << wrong.out;

  EXPECT_EQ(FilesHolding(m.dir, {{user, false}, {owner, false}}), std::vector<std::string>{});
}

TEST_F(SetupSecretsToThePrinter, TheLoginPasswordReachesTheJobHeaderTheKeyEnciphersAndNoByteTheMachineWroteHoldsThem) {
  const testmachine::Machine m = testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("OUT:", "zpdl.prn"), "M420DN", "VZPSQX64.dll", "zpdl"));
  const std::string shortPassword = "Sh0rt-Login-16ch", longPassword = "The long login password 2", key = "Job-Key-Of-Exactly-32-Characters";
  const std::u16string widePassword = u"Wide-Policy-Pw\u00e9";
  ASSERT_EQ(key.size(), 32u);
  uint16_t loginKind = 0;
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    SetupData* s = pd.GetSetupData();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(pd.GetModelInfo(), nullptr);
    loginKind = ReadField(pd.GetModelInfo(), modelrec::Model::Word258);
    WriteField(s, SetupField::LoginOn, 1);
    std::strcpy(FieldText(s, SetupField::LoginNameShort), "clerk-id");
    std::strcpy(FieldText(s, SetupField::LoginNameLong), "clerk-id");
    std::strcpy(FieldText(s, SetupField::LoginPasswordShort), shortPassword.c_str());
    std::strcpy(FieldText(s, SetupField::LoginPasswordLong), longPassword.c_str());
    std::memcpy(FieldBytes(s, SetupField::LoginPasswordWide), widePassword.c_str(), widePassword.size() * 2);
    std::memcpy(FieldBytes(s, SetupField::JobKey), key.data(), key.size());
    WriteField(s, ZpdlOption::JobEncryption.field,
               static_cast<uint16_t>(ReadField(s, ZpdlOption::JobEncryption.field) | ZpdlOption::JobEncryption.mask));
    ASSERT_TRUE(pd.SaveSetupData());
  }
  ASSERT_LE(loginKind, 1) << "the sample model names a login kind";
  const std::string& password = loginKind == 0 ? shortPassword : longPassword;

  platform::SetCurrentUser(u"clerk", false);
  ASSERT_EQ(pdfprint::PrintSample(1).pages, 1u);
  const std::string job = zotest::ReadHostFile(m.portFile);
  EXPECT_NE(job.find("@PJL SET ZLOGINPWD=\"" + password + "\""), std::string::npos) << job.substr(0, 1500);
  const char program[] = "/VZCDecrypter filter 0 () /SubFileDecode filter cvx exec\n}def main ";
  const size_t body = job.find(program);
  ASSERT_NE(body, std::string::npos) << "job encryption on: " << job.substr(0, 1500);
  const size_t start = body + std::strlen(program);
  const size_t end = job.rfind("%EOFEOFEOFEOF\n");
  ASSERT_NE(end, std::string::npos);
  ASSERT_GT(end, start);
  const std::string enciphered = Unquote(job.substr(start, end - start));
  EXPECT_EQ(enciphered.find("%!PS-Adobe"), std::string::npos) << "the document is not in the clear";
  const std::string plain = Rc4(key, enciphered);
  EXPECT_EQ(plain.substr(0, 15), "%!PS-Adobe-3.0\n") << "deciphers under the typed key of 32 characters";
  EXPECT_NE(plain.find("%%EOF"), std::string::npos);

  const std::string wide(reinterpret_cast<const char*>(widePassword.data()), widePassword.size() * 2);
  EXPECT_EQ(FilesHolding(m.dir, {{shortPassword, false}, {longPassword, false}, {key, false}, {wide, true}}),
            std::vector<std::string>{});
}

}  // namespace
