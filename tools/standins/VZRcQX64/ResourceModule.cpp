// The entry points of the stand-in resource module. Its templates are laid out in dialog
// units for every language, so ReLayOutDlg_Controls moves nothing; the help entry points
// stand for the help viewer. Each call leaves one debug line ("VZRcQX64: ..."), which tests
// read through the platform's debug-output sink.
#include <windows.h>

#include <cstdio>
#include <string>
#include <type_traits>

#include "fsmain/ResourceModuleEntries.h"

namespace {

std::string Hex(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", p);
  return text;
}

void Record(const std::string& line) { OutputDebugStringA(("VZRcQX64: " + line).c_str()); }

}  // namespace

extern "C" {

DRVEXPORT BOOL ReLayOutDlg_Controls(HWND dialog, int dialogId, CApiCtrlSetCollection* collection) {
  Record("ReLayOutDlg_Controls window " + Hex(dialog) + " dialog " + std::to_string(dialogId) +
         (collection ? " with collection" : " without collection"));
  return TRUE;
}

DRVEXPORT BOOL CallSmallHelp(HWND window, int helpId, CApiCtrlSetCollection* collection) {
  Record("CallSmallHelp window " + Hex(window) + " help " + std::to_string(helpId) +
         (collection ? " with collection" : " without collection"));
  return TRUE;
}

DRVEXPORT BOOL CallBigHelp(HWND item, int helpContext, int controlId, CApiCtrlSetCollection* collection) {
  Record("CallBigHelp item " + Hex(item) + " context " + std::to_string(helpContext) + " control " +
         std::to_string(controlId) + (collection ? " with collection" : " without collection"));
  return TRUE;
}

}  // extern "C"

// Type checks against the one declaration of each entry point.
static_assert(std::is_same_v<decltype(&ReLayOutDlg_Controls), ReLayOutDlgControlsFn>);
static_assert(std::is_same_v<decltype(&CallSmallHelp), CallSmallHelpFn>);
static_assert(std::is_same_v<decltype(&CallBigHelp), CallBigHelpFn>);
