// CColorPreview: the sample picture the panel shows in its colour-sample mode, adjusted with
// the colour settings of the current document as the colour adjustment dialog's preview
// adjusts it (colour/ColourPreviewRenderer.h): the picture by the colour mode, the model's
// colour engine and the sample kind (the panel's own, alternate set when asked), the preset
// the document names read from the printer's stored presets, or the document's brightness and
// contrast for black and white output.
//
// It keeps no settings: each paint reads the document's settings record, the stored presets
// and the picture afresh. It only reads the document: the preset is applied to a copy.
// Bound to the collection's printer data and the owner window, neither owned; one thread.
#pragma once

#include <windows.h>

#include <cstdint>

#include "colour/ColourList.h"
#include "colour/PreviewAdjust.h"
#include "printerdata/DataTypes.h"

class CApiCtrlSetCollection;
class CApiPrinterData;

class CColorPreview {
 public:
  // The background when the caller gives none.
  static constexpr COLORREF kDefaultBackground = 0x00C19762;
  // The panel's own picture set, by the same choice as the dialogs' set.
  static constexpr uint32_t kAlternateMonochromePicture = 2591;
  static constexpr uint32_t kAlternateNewerEnginePictures[3] = {2592, 2593, 2594};
  static constexpr uint32_t kAlternateOlderEnginePictures[3] = {2590, 2589, 2588};

  // collection may be null: the preview then draws nothing.
  CColorPreview(CApiCtrlSetCollection* collection, HWND owner);
  ~CColorPreview();
  CColorPreview(const CColorPreview&) = delete;
  CColorPreview& operator=(const CColorPreview&) = delete;

  // Paints the area of the owner's item itemId: the background (kDefaultBackground when null),
  // then, inside the insets (left, top, right, bottom; null: none), the adjusted picture
  // centred, a picture larger than the area cut to its middle part. Nothing without an owner
  // window, a collection or a model record; only the background when the picture is missing.
  void Draw(HDC target, int itemId, const int32_t* insets, const COLORREF* background, bool alternate);
  // Reads what the next picture shows: whether it is in colour, the brightness and contrast,
  // and the preset the document names. False without a model record.
  bool Refresh();

  bool InColour() const { return m_colour; }
  // The settings the picture is adjusted with: the document's, with the named preset applied.
  const DriverSettingsFields& Working() const { return m_working; }
  static uint32_t PictureId(bool colour, bool newerEngine, int32_t sampleKind, bool alternate);

 private:
  void ApplySelectedPreset();
  bool AdjustsPicture() const;

  CApiCtrlSetCollection* m_collection;
  CApiPrinterData* m_printerData = nullptr;
  ModelRecord* m_model = nullptr;
  SetupData* m_setup = nullptr;
  const DriverSettingsFields* m_settings = nullptr;
  HWND m_owner;
  bool m_colour = false;
  int16_t m_brightness = 0;
  int16_t m_contrast = 0;
  CColorList m_presets;
  DriverSettingsFields m_working{};
};
