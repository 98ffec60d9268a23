// Logical palettes: creation, selection into a DC, realisation. Drawing does not look at
// palettes; they are kept so that callers can select, realise and restore them.
#include <algorithm>
#include <cstring>

#include "gdi/gdi_objects.h"

namespace plat::gdi {

int Palette::Describe(int size, void* buffer) const {
  if (!buffer) return static_cast<int>(sizeof(WORD));
  if (size < static_cast<int>(sizeof(WORD))) return 0;
  // The count fits a WORD: CreatePalette takes it from one, and the default palette has 20
  // entries.
  WORD count = static_cast<WORD>(entries.size());
  std::memcpy(buffer, &count, sizeof count);
  return static_cast<int>(sizeof count);
}

// The 20 static colours of the default palette.
std::shared_ptr<Palette> MakeDefaultPalette() {
  static const BYTE kColours[20][3] = {
      {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
      {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
      {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
      {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  auto p = std::make_shared<Palette>();
  for (const auto& c : kColours) p->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
  return p;
}

}  // namespace plat::gdi

using namespace plat::gdi;

extern "C" {

HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette) {
  // Zero entries are refused, so a palette created here has at least one.
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_shared<Palette>();
  // palPalEntry is declared with one element but must really hold palNumEntries of them. They are
  // copied, so the caller may free the structure.
  p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return static_cast<HPALETTE>(AddObject(std::move(p)));
}

// The unnamed last argument, the background flag, has no effect.
HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  auto dc = FindDc(hdc);
  auto p = Find<Palette>(palette);
  if (!dc || !p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Read before the assignment, which may drop the last reference to the old palette. The DC must
  // already have a palette.
  HGDIOBJ previous = dc->state.palette->handle;
  dc->state.palette = std::move(p);
  return static_cast<HPALETTE>(previous);
}

// Answers the full entry count at each call, whether or not the palette changed since the last
// one.
UINT WINAPI RealizePalette(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return static_cast<UINT>(GDI_ERROR);
  return static_cast<UINT>(dc->state.palette->entries.size());
}

UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
  auto p = Find<Palette>(palette);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!entries) return static_cast<UINT>(p->entries.size());
  if (start >= p->entries.size()) return 0;
  // The check above keeps this subtraction from wrapping. With 20 entries, start 15 and count 10,
  // it copies 5.
  UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
  std::memcpy(entries, p->entries.data() + start, n * sizeof(PALETTEENTRY));
  return n;
}

}  // extern "C"
