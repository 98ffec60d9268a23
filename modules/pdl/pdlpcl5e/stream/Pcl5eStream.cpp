// The escape-sequence writer: buffer, group combining, value cache, the PCL/HP-GL/2 switch,
// number formats and the PCL command set.
#include "Pcl5eStream.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "Pcl5ePatternLayout.h"
#include "fsmain/DriverSettingsLayout.h"
#include "umcore/ApiObjFont.h"
#include "umcore/OutputStream.h"

namespace {

// Turns setter calls into the shortest PCL byte stream that has the same effect. A setter compares
// its value with its slot, and a changed value goes to Command, which writes prefix and number but
// holds the terminator letter back in m_pendingTerminator. The next command decides that letter's
// case: lower if the sequence goes on, upper if it ends. The slots are the writer's picture of the
// printer, so code that sends a literal sequence must first leave HP-GL/2 and close the pending
// command, and afterwards correct the slots that the sequence made stale.
constexpr char kEsc = 27;
constexpr uint8_t kFormFeed = 12;

constexpr uint16_t G(char a, char b = 0) { return CPcl5eStream::Group(a, b); }

}  // namespace

const float CPcl5eStream::kUnsetFloat = -3.4e38f;

CPcl5eStream::CPcl5eStream() {
  for (int32_t& s : m_slots) s = kUnset;
  for (float& f : m_floatSlots) f = kUnsetFloat;
}

CPcl5eStream::~CPcl5eStream() = default;

// --- Buffer -------------------------------------------------------------------------------

void CPcl5eStream::Flush() {
  // The count is taken before the cursor goes back to the start. The buffer is emptied even if the
  // write then fails, so later calls go on with an empty buffer and the failure survives only in
  // m_writeFailed.
  const size_t n = GetPendingBytes();
  m_cursor = m_buffer;
  if (n == 0) return;
  if (!m_output || !m_output->Write(m_buffer, n)) m_writeFailed = true;
}

void CPcl5eStream::WriteRaw(const void* data, size_t length) {
  // The buffered bytes were written earlier and must reach the output first. The flush happens
  // even for length 0, and only then is an empty or null piece dropped.
  Flush();
  if (length == 0) return;
  if (!m_output || !m_output->Write(data, length)) m_writeFailed = true;
}

// A piece that does not fit into the room left goes after a flush; one larger than the whole
// buffer goes straight out. The byte stream is the same either way.
void CPcl5eStream::Put(const char* text, size_t length) {
  if (length > kBufferBytes - GetPendingBytes()) Flush();
  if (length > kBufferBytes) {
    WriteRaw(text, length);
    return;
  }
  std::memcpy(m_cursor, text, length);
  m_cursor += length;
}

void CPcl5eStream::Put(const char* text) { Put(text, std::strlen(text)); }

void CPcl5eStream::PutByte(uint8_t byte) { Put(reinterpret_cast<const char*>(&byte), 1); }

void CPcl5eStream::FlushIfAbove() {
  // Run before a command starts, this leaves at least 64 of the 128 bytes free, so a short command
  // normally stays in one piece in the buffer.
  if (GetPendingBytes() > kFlushAbove) Flush();
}

// --- Numbers ------------------------------------------------------------------------------

void CPcl5eStream::WriteDecimal(int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run out
  // of room.
  char text[24];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
  Put(text, static_cast<size_t>(r.ptr - text));
}

// "%f" with six decimals, independent of the process locale.
void CPcl5eStream::WriteNumber(float value) {
  const float truncated = std::trunc(value);
  // Whole values go out without a decimal point, 300.0 as "300". The upper bound is exclusive
  // because 2147483648.0f is exactly 2^31, one more than the largest 32-bit integer.
  if (truncated == value && truncated >= -2147483648.0f && truncated < 2147483648.0f) {
    WriteDecimal(static_cast<int64_t>(truncated));
    return;
  }
  if (std::fabs(value) < kWholeFloatsFrom) {
    WriteFractionSix(value);
    return;
  }
  // Large whole values outside the 32-bit range end up here. The largest float has 39 digits
  // before the point, so sign, point and six decimals still fit into 64 characters.
  char text[64];
  const std::to_chars_result r =
      std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 6);
  Put(text, r.ec == std::errc() ? static_cast<size_t>(r.ptr - text) : 0);
}

