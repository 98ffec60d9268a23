// pcl5erender: the test-side reader as a command. Reads a whole PCL5e job (envelope, escape
// sequences, HP-GL/2, data), renders every page and writes each as a grey PNG file.
//
//   pcl5erender <job file> <PNG prefix> [dpi]
//       writes <prefix>-page-<n>.png (each the whole paper, the job placed on it as PCL5 places
//       its logical page) and prints their names
//
// Exit 1 when the job does not read or a page does not render.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Pcl5eReader.h"

int main(int argc, char** argv) {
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
  p5read::Job job;
  if (const std::string fault = p5read::ReadJob(bytes, &job); !fault.empty()) {
    std::fprintf(stderr, "%s: %s does not read: %s\n", argv[0], argv[1], fault.c_str());
    return 1;
  }
  const double dpi = argc >= 4 ? std::atof(argv[3]) : 100;
  if (!(dpi > 0 && dpi <= 1200)) return 2;
  std::vector<p5read::Page> pages;
  if (const std::string fault = p5read::Render(job.items, dpi, &pages, job.duplex); !fault.empty()) {
    std::fprintf(stderr, "%s: %s does not render: %s\n", argv[0], argv[1], fault.c_str());
    return 1;
  }
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string name = std::string(argv[2]) + "-page-" + std::to_string(i + 1) + ".png";
    if (!p5read::SavePng(pages[i], name)) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], name.c_str());
      return 1;
    }
    std::printf("%s\n", name.c_str());
  }
  return 0;
}
