// pclxlrender: the test-side reader as a command. Reads a whole PCL XL job (envelope, stream,
// attributes and brackets), renders every page and writes each as a PNG file: in colour where the
// page set an RGB colour space, else in grey.
//
//   pclxlrender <job file> <PNG prefix> [dpi]     writes <prefix>-page-<n>.png, prints their names
//   pclxlrender --list <job file>                  prints the operators of the stream, one a line
//   pclxlrender --compare <a.png> <b.png> <block> <limit>
//                                                  compares two renderings block by block (the grey
//                                                  PNG comparison of the print host's tests) and
//                                                  prints "blocks <n> off <n> largest <n>"
//
// Exit 1 when the job does not read or a page does not render.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GrayPng.h"
#include "PclXLReader.h"

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--compare") {
    graypng::Image a, b;
    if (!graypng::Read(argv[2], &a) || !graypng::Read(argv[3], &b)) {
      std::fprintf(stderr, "%s: cannot read %s or %s\n", argv[0], argv[2], argv[3]);
      return 1;
    }
    const int block = std::atoi(argv[4]), limit = std::atoi(argv[5]);
    if (block <= 0 || limit < 0) return 2;
    const graypng::BlockDifference d = graypng::CompareBlocks(a, b, static_cast<uint32_t>(block), limit);
    std::printf("blocks %u off %u largest %d\n", d.blocks, d.offBlocks, d.largest);
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--list") {
    std::ifstream in(argv[2], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    pxlread::Job job;
    const std::string fault = pxlread::ReadJob(bytes, &job);
    // Image blocks are decoded and shown by their first pixels of the block's middle row.
    uint32_t rowBytes = 0;
    int space = 1;
    std::vector<uint8_t> seed;
    for (const pxlread::Operator& op : job.ops) {
      const char* name = pxlread::OperatorName(op.code);
      std::printf("%s", name ? name : "?");
      for (const pxlread::Attribute& a : op.attributes) {
        const char* attr = pxlread::AttributeName(a.id);
        std::printf(" %s", attr ? attr : "?");
        for (double v : a.value.numbers) std::printf(" %g", v);
      }
      const std::string opName = name ? name : "";
      if (opName == "SetColorSpace") space = static_cast<int>(op.Number(0x03));
      if (opName == "BeginImage") {
        const double depth = op.Number(0x62), width = op.Number(0x6C);  // ColorDepth, SourceWidth
        const bool rgbPixels = space == 2 && op.Number(0x64) == 0;  // ColorMapping direct
        rowBytes = static_cast<uint32_t>(depth == 0 ? (width + 7) / 8 : depth == 1 ? (width + 1) / 2 : width);
        if (rgbPixels) rowBytes *= 3;
        seed.clear();
      }
      if (opName == "ReadImage" && rowBytes) {
        std::vector<std::vector<uint8_t>> rows;
        const std::string decoded = pxlread::DecodeBlock(static_cast<uint8_t>(op.Number(0x65)), op.data, rowBytes,
                                                         static_cast<uint32_t>(op.Number(0x63)), &seed, &rows);
        if (!decoded.empty()) std::printf(" [%s]", decoded.c_str());
        if (!rows.empty()) {
          const std::vector<uint8_t>& row = rows[rows.size() / 2];
          std::printf(" [middle row:");
          for (size_t i = 0; i < row.size(); i += std::max<size_t>(1, row.size() / 12)) std::printf(" %u", row[i]);
          std::printf("]");
        }
      }
      std::printf("\n");
    }
    if (!fault.empty()) std::fprintf(stderr, "%s\n", fault.c_str());
    return fault.empty() ? 0 : 1;
  }
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s <job file> <PNG prefix> [dpi]\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[1]);
    return 1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const double dpi = argc == 4 ? std::atof(argv[3]) : 100.0;
  if (dpi <= 0 || dpi > 1200) {
    std::fprintf(stderr, "%s: the resolution must lie above 0 and at most 1200 dpi\n", argv[0]);
    return 2;
  }
  pxlread::Job job;
  if (std::string fault = pxlread::ReadJob(bytes, &job); !fault.empty()) {
    std::fprintf(stderr, "%s: %s does not read: %s\n", argv[0], argv[1], fault.c_str());
    return 1;
  }
  std::vector<pxlread::Page> pages;
  if (std::string fault = pxlread::Render(job.ops, dpi, &pages); !fault.empty()) {
    std::fprintf(stderr, "%s: %s does not render: %s\n", argv[0], argv[1], fault.c_str());
    return 1;
  }
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string path = std::string(argv[2]) + "-page-" + std::to_string(i + 1) + ".png";
    if (!pxlread::SavePng(pages[i], path)) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
