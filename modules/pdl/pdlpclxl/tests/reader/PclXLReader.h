// The test side's PCL XL reader: a job's bytes split into its envelope (checked as PJL lines)
// and its PCL XL stream, the stream tokenised and checked (each operator's attributes and their
// types, the brackets of session, data source, page, path, image, raster pattern, scan lines,
// font header and characters), image and pattern blocks decoded to rows, the graphics state
// replayed to count redundant state operators, downloaded fonts collected, and pages rendered
// into bitmaps. Its tables are its own, typed from the published PCL XL format; it shares
// nothing with the writer. A test tool only: see README.md for what it covers.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pxlread {

// A value as the stream carries it: its data type tag, its numbers (scalars one, xy two,
// boxes four, arrays one per element) and, for arrays, the element bytes as they stood.
struct Value {
  uint8_t tag = 0;
  std::vector<double> numbers;
  std::string raw;
  double At(size_t i) const { return i < numbers.size() ? numbers[i] : 0; }
  std::string Text() const;  // a ubyte array as characters
};

struct Attribute {
  uint8_t id = 0;
  Value value;
};

struct Operator {
  size_t offset = 0;  // of the operator byte in the stream
  uint8_t code = 0;
  std::vector<Attribute> attributes;
  bool hasData = false;
  std::string data;
  const Value* Find(uint8_t id) const;
  double Number(uint8_t id, size_t i = 0) const;
};

const char* OperatorName(uint8_t code);   // null for a byte that is no operator
const char* AttributeName(uint8_t id);    // null for an unknown attribute
const char* TypeName(uint8_t tag);        // null for a byte that is no data type

// Tokenises a PCL XL stream (after its header line). Answers "" or the first fault.
std::string Tokenize(std::string_view stream, std::vector<Operator>* ops);
// Checks attributes, types and brackets of a whole stream. Answers "" or the first fault,
// naming the operator's number, offset and name.
std::string CheckStream(const std::vector<Operator>& ops);

struct Job {
  std::string before;  // envelope before the stream header line (PJL, ZORBITALK)
  std::string header;  // the stream header line
  std::string after;   // envelope after the last stream's EndSession
  std::vector<Operator> ops;  // of every stream, in order
};
// A whole job: the envelope before the stream header and after EndSession through the PJL
// line checker, the header line (little-endian binding only), the stream tokenised and
// checked. A file of several jobs one after another (a stream header again after the
// envelope) is read stream by stream, the envelope between them checked as PJL; faults of a
// later stream are named "stream <n>: ...". Answers "" or the first fault.
std::string ReadJob(std::string_view bytes, Job* job);

// Image and pattern blocks. Compression 0 none and 1 run-length (rows padded to 4 bytes),
// 2 JPEG, 3 delta row (each row led by its 16-bit length, coded against the seed row, which
// the caller keeps across the blocks of one image). rowBytes is the unpadded row length.
std::string DecodeBlock(uint8_t compression, std::string_view data, uint32_t rowBytes, uint32_t lines,
                        std::vector<uint8_t>* seed, std::vector<std::vector<uint8_t>>* rows);

// The graphics state replayed from the page defaults: how many state operators a stream has
// and which of them set what was already in force.
struct StateCount {
  int stateOperators = 0;
  std::vector<std::string> redundant;  // "op #n Name"
};
StateCount CountRedundantState(const std::vector<Operator>& ops);

// Fonts downloaded in a stream: header bytes and characters by code.
struct DownloadedFont {
  std::string header;
  std::map<uint16_t, std::string> chars;
};
std::map<std::string, DownloadedFont> CollectFonts(const std::vector<Operator>& ops);

// A font header of format 0 read apart: descriptor fields and segments by tag.
struct FontHeader {
  uint8_t format = 0, orientation = 0, scaling = 0, variety = 0;
  uint16_t mapping = 0, charCount = 0;
  std::map<std::string, std::string> segments;  // "GT", "GC", "BR", ...; "NULL" for FF FF
};
std::string ParseFontHeader(const std::string& bytes, FontHeader* header);

// One rendered page: 8-bit RGB pixels, rows top to bottom. colour: the page set an RGB colour
// space (eRGB, or eSRGB of PCL XL 2.1), so that it is a colour page; else its colours are the
// grey levels of the grey colour space.
struct Page {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool colour = false;
  uint8_t Gray(uint32_t x, uint32_t y) const;
};
// Renders every page of a checked stream at dpi dots per inch. Answers "" or the first
// operator it cannot draw.
std::string Render(const std::vector<Operator>& ops, double dpi, std::vector<Page>* pages);
// Writes the page as a PNG in its colour space: 8-bit RGB for a colour page, 8-bit grey for
// the others.
bool SavePng(const Page& page, const std::string& path);

}  // namespace pxlread
