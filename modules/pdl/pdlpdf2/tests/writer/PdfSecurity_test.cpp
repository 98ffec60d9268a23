// The standard security handler: the dictionary it writes, the passwords it takes, its
// failures, and a matrix of secured documents (version x compression x level) opened by qpdf,
// poppler, Ghostscript and MuPDF with the user and the owner password and refused with a
// wrong one.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>

#include "CaptureJob.h"
#include "CipherPrimitives.h"
#include "PdfPassword.h"
#include "PdfTools.h"
#include "PdfWriter.h"
#include "SecureDocument.h"
#include "StdEncrypt.h"
#include "platform/settings.h"
#include "printerdata/SetupDataLayout.h"

namespace {

using pdftest::SecureDocumentOptions;
using pdftest::SecuritySettings;

// The passwords of the test documents as stored (ANSI, code page 1252) and as a reader is
// given them: qpdf and MuPDF take UTF-8 at every revision; poppler and Ghostscript take the
// bytes of the key computation, Latin-1 below revision 6 and UTF-8 at revision 6.
const char kUser[] = "us(er";
const char kOwnerAnsi[] = "own\xE9r";
const char kOwnerUtf8[] = "own\xC3\xA9r";
const char kWrong[] = "us(er2";

std::string Quote(const std::string& text) { return "'" + text + "'"; }

// A literal string as the writer escapes it.
std::string Escaped(const uint8_t* bytes, size_t n) {
  std::string out = "(";
  for (size_t k = 0; k < n; ++k) {
    char c = static_cast<char>(bytes[k]);
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '(' || c == ')' || c == '\\') out += std::string("\\") + c;
    else out += c;
  }
  return out + ")";
}

// qpdf --check with the password given (none when empty): exit 0, no warning, and its
// closing line that nothing is wrong.
::testing::AssertionResult QpdfChecksClean(const std::string& quotedPath, const std::string& password) {
  std::string command = "qpdf ";
  if (!password.empty()) command += "--password=" + Quote(password) + " ";
  pdftest::ToolResult r = pdftest::Run(command + "--check " + quotedPath);
  if (r.code != 0 || r.out.find("WARNING") != std::string::npos ||
      r.out.find("No syntax or stream encoding errors found") == std::string::npos)
    return ::testing::AssertionFailure() << command << "--check (exit " << r.code << "):\n" << r.out;
  return ::testing::AssertionSuccess();
}

struct Handler {
  CaptureJob job;
  CPdfWriter writer{&job};
  CStdEncrypt encrypt{&writer, 9};
  bool Compute(const SecuritySettings& settings) {
    SetupData setup = pdftest::MakeSecuritySetup(settings);
    return encrypt.ComputeOwnerUserEntries(&setup, pdftest::SecureDocumentId());
  }
  std::string Dictionary() {
    encrypt.WriteBody();
    writer.Flush();
    return job.bytes;
  }
};

class PdfSecurity : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::SetRandomSeed(std::nullopt);
    platform::ResetOsVersion();
    platform::ClearFixedTime();
  }
};

TEST_F(PdfSecurity, LevelsGiveVersionRevisionKeyAndMode) {
  struct Case {
    uint16_t level;
    uint8_t v, r;
    int32_t bits;
    uint32_t mode, keyBytes;
  } cases[] = {
      {1, 1, 2, 40, kPdfCryptRc4, 5},       {2, 2, 3, 128, kPdfCryptRc4, 16},
      {3, 4, 4, 128, kPdfCryptAes128, 16},  {5, 5, 6, 256, kPdfCryptAes256, 32},
      {4, 1, 2, 40, kPdfCryptRc4, 5},       {0, 1, 2, 40, kPdfCryptRc4, 5},
  };
  for (const auto& c : cases) {
    Handler h;
    ASSERT_TRUE(h.Compute({c.level, 0, kOwnerAnsi, kUser, -4})) << c.level;
    EXPECT_EQ(h.encrypt.GetV(), c.v) << c.level;
    EXPECT_EQ(h.encrypt.GetR(), c.r) << c.level;
    EXPECT_EQ(h.encrypt.GetKeyLengthBits(), c.bits) << c.level;
    EXPECT_EQ(h.encrypt.GetCryptMode(), c.mode) << c.level;
    uint8_t key[32];
    EXPECT_EQ(h.encrypt.GetFileKey(key, sizeof(key)), c.keyBytes) << c.level;
    EXPECT_EQ(h.encrypt.GetFileKey(key, c.keyBytes - 1), c.keyBytes) << "too small a buffer still answers the length";
  }
}

