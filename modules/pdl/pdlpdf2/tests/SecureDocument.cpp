#include "SecureDocument.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "CaptureJob.h"
#include "PdfWriter.h"
#include "StdEncrypt.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/StoredStringCipher.h"

namespace pdftest {

const char kSecureContent[] = "BT /F1 24 Tf 20 100 Td (Sealed words) Tj ET 0 0 1 rg 20 20 60 60 re f";
const char kSecureTitle[] = "Quarterly (draft) \\ report";

const uint8_t* SecureDocumentId() {
  static const uint8_t kId[16] = {0x4E, 0x1D, 0x2C, 0x8A, 0x90, 0x13, 0x7F, 0x55,
                                  0xA1, 0x0D, 0x0A, 0x28, 0x29, 0x5C, 0xE7, 0x3B};
  return kId;
}

SetupData MakeSecuritySetup(const SecuritySettings& settings) {
  SetupData setup{};
  WriteField(&setup, SetupField::PdfEncryption, settings.level);
  WriteField(&setup, SetupField::PdfSecurity, settings.passwordFlags);
  WriteField(&setup, SetupField::PdfPermissions, settings.permissions);
  CStoredStringCipher cipher;
  if (!settings.owner.empty())
    cipher.Encode(setup.bytes + SetupField::PdfFirstPassword.offset, settings.owner.c_str(), 32);
  if (!settings.user.empty())
    cipher.Encode(setup.bytes + SetupField::PdfSecondPassword.offset, settings.user.c_str(), 32);
  return setup;
}

namespace {

// A dictionary object of fixed entries.
class FixedDictionary : public CPdfObject {
 public:
  FixedDictionary(CPdfWriter* writer, uint32_t number, std::string entries)
      : CPdfObject(writer, number), m_entries(std::move(entries)) {}
  uint32_t WriteBody() override {
    uint32_t offset = WriteObjectHeader();
    m_writer->WriteString(m_entries.c_str());
    WriteObjectTrailer();
    return offset;
  }

 private:
  std::string m_entries;
};

// The information dictionary: its title is a string of this object, so it is encrypted.
class TitleDictionary : public CPdfObject {
 public:
  using CPdfObject::CPdfObject;
  uint32_t WriteBody() override {
    uint32_t offset = WriteObjectHeader();
    m_writer->WriteString("/Title");
    m_writer->WriteLiteralString(kSecureTitle, 0, m_number, 0);
    WriteObjectTrailer();
    return offset;
  }
};

}  // namespace

std::string WriteSecureDocument(const SecureDocumentOptions& options) {
  CaptureJob job;
  CPdfWriter writer(nullptr, &job);
  const char* header = options.version == 18 ? "%PDF-1.8\r" : options.version == 17 ? "%PDF-1.7\r" : "%PDF-1.4\r";
  writer.WriteString(header);
  writer.Write("%\xE2\xE3\xCF\xD3\r\n", 7);

  enum { kCatalog = 1, kPages, kPage, kContent, kFont, kInfo, kEncrypt, kCount };
  CStdEncrypt encrypt(&writer, kEncrypt);
  SetupData setup = MakeSecuritySetup(options.security);
  if (!encrypt.ComputeOwnerUserEntries(&setup, SecureDocumentId())) return {};
  uint8_t key[32];
  uint32_t keyLength = encrypt.GetFileKey(key, sizeof(key));
  writer.GetEncryptor().SetKey(key, keyLength);
  writer.GetEncryptor().SetMode(encrypt.GetCryptMode());

  std::vector<uint32_t> offsets(kCount, 0);
  // AES-256 belongs to extension level 3 of PDF 1.7.
  std::string catalog = "/Type/Catalog/Pages 2 0 R";
  if (encrypt.GetV() == 5) catalog += "/Extensions<</ADBE<</BaseVersion/1.7/ExtensionLevel 3>>>>";
  offsets[kCatalog] = FixedDictionary(&writer, kCatalog, catalog).WriteBody();
  offsets[kPages] = FixedDictionary(&writer, kPages, "/Type/Pages/Kids[3 0 R]/Count 1").WriteBody();
  offsets[kPage] = FixedDictionary(&writer, kPage,
                                   "/Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Contents 4 0 R"
                                   "/Resources<</Font<</F1 5 0 R>>>>")
                       .WriteBody();
  CPdfStream content(&writer, kContent);
  content.AppendText(kSecureContent);
  if (options.compress) content.AddFilter(kPdfFilterFlate);
  offsets[kContent] = content.WriteBody();
  offsets[kFont] = FixedDictionary(&writer, kFont, "/Type/Font/Subtype/Type1/BaseFont/Helvetica").WriteBody();
  offsets[kInfo] = TitleDictionary(&writer, kInfo).WriteBody();
  offsets[kEncrypt] = encrypt.WriteBody();

  uint32_t xref = writer.GetByteCount();
  writer.Printf("xref\r\n0 %u\n0000000000 65535 f \n", static_cast<unsigned>(kCount));
  for (int n = 1; n < kCount; ++n) writer.Printf("%010u 00000 n \n", offsets[n]);
  char id[33];
  for (int k = 0; k < 16; ++k) std::snprintf(id + 2 * k, 3, "%02x", SecureDocumentId()[k]);
  writer.Printf("trailer\r\n<</Size %u/Root 1 0 R/Encrypt 7 0 R/Info 6 0 R/ID[<%s><%s>]>>\r\n",
                static_cast<unsigned>(kCount), id, id);
  writer.Printf("startxref\r\n%u\r\n%%%%EOF\r\n", xref);
  writer.Flush();
  if (writer.HasFailed()) return {};
  return job.bytes;
}

}  // namespace pdftest
