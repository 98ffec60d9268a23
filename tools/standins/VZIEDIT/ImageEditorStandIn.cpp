// Stand-in of the outside image editor (VZIEDIT.DLL): its entry VZIEProcess answers each
// command from the script file named by $ZO_VZIEDIT_SCRIPT, one line a rule:
//   result <n>          the result of the new-image and edit commands (default 0)
//   name <text>         the file name they hand back (default: the name handed in, or "new.mie")
//   size <w> <h>        the size the size query answers (default 64 x 48)
//   draw <n>            the result of the drawing command (default 0), which fills the
//                       picture's top-left quarter black in the request's DC
// A failed command clears the file name field, as an editor that gave up may. Each call
// appends "<command> <file name> <width> <height> <resolution>" to $ZO_VZIEDIT_RECORD.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "securitypkg/ImageEditorRequest.h"

namespace {

struct Script {
  uint32_t result = 0;
  std::string name;
  uint32_t width = 64, height = 48;
  uint32_t draw = 0;
};

Script Read() {
  Script s;
  const char* file = std::getenv("ZO_VZIEDIT_SCRIPT");
  if (!file) return s;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string rule;
    words >> rule;
    if (rule == "result") words >> s.result;
    else if (rule == "name") std::getline(words >> std::ws, s.name);
    else if (rule == "size") words >> s.width >> s.height;
    else if (rule == "draw") words >> s.draw;
  }
  return s;
}

}  // namespace

extern "C" DRVEXPORT void VZIEProcess(imageeditor::ImageEditorRequest* request) {
  if (!request) return;
  const Script s = Read();
  if (const char* record = std::getenv("ZO_VZIEDIT_RECORD")) {
    if (FILE* out = std::fopen(record, "a")) {
      std::fprintf(out, "%u %.*s %u %u %u\n", request->command, int(sizeof request->fileName), request->fileName,
                   request->width, request->height, request->resolution);
      std::fclose(out);
    }
  }
  switch (request->command) {
    case imageeditor::kNewImage:
    case imageeditor::kEditImage: {
      request->result = s.result;
      std::string name = !s.name.empty() ? s.name : request->command == imageeditor::kNewImage ? "new.mie"
                                                                                                : request->fileName;
      if (s.result != 0) name.clear();
      std::memset(request->fileName, 0, sizeof request->fileName);
      std::strncpy(request->fileName, name.c_str(), sizeof request->fileName - 1);
      break;
    }
    case imageeditor::kQuerySize:
      request->width = s.width;
      request->height = s.height;
      break;
    case imageeditor::kDraw:
      request->result = s.draw;
      if (s.draw == 0 && request->dc) {
        HDC dc = reinterpret_cast<HDC>(static_cast<uintptr_t>(request->dc));
        const RECT quarter{0, 0, static_cast<LONG>(s.width / 2), static_cast<LONG>(s.height / 2)};
        FillRect(dc, &quarter, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      }
      break;
    default: break;
  }
}
