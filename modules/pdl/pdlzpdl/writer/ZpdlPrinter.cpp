// The ZPDL token writer and graphics-state cache.
#include "ZpdlPrinter.h"

#include <array>
#include <charconv>
#include <cstring>

#include "ZpdlFormat.h"
#include "jobcontrol/CacheEntries.h"

namespace {

// The eexec encryption of Type 1 fonts.
constexpr uint32_t kEexecStart = 55665;
constexpr uint32_t kEexecC1 = 52845;
constexpr uint32_t kEexecC2 = 22719;
constexpr uint8_t kEexecLead[4] = {0x47, 0x24, 0xB5, 0xCA};
constexpr int kHexBytesPerLine = 39;

// The eexec key after a byte was sent as `cipher`.
constexpr uint32_t NextEexecKey(uint8_t cipher, uint32_t key) { return ((cipher + key) * kEexecC1 + kEexecC2) & 0xFFFF; }
// The same key (the charstring encryption takes the same steps) with bits above its 16 left as
// they fall: only the low 16 bits count, for the next key and, through bits 8-15, for the next
// byte. Written as cipher * C1 + (key * C1 + C2), so that the part of the key is computed
// while the byte is: the key of one byte waits for the one before, and this is the chain.
inline uint32_t NextKeyUnmasked(uint8_t cipher, uint32_t key) { return cipher * kEexecC1 + (key * kEexecC1 + kEexecC2); }
// The float whose bits are 0xFF7FC99E: "not known" in the font matrix cache.
constexpr float kUnknownMatrix = -3.4e38f;

struct OperatorName {
  int id;
  const char* text;
};
// The operators the generator writes, with the base procset's abbreviation where it has one.
constexpr OperatorName kOperators[] = {
    {CZpdlPrinter::kClearToMark, "q"}, {CZpdlPrinter::kClosePath, "C"}, {CZpdlPrinter::kCurrentFile, "cf"},
    {CZpdlPrinter::kCurveTo, "~"},     {CZpdlPrinter::kEoClip, "eoclip"}, {CZpdlPrinter::kFill, "F"},
    {CZpdlPrinter::kGRestore, "H"},    {CZpdlPrinter::kGSave, "G"},      {CZpdlPrinter::kLineTo, "-"},
    {CZpdlPrinter::kMoveTo, "M"},      {CZpdlPrinter::kNewPath, "N"},    {CZpdlPrinter::kRCurveTo, "r~"},
    {CZpdlPrinter::kRectClip, "rcl"},  {CZpdlPrinter::kRLineTo, "r-"},   {CZpdlPrinter::kShow, "show"},
    {CZpdlPrinter::kShowPage, "SHOWPAGE"}, {CZpdlPrinter::kStroke, "K"},
};

constexpr char kHexDigits[] = "0123456789ABCDEF";
// The two upper-case hexadecimal digits of every byte value.
constexpr std::array<char, 512> kHexPairs = [] {
  std::array<char, 512> pairs{};
  for (size_t i = 0; i < 256; ++i) {
    pairs[2 * i] = kHexDigits[i >> 4];
    pairs[2 * i + 1] = kHexDigits[i & 15];
  }
  return pairs;
}();

}  // namespace

CZpdlPrinter::CZpdlPrinter() { ResetState(); }

CZpdlPrinter::~CZpdlPrinter() = default;

const char* CZpdlPrinter::OperatorText(int id) {
  for (const OperatorName& op : kOperators)
    if (op.id == id) return op.text;
  return "";
}

void CZpdlPrinter::Emit(const void* data, size_t length) {
  if (length == 0) return;
  SendEexecBlock();
  if (m_failed || !m_out || !m_out->Write(data, length)) m_failed = true;
}

void CZpdlPrinter::SendEexecBlock() {
  if (m_eexecUsed == 0) return;
  if (m_failed || !m_out || !m_out->Write(m_eexecBlock, m_eexecUsed)) m_failed = true;
  m_eexecUsed = 0;
}

void CZpdlPrinter::WriteRaw(const void* data, size_t length) { Emit(data, length); }

void CZpdlPrinter::Append(std::string_view text) {
  // The line never overflows: a token that would not fit sends the line first.
  if (m_cursor + text.size() > kLineSize) Flush();
  if (text.size() > kLineSize) {
    Emit(text.data(), text.size());
    return;
  }
  std::memcpy(m_line + m_cursor, text.data(), text.size());
  m_cursor += text.size();
}

void CZpdlPrinter::Separate() {
  if (m_separator) Append(" ");
}

void CZpdlPrinter::PutText(std::string_view text) { Append(text); }

void CZpdlPrinter::PutName(std::string_view text) {
  Separate();
  Append(text);
  m_separator = 1;
}

