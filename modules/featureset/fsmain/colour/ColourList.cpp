/*
 * Keeps presets in a singly linked list that owns its entries, and carries one preset's values to
 * and from the driver settings record. Insertion, removal and search all work through a single
 * cursor. A list with entries has its cursor on one of them, and Add and Remove rely on this
 * without a check. Replace is built from Find, Remove and Add, so an entry's new place follows
 * from where each of them leaves the cursor.
 */
#include "colour/ColourList.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "fsmain/SettingsModelColourAdjustment.h"

static_assert(sizeof(DriverSettingsFields::ColorAdjHue) + sizeof(DriverSettingsFields::ColorAdjValues) ==
              sizeof(ColorAdjustValues));
static_assert(offsetof(DriverSettingsFields, ColorAdjValues) ==
              offsetof(DriverSettingsFields, ColorAdjHue) + sizeof(DriverSettingsFields::ColorAdjHue));
// The twelve floats after the hue rotation lie in the same order in both.
static_assert(sizeof(ColorAdjustValues) - offsetof(ColorAdjustValues, sectorHue) ==
              sizeof(DriverSettingsFields::ColorAdjValues));

namespace {
constexpr float kDefaultCurveStep = 48.6667f;
}  // namespace

CColorListEntry::CColorListEntry() {
  float point = 0.0f;
  for (float& p : curve.point) {
    p = point;
    point += kDefaultCurveStep;
  }
}

CColorListEntry::CColorListEntry(int32_t id, const ColorAdjustValues& values, int32_t method, int32_t hueTarget,
                                 int32_t sampleKind, const ColorCurvePoints& curve)
    : id(id), method(method), hueTarget(hueTarget), sampleKind(sampleKind), values(values), curve(curve) {}

// The members' default initialisers have already made this an empty list, so the Clear inside the
// assignment finds nothing to free.
CColorList::CColorList(const CColorList& other) { *this = other; }

CColorList::~CColorList() { Clear(); }

CColorList& CColorList::operator=(const CColorList& other) {
  if (this == &other) return *this;
  Clear();
  // Add moves the cursor, so the other list's position is kept as an index and walked to
  // afterwards: a cursor on the third entry gives 2, hence two steps from the first. If Add fails
  // partway, the checks in that walk keep the cursor inside the shorter copy.
  int32_t cursorAt = -1;
  int32_t index = 0;
  for (const CColorListEntry* e = other.m_first; e; e = e->next, ++index) {
    if (e == other.m_cursor) cursorAt = index;
    if (!Add(e->id, e->values, e->method, e->hueTarget, e->sampleKind, e->curve)) break;
  }
  m_cursor = m_first;
  for (int32_t i = 0; i < cursorAt && m_cursor && m_cursor->next; ++i) m_cursor = m_cursor->next;
  return *this;
}

bool CColorList::IsFull() const {
  CColorListEntry* trial = new (std::nothrow) CColorListEntry;
  delete trial;
  return trial == nullptr;
}

void CColorList::Clear() {
  while (m_first) {
    CColorListEntry* next = m_first->next;
    delete m_first;
    m_first = next;
  }
  m_cursor = nullptr;
  m_count = 0;
}

bool CColorList::Add(int32_t id, const ColorAdjustValues& values, int32_t method, int32_t hueTarget,
                     int32_t sampleKind, const ColorCurvePoints& curve) {
  if (id < 0) return false;
  auto* entry = new (std::nothrow) CColorListEntry(id, values, method, hueTarget, sampleKind, curve);
  if (!entry) return false;
  if (!m_first) {
    m_first = entry;
  } else {
    // The new entry takes over the successor before the cursor entry is relinked, otherwise the
    // rest of the list would be lost. With the cursor on A in A, B, adding X gives A, X, B.
    entry->next = m_cursor->next;
    m_cursor->next = entry;
  }
  m_cursor = entry;
  ++m_count;
  return true;
}

bool CColorList::Remove() {
  if (!m_first) return false;
  CColorListEntry* gone = m_cursor;
  if (gone == m_first) {
    m_first = gone->next;
    m_cursor = m_first;
  } else {
    // Entries have no back link, so the predecessor is searched from the front; the loop ends
    // because the cursor entry is in the list and is not the first.
    CColorListEntry* before = m_first;
    while (before->next != gone) before = before->next;
    before->next = gone->next;
    m_cursor = gone->next ? gone->next : before;
  }
  delete gone;
  --m_count;
  return true;
}

bool CColorList::Replace(int32_t id, const ColorAdjustValues& values, int32_t method, int32_t hueTarget,
                         int32_t sampleKind, const ColorCurvePoints& curve) {
  if (id < 0) return false;
  // In 0, 1, 2, 3, replacing 1 gives 0, 2, 1, 3: Remove leaves the cursor on 2 and Add inserts
  // after it. An unknown id goes to the end, since the failed Find has put the cursor on the first
  // entry and the loop walks it to the last.
  if (Find(id)) {
    // The new entry must be allocated before the old one goes, so that a failure keeps it.
    if (IsFull()) return false;
    Remove();
  } else if (!IsEmpty()) {
    while (!IsAtEnd()) MoveNext();
  }
  return Add(id, values, method, hueTarget, sampleKind, curve);
}

bool CColorList::MoveNext() {
  if (IsAtEnd()) return false;
  m_cursor = m_cursor->next;
  return true;
}

bool CColorList::GetCurrent(CColorListEntry& out) const {
  if (!m_cursor) return false;
  out = *m_cursor;
  return true;
}

bool CColorList::Find(int32_t id) {
  if (!m_first) return false;
  for (CColorListEntry* e = m_first; e; e = e->next) {
    if (e->id == id) {
      m_cursor = e;
      return true;
    }
  }
  m_cursor = m_first;
  return false;
}

void ApplyColorEntry(const CColorListEntry& entry, DriverSettingsFields* settings) {
  float values[settingsmodel::kAdjustmentValues];
  static_assert(sizeof values == sizeof(DriverSettingsFields::ColorAdjValues));
  // The copy starts 4 bytes in, past the integer hueRotation, and takes the 48 bytes from
  // sectorHue to blue.
  std::memcpy(values, reinterpret_cast<const uint8_t*>(&entry.values) + offsetof(ColorAdjustValues, sectorHue),
              sizeof values);
  // The settings hold the hue rotation as a float (the job control, the checks of the record
  // and the panel read it so); the preset holds whole degrees.
  settingsmodel::ApplyAdjustment(settings, static_cast<uint32_t>(entry.method), static_cast<uint32_t>(entry.hueTarget),
                                 static_cast<uint32_t>(entry.sampleKind), entry.values.hueRotation, values);
}

ColorAdjustValues ColorValuesOf(const DriverSettingsFields* settings) {
  ColorAdjustValues values;
  values.hueRotation = HueRotationDegrees(settings);
  std::memcpy(reinterpret_cast<uint8_t*>(&values) + offsetof(ColorAdjustValues, sectorHue), settings->ColorAdjValues,
              sizeof settings->ColorAdjValues);
  return values;
}
