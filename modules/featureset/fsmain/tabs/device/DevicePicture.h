// CDevicePicture: the Device tab's picture area (control 1316): the outside 3D view library's
// picture of the printer with the options ticked in the option list, cached in a BMP file of
// the driver directory and named by the printer values "Device3DBmpName", "Device3DOptions"
// and "Device3DBmpSize"; a model-name box when the 3D picture is off; the job-storage icon and
// the printer-language logo over it. The tab owns it; everything runs on the sheet's thread.
//
// The library, its machine switches and the cache are the side panel's (panel/picture/
// Vis3DLibrary.h), of kind "Device": the cache file is "<driver directory><model token>
// Device<n>.bmp" with the first n whose file does not exist yet, and only a name of that
// pattern is ever read or written. The picture highlights nothing. "Device3DOptions" always
// names the options of the picture last made, so the cache file is reused only for them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panel/picture/Vis3DLibrary.h"

class CAPIMainControlSet;
class CApiPrinterData;
class CDeviceOptions;
class CPrinterCommonData;
struct SetupData;
struct ModelRecord;
struct DriverSettingsRecord;

class CDevicePicture {
 public:
  // The page's controls the area draws on.
  static constexpr int kPictureControl = 1316;
  static constexpr int kStorageIcon = 1833;
  static constexpr int kLanguageLogo = 1838;

  CDevicePicture();
  ~CDevicePicture();
  CDevicePicture(const CDevicePicture&) = delete;
  CDevicePicture& operator=(const CDevicePicture&) = delete;

  // The tab (for its resource module, pictures and the job-storage rule), its page and the
  // picture area in the page's client coordinates.
  void Bind(CAPIMainControlSet* tab, HWND page, const RECT& pictureRect);
  // The records; called at initialisation and whenever the tab takes new records.
  void SetRecords(CApiPrinterData* printerData, SetupData* setup, const ModelRecord* model,
                  DriverSettingsRecord* settings);

  // Whether the printer values go to the user's store (the printer data cannot be written),
  // as the tab found it; without it the initialisation asks the printer data.
  void SetPerUserStorage(bool perUserStorage) {
    m_perUserStorageKnown = true;
    m_perUserStorage = perUserStorage;
  }

  // The tab's initialisation (not for the universal driver, whose area always shows the
  // model-name box): the library loaded and bound by the machine switches, the stored cache
  // state read, the picture of the setup data's options made and saved.
  void InitDevicePicture();
  // The picture's options signature from the setup data's installed options, or from the
  // option list's states and installed mask; 0 for a model without input bins.
  uint32_t ComputePictureMaskFromSetup() const;
  uint32_t ComputePictureMaskFromList(const CDeviceOptions& options) const;
  uint32_t ComputePictureMaskFromStates(const std::vector<uint16_t>& states, uint32_t installedMask) const;
  // The view set up for the options of the mask (which becomes the picture's mask); false when
  // the picture is off, the model has no picture class or the library lacks an entry point.
  bool SetupDevicePicture(uint32_t optionMask);
  // The picture made at the area's size when the last set-up succeeded.
  void RenderDevicePicture();
  // The mask and size values written where they changed, then the picture into its cache
  // file; a file that cannot be written drops the three values, so the next tab makes it anew.
  void SaveDevicePicture();
  // The area painted: black, the picture (or the model-name box when the 3D picture is off),
  // the job-storage icon and the printer-language logo.
  void PaintDevicePicture(HDC dc);

  // The tab's activation: the picture refreshed once per activation, from the cache file when
  // the setup data's options are those of the cached picture.
  void OnActivate();
  // The tab's leaving (after the installed options are stored): the picture saved; the next
  // activation refreshes again.
  void OnLeave();
  // The tab's cancel: back to the picture of the options at initialisation, saved.
  void OnReset();
  // The tab's option clicks and auto-configuration: the picture of the list's options made,
  // the area invalidated (and painted at once unless the printer data serves the universal
  // driver).
  void FollowOptions(const CDeviceOptions& options);
  // The same with the list's states (one per installable option) and installed mask.
  void FollowOptionStates(const std::vector<uint16_t>& states, uint32_t installedMask);
  // The area repainted after a dialog (invalidated without erasing, painted at once unless the
  // universal driver).
  void Repaint();

  const RECT& Area() const { return m_area; }
  // 0 off, 1 on with the display-driver check failed, 2 on.
  uint32_t State() const { return m_state; }
  uint32_t OptionMask() const { return m_optionMask; }
  uint32_t InitialMask() const { return m_initialMask; }
  bool PictureOk() const { return m_pictureOk; }
  bool Stale() const { return m_stale; }
  bool NameFailed() const { return m_nameFailed; }
  const std::string& CachePath() const { return m_bitmapPath; }
  // The BMP file image shown; empty when there is none.
  const std::vector<uint8_t>& Picture() const { return m_picture; }
  bool StorageIconShown() const { return m_storageIconShown; }
  bool LanguageLogoShown() const { return m_languageLogoShown; }

  // The view distance for a model class and subclass and whether the left side is shown: the
  // side panel's, except that class 2 subclass 6 looks from the front; false for none.
  static bool Distance(uint32_t modelClass, uint32_t subclass, float* distance, bool* leftSide);
  // The logo picture of a printer-language code: a picture id, 0 to hide the logo control,
  // or -1 to draw nothing and leave the logo as it was.
  static int64_t LanguageLogo(uint8_t languageCode);
  // The model-name font height: fixed for the universal driver and by the first line's length
  // otherwise; without system metrics, the negative pixel height of the points at the DC's
  // vertical resolution.
  static int NameFontHeight(bool universal, size_t firstLineLength, bool systemMetrics, int logPixelsY);
  // The universal driver's model name the box shows: the stored "UniversalModelName" when the
  // universal driver is switched off for the printer, else the name the printer data holds;
  // when that is empty, the stored name (a printer of a print server, or switched off) or the
  // driver's name, from its last backslash on.
  std::u16string UniversalModelName();

 private:
  void PrepareDevicePicture();
  void MakeDeviceBitmapName();
  bool SetDevicePictureDistance();
  void DrawModelName(HDC dc);
  std::u16string PrinterText(const char* valueName);
  bool JobStorageSettingsInUse() const;
  template <class F>
  F Entry(const char* name) const {
    return m_library.Entry<F>(name);
  }

  CAPIMainControlSet* m_tab = nullptr;
  HWND m_page = nullptr;
  RECT m_area{0, 0, 0, 0};
  CApiPrinterData* m_data = nullptr;
  SetupData* m_setup = nullptr;
  const ModelRecord* m_model = nullptr;
  DriverSettingsRecord* m_settings = nullptr;
  std::unique_ptr<CPrinterCommonData> m_common;
  std::unique_ptr<vis3d::PictureCache> m_cache;
  vis3d::Library m_library;
  std::string m_directory;

  uint32_t m_state = 0;
  bool m_bound = false, m_shownThisActivation = false;
  uint32_t m_modelClass = 0, m_modelSubclass = 0;
  uint32_t m_initialMask = 0, m_optionMask = 0;
  bool m_pictureOk = false, m_stale = false, m_nameFailed = false;
  std::string m_bitmapPath;
  uint32_t m_bitmapSize = 0;
  std::vector<uint8_t> m_picture;
  uint32_t m_lastOptionsWritten = 0, m_lastBitmapSizeWritten = 0;
  bool m_perUserStorage = false, m_perUserStorageKnown = false;
  HBITMAP m_noPictureBitmap = nullptr;
  bool m_storageIconShown = false, m_languageLogoShown = false;
};
