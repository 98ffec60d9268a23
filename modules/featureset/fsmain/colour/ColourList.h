// A printer's colour presets in memory: CColorListEntry (one preset: an id, the adjustment
// method, the hue it moves, the preview's sample picture, the adjustment block and a six-point
// tone curve) and CColorList, a singly linked list of entries it owns with a cursor. The
// stored form is read and written by colour/ColourListStore.h.
#pragma once

#include <cstdint>

#include "colour/ColourListLayout.h"
#include "fsmain/DriverSettingsLayout.h"

class CColorListEntry {
 public:
  // All values zero and the curve 0, 48.6667, 97.3334, ... (each point the one before plus
  // 48.6667, summed in single precision).
  CColorListEntry();
  CColorListEntry(int32_t id, const ColorAdjustValues& values, int32_t method, int32_t hueTarget,
                  int32_t sampleKind, const ColorCurvePoints& curve);
  // Copies carry the link too: only the list sets it when it inserts.
  CColorListEntry(const CColorListEntry&) = default;
  CColorListEntry& operator=(const CColorListEntry&) = default;

  int32_t id = 0;
  int32_t method = 0;
  int32_t hueTarget = 0;
  int32_t sampleKind = 0;
  ColorAdjustValues values;
  ColorCurvePoints curve;
  CColorListEntry* next = nullptr;
};

class CColorList {
 public:
  CColorList() = default;
  CColorList(const CColorList& other);
  ~CColorList();
  // Copies every entry of the other list in order; the cursor takes the other's position.
  CColorList& operator=(const CColorList& other);

  bool IsEmpty() const { return m_first == nullptr; }
  // True when one more entry cannot be allocated.
  bool IsFull() const;
  void Clear();
  void Rewind() { m_cursor = m_first; }
  // Inserts after the cursor (first in an empty list) and moves the cursor to the new entry;
  // false, the list unchanged, for a negative id or when memory runs out.
  [[nodiscard]] bool Add(int32_t id, const ColorAdjustValues& values, int32_t method, int32_t hueTarget,
                         int32_t sampleKind, const ColorCurvePoints& curve);
  // Removes the cursor entry; the cursor moves to its successor, or to its predecessor when it
  // was the last. False when the list is empty.
  bool Remove();
  // Puts the preset with that id back with new values where Find, Remove and Add leave it
  // (one place after its old successor; a last entry stays last). An id not in the list is
  // added after the cursor, and no other preset is removed.
  [[nodiscard]] bool Replace(int32_t id, const ColorAdjustValues& values, int32_t method, int32_t hueTarget,
                             int32_t sampleKind, const ColorCurvePoints& curve);
  bool MoveNext();
  bool IsAtEnd() const { return m_cursor == nullptr || m_cursor->next == nullptr; }
  // Copies the cursor entry, its link included; false without a cursor.
  bool GetCurrent(CColorListEntry& out) const;
  // The cursor stays on the first entry with that id (true), or goes back to the first entry.
  bool Find(int32_t id);
  int32_t GetCount() const { return m_count; }
  // Fields of the cursor entry; the list must not be empty.
  int32_t GetCurrentMethod() const { return m_cursor->method; }
  int32_t GetCurrentHueTarget() const { return m_cursor->hueTarget; }
  int32_t GetCurrentSampleKind() const { return m_cursor->sampleKind; }
  float GetCurrentCurvePoint(int index) const { return m_cursor->curve.point[index]; }

 private:
  int32_t m_count = 0;
  CColorListEntry* m_first = nullptr;
  CColorListEntry* m_cursor = nullptr;
};

// Copies a preset into the document settings: the method and hue target into their bits of
// ColorAdjFlags (its other bits unchanged), the sample kind and the adjustment block (the hue
// rotation as the settings' float). The curve and the selected preset's id are not touched.
void ApplyColorEntry(const CColorListEntry& entry, DriverSettingsFields* settings);
// The adjustment block the document settings hold (ColorAdjHue to the end of ColorAdjValues):
// the settings keep the hue rotation as a float, the preset as whole degrees (rounded).
ColorAdjustValues ColorValuesOf(const DriverSettingsFields* settings);
