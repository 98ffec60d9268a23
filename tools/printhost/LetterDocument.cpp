// The letter: what most printed pages are, lines of text in one or two faces.
#include <cmath>

#include "SampleDocument.h"

namespace printhost {

// Places are written in points from the page's top left corner and turned into device pixels, each
// axis with its own resolution. A resolution of zero counts as 300. At 600 dots to the inch the
// left margin of 54 points becomes 54 * 600 / 72 = 450 pixels.
Document LetterDocument(const GDIINFO& gdiInfo, size_t pages) {
  const double dpiX = gdiInfo.ulLogPixelsX ? gdiInfo.ulLogPixelsX : 300;
  const double dpiY = gdiInfo.ulLogPixelsY ? gdiInfo.ulLogPixelsY : 300;
  auto x = [dpiX](double pt) { return LONG(std::lround(pt * dpiX / 72)); };
  auto y = [dpiY](double pt) { return LONG(std::lround(pt * dpiY / 72)); };
  Page page;
  auto say = [&](const char16_t* face, double pt, COLORREF color, double left, double baseline, const char16_t* s) {
    page.commands.push_back(Text{face, y(pt), color, {x(left), y(baseline)}, s, 0, false});
  };
  // COLORREF holds red in its lowest byte, so 0x8C4A1E is red 0x1E, green 0x4A, blue 0x8C.
  constexpr COLORREF kInk = 0x202020, kBlue = 0x8C4A1E;
  say(u"Liberation Sans", 22, kBlue, 54, 60, u"Zembria Orlo Office Supplies");
  say(u"Liberation Sans", 9, kInk, 54, 76, u"12 Harbour Lane \u00b7 Port Orlo \u00b7 orders@zembria.example");
  page.commands.push_back(Line{{x(54), y(86)}, {x(540), y(86)}, Pen(kBlue, float(y(1)))});
  const char16_t* address[] = {u"Ms. Ada Quill", u"Quill & Daughters Bookbinding", u"7 Paper Mill Road",
                               u"Northwick"};
  double at = 130;
  for (const char16_t* line : address) say(u"Liberation Serif", 11, kInk, 54, at, line), at += 14;
  say(u"Liberation Serif", 11, kInk, 400, 130, u"18 December 2026");
  say(u"Liberation Serif", 11, kInk, 54, 220, u"Dear Ms. Quill,");
  const char16_t* body[] = {
      u"Thank you for your order of twelve reams of archival paper and the linen thread.",
      u"The paper leaves our warehouse on Monday; the thread follows within the week, as",
      u"our supplier ships it directly. Your account shows no amount outstanding.",
      u"",
      u"Should any sheet arrive creased or damp, please return it with this letter and we",
      u"will replace it at once, free of charge.",
  };
  at = 250;
  for (const char16_t* line : body) {
    // The empty entry draws nothing but still moves down 15 points, which parts the paragraphs.
    // After six entries at is 250 + 6 * 15 = 340, so the closing stands at 360 and the name at
    // 400.
    if (*line) say(u"Liberation Serif", 11, kInk, 54, at, line);
    at += 15;
  }
  say(u"Liberation Serif", 11, kInk, 54, at + 20, u"With kind regards,");
  say(u"Liberation Serif", 11, kInk, 54, at + 60, u"Tomas Veld, Order Desk");
  Document d;
  d.name = u"Letter";
  d.pages.assign(1, page);
  // One page is stored whatever pages says; the count travels in repeatTo.
  d.repeatTo = pages;
  return d;
}

Document BarDocument(const GDIINFO& gdiInfo, const std::u16string& name, COLORREF colour) {
  Document document;
  document.name = name;
  Page page;
  FillRectangle bar;
  const LONG dpi = LONG(gdiInfo.ulLogPixelsY);
  // At 600 dots to the inch the bar runs from (600, 600) to (2400, 1200).
  bar.rect = {dpi, dpi, 4 * dpi, 2 * dpi};
  bar.fill = Fill::Solid(colour);
  page.commands.push_back(bar);
  document.pages.push_back(page);
  return document;
}

}  // namespace printhost
