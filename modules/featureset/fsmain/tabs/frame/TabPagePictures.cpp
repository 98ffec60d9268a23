// The tab page frame's pictures: a "PNGS" picture of the resource module drawn centred into a
// control of the page, made smaller where the control is smaller.
#include "controlsets/BaseDlg.h"
#include "tabs/frame/TabPage.h"
#include "win/dialog.h"

void CTabPage::PaintPagePicture(HDC dc, int controlId, uint32_t pictureId) {
  HWND control = Page() ? GetDlgItem(Page(), controlId) : nullptr;
  RECT place{};
  if (!dc || !control || !IsWindowVisible(control) || !GetDlgItemClientRect(controlId, &place, Page())) return;
  HMODULE module = m_hResourceModule ? m_hResourceModule : LoadResourceModule();
  HBITMAP picture = LoadPngResource(module, pictureId, GetSysColor(COLOR_BTNFACE));
  if (!picture) return;
  BITMAP info{};
  GetObjectW(picture, sizeof info, &info);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, picture);
  // A picture larger than its control is made smaller to fit it, keeping its proportions.
  const int boxW = static_cast<int>(place.right - place.left), boxH = static_cast<int>(place.bottom - place.top);
  int w = info.bmWidth, h = info.bmHeight;
  if (w > boxW || h > boxH) {
    if (w * boxH > h * boxW) {
      h = boxW * h / w;
      w = boxW;
    } else {
      w = boxH * w / h;
      h = boxH;
    }
  }
  const int x = place.left + (boxW - w) / 2, y = place.top + (boxH - h) / 2;
  if (w == info.bmWidth && h == info.bmHeight) {
    BitBlt(dc, x, y, w, h, memory, 0, 0, SRCCOPY);
  } else {
    const int mode = SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, x, y, w, h, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    SetStretchBltMode(dc, mode);
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(picture);
}