// A float that is not whole lies below 2^23: its 24-bit significand over a power of two,
// 2^-k. Times 10^6 that is an integer below 2^44 over 2^k, rounded to the nearest and to even
// on a tie, as printf rounds the exact value; then sign, whole part, point and six digits.
// Written here rather than by the library's shortest-round-trip tables, which the few numbers
// of a page would otherwise fault in.
void CPcl5eStream::WriteFractionSix(float value) {
  int exponent = 0;
  const float fraction = std::frexp(std::fabs(value), &exponent);  // |value| = fraction x 2^exponent
  // For 12.5, frexp gives 0.78125 and exponent 4, so the significand is 13107200 and k is 20.
  // Scaled by 10^6 and shifted right by 20 this is 12500000 millionths with no rest, written as
  // "12.500000".
  const auto significand = static_cast<uint64_t>(std::ldexp(fraction, 24));
  const int k = 24 - exponent;  // at least 1: |value| < 2^23
  uint64_t millionths = 0;
  // From k = 63 on the value is below 2^-38 and rounds to 0 millionths, and skipping the shifts
  // keeps their count below the 64-bit width.
  if (k < 63) {
    const uint64_t scaled = significand * 1000000u;
    millionths = scaled >> k;
    const uint64_t rest = scaled - (millionths << k), half = uint64_t{1} << (k - 1);
    if (rest > half || (rest == half && (millionths & 1))) ++millionths;
  }
  char text[24];
  char* end = text;
  // The sign is taken from the value itself because the arithmetic above used its magnitude. A
  // tiny negative value therefore prints as "-0.000000".
  if (std::signbit(value)) *end++ = '-';
  end = std::to_chars(end, text + sizeof text, millionths / 1000000u).ptr;
  *end++ = '.';
  uint64_t digits = millionths % 1000000u;
  // Filled from the right so that leading zeros of the fraction are kept: 50000 millionths become
  // "050000". Here end points just behind the decimal point, hence the six added to the length
  // below.
  for (int i = 5; i >= 0; --i, digits /= 10) end[i] = static_cast<char>('0' + digits % 10);
  Put(text, static_cast<size_t>(end + 6 - text));
}

// --- Combining and switching ----------------------------------------------------------------

int CPcl5eStream::ClosePending() {
  // The stored letter is upper case, which ends the sequence in the printer. The return value
  // tells whether a command was open.
  if (!m_pendingTerminator) return 0;
  PutByte(static_cast<uint8_t>(m_pendingTerminator));
  m_pendingTerminator = 0;
  Flush();
  return 1;
}

void CPcl5eStream::WriteGroupPrefix(uint16_t group) {
  PutByte(static_cast<uint8_t>(kEsc));
  PutByte(static_cast<uint8_t>(group & 0xFF));
  if (group >> 8) PutByte(static_cast<uint8_t>(group >> 8));
}

void CPcl5eStream::BeginGroup(uint16_t group) {
  // Leaving HP-GL/2 comes first because it clears the pending terminator, and the test below must
  // see the state after the switch.
  LeaveHpgl2();
  FlushIfAbove();
  if (m_pendingTerminator && m_pendingGroup == group) {
    // Setting bit 0x20 makes the letter lower case, which tells the printer that another parameter
    // of the same group follows. ESC*p100 with X pending, followed by 200 and Y, becomes
    // ESC*p100x200Y without a second prefix.
    PutByte(static_cast<uint8_t>(m_pendingTerminator | 0x20));
    m_pendingTerminator = 0;
    return;
  }
  ClosePending();
  WriteGroupPrefix(group);
  m_pendingGroup = group;
}