// Every entry in its place, every string plain and escaped.
TEST_F(PdfSecurity, DictionaryBytesAtEachRevision) {
  for (uint16_t level : {1, 3, 5}) {
    Handler h;
    ASSERT_TRUE(h.Compute({level, 0, kOwnerAnsi, kUser, -4}));
    const CStdEncrypt& e = h.encrypt;
    uint32_t n = e.GetEntryLength();
    std::string expected = "9 0 obj\r<<";
    if (level == 1) expected += "/Length 40";
    if (level == 3) expected += "/Length 128/CF<</StdCF<</AuthEvent/DocOpen/CFM/AESV2/Length 16>>>>";
    if (level == 5) expected += "/Length 256/CF<</StdCF<</AuthEvent/DocOpen/CFM/AESV3/Length 32>>>>";
    expected += "/Filter/Standard/O" + Escaped(e.GetO(), n) + "/P -4/R " + std::to_string(e.GetR());
    if (level != 1) expected += "/StmF/StdCF/StrF/StdCF";
    expected += "/U" + Escaped(e.GetU(), n) + "/V " + std::to_string(e.GetV());
    if (level == 5)
      expected += "/OE" + Escaped(e.GetOE(), 32) + "/UE" + Escaped(e.GetUE(), 32) + "/Perms" + Escaped(e.GetPerms(), 16);
    expected += ">>\rendobj\r";
    EXPECT_EQ(h.Dictionary(), expected) << level;
  }
}

// The reserved bits of /P as the standard fixes them; the stored permission bits pass as they are.
TEST_F(PdfSecurity, PermissionsKeepTheirBitsWithTheReservedOnesFixed) {
  struct Case {
    uint16_t level;
    int32_t stored, written;
  } cases[] = {{1, -4, -4}, {2, -4, -4}, {2, 192, -3904}, {1, 192, 192}, {3, -44, -44}, {5, 0x0B24, -1052}};
  for (const auto& c : cases) {
    Handler h;
    ASSERT_TRUE(h.Compute({c.level, 0, "", kUser, c.stored}));
    EXPECT_EQ(h.encrypt.GetP(), c.written) << c.level << " " << c.stored;
    EXPECT_NE(h.Dictionary().find("/P " + std::to_string(c.written) + "/"), std::string::npos);
  }
}

TEST_F(PdfSecurity, EmptyOwnerPasswordBelowRevision6TakesTheUserPassword) {
  for (uint16_t level : {1, 2, 3}) {
    Handler emptyOwner, sameOwner;
    ASSERT_TRUE(emptyOwner.Compute({level, 0, "", kUser, -4}));
    ASSERT_TRUE(sameOwner.Compute({level, 0, kUser, kUser, -4}));
    EXPECT_EQ(0, std::memcmp(emptyOwner.encrypt.GetO(), sameOwner.encrypt.GetO(), 32)) << level;
  }
}

