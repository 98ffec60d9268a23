/*
 * Turns watermark text into path data for a fill, in steps that share no state. PrintedText
 * settles the words, TextOutline has GDI trace them in a memory device context, LineCentres
 * spreads the lines of a block, and PlacedPath scales, turns and moves an outline to a centre. The
 * outline is taken at one fixed height, so point size, dpi and angle enter only afterwards.
 * LineCentres and PlacedPath need the same angle for one block, or its lines stack askew. Failures
 * come back as empty results.
 */
#include "featureset/SecurityText.h"

#include "win/fonts.h"
#include "win/gdi.h"
#include "win/regions.h"
#include "win/system.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "settings/SPKGSettings.h"
#include "umcore/ApiObjPath.h"

namespace sr = securityrecords;

namespace securitytext {
namespace {

// TextOutline draws at this height and PlacedPath divides by it, so both must use the same value
// or the printed size changes.
constexpr int kOutlineHeight = 500;
constexpr uint32_t kFigureFlags = kPathBlockBeginFigure | kPathBlockEndSubpath | kPathBlockCloseFigure;

void Append(std::vector<uint8_t>* data, const void* bytes, size_t size) {
  const auto* b = static_cast<const uint8_t*>(bytes);
  data->insert(data->end(), b, b + size);
}

// An empty or null pattern becomes a null format, for which Windows uses the user locale's own. A
// failed call, such as a result too long for the buffer, gives empty text.
std::u16string Formatted(bool date, const char16_t* pattern, const SYSTEMTIME& now) {
  char16_t out[128] = {};
  const auto* format = reinterpret_cast<LPCWSTR>(pattern && pattern[0] ? pattern : nullptr);
  const int n = date ? GetDateFormatW(LOCALE_USER_DEFAULT, 0, &now, format, reinterpret_cast<LPWSTR>(out), 128)
                     : GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &now, format, reinterpret_cast<LPWSTR>(out), 128);
  return n > 0 ? std::u16string(out) : std::u16string();
}

}  // namespace

Outline TextOutline(const std::u16string& text, const char* face, uint32_t style) {
  Outline outline;
  if (text.empty()) return outline;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return outline;
  std::u16string wideFace;
  for (const char* f = face; f && *f; ++f) wideFace += static_cast<char16_t>(static_cast<unsigned char>(*f));
  // Style 4 is bold, 2 italic and 6 both; other values give the plain face.
  const bool bold = style == 4 || style == 6, italic = style == 2 || style == 6;
  // A positive height asks for the cell height, not the character height. Only TrueType faces are
  // wanted, since a bitmap font leaves no outline in a path.
  HFONT font = CreateFontW(kOutlineHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0,
                           reinterpret_cast<LPCWSTR>(wideFace.c_str()));
  if (!font) {
    DeleteDC(dc);
    return outline;
  }
  HGDIOBJ previous = SelectObject(dc, font);
  const auto* wide = reinterpret_cast<LPCWSTR>(text.c_str());
  const int length = static_cast<int>(text.size());
  SIZE extent{};
  GetTextExtentPoint32W(dc, wide, length, &extent);
  // With an opaque background the path would also take in the box behind the text.
  const int mode = SetBkMode(dc, TRANSPARENT);
  // Flattening replaces curves by line segments, so PlacedPath can treat each point as a corner.
  const bool drawn = BeginPath(dc) && TextOutW(dc, 0, 0, wide, length) && EndPath(dc) && FlattenPath(dc);
  SetBkMode(dc, mode);
  const int n = drawn ? GetPath(dc, nullptr, nullptr, 0) : -1;
  if (n > 0) {
    outline.points.resize(static_cast<size_t>(n));
    outline.types.resize(static_cast<size_t>(n));
    if (GetPath(dc, outline.points.data(), outline.types.data(), n) == n) {
      for (POINT& p : outline.points) {
        p.x -= extent.cx / 2;
        p.y -= extent.cy / 2;
      }
    } else {
      outline = {};
    }
  }
  SelectObject(dc, previous);
  DeleteObject(font);
  DeleteDC(dc);
  return outline;
}

