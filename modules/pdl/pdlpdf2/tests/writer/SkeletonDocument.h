// A skeleton document made the way the page writer makes one: header, cross-reference object,
// trailer, document information, a standard font, pages with a small content stream and a
// resource dictionary each, the page tree, and the cross-reference section, classic or stream.
#pragma once

#include <cstdint>
#include <string>

namespace pdftest {

struct SkeletonOptions {
  uint16_t version = 0;   // 0 = PDF 1.4, 17 = PDF 1.7, 18 = PDF 1.8
  bool compress = false;  // Flate on the content streams, and a cross-reference stream for 1.7/1.8
  int pages = 3;          // every third page is landscape with a /MediaBox of its own
  bool reserveUnused = true;  // give out one object number that is never written
};

// The file's bytes; empty when the writer failed.
std::string WriteSkeleton(const SkeletonOptions& options);
// The text of page k's content stream after its base-matrix line.
std::string SkeletonPageContent(int k);

}  // namespace pdftest