void CZpdlPrinter::PutInt(int32_t value) {
  char digits[16];
  const size_t n = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  // Separate and Append written out for the most frequent token: the blank, then the digits,
  // each sending the line first where it would not fit.
  if (m_separator) {
    if (m_cursor + 1 > kLineSize) Flush();
    m_line[m_cursor++] = ' ';
  }
  if (m_cursor + n > kLineSize) Flush();
  std::memcpy(m_line + m_cursor, digits, n);
  m_cursor += n;
  m_separator = 1;
}

void CZpdlPrinter::PutOperator(int id) { PutName(OperatorText(id)); }

void CZpdlPrinter::PutIntArray(int count, const int32_t* values) {
  if (count <= 0) return;
  Separate();
  Append("[");
  m_separator = 0;
  for (int i = 0; i < count; ++i) {
    PutInt(values[i]);
    if (m_cursor > kFlushColumn) {
      Flush();
      m_separator = 0;
    }
  }
  Append("]");
  m_separator = 0;
  Flush();
}

void CZpdlPrinter::PutRealArray(int count, const float* values) {
  if (count <= 0) return;
  Separate();
  Append("[");
  m_separator = 0;
  for (int i = 0; i < count; ++i) {
    PutName(zpdl::Fixed(values[i], 6));
    if (m_cursor > kFlushColumn) {
      Flush();
      m_separator = 0;
    }
  }
  Append("]");
  m_separator = 0;
  Flush();
}

void CZpdlPrinter::Flush() {
  if (m_cursor == 0) return;
  if (m_separator) {
    m_line[m_cursor++] = '\n';
    m_separator = 0;
  }
  if (m_eexec)
    EmitEncrypted(reinterpret_cast<const uint8_t*>(m_line), m_cursor);
  else
    Emit(m_line, m_cursor);
  m_cursor = 0;
}

void CZpdlPrinter::WriteLines78(size_t count, const uint8_t* data) {
  while (count >= 80) {
    Emit(data, 78);
    Emit("\n", 1);
    data += 78;
    count -= 78;
  }
  Emit(data, count);
  Emit("\n", 1);
}

int CZpdlPrinter::WriteHexRun(size_t count, const uint8_t* data, bool noFinalNewline, int column) {
  if (count == 0) return column;
  std::string out;
  out.reserve(count * 2 + count / kHexBytesPerLine + 2);
  if (column != 0 && column + count >= static_cast<size_t>(kHexBytesPerLine)) {
    // Fill the open line and end it.
    while (column < kHexBytesPerLine && count > 0) {
      out += kHexDigits[*data >> 4];
      out += kHexDigits[*data & 15];
      ++data;
      --count;
      ++column;
    }
    out += '\n';
    column = 0;
  }
  while (count > 0) {
    out += kHexDigits[*data >> 4];
    out += kHexDigits[*data & 15];
    ++data;
    --count;
    if (++column == kHexBytesPerLine) {
      if (count > 0 || !noFinalNewline) {
        out += '\n';
        column = 0;
      }
    }
  }
  if (column != 0 && !noFinalNewline) {
    out += '\n';
    column = 0;
  }
  Emit(out.data(), out.size());
  return column == kHexBytesPerLine ? kHexBytesPerLine : column;
}

uint8_t CZpdlPrinter::EncryptByte(uint8_t plain) {
  const uint8_t cipher = static_cast<uint8_t>(plain ^ (m_eexecKey >> 8));
  m_eexecKey = NextEexecKey(cipher, m_eexecKey);
  return cipher;
}

void CZpdlPrinter::EncryptCharstring(uint8_t* data, size_t length) {
  uint32_t key = kCharstringKey;
  for (size_t i = 0; i < length; ++i) {
    data[i] = static_cast<uint8_t>(data[i] ^ (key >> 8));
    key = NextEexecKey(data[i], key);
  }
}

