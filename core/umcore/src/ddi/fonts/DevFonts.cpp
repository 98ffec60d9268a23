#include "ddi/DevFonts.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "printerdata/DataTypes.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/DeviceFontFile.h"
#include "printerdata/SetupDataLayout.h"

namespace {

// The stored fixed fields and the 64-bit IFIMETRICS agree up to the stored size; the
// conversion copies them as they are and opens the 8 bytes of the 64-bit tail behind them.
static_assert(sizeof(fdf::StoredIfiMetrics) == offsetof(IFIMETRICS, Align));
static_assert(offsetof(fdf::StoredIfiMetrics, dpCharSets) == offsetof(IFIMETRICS, dpCharSets));
static_assert(offsetof(fdf::StoredIfiMetrics, rclFontBox) == offsetof(IFIMETRICS, rclFontBox));
static_assert(offsetof(fdf::StoredIfiMetrics, fwdMaxCharInc) == offsetof(IFIMETRICS, fwdMaxCharInc));

constexpr uint32_t kStoredSize = sizeof(fdf::StoredIfiMetrics);
constexpr uint32_t kTailGrowth = sizeof(IFIMETRICS) - kStoredSize;
constexpr uint8_t kDevFontSymbolCharSet = 2;
constexpr uint8_t kDefaultCharSet = 1;
constexpr size_t kWcRunSize = sizeof(WCRUN);
static_assert(kWcRunSize == fdf::kGlyphRunSize);
static_assert(offsetof(FD_GLYPHSET, awcrun) == fdf::kGlyphSetHeadSize);

constexpr size_t RoundUp8(size_t n) { return (n + 7) & ~size_t{7}; }

// A span of the file: offset and byte count both inside it.
bool Inside(uint32_t fileSize, uint64_t at, uint64_t bytes) { return at <= fileSize && bytes <= fileSize - at; }

uint32_t U32(const BYTE* base, size_t at) { return FieldAt<uint32_t>(base, at); }

// The units of a zero-terminated UTF-16 text that starts at byte at of the span
// [0, limit) of base, terminator left out; -1 when it does not end inside the span.
int64_t StoredWideLength(const BYTE* base, uint64_t at, uint64_t limit) {
  for (uint64_t p = at, n = 0; p + 2 <= limit; p += 2, ++n)
    if (base[p] == 0 && base[p + 1] == 0) return static_cast<int64_t>(n);
  return -1;
}

// The stored character-set list of tailBytes bytes: ended by DEFAULT_CHARSET within the
// list's 16 bytes and the tail, or a SYMBOL_CHARSET list with room for its end.
bool CharSetListEnds(const BYTE* list, uint32_t tailBytes) {
  const uint32_t n = std::min<uint32_t>(tailBytes, fdf::kCharSetListSize);
  if (n >= 2 && list[0] == kDevFontSymbolCharSet) return true;
  for (uint32_t k = 0; k < n; ++k)
    if (list[k] == kDefaultCharSet) return true;
  return false;
}

bool Contains(const WCHAR* text, const char* ascii) {
  const size_t n = std::strlen(ascii);
  for (; *text; ++text) {
    size_t i = 0;
    while (i < n && text[i] && text[i] == static_cast<WCHAR>(ascii[i])) ++i;
    if (i == n) return true;
  }
  return false;
}

}  // namespace

CDevFonts::~CDevFonts() = default;

void CDevFonts::Reset() {
  m_pFile.reset();
  m_cbFile = 0;
  m_pGlyphSets.reset();
  std::fill(std::begin(m_glyphSets), std::end(m_glyphSets), nullptr);
  m_cGlyphSets = 0;
  m_pMetrics.reset();
  m_fonts.clear();
  m_names.clear();
  m_widths.clear();
}

CDevFonts* CDevFonts::Load(LPCWSTR path) {
  if (m_pFile || !path) return this;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    debugmsg::Failure("CDevFonts::Load", "the device font file cannot be opened");
    return this;
  }
  const DWORD size = GetFileSize(file, nullptr);
  std::unique_ptr<BYTE[]> bytes;
  DWORD read = 0;
  if (size != INVALID_FILE_SIZE && size != 0) {
    bytes.reset(new (std::nothrow) BYTE[size]);
    if (bytes && (!ReadFile(file, bytes.get(), size, &read, nullptr) || read != size)) bytes.reset();
  }
  CloseHandle(file);
  if (!bytes) {
    debugmsg::Failure("CDevFonts::Load", "the device font file cannot be read");
    return this;
  }
  return LoadBytes(path, bytes.get(), size);
}

