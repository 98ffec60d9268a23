#include "fonts/gdi_font_bidi.h"

#include <dlfcn.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/ushape.h>
#include <unicode/uvernum.h>

#include <cstdint>
#include <limits>
#include <string>

#include "fonts/gdi_font_glyph.h"
#include "win/system.h"

namespace plat::gdi::font {
namespace {

// The entry points of ICU the layout calls. The headers rename each entry to its versioned
// name (ubidi_open_72), which is the name the library exports.
#define ZO_ICU_ENTRIES(X) \
  X(ubidi_open) X(ubidi_close) X(ubidi_setPara) X(ubidi_getVisualMap) X(ubidi_getLevelAt) X(u_shapeArabic) X(u_charMirror)
#define ZO_ICU_TEXT(name) #name
#define ZO_ICU_EXPORTED(name) ZO_ICU_TEXT(name)

struct Icu {
#define ZO_ICU_MEMBER(name) decltype(&::name) name = nullptr;
  ZO_ICU_ENTRIES(ZO_ICU_MEMBER)
#undef ZO_ICU_MEMBER
};

// ICU's entry points, loaded at the first call; null when they cannot be loaded.
const Icu* LoadIcu() {
  static const Icu* loaded = []() -> const Icu* {
    void* library = dlopen("libicuuc.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL);
    static Icu entries;
    bool all = library != nullptr;
#define ZO_ICU_LOAD(name)                                                                                \
  if (all) entries.name = reinterpret_cast<decltype(&::name)>(dlsym(library, ZO_ICU_EXPORTED(name))); \
  all = all && entries.name;
    ZO_ICU_ENTRIES(ZO_ICU_LOAD)
#undef ZO_ICU_LOAD
    if (!all) {
      OutputDebugStringW(u"Right-to-left text is drawn in stored order: libicuuc.so." U_ICU_VERSION_SHORT
                         " cannot be loaded\n");
      return nullptr;
    }
    // Kept loaded for the process: the entries stay valid.
    return &entries;
  }();
  return loaded;
}

// Letters shaped to their joining forms (lam-alef ligatures formed, each leaving a space
// at its alef so the text keeps its length), presentation forms drawn as given, digits as
// given: the language pack's defaults.
constexpr uint32_t kShapeOptions =
    U_SHAPE_LETTERS_SHAPE | U_SHAPE_LENGTH_FIXED_SPACES_NEAR | U_SHAPE_TEXT_DIRECTION_LOGICAL |
    U_SHAPE_PRESERVE_PRESENTATION | U_SHAPE_DIGITS_NOOP;

bool IsRightToLeft(char16_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE) ||
         c == 0x200F || c == 0x202B || c == 0x202E || c == 0x2067 ||
         // High surrogates of U+10800-U+10FFF and U+1E800-U+1EFFF.
         c == 0xD802 || c == 0xD803 || c == 0xD83A || c == 0xD83B;
}

bool IsArabic(char16_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
         (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE);
}

bool IsLamAlef(char16_t c) { return c >= 0xFEF5 && c <= 0xFEFC; }

// Invisible format controls: the bidirectional marks, embeddings, overrides and isolates, and
// the joiners that steer Arabic shaping.
bool IsFormatControl(char16_t c) {
  return c == 0x061C || (c >= 0x200C && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The joining forms of the text's letters, in logical order; the text itself when it holds
// no Arabic or cannot be shaped. A letter left in its isolated form keeps its own code: a
// font's glyph for the letter is its isolated form.
std::u16string Shaped(const Icu& icu, const char16_t* text, int32_t count) {
  std::u16string shaped(text, static_cast<size_t>(count));
  bool arabic = false;
  for (int32_t i = 0; i < count && !arabic; ++i) arabic = IsArabic(text[i]);
  if (!arabic) return shaped;
  UErrorCode error = U_ZERO_ERROR;
  const int32_t length = icu.u_shapeArabic(text, count, shaped.data(), count, kShapeOptions, &error);
  if (U_FAILURE(error) || length != count) {
    OutputDebugStringW(u"Arabic text is drawn unjoined: its letters cannot be shaped\n");
    return std::u16string(text, static_cast<size_t>(count));
  }
  for (int32_t i = 0; i < count; ++i) {
    if (shaped[i] == text[i] || IsLamAlef(shaped[i]) || shaped[i] == u' ') continue;
    char16_t alone = 0;
    error = U_ZERO_ERROR;
    if (icu.u_shapeArabic(text + i, 1, &alone, 1, kShapeOptions, &error) == 1 && U_SUCCESS(error) &&
        alone == shaped[i])
      shaped[i] = text[i];
  }
  return shaped;
}

}  // namespace

bool HoldsRightToLeft(const char16_t* text, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (IsRightToLeft(text[i])) return true;
  return false;
}

std::vector<VisualCode> VisualLayout(const char16_t* text, size_t count, bool rtlReading) {
  if (count == 0 || count > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ||
      !HoldsRightToLeft(text, count))
    return {};
  const Icu* icu = LoadIcu();
  if (!icu) return {};
  const auto n = static_cast<int32_t>(count);
  const std::u16string shaped = Shaped(*icu, text, n);

  UErrorCode error = U_ZERO_ERROR;
  UBiDi* bidi = icu->ubidi_open();
  if (!bidi) return {};
  icu->ubidi_setPara(bidi, text, n, rtlReading ? UBIDI_RTL : UBIDI_DEFAULT_LTR, nullptr, &error);
  std::vector<int32_t> logical(count);  // the text's index at each visual position
  std::vector<UBiDiLevel> levels(count);
  if (U_SUCCESS(error)) icu->ubidi_getVisualMap(bidi, logical.data(), &error);
  for (int32_t i = 0; i < n && U_SUCCESS(error); ++i) levels[static_cast<size_t>(i)] = icu->ubidi_getLevelAt(bidi, i);
  icu->ubidi_close(bidi);
  if (U_FAILURE(error)) {
    OutputDebugStringW(u"Right-to-left text is drawn in stored order: its bidirectional levels cannot be resolved\n");
    return {};
  }

  std::vector<VisualCode> layout(count);
  std::vector<size_t> visual(count);  // the visual position of each index of the text
  for (size_t v = 0; v < count; ++v) {
    const auto i = static_cast<size_t>(logical[v]);
    if (i >= count) return {};
    visual[i] = v;
    VisualCode& c = layout[v];
    c.given = text[i];
    c.shown = shaped[i];
    c.control = IsFormatControl(text[i]);
    // A bracket in a right-to-left run shows its mirror image.
    if (levels[i] & 1) {
      const UChar32 mirror = icu->u_charMirror(text[i]);
      if (mirror != text[i] && mirror <= 0xFFFF) c.shown = static_cast<char16_t>(mirror);
    }
  }
  // A ligature takes the left one of its letters' positions, the other joins it; its alef
  // left a space where it stood.
  for (size_t i = 0; i < count; ++i) {
    if (!IsLamAlef(shaped[i]) || IsLamAlef(text[i])) continue;
    size_t partner = count;
    if (i + 1 < count && shaped[i + 1] == u' ' && text[i + 1] != u' ') partner = i + 1;
    else if (i > 0 && shaped[i - 1] == u' ' && text[i - 1] != u' ') partner = i - 1;
    if (partner == count) continue;
    const size_t a = visual[i], b = visual[partner];
    if (a + 1 != b && b + 1 != a) {
      // Not side by side (a control between them): both letters drawn as given.
      layout[a].shown = layout[a].given;
      layout[b].shown = layout[b].given;
      continue;
    }
    const size_t left = a < b ? a : b, right = a < b ? b : a;
    layout[left].shown = shaped[i];
    layout[right].shown = layout[right].given;
    layout[right].joined = true;
  }
  return layout;
}

std::vector<VisualGlyph> VisualGlyphs(FT_Face face, const std::vector<VisualCode>& layout) {
  std::vector<VisualGlyph> glyphs(layout.size());
  bool ligature = false;  // the position before holds a ligature the face draws
  for (size_t v = 0; v < layout.size(); ++v) {
    const VisualCode& c = layout[v];
    VisualGlyph& g = glyphs[v];
    const bool joinedDrawn = c.joined && ligature;
    ligature = false;
    if (c.control || joinedDrawn) {
      g.none = true;
      continue;
    }
    const char16_t shown = c.joined ? c.given : c.shown;
    g.glyph = CharGlyph(face, shown);
    if (!g.glyph && shown != c.given) g.glyph = CharGlyph(face, c.given);
    else ligature = IsLamAlef(shown) && g.glyph;
  }
  return glyphs;
}

}  // namespace plat::gdi::font