// Hashed as empty, an empty owner password would let every reader in as the owner without a
// password; the user password stands in for it at revision 6 too.
TEST_F(PdfSecurity, EmptyOwnerPasswordAtRevision6StillNeedsThePassword) {
  SecureDocumentOptions options;
  options.security = {5, 0, "", kUser, -4};
  std::string path = Quote(pdftest::SaveTemp("owner5.pdf", pdftest::WriteSecureDocument(options).bytes));
  pdftest::ToolResult refused = pdftest::Run("qpdf --check " + path);
  EXPECT_NE(refused.out.find("invalid password"), std::string::npos) << refused.out;
  EXPECT_TRUE(QpdfChecksClean(path, kUser));
}

// A password field without a terminator, or a required password that is empty, makes no
// key: the document fails instead of going out under a password nobody set.
TEST_F(PdfSecurity, UnterminatedOrMissingRequiredPasswordsMakeNoKey) {
  SetupData setup = pdftest::MakeSecuritySetup({2, 0, kOwnerAnsi, kUser, -4});
  uint8_t* userField = setup.bytes + SetupField::PdfSecondPassword.offset;
  for (int k = 0; k < 32; ++k) userField[k] = static_cast<uint8_t>(k + 1);
  Handler unreadable;
  EXPECT_FALSE(unreadable.encrypt.ComputeOwnerUserEntries(&setup, pdftest::SecureDocumentId()));
  EXPECT_EQ(unreadable.encrypt.GetFileKey(nullptr, 0), 0u);
  EXPECT_EQ(unreadable.encrypt.GetCryptMode(), 0u);
  EXPECT_EQ(unreadable.Dictionary(), "") << "no key, no dictionary";

  struct Case {
    uint16_t flags;
    const char* owner;
    const char* user;
    bool made;
  } cases[] = {{1, kOwnerAnsi, "", false}, {2, "", kUser, false}, {3, kOwnerAnsi, kUser, true}, {0, "", "", true}};
  for (const auto& c : cases) {
    Handler h;
    EXPECT_EQ(h.Compute({3, c.flags, c.owner, c.user, -4}), c.made) << c.flags;
  }
  Handler none;
  EXPECT_FALSE(none.encrypt.ComputeOwnerUserEntries(nullptr, pdftest::SecureDocumentId()));
}

TEST_F(PdfSecurity, Aes256PasswordsArePreparedAsReadersPrepareThem) {
  platform::SetAnsiCodePage(1252);
  struct Case {
    std::string ansi, utf8;
  } cases[] = {
      {"secret", "secret"},
      {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},     // é: UTF-8
      {"a\xA0" "b", "a b"},                   // no-break space: a space
      {"pa\xADss", "pass"},                   // soft hyphen: nothing
      {"\xBD", "1\xE2\x81\x84" "2"},          // one half: compatibility form
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_TRUE(PrepareAes256Password(c.ansi, out)) << c.ansi;
    EXPECT_EQ(out, c.utf8);
  }
  std::string out;
  EXPECT_FALSE(PrepareAes256Password("ab\x01", out)) << "a control character is prohibited";
  EXPECT_FALSE(PrepareAes256Password("\xAD", out)) << "prepares to nothing";
  EXPECT_TRUE(PrepareAes256Password(std::string(100, '\xE9'), out));
  EXPECT_EQ(out.size(), 126u) << "cut to 127 bytes without splitting a character";
  Handler prohibited;
  EXPECT_FALSE(prohibited.Compute({5, 0, "ow\x01ner", kUser, -4}));
  platform::SetAnsiCodePage(0);
}

