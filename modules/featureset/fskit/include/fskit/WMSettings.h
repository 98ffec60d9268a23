// CWMSettings: one watermark definition (a WatermarkRecord of the printer's list) and the
// measurement of its text in the font the definition names.
#pragma once

#include <windows.h>

#include "printerdata/WatermarkList.h"

class CApiPrinterData;
struct DriverSettingsRecord;

class CWMSettings {
 public:
  CWMSettings() : m_record{} {}
  virtual ~CWMSettings() = default;

  WatermarkRecord* Record() { return &m_record; }
  const WatermarkRecord* Record() const { return &m_record; }

  // The extent of entry's text in its face, size and style, in pixels of a memory context at
  // ten times the 96-dpi scale (a font height of -MulDiv(points, 960, 72)). The printer data,
  // DEVMODE and settings record are only required to be present: with any argument missing
  // width and height stay as they were; otherwise they are 0 when the text cannot be
  // measured. A face name longer than a LOGFONT's 31 characters is cut there.
  void MeasureText(CApiPrinterData* printerData, const WatermarkRecord* entry, const DEVMODEW* devmode,
                   const DriverSettingsRecord* settings, LONG* width, LONG* height) const;

  // The font MeasureText selects for the entry.
  static LOGFONTA FontOf(const WatermarkRecord& entry);

 private:
  WatermarkRecord m_record;
};
