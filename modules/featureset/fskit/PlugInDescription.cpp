#include "fskit/PlugInDescription.h"

#include <cstring>

#include "platform/png.h"
#include "printerdata/ApiPrinterData.h"

namespace {

void Release(CApiPlugInModule_110* object) { delete object; }

}  // namespace

CPlugInModuleV3::CPlugInModuleV3(HMODULE module, const char* name, uint32_t titleId, uint32_t descriptionId,
                                 uint32_t pictureId)
    : m_hModule(module),
      m_pszName(name),
      m_nTitleId(titleId),
      m_nDescriptionId(descriptionId),
      m_nPictureId(pictureId) {}

CApiPlugInModule_110::FreeRoutine CPlugInModuleV3::GetFreeRoutine() { return Release; }

int CPlugInModuleV3::GetInfo(int kind, void* buffer) {
  if (!buffer) return 0;
  switch (kind) {
    case kInfoName: {
      const size_t length = m_pszName ? std::strlen(m_pszName) : 0;
      std::memcpy(buffer, m_pszName ? m_pszName : "", length + 1);
      return static_cast<int>(length + 1);
    }
    case kInfoTitle:
    case kInfoDescription:
      if (m_pHostPrinterData) {
        // The answer is the copied text; its length is not the caller's concern here.
        (void)m_pHostPrinterData->LoadString(kind == kInfoTitle ? m_nTitleId : m_nDescriptionId,
                                             static_cast<WCHAR*>(buffer), kTextCapacity, nullptr, false);
      }
      return 0;
    default:
      return 0;
  }
}

HBITMAP CPlugInModuleV3::LoadBitmap() {
  if (!m_hHostResources) return nullptr;
  return static_cast<HBITMAP>(
      LoadImageA(m_hHostResources, MAKEINTRESOURCEA(m_nPictureId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

void CPlugInModuleV3::SetHostObject(int kind, void* value) {
  if (!value) return;
  if (kind == kHostPrinterData) m_pHostPrinterData = *static_cast<CApiPrinterData**>(value);
  else if (kind == kHostResourceModule) m_hHostResources = *static_cast<HMODULE*>(value);
}

HBITMAP CPlugInModuleV3::LoadPngBitmap(int width, int height) {
  if (!m_hHostResources || width <= 0 || height <= 0) return nullptr;
  HRSRC found = FindResourceW(m_hHostResources, MAKEINTRESOURCEW(m_nPictureId), u"PNGS");
  HGLOBAL loaded = found ? LoadResource(m_hHostResources, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return nullptr;
  HBITMAP picture = platform::CreateBitmapFromPng(bytes, SizeofResource(m_hHostResources, found), RGB(255, 255, 255));
  if (!picture) return nullptr;
  BITMAP source{};
  GetObjectW(picture, sizeof source, &source);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP scaled = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC from = CreateCompatibleDC(nullptr);
  HDC to = CreateCompatibleDC(nullptr);
  if (scaled && from && to) {
    HGDIOBJ oldFrom = SelectObject(from, picture);
    HGDIOBJ oldTo = SelectObject(to, scaled);
    SetStretchBltMode(to, HALFTONE);
    StretchBlt(to, 0, 0, width, height, from, 0, 0, source.bmWidth, source.bmHeight, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
  }
  if (from) DeleteDC(from);
  if (to) DeleteDC(to);
  DeleteObject(picture);
  return scaled;
}
