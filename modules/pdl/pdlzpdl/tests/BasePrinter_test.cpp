// The printer resource cache: fonts found again by hash and equality, least-recently-used
// eviction by count and by memory, the glyph code tables and bit sets, two-byte glyph codes,
// code pages, and the pattern cache with its duplicate and reuse paths. The memory total must
// always equal what the cached entries account for.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "BasePrinterDouble.h"

namespace {

using cachetest::AddPattern;
using cachetest::BlockHeader;
using cachetest::PatternHeader;
using cachetest::TestFont;
using cachetest::TestPrinter;


// Fonts of one family told apart by size, each downloaded with a number of bytes.
class FontSet {
 public:
  explicit FontSet(TestPrinter& printer) : m_printer(printer) {}
  // The returned entry belongs to the printer, not to the set, and is gone once the printer evicts
  // it. With bytes of 0 the AddFontBytes call is left out, which gives a font that has no
  // downloaded bytes, the kind EvictFont passes over while it has another choice.
  CFontCacheEntry* Download(float size, int32_t bytes, uint32_t flags = 0) {
    m_fonts.push_back(std::make_unique<TestFont>(u"Serif", size, flags));
    CFontCacheEntry* e = m_printer.FindOrAddFont(m_fonts.back().get());
    m_printer.SetDownloadFont(e);
    if (bytes) {
      EXPECT_EQ(m_printer.AddFontBytes(bytes), 1);
    }
    // The font being downloaded is protected from eviction, so it is released here; otherwise the
    // last font added would stay pinned in the eviction tests.
    m_printer.SetDownloadFont(nullptr);
    return e;
  }
  // The index counts Download calls from 0. Passing the font to FindOrAddFont again is how a test
  // marks its entry as recently used.
  TestFont* Font(size_t i) { return m_fonts[i].get(); }

 private:
  TestPrinter& m_printer;
  // Held by pointer so that a font keeps its address when the vector grows, since the printer is
  // given raw pointers to them.
  std::vector<std::unique_ptr<TestFont>> m_fonts;
};

// Runs twice: with the weak hash HashFont answers 7 for every font, so the lookup must fall back
// on IsSameFont, which compares size, character set, font number and family.
TEST(FontCache, RealisationFoundAgainByHashAndEquality) {
  for (bool weakHash : {false, true}) {
    SCOPED_TRACE(weakHash ? "every font hashes alike" : "distinct hashes");
    TestPrinter printer;
    printer.weakFontHash = weakHash;
    // arial and arialAgain have equal descriptions but are separate objects, so finding one
    // through the other proves a match by content and not by address.
    TestFont arial(u"Arial", 10), arial12(u"Arial", 12), times(u"Times", 10), arialAgain(u"Arial", 10);
    CFontCacheEntry* a = printer.FindOrAddFont(&arial);
    CFontCacheEntry* b = printer.FindOrAddFont(&arial12);
    CFontCacheEntry* c = printer.FindOrAddFont(&times);
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a != b && b != c && a != c);
    // Download ids are given in order of creation, starting at 0 for a new printer; the eviction
    // tests use them as font indexes.
    EXPECT_EQ(a->GetDownloadId(), 0u);
    EXPECT_EQ(b->GetDownloadId(), 1u);
    EXPECT_EQ(c->GetDownloadId(), 2u);

    EXPECT_EQ(printer.FindOrAddFont(&arialAgain), a);  // found by scanning
    EXPECT_EQ(printer.GetFontCount(), 3);
    // Read after the scan above, which made this entry the last hit, so the next lookup takes the
    // shortcut and must leave the stamp alone.
    uint32_t stamp = a->GetUseStamp();
    EXPECT_EQ(printer.FindOrAddFont(&arial), a);  // the last hit: no new use stamp
    EXPECT_EQ(a->GetUseStamp(), stamp);
    EXPECT_EQ(std::u16string(a->GetFamilyName()), u"Arial");
  }
  TestPrinter printer;
  EXPECT_EQ(printer.FindOrAddFont(nullptr), nullptr);
}

