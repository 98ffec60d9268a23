// Fuzz target of the platform's bitmap resources: the input is the data of an RT_BITMAP
// resource (a BMP file without its file header) in a library file mapped as data; it is
// found, loaded as a device-dependent bitmap and as a DIB section (stretched when the input
// asks), and its bits read back.
// Input: byte 0 (bit 0 a DIB section, bit 1 monochrome, bit 2 stretched to 7 by 5), then the
// resource data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzMachine.h"
#include "FuzzResourceFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzmachine::MakeEmpty();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x100000) return 0;
  const uint8_t options = data[0];
  const std::string host = fuzzmachine::Folder() + "/root/BITMAPS.DLL";
  fuzzres::Write(host, fuzzres::Library(fuzzres::Blob(fuzzres::res::kTypeBitmap, 1, 0, data + 1, size - 1)));

  HMODULE module = LoadLibraryExW(u"C:\\BITMAPS.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) std::abort();
  if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(2))) {
    if (LoadResource(module, found) && SizeofResource(module, found) != size - 1) __builtin_trap();
  }
  UINT flags = 0;
  if (options & 1) flags |= LR_CREATEDIBSECTION;
  if (options & 2) flags |= LR_MONOCHROME;
  const int cx = (options & 4) ? 7 : 0, cy = (options & 4) ? 5 : 0;
  if (HANDLE image = LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_BITMAP, cx, cy, flags)) {
    BITMAP info{};
    if (GetObjectW(image, sizeof info, &info) == sizeof info && info.bmWidthBytes > 0 && info.bmHeight > 0) {
      std::vector<uint8_t> bits(static_cast<size_t>(info.bmWidthBytes) * info.bmHeight);
      GetBitmapBits(static_cast<HBITMAP>(image), static_cast<LONG>(bits.size()), bits.data());
    }
    DeleteObject(image);
  }
  FreeLibrary(module);
  return 0;
}