void CPcl5eStream::LeaveHpgl2() {
  if (!m_hpglMode) return;
  // The open HP-GL/2 command needs its semicolon before the escape sequence that returns to PCL.
  CloseHpglCommand();
  Put("\x1b%1A");
  m_hpglMode = false;
  m_pendingTerminator = 0;
  // The pattern slots are forgotten on the way in as well as on the way out, the key included.
  // SetPatternKey therefore has to be called again after a language switch, before a pattern is
  // selected or used for a fill.
  m_slots[kPatternKey] = m_slots[kAreaFillId] = m_slots[kPatternSelect] = kUnset;
}

void CPcl5eStream::EnterHpgl2() {
  if (m_hpglMode) return;
  // A held-back PCL terminator must go out before the switch, otherwise the printer would meet the
  // new escape sequence inside an unfinished one.
  ClosePending();
  Put("\x1b%1B");
  m_hpglMode = true;
  m_lastWasPE = false;
  m_hpglCommandState = 0;
  m_slots[kPenDown] = 0;
  m_slots[kPatternKey] = m_slots[kAreaFillId] = m_slots[kPatternSelect] = kUnset;
}

int CPcl5eStream::CloseHpglCommand() {
  if (m_hpglCommandState == 0) return 0;
  PutByte(';');
  m_lastWasPE = false;
  m_hpglCommandState = 0;
  Flush();
  return 1;
}

void CPcl5eStream::CompletePending() {
  if (m_hpglMode) CloseHpglCommand();
  else ClosePending();
}

void CPcl5eStream::WriteHpglMnemonic(uint16_t mnemonic) {
  EnterHpgl2();
  FlushIfAbove();
  // State 1 means that a mnemonic was written and is still open without a parameter, so it is
  // ended with a semicolon. This also clears m_lastWasPE, which is why the PE test comes after it.
  if (m_hpglCommandState == 1) CloseHpglCommand();
  const bool pe = mnemonic == Mnemonic("PE");
  // A PE that follows a PE with data continues it, and the mnemonic is not repeated. Any other
  // mnemonic after PE needs the semicolon first, because encoded data is ended only by it; after
  // ordinary commands the next mnemonic is itself the end.
  if (!(pe && m_lastWasPE)) {
    if (m_lastWasPE) CloseHpglCommand();
    PutByte(static_cast<uint8_t>(mnemonic & 0xFF));
    PutByte(static_cast<uint8_t>(mnemonic >> 8));
  }
  m_hpglCommandState = 1;
  m_lastWasPE = pe;
}

// --- Cache ----------------------------------------------------------------------------------

bool CPcl5eStream::Changed(Slot slot, int32_t value) {
  if (m_slots[slot] == value) return false;
  m_slots[slot] = value;
  // Storing kUnset only forgets the value. It is never written as a parameter, and the next real
  // value is then sent in any case.
  return value != kUnset;
}

bool CPcl5eStream::ChangedFloat(FloatSlot slot, float value) {
  if (m_floatSlots[slot] == value) return false;
  m_floatSlots[slot] = value;
  return value != kUnsetFloat;
}

void CPcl5eStream::ResetJobSettingCache() {
  // These slots lie before kFirstStateSlot, so ResetStateCache does not touch them.
  // ResetPageCaches runs both.
  for (Slot s : {kCopies, kDuplex, kLeftOffset, kTopOffset, kPageSide, kOutputBin}) m_slots[s] = kUnset;
}

