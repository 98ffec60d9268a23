// zofdfgen: writes the font description files of the sample printers from their readable
// descriptions.
//
//   zofdfgen <output folder> <fonts.txt>...
//
// Each description <name>.txt becomes <output folder>/<name>.fdf. Exit code 0 on success;
// a description error or a failed write is reported on stderr with exit code 1.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FontText.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: zofdfgen <output folder> <fonts.txt>...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "zofdfgen: %s cannot be read\n", argv[i]);
      return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<uint8_t> bytes;
    try {
      bytes = fdfgen::BuildFontFile(text.str(), argv[i]);
    } catch (const fdfgen::TextError& e) {
      std::fprintf(stderr, "zofdfgen: %s\n", e.what());
      return 1;
    }
    const std::string target =
        (std::filesystem::path(argv[1]) / std::filesystem::path(argv[i]).stem()).string() + ".fdf";
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "zofdfgen: cannot write %s\n", target.c_str());
      return 1;
    }
  }
  return 0;
}