// The shared comparison the modules' IsSameFont answers with: each row changes one thing of
// the realisation the entry was made from, under the rules of one module.
TEST(FontCache, AnEntryServesTheRealisationsItMatches) {
  using Rules = CFontCacheEntry::MatchRules;
  // Writable names, as FontInfo holds them.
  static WCHAR family[] = u"Serif", style[] = u"Bold", other[] = u"Serig", regular[] = u"Regular", empty[] = u"";
  // The three base realisations stand for the three kinds of font with different matching rules:
  // outline, downloaded bitmap and printer-resident font. The rows change one of them at a time.
  FontInfo outline{};
  outline.familyName = family;
  outline.styleName = style;
  outline.pointSize = 10;
  outline.charset = 0;
  outline.escapement = 900;
  FontInfo bitmap = outline;
  bitmap.flags = kFontInfoBitmapDownload | kFontInfoSimulatedBold;
  bitmap.transform[0] = 1;
  FontInfo device = outline;
  device.flags = kFontInfoDevice;
  device.deviceFace = 5;
  struct Row {
    const char* name;
    const FontInfo* made;
    // Null means the description stays as it was and the request comes with another hash (43
    // against the entry's 42), so a match must fail on the hash alone.
    void (*change)(FontInfo&);
    Rules rules;
    bool serves;
  };
  // An outline serves other sizes and transforms, because the same download can be scaled. A
  // bitmap must agree in size, simulated styles and transform. A printer font must agree in its
  // number, and in escapement when the rules ask for it; character set likewise counts for the
  // outline only when asked.
  const Row rows[] = {
      {"the same outline", &outline, [](FontInfo&) {}, {}, true},
      {"another hash", &outline, nullptr, {}, false},
      {"an outline at another size and transform", &outline,
       [](FontInfo& f) { f.pointSize = 30, f.transform[1] = 2; }, {}, true},
      {"another family", &outline, [](FontInfo& f) { f.familyName = other; }, {}, false},
      {"another style", &outline, [](FontInfo& f) { f.styleName = regular; }, {}, false},
      {"glyph-index coding", &outline, [](FontInfo& f) { f.flags |= kFontInfoGlyphIndexText; }, {}, false},
      {"a bitmap of the outline's face", &outline, [](FontInfo& f) { f.flags |= kFontInfoBitmapDownload; }, {}, false},
      {"another charset, not asked", &outline, [](FontInfo& f) { f.charset = SHIFTJIS_CHARSET; }, {}, true},
      {"another charset, asked", &outline, [](FontInfo& f) { f.charset = SHIFTJIS_CHARSET; }, {.charset = true}, false},
      {"the same bitmap", &bitmap, [](FontInfo&) {}, {}, true},
      {"a bitmap at another size", &bitmap, [](FontInfo& f) { f.pointSize = 11; }, {}, false},
      {"a bitmap without simulated bold", &bitmap, [](FontInfo& f) { f.flags &= ~uint32_t{kFontInfoSimulatedBold}; }, {}, false},
      {"a bitmap with simulated italic", &bitmap, [](FontInfo& f) { f.flags |= kFontInfoSimulatedItalic; }, {}, false},
      {"a bitmap under another transform", &bitmap, [](FontInfo& f) { f.transform[5] = 0.5f; }, {}, false},
      {"the same printer font", &device, [](FontInfo&) {}, {}, true},
      {"another printer font number", &device, [](FontInfo& f) { f.deviceFace = 6; }, {}, false},
      {"a printer font at another escapement, not asked", &device, [](FontInfo& f) { f.escapement = 0; }, {}, true},
      {"a printer font at another escapement, asked", &device, [](FontInfo& f) { f.escapement = 0; },
       {.deviceEscapement = true}, false},
      {"a downloaded font for a printer font", &device, [](FontInfo& f) { f.flags = 0; }, {}, false},
  };
  for (const Row& row : rows) {
    CFontCacheEntry entry(42);
    entry.ApplyRealisation(*row.made);
    // A copy, so that the change of one row does not leak into the base description that later
    // rows share.
    FontInfo asked = *row.made;
    if (row.change) row.change(asked);
    EXPECT_EQ(entry.Serves(row.change ? 42 : 43, asked, row.rules), row.serves) << row.name;
  }
  // A missing name is the empty name, in the entry and in the realisation.
  FontInfo unnamed = outline;
  unnamed.styleName = nullptr;
  CFontCacheEntry entry(1);
  entry.ApplyRealisation(unnamed);
  // The entry was made with a null style and is now asked for with an empty string; the two must
  // compare equal.
  unnamed.styleName = empty;
  EXPECT_TRUE(entry.Serves(1, unnamed, {}));
  // The missing style must not loosen the rest of the comparison: a different family still fails.
  unnamed.familyName = other;
  EXPECT_FALSE(entry.Serves(1, unnamed, {}));
}

// A lookup translates description flags to the entry's own bits, and the numbering differs:
// description bit 17 (0x20000) becomes entry flag 0x2. Bits 1, 3 and 5 have no counterpart and
// must leave the entry's flags at 0.
TEST(FontCache, DescriptionFlagsAndNames) {
  struct {
    uint32_t descriptionBit;
    uint32_t entryFlags;
  } rows[] = {{0, 0x1}, {17, 0x2}, {18, 0x4}, {4, 0x8}, {6, 0x10}, {9, 0x20}, {10, 0x40},
              {19, 0x100}, {20, 0x200}, {1, 0}, {3, 0}, {5, 0}};
  for (const auto& row : rows) {
    TestPrinter printer;
    TestFont font(u"Mono", 9, 1u << row.descriptionBit);
    CFontCacheEntry* e = printer.FindOrAddFont(&font);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->flags, row.entryFlags) << "description bit " << row.descriptionBit;
  }

  TestPrinter printer;
  TestFont device(u"Courier", 12, kFontInfoDevice, 0, 51);
  CFontCacheEntry* d = printer.FindOrAddFont(&device);
  // A resident font needs no download, so its entry starts in the downloaded state and carries the
  // printer's font number; the outline below starts with its header still to be sent.
  EXPECT_EQ(d->downloadState, CFontCacheEntry::kDownloaded);
  EXPECT_EQ(d->fontNumber, 51);
  EXPECT_EQ(d->GetFamilyName(), nullptr);  // a resident font keeps no names

  TestFont outline(u"Sans", 11, 0, 204);
  CFontCacheEntry* o = printer.FindOrAddFont(&outline);
  EXPECT_EQ(o->downloadState, CFontCacheEntry::kHeaderPending);
  EXPECT_EQ(o->charset, 204);
  EXPECT_EQ(std::u16string(o->GetStyleName()), u"Regular");
  o->flags |= CFontCacheEntry::kDownloading;  // the module's bit survives a refresh
  // Another font is looked up in between so that the outline is no longer the last hit and its
  // next lookup takes the full path that refreshes the flags.
  printer.FindOrAddFont(&device);
  EXPECT_EQ(printer.FindOrAddFont(&outline), o);
  EXPECT_TRUE(o->flags & CFontCacheEntry::kDownloading);
}

// Eviction is decided before a font is added and only when more than 256 are cached, so the array
// can hold 257 entries and not more.
TEST(FontCache, EvictsTheLeastRecentlyUsedFontPast256) {
  TestPrinter printer;
  FontSet set(printer);
  std::vector<CFontCacheEntry*> entries;
  for (int i = 0; i < 257; ++i) entries.push_back(set.Download(static_cast<float>(i + 1), 100));
  EXPECT_EQ(printer.GetFontCount(), 257);  // 256 cached: the 257th is added without eviction
  EXPECT_TRUE(printer.released.empty());

  // The last hit was the 257th font, so this lookup does stamp the first one. Id 1 is then the
  // oldest.
  printer.FindOrAddFont(set.Font(0));  // used again: the second font is now the oldest
  // Size 1000 lies outside the sizes 1 to 257 already used, so this is a new font and must push
  // one out.
  set.Download(1000, 100);
  EXPECT_EQ(printer.GetFontCount(), 257);
  EXPECT_EQ(printer.released, std::vector<uint32_t>{1});
  // 258 fonts of 100 bytes were downloaded and one was evicted, which leaves 25700.
  EXPECT_EQ(printer.GetMemoryTotal(), 257u * 100);
  EXPECT_EQ(printer.GetMemoryTotal(), printer.SumOfEntries());
  // The others stay where they were, with their ids.
  EXPECT_EQ(printer.GetFontAt(0), entries[0]);
  // The entries behind the victim move down one place: the third font now stands at index 1.
  // entries[1] points to the evicted entry and must not be used any more, which is why the loop
  // below starts at 2.
  EXPECT_EQ(printer.GetFontAt(1), entries[2]);
  for (int i = 2; i < 257; ++i) EXPECT_EQ(entries[static_cast<size_t>(i)]->GetDownloadId(), static_cast<uint32_t>(i));
  EXPECT_EQ(printer.GetFontAt(256)->GetDownloadId(), 257u);
}