void CZpdlPrinter::EmitEncrypted(const uint8_t* data, size_t length, bool charstring) {
  // The hexadecimal lines are gathered in the eexec block, whole lines at a time, and the block
  // is sent when a line might not fit it: the bytes are those of one write of the whole text.
  constexpr size_t kLine = static_cast<size_t>(kHexBytesPerLine);
  constexpr size_t kLineBytes = 2 * kLine + 1;
  static_assert(kEexecBlock >= kLineBytes);
  char* const block = m_eexecBlock;
  size_t used = m_eexecUsed;
  size_t column = 0;
  if (used + kLineBytes > kEexecBlock) {
    m_eexecUsed = used;
    SendEexecBlock();
    used = 0;
  }
  // The running keys are kept in locals: stores into the character block could otherwise
  // alias the member and cost a reload of it for every byte. A charstring's own key runs
  // beside the eexec key: neither waits for the other, so the two chains overlap.
  uint32_t key = m_eexecKey;
  uint32_t inner = kCharstringKey;
  auto encrypt = [&]<bool kCharstring>(size_t i, size_t stop) {
    for (; i < stop; ++i) {
      uint8_t plain = data[i];
      if constexpr (kCharstring) {
        plain = static_cast<uint8_t>(plain ^ (inner >> 8));
        inner = NextKeyUnmasked(plain, inner);
      }
      const uint8_t c = static_cast<uint8_t>(plain ^ (key >> 8));
      key = NextKeyUnmasked(c, key);
      std::memcpy(block + used, &kHexPairs[2 * size_t{c}], 2);
      used += 2;
    }
  };
  for (size_t i = 0; i < length;) {
    // The bytes up to the end of the current line, then its line end.
    const size_t n = length - i < kLine - column ? length - i : kLine - column;
    if (charstring)
      encrypt.operator()<true>(i, i + n);
    else
      encrypt.operator()<false>(i, i + n);
    i += n;
    column += n;
    if (column == kLine) {
      block[used++] = '\n';
      column = 0;
      if (used + kLineBytes > kEexecBlock) {
        m_eexecUsed = used;
        SendEexecBlock();
        used = 0;
      }
    }
  }
  m_eexecKey = key & 0xFFFF;
  if (column != 0) block[used++] = '\n';
  m_eexecUsed = used;
}

void CZpdlPrinter::BeginEexec() {
  Flush();
  PutOperator(kCurrentFile);
  PutName("eexec");
  Flush();
  m_eexec = 1;
  m_eexecKey = kEexecStart;
  EmitEncrypted(kEexecLead, sizeof kEexecLead);
}

void CZpdlPrinter::EndEexec() {
  Flush();
  PutText("[");
  m_separator = 0;
  PutOperator(kCurrentFile);
  PutName("closefile");
  Flush();
  m_eexec = 0;
  SendEexecBlock();
  static const char kZeros[] = "0000000000000000000000000000000000000000000000000000000000000000\n";
  for (int i = 0; i < 8; ++i) Emit(kZeros, sizeof kZeros - 1);
  PutOperator(kClearToMark);
  Flush();
}

void CZpdlPrinter::MoveTo(int32_t x, int32_t y) {
  x = LimitCoordinate(x);
  y = LimitCoordinate(y);
  if (m_x != kUnknownPoint && m_x == x && m_y == y) return;
  PutInt(x);
  PutInt(y);
  PutOperator(kMoveTo);
  Flush();
  m_x = x;
  m_y = y;
}

void CZpdlPrinter::LineTo(int32_t x, int32_t y) {
  x = LimitCoordinate(x);
  y = LimitCoordinate(y);
  if (m_x != kUnknownPoint) {
    PutInt(x - m_x);
    PutInt(y - m_y);
    PutOperator(kRLineTo);
  } else {
    PutInt(x);
    PutInt(y);
    PutOperator(kLineTo);
  }
  Flush();
  m_x = x;
  m_y = y;
}

void CZpdlPrinter::CurveTo(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  for (int32_t* v : {&x1, &y1, &x2, &y2, &x3, &y3}) *v = LimitCoordinate(*v);
  if (m_x != kUnknownPoint) {
    const int32_t values[6] = {x1 - m_x, y1 - m_y, x2 - m_x, y2 - m_y, x3 - m_x, y3 - m_y};
    for (int32_t v : values) PutInt(v);
    PutOperator(kRCurveTo);
  } else {
    const int32_t values[6] = {x1, y1, x2, y2, x3, y3};
    for (int32_t v : values) PutInt(v);
    PutOperator(kCurveTo);
  }
  Flush();
  m_x = x3;
  m_y = y3;
}

void CZpdlPrinter::ClosePath() {
  PutOperator(kClosePath);
  Flush();
  m_x = m_y = kUnknownPoint;
}

void CZpdlPrinter::NewPath() {
  PutOperator(kNewPath);
  Flush();
  m_x = m_y = kUnknownPoint;
}

void CZpdlPrinter::Fill() {
  PutOperator(kFill);
  Flush();
}

void CZpdlPrinter::Stroke() {
  PutOperator(kStroke);
  Flush();
}

void CZpdlPrinter::ShowPage() {
  PutOperator(kShowPage);
  Flush();
  for (float& f : m_fontMatrix) f = kUnknownMatrix;
}

void CZpdlPrinter::PutRectNumbers(const RECT& r) {
  PutInt(r.left - 1);
  PutInt(r.bottom);
  PutInt(r.right - r.left + 2);
  PutInt(r.top - r.bottom - 2);
}

