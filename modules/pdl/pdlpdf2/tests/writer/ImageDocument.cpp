/*
 * Builds a one-page PDF in memory and reads back what other programs make of one. The constructor
 * writes the file header, the test adds its objects and page content, and Finish writes the page,
 * the page tree, the cross-reference table and the trailer, in that order. Object numbers come
 * from one counter, m_last, which the page list shares by address. RenderPage and ListImages work
 * on a saved file through Run and do not need an ImageDocument.
 */
#include "ImageDocument.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "PdfTools.h"
#include "zotest.h"

namespace pdftest {

ImageDocument::ImageDocument() : m_writer(&m_job), m_xref(&m_writer, 0), m_pages(&m_writer, &m_xref, &m_last) {
  CFile_Header header(&m_writer);
  header.WriteBody();
}

CPage* ImageDocument::Page() {
  if (m_page) return m_page;
  m_page = m_pages.AddPage();
  const float matrix[6] = {1, 0, 0, 1, 0, 0};
  m_page->SetBaseMatrix(matrix);
  // Both numbers are reserved now, so content can refer to them; the objects themselves are
  // written in Finish.
  m_page->SetContents(NextNumber());
  m_page->SetResources(NextNumber());
  return m_page;
}

void ImageDocument::Enter(uint32_t objectNumber, uint32_t offset) { m_xref.SetObjectOffset(objectNumber, offset); }

std::string ImageDocument::Finish(uint32_t width, uint32_t height) {
  CPage* page = Page();
  // Each object is written before its offset is entered, and all of them before the table goes
  // out.
  Enter(page->GetContentsNumber(), page->WriteContents());
  Enter(page->GetResourcesNumber(), page->WriteResources());
  Enter(page->GetObjectNumber(), page->WriteBody());
  uint32_t catalog = m_pages.WriteTree(width, height);
  // Read only after WriteTree, which may still take numbers from the shared counter.
  m_xref.SetObjectCount(m_last);
  m_xref.SetRoot(catalog);
  m_xref.WriteBody();
  CFile_Trailer trailer(&m_writer);
  trailer.SetSize(m_xref.GetEntryCount());
  // The table's offset is known only once its body has been written.
  trailer.SetStartXref(m_xref.GetOffset());
  trailer.SetRoot(catalog);
  trailer.WriteBody();
  m_writer.Flush();
  // The bytes are complete only after Flush; a catalog number of 0 counts as failure too.
  return m_writer.HasFailed() || catalog == 0 ? std::string() : m_job.bytes;
}

Raster RenderPage(const std::string& path) {
  Raster raster;
  const std::string out = path + ".ppm";
  ToolResult r = Run("gs -q -dSAFER -dBATCH -dNOPAUSE -dPDFSTOPONERROR -dFirstPage=1 -dLastPage=1 -r72 "
                     "-sDEVICE=ppmraw -o '" + out + "' '" + path + "'");
  if (r.code != 0) return raster;
  std::ifstream in(out, std::ios::binary);
  // Header fields, with the comment lines Ghostscript puts between them skipped.
  auto field = [&in]() {
    std::string token;
    while (in >> token && token[0] == '#') std::getline(in, token);
    return token;
  };
  const std::string magic = field();
  raster.width = std::atoi(field().c_str());
  raster.height = std::atoi(field().c_str());
  const int maxValue = std::atoi(field().c_str());
  // Takes the single whitespace byte after maxval; the pixels start right behind it.
  in.get();
  if (magic != "P6" || maxValue != 255 || raster.width <= 0 || raster.height <= 0) return Raster{};
  raster.rgb.resize(static_cast<size_t>(raster.width) * raster.height * 3);
  in.read(reinterpret_cast<char*>(raster.rgb.data()), static_cast<std::streamsize>(raster.rgb.size()));
  // A short file gives an empty raster, not a partly filled one.
  if (!in) return Raster{};
  return raster;
}

std::vector<ListedImage> ListImages(const std::string& path) {
  std::vector<ListedImage> images;
  std::istringstream lines(Run("pdfimages -list '" + path + "'").out);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    if (++number <= 2) continue;  // the heading and its rule
    std::istringstream fields(line);
    ListedImage image;
    std::string page, num;
    // Page and image number are read only to reach the later columns; a line that lacks a field is
    // dropped.
    if (fields >> page >> num >> image.type >> image.width >> image.height >> image.color >> image.components >>
        image.bits >> image.encoding)
      images.push_back(image);
  }
  return images;
}

}  // namespace pdftest