CDevFonts* CDevFonts::LoadBytes(LPCWSTR path, const BYTE* bytes, uint32_t size) {
  if (m_pFile || !bytes) return this;
  size_t n = 0;
  for (; path && path[n] && n < std::size(m_szPath) - 1; ++n)
    m_szPath[n] = (path[n] >= u'A' && path[n] <= u'Z') ? static_cast<WCHAR>(path[n] + 32) : path[n];
  m_szPath[n] = 0;
  m_pFile.reset(new (std::nothrow) BYTE[size]);
  if (!m_pFile) return this;
  std::memcpy(m_pFile.get(), bytes, size);
  m_cbFile = size;
  if (!Convert()) {
    debugmsg::Failure("CDevFonts::Load", "the device font file is malformed or of another version");
    Reset();
  }
  return this;
}

// Checks every offset and count against the file and builds the converted glyph sets,
// metrics, device names and width tables. False leaves partial state for Reset.
bool CDevFonts::Convert() {
  const BYTE* file = m_pFile.get();
  const uint32_t size = m_cbFile;
  if (size < fdf::kEntryOffsets || ReadField(file, fdf::FormatVersion) != fdf::kFormatVersion) return false;
  const uint32_t fonts = ReadField(file, fdf::FontCount);
  if (!Inside(size, fdf::kEntryOffsets, 4ull * fonts)) return false;

  // Glyph sets: at most five are taken; a slot holding 0 is empty.
  m_cGlyphSets = std::min(ReadField(file, fdf::GlyphSetCount), fdf::kUsableGlyphSets);
  size_t setBytes[fdf::kUsableGlyphSets]{};
  size_t total = 0;
  for (uint32_t k = 0; k < m_cGlyphSets; ++k) {
    const uint32_t at = U32(file, fdf::kGlyphSetOffsets + 4 * k);
    if (at == 0) continue;
    if (!Inside(size, at, fdf::kGlyphSetHeadSize)) return false;
    const BYTE* set = file + at;
    const uint32_t runs = ReadField(set, fdf::GlyphSetRunCount);
    if (!Inside(size, at + uint64_t{fdf::kGlyphSetHeadSize}, uint64_t{fdf::kGlyphRunSize} * runs)) return false;
    uint64_t glyphs = 0;
    for (uint32_t r = 0; r < runs; ++r) {
      const BYTE* run = set + fdf::RunAt(r);
      const uint64_t handles = ReadField(run, fdf::RunHandles), count = ReadField(run, fdf::RunGlyphCount);
      if (handles > size || !Inside(size, at + handles, 4 * count)) return false;
      glyphs += count;
    }
    setBytes[k] = RoundUp8(fdf::kGlyphSetHeadSize + kWcRunSize * runs + 4 * glyphs);
    total += setBytes[k];
  }
  m_pGlyphSets.reset(new (std::nothrow) uint64_t[std::max<size_t>(total, 8) / 8]);
  if (!m_pGlyphSets) return false;
  BYTE* out = reinterpret_cast<BYTE*>(m_pGlyphSets.get());
  for (uint32_t k = 0; k < m_cGlyphSets; ++k) {
    const uint32_t at = U32(file, fdf::kGlyphSetOffsets + 4 * k);
    if (at == 0) continue;
    const BYTE* set = file + at;
    auto* glyphSet = reinterpret_cast<FD_GLYPHSET*>(out);
    const uint32_t runs = ReadField(set, fdf::GlyphSetRunCount);
    glyphSet->flAccel = U32(set, offsetof(FD_GLYPHSET, flAccel));
    glyphSet->cGlyphsSupported = U32(set, offsetof(FD_GLYPHSET, cGlyphsSupported));
    glyphSet->cRuns = runs;
    auto* handles = reinterpret_cast<HGLYPH*>(out + fdf::kGlyphSetHeadSize + kWcRunSize * runs);
    for (uint32_t r = 0; r < runs; ++r) {
      const BYTE* run = set + fdf::RunAt(r);
      WCRUN& w = glyphSet->awcrun[r];
      w.wcLow = ReadField(run, fdf::RunFirstCode);
      w.cGlyphs = ReadField(run, fdf::RunGlyphCount);
      w.phg = handles;
      std::memcpy(handles, set + ReadField(run, fdf::RunHandles), 4u * w.cGlyphs);
      handles += w.cGlyphs;
    }
    glyphSet->cjThis = static_cast<ULONG>(reinterpret_cast<BYTE*>(handles) - out);
    m_glyphSets[k] = glyphSet;
    out += setBytes[k];
  }

  // Font entries: metrics, device name, widths and glyph set number, checked first.
  std::vector<size_t> blockBytes(fonts);
  size_t metricsTotal = RoundUp8(4ull * fonts);
  m_fonts.resize(fonts);
  for (uint32_t i = 0; i < fonts; ++i) {
    const uint32_t entry = U32(file, fdf::kEntryOffsets + 4ull * i);
    if (!Inside(size, entry, fdf::kEntryHeadSize)) return false;
    const BYTE* e = file + entry;
    const uint64_t metrics = uint64_t{entry} + U32(e, fdf::kEntryMetrics);
    if (!Inside(size, metrics, kStoredSize)) return false;
    const uint32_t cjThis = U32(file + metrics, offsetof(fdf::StoredIfiMetrics, cjThis));
    if (cjThis < kStoredSize || !Inside(size, metrics, cjThis)) return false;
    // Every name must end inside the stored block; GDI reads them from the converted one.
    for (size_t field : {offsetof(fdf::StoredIfiMetrics, dpwszFamilyName), offsetof(fdf::StoredIfiMetrics, dpwszStyleName),
                         offsetof(fdf::StoredIfiMetrics, dpwszFaceName), offsetof(fdf::StoredIfiMetrics, dpwszUniqueName)}) {
      const uint32_t name = U32(file + metrics, field);
      // GDI reads the names as UTF-16 from the 8-aligned converted block: they must be even.
      if (name < kStoredSize || (name & 1) || StoredWideLength(file + metrics, name, cjThis) < 0) return false;
    }
    // The character-set list opens the tail behind the fixed fields and is counted by cjThis:
    // it ends with DEFAULT_CHARSET within its 16 bytes, or starts with SYMBOL_CHARSET and
    // has room for the DEFAULT_CHARSET the conversion puts after it. GDI walks the list to
    // its end, so a list without one would be read past the block.
    if (!CharSetListEnds(file + metrics + kStoredSize, cjThis - kStoredSize)) return false;
    // Room for the converted block and its 16-byte character-set list.
    blockBytes[i] = RoundUp8(std::max<size_t>(cjThis, kStoredSize + fdf::kCharSetListSize) + kTailGrowth);
    metricsTotal += blockBytes[i];

    const uint64_t name = uint64_t{entry} + U32(e, fdf::kEntryWideDeviceName);
    const int64_t nameLength = name < size ? StoredWideLength(file, name, size) : -1;
    if (nameLength < 0) return false;
    FontSlot& slot = m_fonts[i];
    slot.nameAt = static_cast<uint32_t>(m_names.size());
    for (int64_t c = 0; c <= nameLength; ++c) m_names.push_back(FieldAt<uint16_t>(file, name + 2 * c));

    const uint64_t widths = uint64_t{entry} + U32(e, fdf::kEntryWidths);
    slot.widthCount = static_cast<uint16_t>(U32(e, fdf::kEntryValue84));
    if (!Inside(size, widths, 2ull * slot.widthCount)) return false;
    slot.widthsAt = static_cast<uint32_t>(m_widths.size());
    for (uint32_t w = 0; w < slot.widthCount; ++w) m_widths.push_back(FieldAt<uint16_t>(file, widths + 2ull * w));

    slot.glyphSet = U32(e, fdf::kEntryGlyphSet);
    if (slot.glyphSet >= m_cGlyphSets || !m_glyphSets[slot.glyphSet]) return false;
    slot.namesFixed = false;
  }

  m_pMetrics.reset(new (std::nothrow) uint64_t[std::max<size_t>(metricsTotal, 8) / 8]());
  if (!m_pMetrics) return false;
  BYTE* base = reinterpret_cast<BYTE*>(m_pMetrics.get());
  size_t at = RoundUp8(4ull * fonts);
  for (uint32_t i = 0; i < fonts; ++i) {
    const uint32_t entry = U32(file, fdf::kEntryOffsets + 4ull * i);
    BYTE* stored = m_pFile.get() + entry + U32(file + entry, fdf::kEntryMetrics);
    const uint32_t cjThis = U32(stored, offsetof(fdf::StoredIfiMetrics, cjThis));
    // In place in the file copy, as the stored block then reads like the converted one.
    auto grow = [&](size_t field) {
      const int32_t value = FieldAt<int32_t>(stored, field);
      if (value != 0) SetFieldAt<int32_t>(stored, field, value + static_cast<int32_t>(kTailGrowth));
    };
    SetFieldAt<uint32_t>(stored, offsetof(fdf::StoredIfiMetrics, cjThis), cjThis + kTailGrowth);
    SetFieldAt<uint32_t>(stored, offsetof(fdf::StoredIfiMetrics, cjIfiExtra), 0);
    for (size_t field : {offsetof(fdf::StoredIfiMetrics, dpwszFamilyName), offsetof(fdf::StoredIfiMetrics, dpwszStyleName),
                         offsetof(fdf::StoredIfiMetrics, dpwszFaceName), offsetof(fdf::StoredIfiMetrics, dpwszUniqueName),
                         offsetof(fdf::StoredIfiMetrics, dpFontSim)})
      grow(field);
    SetFieldAt<int32_t>(stored, offsetof(fdf::StoredIfiMetrics, dpCharSets), static_cast<int32_t>(sizeof(IFIMETRICS)));
    BYTE* block = base + at;
    std::memcpy(block, stored, kStoredSize);
    std::memcpy(block + sizeof(IFIMETRICS), stored + kStoredSize, cjThis - kStoredSize);
    BYTE* charSets = block + sizeof(IFIMETRICS);
    if (charSets[0] == kDevFontSymbolCharSet) {
      std::memset(charSets, 0, fdf::kCharSetListSize);
      charSets[0] = kDevFontSymbolCharSet;
      charSets[1] = kDefaultCharSet;
    }
    SetFieldAt<uint32_t>(base, 4ull * i, static_cast<uint32_t>(at));
    m_fonts[i].metrics = reinterpret_cast<IFIMETRICS*>(block);
    at += blockBytes[i];
  }
  return true;
}