void CPcl5eStream::ResetStateCache() {
  for (int s = kFirstStateSlot; s < kSlotCount; ++s) m_slots[s] = kUnset;
  // The slots given real values from here on suppress a request for the same value: after a reset
  // SetUnitOfMeasure(300) sends nothing, while 600 sends ESC&u600D. They must agree with the state
  // the printer takes on at a reset, or a needed command would be left out.
  m_slots[kUnitOfMeasure] = 300;
  m_slots[kPenDown] = m_slots[kRelativeMode] = m_slots[kPolygonMode] = m_slots[kSavedPenDown] = 0;
  m_slots[kLineType] = 9;
  m_slots[kLineTypeMode] = 0;
  m_slots[kLineEnds] = 1;
  m_slots[kLineJoins] = 1;
  m_slots[kMiterLimit] = 5;
  m_slots[kPenWidthUnit] = 0;
  m_slots[kFillType] = 1;
  m_slots[kScreenType] = 0;
  m_floatSlots[kFontHeight] = m_floatSlots[kFontPitch] = kUnsetFloat;
  m_floatSlots[kLinePatternLength] = 4.0f;
  m_floatSlots[kPenWidth0] = m_floatSlots[kPenWidth1] = 0.35f;
  // The printer's label terminator is ETX again after a reset or "IN".
  m_labelTerminator = 3;
  selectedFont = nullptr;
  downloadFont = nullptr;
  lastHitFont = nullptr;
}

void CPcl5eStream::ResetPageCaches() {
  ResetJobSettingCache();
  ResetStateCache();
}

// --- PCL commands ---------------------------------------------------------------------------

void CPcl5eStream::Command(uint16_t group, int64_t value, char terminator) {
  // BeginGroup has to run before the number is written, because it settles the previous command's
  // terminator. The new terminator stays pending until another command or ClosePending settles it.
  BeginGroup(group);
  WriteDecimal(value);
  m_pendingTerminator = terminator;
}

void CPcl5eStream::CommandNumber(uint16_t group, float value, char terminator) {
  BeginGroup(group);
  WriteNumber(value);
  m_pendingTerminator = terminator;
}

// The slot is updated before the command is written, and the setter returns 1 whether or not
// anything was sent.
#define ZO_CACHED(name, type, slot, group, terminator)   \
  int CPcl5eStream::name(type value) {                   \
    if (Changed(slot, static_cast<int32_t>(value))) Command(group, value, terminator); \
    return 1;                                            \
  }