void CZpdlPrinter::SetRectClip(const RECT& r) {
  m_clipState = kClipRect;
  m_rectX = r.left - 1;
  m_rectY = r.bottom;
  m_rectW = r.right - r.left + 2;
  m_rectH = r.top - r.bottom - 2;
  PutRectNumbers(r);
  PutOperator(kRectClip);
  Flush();
  m_x = m_y = kUnknownPoint;
}

int CZpdlPrinter::IsSameRectClip(const RECT& r) const {
  return (m_clipState == kClipRect && r.left == m_rectX + 1 && r.bottom == m_rectY &&
          m_rectW == r.right - r.left + 2 && r.top - r.bottom == m_rectH + 2)
             ? 2
             : 1;
}

void CZpdlPrinter::SetRectListClip(uint32_t regionId, int count, const RECT* rects) {
  Flush();
  m_clipState = kClipRegion;
  m_regionId = regionId;
  if (count < kRectListPathLimit) {
    PutText("[");
    m_separator = 0;
    for (int i = 0; i < count; ++i) {
      PutRectNumbers(rects[i]);
      if (m_cursor > kFlushColumn) {
        Flush();
        m_separator = 0;
      }
    }
    PutText("]");
    m_separator = 0;
    PutOperator(kRectClip);
    Flush();
  } else {
    PutOperator(kNewPath);
    Flush();
    for (int i = 0; i < count; ++i) {
      const RECT& r = rects[i];
      const int32_t x = r.left - 1, y = r.bottom, w = r.right - r.left + 2, h = r.top - r.bottom - 2;
      PutInt(x);
      PutInt(y);
      PutOperator(kMoveTo);
      Flush();
      PutInt(0);
      PutInt(h);
      PutOperator(kRLineTo);
      Flush();
      PutInt(w);
      PutInt(0);
      PutOperator(kRLineTo);
      Flush();
      PutInt(0);
      PutInt(-h);
      PutOperator(kRLineTo);
      Flush();
      PutOperator(kClosePath);
      Flush();
    }
    PutOperator(kEoClip);
    PutOperator(kNewPath);
    Flush();
  }
  m_x = m_y = kUnknownPoint;
}

void CZpdlPrinter::SetEoClip(uint32_t regionId) {
  m_clipState = kClipRegion;
  m_regionId = regionId;
  PutOperator(kEoClip);
  Flush();
  m_x = m_y = kUnknownPoint;
}

int CZpdlPrinter::IsSameRegionClip(int64_t regionId) const {
  return (m_clipState == kClipRegion && regionId >= 0 && static_cast<uint32_t>(regionId) == m_regionId) ? 2 : 1;
}

void CZpdlPrinter::ResetClip() {
  if (m_clipState == kClipNone) return;
  m_clipState = kClipNone;
  PutOperator(kGRestore);
  Flush();
  ResetState();
  PutOperator(kGSave);
  Flush();
}

void CZpdlPrinter::ResetState() {
  m_x = m_y = kUnknownPoint;
  m_clipState = kClipNone;
  for (float& f : m_fontMatrix) f = kUnknownMatrix;
  selectedFont = nullptr;
  downloadFont = nullptr;
  lastHitFont = nullptr;
  m_openSubfont = -1;
}

bool CZpdlPrinter::SetFontMatrix(const float matrix[6]) {
  int first = 0;
  while (first < 6 && m_fontMatrix[first] == matrix[first]) ++first;
  if (first == 6) return false;
  for (int i = first; i < 6; ++i) m_fontMatrix[i] = matrix[i];
  return true;
}

// The font keys of the cache are in ZpdlCacheKeys.cpp. Patterns are not cached by this module:
// they compare by bytes.

uint32_t CZpdlPrinter::HashPattern(const CPatternCacheEntry* entry) {
  uint32_t h = 2166136261u;
  for (int i = 0; i < entry->GetBlockCount(); ++i) {
    const CPatternCacheEntry::Block* block = entry->GetBlock(i);
    for (uint32_t k = 0; k < block->length; ++k) h = (h ^ block->bytes.get()[k]) * 16777619u;
  }
  return h;
}

int CZpdlPrinter::IsSamePattern(const CPatternCacheEntry* p, const CPatternCacheEntry* q) {
  if (p->GetHash() != q->GetHash() || p->GetBlockCount() != q->GetBlockCount()) return 0;
  for (int i = 0; i < p->GetBlockCount(); ++i) {
    const CPatternCacheEntry::Block* x = p->GetBlock(i);
    const CPatternCacheEntry::Block* y = q->GetBlock(i);
    if (x->length != y->length || std::memcmp(x->bytes.get(), y->bytes.get(), x->length) != 0) return 0;
  }
  return 1;
}

int CZpdlPrinter::TouchPattern(CPatternCacheEntry*) { return 1; }
