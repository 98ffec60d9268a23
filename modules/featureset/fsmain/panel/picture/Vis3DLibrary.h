// What the two printer pictures of the settings panel share: the outside 3D printer-view
// library (its "Vis3Da_..." entry points, bound by name) with the machine switches that turn it
// off, and the picture cache: a BMP file image in the driver directory described by four
// printer values ("<prefix>3DBmpName", "<prefix>3DOptions", "<prefix>3DBmpSize",
// "<prefix>3DHighLight"), kept in the user's store when the printer data cannot be written.
//
// The machine switches lie under HKLM "SOFTWARE\Zembria Orlo\Shared Files": "Show3D" (the
// stored view mode; 0 keeps the picture off), "Disable3D" (one-shot: read once, then deleted;
// 1 turns the picture off) and "Vis3D_DLL" (which library file).
//
// The cache file's name is this system's own pattern in the driver directory
// ("<driver directory><model token><kind><n>.bmp"): a stored name of another form or place is
// not read or written. A cache file that is a link, or that is not one whole BMP image, is not
// used; a new picture is written to a new owner-only file that then replaces the name, so a
// link planted there is replaced, never written through.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class CApiPrinterData;
class CPrinterCommonData;
struct ModelRecord;

namespace vis3d {

// The model token of a driver name: one word gives that word; a second word "QV" the first
// word; a second word "Orlo" the third word, or "VZ-" when there is none; else the second word.
std::string ModelToken(const std::u16string& driverName);
// Each UTF-16 unit's low byte: driver paths and names are plain characters.
std::string NarrowPlain(const char16_t* text);

// The picture's options signature: the installed options' feature mask, then the input bins'
// (marked installed from the setup data's installed-options mask first). installedCodes, when
// given, receives the option code of each installed option.
uint32_t OptionMask(CPrinterCommonData& common, uint32_t installed, std::vector<uint16_t>* installedCodes = nullptr);
// The same from an option list's states instead of the installed flags: options[i] is the
// state of installable option i (an option counts when it is on, 2, or fixed, 5; options past
// the end of the list count as off), installed the list's installed-options mask.
uint32_t OptionMaskOfStates(CPrinterCommonData& common, const std::vector<uint16_t>& states, uint32_t installed);
// The picture's colour variant for the model: 1 for a colour picture, except for model kinds
// 3, 7 and 8 and models that switch it off; the model's own variant word where it gives one.
uint16_t PictureVariant(const ModelRecord* model);

// The library, loaded from the driver directory by the file name "Vis3D_DLL" chooses, and the
// view mode the machine switches leave: 0 off, 1 on with the display-driver check failed, 2 on
// with the check passed (or no check offered).
class Library {
 public:
  Library() = default;
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Loads the library and settles the mode: a library that cannot be loaded, or lacks one of
  // the required entry points, is off and "Show3D" = 0 is written, so later pictures do not try
  // again; "Show3D" stored decides (0: off) and drops a pending "Disable3D"; else "Disable3D"
  // = 1 turns it off once; else the display-driver check proposes the mode and it is stored.
  // Answers the mode.
  uint32_t Load(const std::string& directory, std::initializer_list<const char*> required, const char* caller);
  uint32_t Mode() const { return mode_; }
  bool Loaded() const { return module_ != nullptr; }
  template <class F>
  F Entry(const char* name) const {
    return module_ ? reinterpret_cast<F>(GetProcAddress(module_, name)) : nullptr;
  }

 private:
  HMODULE module_ = nullptr;
  uint32_t mode_ = 0;
};

// The four printer values and the cache file of one picture kind ("Output", "Media").
class PictureCache {
 public:
  // pathLimit: the longest cache file path of the kind, in characters.
  PictureCache(CApiPrinterData* data, std::string directory, std::string kind, bool userStore, size_t pathLimit);

  // "<kind>3D<name>": read from the user's store first when it is in use, falling back to the
  // printer data; written to and deleted from the store in use. fromUserStore tells where a
  // read found it.
  bool Read(const char* name, void* data, uint32_t* size, bool* fromUserStore = nullptr);
  bool Write(const char* name, uint32_t type, const void* data, uint32_t size);
  void Delete(const char* name);
  bool ReadDword(const char* name, uint32_t* value, bool* fromUserStore = nullptr);
  bool WriteDword(const char* name, uint32_t value) { return Write(name, REG_DWORD, &value, sizeof value); }

  // The cache file of number n ("" when the path would be longer than the limit).
  std::string FileName(int number) const;
  // Whether a path is a name of this kind's own pattern.
  bool IsOwnName(const std::string& path) const;
  // The stored "<kind>3DBmpName" when it is one of this kind's own names, else "".
  std::string StoredName();
  // Records a name as "<kind>3DBmpName".
  bool WriteName(const std::string& path);
  // The picture kept at the path: a whole BMP image of exactly the expected size that is no
  // link; empty otherwise.
  std::vector<uint8_t> ReadFile(const std::string& path, uint32_t expectedSize, const char* caller) const;
  // The picture into the file at the path through a new owner-only file of its folder that
  // then replaces the name.
  bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) const;

 private:
  std::string Value(const char* name) const { return kind_ + "3D" + name; }
  CApiPrinterData* data_;
  std::string directory_;
  std::string kind_;
  bool userStore_;
  size_t pathLimit_;
};

}  // namespace vis3d
