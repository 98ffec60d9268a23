#include "tab/TabPictures.h"

#include "platform/png.h"

namespace profilepictures {

HBITMAP LoadPng(HMODULE module, uint32_t id, COLORREF background) {
  if (!module) return nullptr;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), u"PNGS");
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return nullptr;
  return platform::CreateBitmapFromPng(bytes, SizeofResource(module, found), background);
}

SIZE SizeOf(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) return {0, 0};
  return {info.bmWidth, info.bmHeight};
}

void DrawTransparent(HDC dc, int x, int y, int width, int height, HBITMAP bitmap) {
  const SIZE size = SizeOf(bitmap);
  if (width <= 0 || height <= 0 || size.cx <= 0 || size.cy <= 0) return;
  HDC sourceDc = CreateCompatibleDC(dc);
  HDC copyDc = CreateCompatibleDC(dc);
  HDC maskDc = CreateCompatibleDC(dc);
  HDC inverseDc = CreateCompatibleDC(dc);
  HDC workDc = CreateCompatibleDC(dc);
  HBITMAP copy = CreateCompatibleBitmap(dc, width, height);
  HBITMAP work = CreateCompatibleBitmap(dc, width, height);
  HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
  HBITMAP inverse = CreateBitmap(width, height, 1, 1, nullptr);
  HGDIOBJ oldSource = SelectObject(sourceDc, bitmap);
  HGDIOBJ oldCopy = SelectObject(copyDc, copy);
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  HGDIOBJ oldInverse = SelectObject(inverseDc, inverse);
  HGDIOBJ oldWork = SelectObject(workDc, work);
  StretchBlt(copyDc, 0, 0, width, height, sourceDc, 0, 0, size.cx, size.cy, SRCCOPY);
  // The mask is set where the copy has its top-left colour; the inverse mask elsewhere.
  SetBkColor(copyDc, GetPixel(copyDc, 0, 0));
  BitBlt(maskDc, 0, 0, width, height, copyDc, 0, 0, SRCCOPY);
  BitBlt(inverseDc, 0, 0, width, height, maskDc, 0, 0, NOTSRCCOPY);
  // What the target holds there, the picture's place cleared in it, the picture's background
  // cleared in the copy, the two combined and put back.
  BitBlt(workDc, 0, 0, width, height, dc, x, y, SRCCOPY);
  SetBkColor(workDc, RGB(255, 255, 255));
  SetTextColor(workDc, RGB(0, 0, 0));
  BitBlt(workDc, 0, 0, width, height, maskDc, 0, 0, SRCAND);
  SetBkColor(copyDc, RGB(255, 255, 255));
  SetTextColor(copyDc, RGB(0, 0, 0));
  BitBlt(copyDc, 0, 0, width, height, inverseDc, 0, 0, SRCAND);
  BitBlt(workDc, 0, 0, width, height, copyDc, 0, 0, SRCPAINT);
  BitBlt(dc, x, y, width, height, workDc, 0, 0, SRCCOPY);
  SelectObject(sourceDc, oldSource);
  SelectObject(copyDc, oldCopy);
  SelectObject(maskDc, oldMask);
  SelectObject(inverseDc, oldInverse);
  SelectObject(workDc, oldWork);
  DeleteObject(copy);
  DeleteObject(work);
  DeleteObject(mask);
  DeleteObject(inverse);
  DeleteDC(sourceDc);
  DeleteDC(copyDc);
  DeleteDC(maskDc);
  DeleteDC(inverseDc);
  DeleteDC(workDc);
}

}  // namespace profilepictures
