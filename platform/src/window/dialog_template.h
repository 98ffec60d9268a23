// Dialog templates as the window layer builds dialogs from them: the template read by the
// one reader of the format (platform/dlgtemplate.h), with classes and ordinals turned into
// the names the window calls take.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/dialog.h"

namespace wnd {

struct DialogItem {
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  std::u16string cls;    // the class name; the predefined numbers become BUTTON, EDIT, ...
  std::u16string title;  // a text, or "#n" for a resource number
  std::vector<uint8_t> extra;
};

struct DialogTemplate {
  bool extended = false;
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::u16string menu;
  std::u16string cls;
  std::u16string title;
  WORD pointSize = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  std::u16string face;
  std::vector<DialogItem> items;
};

// Reads a template of size bytes (0: size unknown, the template is trusted to be whole);
// false when platform::dlgtemplate::Read refuses it.
bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate* out);
// Finds and reads a template resource of a module; false when there is none or it is bad.
bool LoadDialogTemplate(HINSTANCE instance, LPCWSTR name, DialogTemplate* out);
// Makes a dialog from a read template (CreateDialogIndirectParam's work).
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param,
                              bool modal);
// Runs a modal dialog's loop until EndDialog, then destroys it; answers EndDialog's result.
INT_PTR RunModalDialog(HWND dialog);

}  // namespace wnd
