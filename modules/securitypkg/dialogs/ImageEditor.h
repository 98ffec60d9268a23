// The binding of the outside image editor "VZIEDIT.DLL", which alone creates, edits, sizes and
// draws ".mie" pictures: CMIEEditIF loads it from a directory for one operation and resolves
// its one entry "VZIEProcess", which takes the address of an ImageEditorRequest
// (securitypkg/ImageEditorRequest.h).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "securitypkg/ImageEditorRequest.h"

class CMIEEditIF {
 public:
  using Process = void (*)(imageeditor::ImageEditorRequest*);
  static constexpr char kLibrary[] = "VZIEDIT.DLL";
  static constexpr char kEntry[] = "VZIEProcess";

  // directory ends in a backslash (the driver files directory); null loads nothing.
  explicit CMIEEditIF(const char* directory);
  virtual ~CMIEEditIF();
  CMIEEditIF(const CMIEEditIF&) = delete;
  CMIEEditIF& operator=(const CMIEEditIF&) = delete;

  Process Entry() const { return m_entry; }

  // Edits the picture path names. Only an edit the editor reports done (result 0) replaces
  // path with the name it hands back; a failed edit, or no editor, keeps the caller's name.
  // True after a successful edit.
  bool EditImage(HWND owner, std::u16string* path);
  // A new picture of the size; its path in *path after success (else *path unchanged).
  bool NewImage(HWND owner, uint32_t width, uint32_t height, uint32_t resolution, std::u16string* path);
  // The size of the picture path names; false without an editor or a size.
  bool QuerySize(const std::u16string& path, uint32_t* width, uint32_t* height);
  // Draws the picture path names into dc (owner the window it draws for); true when the editor
  // answered 0.
  bool Draw(const std::u16string& path, HDC dc, HWND owner);

 private:
  HMODULE m_module = nullptr;
  Process m_entry = nullptr;
};