// The victim is the least recently used font that has downloaded bytes and is neither resident,
// selected nor being downloaded. If there is none, the selected font goes, unless it is the one
// being downloaded.
TEST(FontCache, EvictionChoice) {
  // Four fonts A-D downloaded in order (A least recently used); -1 means none.
  struct {
    const char* what;
    unsigned noBytes;  // bit i: font i has no downloaded bytes
    unsigned device;   // bit i: font i is resident
    int selected;
    int download;
    // Serves both as the index of the font and as its download id, since a new printer numbers its
    // fonts from 0 in the order they are downloaded.
    int victim;
  } rows[] = {
      {"oldest goes", 0, 0, -1, -1, 0},
      {"selected is kept", 0, 0, 0, -1, 1},
      {"download is kept", 0, 0, 0, 1, 2},
      {"fonts without bytes are kept", 0x3, 0, -1, -1, 2},
      {"resident fonts are kept", 0, 0x1, -1, -1, 1},
      {"nothing else: the selected font goes", 0xF, 0, 1, -1, 1},
      {"nothing else, selected is downloading", 0xF, 0, 1, 1, -1},
      {"nothing evictable, nothing selected", 0xF, 0, -1, -1, -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TestPrinter printer;
    FontSet set(printer);
    std::vector<CFontCacheEntry*> e;
    for (unsigned i = 0; i < 4; ++i)
      e.push_back(set.Download(static_cast<float>(i + 1), row.noBytes & (1u << i) ? 0 : 50,
                               row.device & (1u << i) ? uint32_t{kFontInfoDevice} : 0u));
    // Selecting stamps the font as used; using the others again in order makes the selected
    // one the least recently used.
    if (row.selected >= 0) printer.SelectFont(e[static_cast<size_t>(row.selected)]);
    // With font 0 selected, the order of use ends as 0, 1, 2, 3. The selected font is then the
    // oldest, so its survival is due to being selected and not to its age.
    for (size_t i = 0; i < 4; ++i)
      if (static_cast<int>(i) != row.selected) printer.FindOrAddFont(set.Font(i));
    // Set last, because each Download call in the setup ends by clearing the download font.
    printer.SetDownloadFont(row.download >= 0 ? e[static_cast<size_t>(row.download)] : nullptr);

    uint32_t before = printer.GetMemoryTotal();
    int evicted = printer.EvictFont();
    EXPECT_EQ(evicted, row.victim >= 0 ? 1 : 0);
    if (row.victim >= 0) {
      EXPECT_EQ(printer.released, std::vector<uint32_t>{static_cast<uint32_t>(row.victim)});
      EXPECT_EQ(printer.GetFontCount(), 3);
      EXPECT_EQ(printer.GetMemoryTotal(), printer.SumOfEntries());
      // Not a strict decrease: where the selected font goes as a last resort, no font has
      // downloaded bytes and the total stays at 0.
      EXPECT_LE(printer.GetMemoryTotal(), before);
      // The last-hit shortcut is dropped on eviction even when another font was the victim; a
      // shortcut kept to an evicted entry would be a dangling pointer.
      EXPECT_EQ(printer.GetLastHitFont(), nullptr);
      if (row.victim == row.selected) {
        // The selection must not outlive its entry either.
        EXPECT_EQ(printer.GetSelectedFont(), nullptr);
      }
    } else {
      EXPECT_EQ(printer.GetFontCount(), 4);
    }
  }
  TestPrinter empty;
  EXPECT_EQ(empty.EvictFont(), 0);
}

// ReserveMemory evicts fonts until the memory total, the request and kReserveSlack together are
// within the limit.
TEST(FontCache, ReserveMemoryEvictsUntilTheRequestFits) {
  TestPrinter printer;
  FontSet set(printer);
  for (int i = 0; i < 3; ++i) set.Download(static_cast<float>(i + 1), 100);
  // Leaves room for exactly the 300 bytes downloaded above once the slack is taken off, so a
  // request of a single byte is enough to force an eviction.
  printer.SetMemoryLimit(CBasePrinter::kReserveSlack + 300);

  EXPECT_EQ(printer.ReserveMemory(0), 1);  // total + slack equals the limit: fits
  EXPECT_EQ(printer.GetFontCount(), 3);
  EXPECT_EQ(printer.ReserveMemory(1), 1);
  EXPECT_EQ(printer.GetFontCount(), 2);
  // One eviction is enough: 200 + 1 is within the 300 bytes of room.
  EXPECT_EQ(printer.GetMemoryTotal(), 200u);
  // A request near 4 GB is not a small one that wrapped: everything evictable goes.
  EXPECT_EQ(printer.ReserveMemory(0xFFFFFFFFu), 1);
  // In 32 bits 200 + 0xFFFFFFFF would wrap to 199 and seem to fit. The answer is 1 although the
  // request exceeds the limit even with the cache empty, so a caller cannot read it as proof that
  // the request fits.
  EXPECT_EQ(printer.GetFontCount(), 0);
  EXPECT_EQ(printer.GetMemoryTotal(), 0u);
}

TEST(FontCache, ByteCountsAndClearing) {
  TestPrinter printer;
  EXPECT_EQ(printer.AddFontBytes(10), 0);  // no download entry
  EXPECT_EQ(printer.ClearFonts(1), 0);
  FontSet set(printer);
  CFontCacheEntry* a = set.Download(1, 500);
  set.Download(2, 700);
  printer.SetDownloadFont(a);
  EXPECT_EQ(printer.AddFontBytes(-1), 0);
  // 500 + 2147483647 is 2147484147, still within 32 unsigned bits; the second call would bring it
  // to 4294967794, past 4294967295.
  EXPECT_EQ(printer.AddFontBytes(INT32_MAX), 1);
  EXPECT_EQ(printer.AddFontBytes(INT32_MAX), 0);  // past 32 bits: refused, nothing counted
  EXPECT_EQ(a->GetDownloadedBytes(), 500u + INT32_MAX);
  EXPECT_EQ(printer.GetMemoryTotal(), printer.SumOfEntries());

  // The argument tells whether the printer is to be told: with 1 ReleaseFont is called for the
  // cached fonts, in array order, and with 0 the entries are dropped silently, as the unchanged
  // count at the end shows.
  EXPECT_EQ(printer.ClearFonts(1), 1);
  EXPECT_EQ(printer.released, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(printer.GetMemoryTotal(), 0u);
  // Font a was the download font when its entry was cleared, so the pointer has to go with it.
  EXPECT_EQ(printer.GetDownloadFont(), nullptr);
  EXPECT_EQ(set.Download(3, 0)->GetDownloadId(), 2u);  // counters survive clearing
  EXPECT_EQ(printer.ClearFonts(0), 1);
  EXPECT_EQ(printer.released.size(), 2u);
}

// A glyph's high byte picks a block and its low byte the place in it. MarkGlyphSent moves to the
// next code, while MarkGlyphSentAtCurrentCode records the glyph under the code last given, as
// 0x0042 gets the 2 that 0x1234 received.
TEST(GlyphSets, CodeTableCodesAndBlocks) {
  TestPrinter printer;
  TestFont font(u"Ming", 10);
  CFontCacheEntry* e = printer.FindOrAddFont(&font);
  struct {
    uint16_t glyph;
    bool sameCode;
    uint8_t subfont;
    uint8_t code;
  } marks[] = {
      {0x0041, false, 0, 1}, {0x1234, false, 0, 2}, {0x0042, true, 0, 2},
      {0xFF00, false, 0, 3}, {0x12FF, false, 0, 4},
  };
  for (const auto& m : marks) {
    // Preset to a value that no row expects, so that a call which leaves its outputs unwritten is
    // noticed.
    uint8_t subfont = 0xAA, code = 0xAA;
    int ok = m.sameCode ? printer.MarkGlyphSentAtCurrentCode(e, m.glyph, 10, &subfont, &code)
                        : printer.MarkGlyphSent(e, m.glyph, 10, &subfont, &code);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(subfont, m.subfont) << m.glyph;
    EXPECT_EQ(code, m.code) << m.glyph;
  }
  // Five marks of 10 bytes: the mark that reused a code counts its bytes as well.
  EXPECT_EQ(e->GetDownloadedBytes(), 50u);
  // Blocks exist for the ranges used, numbered in order of creation, and hold the codes.
  EXPECT_EQ(e->GetGlyphBlockCount(), 3);
  const uint8_t* block12 = e->GetGlyphBlock(0x12);
  ASSERT_NE(block12, nullptr);
  // A block of this form keeps two bytes a glyph with the code in the first, so glyph 0x1234 has
  // its code at offset 2 * 0x34 = 104.
  EXPECT_EQ(block12[2 * 0x34], 2);
  EXPECT_EQ(block12[2 * 0xFF], 4);
  std::vector<int> highs;
  uint8_t high = 0;
  // NextGlyphBlock finds the first block at or after the given high byte. The counter is wider
  // than a byte so that after block 0xFF it becomes 256 and ends the loop; a byte would wrap to 0
  // and start over.
  for (unsigned first = 0; first <= 0xFF; first = high + 1u) {
    if (!printer.NextGlyphBlock(e, static_cast<uint8_t>(first), &high)) break;
    highs.push_back(high);
  }
  EXPECT_EQ(highs, (std::vector<int>{0x00, 0x12, 0xFF}));

  struct {
    uint16_t glyph;
    int found;
    uint8_t subfont;
    uint8_t code;
  } lookups[] = {{0x0041, 1, 0, 1}, {0x0042, 1, 0, 2}, {0x12FF, 1, 0, 4}, {0x0043, 0, 0, 0}, {0x3000, 0, 0, 0}};
  for (const auto& l : lookups) {
    uint8_t subfont = 0xAA, code = 0xAA;
    EXPECT_EQ(printer.FindSentGlyph(e, l.glyph, &subfont, &code), l.found) << l.glyph;
    EXPECT_EQ(subfont, l.subfont) << l.glyph;
    EXPECT_EQ(code, l.code) << l.glyph;
  }
}

// Code 0 is not given out, so a subfont holds 255 glyphs. The nth mark, counted from 0, gets
// subfont n / 255 and code n % 255 + 1: for 599 that is 2 and 89 + 1 = 90.
TEST(GlyphSets, CodesRunOneTo255PerSubfont) {
  TestPrinter printer;
  TestFont font(u"Ming", 10);
  CFontCacheEntry* e = printer.FindOrAddFont(&font);
  std::vector<std::pair<uint8_t, uint8_t>> given;
  for (uint16_t g = 0; g < 600; ++g) {
    uint8_t subfont = 0, code = 0;
    ASSERT_EQ(printer.MarkGlyphSent(e, g, 1, &subfont, &code), 1);
    given.emplace_back(subfont, code);
  }
  EXPECT_EQ(given[0], std::make_pair(uint8_t{0}, uint8_t{1}));
  EXPECT_EQ(given[254], std::make_pair(uint8_t{0}, uint8_t{255}));
  EXPECT_EQ(given[255], std::make_pair(uint8_t{1}, uint8_t{1}));
  EXPECT_EQ(given[599], std::make_pair(uint8_t{2}, uint8_t{90}));
  std::set<std::pair<uint8_t, uint8_t>> distinct(given.begin(), given.end());
  EXPECT_EQ(distinct.size(), given.size());
  // Looked up after the whole run, so that a later mark that overwrote an earlier one would be
  // found.
  for (uint16_t g = 0; g < 600; ++g) {
    uint8_t subfont = 0, code = 0;
    printer.FindSentGlyph(e, g, &subfont, &code);
    EXPECT_EQ(std::make_pair(subfont, code), given[g]);
  }
}

TEST(GlyphSets, BitSetsAndUnsentCount) {
  TestPrinter printer;
  TestFont plain(u"Text", 10), indexed(u"Text", 11, kFontInfoGlyphIndexText), device(u"Courier", 10, kFontInfoDevice, 0, 3);
  // The repeated 65 counts once. Glyph 0 is skipped for plain text but counts when the text holds
  // glyph indexes, hence 2 against 3.
  const uint16_t run[] = {65, 65, 0, 66};
  EXPECT_EQ(printer.CountUnsentGlyphs(&plain, 4, run), 2u);
  EXPECT_EQ(printer.CountUnsentGlyphs(&plain, 4, run), 2u);  // nothing left over from the last run
  EXPECT_EQ(printer.CountUnsentGlyphs(&indexed, 4, run), 3u);
  EXPECT_EQ(printer.CountUnsentGlyphs(&device, 4, run), 0u);
  EXPECT_EQ(printer.CountUnsentGlyphs(&plain, 4, nullptr), 0u);

  CFontCacheEntry* e = printer.FindOrAddFont(&plain);
  EXPECT_EQ(e->MarkGlyphDownloaded(65, 40), 1);
  EXPECT_EQ(e->MarkGlyphDownloaded(0x1F07, 40), 1);
  // 65 is now recorded as downloaded, which leaves 66.
  EXPECT_EQ(printer.CountUnsentGlyphs(&plain, 4, run), 1u);
  struct {
    uint16_t glyph;
    int downloaded;
  } rows[] = {{65, 1}, {66, 0}, {64, 0}, {0x1F07, 1}, {0x1F06, 0}, {0x1F0F, 0}, {0x2007, 0}};
  // 0x1F06 and 0x1F0F are neighbours of a marked glyph, one bit and one byte away, and 0x2007 has
  // the same low byte in a range without a block.
  for (const auto& r : rows) EXPECT_EQ(e->IsGlyphDownloaded(r.glyph), r.downloaded) << r.glyph;
  // Low byte 7 is bit 7 of byte 0 in the block, hence 0x80: eight glyphs to a byte, lowest bit
  // first.
  EXPECT_EQ(e->GetGlyphBlock(0x1F)[0], 0x80);
  EXPECT_EQ(e->GetDownloadedBytes(), 80u);

  CFontCacheEntry* d = printer.FindOrAddFont(&device);
  uint8_t subfont = 0xAA, code = 0xAA;
  // For a resident font marks are accepted but nothing is kept: the outputs stay untouched, every
  // glyph asked about counts as downloaded and no bytes are added.
  EXPECT_EQ(printer.MarkGlyphSent(d, 65, 10, &subfont, &code), 1);
  EXPECT_EQ(printer.FindSentGlyph(d, 65, &subfont, &code), 1);
  EXPECT_EQ(subfont, 0xAA);
  EXPECT_EQ(code, 0xAA);
  EXPECT_EQ(d->IsGlyphDownloaded(9), 1);
  EXPECT_EQ(d->GetDownloadedBytes(), 0u);
}

// A block number is one byte with 255 as the empty mark, subfont numbers are one byte, and
// the two block forms differ in size: past each limit a mark is refused, never recorded
// under a code or block that collides with another.
TEST(GlyphSets, LimitsAreRefused) {
  TestPrinter printer;
  TestFont bits(u"Bits", 10), codes(u"Codes", 10);
  CFontCacheEntry* b = printer.FindOrAddFont(&bits);
  // One glyph in each of 255 ranges uses up block numbers 0 to 254. The next range would need
  // number 255, which is the empty mark, so it is refused and its bytes are not counted.
  for (unsigned high = 0; high < 255; ++high)
    ASSERT_EQ(b->MarkGlyphDownloaded(static_cast<uint16_t>(high << 8), 1), 1);
  EXPECT_EQ(b->MarkGlyphDownloaded(0xFF00, 1), 0);
  EXPECT_EQ(b->IsGlyphDownloaded(0xFF00), 0);
  EXPECT_EQ(b->IsGlyphDownloaded(0xFE00), 1);
  EXPECT_EQ(b->GetDownloadedBytes(), 255u);
  EXPECT_EQ(b->MarkGlyphDownloaded(0x0001, -5), 0);

  uint8_t subfont = 0, code = 0;
  EXPECT_EQ(printer.MarkGlyphSent(b, 0x0001, 1, &subfont, &code), 0);  // the entry keeps bit sets
  CFontCacheEntry* c = printer.FindOrAddFont(&codes);
  ASSERT_EQ(printer.MarkGlyphSent(c, 0x0041, 1, &subfont, &code), 1);
  // The reverse of the refusal above: this entry keeps code tables, so a bit-set mark must not be
  // written into a block of the other form.
  EXPECT_EQ(c->MarkGlyphDownloaded(0x0041, 1), 0);
  EXPECT_EQ(c->IsGlyphDownloaded(0x0041), 0);
  EXPECT_EQ(printer.MarkGlyphSent(c, 0x0041, -1, &subfont, &code), 0);
  EXPECT_EQ(printer.MarkGlyphSent(c, 0x0041, 1, nullptr, &code), 0);

  // Re-sending one glyph gives it a new code each time, up to subfont 255 code 255.
  for (int i = 1; i < 255 * 256; ++i) ASSERT_EQ(printer.MarkGlyphSent(c, 0x0041, 0, &subfont, &code), 1);
  // With the first mark above, the loop makes 256 * 255 = 65280 marks, which ends exactly on the
  // last code of the last subfont. The next mark would need subfont 256.
  EXPECT_EQ(subfont, 255);
  EXPECT_EQ(code, 255);
  EXPECT_EQ(printer.MarkGlyphSent(c, 0x0042, 0, &subfont, &code), 0);
  EXPECT_EQ(printer.FindSentGlyph(c, 0x0042, &subfont, &code), 0);
  // The refused mark must leave the last recorded code in place.
  EXPECT_EQ(printer.FindSentGlyph(c, 0x0041, &subfont, &code), 1);
  EXPECT_EQ(subfont, 255);
  EXPECT_EQ(code, 255);
}

// A two-byte code is written as 0x80 + n / 224 and 0x20 + n % 224, where n is the glyph index or
// subfont * 256 + code. Glyph 300 gives 300 - 224 = 76, so 0x81 and 0x20 + 76 = 0x6C. From 128 *
// 224 = 28672 on, the lead byte would pass 0xFF and nothing is written.
TEST(GlyphSets, EncodeGlyphCode) {
  TestPrinter printer;
  TestFont indexed(u"Index", 10, kFontInfoGlyphIndexText), codes(u"Codes", 10), device(u"Courier", 10, kFontInfoDevice, 0, 3),
      symbol(u"Symbol", 10, kFontInfoDevice, 2, 4), farCodes(u"Far", 10), japanese(u"Mincho", 10, kFontInfoDevice, 128, 5),
      chinese(u"Song", 10, kFontInfoDevice, 134, 6), korean(u"Batang", 10, kFontInfoDevice, 129, 7),
      cyrillic(u"Courier", 10, kFontInfoDevice, 204, 8), central(u"Courier", 10, kFontInfoDevice, 238, 9);
  CFontCacheEntry* c = printer.FindOrAddFont(&codes);
  uint8_t subfont = 0, code = 0;
  // 256 marks fill subfont 0 and give glyph 256 the first code of subfont 1.
  for (uint16_t g = 1; g <= 256; ++g) printer.MarkGlyphSent(c, g, 0, &subfont, &code);
  // Subfont 112 is the first whose codes have no lead byte.
  CFontCacheEntry* far = printer.FindOrAddFont(&farCodes);
  // 112 * 255 marks fill subfonts 0 to 111, so the next glyph opens subfont 112. Its value 112 *
  // 256 + 1 = 28673 is past the last encodable one, 28671.
  for (int i = 0; i < 111 * 255 + 255; ++i) printer.MarkGlyphSent(far, 0x0100, 0, &subfont, &code);
  printer.MarkGlyphSent(far, 0x0101, 0, &subfont, &code);
  ASSERT_EQ(subfont, 112);
  ASSERT_EQ(code, 1);

  struct {
    TestFont* font;
    uint16_t glyph;
    std::vector<uint8_t> bytes;
  } rows[] = {
      {&indexed, 300, {0x81, 0x6C}},
      {&indexed, 0, {0x80, 0x20}},
      {&indexed, 223, {0x80, 0xFF}},
      {&indexed, 224, {0x81, 0x20}},
      {&indexed, 128 * 224 - 1, {0xFF, 0xFF}},
      {&indexed, 128 * 224, {}},
      {&codes, 1, {0x80, 0x21}},       // subfont 0, code 1
      {&codes, 256, {0x81, 0x41}},     // subfont 1, code 1: 257 = 224 + 33
      {&codes, 0x0500, {}},            // never sent
      {&farCodes, 0x0100, {0xFF, 0xFF}},  // subfont 111, code 255: 28671
      {&farCodes, 0x0101, {}},
      {&device, u'A', {0x41}},
      {&symbol, 0xF041, {0x41}},
      // Resident fonts of other charsets take their code page's bytes (Python's codecs give
      // the same: u"\u3042".encode("cp932") and so on).
      {&japanese, 0x3042, {0x82, 0xA0}},
      {&chinese, 0x4E2D, {0xD6, 0xD0}},
      {&korean, 0xAC00, {0xB0, 0xA1}},
      {&cyrillic, 0x0416, {0x86}},
      {&central, 0x0159, {0xF8}},
  };
  for (const auto& r : rows) {
    uint8_t out[2] = {0xEE, 0xEE};
    // The result is the number of bytes written; 0 stands for a glyph that cannot be encoded,
    // which the rows give as an empty list.
    int n = printer.EncodeGlyphCode(printer.FindOrAddFont(r.font), r.glyph, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + n), r.bytes) << r.glyph;
  }
  EXPECT_EQ(printer.EncodeGlyphCode(nullptr, 1, &code), 0);
}

TEST(CodePages, CharsetsAndConversion) {
  struct {
    uint32_t charset;
    uint32_t codePage;
  } rows[] = {{2, 42},     {128, 932},  {129, 949},  {130, 1361}, {134, 936}, {136, 950},  {162, 1254},
              {163, 1258}, {178, 1256}, {186, 1257}, {204, 866},  {222, 874}, {238, 1250}, {161, 1252},
              {177, 1252}, {0, 1252},   {255, 1252}, {1, 1252},   {300, 1252}};
  // Charsets without a row of their own in the conversion, such as 161, 177 and the out-of-range
  // 300, fall back to 1252.
  for (const auto& r : rows) EXPECT_EQ(CharsetToCodePage(r.charset), r.codePage) << r.charset;

  TestPrinter printer;
  TestFont symbol(u"Symbol", 10, 0, 2), cyrillic(u"Serif", 10, 0, 204);
  CFontCacheEntry* s = printer.FindOrAddFont(&symbol);
  // The symbol character set has two answers: page 42 for converting its text and 1252 as the page
  // of the font. For Cyrillic the font's page is the 866 of the table above. A null entry or
  // realisation counts as 1252.
  EXPECT_EQ(CBasePrinter::GetEntryCodePage(s), 42u);
  EXPECT_EQ(CBasePrinter::GetFontCodePage(s), 1252u);
  EXPECT_EQ(CBasePrinter::GetRealisationCodePage(&symbol), 42u);
  EXPECT_EQ(CBasePrinter::GetRealisationFontCodePage(&symbol), 1252u);
  EXPECT_EQ(CBasePrinter::GetRealisationFontCodePage(&cyrillic), 866u);
  EXPECT_EQ(CBasePrinter::GetEntryCodePage(nullptr), 1252u);
  EXPECT_EQ(CBasePrinter::GetRealisationCodePage(nullptr), 1252u);

  char out[4] = {'x', 'x', 'x', 'x'};
  // Page 42 keeps the low byte of each character: 0x0141 gives 0x41 and 0xF042 gives 0x42. A
  // length of -1 reads up to the terminator, which is neither written nor counted.
  EXPECT_EQ(WideToCodePage(42, u"\u0141\uF042", -1, out, 4), 2);
  EXPECT_EQ(std::string(out, 4), "ABxx");  // low bytes, no terminator
  // Room for one byte cuts the text short instead of failing, and the B of the previous call stays
  // where it was.
  EXPECT_EQ(WideToCodePage(42, u"\u0143\uF044", -1, out, 1), 1);
  EXPECT_EQ(std::string(out, 4), "CBxx");
  EXPECT_EQ(WideToCodePage(42, u"Z", 0, out, 4), 0);
  EXPECT_EQ(WideToCodePage(1252, u"\u00E9", 1, out, 4), 1);
  EXPECT_EQ(static_cast<uint8_t>(out[0]), 0xE9);
  EXPECT_EQ(WideToCodePage(42, nullptr, 1, out, 4), 0);
}

// CommitPattern answers 1 for a pattern that is new to the printer and 2 for one it already holds.
// Equality leaves out the two key bytes at the start of the header, so the same content under
// another key is a duplicate.
TEST(PatternCache, EqualPatternIsFoundAgainUnderTheNewKey) {
  TestPrinter printer;
  EXPECT_EQ(AddPattern(printer, 10, 1, {1, 2, 3}), 1);
  EXPECT_EQ(AddPattern(printer, 20, 2, {4}), 1);
  EXPECT_EQ(printer.touched, (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(AddPattern(printer, 30, 1, {1, 2, 3}), 2);
  EXPECT_EQ(printer.GetPatternCount(), 2);
  EXPECT_EQ(printer.touched.size(), 2u);  // the printer has it: nothing downloaded
  // The existing entry is moved to the new key and keeps its id; the old key stops answering.
  EXPECT_EQ(printer.GetPatternId(30), 1);
  EXPECT_EQ(printer.GetPatternId(10), CBasePrinter::kNoPatternId);
  EXPECT_EQ(printer.SelectPatternByKey(10), 0);
  // Selecting answers the pattern's id, with 0 for an unknown key, which works because ids start
  // at 1.
  EXPECT_EQ(printer.SelectPatternByKey(20), 2);
  EXPECT_EQ(printer.GetLastPattern()->GetId(), 2);
  // 14 header bytes plus 12 + data per block.
  EXPECT_EQ(printer.GetMemoryTotal(), (14u + 12 + 3) + (14u + 12 + 1));
  EXPECT_EQ(AddPattern(printer, 40, 3, {5}), 1);
  EXPECT_EQ(printer.GetPatternId(40), 3);  // the dropped duplicate used up no id

  ASSERT_EQ(printer.BeginPatternWithData(PatternHeader(50, 4).data(), 6, reinterpret_cast<const uint8_t*>("palett")), 1);
  EXPECT_EQ(printer.CommitPattern(), 1);
  const CPatternCacheEntry* p = printer.GetLastPattern();
  EXPECT_EQ(p->GetSize(), 14u + 6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p->GetExtra()), p->GetExtraLength()), "palett");
  EXPECT_EQ(printer.GetMemoryTotal(), printer.SumOfEntries());

  // Clearing answers 1 when there was something to clear and 0 for an empty cache.
  EXPECT_EQ(printer.ClearPatterns(0), 1);
  EXPECT_EQ(printer.GetMemoryTotal(), 0u);
  EXPECT_EQ(printer.ClearPatterns(0), 0);
  EXPECT_EQ(printer.GetPatternId(40), CBasePrinter::kNoPatternId);
}

TEST(PatternCache, Past300TheLeastRecentlyUsedIdIsRedefined) {
  TestPrinter printer;
  for (uint16_t i = 1; i <= 300; ++i) {
    // The data byte repeats after 256 patterns, but the header tag does not, so no two of the 300
    // are equal.
    ASSERT_EQ(AddPattern(printer, i, i, {static_cast<uint8_t>(i)}), 1);
    ASSERT_EQ(printer.GetPatternId(i), i);
  }
  EXPECT_EQ(printer.GetPatternCount(), 300);
  // Committing an equal pattern counts as a use of the cached one.
  ASSERT_EQ(AddPattern(printer, 1001, 1, {1}), 2);  // pattern 1 used again: pattern 2 is the oldest
  CPatternCacheEntry* second = printer.GetPatternAt(1);

  EXPECT_EQ(AddPattern(printer, 2000, 7777, {9, 9, 9, 9}), 1);
  EXPECT_EQ(printer.GetPatternCount(), 300);
  // The entry is refilled in place and committed as new, so the printer receives a new definition
  // for id 2 and the ids stay within 1 to 300.
  EXPECT_EQ(printer.touched.back(), 2);
  EXPECT_EQ(printer.GetPatternId(2000), 2);
  EXPECT_EQ(printer.GetPatternId(2), CBasePrinter::kNoPatternId);
  EXPECT_EQ(printer.GetPatternAt(1), second);
  // The size is that of the new content alone: 30 bytes replace the earlier 14 + 12 + 1 = 27, in
  // the entry and in the memory total.
  EXPECT_EQ(second->GetSize(), 14u + 12 + 4);
  ASSERT_EQ(second->GetBlockCount(), 1);
  // A block is stored with its 12-byte header in front, so its data starts at index 12.
  EXPECT_EQ(second->GetBlock(0)->bytes[12], 9);
  EXPECT_EQ(printer.GetMemoryTotal(), printer.SumOfEntries());
  // The redefined pattern is found again as itself.
  EXPECT_EQ(AddPattern(printer, 2001, 7777, {9, 9, 9, 9}), 2);
  EXPECT_EQ(printer.GetPatternId(2001), 2);
}

TEST(PatternCache, BuildingOutOfOrderOrOutOfRangeIsRefused) {
  TestPrinter printer;
  std::vector<uint8_t> data = {1, 2};
  // Without a pattern begun there is nothing to add to or to commit, and both calls answer 0.
  EXPECT_EQ(printer.AddPatternBlock(BlockHeader(2).data(), data.data()), 0);
  EXPECT_EQ(printer.CommitPattern(), 0);
  EXPECT_EQ(printer.BeginPattern(nullptr), 0);
  ASSERT_EQ(AddPattern(printer, 1, 1, {1}), 1);

  // A pattern begun again before it was committed: the unfinished one never reached the
  // printer, so it neither answers for its key nor keeps an id.
  ASSERT_EQ(printer.BeginPattern(PatternHeader(5, 5).data()), 1);
  ASSERT_EQ(printer.AddPatternBlock(BlockHeader(2).data(), data.data()), 1);
  ASSERT_EQ(printer.BeginPattern(PatternHeader(6, 6).data()), 1);
  // The committed pattern and the one being built: an unfinished pattern takes a place in the
  // array, but its bytes are not counted until it is committed.
  EXPECT_EQ(printer.GetPatternCount(), 2);
  // 0xFFFFFFF5 + 12 wraps to 1 in 32 bits, so a size computed that way would pass as a tiny block
  // and the copy would run far past it.
  EXPECT_EQ(printer.AddPatternBlock(BlockHeader(0xFFFFFFF5u).data(), data.data()), 0);
  EXPECT_EQ(printer.AddPatternBlock(BlockHeader(2).data(), nullptr), 0);
  // The two refused blocks have added nothing; the header's 14 bytes are all there is, and that is
  // enough to commit.
  EXPECT_EQ(printer.GetBuildingPattern()->GetSize(), 14u);
  EXPECT_EQ(printer.CommitPattern(), 1);
  EXPECT_EQ(printer.GetPatternId(5), CBasePrinter::kNoPatternId);
  // The id of the abandoned pattern is used again, so ids have no gap.
  EXPECT_EQ(printer.GetPatternId(6), 2);

  // Clearing while a pattern is built discounts only what was counted.
  ASSERT_EQ(printer.BeginPattern(PatternHeader(7, 7).data()), 1);
  ASSERT_EQ(printer.AddPatternBlock(BlockHeader(2).data(), data.data()), 1);
  // Pattern 7 is still uncommitted. Subtracting its size as well would take the total below 0 and
  // wrap it.
  EXPECT_EQ(printer.ClearPatterns(0), 1);
  EXPECT_EQ(printer.GetMemoryTotal(), 0u);
  EXPECT_EQ(printer.GetBuildingPattern(), nullptr);
  EXPECT_EQ(printer.CommitPattern(), 0);
}

// A long mixed run of font, glyph and pattern operations under a small memory limit: after
// every step the memory total equals what the entries account for, the entry counts stay
// bounded, font download ids stay unique and pattern ids are exactly 1 to the count.
TEST(ResourceCache, InvariantsHoldOverAMixedRun) {
  TestPrinter printer;
  printer.SetMemoryLimit(300000);
  std::vector<std::unique_ptr<TestFont>> fonts;
  // Fonts come in pairs of one size in two families, and every 37th is resident, so lookups meet
  // near matches and fonts that cannot be evicted.
  for (int i = 0; i < 400; ++i)
    fonts.push_back(std::make_unique<TestFont>(i % 2 ? u"Serif" : u"Sans", static_cast<float>(i / 2 + 1),
                                               i % 37 == 0 ? uint32_t{kFontInfoDevice} : 0u));
  // A fixed start value makes a failing step come up again on the next run.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1664525u + 1013904223u;
    // The lowest bits of such a generator repeat after very few steps, so the higher ones are
    // used.
    return (seed >> 8) % bound;
  };
  for (int step = 0; step < 10000; ++step) {
    uint32_t op = next(100);
    // Of 100 draws, 40 handle a font, 5 evict, 50 add a pattern, 4 leave a pattern unfinished and
    // 1 clears a cache; clearing is rare so that the caches have time to fill.
    if (op < 40) {
      uint32_t bytes = next(4000);
      printer.ReserveMemory(bytes);
      CFontCacheEntry* e = printer.FindOrAddFont(fonts[next(400)].get());
      ASSERT_NE(e, nullptr);
      printer.SetDownloadFont(e);
      printer.AddFontBytes(static_cast<int32_t>(bytes));
      // MarkGlyphDownloaded counts its bytes in the entry alone, so the caller adds them to the
      // printer's total. For a resident font the entry counts nothing, and adding 30 would break
      // the balance.
      if (e->MarkGlyphDownloaded(static_cast<uint16_t>(next(65536)), 30) && !e->IsDeviceFont())
        printer.AddToMemoryTotal(30);
      printer.SetDownloadFont(nullptr);
      if (next(4) == 0) printer.SelectFont(e);
    } else if (op < 45) {
      printer.EvictFont();
    } else if (op < 95) {
      uint16_t key = static_cast<uint16_t>(next(2000));
      std::vector<uint8_t> bytes(next(64) + 1, static_cast<uint8_t>(next(3)));
      AddPattern(printer, key, next(500), bytes);
    } else if (op < 99) {
      // The next pattern begun, or a clearing, then has to deal with an abandoned one.
      ASSERT_EQ(printer.BeginPattern(PatternHeader(1, 1).data()), 1);  // left unfinished
    } else if (next(2)) {
      printer.ClearPatterns(0);
    } else {
      printer.ClearFonts(next(2));
    }

    ASSERT_EQ(printer.GetMemoryTotal(), printer.SumOfEntries()) << "step " << step;
    ASSERT_LE(printer.GetFontCount(), 257);
    // 300 patterns and possibly one that is still being built.
    ASSERT_LE(printer.GetPatternCount(), 301);
    // Fonts are appended in creation order, so their download ids rise along the array.
    for (int i = 1; i < printer.GetFontCount(); ++i)
      ASSERT_LT(printer.GetFontAt(i - 1)->GetDownloadId(), printer.GetFontAt(i)->GetDownloadId());
    // One place more than there are patterns, since ids start at 1 and place 0 stays unused.
    std::vector<bool> idSeen(static_cast<size_t>(printer.GetPatternCount()) + 1);
    for (int i = 0; i < printer.GetPatternCount(); ++i) {
      uint16_t id = printer.GetPatternAt(i)->GetId();
      // The range is tested first, so that a wrong id fails the test and does not read outside
      // idSeen.
      ASSERT_TRUE(id >= 1 && id <= printer.GetPatternCount() && !idSeen[id]) << "step " << step;
      idSeen[id] = true;
    }
  }
  // Makes sure the run did reach the release of fonts and more pattern definitions than the cache
  // has ids; otherwise the checks above would have proved little.
  EXPECT_GT(printer.released.size(), 0u);
  EXPECT_GT(printer.touched.size(), 300u);
}

}  // namespace