uint16_t CDevFonts::GetFontCount(uint8_t languageId, bool flag) {
  if (!m_pFile || m_fonts.empty()) return 0;
  const auto n = static_cast<uint16_t>(m_fonts.size());
  if (flag && !Contains(m_szPath, "vzagjp.fdf")) return n;
  return (languageId == PdlLanguage::Pcl || languageId == PdlLanguage::Pcl5e) ? n : static_cast<uint16_t>(n - 1);
}

IFIMETRICS* CDevFonts::GetIfiMetrics(uint32_t index) {
  if (!m_pFile || index >= m_fonts.size()) return nullptr;
  FontSlot& slot = m_fonts[index];
  IFIMETRICS* ifi = slot.metrics;
  BYTE* block = reinterpret_cast<BYTE*>(ifi);
  auto* face = reinterpret_cast<WCHAR*>(block + ifi->dpwszFaceName);
  if (!slot.namesFixed && face[0] == 0xFF24 && face[1] == 0xFF26) {
    for (PTRDIFF name : {ifi->dpwszFamilyName, ifi->dpwszFaceName, ifi->dpwszUniqueName}) {
      auto* text = reinterpret_cast<WCHAR*>(block + name);
      // Only characters the name has: a shorter name keeps its terminator.
      if (text[0]) {
        text[0] = u'M';
        if (text[1]) text[1] = u'T';
      }
    }
  }
  slot.namesFixed = true;
  return ifi;
}

const WCHAR* CDevFonts::GetDeviceName(uint32_t index) {
  if (!m_pFile || index >= m_fonts.size()) return nullptr;
  return m_names.data() + m_fonts[index].nameAt;
}

const uint16_t* CDevFonts::GetWidthTable(uint32_t index) {
  if (!m_pFile || index >= m_fonts.size() || m_fonts[index].widthCount == 0) return nullptr;
  return m_widths.data() + m_fonts[index].widthsAt;
}

uint32_t CDevFonts::GetWidthCount(uint32_t index) const {
  return (m_pFile && index < m_fonts.size()) ? m_fonts[index].widthCount : 0;
}

uint16_t CDevFonts::GetAdvance(uint32_t index, HGLYPH glyph) const {
  if (!m_pFile || index >= m_fonts.size() || glyph >= m_fonts[index].widthCount) return 0;
  return m_widths[m_fonts[index].widthsAt + glyph];
}

FD_GLYPHSET* CDevFonts::GetGlyphSet(uint32_t index) {
  if (!m_pFile || index >= m_fonts.size()) return nullptr;
  return m_glyphSets[m_fonts[index].glyphSet];
}