// The record holds the passwords as plain text (the printer data decoded them when it read
// the stored value): they are taken as they are, never decoded a second time.
TEST_F(PdfSecurity, PasswordFieldsAreReadAsPlainText) {
  uint8_t field[32] = {};
  std::string text = "x";
  EXPECT_TRUE(ReadPasswordField(field, 32, text));
  EXPECT_EQ(text, "");
  std::memcpy(field, kOwnerAnsi, std::strlen(kOwnerAnsi));
  EXPECT_TRUE(ReadPasswordField(field, 32, text));
  EXPECT_EQ(text, kOwnerAnsi);
  std::memset(field, 'a', 32);
  EXPECT_FALSE(ReadPasswordField(field, 32, text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(ReadPasswordField(nullptr, 32, text));
}

TEST_F(PdfSecurity, ObjectDataLengthsAndUnencryptedCases) {
  struct Case {
    uint16_t level;
    uint32_t in, out;
  } cases[] = {{3, 0, 32}, {3, 16, 48}, {3, 17, 48}, {5, 15, 32}, {1, 17, 17}, {2, 1, 1}};
  for (const auto& c : cases) {
    Handler h;
    ASSERT_TRUE(h.Compute({c.level, 0, kOwnerAnsi, kUser, -4}));
    PdfObjectEncryptor& encryptor = h.writer.GetEncryptor();
    uint8_t key[32];
    encryptor.SetKey(key, h.encrypt.GetFileKey(key, sizeof(key)));
    encryptor.SetMode(h.encrypt.GetCryptMode());
    uint8_t data[32] = {};
    uint8_t* out = nullptr;
    EXPECT_EQ(encryptor.EncryptObjectData(4, 0, data, c.in, &out), c.out) << c.level << " " << c.in;
    EXPECT_EQ(PdfEncryptedLength(encryptor, c.in), c.out);
    delete[] out;
    EXPECT_EQ(encryptor.EncryptObjectData(0, 0, data, c.in, &out), 0u) << "object 0 stays plain";
    EXPECT_EQ(out, nullptr);
  }
  PdfObjectEncryptor disabled;
  uint8_t data[4] = {};
  uint8_t* out = nullptr;
  EXPECT_EQ(disabled.EncryptObjectData(4, 0, data, 4, &out), 0u);
  EXPECT_EQ(out, nullptr);
}

// Without an AES provider no AES document goes out: no AES-256 key can be made, and AES-128
// strings and streams cannot be encrypted, which fails the writer. RC4 needs no provider.
TEST_F(PdfSecurity, MissingCipherFailsAesDocumentsOnly) {
  platform::OsVersion old;
  old.major = 5;
  old.minor = 1;
  platform::SetOsVersion(old);
  for (uint16_t level : {1, 2, 3, 5}) {
    SecureDocumentOptions options;
    options.security = {level, 0, kOwnerAnsi, kUser, -4};
    pdftest::SecureDocument document = pdftest::WriteSecureDocument(options);
    EXPECT_EQ(document.bytes.empty(), level >= 3) << level;
    if (!document.bytes.empty()) {
      EXPECT_TRUE(QpdfChecksClean(Quote(pdftest::SaveTemp("old.pdf", document.bytes)), kUser));
    }
  }
}

// With the clock and the random source fixed, a secured document comes out the same twice
// (golden files); with the host's random source, never.
TEST_F(PdfSecurity, SeededRandomSourceGivesTheSameFileTwice) {
  platform::SetFixedTime(FILETIME{0xD53E8000u, 0x01D9A5C1u});
  for (uint16_t level : {2, 3, 5}) {
    SecureDocumentOptions options;
    options.version = 17;
    options.compress = true;
    options.security = {level, 0, kOwnerAnsi, kUser, -4};
    platform::SetRandomSeed(18);
    std::string first = pdftest::WriteSecureDocument(options).bytes;
    platform::SetRandomSeed(18);
    std::string second = pdftest::WriteSecureDocument(options).bytes;
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second) << level;
    platform::SetRandomSeed(std::nullopt);
    EXPECT_NE(pdftest::WriteSecureDocument(options).bytes, first) << level;
  }
}

TEST_F(PdfSecurity, PrinterPasswordHexRoundTripsThroughTheSharedState) {
  char hex[13];
  ASSERT_TRUE(PdfObjectEncryptor::EncipherToHex("secret", 6, hex, sizeof(hex)));
  EXPECT_EQ(std::strlen(hex), 12u);
  uint8_t sealed[6];
  for (int k = 0; k < 6; ++k) sealed[k] = static_cast<uint8_t>(std::stoi(std::string(hex + 2 * k, 2), nullptr, 16));
  uint8_t opened[6];
  Rc4PreKeyedCrypt(sealed, 6, opened);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(opened), 6), "secret");
  for (char c : std::string(hex)) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'));
  EXPECT_FALSE(PdfObjectEncryptor::EncipherToHex("secret", 6, hex, 12)) << "no room for the terminator";
  EXPECT_FALSE(PdfObjectEncryptor::EncipherToHex(nullptr, 6, hex, sizeof(hex)));
}

