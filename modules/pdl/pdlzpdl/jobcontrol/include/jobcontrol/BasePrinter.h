// CBasePrinter: the per-job printer resource cache of a PDL module. It remembers which fonts,
// glyphs and patterns the module has already sent, hands out character codes, subfont numbers
// and pattern ids, and keeps the printer memory account (downloaded bytes against a limit,
// least-recently-used eviction of fonts). It never writes to the printer: the module writes
// the download commands. One job, one thread, no lock.
//
// Every PDL module derives its printer class from this base and supplies the equality, hash
// and release operations (virtual slots 1-6 below, in this order).
//
// Memory account: memoryTotal is the sum of every cached font's downloadedBytes and every
// committed pattern's size. Glyph marks add to an entry's downloadedBytes only; the module
// adds the same bytes to the total with AddToMemoryTotal (AddFontBytes does both).
#pragma once

#include <windows.h>

#include <cstdint>

#include "jobcontrol/CacheEntries.h"

class CApiObjFont;

// The code page of a GDI character set; 1252 for every set without its own.
uint32_t CharsetToCodePage(uint32_t charset);

// Converts length UTF-16 units of text (-1: up to its terminator) into out (outSize bytes) in
// the code page; no terminator is added. The symbol code page 42 takes each unit's low byte.
// Answers the bytes written (WideCharToMultiByte's result for other code pages), 0 on bad
// arguments.
int WideToCodePage(uint32_t codePage, const WCHAR* text, int32_t length, char* out, int32_t outSize);

class CBasePrinter {
 public:
  static constexpr uint32_t kDefaultMemoryLimit = 2000000;
  // A new font is added without eviction while the cache holds at most this many fonts.
  static constexpr int kFontsBeforeEviction = 256;
  // Committed patterns kept before the least recently used one is redefined.
  static constexpr int kPatternsBeforeReuse = 300;
  // Slack kept free beyond every reservation.
  static constexpr uint32_t kReserveSlack = 20000;
  static constexpr uint16_t kNoPatternId = 0xFFFF;

  CBasePrinter();
  virtual ~CBasePrinter();
  CBasePrinter(const CBasePrinter&) = delete;
  CBasePrinter& operator=(const CBasePrinter&) = delete;

  // Slot 1: non-zero when the candidate (its hash already set by HashPattern) equals the
  // cached pattern.
  virtual int IsSamePattern(const CPatternCacheEntry* cached, const CPatternCacheEntry* candidate) = 0;
  // Slot 2: non-zero when the cached entry describes the font whose HashFont is hash.
  virtual int IsSameFont(const CFontCacheEntry* cached, uint32_t hash, CApiObjFont* font) = 0;
  // Slot 3: makes the printer forget the entry's downloaded font; called before an entry is
  // evicted and, when asked, before it is cleared.
  virtual void ReleaseFont(CFontCacheEntry* entry) = 0;
  // Slot 4: hash of a font realisation.
  virtual uint32_t HashFont(CApiObjFont* font) = 0;
  // Slot 5: hash of a pattern's content.
  virtual uint32_t HashPattern(const CPatternCacheEntry* entry) = 0;
  // Slot 6: called once on every pattern committed as new (also into a reused entry): the
  // module downloads it here under the entry's id if it downloads at commit time.
  virtual int TouchPattern(CPatternCacheEntry* entry) = 0;

  // --- Font cache -------------------------------------------------------------------------
  // The entry of a font realisation, created when new (evicting one font first when the
  // cache is full). Null for a null font or one without a description, or when no entry can
  // be allocated.
  CFontCacheEntry* FindOrAddFont(CApiObjFont* font);
  // Removes the least recently used evictable font. 1 when one was removed, else 0.
  int EvictFont();
  // Evicts fonts until bytes plus the slack fit under the limit or nothing is evictable.
  // Always 1: the module downloads anyway.
  int ReserveMemory(uint32_t bytes);
  // 2 when the entry already was the selected font, else 0.
  int SelectFont(CFontCacheEntry* entry);
  // Adds bytes to the font being downloaded and to the memory total. 0 when there is no
  // download entry, bytes is negative or the total would overflow; else 1.
  int AddFontBytes(int32_t bytes);
  // Adds bytes the module charged to an entry (glyph marks) to the memory total; 0 on overflow.
  int AddToMemoryTotal(uint32_t bytes);
  // Empties the font cache, releasing each font first when release is non-zero. 0 when it
  // was already empty, else 1.
  int ClearFonts(int release);

