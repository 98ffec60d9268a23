// The Layout tab's window-free rules.
#include "tabs/layout/LayoutRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace layoutrules {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of the text's leading digits (0 when it has none).
int LeadingValue(const std::string& text) {
  int value = 0;
  for (char c : text) {
    if (!IsDigit(c)) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

int Clamp(int value, int minimum, int maximum) { return value < minimum ? minimum : value > maximum ? maximum : value; }

std::string Percent(int value) { return std::to_string(value) + "%"; }

// The edit takes its leading number, clamped, followed by the percent sign; an empty edit shows
// the stored value again.
ScalingEdit Commit(const std::string& text, int scaling, int minimum, int maximum) {
  ScalingEdit r;
  r.scaling = Clamp(text.empty() ? scaling : LeadingValue(text), minimum, maximum);
  r.text = Percent(r.scaling);
  r.textSet = true;
  return r;
}

ScalingEdit KillFocus(const std::string& t, int scaling, int minimum, int maximum) {
  const bool percent = t.find('%') != std::string::npos;
  ScalingEdit r;
  r.scaling = scaling;
  r.text = t;
  switch (t.size()) {
    case 0:
    case 1:
      return Commit(t, scaling, minimum, maximum);
    case 2:
      if (percent) return Commit(t, scaling, minimum, maximum);
      r.scaling = std::max(LeadingValue(t), minimum);
      break;
    case 3:
      r.scaling = Clamp(LeadingValue(percent ? t.substr(0, 2) : t), minimum, maximum);
      break;
    case 4:
      if (!percent) return Commit(t, scaling, minimum, maximum);
      r.scaling = Clamp(LeadingValue(t.substr(0, 3)), minimum, maximum);
      break;
    default:
      return r;
  }
  r.text = Percent(r.scaling);
  r.textSet = true;
  return r;
}

ScalingEdit Change(std::string t, int scaling, int minimum, int maximum) {
  ScalingEdit r;
  r.scaling = scaling;
  if (t.empty()) {
    r.text = t;
    return r;
  }
  if (t.size() == 1) {
    if (IsDigit(t[0])) {
      r.scaling = minimum;
    } else {
      t.clear();
      r.textSet = true;
    }
    r.text = t;
    return r;
  }
  for (size_t i = 0; i < t.size(); ++i) {
    if (IsDigit(t[i])) continue;
    const size_t n = t.size();
    if (t[i] == '%' && ((i == 2 && n == 3) || (i == 3 && n == 4))) break;
    if (t[i] == '%' && i == 2 && n == 4) {
      t.resize(3);
      r.textSet = true;
      r.caret = 3;
      continue;
    }
    t.erase(i, 1);
    r.textSet = true;
    r.caret = static_cast<int>(i);
    break;
  }
  const bool percent = t.find('%') != std::string::npos;
  int value = LeadingValue(percent ? t.substr(0, t.size() - 1) : t);
  if (value > maximum) {
    value = maximum;
    t = percent ? Percent(maximum) : std::to_string(maximum);
    r.textSet = true;
    r.caret = -1;
  }
  r.scaling = value < minimum ? minimum : value;
  r.text = t;
  return r;
}

}  // namespace

ScalingEdit FilterScalingText(const std::string& text, bool killFocus, int scaling, int minimum, int maximum) {
  return killFocus ? KillFocus(text, scaling, minimum, maximum) : Change(text, scaling, minimum, maximum);
}

int StepValue(int value, int delta) {
  const int v = value + delta;
  if (delta == 1 || delta == -1 || v % 10 == 0) return v;
  if ((delta == 5 || delta == -5) && v % 5 == 0) return v;
  // MulDiv(v, 1, 10): the quotient rounded half away from zero.
  const int tens = v >= 0 ? (v + 5) / 10 : -((-v + 5) / 10);
  return tens * 10;
}

std::vector<uint16_t> OfferedPageOrders(int pagesPerSheet, bool portrait) {
  if (pagesPerSheet <= 1) return {12};
  if (pagesPerSheet == 2) return portrait ? std::vector<uint16_t>{12, 0, 1} : std::vector<uint16_t>{12, 2, 3};
  // The standard order (12) stays offered with the orders of a grid, as beside the two-page
  // orders: it is the order of a new record and of a count chosen away from this page.
  return {12, 4, 5, 6, 7, 8, 9, 10, 11};
}

bool NupRotated(int pagesPerSheet) { return pagesPerSheet == 2 || pagesPerSheet == 6 || pagesPerSheet == 12; }

std::string PosterSizeText(int n, double width, double height, const std::string& unit, bool decimalComma,
                           bool secondFamily) {
  char text[128];
  if (secondFamily) {
    std::snprintf(text, sizeof text, "%d - %d x %d %s", n * n, static_cast<int>(width), static_cast<int>(height),
                  unit.c_str());
    return text;
  }
  char w[32], h[32];
  std::snprintf(w, sizeof w, "%.2f", width);
  std::snprintf(h, sizeof h, "%.2f", height);
  if (decimalComma)
    for (char* p : {w, h})
      for (; *p; ++p)
        if (*p == '.') *p = ',';
  std::snprintf(text, sizeof text, "%d x %d (%s x %s %s)", n, n, w, h, unit.c_str());
  return text;
}

Centring CentringOffsets(int h, int v, int g) {
  Centring c;
  if (h == v) return c;
  if (h < v)
    c.y = v ? (1.0f - static_cast<float>(g) / static_cast<float>(v)) * 50.0f : 0.0f;
  else
    c.x = h ? (1.0f - static_cast<float>(g) / static_cast<float>(h)) * 50.0f : 0.0f;
  return c;
}

FitPercents FitOf(int sourceH, int sourceV, int targetH, int targetV) {
  FitPercents fit;
  if (sourceH > 0) fit.horizontal = static_cast<int>(static_cast<float>(targetH) / static_cast<float>(sourceH) * 100.0f);
  if (sourceV > 0) fit.vertical = static_cast<int>(static_cast<float>(targetV) / static_cast<float>(sourceV) * 100.0f);
  return fit;
}

int CustomTenths(uint32_t value, uint32_t unit) {
  if (unit != 0) return static_cast<int>(value);
  return static_cast<int>(static_cast<double>(value) / 100.0 * 25.4 + 0.5);
}

KeyLetters ButtonKeyLetters(uint16_t language) {
  switch (language & 0xFF) {
    case 2: return {'L', 'K', 'J'};
    case 5: return {'O', 'N', 'B'};
    case 6: return {'B', 'P', 0};
    case 7: return {'B', 'S', 'W'};
    case 8: return {'B', 'R', 'P'};
    case 10: return {'E', 'C', 'U'};
    case 11: return {'S', 'L', 'U'};
    case 12: return language == 0x0C0C ? KeyLetters{'B', 'P', 'U'} : KeyLetters{'M', 'R', 'U'};
    case 14: return {'S', 'P', 'V'};
    case 16: return {'M', 'I', 'U'};
    case 19: return {'R', 'S', 'H'};
    case 20: return {'R', 'P', 'T'};
    case 21: return {'D', 'U', 'P'};
    case 22: return {'M', 'F', 'U'};
    case 24: return {'N', 'S', 'V'};
    case 25: return {'T', 'H', 'D'};
    case 29: return {'M', 'F', 'N'};
    case 31: return {'C', 'P', 'V'};
    case 39: return {'M', 'N', 0};
    default: return {'U', 'O', 'R'};
  }
}

DropWidths ListDropWidths(uint16_t language, bool secondFamily, bool vistaOrLater) {
  DropWidths w;
  switch (language & 0xFF) {
    case 0x05:  // Czech, Norwegian, Portuguese and Swedish, then as German
    case 0x14:
    case 0x16:
    case 0x1D:
      if (vistaOrLater) w.format = 200;
      [[fallthrough]];
    case 0x07:
      if (secondFamily) w.order = 210;
      break;
    case 0x08:
      w.order = secondFamily ? 250 : 210;
      w.format = 180;
      break;
    case 0x0A:
      if (vistaOrLater) w = {180, 200};
      if (secondFamily) w.order = 210;
      break;
    case 0x0C:
      if (vistaOrLater) w.order = 180;
      break;
    case 0x0E:
    case 0x18:
      if (vistaOrLater) w.format = 190;
      break;
    case 0x12:
      w.order = 200;
      break;
    case 0x1F:
      w.format = 200;
      break;
    case 0x2A:
      w.format = 175;
      break;
    default:
      break;
  }
  return w;
}

CaptionPlacement CaptionPlacementFor(uint16_t language) {
  constexpr uint16_t kArabic = 1, kHebrew = 13, kFarsi = 41, kJapanese = 17;
  const uint16_t primary = language & 0xFF;
  const bool rightToLeft = primary == kArabic || primary == kHebrew || primary == kFarsi;
  return {!rightToLeft, !rightToLeft, primary == kJapanese ? 29 : 33};
}

}  // namespace layoutrules
