// The messages between the print preview and the outside preview program: after the 16-byte
// head (umcore/PreviewPipeMessage.h) a payload of the type the head names. Offsets count
// from the start of the payload; numbers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

namespace previewpipe {

// Payload types.
constexpr uint32_t kNoPayload = 0;
constexpr uint32_t kValue = 5;          // one u32
constexpr uint32_t kTextCounted = 9;    // UTF-16 text; the length counts characters (read only)
constexpr uint32_t kText = 10;          // UTF-16 text with its terminator; the length counts bytes
constexpr uint32_t kPageInfo = 201;     // pageinfo below
constexpr uint32_t kPixelChunk = 202;   // chunk below, then the pixel bytes

// Commands from the driver to the program.
constexpr uint32_t kAnnounce = 202;       // kText: the driver pipe's name, on the job's link
constexpr uint32_t kButtonsSent = 203;
constexpr uint32_t kValueMessage = 204;   // kValue: the button mask, or 0 acknowledging a command
constexpr uint32_t kTextMessage = 205;    // kText: the progress text, then the title
constexpr uint32_t kEndAcknowledged = 206;
constexpr uint32_t kPageInfoMessage = 207;
constexpr uint32_t kPixels = 208;
constexpr uint32_t kPixelsEnd = 209;
constexpr uint32_t kPictureEnd = 211;
constexpr uint32_t kKeepAliveRequest = 301;
constexpr uint32_t kKeepAliveAnswer = 302;

// Commands from the program to the driver.
constexpr uint32_t kClientPipeName = 101;  // kText or kTextCounted
constexpr uint32_t kFirst = 102;
constexpr uint32_t kPrevious = 103;
constexpr uint32_t kNext = 104;
constexpr uint32_t kLast = 105;
constexpr uint32_t kPrint = 106;
constexpr uint32_t kClose = 107;

// Page information (kPageInfo), 20 bytes.
namespace pageinfo {
constexpr TypedField<uint32_t> Width{0};
constexpr TypedField<uint32_t> Height{4};
constexpr TypedField<uint32_t> BitsPerPixel{8};
constexpr TypedField<uint32_t> RowBytes{12};   // image size / height
constexpr TypedField<uint32_t> ImageSize{16};
constexpr size_t kSize = 20;
}  // namespace pageinfo

// A pixel chunk (kPixelChunk): its place in the image, its length, then the bytes.
namespace chunk {
constexpr TypedField<uint32_t> Offset{0};
constexpr TypedField<uint32_t> Length{4};
constexpr size_t kHeadSize = 8;
}  // namespace chunk

static_assert(pageinfo::ImageSize.end() == pageinfo::kSize);
static_assert(chunk::Length.end() == chunk::kHeadSize);

}  // namespace previewpipe