  // --- Glyph sets -------------------------------------------------------------------------
  // Distinct glyphs of the run not yet downloaded for the font (glyph 0 only when the entry
  // keeps glyph index codes); 0 for a device font. Creates or refreshes the font's entry.
  uint32_t CountUnsentGlyphs(CApiObjFont* font, uint16_t count, const uint16_t* glyphs);
  // Code-table form: gives the glyph the next code (1-255 per subfont; after 255 the next
  // subfont starts at code 1), records it and adds bytes to the entry. 1 on success or for a
  // device font (outputs untouched); 0 on bad arguments, when the table cannot grow, the entry
  // keeps bit sets, or every subfont is used up.
  int MarkGlyphSent(CFontCacheEntry* entry, uint16_t glyph, int32_t bytes, uint8_t* subfont, uint8_t* code);
  // As MarkGlyphSent under the code and subfont last given out.
  int MarkGlyphSentAtCurrentCode(CFontCacheEntry* entry, uint16_t glyph, int32_t bytes, uint8_t* subfont,
                                 uint8_t* code);
  // The code and subfont of a sent glyph: 1 when found (or a device font, outputs untouched),
  // else 0 with both outputs 0.
  int FindSentGlyph(CFontCacheEntry* entry, uint16_t glyph, uint8_t* subfont, uint8_t* code);
  // The first glyph block at a high byte from first up to 255: writes the high byte and
  // answers the block's data; null when there is none.
  const uint8_t* NextGlyphBlock(CFontCacheEntry* entry, uint8_t first, uint8_t* high);
  // Writes the two-byte text code of the glyph (or the device font's code-page bytes) into
  // out[2]. Answers the bytes written; 0 when the glyph has no code in the two-byte range
  // (never sent, or a lead byte beyond 0xFF) or on bad arguments.
  int EncodeGlyphCode(CFontCacheEntry* entry, uint16_t glyph, uint8_t* out);

  // Code pages of an entry's or a realisation's charset (1252 for null); the Font forms give
  // 1252 for the symbol code page.
  static uint32_t GetEntryCodePage(const CFontCacheEntry* entry);
  static uint32_t GetRealisationCodePage(CApiObjFont* font);
  static uint32_t GetFontCodePage(const CFontCacheEntry* entry);
  static uint32_t GetRealisationFontCodePage(CApiObjFont* font);

  // --- Pattern cache ----------------------------------------------------------------------
  // Begins a pattern with its 14-byte header (a pattern begun and never committed is
  // dropped). 1, or 0 on bad arguments or when no entry can be allocated.
  int BeginPattern(const uint8_t* header);
  // The same, keeping a copy of length bytes of extra data with the pattern.
  int BeginPatternWithData(const uint8_t* header, uint16_t length, const uint8_t* data);
  // Appends a block: its 12-byte header and the data length the header names. 1, or 0 when
  // no pattern is being built, on bad arguments or when memory runs out.
  int AddPatternBlock(const uint8_t* blockHeader, const uint8_t* data);
  // 2 when an equal pattern was cached (the printer has it, it takes the new key), 1 when the
  // pattern is new and went through TouchPattern, 0 when no pattern is being built.
  int CommitPattern();
  // 2 when a pattern with the key is cached (it becomes the last pattern), else 0.
  int SelectPatternByKey(uint16_t key);
  // The id of the pattern with the key (it becomes the last pattern), kNoPatternId if none.
  uint16_t GetPatternId(uint16_t key);
  // Empties the pattern cache. 0 when it was already empty, else 1. The argument is unused.
  int ClearPatterns(int unused);

  // --- State --------------------------------------------------------------------------------
  uint32_t GetMemoryLimit() const { return memoryLimit; }
  void SetMemoryLimit(uint32_t limit) { memoryLimit = limit; }
  uint32_t GetMemoryTotal() const { return memoryTotal; }
  int GetFontCount() const { return fonts.GetCount(); }
  CFontCacheEntry* GetFontAt(int index) const { return fonts.GetAt(index); }
  CFontCacheEntry* GetSelectedFont() const { return selectedFont; }
  CFontCacheEntry* GetDownloadFont() const { return downloadFont; }
  // The owning module names the entry it is downloading, and clears it when done.
  void SetDownloadFont(CFontCacheEntry* entry) { downloadFont = entry; }
  CFontCacheEntry* GetLastHitFont() const { return lastHitFont; }
  int GetPatternCount() const { return patterns.GetCount(); }
  CPatternCacheEntry* GetPatternAt(int index) const { return patterns.GetAt(index); }
  CPatternCacheEntry* GetBuildingPattern() const { return buildingPattern; }
  CPatternCacheEntry* GetLastPattern() const { return lastPattern; }

 protected:
  // The least recently used committed pattern other than the one being built; null if none.
  CPatternCacheEntry* FindReusablePattern();

  uint32_t memoryLimit = kDefaultMemoryLimit;

 private:
  bool Charge(uint64_t bytes);
  void Discharge(uint32_t bytes);
  void DropBuildingPattern();
  int MarkGlyphCode(CFontCacheEntry* entry, uint16_t glyph, int32_t bytes, bool nextCode, uint8_t* subfont,
                    uint8_t* code);

  // Changed only by the cache's own operations and AddToMemoryTotal, so that it stays the
  // sum of the entries' accounts.
  uint32_t memoryTotal = 0;

 protected:
  CCacheArray<CFontCacheEntry> fonts;
  CFontCacheEntry* selectedFont = nullptr;
  CFontCacheEntry* downloadFont = nullptr;
  CFontCacheEntry* lastHitFont = nullptr;
  uint32_t fontUseCounter = 0;
  uint32_t fontDownloadCounter = 0;
  CCacheArray<CPatternCacheEntry> patterns;
  CPatternCacheEntry* buildingPattern = nullptr;
  CPatternCacheEntry* lastPattern = nullptr;
  uint32_t patternUseCounter = 0;

 private:
  // Glyphs already seen in the run CountUnsentGlyphs is counting; cleared again before it
  // returns, so each call costs the length of its run.
  uint64_t seenGlyphs[65536 / 64] = {};
};
