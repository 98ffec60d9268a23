// The entries of the printer resource cache (CBasePrinter): one CFontCacheEntry per font
// realisation with the glyphs already downloaded for it, one CPatternCacheEntry per pattern,
// and CCacheArray, the owning list that holds them. Entries never move in memory, so a pointer
// to an entry stays valid while the entry is in its list.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "printerdata/DebugMessage.h"

struct FontInfo;

// Owned entries of one type in insertion order. Appending or removing never moves an entry.
template <class T>
class CCacheArray {
 public:
  int GetCount() const { return static_cast<int>(m_items.size()); }
  T* GetAt(int index) const {
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].get() : nullptr;
  }
  T* GetLast() const { return m_items.empty() ? nullptr : m_items.back().get(); }

  // Takes the entry; null when it or the slot could not be had (the entry is then freed).
  T* Append(std::unique_ptr<T> entry) {
    if (!entry) return nullptr;
    try {
      m_items.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
      debugmsg::Failure("CCacheArray::Append", "out of memory for a cache entry; it is not kept");
      return nullptr;
    }
    return m_items.back().get();
  }

  int IndexOf(const T* entry) const {
    for (size_t i = 0; i < m_items.size(); ++i)
      if (m_items[i].get() == entry) return static_cast<int>(i);
    return -1;
  }

  // Destroys the entry at index; the later entries keep their addresses.
  void RemoveAt(int index) {
    if (index >= 0 && index < GetCount()) m_items.erase(m_items.begin() + index);
  }

  void Clear() {
    m_items.clear();
    m_items.shrink_to_fit();
  }

 private:
  std::vector<std::unique_ptr<T>> m_items;
};

class CFontCacheEntry {
 public:
  // Entry flag bits. Bits 0-6, 8 and 9 come from the font description (ApplyRealisation);
  // the cache itself interprets only kDeviceFont and kGlyphIndexCodes.
  enum Flags : uint32_t {
    kDeviceFont = 0x1,        // resident in the printer: nothing is downloaded, every glyph is present
    kModuleFlag1 = 0x2,
    kModuleFlag2 = 0x4,
    kGlyphIndexCodes = 0x8,   // glyph 0 is a real glyph; EncodeGlyphCode encodes the index itself
    kItalic = 0x10,
    kBold = 0x20,
    kModuleFlag6 = 0x40,
    kDownloading = 0x80,      // the owning module's, set while it downloads the font
    kModuleFlag8 = 0x100,
    kModuleFlag9 = 0x200,
  };
  // downloadState values.
  static constexpr int32_t kHeaderPending = 0;
  static constexpr int32_t kDownloaded = 2;

  // Glyph block numbers are one byte and kNoBlock marks a high byte without a block, so an
  // entry holds at most kMaxGlyphBlocks blocks.
  static constexpr uint8_t kNoBlock = 255;
  static constexpr int kMaxGlyphBlocks = 255;
  // Code table block: per slot s, byte 2s the character code (0 = not sent), byte 2s+1 the
  // subfont. Bit set block: bit (s & 7) of byte (s >> 3) set when the glyph was downloaded.
  static constexpr size_t kCodeTableBytes = 512;
  static constexpr size_t kBitSetBytes = 32;

  explicit CFontCacheEntry(uint32_t hash = 0);
  CFontCacheEntry(const CFontCacheEntry&) = delete;
  CFontCacheEntry& operator=(const CFontCacheEntry&) = delete;

  // Copies the description's flags, printer font number, names (for downloadable fonts
  // without a printer font number), charset, size, transform and escapement.
  void ApplyRealisation(const FontInfo& description);

  // Bit-set form: records the glyph as downloaded and adds bytes to downloadedBytes (the
  // caller accounts the cache's memory total). 1 on success or for a device font; 0 when
  // bytes is negative, the glyph table cannot grow, or the entry keeps code tables.
  int MarkGlyphDownloaded(uint16_t glyph, int32_t bytes);
  // 1 when the glyph's bit is set (always for a device font), else 0.
  int IsGlyphDownloaded(uint16_t glyph) const;

  // What a module's font comparison asks beyond the shared rules of Serves.
  struct MatchRules {
    bool charset = false;           // the character set must agree
    bool deviceEscapement = false;  // a printer font is sent once per escapement
  };
  // Whether the entry serves the realisation: the same hash and kind; a printer font by its
  // number; a downloaded one by family and style (a null name is the empty name), bitmap
  // download and glyph-index coding, and a bitmap also by size, simulated bold and italic and
  // transform (an outline serves every size and transform).
  bool Serves(uint32_t realisationHash, const FontInfo& realisation, MatchRules rules) const;

