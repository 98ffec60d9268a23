// The reader's decoding of image and pattern blocks, its replay of the graphics state, and the
// collection and reading of downloaded fonts.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>

#include "PclXLReader.h"

// After the standard headers: libjpeg takes size_t and FILE from them.
#include <jpeglib.h>

namespace pxlread {

// --- Blocks -----------------------------------------------------------------------------------

namespace {

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

std::string DecodeJpeg(std::string_view data, uint32_t rowBytes, uint32_t lines, std::vector<std::vector<uint8_t>>* rows) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = JpegFail;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return "JPEG data cannot be read";
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  uint32_t stride = info.output_width * static_cast<uint32_t>(info.output_components);
  if (stride != rowBytes || info.output_height != lines) {
    jpeg_destroy_decompress(&info);
    return "JPEG size differs from the image's";
  }
  while (info.output_scanline < info.output_height) {
    std::vector<uint8_t> row(stride);
    JSAMPROW p = row.data();
    jpeg_read_scanlines(&info, &p, 1);
    rows->push_back(std::move(row));
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return "";
}

}  // namespace

std::string DecodeBlock(uint8_t compression, std::string_view data, uint32_t rowBytes, uint32_t lines,
                        std::vector<uint8_t>* seed, std::vector<std::vector<uint8_t>>* rows) {
  uint32_t padded = (rowBytes + 3) / 4 * 4;
  switch (compression) {
    case 0: {
      if (data.size() != size_t{padded} * lines) return "uncompressed block of the wrong length";
      for (uint32_t y = 0; y < lines; ++y)
        rows->emplace_back(data.begin() + size_t{y} * padded, data.begin() + size_t{y} * padded + rowBytes);
      return "";
    }
    case 1: {  // PackBits over the whole block of padded rows
      std::string out;
      size_t i = 0;
      while (i < data.size()) {
        auto n = static_cast<int8_t>(data[i++]);
        if (n >= 0) {
          if (i + size_t(n) + 1 > data.size()) return "run-length literal passes the block";
          out.append(data.substr(i, size_t(n) + 1));
          i += size_t(n) + 1;
        } else if (n != -128) {
          if (i >= data.size()) return "run-length repeat passes the block";
          out.append(size_t(1 - n), data[i++]);
        }
      }
      if (out.size() != size_t{padded} * lines) return "run-length block decodes to the wrong length";
      for (uint32_t y = 0; y < lines; ++y)
        rows->emplace_back(out.begin() + size_t{y} * padded, out.begin() + size_t{y} * padded + rowBytes);
      return "";
    }
    case 2:
      return DecodeJpeg(data, rowBytes, lines, rows);
    case 3: {
      if (seed->size() != rowBytes) seed->assign(rowBytes, 0);
      size_t i = 0;
      for (uint32_t y = 0; y < lines; ++y) {
        if (i + 2 > data.size()) return "delta row block ends before its rows";
        size_t length = static_cast<uint8_t>(data[i]) | static_cast<uint8_t>(data[i + 1]) << 8;
        i += 2;
        if (i + length > data.size()) return "delta row passes the block";
        size_t end = i + length;
        size_t at = 0;
        while (i < end) {
          uint8_t command = static_cast<uint8_t>(data[i++]);
          size_t count = (command >> 5) + 1;
          size_t offset = command & 31;
          if (offset == 31) {
            uint8_t more;
            do {
              if (i >= end) return "delta row offset passes the row";
              more = static_cast<uint8_t>(data[i++]);
              offset += more;
            } while (more == 255);
          }
          at += offset;
          if (i + count > end || at + count > rowBytes) return "delta row replacement passes the row";
          std::memcpy(seed->data() + at, data.data() + i, count);
          i += count;
          at += count;
        }
        rows->push_back(*seed);
      }
      if (i != data.size()) return "delta row block longer than its rows";
      return "";
    }
    default:
      return "unknown compression " + std::to_string(compression);
  }
}

// --- State replay -----------------------------------------------------------------------------

namespace {

// A setting: unknown, or known with its attribute values.
using Setting = std::optional<std::vector<std::pair<uint8_t, Value>>>;

bool Equal(const Setting& a, const std::vector<std::pair<uint8_t, Value>>& b) {
  if (!a || a->size() != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i)
    if ((*a)[i].first != b[i].first || (*a)[i].second.numbers != b[i].second.numbers ||
        (*a)[i].second.tag != b[i].second.tag)
      return false;
  return true;
}

std::vector<std::pair<uint8_t, Value>> Values(const Operator& op) {
  std::vector<std::pair<uint8_t, Value>> v;
  for (const auto& a : op.attributes) v.emplace_back(a.id, a.value);
  return v;
}

Value Scalar(uint8_t tag, std::vector<double> numbers) {
  Value v;
  v.tag = tag;
  v.numbers = std::move(numbers);
  return v;
}

}  // namespace

StateCount CountRedundantState(const std::vector<Operator>& ops) {
  StateCount count;
  std::map<uint8_t, Setting> state;  // by operator code
  auto pageDefaults = [&] {
    state.clear();
    // The defaults of a page from the format; colour space, brush, pen and font start unknown:
    // a stream sets them on every page before it paints.
    state[0x7B] = {{{44, Scalar(0xC0, {252})}}};         // ROP3 252
    state[0x78] = {{{45, Scalar(0xC0, {0})}}};           // paint transfer opaque
    state[0x7C] = {{{45, Scalar(0xC0, {0})}}};           // source transfer opaque
    state[0x6E] = {{{70, Scalar(0xC0, {0})}}};           // non-zero winding fill
    state[0x7F] = {{{84, Scalar(0xC0, {0})}}};           // non-zero winding clip
    state[0x71] = {{{71, Scalar(0xC0, {0})}}};           // butt caps
    state[0x72] = {{{72, Scalar(0xC0, {0})}}};           // miter joins
    state[0x73] = {{{73, Scalar(0xC1, {10})}}};          // miter limit 10
    state[0x7A] = {{{75, Scalar(0xC1, {1})}}};           // pen width 1
    state[0x70] = {{{78, Scalar(0xC0, {0})}}};           // solid line
    state[0x64] = {{{161, Scalar(0xC5, {0})}}};          // character angle 0
    state[0x65] = {{{164, Scalar(0xD5, {1, 1})}}};       // character scale 1 by 1
    state[0x66] = {{{165, Scalar(0xD5, {0, 0})}}};       // no shear
    state[0x7D] = {{{177, Scalar(0xC5, {0})}}};          // no emboldening
    state[0x56] = {{{173, Scalar(0xC0, {0})}}};          // horizontal writing
    state[0x69] = std::vector<std::pair<uint8_t, Value>>{};  // clip: the page
    state[0x68] = std::nullopt;
  };
  pageDefaults();
  for (size_t i = 0; i < ops.size(); ++i) {
    const Operator& op = ops[i];
    uint8_t c = op.code;
    if (c == 0x43) {
      pageDefaults();
      continue;
    }
    static const std::set<uint8_t> kState = {0x6A, 0x63, 0x79, 0x7B, 0x78, 0x7C, 0x6E, 0x7F, 0x71, 0x72, 0x73,
                                             0x7A, 0x70, 0x64, 0x65, 0x66, 0x7D, 0x56, 0x6F, 0x68, 0x69};
    if (c == 0x62 || c == 0x67) {  // a clip path replaces whatever clip was in force
      state[0x69] = std::nullopt;
      state[0x68] = std::nullopt;
      continue;
    }
    if (!kState.count(c)) continue;
    ++count.stateOperators;
    auto values = Values(op);
    bool redundant = Equal(state[c], values);
    if (redundant) count.redundant.push_back("op #" + std::to_string(i) + " " + OperatorName(c));
    state[c] = values;
    // Angle and shear build the character transform in the order they come: after one of
    // them the other must be given again.
    if (c == 0x64) state[0x66] = std::nullopt;
    if (c == 0x66) state[0x64] = std::nullopt;
    if (c == 0x68) state[0x69] = std::nullopt;
    if (c == 0x69) state[0x68] = std::nullopt;
  }
  return count;
}

// --- Fonts ------------------------------------------------------------------------------------

std::map<std::string, DownloadedFont> CollectFonts(const std::vector<Operator>& ops) {
  std::map<std::string, DownloadedFont> fonts;
  std::string current;
  for (const Operator& op : ops) {
    if (op.code == 0x4F || op.code == 0x52) current = op.Find(168)->Text();
    if (op.code == 0x50) fonts[current].header += op.data;
    if (op.code == 0x53) fonts[current].chars[static_cast<uint16_t>(op.Number(162))] = op.data;
    if (op.code == 0x55) fonts.erase(op.Find(168)->Text());
  }
  return fonts;
}

std::string ParseFontHeader(const std::string& bytes, FontHeader* h) {
  auto u8 = [&](size_t at) { return static_cast<uint8_t>(bytes[at]); };
  auto u16 = [&](size_t at) { return static_cast<uint16_t>(u8(at) << 8 | u8(at + 1)); };
  if (bytes.size() < 8) return "font header shorter than its descriptor";
  h->format = u8(0);
  h->orientation = u8(1);
  h->mapping = u16(2);
  h->scaling = u8(4);
  h->variety = u8(5);
  h->charCount = u16(6);
  if (h->format != 0) return "font header format is not 0";
  size_t at = 8;
  while (true) {
    if (at + 6 > bytes.size()) return "font header ends without its null segment";
    uint16_t tag = u16(at);
    uint32_t size = uint32_t{u16(at + 2)} << 16 | u16(at + 4);
    at += 6;
    if (at + size > bytes.size()) return "font header segment passes the header";
    std::string name = tag == 0xFFFF ? "NULL" : std::string{static_cast<char>(tag >> 8), static_cast<char>(tag & 0xFF)};
    h->segments[name] = bytes.substr(at, size);
    at += size;
    if (tag == 0xFFFF) break;
  }
  if (at != bytes.size()) return "bytes after the null segment";
  return "";
}

}  // namespace pxlread