// A terminator letter has a meaning only within its group: M is the media type in &l, the right
// margin in &a and the compression in *b. Neighbouring calls of one group combine, so two copies
// followed by duplex mode 1 give ESC&l2x1S.
ZO_CACHED(SetCopies, uint16_t, kCopies, G('&', 'l'), 'X')
ZO_CACHED(SetDuplex, uint8_t, kDuplex, G('&', 'l'), 'S')
ZO_CACHED(SetLeftOffset, int32_t, kLeftOffset, G('&', 'l'), 'U')
ZO_CACHED(SetTopOffset, int32_t, kTopOffset, G('&', 'l'), 'Z')
ZO_CACHED(SetPageSide, uint8_t, kPageSide, G('&', 'a'), 'G')
ZO_CACHED(SetOutputBin, uint8_t, kOutputBin, G('&', 'l'), 'G')
ZO_CACHED(SetMediaType, uint8_t, kMediaType, G('&', 'l'), 'M')
ZO_CACHED(SetPrintDirection, uint16_t, kPrintDirection, G('&', 'a'), 'P')
ZO_CACHED(SetTopMargin, uint16_t, kTopMargin, G('&', 'l'), 'E')
ZO_CACHED(SetTextLength, uint16_t, kTextLength, G('&', 'l'), 'F')
ZO_CACHED(SetLeftMargin, uint16_t, kLeftMargin, G('&', 'a'), 'L')
ZO_CACHED(SetRightMargin, uint16_t, kRightMargin, G('&', 'a'), 'M')
ZO_CACHED(SetHmi, int32_t, kHmi, G('&', 'k'), 'H')
ZO_CACHED(SetVmi, int32_t, kVmi, G('&', 'l'), 'C')
ZO_CACHED(SetFontSpacing, uint8_t, kFontSpacing, G('(', 's'), 'P')
ZO_CACHED(SetTypeface, uint16_t, kTypeface, G('(', 's'), 'T')
ZO_CACHED(SetTextPath, int16_t, kTextPath, G('&', 'c'), 'T')
ZO_CACHED(SetRasterResolution, uint16_t, kRasterResolution, G('*', 't'), 'R')
ZO_CACHED(SetRasterPresentation, uint8_t, kRasterPresentation, G('*', 'r'), 'F')
ZO_CACHED(SetCompression, uint8_t, kCompression, G('*', 'b'), 'M')
ZO_CACHED(SetRasterHeight, int32_t, kRasterHeight, G('*', 'r'), 'T')
ZO_CACHED(SetRasterWidth, int32_t, kRasterWidth, G('*', 'r'), 'S')
ZO_CACHED(SetDestinationHeight, int32_t, kDestinationHeight, G('*', 't'), 'V')
ZO_CACHED(SetDestinationWidth, int32_t, kDestinationWidth, G('*', 't'), 'H')
ZO_CACHED(SetScaleAlgorithm, uint8_t, kScaleAlgorithm, G('*', 't'), 'K')
ZO_CACHED(SetSourceTransparency, uint8_t, kSourceTransparency, G('*', 'v'), 'N')
ZO_CACHED(SetPatternTransparency, uint8_t, kPatternTransparency, G('*', 'v'), 'O')
ZO_CACHED(SetLogicalOperation, uint8_t, kLogicalOperation, G('*', 'l'), 'O')
ZO_CACHED(SetRectangleWidth, int32_t, kRectangleWidth, G('*', 'c'), 'A')
ZO_CACHED(SetRectangleHeight, int32_t, kRectangleHeight, G('*', 'c'), 'B')
ZO_CACHED(SetPatternReference, uint8_t, kPatternReference, G('*', 'p'), 'R')
ZO_CACHED(SetPlotSize, int32_t, kPlotSizeH, G('*', 'c'), 'K')
ZO_CACHED(SetPlotSizeVertical, int32_t, kPlotSizeV, G('*', 'c'), 'L')
ZO_CACHED(SetPictureFrameWidth, int32_t, kFrameWidth, G('*', 'c'), 'X')
ZO_CACHED(SetPictureFrameHeight, int32_t, kFrameHeight, G('*', 'c'), 'Y')
ZO_CACHED(SetPixelPlacement, uint8_t, kPixelPlacement, G('*', 'l'), 'R')

#undef ZO_CACHED

// The commands that move the printer's cursor to a place the writer does not know.
int CPcl5eStream::SetUnitOfMeasure(uint16_t units) {
  // The cursor slots are forgotten only when the command is really sent. A repeated value leaves
  // the known position valid.
  if (Changed(kUnitOfMeasure, units)) {
    Command(G('&', 'u'), units, 'D');
    PenPositionUnset();
  }
  return 1;
}

int CPcl5eStream::SetPaperSource(uint8_t source) {
  if (Changed(kPaperSource, source)) {
    Command(G('&', 'l'), source, 'H');
    PenPositionUnset();
  }
  return 1;
}

int CPcl5eStream::SetPageSize(uint8_t size) {
  if (Changed(kPageSize, size)) {
    Command(G('&', 'l'), size, 'A');
    PenPositionUnset();
  }
  return 1;
}

int CPcl5eStream::SetOrientation(uint8_t orientation) {
  if (Changed(kOrientation, orientation)) {
    Command(G('&', 'l'), orientation, 'O');
    PenPositionUnset();
  }
  return 1;
}

// Font height and pitch compare by their integer part and carry the whole value.
int CPcl5eStream::SetFontHeight(float points) {
  // After 10.25 a request for 10.75 sends nothing, since both compare as 10. A following 11.5 is
  // sent in full, as 11.500000.
  if (ChangedFloat(kFontHeight, std::trunc(points))) CommandNumber(G('(', 's'), points, 'V');
  return 1;
}

int CPcl5eStream::SetFontPitch(float pitch) {
  if (ChangedFloat(kFontPitch, std::trunc(pitch))) CommandNumber(G('(', 's'), pitch, 'H');
  return 1;
}