std::u16string PrintedText(uint32_t type, const char16_t* stored, const std::u16string& documentName,
                           const SYSTEMTIME& now) {
  char16_t value[260] = {};
  switch (type) {
    case sr::kLineUserDefined: return stored ? stored : u"";
    case sr::kSlotComputerName: CSPKGSettings::GetComputerName(value, 260); return value;
    case sr::kSlotMacAddress: CSPKGSettings::GetMacAddress(value, 260); return value;
    case sr::kSlotUserName: CSPKGSettings::GetUserName(value, 260); return value;
    case sr::kSlotIPAddress: CSPKGSettings::GetIPAddress(value, 260); return value;
    case sr::kSlotJobName: return documentName;
    case sr::kSlotDate: return Formatted(true, stored, now);
    case sr::kSlotTime: return Formatted(false, stored, now);
    case sr::kSlotDateTime: {
      // The stored text is the date pattern, a blank and the time pattern.
      const std::u16string patterns = stored ? stored : u"";
      const size_t blank = patterns.find(u' ');
      // Splits at the first blank: "yyyy/MM/dd HH:mm" gives "yyyy/MM/dd" and "HH:mm". Without a
      // blank the whole text is the date pattern and the time takes the locale's format.
      const std::u16string date = patterns.substr(0, blank), time = blank == std::u16string::npos ? u"" : patterns.substr(blank + 1);
      return Formatted(true, date.c_str(), now) + u" " + Formatted(false, time.c_str(), now);
    }
    default: return {};
  }
}

std::vector<uint8_t> PlacedPath(const Outline& outline, uint32_t size, int32_t dpi, int32_t angle, POINT centre) {
  std::vector<uint8_t> data;
  if (outline.points.size() != outline.types.size() || dpi <= 0) return data;
  // Device dots per outline unit: 36 points at 600 dpi give 36 * 600 / 72 / 500 = 0.6.
  const double scale = static_cast<double>(size) * dpi / 72.0 / kOutlineHeight;
  const double radians = angle * std::numbers::pi / 180.0, c = std::cos(radians), s = std::sin(radians);
  // The figures: from a move to the point that closes it.
  struct Figure {
    size_t first, count;
  };
  std::vector<Figure> figures;
  size_t start = 0;
  for (size_t i = 0; i < outline.points.size(); ++i) {
    if ((outline.types[i] & ~PT_CLOSEFIGURE) == PT_MOVETO) start = i;
    if (outline.types[i] & PT_CLOSEFIGURE) {
      // A lone closed point is dropped, as are points that no closing point follows.
      if (i + 1 - start >= 2) figures.push_back({start, i + 1 - start});
      start = i + 1;
    }
  }
  // The figures are gathered first because the last flag can be set only once their number is
  // known.
  for (size_t f = 0; f < figures.size(); ++f) {
    const PathBlockHead head{kFigureFlags | (f + 1 == figures.size() ? kPathBlockLast : 0u),
                             static_cast<uint32_t>(figures[f].count)};
    Append(&data, &head, sizeof head);
    for (size_t i = figures[f].first; i < figures[f].first + figures[f].count; ++i) {
      const double x = outline.points[i].x * scale, y = outline.points[i].y * scale;
      // Counterclockwise as seen on the page, whose y grows downwards.
      const int32_t point[2] = {static_cast<int32_t>(centre.x + x * c + y * s),
                                static_cast<int32_t>(centre.y - x * s + y * c)};
      Append(&data, point, sizeof point);
    }
  }
  return data;
}

std::vector<POINT> LineCentres(size_t n, int32_t pitch, int32_t angle, POINT centre) {
  std::vector<POINT> centres;
  const double radians = angle * std::numbers::pi / 180.0;
  // Across the text, downwards on the page.
  const double px = std::sin(radians), py = std::cos(radians);
  for (size_t i = 0; i < n; ++i) {
    // Offsets are symmetric about the centre: three lines at pitch 100 get -100, 0 and 100, two
    // get -50 and 50.
    const double k = (static_cast<double>(i) - (static_cast<double>(n) - 1) / 2.0) * pitch;
    centres.push_back(POINT{static_cast<LONG>(centre.x + px * k), static_cast<LONG>(centre.y + py * k)});
  }
  return centres;
}

}  // namespace securitytext
