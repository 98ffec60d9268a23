// A one-page document for the image and pattern tests, made the way the page writer makes
// one: the test puts its objects in, writes the page content, and the document adds page
// tree, cross-reference table and trailer. Also the readers of its rendering: Ghostscript's
// raw RGB output at 72 dots per inch, and the lines of `pdfimages -list`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CaptureJob.h"
#include "PdfFile.h"
#include "PdfPageTree.h"
#include "PdfWriter.h"

namespace pdftest {

class ImageDocument {
 public:
  ImageDocument();

  CPdfWriter& Writer() { return m_writer; }
  CaptureJob& Job() { return m_job; }
  uint32_t NextNumber() { return ++m_last; }
  // The page, with its content stream and resource dictionary, made on the first call.
  CPage* Page();
  // Writes an object now and enters its offset.
  void Put(CPdfObject* object) { Enter(object->GetObjectNumber(), object->WriteBody()); }
  void Enter(uint32_t objectNumber, uint32_t offset);
  // Writes the page, the tree and the end of the file; the file's bytes, empty when the
  // writer failed.
  std::string Finish(uint32_t width, uint32_t height);

 private:
  CaptureJob m_job;
  CPdfWriter m_writer;
  uint32_t m_last = 0;
  CFile_XRefTable m_xref;
  CPdfPageList m_pages;
  CPage* m_page = nullptr;
};

// An RGB raster; empty when the rendering failed.
struct Raster {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};
// The first page rendered by Ghostscript at 72 dots per inch (one pixel per point).
Raster RenderPage(const std::string& path);

// One image line of `pdfimages -list`: type, width, height, colour, components, bits, encoding.
struct ListedImage {
  std::string type;
  int width = 0, height = 0;
  std::string color;
  int components = 0, bits = 0;
  std::string encoding;
};
std::vector<ListedImage> ListImages(const std::string& path);

}  // namespace pdftest