int CPcl5eStream::SetCursor(int32_t x, int32_t y) {
  if (m_hpglMode) {
    // Both results are computed before the test so that both slots are updated. PA takes a
    // coordinate pair and repeats the unchanged one, while the PCL branch sends just the axis that
    // moved.
    const bool cx = Changed(kPenX, x);
    const bool cy = Changed(kPenY, y);
    if (cx || cy) {
      WriteHpglMnemonic(Mnemonic("PA"));
      HpglInt(x);
      HpglInt(y);
    }
    return 1;
  }
  if (Changed(kPenX, x)) Command(G('*', 'p'), x, 'X');
  if (Changed(kPenY, y)) Command(G('*', 'p'), y, 'Y');
  return 1;
}

int CPcl5eStream::SetSymbolSet(uint16_t value) {
  CompletePending();
  LeaveHpgl2();
  Put("\x1b(");
  // The value packs a number and a letter: 277 is 8 * 32 + 21, and 21 + 64 is the code of U, so
  // ESC(8U is sent. The sequence is written whole and no slot remembers it, so each call sends it.
  WriteDecimal(value / 32);
  PutByte(static_cast<uint8_t>(value % 32 + 64));
  Flush();
  return 1;
}

int CPcl5eStream::SetTextParsing(const FontInfo* font) {
  int method = 38;
  // Only a device font whose text is not glyph indices takes its method from the charset, for
  // example 21 for charset 129. A null font and the remaining fonts keep 38.
  if (font && !(font->flags & kFontInfoGlyphIndexText) && (font->flags & kFontInfoDevice)) {
    switch (font->charset) {
      case 128: method = 31; break;
      case 129: case 134: method = 21; break;
      case 136: method = 38; break;
      default: method = 0; break;
    }
  }
  Command(G('&', 't'), method, 'P');
  return 1;
}

int CPcl5eStream::StartRaster(uint8_t mode) {
  Command(G('*', 'r'), mode, 'A');
  return 1;
}

int CPcl5eStream::SetRasterYOffset(int32_t rows) {
  Command(G('*', 'b'), rows, 'Y');
  // The printer moves its cursor down by the offset, so a known position follows it. An unknown
  // one must stay kUnset, because adding to that marker would make it look like a real coordinate.
  if (m_slots[kPenY] != kUnset) m_slots[kPenY] = static_cast<int32_t>(int64_t{m_slots[kPenY]} + rows);
  return 1;
}

int CPcl5eStream::TransferRow(uint16_t count, const void* data) {
  Command(G('*', 'b'), count, 'W');
  // The W must be in the output before the row, since the printer takes exactly count bytes after
  // it as data. Left pending, it would arrive behind them.
  ClosePending();
  WriteRaw(data, count);
  return 1;
}

int CPcl5eStream::EndRaster() {
  CompletePending();
  LeaveHpgl2();
  Put("\x1b*rC");
  // The end of raster graphics puts the printer back to compression method 0. With the slot at 0,
  // the next raster sends its method again unless it is 0.
  m_slots[kCompression] = 0;
  if (m_slots[kRasterHeight] != kUnset && m_slots[kPenY] != kUnset)
    m_slots[kPenY] = static_cast<int32_t>(int64_t{m_slots[kPenY]} + static_cast<int16_t>(m_slots[kRasterHeight]));
  return 1;
}

uint16_t CPcl5eStream::MapPatternId(uint16_t key) {
  // Keys up to 100 are used as pattern ids unchanged, and larger ones are looked up in the pattern
  // cache.
  if (key <= 100) return key;
  return GetPatternId(key);
}

