#include "RasterCodecs.h"

#include <dlfcn.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace rastercodec {
namespace {

// libjpeg is loaded the first time an image is encoded: every job loads the render filter,
// and most never encode a JPEG, so a job does not pay for mapping and binding the library.
// The file is the one of the ABI the headers describe (libjpeg-turbo names it after
// JPEG_LIB_VERSION: 62 for the 6b ABI, 7 and 8 for the later ones).
#if JPEG_LIB_VERSION == 62
constexpr char kJpegLibrary[] = "libjpeg.so.62";
#elif JPEG_LIB_VERSION == 70
constexpr char kJpegLibrary[] = "libjpeg.so.7";
#elif JPEG_LIB_VERSION == 80
constexpr char kJpegLibrary[] = "libjpeg.so.8";
#else
#error "no library file known for this JPEG_LIB_VERSION"
#endif

struct JpegEntries {
  decltype(&jpeg_std_error) stdError = nullptr;
  decltype(&jpeg_CreateCompress) createCompress = nullptr;
  decltype(&jpeg_set_defaults) setDefaults = nullptr;
  decltype(&jpeg_set_quality) setQuality = nullptr;
  decltype(&jpeg_start_compress) startCompress = nullptr;
  decltype(&jpeg_write_scanlines) writeScanlines = nullptr;
  decltype(&jpeg_finish_compress) finishCompress = nullptr;
  decltype(&jpeg_destroy_compress) destroyCompress = nullptr;
};

template <typename Entry>
bool BindJpegEntry(void* library, const char* name, Entry& entry) {
  entry = reinterpret_cast<Entry>(dlsym(library, name));
  return entry != nullptr;
}

// The entries, or null (with a line on stderr, once: jpeglib.h and the platform's windows.h
// cannot meet in one source) when the library or one of them is missing.
const JpegEntries* LoadJpegEntries() {
  static JpegEntries entries;
  static const JpegEntries* loaded = []() -> const JpegEntries* {
    void* library = dlopen(kJpegLibrary, RTLD_NOW | RTLD_LOCAL);
    // Kept loaded for the process: the entries stay valid.
    const bool bound = library && BindJpegEntry(library, "jpeg_std_error", entries.stdError) &&
                       BindJpegEntry(library, "jpeg_CreateCompress", entries.createCompress) &&
                       BindJpegEntry(library, "jpeg_set_defaults", entries.setDefaults) &&
                       BindJpegEntry(library, "jpeg_set_quality", entries.setQuality) &&
                       BindJpegEntry(library, "jpeg_start_compress", entries.startCompress) &&
                       BindJpegEntry(library, "jpeg_write_scanlines", entries.writeScanlines) &&
                       BindJpegEntry(library, "jpeg_finish_compress", entries.finishCompress) &&
                       BindJpegEntry(library, "jpeg_destroy_compress", entries.destroyCompress);
    if (bound) return &entries;
    std::fprintf(stderr, "VZRFQX64 EncodeDct: %s %s\n", kJpegLibrary,
                 library ? "lacks an entry point" : "does not load");
    return nullptr;
  }();
  return loaded;
}

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to
// EncodeDct. No C++ object with a destructor is alive between setjmp and the jump.
struct JumpingErrors {
  jpeg_error_mgr base;
  std::jmp_buf back;
};

void JumpBack(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JumpingErrors*>(cinfo->err)->back, 1);
}

void Silent(j_common_ptr) {}

// Writes into the caller's block; bytes beyond it go to a scratch area and mark the result as
// not fitting, so libjpeg never needs to suspend or fail for lack of room.
struct BoundedDestination {
  jpeg_destination_mgr base;
  std::uint8_t* out;
  std::size_t capacity;
  bool overflow;
  std::uint8_t scratch[4096];
};

void InitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<BoundedDestination*>(cinfo->dest);
  dest->base.next_output_byte = dest->out;
  dest->base.free_in_buffer = dest->capacity;
}

boolean EmptyDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<BoundedDestination*>(cinfo->dest);
  dest->overflow = true;
  dest->base.next_output_byte = dest->scratch;
  dest->base.free_in_buffer = sizeof dest->scratch;
  return TRUE;
}

void TermDestination(j_compress_ptr) {}

bool Compress(const JpegEntries& jpeg, jpeg_compress_struct& cinfo, const DctParameters& params,
              const std::uint8_t* samples) {
  JumpingErrors& errors = *reinterpret_cast<JumpingErrors*>(cinfo.err);
  if (setjmp(errors.back)) return false;
  // jpeg_create_compress, spelled out as the macro does.
  jpeg.createCompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
  cinfo.dest = &static_cast<BoundedDestination*>(cinfo.client_data)->base;
  cinfo.image_width = params.width;
  cinfo.image_height = params.height;
  cinfo.input_components = params.components;
  cinfo.in_color_space = params.components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg.setDefaults(&cinfo);
  jpeg.setQuality(&cinfo, std::clamp(params.quality, 1, 100), TRUE);
  jpeg.startCompress(&cinfo, TRUE);
  const std::size_t stride = static_cast<std::size_t>(params.width) * params.components;
  JSAMPROW rows[16];
  while (cinfo.next_scanline < cinfo.image_height) {
    const JDIMENSION first = cinfo.next_scanline;
    const JDIMENSION count = std::min<JDIMENSION>(16, cinfo.image_height - first);
    for (JDIMENSION r = 0; r < count; ++r)
      rows[r] = const_cast<JSAMPROW>(samples + (first + r) * stride);
    jpeg.writeScanlines(&cinfo, rows, count);
  }
  jpeg.finishCompress(&cinfo);
  return true;
}

}  // namespace

std::optional<std::size_t> EncodeDct(const DctParameters& params, const std::uint8_t* samples,
                                     std::size_t length, std::uint8_t* out, std::size_t capacity) {
  if (params.width == 0 || params.height == 0 || params.width > JPEG_MAX_DIMENSION ||
      params.height > JPEG_MAX_DIMENSION || (params.components != 1 && params.components != 3))
    return std::nullopt;
  const std::uint64_t needed = std::uint64_t{params.width} * params.height * params.components;
  if (needed > length || samples == nullptr || out == nullptr) return std::nullopt;
  const JpegEntries* jpeg = LoadJpegEntries();
  if (!jpeg) return std::nullopt;

  jpeg_compress_struct cinfo{};
  JumpingErrors errors{};
  cinfo.err = jpeg->stdError(&errors.base);
  errors.base.error_exit = JumpBack;
  errors.base.output_message = Silent;
  BoundedDestination dest{};
  dest.out = out;
  dest.capacity = capacity;
  dest.base.init_destination = InitDestination;
  dest.base.empty_output_buffer = EmptyDestination;
  dest.base.term_destination = TermDestination;

  // jpeg_create_compress clears every field but err and client_data: the destination rides in
  // client_data and is installed after it.
  cinfo.client_data = &dest;
  const bool ok = Compress(*jpeg, cinfo, params, samples);
  jpeg->destroyCompress(&cinfo);
  if (!ok || dest.overflow) return std::nullopt;
  return capacity - dest.base.free_in_buffer;
}

}  // namespace rastercodec
