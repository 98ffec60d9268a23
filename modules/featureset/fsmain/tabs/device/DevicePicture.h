// CDevicePicture: the Device tab's picture area (control 1316): the outside 3D view library's
// picture of the printer with the options ticked in the option list, cached in a BMP file of
// the driver directory and named by the printer values "Device3DBmpName", "Device3DOptions"
// and "Device3DBmpSize"; a model-name box when the 3D picture is off; the job-storage icon and
// the printer-language logo over it. The tab owns it; everything runs on the sheet's thread.
#pragma once

#include <windows.h>

#include <cstdint>

class CAPIMainControlSet;
class CApiPrinterData;
class CDeviceOptions;
struct SetupData;
struct ModelRecord;
struct DriverSettingsRecord;

class CDevicePicture {
 public:
  CDevicePicture() = default;
  ~CDevicePicture();
  CDevicePicture(const CDevicePicture&) = delete;
  CDevicePicture& operator=(const CDevicePicture&) = delete;

  // The tab (for its resource module, printer data and language helpers), its page and the
  // picture area in the page's client coordinates.
  void Bind(CAPIMainControlSet* tab, HWND page, const RECT& pictureRect);
  // The records; called at initialisation and whenever the tab takes new records.
  void SetRecords(CApiPrinterData* printerData, SetupData* setup, const ModelRecord* model,
                  DriverSettingsRecord* settings);

  // The tab's initialisation (not for the universal driver).
  void InitDevicePicture();
  uint32_t ComputePictureMaskFromSetup() const;
  uint32_t ComputePictureMaskFromList(const CDeviceOptions& options) const;
  bool SetupDevicePicture(uint32_t optionMask);
  void RenderDevicePicture();
  void SaveDevicePicture();
  void PaintDevicePicture(HDC dc);

  // The tab's activation: the picture refreshed once per activation.
  void OnActivate();
  // The tab's leaving: the next activation refreshes again.
  void OnLeave();
  // The tab's cancel: back to the picture of the options at initialisation.
  void OnReset();
  // The tab's option clicks and auto-configuration: the picture of the list's options made,
  // the area invalidated (and painted at once unless the printer data serves the universal
  // driver).
  void FollowOptions(const CDeviceOptions& options);
  // The area repainted after a dialog (invalidated without erasing, painted at once unless the
  // universal driver).
  void Repaint();

  const RECT& Area() const { return m_area; }

 private:
  HWND m_page = nullptr;
  RECT m_area{0, 0, 0, 0};
};