int CPcl5eStream::SelectPattern(uint8_t type) {
  // An unset key, 0x80000000, is cut to its low 16 bits and gives id 0.
  const uint16_t id = MapPatternId(static_cast<uint16_t>(m_slots[kPatternKey]));
  m_slots[kMappedPatternId] = id;
  // Both comparisons run before the test so that both slots are updated. The command pair is
  // skipped only if type and id are unchanged and the area fill id is still known.
  const bool typeChanged = Changed(kPatternType, type);
  const bool idChanged = Changed(kPatternSelect, id);
  if (!typeChanged && !idChanged && m_slots[kAreaFillId] != kUnset) return 1;
  m_slots[kAreaFillId] = id;
  // The id goes first because the following T command selects the pattern by the id then in force.
  Command(G('*', 'c'), id, 'G');
  Command(G('*', 'v'), type, 'T');
  return 1;
}

int CPcl5eStream::FillRectangle(uint8_t type) {
  // Types 0 and 1 need no pattern id. For the others the id must precede the fill: type 3 with key
  // 50 gives ESC*c50g3P, or just ESC*c3P if 50 is already the current id.
  if (type != 0 && type != 1) {
    const uint16_t id = MapPatternId(static_cast<uint16_t>(m_slots[kPatternKey]));
    if (m_slots[kAreaFillId] != id) {
      m_slots[kAreaFillId] = id;
      Command(G('*', 'c'), id, 'G');
    }
  }
  Command(G('*', 'c'), type, 'P');
  return 1;
}

int CPcl5eStream::SetPatternKey(uint16_t key) {
  m_slots[kPatternKey] = key;
  return 1;
}

int CPcl5eStream::DefineUserPattern(uint16_t width, uint16_t height, uint16_t xResolution, uint16_t yResolution,
                                    uint16_t byteCount, const uint8_t* bits) {
  namespace pl = pcl5epattern;
  // This header is the cache's own record and carries the key. The header the printer receives is
  // built separately in WriteUserPattern, with its 16-bit fields stored high byte first.
  uint8_t header[pl::Header::kBytes] = {};
  pl::Put<uint16_t>(header, pl::Header::kKeyAt, static_cast<uint16_t>(m_slots[kPatternKey]));
  pl::Put<uint16_t>(header, pl::Header::kWidthAt, width);
  pl::Put<uint16_t>(header, pl::Header::kHeightAt, height);
  pl::Put<uint16_t>(header, pl::Header::kXResolutionAt, xResolution);
  pl::Put<uint16_t>(header, pl::Header::kYResolutionAt, yResolution);
  uint8_t block[pl::Block::kBytes] = {};
  pl::Put<uint32_t>(block, pl::Block::kLengthAt, byteCount);
  // If BeginPattern returns false, no block is added and nothing is committed, and the call still
  // returns 1.
  if (!BeginPattern(header)) return 1;
  AddPatternBlock(block, bits);
  CommitPattern();
  return 1;
}

int CPcl5eStream::WriteUserPattern(uint16_t id, uint16_t width, uint16_t height, uint16_t xResolution,
                                   uint16_t yResolution, uint32_t bitmapBytes, const uint8_t* bits) {
  namespace pl = pcl5epattern;
  using P = pl::PrinterHeader;
  // The printer files a download under the current area fill id, so the id must be set before the
  // data.
  if (Changed(kAreaFillId, id)) Command(G('*', 'c'), id, 'G');
  uint8_t header[P::kBytes] = {};
  header[P::kFormatAt] = P::kFormatWithResolution;
  header[P::kPixelEncodingAt] = P::kOneBitPerPixel;
  pl::PutBig16(header, P::kHeightAt, height);
  pl::PutBig16(header, P::kWidthAt, width);
  pl::PutBig16(header, P::kXResolutionAt, xResolution);
  pl::PutBig16(header, P::kYResolutionAt, yResolution);
  // The announced length covers header and bitmap together. The terminator is then closed so that
  // the raw bytes follow the W directly.
  Command(G('*', 'c'), int64_t{bitmapBytes} + P::kBytes, 'W');
  ClosePending();
  WriteRaw(header, sizeof header);
  WriteRaw(bits, bitmapBytes);
  Command(G('*', 'c'), id, 'G');
  Command(G('*', 'v'), 4, 'T');
  // The two commands above make the new pattern current, and the slots record that. A
  // SelectPattern(4) whose key maps to the same id then sends nothing.
  m_slots[kPatternType] = 4;
  m_slots[kPatternSelect] = id;
  m_slots[kAreaFillId] = id;
  return 1;
}

