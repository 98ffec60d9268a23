// COutput3D: the picture of the configured printer seen from its output side, with the
// selected output bin (or mailbox) highlighted, for the settings panel. The outside 3D
// printer-view library draws it ("Vis3Da_..." entry points, bound by name); because that is
// slow, the last picture is kept in a BMP file in the driver directory, described by the
// printer values "Output3DBmpName", "Output3DOptions", "Output3DBmpSize" and
// "Output3DHighLight" (in the user's store when the printer data cannot be written). The
// machine values "Show3D" and "Disable3D" under HKLM "SOFTWARE\Zembria Orlo\Shared Files"
// turn the picture off; any missing piece leaves it empty, nothing is shown to the user.
//
// The cache file's name is this system's own pattern in the driver directory
// ("<driver directory><model token>Output<n>.bmp"): a stored name of another form or place
// is not read or written. A cache file that is a link, or that is not one whole BMP image
// (BmpFileImage.h), is not used and the picture is made again; a new picture is written to a
// new owner-only file that then replaces the name, so a link planted there is replaced, never
// written through.
#pragma once

#include <windows.h>

#include "panel/picture/Vis3DLibrary.h"
#include "win/devmode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CApiPrinterData;
class CPrinterCommonData;

class COutput3D {
 public:
  // pictureWindow: the panel's picture control, the first argument of the picture calls;
  // rect: the picture area (its size is the picture's).
  COutput3D(HWND pictureWindow, CApiPrinterData* data, const RECT& rect);
  virtual ~COutput3D();
  COutput3D(const COutput3D&) = delete;
  COutput3D& operator=(const COutput3D&) = delete;

  // 1 when the picture data could be prepared, 0 when the printer data lacks a DEVMODE,
  // settings or setup data. Renders or loads the picture and saves the state once.
  int Initialize();
  // The BMP file image (file header, information header, pixels), or null.
  const uint8_t* GetBitmap() const { return m_bitmap.empty() ? nullptr : m_bitmap.data(); }
  uint32_t GetBitmapSize() const { return static_cast<uint32_t>(m_bitmap.size()); }

  // The highlight code of an output-bin code and of a mailbox number for the model (kind,
  // family); for the tests of the tables.
  static uint32_t BinHighlight(uint32_t binCode, uint32_t kind, uint32_t family, uint32_t stapleWord,
                               const std::vector<uint16_t>& installedOptionCodes);
  static bool MailboxHighlight(uint32_t number, bool mailboxOn, uint32_t kind, uint32_t family,
                               const std::vector<uint16_t>& installedOptionCodes, uint32_t* code);
  // The cache file name for a driver name and number (the model token rule).
  static std::string CacheFileName(const std::string& driverDirectory, const std::u16string& driverName, int number);

 private:
  // The longest cache file path, in characters.
  static constexpr size_t kPathLimit = 129;
  template <class F>
  F Entry(const char* name) const {
    return m_library.Entry<F>(name);
  }
  void LoadStoredState();
  bool NewCacheName();
  void SetUp();
  void Render();
  void Highlight();
  bool ReadCacheFile();
  void Save();

  HWND m_window = nullptr;
  CApiPrinterData* m_data = nullptr;
  RECT m_rect{};
  const DEVMODEW* m_devMode = nullptr;
  const uint8_t* m_settings = nullptr;
  const uint8_t* m_setup = nullptr;
  std::unique_ptr<CPrinterCommonData> m_common;
  vis3d::Library m_library;
  std::unique_ptr<vis3d::PictureCache> m_cache;
  uint32_t m_viewMode = 0;
  uint32_t m_kind = 0, m_family = 0;
  uint32_t m_options = 0, m_storedOptions = 0;
  std::vector<uint8_t> m_bitmap;
  uint32_t m_storedSize = 0;
  uint32_t m_highlight = 0, m_storedHighlight = 0;
  uint32_t m_lastCode = 0;
  std::string m_cachePath;
  std::string m_directory;
  bool m_noCacheFile = false, m_renderNeeded = false, m_setUp = false, m_rendered = false, m_saved = false;
  bool m_userStore = false;
  bool m_hasOutputBins = false;
  uint32_t m_binCode = 0;
  std::vector<uint16_t> m_optionCodes;
};
