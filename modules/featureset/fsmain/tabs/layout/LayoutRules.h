// The Layout tab's rules that need no window: the scaling edit's filter, the step rule of the
// numeric up-down controls (shared with the gutter and poster options dialogs), the page
// orders each pages-per-sheet count offers, the poster size list's texts, the centring of a
// print size, the key letters of the tab's buttons and the lists' widths by language. Pure
// functions of their arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace layoutrules {

// What the scaling edit shows and stores after a keystroke (killFocus false: EN_CHANGE) or
// after it lost the focus (killFocus true). text: the edit's text (at most 5 characters);
// scaling: the stored percent before. The edit is set only when textSet; caret is where the
// caret goes then (-1: where the edit puts it).
struct ScalingEdit {
  std::string text;
  bool textSet = false;
  int caret = -1;
  int scaling = 0;
};
ScalingEdit FilterScalingText(const std::string& text, bool killFocus, int scaling, int minimum, int maximum);

// The value an up-down step reaches from value: steps other than +1 and -1 round to the
// nearest multiple of ten (halves away from zero), except that a step of +5 or -5 keeps a
// multiple of five. Not clamped.
int StepValue(int value, int delta);

// The page-order codes the list offers, in list order, for the pages per sheet and the
// orientation: 12 alone for one page per sheet; 12, 0, 1 for 2 in portrait; 12, 2, 3 for 2 in
// landscape; 12 and 4 to 11 for more (12, the standard order, is row by row from the top left).
std::vector<uint16_t> OfferedPageOrders(int pagesPerSheet, bool portrait);
// The rotated-layout flag's rule: 2, 6 and 12 pages per sheet lie turned on the sheet.
bool NupRotated(int pagesPerSheet);

// The poster size list's entry for an n x n poster of width x height (the whole poster, in
// the unit the unit word names): "%d x %d (%s x %s %s)" with two decimals, or with
// secondFamily "%d - %d x %d %s" with the sizes truncated.
std::string PosterSizeText(int n, double width, double height, const std::string& unit, bool decimalComma,
                           bool secondFamily);

// Centring offsets (percent of the page) of a print size whose horizontal and vertical fit
// percents are h and v, fitted with the smaller g.
struct Centring {
  float x = 0, y = 0;
};
Centring CentringOffsets(int h, int v, int g);

// The percentages from a page of source size to a print size of target size (both tenths of
// a millimetre, horizontal and vertical), each truncated, and the smaller one. A zero source
// extent makes no fit: 100.
struct FitPercents {
  int horizontal = 100, vertical = 100;
  int Smaller() const { return horizontal < vertical ? horizontal : vertical; }
};
FitPercents FitOf(int sourceH, int sourceV, int targetH, int targetV);
// A custom size's extent in tenths of a millimetre: unit 0 is thousandths of an inch (rounded
// half up), any other unit is tenths of a millimetre already.
int CustomTenths(uint32_t value, uint32_t unit);

// The key letters (virtual-key codes, 0: none) of the advanced-layout, poster-options and
// reset buttons for a language.
struct KeyLetters {
  char advanced = 0, poster = 0, reset = 0;
};
KeyLetters ButtonKeyLetters(uint16_t language);

// The drop-down widths in pixels (0: the list's own) of the page-order list and of the poster
// format list for a language (its primary id decides), the second control-text family and
// whether the system is Vista or later; Vietnamese widens the format list for its texts.
struct DropWidths {
  int order = 0, format = 0;
};
DropWidths ListDropWidths(uint16_t language, bool secondFamily, bool vistaOrLater);

// How the tab's captions and the unlock button are placed for a language (its primary id
// decides): the booklet, pages-per-sheet and poster check boxes fitted to their texts with a
// margin of 28 pixels and the scaling label with 8, except in the right-to-left languages,
// which keep the template's widths; the unlock button stands rise pixels above the page's
// bottom edge (29 in Japanese, else 33).
struct CaptionPlacement {
  bool fitCheckBoxes = false, fitScalingLabel = false;
  int unlockRise = 33;
};
CaptionPlacement CaptionPlacementFor(uint16_t language);

}  // namespace layoutrules
