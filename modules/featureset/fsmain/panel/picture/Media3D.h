// CMedia3D: the picture of the configured printer that the settings panel shows in its
// printer-picture mode, with the part that feeds the chosen paper source highlighted. The
// outside 3D printer-view library draws it (Vis3DLibrary.h: the library, its machine switches
// and the picture cache, here of kind "Media": the printer values "Media3DBmpName",
// "Media3DOptions", "Media3DBmpSize", "Media3DHighLight" and the file
// "<driver directory><model token>Media1.bmp").
//
// The picture shown is made fresh whenever the view is set up and rendered; the stored values
// only say whether the cache file is still current, and are written back once per panel.
// Every step without the library, a binding, a model class or a picture leaves the picture
// empty: the panel then shows its background.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panel/picture/Vis3DLibrary.h"

class CApiPrinterData;
class CPrinterCommonData;

class CMedia3D {
 public:
  explicit CMedia3D(CApiPrinterData* data);
  ~CMedia3D();
  CMedia3D(const CMedia3D&) = delete;
  CMedia3D& operator=(const CMedia3D&) = delete;

  // Loads and binds the library and prepares the cache state (the panel's WM_INITDIALOG; not
  // for the universal driver). The state: 0 off, 1 on with the display-driver check failed,
  // 2 on.
  void Load();
  uint32_t State() const { return m_state; }
  // The picture prepared once: option mask, view set up, picture made (the panel's
  // WM_INITDIALOG); width and height: the picture area above the mode buttons.
  void PrepareOnce(int width, int height);
  // The view set up again and the picture made again (the panel's RefreshAll).
  void Rebuild(int width, int height);
  // The option mask of the installed options and input bins.
  uint32_t ComputeOptionMask();
  // The printer values and the cache file written back (once per panel).
  void Save();

  // The BMP file image shown, empty when there is none.
  const std::vector<uint8_t>& Picture() const { return m_picture; }
  bool Stale() const { return m_stale; }
  const std::string& CachePath() const { return m_cachePath; }

  // The distance of the view for a model class and subclass, and whether the left side is
  // shown; false for a model without one.
  static bool Distance(uint32_t modelClass, uint32_t subclass, float* distance, bool* leftSide);
  // The part highlighted for a paper source: false when the source has no rule; *part stays
  // unset (and *call false) where the rule makes no call. installed: the setup data's
  // installed-options mask.
  static bool HighlightPart(int32_t source, uint32_t modelClass, uint32_t subclass, bool flag17, uint32_t installed,
                            bool* call, uint32_t* part);

 private:
  bool Setup();
  void Render(int width, int height);
  bool SetHighlight(int32_t source);
  bool BinsReassigned() const;
  int32_t CurrentSource();
  void MakeName();
  template <class F>
  F Entry(const char* name) const {
    return m_library.Entry<F>(name);
  }

  CApiPrinterData* m_data;
  std::unique_ptr<CPrinterCommonData> m_common;
  std::unique_ptr<vis3d::PictureCache> m_cache;
  vis3d::Library m_library;
  std::string m_directory;
  uint32_t m_state = 0;
  bool m_prepared = false, m_pictureOk = false, m_saved = false;
  bool m_nameFailed = false, m_stale = false;
  uint32_t m_currentHighlight = 0;
  int32_t m_storedHighlight = 0;
  uint32_t m_modelClass = 0, m_modelSubclass = 0;
  bool m_modelFlag17 = false;
  std::string m_cachePath;
  uint32_t m_bitmapSize = 0;
  std::vector<uint8_t> m_picture;
  uint32_t m_optionMask = 0;
  uint32_t m_lastOptionsWritten = 0, m_lastBitmapSizeWritten = 0;
  int32_t m_lastHighlightWritten = 0;
};
