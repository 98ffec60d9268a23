// The request block of the outside image editor "VZIEDIT.DLL": its one entry "VZIEProcess"
// takes the address of an ImageEditorRequest, 568 bytes, little-endian, cleared by the caller
// before it is filled. Shared by the security watermark module and the editor's stand-in.
#pragma once

#include <cstddef>
#include <cstdint>

namespace imageeditor {

enum Command : uint32_t { kNewImage = 0, kEditImage = 1, kQuerySize = 2, kDraw = 3 };
constexpr uint32_t kSucceeded = 0;
constexpr size_t kFileNameBytes = 260;

#pragma pack(push, 1)
struct ImageEditorRequest {
  uint32_t command;              // 0
  uint32_t reserved4;
  uint64_t owner;                // 8: the owner window of the editor's own windows
  char fileName[kFileNameBytes];  // 16: narrow, zero-terminated
  uint32_t width;                // 276: pixels
  uint32_t height;               // 280
  uint32_t resolution;           // 284: dots per inch (new image)
  uint8_t reserved288[264];
  uint64_t dc;                   // 552: the target of a drawing
  uint32_t result;               // 560: new and edit: 0 success
  uint32_t reserved564;
};
#pragma pack(pop)
static_assert(sizeof(ImageEditorRequest) == 568);
static_assert(offsetof(ImageEditorRequest, owner) == 8 && offsetof(ImageEditorRequest, fileName) == 16);
static_assert(offsetof(ImageEditorRequest, width) == 276 && offsetof(ImageEditorRequest, resolution) == 284);
static_assert(offsetof(ImageEditorRequest, dc) == 552 && offsetof(ImageEditorRequest, result) == 560);

}  // namespace imageeditor
