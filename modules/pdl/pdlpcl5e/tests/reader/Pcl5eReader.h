// The test side's reader of PCL5e with HP-GL/2, typed from the published command syntax and
// sharing nothing with the writer: escape sequences with parameterised and combined forms,
// binary data after the commands that carry it, text bytes, HP-GL/2 mnemonics with their
// parameters and terminators, the polyline encoding, labels up to the current terminator,
// raster rows in compression methods 0, 1, 2, 3 and 5, and the renderer that draws pages
// through the platform's GDI. See README.md.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace p5read {

// One element of the stream.
struct Item {
  enum Kind {
    kCommand,  // a parameterised escape sequence's command: group, value, terminator, data
    kTwoChar,  // ESC and one character ("E" reset)
    kText,     // text bytes in PCL mode
    kControl,  // a control code in PCL mode (form feed 12, CR, LF, ...)
    kHpgl,     // an HP-GL/2 command: mnemonic, parameters (and label text or PE points)
  };
  Kind kind = kCommand;
  // kCommand: the parameterised character and group character ("*p", "(s", "%" , "(").
  std::string group;
  char terminator = 0;  // upper case
  std::string value;    // the parameter as written ("-12", "11.666667", "" when none)
  std::string data;     // bytes carried by the command, or the text, or the label text
  // kHpgl.
  std::string mnemonic;
  std::vector<double> params;
  // PE points: (x, y, penUp, absolute) as decoded, before they are made absolute.
  struct PePoint {
    int64_t x = 0, y = 0;
    bool penUp = false, absolute = false;
  };
  std::vector<PePoint> points;
  uint8_t labelTerminator = 3;
  bool closed = false;  // the HP-GL/2 command was ended by ";"
  size_t offset = 0;    // byte offset in the stream

  double Number() const;  // the value as a number (0 when empty)
  std::string Name() const;  // "ESC*p#Y", "ESCE", "HPGL:PE", "TEXT", "CTRL12"
};

// Parses a PCL5e stream without its PJL envelope. Answers "" or the first fault with its
// offset: a malformed escape, a value out of the command's range, a data command whose data
// are cut short, an HP-GL/2 command that is not one, a PE number that never ends, a label
// that never ends, a stream that ends inside HP-GL/2 or with a command still open.
std::string Parse(std::string_view pcl, std::vector<Item>* items);

// A whole job: the envelope up to "@PJL ENTER LANGUAGE=PCL" checked by the PJL line checker,
// the PCL stream up to the closing UEL parsed and checked, the rest after it checked again.
struct Job {
  std::string before, after;
  std::vector<Item> items;
  // Several jobs in one document (a split job): each job's items after its own envelope.
  int jobs = 0;
  // The first job header's duplex setting (@PJL SET DUPLEX and BINDING, long edge unless it
  // says SHORTEDGE): 0 off, 1 long-edge, 2 short-edge binding.
  int duplex = 0;
};
std::string ReadJob(std::string_view bytes, Job* job);

// Decodes one raster row of the given method (0, 1, 2, 3) against the seed row (in/out);
// rowBytes is the row width. Method 5 blocks are decoded by DecodeAdaptive into rows.
std::string DecodeRow(int method, std::string_view data, size_t rowBytes, std::vector<uint8_t>* seed);
std::string DecodeAdaptive(std::string_view data, size_t rowBytes, std::vector<uint8_t>* seed,
                           std::vector<std::vector<uint8_t>>* rows);

// Soft fonts downloaded in a stream: id -> header bytes and characters by code.
struct SoftFont {
  std::string header;
  std::map<uint32_t, std::string> chars;
};
std::map<uint32_t, SoftFont> CollectSoftFonts(const std::vector<Item>& items);

// A font header (ESC)s#W data) read as the PCL5 font header formats define it: formats 0 and
// 20 (bitmap), 10 and 11 (Intellifont), 15 (TrueType) and 16 (universal). Answers "" or why
// the format refuses it: an unknown format, a descriptor size below the format's or beyond
// the header, a scalable header without its reserved and checksum bytes, a checksum that does
// not make bytes 64 to the end sum to 0 modulo 256, segmented font data whose segments run
// past the header or whose null segment is missing, not empty or not just before the last two
// bytes, a bitmap font without its "BR" resolutions, a TrueType font without its "GT" data.
struct FontSegment {
  std::string id;    // two characters ("GT", "BR")
  std::string data;  // the segment's data bytes
};
struct FontHeader {
  uint8_t format = 0, fontType = 0;
  uint16_t descriptorSize = 0;
  uint8_t scaling = 0;                // formats 15 and 16: 1 TrueType, 254 bitmap
  std::vector<FontSegment> segments;  // formats 15 and 16, in order, without the null segment
  const std::string* Segment(std::string_view id) const;
};
std::string ReadFontHeader(const std::string& header, FontHeader* font);

