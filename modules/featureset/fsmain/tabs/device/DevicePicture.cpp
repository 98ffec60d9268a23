// The Device tab's picture area: placeholder bodies until the picture is written.
#include "tabs/device/DevicePicture.h"

CDevicePicture::~CDevicePicture() = default;
void CDevicePicture::Bind(CAPIMainControlSet*, HWND page, const RECT& pictureRect) {
  m_page = page;
  m_area = pictureRect;
}
void CDevicePicture::SetRecords(CApiPrinterData*, SetupData*, const ModelRecord*, DriverSettingsRecord*) {}
void CDevicePicture::InitDevicePicture() {}
uint32_t CDevicePicture::ComputePictureMaskFromSetup() const { return 0; }
uint32_t CDevicePicture::ComputePictureMaskFromList(const CDeviceOptions&) const { return 0; }
bool CDevicePicture::SetupDevicePicture(uint32_t) { return false; }
void CDevicePicture::RenderDevicePicture() {}
void CDevicePicture::SaveDevicePicture() {}
void CDevicePicture::PaintDevicePicture(HDC) {}
void CDevicePicture::OnActivate() {}
void CDevicePicture::OnLeave() {}
void CDevicePicture::OnReset() {}
void CDevicePicture::FollowOptions(const CDeviceOptions&) {}
void CDevicePicture::Repaint() {}
