// DrvTextOut: the text record (record 20) with its font and clip state records, the rules
// that send a string down the glyph road instead, and the glyph road's blits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "HookFixture.h"
#include "ddi/DrawingRecordLayout.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "platform/settings.h"

namespace hooktest {
namespace {

// Rename writes over this name in place, so it has to be at least as long as the names the tests
// put there: 11 characters against the 10 of NoSuchFace.
constexpr const char16_t* kFace = u"DejaVu Sans";

// Font and String build the GDI objects and list them in the caller's Objects, Draw passes them to
// DrvTextOut, and the tests then read the resulting records through Drawn() and compare types,
// fields or whole byte sequences.
class TextOut : public HookPage {
 protected:
  // EXPECT_NE does not stop the test, so a missing font comes back as null; RoadRules asserts on
  // that before it goes on to build a string.
  FONTOBJ* Font(Objects& o, XFORML transform = XFORML{1, 0, 0, 1, 0, 0}, ULONG uniq = 0) {
    ddi::FontDesc desc;
    desc.face = kFace;
    desc.height = 40;
    desc.transform = transform;
    desc.uniq = uniq;
    FONTOBJ* pfo = ddi::CreateTrueTypeFont(desc);
    EXPECT_NE(pfo, nullptr) << "the test font is installed";
    return pfo ? o.fonts.emplace_back(pfo) : nullptr;
  }
  // A charInc other than 0 sets a fixed advance, as in 100, 110, 120 for an advance of 10. With
  // glyphArray false the string brings no position array, and the driver has to enumerate the
  // glyphs.
  STROBJ* String(Objects& o, FONTOBJ* pfo, const char16_t* text, POINTL origin, ULONG charInc = 0,
                 bool glyphArray = true, bool glyphIndex = false) {
    ddi::StringDesc desc;
    desc.text = text;
    desc.count = static_cast<ULONG>(std::char_traits<char16_t>::length(text));
    desc.origin = origin;
    desc.charInc = charInc;
    desc.withGlyphArray = glyphArray;
    desc.glyphIndex = glyphIndex;
    return o.strings.emplace_back(ddi::CreateString(pfo, desc));
  }
  // Gives the font's metrics another face name, in place (no longer than the one it has).
  static void Rename(FONTOBJ* pfo, const char16_t* face) {
    IFIMETRICS* pifi = FONTOBJ_pifi(pfo);
    // dpwszFaceName is an offset in bytes from the start of the metrics, hence the addition on a
    // BYTE pointer.
    auto* name = reinterpret_cast<char16_t*>(reinterpret_cast<BYTE*>(pifi) + pifi->dpwszFaceName);
    const size_t n = std::char_traits<char16_t>::length(face);
    ASSERT_LE(n, std::char_traits<char16_t>::length(name));
    std::memcpy(name, face, (n + 1) * sizeof(char16_t));
  }
  // The argument order differs from the driver's: the foreground brush and mix come early here
  // because the rectangles, background brush and brush origin are often left out.
  BOOL Draw(STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, BRUSHOBJ* fore, MIX mix = 0x0D0D, RECTL* extra = nullptr,
            RECTL* opaque = nullptr, BRUSHOBJ* back = nullptr, POINTL* org = nullptr) {
    return DrvTextOut(device(), pstro, pfo, pco, extra, opaque, fore, back, org, mix);
  }
  static bool HasType(const std::vector<Record>& drawn, uint8_t type) { return Find(drawn, type) != nullptr; }
};

TEST_F(TextOut, TextRecordBytes) {
  Objects o;
  FONTOBJ* pfo = Font(o);
  STROBJ* pstro = String(o, pfo, u"Ab9", POINTL{100, 50}, 10);
  // The right edge at 112 lies before the third character's position at 120, so the expected
  // bounds below are the string's background rectangle cut to the clip.
  CLIPOBJ* clip = o.Trivial(RECTL{0, 0, 112, 400});
  // The all-zero rectangle ends the list and is not itself sent; the record counts two.
  RECTL extra[3] = {{100, 52, 130, 54}, {100, 40, 130, 42}, {0, 0, 0, 0}};
  RECTL opaque{90, 10, 140, 60};
  POINTL org{4, 5};
  EXPECT_TRUE(Draw(pstro, pfo, clip, o.Solid(0x00800000), 0x0D0D, extra, &opaque, o.Solid(0x00FFFFFF), &org));
  const std::vector<Record> drawn = Drawn();
  // The font record comes before the text that needs it, and the trivial clip adds no record of
  // its own.
  ASSERT_EQ(Types(drawn), (std::vector<uint8_t>{5, 20}));
  const RECTL& bg = pstro->rclBkGround;
  Bytes expected;
  // The fixed part takes 84 bytes, then come 6 of text, 24 of positions, 32 of extra rectangles
  // and 16 of opaque rectangle. The offsets written below follow from this: 84 + 6 = 90, 90 + 24 =
  // 114 and 114 + 32 = 146.
  expected.Head(20, 84 + 6 + 24 + 32 + 16)
      .Rect(std::max(bg.left, 0), std::max(bg.top, 0), std::min(bg.right, 112), std::min(bg.bottom, 400))
      .Dword(1)
      .Long(-1)
      .Dword(pfo->iUniq)
      .Long(0)
      .Dword(2)
      .Dword(3)
      .Dword(0x00800000)
      .Dword(0x00FFFFFF)
      .Point(4, 5)
      .Dword(0x0D0D)
      .Dword(90)
      .Dword(114)
      .Dword(146)
      .Utf16(u"Ab9")
      .Point(100, 50)
      .Point(110, 50)
      .Point(120, 50)
      .Rect(100, 52, 130, 54)
      .Rect(100, 40, 130, 42)
      .Rect(90, 10, 140, 60);
  EXPECT_EQ(drawn[1].bytes, expected.Get());
}

TEST_F(TextOut, PositionsFromEnumerationAndNoExtraRectangles) {
  Objects o;
  FONTOBJ* pfo = Font(o);
  // This string is never drawn. It has the same text, font and origin as the enumerated one, and
  // its glyph array supplies the position expected for the second character.
  STROBJ* arrayString = String(o, pfo, u"Hi", POINTL{10, 20});
  const POINTL second = arrayString->pgp[1].ptl;
  STROBJ* enumerated = String(o, pfo, u"Hi", POINTL{10, 20}, 0, false);
  EXPECT_TRUE(Draw(enumerated, pfo, o.Trivial(RECTL{0, 0, 1000, 1000}), o.Solid(0)));
  const std::vector<Record> drawn = Drawn();
  const Record* text = Find(drawn, 20);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->At<uint32_t>(offsetof(TextOutRecord, flags)), 0u);
  EXPECT_EQ(text->At<uint32_t>(offsetof(TextOutRecord, extraCount)), 0u);
  // An offset of 0 marks a part as absent, which cannot be mistaken for a real one because the
  // variable data start after the fixed part.
  EXPECT_EQ(text->At<uint32_t>(offsetof(TextOutRecord, extraOffset)), 0u);
  EXPECT_EQ(text->At<uint32_t>(offsetof(TextOutRecord, opaqueOffset)), 0u);
  const size_t positions = text->At<uint32_t>(offsetof(TextOutRecord, positionsOffset));
  EXPECT_EQ(text->At<int32_t>(positions), 10);
  EXPECT_EQ(text->At<int32_t>(positions + 8), second.x);
  EXPECT_EQ(text->At<int32_t>(positions + 12), second.y);
  // Two positions of 8 bytes each end the record, so nothing may follow them.
  EXPECT_EQ(text->bytes.size(), positions + 16);
}

TEST_F(TextOut, AStringLongerThanARecordBufferReassembles) {
  Objects o;
  FONTOBJ* pfo = Font(o);
  // 15000 characters: 84 + 10 bytes a character is more than one 128 KB record buffer.
  const std::u16string text(15000, u'a');
  STROBJ* pstro = String(o, pfo, text.c_str(), POINTL{0, 100}, 7);
  EXPECT_TRUE(Draw(pstro, pfo, o.Trivial(RECTL{0, 0, 200000, 1000}), o.Solid(0)));
  const std::vector<Record> drawn = Drawn();
  const Record* record = Find(drawn, 20);
  ASSERT_NE(record, nullptr);
  // The whole record is 150084 bytes against the 131072 of one buffer. The checks below read the
  // last character and the last position, which would be wrong if a later piece were lost or
  // misplaced.
  ASSERT_EQ(record->bytes.size(), 84u + 10 * 15000);
  EXPECT_EQ(record->At<char16_t>(84 + 2 * 14999), u'a');
  const size_t positions = record->At<uint32_t>(offsetof(TextOutRecord, positionsOffset));
  EXPECT_EQ(record->At<int32_t>(positions + 8 * 14999), 7 * 14999);
  EXPECT_EQ(record->At<int32_t>(positions + 8 * 14999 + 4), 100);
}

TEST_F(TextOut, SimulatedItalicsOfJapaneseDeviceFontsWidenTheBounds) {
  Objects o;
  FONTOBJ* pfo = Font(o);
  // The assignment replaces all the flags, so the font no longer counts as the TrueType font it
  // was created as.
  pfo->flFontType = FO_TYPE_DEVICE | FO_SIM_ITALIC;
  FONTOBJ_pifi(pfo)->jWinCharSet = 128;
  STROBJ* pstro = String(o, pfo, u"abcd", POINTL{100, 100});
  // Fixed bounds make the expected edge independent of the installed font's widths, and the clip
  // at 1000 leaves the widened edge uncut.
  pstro->rclBkGround = RECTL{100, 60, 200, 110};
  EXPECT_TRUE(Draw(pstro, pfo, o.Trivial(RECTL{0, 0, 1000, 1000}), o.Solid(0)));
  const std::vector<Record> drawn = Drawn();
  ASSERT_NE(Find(drawn, 20), nullptr);
  // 100 wide, 4 characters: a third of a character's width, truncated, is 8.
  EXPECT_EQ(Find(drawn, 20)->At<RECTL>(offsetof(TextOutRecord, bounds)).right, 208);
}

TEST_F(TextOut, AGdiFontIsDescribedOncePerPageADeviceFontBeforeEveryString) {
  Objects o;
  FONTOBJ* pfo = Font(o);
  CLIPOBJ* clip = o.Trivial(RECTL{0, 0, 1000, 1000});
  EXPECT_TRUE(Draw(String(o, pfo, u"one", POINTL{10, 100}), pfo, clip, o.Solid(0)));
  EXPECT_TRUE(Draw(String(o, pfo, u"two", POINTL{10, 200}), pfo, clip, o.Solid(0)));
  EXPECT_EQ(Types(Drawn()), (std::vector<uint8_t>{5, 20, 20}));

  // The second half starts on a newly opened device, so the font record and the two strings above
  // play no part in what it expects.
  Open("M420DN");
  Objects d;
  FONTOBJ* device = Font(d);
  device->flFontType = FO_TYPE_DEVICE;  // as the driver's own fonts are
  CLIPOBJ* clip2 = d.Trivial(RECTL{0, 0, 1000, 1000});
  EXPECT_TRUE(Draw(String(d, device, u"one", POINTL{10, 100}), device, clip2, d.Solid(0)));
  EXPECT_TRUE(Draw(String(d, device, u"two", POINTL{10, 200}), device, clip2, d.Solid(0)));
  EXPECT_EQ(Types(Drawn()), (std::vector<uint8_t>{5, 20, 5, 20}));
}

TEST_F(TextOut, RoadRules) {
  // The road is recognised by the records drawn: type 20 for text, type 22 for glyph blits, and
  // neither of them for Nothing.
  enum class Road { Text, Glyphs, Nothing };
  struct Row {
    const char* name;
    // Runs after the font and string exist and just before the draw call, so a row can change the
    // font in place as well as the device.
    std::function<void(TextOut*, FONTOBJ*)> setup;
    XFORML transform;
    bool glyphIndex;
    Road road;
  };
  const XFORML identity{1, 0, 0, 1, 0, 0};
  // Cosine and sine of 30 degrees. The rotation keeps the two axes at right angles, c * s - s * c
  // = 0, whereas the shear row's axes give 1 * 0.3 + 0 * 1 = 0.3.
  const float c = 0.8660254f, s = 0.5f;
  const Row rows[] = {
      {"plain text stays text", [](TextOut*, FONTOBJ*) {}, identity, false, Road::Text},
      {"GDI-compatible mode draws glyphs", [](TextOut* t, FONTOBJ*) { t->SetGdiMode(true); }, identity, false,
       Road::Glyphs},
      {"glyph indices on a Japanese system draw glyphs",
       [](TextOut*, FONTOBJ*) { platform::SetAnsiCodePage(932); }, identity, true, Road::Glyphs},
      {"glyph indices elsewhere stay text", [](TextOut*, FONTOBJ*) {}, identity, true, Road::Text},
      {"ignored drawing records nothing", [](TextOut* t, FONTOBJ*) { t->pdev()->SetPostScriptIgnore(true); },
       identity, false, Road::Nothing},
      {"a face the system lacks draws glyphs", [](TextOut*, FONTOBJ* f) { Rename(f, u"NoSuchFace"); }, identity,
       false, Road::Glyphs},
      {"end-user-defined characters draw glyphs", [](TextOut*, FONTOBJ* f) { Rename(f, u"EUDC"); }, identity, false,
       Road::Glyphs},
      {"a rotation stays text", [](TextOut*, FONTOBJ*) {}, XFORML{c, -s, s, c, 0, 0}, false, Road::Text},
      {"a rotation on a model of code 10 draws glyphs",
       [](TextOut* t, FONTOBJ*) {
         BYTE* model = const_cast<BYTE*>(t->pdev()->GetModelRecord());
         // The code occupies the eight bits from bit 7 up. They are cleared first and 10 << 7 =
         // 1280 is put in, so the word's other bits keep the model's values.
         const uint32_t word = ReadField(model, modelrec::Model::CodeWord);
         WriteField(model, modelrec::Model::CodeWord, (word & ~(0xFFu << 7)) | (10u << 7));
       },
       XFORML{c, -s, s, c, 0, 0}, false, Road::Glyphs},
      {"a shear draws glyphs", [](TextOut*, FONTOBJ*) {}, XFORML{1, 0, 0.3f, 1, 0, 0}, false, Road::Glyphs},
      {"a vertical face draws glyphs", [](TextOut*, FONTOBJ* f) { f->flFontType |= FO_VERT_FACE; }, identity, false,
       Road::Glyphs},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row opens the device anew, so that a mode or model change made by one row's setup does
    // not decide the road of the next.
    Open("M420DN");
    // The code page belongs to the platform layer and not to the device, so it is saved here and
    // put back by hand after the draw call.
    const UINT codePage = platform::AnsiCodePage();
    Objects o;
    FONTOBJ* pfo = Font(o, r.transform);
    ASSERT_NE(pfo, nullptr);
    STROBJ* pstro = String(o, pfo, u"Wx", POINTL{50, 80}, 0, true, r.glyphIndex);
    r.setup(this, pfo);
    // Success is expected on all roads, including the row that records nothing: ignored drawing is
    // not reported as a failure.
    EXPECT_TRUE(Draw(pstro, pfo, o.Trivial(RECTL{0, 0, 1000, 1000}), o.Solid(0)));
    platform::SetAnsiCodePage(codePage);
    // Switched off before the records are collected, so that only the draw call itself runs under
    // it.
    pdev()->SetPostScriptIgnore(false);
    const std::vector<Record> drawn = Drawn();
    EXPECT_EQ(HasType(drawn, 20), r.road == Road::Text);
    EXPECT_EQ(HasType(drawn, 22), r.road == Road::Glyphs);
  }
}

TEST_F(TextOut, EndUserCharactersFallBackToTextWhenTheirGlyphsFail) {
  Objects o;
  FONTOBJ* pfo = Font(o);
  pfo->flFontType = FO_TYPE_DEVICE;
  // The leading @ does not keep the face from being taken as the end-user-defined one.
  Rename(pfo, u"@EUDC");
  BRUSHOBJ unrealisable = UnrealisableBrush();
  // The glyphs need the foreground brush, which cannot be had: the string goes as text.
  EXPECT_TRUE(Draw(String(o, pfo, u"Wx", POINTL{50, 80}), pfo, o.Trivial(RECTL{0, 0, 1000, 1000}), &unrealisable));
  const std::vector<Record> drawn = Drawn();
  EXPECT_FALSE(HasType(drawn, 22));
  ASSERT_TRUE(HasType(drawn, 20));
  // The text record is still sent without a brush, and kBrushNone says so in place of a colour.
  EXPECT_EQ(Find(drawn, 20)->At<uint32_t>(offsetof(TextOutRecord, foregroundBrush)), kBrushNone);
}

TEST_F(TextOut, TheGlyphRoadBlitsOneTopDownBitmapAGlyph) {
  SetGdiMode(true);
  Objects o;
  FONTOBJ* pfo = Font(o);
  STROBJ* pstro = String(o, pfo, u"Lj", POINTL{200, 300});
  CLIPOBJ* clip = o.Trivial(RECTL{0, 0, 2000, 2000});
  RECTL opaque{190, 260, 260, 320};
  // This brush origin must reappear in the background fill and in both glyph blits.
  POINTL org{1, 2};
  EXPECT_TRUE(Draw(pstro, pfo, clip, o.Solid(0x0000FF), 0x0D0D, nullptr, &opaque, o.Solid(0x00EEEEEE), &org));
  const std::vector<Record> drawn = Drawn();
  // The opaque rectangle is filled first, or it would cover the glyphs. Each glyph then adds three
  // records, so glyph g has its bits at index 2 + 3 * g and its blit at 3 + 3 * g.
  ASSERT_EQ(Types(drawn), (std::vector<uint8_t>{22, 3, 4, 22, 3, 4, 22}));
  Bytes background;
  // The fill uses the background brush over the opaque rectangle and names bitmap 0, as it has no
  // source. In 0xF0F0 the result is the pattern alone.
  background.Head(22, 92, 0x03)
      .Rect(0, 0, 2000, 2000)
      .Long(-1)
      .Long(0)
      .Long(0)
      .Dword(0x00EEEEEE)
      .Long(0)
      .Rect(190, 260, 260, 320)
      .Point(0, 0)
      .Point(0, 0)
      .Point(1, 2)
      .Dword(0xF0F0);
  EXPECT_EQ(drawn[0].bytes, background.Get());
  for (ULONG g = 0; g < 2; ++g) {
    SCOPED_TRACE(g);
    const GLYPHPOS& pos = pstro->pgp[g];
    const GLYPHBITS* gb = pos.pgdf->pgb;
    // Glyph rows are packed to whole bytes, record rows to 4 bytes: a glyph 33 pixels wide has 5
    // bytes a row and is sent with 8.
    const uint32_t rowBytes = (gb->sizlBitmap.cx + 7) / 8, stride = (rowBytes + 3) & ~3u;
    // The bits record carries the rows bottom row first, each padded with zeros to 4 bytes.
    Bytes bits;
    bits.Head(4, 20 + stride * gb->sizlBitmap.cy).Dword(g + 1).Dword(stride * gb->sizlBitmap.cy);
    for (LONG row = gb->sizlBitmap.cy - 1; row >= 0; --row) {
      bits.Raw(gb->aj + row * rowBytes, rowBytes);
      for (uint32_t pad = rowBytes; pad < stride; ++pad) bits.Raw("", 1);
    }
    EXPECT_EQ(drawn[2 + 3 * g].bytes, bits.Get());
    // ptlOrigin is the offset from the character's position to the bitmap's top left corner, so
    // the two are added.
    const LONG left = pos.ptl.x + gb->ptlOrigin.x, top = pos.ptl.y + gb->ptlOrigin.y;
    Bytes blit;
    // The bitmap number g + 1 is the one the bits record carries. Raster operation 0xE2 takes the
    // brush where the source is 1 and leaves the destination elsewhere: (0xCC & 0xF0) | (0x33 &
    // 0xAA) = 0xE2.
    blit.Head(22, 92, 0x03)
        .Rect(0, 0, 2000, 2000)
        .Long(-1)
        .Long(static_cast<int32_t>(g + 1))
        .Long(0)
        .Dword(0x0000FF)
        .Long(0)
        .Rect(left, top, left + gb->sizlBitmap.cx, top + gb->sizlBitmap.cy)
        .Point(0, 0)
        .Point(0, 0)
        .Point(1, 2)
        .Dword(0xE2E2);
    EXPECT_EQ(drawn[3 + 3 * g].bytes, blit.Get());
  }
}

TEST_F(TextOut, TheGlyphRoadFailsWithoutAGlyphsBits) {
  SetGdiMode(true);
  Objects o;
  FONTOBJ* pfo = Font(o);
  STROBJ* pstro = String(o, pfo, u"ab", POINTL{20, 40});
  // The second glyph has no bits of its own and the font has none for its handle.
  pstro->pgp[1].pgdf = nullptr;
  pstro->pgp[1].hg = 0xFFFFFF00;
  // The first glyph is usable, so a driver that sent glyphs as it went would leave records behind
  // here.
  EXPECT_FALSE(Draw(pstro, pfo, o.Trivial(RECTL{0, 0, 100, 100}), o.Solid(0)));
  EXPECT_TRUE(Drawn().empty()) << "no glyph is sent before every glyph's bits are known";
}

TEST_F(TextOut, GlyphsInBlackWhenTheSettingsAskIt) {
  SetGdiMode(true);
  BYTE* settings = pdev()->GetSettingsRecord();
  const uint16_t imageFlags = ReadField(settings, SETTINGS_FIELD(ImageFlags));
  // Only the lowest bit is added; the other image flags keep their values.
  WriteField(settings, SETTINGS_FIELD(ImageFlags), static_cast<uint16_t>(imageFlags | 1));
  Objects o;
  FONTOBJ* pfo = Font(o);
  // The brush is green, so the 0 expected in the blit can only come from the setting.
  EXPECT_TRUE(Draw(String(o, pfo, u"k", POINTL{20, 40}), pfo, o.Trivial(RECTL{0, 0, 100, 100}), o.Solid(0x00FF00)));
  const std::vector<Record> drawn = Drawn();
  ASSERT_TRUE(HasType(drawn, 22));
  EXPECT_EQ(Find(drawn, 22)->At<uint32_t>(offsetof(BitBltRecord, brush)), 0u);
}

}  // namespace
}  // namespace hooktest