int CPcl5eStream::SetPictureFrameAnchor() {
  BeginGroup(G('*', 'c'));
  PutByte('0');
  m_pendingTerminator = 'T';
  // The scaling points refer to the picture frame, so the values remembered for the old anchor no
  // longer hold and the next ones have to be sent.
  m_slots[kScaling1] = m_slots[kScaling2] = m_slots[kScaling3] = m_slots[kScaling4] = kUnset;
  return 1;
}

int CPcl5eStream::WriteReset() {
  CompletePending();
  LeaveHpgl2();
  // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
  // the \x escape.
  Put("\x1b" "E");
  Flush();
  // The caches are reset last, after the switch back to PCL has made its own changes to the slots.
  ResetPageCaches();
  return 1;
}

// The comment lines are built whole, so a paper name of any length (up to 31 characters of a
// double-byte code page) goes out as it is.
void CPcl5eStream::WriteComments(uint32_t first, uint32_t second, const char* paperName) {
  Flush();
  // A null paper name leaves the value empty, giving "PaperSize=; EXIT;".
  const std::string size = std::string("!R! CMNT PaperSize=") + (paperName ? paperName : "") + "; EXIT;";
  WriteRaw(size.data(), size.size());
  // The casts print the numbers as signed, so 0xFFFFFFFF appears as -1.
  const std::string page =
      "!R! CMNT Page=" + std::to_string(static_cast<int32_t>(first)) + "," + std::to_string(static_cast<int32_t>(second)) + "; EXIT;";
  Put(page.data(), page.size());
}

int CPcl5eStream::WritePaperSizeComment(bool withComments, uint32_t first, uint32_t second, const char* paperName) {
  LeaveHpgl2();
  ClosePending();
  if (withComments) WriteComments(first, second, paperName);
  PutByte(kFormFeed);
  Flush();
  // The form feed moves the cursor to a new page, so the position is unknown. The pattern ids are
  // forgotten too and are sent again when next needed.
  PenPositionUnset();
  m_slots[kAreaFillId] = m_slots[kPatternSelect] = kUnset;
  return 1;
}

int CPcl5eStream::WriteBlankPageMark(const DriverSettingsRecord* settings) {
  LeaveHpgl2();
  ClosePending();
  if (settings && (ReadField(settings, SettingsBit::ManualDuplex.field) & SettingsBit::ManualDuplex.mask)) {
    static const char kMark[] = "\x1b*p500x500Y\x1b*r1s1T\x1b*r1A\x1b*b1W\0\x1b*rC";
    // The mark holds a zero byte as its one byte of raster data, so its length comes from sizeof;
    // strlen would stop there. The 1 taken off is the literal's closing null.
    Put(kMark, sizeof kMark - 1);
    Flush();
  }
  PenPositionUnset();
  // The literal sequence sets raster width and height without their setters, so the slots can no
  // longer be relied on. They are cleared even when no mark is written.
  m_slots[kRasterHeight] = m_slots[kRasterWidth] = kUnset;
  return 1;
}

int CPcl5eStream::WriteMarkedPageEnd(bool withComments, uint32_t first, uint32_t second, const char* paperName) {
  LeaveHpgl2();
  ClosePending();
  static const char kRow[] = "\x1b*r1s1T\x1b*r0A\x1b*b1W\0\x1b*rC";
  // The one-pixel raster row goes out before the form feed and so belongs to the page being ended.
  Put(kRow, sizeof kRow - 1);
  if (withComments) WriteComments(first, second, paperName);
  PutByte(kFormFeed);
  Flush();
  PenPositionUnset();
  m_slots[kRasterHeight] = m_slots[kRasterWidth] = kUnset;
  m_slots[kAreaFillId] = m_slots[kPatternSelect] = kUnset;
  return 1;
}
