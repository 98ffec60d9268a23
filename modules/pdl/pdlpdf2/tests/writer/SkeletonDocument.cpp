/*
 * Builds an unencrypted PDF with a chosen number of pages by driving the writer's classes over a
 * CaptureJob. One counter, shared with the page list, gives out the object numbers, and offsets
 * are recorded as the objects are written. Page tree, font and information follow the pages, and
 * the cross-reference section closes the file.
 */
#include "SkeletonDocument.h"

#include "CaptureJob.h"
#include "PdfFile.h"
#include "PdfInfo.h"
#include "PdfPageTree.h"
#include "PdfWriter.h"

namespace pdftest {

namespace {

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

// The field's size is not checked: it must have room for the text and its terminator.
void CopyText(WCHAR* field, const char16_t* text) {
  for (; *text; ++text) *field++ = *text;
  *field = 0;
}

}  // namespace

std::string SkeletonPageContent(int k) {
  return "0.2 0.4 0.8 rg 72 72 200 100 re f\nBT /TT1 24 Tf 72 500 Td (Page " + std::to_string(k + 1) +
         " \\(of the skeleton\\)) Tj ET\n";
}

std::string WriteSkeleton(const SkeletonOptions& options) {
  CaptureJob job;
  // The job is filled in first because the document information is collected from it below.
  CopyText(job.documentName, u"Skeleton document");
  CopyText(job.identity.driverPath, u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZUCQX64.DLL");
  CopyText(job.identity.driverName, u"Zembria Orlo Printer Driver");
  CPdfWriter writer(&job);

  CFile_Header header(&writer);
  header.SetVersion(options.version);
  header.WriteBody();
  bool stream = PdfUsesXrefStream(options.version, options.compress);
  uint32_t last = 0;
  CFile_XRefTable xref(&writer, stream ? ++last : 0);
  CFile_Trailer trailer(&writer);
  CInfo info(&writer, ++last);
  info.Collect(&job);
  CStandardFont font(&writer, ++last);
  // The skipped number never gets an offset, so the cross-reference section has a gap to deal
  // with. With the default options information is 1, font 2 and the gap 3.
  if (options.reserveUnused) ++last;

  CPdfPageList pages(&writer, &xref, &last);
  for (int k = 0; k < options.pages; ++k) {
    CPage* page = pages.AddPage();
    if (!page) return {};
    // k counts from 0, so pages 3, 6 and so on are turned to 792 by 612; of the default three
    // pages only the last is.
    if (k % 3 == 2) page->SetMediaBox(792, 612, true);
    const float matrix[6] = {1, 0, 0, 1, 0, 0};
    page->SetBaseMatrix(matrix);
    // Each page takes its content and resource numbers from the shared counter, so the pages'
    // numbers run on without clashing.
    page->SetContents(++last);
    page->SetResources(++last);
    if (options.compress) page->AddContentFilter(kPdfFilterFlate);
    page->AddResource(1, font.GetObjectNumber(), kPdfResourceFont, kProcSetText);
    page->AppendText(SkeletonPageContent(k).c_str());
    xref.SetObjectOffset(page->GetContentsNumber(), page->WriteContents());
    xref.SetObjectOffset(page->GetResourcesNumber(), page->WriteResources());
    xref.SetObjectOffset(page->GetObjectNumber(), page->WriteBody());
  }
  uint32_t catalog = pages.WriteTree(612, 792);
  xref.SetObjectOffset(font.GetObjectNumber(), font.WriteBody());
  xref.SetObjectOffset(info.GetObjectNumber(), info.WriteBody());

  // By now last is the highest number given out, the unwritten one included.
  xref.SetObjectCount(last);
  xref.SetRoot(catalog);
  xref.SetInfo(info.GetObjectNumber());
  xref.SetID(info.GetID());
  if (stream) {
    trailer.SetStartXref(xref.WriteBody());
    trailer.WriteStartXref();
  } else {
    xref.WriteBody();
    trailer.SetSize(xref.GetEntryCount());
    trailer.SetStartXref(xref.GetOffset());
    trailer.SetRoot(catalog);
    trailer.SetInfo(info.GetObjectNumber());
    trailer.SetID(info.GetID());
    trailer.WriteBody();
  }
  writer.Flush();
  // A catalog number of 0 means that the page tree was not written, and it counts as a failure
  // like one of the writer.
  return writer.HasFailed() || catalog == 0 ? std::string() : job.bytes;
}

}  // namespace pdftest
