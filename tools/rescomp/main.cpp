// rescomp <script.rc> <blob> [<depfile>]
// Compiles a resource script into the resource blob of a library (platform/resformat.h).
// With a depfile, also writes the files the script read, for the build's rebuild rules.
#include <cstdio>
#include <fstream>

#include "lexer.h"
#include "parser.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: rescomp <script.rc> <blob> [<depfile>]\n");
    return 2;
  }
  try {
    rescomp::Source source = rescomp::Lex(argv[1]);
    rescomp::Parser parser(source);
    std::vector<uint8_t> blob = rescomp::WriteBlob(parser.ParseScript());
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "rescomp: cannot write %s\n", argv[2]);
      std::remove(argv[2]);
      return 1;
    }
    if (argc == 4) {
      std::ofstream dep(argv[3], std::ios::trunc);
      auto escaped = [](const std::string& path) {
        std::string e;
        for (char c : path) {
          if (c == ' ' || c == '#') e.push_back('\\');
          if (c == '$') e.push_back('$');
          e.push_back(c);
        }
        return e;
      };
      dep << escaped(argv[2]) << ":";
      for (const std::string& f : source.files) dep << " \\\n  " << escaped(f);
      dep << "\n";
      if (!dep) {
        std::fprintf(stderr, "rescomp: cannot write %s\n", argv[3]);
        return 1;
      }
    }
  } catch (const rescomp::ScriptError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