// Level 1 without passwords: the document opens without one.
TEST_F(PdfSecurity, NoPasswordsOpenWithoutOne) {
  SecureDocumentOptions options;
  options.security = {1, 0, "", "", -4};
  std::string path = Quote(pdftest::SaveTemp("open.pdf", pdftest::WriteSecureDocument(options).bytes));
  EXPECT_TRUE(QpdfChecksClean(path, ""));
  EXPECT_EQ(pdftest::Run("pdfinfo " + path).code, 0);
}

using MatrixParam = std::tuple<uint16_t, bool, uint16_t>;

class SecureMatrix : public ::testing::TestWithParam<MatrixParam> {};

TEST_P(SecureMatrix, ReadersOpenWithEitherPasswordAndRefuseAWrongOne) {
  auto [version, compress, level] = GetParam();
  SecureDocumentOptions options;
  options.version = version;
  options.compress = compress;
  options.security = {level, 0, kOwnerAnsi, kUser, -4};
  pdftest::SecureDocument document = pdftest::WriteSecureDocument(options);
  const std::string& bytes = document.bytes;
  ASSERT_FALSE(bytes.empty());
  std::string name = "m" + std::to_string(version) + (compress ? "c" : "p") + std::to_string(level) + ".pdf";
  std::string path = Quote(pdftest::SaveTemp(name, bytes));
  int r = level == 1 ? 2 : level == 2 ? 3 : level == 3 ? 4 : 6;
  const char* method = level == 3 ? "AESv2" : level == 5 ? "AESv3" : nullptr;

  // qpdf: a clean check and the right handler with the user and with the owner password.
  EXPECT_TRUE(QpdfChecksClean(path, kUser));
  for (const auto& [password, role] : {std::pair<std::string, std::string>{kUser, "user"}, {kOwnerUtf8, "owner"}}) {
    pdftest::ToolResult shown = pdftest::Run("qpdf --password=" + Quote(password) + " --show-encryption " + path);
    EXPECT_EQ(shown.code, 0) << shown.out;
    EXPECT_NE(shown.out.find("R = " + std::to_string(r) + "\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("P = -4\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("Supplied password is " + role + " password"), std::string::npos) << shown.out;
    if (method) {
      EXPECT_NE(shown.out.find(std::string("stream encryption method: ") + method), std::string::npos);
    }
    std::string content = pdftest::Run("qpdf --password=" + Quote(password) + " --show-object=" +
                                       std::to_string(document.contentObject) + " --filtered-stream-data " + path)
                              .out;
    EXPECT_NE(content.find(pdftest::kSecureContent), std::string::npos) << content;
  }
  for (const std::string& flag : {std::string(), "--password=" + Quote(kWrong) + " "}) {
    pdftest::ToolResult refused = pdftest::Run("qpdf " + flag + "--check " + path);
    EXPECT_NE(refused.code, 0);
    EXPECT_NE(refused.out.find("invalid password"), std::string::npos) << flag << refused.out;
  }

  // poppler: the title string decrypted with either password; no password, no document.
  std::string ownerBytes = level == 5 ? kOwnerUtf8 : kOwnerAnsi;
  const std::string passwords[] = {kUser, ownerBytes};
  for (const std::string& flag : {"-upw " + Quote(kUser), "-opw " + Quote(ownerBytes)}) {
    pdftest::ToolResult info = pdftest::Run("pdfinfo " + flag + " " + path);
    EXPECT_EQ(info.code, 0) << flag << info.out;
    EXPECT_NE(info.out.find(std::string("Title:           ") + pdftest::kSecureTitleUtf8), std::string::npos) << info.out;
  }
  pdftest::ToolResult text = pdftest::Run("pdftotext -upw " + Quote(kUser) + " " + path + " -");
  EXPECT_NE(text.out.find("Sealed (words)"), std::string::npos) << text.out;
  for (const std::string& flag : {std::string(), "-upw " + Quote(kWrong) + " "}) {
    pdftest::ToolResult locked = pdftest::Run("pdfinfo " + flag + path);
    EXPECT_NE(locked.code, 0);
    EXPECT_NE(locked.out.find("Incorrect password"), std::string::npos) << flag << locked.out;
  }

  // Ghostscript: the page's text with either password. A wrong one stops it (10.0 even
  // crashes on a wrong password to a revision 6 file, as on one qpdf makes, so it runs with no
  // core file): no text. The password goes in as a PostScript string, every byte in octal:
  // Ghostscript's own command line changes bytes above 127 before the PDF reader sees them.
  auto gs = [&](const std::string& password) {
    std::string octal;
    for (unsigned char c : password) {
      octal += '\\';
      for (int shift : {6, 3, 0}) octal += static_cast<char>('0' + ((c >> shift) & 7));
    }
    return pdftest::Run("ulimit -c 0; gs -q -dSAFER -dBATCH -dNOPAUSE -dPDFSTOPONERROR -sDEVICE=txtwrite "
                        "-sOutputFile=- -c '/PDFPassword (" + octal + ") def' -f " + path);
  };
  for (const std::string& password : passwords) {
    pdftest::ToolResult read = gs(password);
    EXPECT_EQ(read.code, 0) << password << read.out;
    EXPECT_NE(read.out.find("Sealed (words)"), std::string::npos) << password << read.out;
  }
  pdftest::ToolResult wrong = gs(kWrong);
  EXPECT_NE(wrong.code, 0);
  EXPECT_EQ(wrong.out.find("Sealed"), std::string::npos) << wrong.out;

  // MuPDF: the page's text with either password; a wrong one does not authenticate.
  for (const std::string& password : {std::string(kUser), std::string(kOwnerUtf8)}) {
    pdftest::ToolResult info = pdftest::Run("mutool info -p " + Quote(password) + " " + path);
    EXPECT_EQ(info.code, 0) << password << info.out;
    EXPECT_NE(info.out.find("Encryption object"), std::string::npos) << info.out;
    pdftest::ToolResult text = pdftest::Run("mutool draw -q -F txt -o - -p " + Quote(password) + " " + path);
    EXPECT_EQ(text.code, 0) << password << text.out;
    EXPECT_NE(text.out.find("Sealed (words)"), std::string::npos) << password << text.out;
  }
  pdftest::ToolResult refused = pdftest::Run("mutool info -p " + Quote(kWrong) + " " + path);
  EXPECT_NE(refused.code, 0);
  EXPECT_NE(refused.out.find("cannot authenticate password"), std::string::npos) << refused.out;
}

std::string MatrixName(const ::testing::TestParamInfo<MatrixParam>& info) {
  uint16_t version = std::get<0>(info.param);
  return "Pdf" + std::to_string(version ? version : 14) + (std::get<1>(info.param) ? "Flate" : "Plain") + "Level" +
         std::to_string(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(VersionCompressionLevel, SecureMatrix,
                         ::testing::Combine(::testing::Values<uint16_t>(0, 17, 18), ::testing::Bool(),
                                            ::testing::Values<uint16_t>(1, 2, 3, 5)),
                         MatrixName);

}  // namespace