// A TrueType character's block (ESC(s#W data of format 15, class 15). Answers "" or why the
// format refuses it: a continuation block alone, a descriptor or data size too small, a block
// longer than its fields, a checksum that does not make the character data size, glyph id and
// glyph data sum to 0 modulo 256. A block shorter than its fields is continued by further
// blocks (continued set; its checksum is in the last one).
struct TrueTypeCharacter {
  uint16_t glyphIndex = 0;
  std::string outline;  // the glyph's data from the font's "glyf" table
  bool continued = false;
};
std::string ReadTrueTypeCharacter(const std::string& block, TrueTypeCharacter* character);

// A character's definition put together from its blocks (ESC(s#W data, each at most 32767
// bytes): a block whose continuation byte (its second) is 0 begins a character under the
// character code in force; a block whose continuation byte is 1 and whose format byte is the
// character's continues it under the same code, its bytes after those two appended. Answers
// "" or why a continuation block continues nothing: no character begun, another format or
// another character code.
struct CharacterBlocks {
  std::string definition;  // the first block and the continued bytes
  uint32_t code = 0;
  std::string Add(uint32_t code, const std::string& block);
};

// A bitmap character descriptor (format 4, class 1 or 2) read apart.
struct Glyph {
  int16_t left = 0, top = 0;
  uint16_t width = 0, height = 0;
  int16_t deltaX = 0;  // quarter dots
  std::vector<std::vector<uint8_t>> rows;  // one byte a pixel, 0 or 1
};
std::string ParseGlyph(const std::string& descriptor, Glyph* glyph);

// A TrueType soft font put together again from its header's global tables and the outlines
// downloaded by glyph index; one glyph of it drawn by FreeType (rows of one byte a pixel,
// left and top from the origin, the advance in quarter pixels).
std::string BuildTrueTypeFile(const std::string& header, const std::map<uint16_t, std::string>& glyphs,
                              std::string* file);
std::string RenderTrueTypeGlyph(const std::string& file, uint16_t index, double pixelsPerEm, Glyph* glyph);

// The page a PCL5 job prints on, in inches in the orientation's coordinates (x to the right,
// y down as the page is read): the physical page of the page size (ESC&l#A codes 1, 2, 3, 6,
// 24-27, 45, 46, 80, 81, 90, 91, 100; any other code, and a job without one, letter), and the
// logical page's left edge and top edge (its origin, before the top margin) as the page size,
// the orientation (0-3, ESC&l#O) and the left and top offset registrations (decipoints,
// ESC&l#U and ESC&l#Z) place it.
struct LogicalPage {
  double width = 0, length = 0;  // the physical page
  double left = 0, top = 0;      // the logical page's origin on it
  double logicalWidth = 0;       // the logical page's width; its length is the paper's
};
bool KnownPageSize(int code);
LogicalPage PlacePage(int pageSize, int orientation, double leftRegistration, double topRegistration);

// One rendered page, one grey byte a pixel, rows top to bottom.
struct Page {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> gray;
  uint8_t Gray(uint32_t x, uint32_t y) const { return gray[size_t{y} * width + x]; }
  // Pixels darker than the middle grey inside the rectangle (page pixels, exclusive ends).
  uint32_t DarkPixels(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const;
};
// Renders every page (each ended by a form feed) at dpi dots per inch. The page is the
// physical page (PlacePage), and everything drawn is clipped to the logical page on it, as a
// PCL5 printer prints nothing outside its logical page; the cursor's origin is the logical page's origin at the top
// margin (half an inch unless ESC&l#E sets it in lines of the vertical motion index, ESC&l#C
// in 1/48 inch or ESC&l#D in lines per inch; the page size, the orientation and the printer
// reset bring back the half inch). In duplex every form feed passes to the sheet's other side,
// and on a back side the registration across the binding is mirrored (the left offset on a
// long-edge sheet, the top offset on a short-edge one). duplex is the mode a printer reset
// returns to (the job's PJL setting, Job::duplex): 0 simplex, 1 long-edge, 2 short-edge
// binding; ESC&l#S changes it and starts a sheet, ESC&a#G selects a side. Answers "" or the
// first item it cannot draw.
std::string Render(const std::vector<Item>& items, double dpi, std::vector<Page>* pages, int duplex = 0);
bool SavePng(const Page& page, const std::string& path);

}  // namespace p5read
