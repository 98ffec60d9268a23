// A plug-in module for the Plug-ins tab's tests that has no page of its own: GetClass answers
// "CApiPlugInModule" with a description object named TEST_PLUGIN_NAME, and no collection. Its
// Execute writes what it was handed to the file ZO_TEST_RUN_LOG names, one line:
//   "page <0|1> printer <name> devmode <same|other> write <n> application <n> zero <0|1>
//    copies <set> <got> <copies>"
// (page 1: a window was handed; devmode same: the block's DEVMODE is the utility's; zero 1: the
// reserved bytes are zero), after setting three copies through the utility's driver settings
// and reading them back.
#include <windows.h>

#include "win/window.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fsmain/ApiPlugInUtil.h"
#include "printerdata/ApiPlugInModule.h"
#include "printerdata/ModuleEntryTypes.h"

namespace {

constexpr int kCopiesId = 3;

std::string Narrow(const WCHAR* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
  return out;
}

class CTestRunPlugIn final : public CApiPlugInModule_110 {
 public:
  int GetInterfaceVersion() override { return 0; }
  FreeRoutine GetFreeRoutine() override {
    return [](CApiPlugInModule_110* object) { delete static_cast<CTestRunPlugIn*>(object); };
  }
  int GetInfo(int kind, void* buffer) override {
    if (!buffer) return 0;
    if (kind == 1) {
      std::strcpy(static_cast<char*>(buffer), TEST_PLUGIN_NAME);
      return 1;
    }
    const char16_t* text = kind == 2 ? u"Test run" : u"A plug-in started without a page";
    std::memcpy(buffer, text, (std::char_traits<char16_t>::length(text) + 1) * sizeof(char16_t));
    return 1;
  }
  HBITMAP LoadBitmap() override { return CreateBitmap(31, 31, 1, 32, nullptr); }
  void SetHostObject(int, void*) override {}
  // The block is read at its byte offsets, as a plug-in built apart reads it.
  int Execute(PlugInRunBlock* block) override {
    const char* path = std::getenv("ZO_TEST_RUN_LOG");
    if (!path || !block) return 0;
    const auto* raw = reinterpret_cast<const uint8_t*>(block);
    HWND page = nullptr;
    const WCHAR* printer = nullptr;
    DEVMODEW* devmode = nullptr;
    CApiPlugInUtil_122* util = nullptr;
    uint32_t application = 0;
    std::memcpy(&page, raw + 0, 8);
    std::memcpy(&printer, raw + 8, 8);
    std::memcpy(&devmode, raw + 16, 8);
    std::memcpy(&util, raw + 32, 8);
    std::memcpy(&application, raw + 40, 4);
    // Asked by a test: help on the page while the plug-in runs.
    if (std::getenv("ZO_TEST_RUN_HELP") && page) {
      HELPINFO help{};
      help.cbSize = sizeof help;
      help.iContextType = HELPINFO_WINDOW;
      help.hItemHandle = page;
      SendMessageW(page, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    }
    bool zero = true;
    for (int i : {25, 26, 27, 28, 29, 30, 31, 44, 45, 46, 47}) zero = zero && raw[i] == 0;
    uint32_t record[16] = {3}, back[16] = {};
    const int set = util ? util->SetData(kCopiesId, record) : -1;
    const int got = util ? util->GetData(kCopiesId, back) : -1;
    FILE* log = std::fopen(path, "a");
    if (!log) return 0;
    std::fprintf(log, "page %d printer %s devmode %s write %d application %u zero %d copies %d %d %u\n", page ? 1 : 0,
                 Narrow(printer).c_str(), util && devmode == util->GetDevMode() ? "same" : "other", raw[24], application,
                 zero ? 1 : 0, set, got, back[0]);
    std::fclose(log);
    return 1;
  }
  bool GetPrivateDataSize(PlugInPrivateDataSize*) override { return false; }
  HBITMAP LoadPngBitmap(int width, int height) override { return CreateBitmap(width, height, 1, 32, nullptr); }
};

}  // namespace

extern "C" DRVEXPORT void* GetClass(const char* className, unsigned hostVersion) {
  if (!className || hostVersion != 14 || std::strcmp(className, "CApiPlugInModule") != 0) return nullptr;
  return static_cast<CApiPlugInModule_110*>(new CTestRunPlugIn);
}
