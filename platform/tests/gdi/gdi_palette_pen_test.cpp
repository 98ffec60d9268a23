// Logical palettes and extended pens through the public API.
#include <gtest/gtest.h>

#include <vector>

#include "windows.h"

namespace {

// Checks logical palettes and pens by creating them, reading them back and comparing handles,
// counts and fields. The palette helper lays out a variable-length LOGPALETTE in a byte vector,
// and that vector has to live until CreatePalette has read it through the cast pointer. The
// palette test then passes its handle through a memory DC, while the pen tests look mainly at what
// GetObject answers and at a table of accepted and refused arguments.
std::vector<BYTE> LogPalette(std::initializer_list<PALETTEENTRY> entries) {
  // LOGPALETTE already holds one entry, so the block has one to spare: two entries get 8 + 8 = 16
  // bytes, of which 12 are filled.
  std::vector<BYTE> block(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
  auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
  log->palVersion = 0x300;
  log->palNumEntries = static_cast<WORD>(entries.size());
  PALETTEENTRY* out = log->palPalEntry;
  for (const PALETTEENTRY& e : entries) *out++ = e;
  return block;
}

TEST(Palettes, SelectAnswersThePreviousPaletteStartingWithTheDefault) {
  auto block = LogPalette({{0, 0, 0, 0}, {255, 255, 255, 0}});
  HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(block.data()));
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(GetObjectType(palette), static_cast<DWORD>(OBJ_PAL));
  PALETTEENTRY read[2]{};
  EXPECT_EQ(GetPaletteEntries(palette, 0, 2, read), 2u);
  EXPECT_EQ(read[1].peRed, 255);
  // A count of zero with no buffer asks for the size of the palette instead of copying entries.
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 2u);

  HDC dc = CreateCompatibleDC(nullptr);
  HPALETTE stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(SelectPalette(dc, palette, FALSE), stock);
  EXPECT_EQ(RealizePalette(dc), 2u);
  EXPECT_EQ(SelectPalette(dc, stock, FALSE), palette);
  // RealizePalette answers for the palette selected at that moment, so going back to the stock one
  // changes the count from 2 to its 20 entries.
  EXPECT_EQ(RealizePalette(dc), 20u);
  EXPECT_EQ(SelectObject(dc, palette), nullptr) << "palettes go in with SelectPalette";
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(palette));

  LOGPALETTE wrongVersion{0x200, 1, {{0, 0, 0, 0}}};
  EXPECT_EQ(CreatePalette(&wrongVersion), nullptr);
}

TEST(Pens, CreatePenKeepsEndCapAndJoinBits) {
  HPEN pen = CreatePen(PS_SOLID | PS_JOIN_BEVEL, 3, RGB(1, 2, 3));
  ASSERT_NE(pen, nullptr);
  LOGPEN log{};
  ASSERT_EQ(GetObject(pen, sizeof log, &log), static_cast<int>(sizeof log));
  EXPECT_EQ(log.lopnStyle, static_cast<UINT>(PS_SOLID | PS_JOIN_BEVEL));
  EXPECT_EQ(log.lopnWidth.x, 3);
  DeleteObject(pen);
  EXPECT_EQ(CreatePen(PS_USERSTYLE, 1, 0), nullptr);
  EXPECT_EQ(CreatePen(PS_GEOMETRIC, 1, 0), nullptr);
}

TEST(Pens, ExtCreatePenDescribesItselfWithItsStyleEntries) {
  const LOGBRUSH red{BS_SOLID, RGB(255, 0, 0), 0};
  const DWORD dashes[] = {4, 2};
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 5, &red, 2, dashes);
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_EXTPEN));
  // The fixed part is four DWORDs, an 8-byte elpHatch and the entry count, 28 bytes; two DWORD
  // entries bring it to 36.
  EXPECT_EQ(GetObject(pen, 0, nullptr), 36) << "28 bytes and two entries";
  std::vector<BYTE> buffer(36);
  ASSERT_EQ(GetObject(pen, 36, buffer.data()), 36);
  auto* ext = reinterpret_cast<EXTLOGPEN*>(buffer.data());
  EXPECT_EQ(ext->elpPenStyle, static_cast<DWORD>(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT));
  EXPECT_EQ(ext->elpWidth, 5u);
  EXPECT_EQ(ext->elpColor, RGB(255, 0, 0));
  EXPECT_EQ(ext->elpNumEntries, 2u);
  EXPECT_EQ(ext->elpStyleEntry[0], 4u);
  // The structure declares a single style entry, so the second is read from the raw bytes, at 28 +
  // 4 = 32.
  EXPECT_EQ(reinterpret_cast<DWORD*>(buffer.data() + 28)[1], 2u);
  // One byte too few gives 0, not a shortened copy.
  EXPECT_EQ(GetObject(pen, 35, buffer.data()), 0);

  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, pen);
  EXPECT_NE(old, nullptr);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(pen));
}

TEST(Pens, ExtCreatePenRefusesWhatWindowsRefuses) {
  const LOGBRUSH solid{BS_SOLID, 0, 0};
  const LOGBRUSH hatched{BS_HATCHED, 0, 1};
  const DWORD dashes[] = {4, 2};
  const DWORD zeros[] = {0, 0};
  // Each row holds the arguments of one ExtCreatePen call and whether a pen must come out of it.
  // Refused rows sit beside an accepted one that differs little, so the row shows which argument
  // matters.
  struct Case {
    DWORD style, width;
    const LOGBRUSH* brush;
    DWORD count;
    const DWORD* entries;
    bool made;
  } cases[] = {
      {PS_COSMETIC | PS_SOLID, 1, &solid, 0, nullptr, true},
      {PS_COSMETIC | PS_SOLID, 2, &solid, 0, nullptr, false},          // cosmetic pens are 1 wide
      {PS_COSMETIC | PS_SOLID, 1, &hatched, 0, nullptr, false},        // and solid
      {PS_GEOMETRIC | PS_SOLID, 4, &hatched, 0, nullptr, true},
      {PS_GEOMETRIC | PS_SOLID, 4, &solid, 2, dashes, false},          // entries only with PS_USERSTYLE
      {PS_GEOMETRIC | PS_USERSTYLE, 4, &solid, 0, nullptr, false},
      {PS_GEOMETRIC | PS_USERSTYLE, 4, &solid, 2, zeros, false},
      {PS_COSMETIC | PS_USERSTYLE, 1, &solid, 2, dashes, true},
      {PS_GEOMETRIC | PS_SOLID | 0x00100000, 4, &solid, 0, nullptr, false},  // unknown bits
      {PS_GEOMETRIC | PS_SOLID, 4, nullptr, 0, nullptr, false},
  };
  for (const Case& c : cases) {
    HPEN pen = ExtCreatePen(c.style, c.width, c.brush, c.count, c.entries);
    EXPECT_EQ(pen != nullptr, c.made) << std::hex << c.style << " width " << c.width;
    if (pen) DeleteObject(pen);
  }
}

}  // namespace