  bool IsDeviceFont() const { return (flags & kDeviceFont) != 0; }
  const WCHAR* GetFamilyName() const { return familyName.get(); }
  const WCHAR* GetStyleName() const { return styleName.get(); }
  uint32_t GetDownloadedBytes() const { return downloadedBytes; }
  uint32_t GetHash() const { return hash; }
  uint32_t GetUseStamp() const { return useStamp; }
  uint32_t GetDownloadId() const { return downloadId; }
  uint8_t GetSubfont() const { return subfont; }
  uint8_t GetLastCode() const { return lastCode; }
  int GetGlyphBlockCount() const { return static_cast<int>(glyphBlocks.size()); }
  // The block of a high byte, null when none exists.
  const uint8_t* GetGlyphBlock(uint8_t high) const;

  uint32_t flags = kModuleFlag8;
  int32_t fontNumber = 0;          // printer font number of a device font
  int32_t charset = 0;             // GDI character set
  float size = 0;
  float transform[6] = {};
  int32_t escapement = 0;
  int32_t downloadState = kHeaderPending;  // set by the owning module after its download
  int32_t moduleState1 = -1;       // kept for the owning module
  int32_t moduleState2 = -1;

 private:
  friend class CBasePrinter;
  enum class BlockForm : uint8_t { kNone, kCodeTable, kBitSet };

  // The block of the glyph's high byte in the given form, created zero-filled when missing;
  // null when it cannot be made or the entry already keeps the other form.
  uint8_t* BlockFor(uint16_t glyph, BlockForm form);
  const uint8_t* FindBlock(uint16_t glyph, BlockForm form) const;
  bool AddBytes(int32_t bytes);

  std::unique_ptr<WCHAR[]> familyName;
  std::unique_ptr<WCHAR[]> styleName;
  uint32_t hash;
  uint32_t downloadedBytes = 0;
  uint8_t glyphBlockIndex[256];
  BlockForm blockForm = BlockForm::kNone;
  std::vector<std::unique_ptr<uint8_t[]>> glyphBlocks;
  uint32_t useStamp = 0;
  uint32_t downloadId = 0;
  uint8_t subfont = 0;
  uint8_t lastCode = 0;
};

class CPatternCacheEntry {
 public:
  // The pattern header and block header are the module's; the cache reads only the key (the
  // header's first 16-bit word) and a block's data length (the block header's 32-bit word at
  // kBlockLengthAt). Both are read in the machine's byte order, as the module wrote them.
  static constexpr size_t kHeaderBytes = 14;
  static constexpr size_t kBlockHeaderBytes = 12;
  static constexpr size_t kBlockLengthAt = 8;

  struct Block {
    std::unique_ptr<uint8_t[]> bytes;  // the block header followed by the data
    uint32_t length = 0;               // kBlockHeaderBytes + data length
  };

  CPatternCacheEntry() = default;
  CPatternCacheEntry(const CPatternCacheEntry&) = delete;
  CPatternCacheEntry& operator=(const CPatternCacheEntry&) = delete;

  uint16_t GetKey() const;
  const uint8_t* GetHeader() const { return header; }
  uint16_t GetId() const { return id; }
  uint32_t GetHash() const { return hash; }
  bool IsCommitted() const { return committed != 0; }
  uint32_t GetSize() const { return size; }
  uint32_t GetUseStamp() const { return useStamp; }
  int GetBlockCount() const { return static_cast<int>(blocks.size()); }
  const Block* GetBlock(int index) const {
    return index >= 0 && index < GetBlockCount() ? &blocks[static_cast<size_t>(index)] : nullptr;
  }
  uint16_t GetExtraLength() const { return extraLength; }
  const uint8_t* GetExtra() const { return extra.get(); }

 private:
  friend class CBasePrinter;
  void SetKey(uint16_t key);

  std::vector<Block> blocks;
  uint8_t header[kHeaderBytes] = {};
  uint32_t hash = 0;
  uint16_t id = 0;
  uint32_t committed = 0;
  uint32_t size = 0;
  uint32_t useStamp = 0;
  uint16_t extraLength = 0;
  std::unique_ptr<uint8_t[]> extra;
};
