// The Type 1 charstring encoder: numbers and commands in their shortest forms, the
// charstring encryption, and the charstring of one glyph built from its native outline.
//
// The outline comes from the font services and is outside data: every record is checked
// against the bytes the call returned before it is read.
#include <cstring>
#include <memory>
#include <new>

#include "Type1Charstring.h"

namespace {

// Type 1 charstring encryption.
constexpr uint32_t kCharstringC1 = 52845;
constexpr uint32_t kCharstringC2 = 22719;

const char kCharstringBadPoints[] = "JACKPOT!!! DownloadType1Char Incorrect number of points.";
const char kCharstringBadCurve[] = "JACKPOT!!! QSPLINE";

// A command takes at most six numbers of five bytes and two command bytes.
constexpr size_t kMaxCommandBytes = 6 * 5 + 2;
// A charstring that fits this block is built on the stack: the charstrings of Latin glyphs and
// of most others.
constexpr size_t kStackCharstring = 4096;

// The Type 1 encoding of one number at `out` (room for 5 bytes); answers the byte after it.
[[gnu::always_inline]] inline uint8_t* PutCharstringNumber(uint8_t* out, int32_t v) {
  // Compared as unsigned: each range is one comparison, and no sum can overflow.
  const uint32_t u = static_cast<uint32_t>(v);
  if (u + 107u <= 214u) {
    out[0] = static_cast<uint8_t>(u + 139u);
    return out + 1;
  }
  if (u - 108u <= 1023u) {
    const uint32_t m = u - 108u;
    out[0] = static_cast<uint8_t>((m >> 8) + 247u);
    out[1] = static_cast<uint8_t>(m);
    return out + 2;
  }
  if (static_cast<uint32_t>(-108 - static_cast<int64_t>(v)) <= 1023u) {
    const uint32_t m = static_cast<uint32_t>(-108 - static_cast<int64_t>(v));
    out[0] = static_cast<uint8_t>((m >> 8) + 251u);
    out[1] = static_cast<uint8_t>(m);
    return out + 2;
  }
  out[0] = 255;
  out[1] = static_cast<uint8_t>(u >> 24);
  out[2] = static_cast<uint8_t>(u >> 16);
  out[3] = static_cast<uint8_t>(u >> 8);
  out[4] = static_cast<uint8_t>(u);
  return out + 5;
}

// The command byte, and the second byte of an escaped command (12, then its second byte).
inline uint8_t* PutCharstringOperator(uint8_t* out, uint32_t command) {
  *out++ = static_cast<uint8_t>(command);
  if (const uint8_t second = static_cast<uint8_t>(command >> 8)) *out++ = second;
  return out;
}

// rrcurveto with the relative points d, in its hv or vh form where one applies: the curve of
// every quadratic and cubic outline segment, so it is written without the general dispatch.
inline uint8_t* PutCharstringCurve(uint8_t* out, const int32_t* d) {
  if (d[1] == 0 && d[4] == 0) {
    out = PutCharstringNumber(out, d[0]);
    out = PutCharstringNumber(out, d[2]);
    out = PutCharstringNumber(out, d[3]);
    out = PutCharstringNumber(out, d[5]);
    *out = static_cast<uint8_t>(CType1Charstring::kHvcurveto);
    return out + 1;
  }
  if (d[0] == 0 && d[5] == 0) {
    out = PutCharstringNumber(out, d[1]);
    out = PutCharstringNumber(out, d[2]);
    out = PutCharstringNumber(out, d[3]);
    out = PutCharstringNumber(out, d[4]);
    *out = static_cast<uint8_t>(CType1Charstring::kVhcurveto);
    return out + 1;
  }
  for (int i = 0; i < 6; ++i) out = PutCharstringNumber(out, d[i]);
  *out = static_cast<uint8_t>(CType1Charstring::kRrcurveto);
  return out + 1;
}

// The command and its arguments, in a shortened form where one applies, at `out` (room for
// kMaxCommandBytes); answers the byte after it. The forms each command kind takes:
//   rlineto dx 0 -> hlineto dx; rlineto 0 dy -> vlineto dy (rmoveto alike, the h form first);
//   sbw sbx 0 wx 0 -> hsbw sbx wx;
//   rrcurveto a 0 b c d 0 -> hvcurveto a b c d (first); rrcurveto 0 a b c d 0 -> vhcurveto a b c d.
uint8_t* PutCharstringCommand(uint8_t* out, uint32_t command, const int32_t* args) {
  switch (command) {
    case CType1Charstring::kRlineto:
    case CType1Charstring::kRmoveto: {
      const bool line = command == CType1Charstring::kRlineto;
      if (args[1] == 0) {
        out = PutCharstringNumber(out, args[0]);
        return PutCharstringOperator(out, line ? CType1Charstring::kHlineto : CType1Charstring::kHmoveto);
      }
      if (args[0] == 0) {
        out = PutCharstringNumber(out, args[1]);
        return PutCharstringOperator(out, line ? CType1Charstring::kVlineto : CType1Charstring::kVmoveto);
      }
      out = PutCharstringNumber(out, args[0]);
      out = PutCharstringNumber(out, args[1]);
      return PutCharstringOperator(out, command);
    }
    case CType1Charstring::kSbw:
      if (args[1] == 0 && args[3] == 0) {
        out = PutCharstringNumber(out, args[0]);
        out = PutCharstringNumber(out, args[2]);
        return PutCharstringOperator(out, CType1Charstring::kHsbw);
      }
      break;
    case CType1Charstring::kRrcurveto:
      return PutCharstringCurve(out, args);
    default:
      break;
  }
  const uint32_t count = command >> 16;
  for (uint32_t i = 0; i < count && i < 6; ++i) out = PutCharstringNumber(out, args[i]);
  return PutCharstringOperator(out, command);
}

// n / 3 rounded to the nearest integer, for any n: a third is never halfway between two
// integers, so this is the nearest integer to the exact quotient (floor((n + 1) / 3)).
inline int64_t NearestThird(int64_t n) {
  const int64_t m = n + 1;
  return m >= 0 ? m / 3 : -((-m + 2) / 3);
}

int32_t CharstringCoordinate(const FIXED& f) { return f.value; }

// a - b modulo 2^32: the glyph's origin comes from the font services and may be any value.
inline int32_t CharstringDelta(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

void CType1Charstring::EncodeCharstringNumber(Charstring& cs, int32_t v) {
  uint8_t bytes[5];
  cs.bytes.insert(cs.bytes.end(), bytes, PutCharstringNumber(bytes, v));
}

void CType1Charstring::EncodeCharstringCommand(Charstring& cs, uint32_t command, const int32_t* args) {
  if (command == kStart) {
    cs.bytes.assign(kLeadBytes, kLeadBytes + 4);
    return;
  }
  uint8_t bytes[kMaxCommandBytes];
  cs.bytes.insert(cs.bytes.end(), bytes, PutCharstringCommand(bytes, command, args));
  if (command == kEndchar) Encrypt(cs.bytes.data(), cs.bytes.size(), kCharstringKey);
}

uint16_t CType1Charstring::Encrypt(uint8_t* data, size_t length, uint16_t key) {
  uint32_t r = key;
  for (size_t i = 0; i < length; ++i) {
    const uint8_t c = static_cast<uint8_t>(data[i] ^ (r >> 8));
    r = ((c + r) * kCharstringC1 + kCharstringC2) & 0xFFFFu;  // arithmetic modulo 2^16
    data[i] = c;
  }
  return static_cast<uint16_t>(r);
}

std::vector<uint8_t> CType1Charstring::BuildType1Charstring(const GLYPHMETRICS& gm, const uint8_t* outline, uint32_t size,
                                                   const char** diagnostic) {
  std::vector<uint8_t> cs = BuildPlainType1Charstring(gm, outline, size, diagnostic);
  Encrypt(cs.data(), cs.size(), kCharstringKey);
  return cs;
}

std::vector<uint8_t> CType1Charstring::BuildPlainType1Charstring(const GLYPHMETRICS& gm, const uint8_t* outline, uint32_t size,
                                                        const char** diagnostic) {
  // The charstring is written into one block that holds the longest it can be: sbw and
  // endchar, a moveto and a closepath for every contour header and one command for every
  // outline point, each at most kMaxCommandBytes, after the four lead bytes. The bytes are
  // those EncodeCharstringCommand appends command by command.
  const size_t commands = 2 + 2 * (size / sizeof(TTPOLYGONHEADER)) + size / sizeof(POINTFX);
  const size_t room = sizeof kLeadBytes + commands * kMaxCommandBytes;
  uint8_t onStack[kStackCharstring];
  std::unique_ptr<uint8_t[]> onHeap;
  uint8_t* begin = onStack;
  if (room > sizeof onStack) {
    onHeap.reset(new (std::nothrow) uint8_t[room]);
    if (!onHeap) {
      OutputDebugStringA("CType1Charstring::BuildPlainType1Charstring: no memory for the charstring; the glyph is not sent\n");
      return {};
    }
    begin = onHeap.get();
  }
  uint8_t* w = begin;
  std::memcpy(w, kLeadBytes, sizeof kLeadBytes);
  w += sizeof kLeadBytes;
  int32_t cx = CharstringDelta(0, gm.gmptGlyphOrigin.x), cy = 0;
  {
    const int32_t sbw[4] = {cx, 0, gm.gmCellIncX, -gm.gmCellIncY};
    w = PutCharstringCommand(w, kSbw, sbw);
  }
  // Points enter as (x, -y): charstrings run downwards under the font matrix [1/e 0 0 -1/e].
  auto to = [](const POINTFX& p, int32_t* x, int32_t* y) {
    *x = CharstringCoordinate(p.x);
    *y = -CharstringCoordinate(p.y);
  };
  auto line = [&](int32_t x, int32_t y) {
    const int32_t dx = x - cx, dy = y - cy;
    if (dy == 0) {
      w = PutCharstringNumber(w, dx);
      *w++ = static_cast<uint8_t>(kHlineto);
    } else if (dx == 0) {
      w = PutCharstringNumber(w, dy);
      *w++ = static_cast<uint8_t>(kVlineto);
    } else {
      w = PutCharstringNumber(w, dx);
      w = PutCharstringNumber(w, dy);
      *w++ = static_cast<uint8_t>(kRlineto);
    }
    cx = x;
    cy = y;
  };
  auto cubic = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    const int32_t d[6] = {x1 - cx, y1 - cy, x2 - x1, y2 - y1, x3 - x2, y3 - y2};
    w = PutCharstringCurve(w, d);
    cx = x3;
    cy = y3;
  };
  // The quadratic segment from the current point over (qx, qy) to (x, y), raised to a cubic: its
  // inner control points are two thirds of the way from each end to (qx, qy), rounded to the
  // nearest unit. Coordinates are 16-bit, so the sums are exact.
  auto quadratic = [&](int32_t qx, int32_t qy, int32_t x, int32_t y) {
    const int64_t q2x = 2 * int64_t{qx}, q2y = 2 * int64_t{qy};
    cubic(static_cast<int32_t>(NearestThird(cx + q2x)), static_cast<int32_t>(NearestThird(cy + q2y)),
          static_cast<int32_t>(NearestThird(q2x + x)), static_cast<int32_t>(NearestThird(q2y + y)), x, y);
  };
  size_t at = 0;
  while (at + sizeof(TTPOLYGONHEADER) <= size) {
    TTPOLYGONHEADER head;
    std::memcpy(&head, outline + at, sizeof head);
    if (head.cb < sizeof head || head.cb > size - at) break;
    const size_t end = at + head.cb;
    int32_t x = 0, y = 0;
    to(head.pfxStart, &x, &y);
    {
      const int32_t d[2] = {CharstringDelta(x, cx), y - cy};
      w = PutCharstringCommand(w, kRmoveto, d);
      cx = x;
      cy = y;
    }
    size_t c = at + sizeof head;
    while (c + 4 <= end) {
      WORD type = 0, count = 0;
      std::memcpy(&type, outline + c, 2);
      std::memcpy(&count, outline + c + 2, 2);
      const size_t bytes = 4 + size_t{count} * sizeof(POINTFX);
      if (bytes > end - c) break;
      const uint8_t* points = outline + c + 4;
      auto p = [points](size_t k) {
        POINTFX q;
        std::memcpy(&q, points + k * sizeof(POINTFX), sizeof q);
        return q;
      };
      c += bytes;
      if (type == TT_PRIM_LINE) {
        for (size_t k = 0; k < count; ++k) {
          to(p(k), &x, &y);
          line(x, y);
        }
      } else if (type == TT_PRIM_QSPLINE) {
        if (count < 2) {
          *diagnostic = kCharstringBadPoints;
          return {};
        }
        // Between two control points the spline passes through their midpoint (halved towards
        // zero).
        int32_t qx, qy;
        to(p(0), &qx, &qy);
        for (size_t i = 0; i + 2 < count; ++i) {
          int32_t nx, ny;
          to(p(i + 1), &nx, &ny);
          quadratic(qx, qy, (qx + nx) / 2, (qy + ny) / 2);
          qx = nx;
          qy = ny;
        }
        to(p(count - 1u), &x, &y);
        quadratic(qx, qy, x, y);
      } else if (type == TT_PRIM_CSPLINE) {
        if (count % 3 != 0) {
          *diagnostic = kCharstringBadPoints;
          return {};
        }
        for (size_t i = 0; i < count; i += 3) {
          int32_t x1, y1, x2, y2;
          to(p(i), &x1, &y1);
          to(p(i + 1), &x2, &y2);
          to(p(i + 2), &x, &y);
          cubic(x1, y1, x2, y2, x, y);
        }
      } else {
        *diagnostic = kCharstringBadCurve;
      }
    }
    *w++ = static_cast<uint8_t>(kClosepath);
    at = end;
  }
  *w++ = static_cast<uint8_t>(kEndchar);
  return std::vector<uint8_t>(begin, w);
}
