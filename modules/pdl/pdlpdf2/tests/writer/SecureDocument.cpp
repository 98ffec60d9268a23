/*
 * Builds a one-page encrypted PDF in memory by driving the writer's classes over a CaptureJob.
 * Object numbers come from a single counter, and the offset of each object is entered in the
 * cross-reference table as the object is written. The file key depends on the settings and the
 * file identifier, and it must be in the writer before any text or stream goes out. The
 * cross-reference section comes last, once the offsets and the highest number are known.
 */
#include "SecureDocument.h"

#include "CaptureJob.h"
#include "PdfFile.h"
#include "PdfInfo.h"
#include "PdfPageTree.h"
#include "PdfWriter.h"
#include "StdEncrypt.h"
#include "printerdata/SetupDataLayout.h"

namespace pdftest {

const char kSecureContent[] = "0 0 1 rg 20 20 60 60 re f\nBT /TT1 24 Tf 20 100 Td (Sealed \\(words\\)) Tj ET\n";
// Parentheses and the backslash have a meaning in PDF literal strings, so a title that reads back
// unchanged shows the escaping works. The UTF-8 form below is the same text.
const char16_t kSecureTitle[] = u"Quarterly (draft) \\ report";
const char kSecureTitleUtf8[] = "Quarterly (draft) \\ report";

const uint8_t* SecureDocumentId() {
  // Bytes that need escaping in a literal string, to show the identifier is written in hex.
  static const uint8_t kId[16] = {0x4E, 0x1D, 0x2C, 0x8A, 0x90, 0x13, 0x7F, 0x55,
                                  0xA1, 0x0D, 0x0A, 0x28, 0x29, 0x5C, 0xE7, 0x3B};
  return kId;
}

SetupData MakeSecuritySetup(const SecuritySettings& settings) {
  // The record starts zeroed because copy() adds no terminator. At most 31 characters of a
  // password are taken, so one of 40 keeps its first 31.
  SetupData setup{};
  WriteField(&setup, SetupField::PdfEncryption, settings.level);
  WriteField(&setup, SetupField::PdfSecurity, settings.passwordFlags);
  WriteField(&setup, SetupField::PdfPermissions, settings.permissions);
  // The record as the printer data hands it out: plain text, decoded when it was read.
  settings.owner.copy(reinterpret_cast<char*>(setup.bytes + SetupField::PdfFirstPassword.offset), 31);
  settings.user.copy(reinterpret_cast<char*>(setup.bytes + SetupField::PdfSecondPassword.offset), 31);
  return setup;
}

namespace {

// Helvetica is one of the standard PDF fonts, so the dictionary needs no font file or widths.
class CStandardFont : public CPdfObject {
 public:
  using CPdfObject::CPdfObject;
  uint32_t WriteBody() override {
    uint32_t offset = WriteObjectHeader();
    WriteNameEntry("Type", "Font");
    WriteNameEntry("Subtype", "Type1");
    WriteNameEntry("BaseFont", "Helvetica");
    WriteNameEntry("Encoding", "WinAnsiEncoding");
    WriteObjectTrailer();
    return offset;
  }
};

}  // namespace

SecureDocument WriteSecureDocument(const SecureDocumentOptions& options) {
  CaptureJob job;
  std::u16string title = kSecureTitle;
  std::copy(title.begin(), title.end() + 1, job.documentName);
  CPdfWriter writer(&job);

  CFile_Header header(&writer);
  header.SetVersion(options.version);
  header.WriteBody();
  bool stream = PdfUsesXrefStream(options.version, options.compress);
  uint32_t last = 0;
  // A cross-reference stream is itself an object and takes number 1; a classic table is none and
  // gets 0. Information, encryption and font are then 2, 3 and 4, or 1, 2 and 3.
  CFile_XRefTable xref(&writer, stream ? ++last : 0);
  CFile_Trailer trailer(&writer);
  CInfo info(&writer, ++last);
  info.Collect(&job);
  // The identifier must be set before the key is computed from it, and the same one goes into the
  // file, where a reader needs it.
  info.SetID(SecureDocumentId());

  CStdEncrypt encrypt(&writer, ++last);
  SetupData setup = MakeSecuritySetup(options.security);
  if (!encrypt.ComputeOwnerUserEntries(&setup, info.GetID())) return {};
  uint8_t key[32];
  // Arguments are evaluated before the call, so GetFileKey has filled key by the time SetKey runs.
  writer.GetEncryptor().SetKey(key, encrypt.GetFileKey(key, sizeof(key)));
  writer.GetEncryptor().SetMode(encrypt.GetCryptMode());

  CStandardFont font(&writer, ++last);
  CPdfPageList pages(&writer, &xref, &last);
  CPage* page = pages.AddPage();
  if (!page) return {};
  const float matrix[6] = {1, 0, 0, 1, 0, 0};
  page->SetBaseMatrix(matrix);
  page->SetContents(++last);
  page->SetResources(++last);
  if (options.compress) page->AddContentFilter(kPdfFilterFlate);
  page->AddResource(1, font.GetObjectNumber(), kPdfResourceFont, kProcSetText);
  page->AppendText(kSecureContent);
  xref.SetObjectOffset(page->GetContentsNumber(), page->WriteContents());
  xref.SetObjectOffset(page->GetResourcesNumber(), page->WriteResources());
  xref.SetObjectOffset(page->GetObjectNumber(), page->WriteBody());

  uint32_t catalog = pages.WriteTree(612, 792);
  xref.SetObjectOffset(font.GetObjectNumber(), font.WriteBody());
  xref.SetObjectOffset(info.GetObjectNumber(), info.WriteBody());
  xref.SetObjectOffset(encrypt.GetObjectNumber(), encrypt.WriteBody());

  // The page list draws numbers from last too, so the count is taken only after the tree is
  // written.
  xref.SetObjectCount(last);
  xref.SetRoot(catalog);
  xref.SetInfo(info.GetObjectNumber());
  xref.SetEncrypt(encrypt.GetObjectNumber());
  xref.SetID(info.GetID());
  // A cross-reference stream carries the trailer entries in its own dictionary, so only the
  // startxref part follows it.
  if (stream) {
    trailer.SetStartXref(xref.WriteBody());
    trailer.WriteStartXref();
  } else {
    xref.WriteBody();
    trailer.SetSize(xref.GetEntryCount());
    trailer.SetStartXref(xref.GetOffset());
    trailer.SetRoot(catalog);
    trailer.SetInfo(info.GetObjectNumber());
    trailer.SetEncrypt(encrypt.GetObjectNumber());
    trailer.SetID(info.GetID());
    trailer.WriteBody();
  }
  writer.Flush();
  if (writer.HasFailed() || catalog == 0) return {};
  return {job.bytes, page->GetContentsNumber()};
}

}  // namespace pdftest
