// CPageOrder: the physical playback order of a spooled document. From the page count, the
// job's driver settings and its printer data it lays out booklets (with covers and fold
// sets), transparency interleaves, manual duplex passes, groups of pages per sheet, cover,
// insert and input-bin-change sheets, and reverses the order for reverse and face-up output.
// The user driver makes one, asks it once, copies the order out and deletes it.
#pragma once

#include <cstdint>

#include "umcore/ApiUserDriver.h"

class CPrintJob;
struct DriverSettingsRecord;

class CPageOrder {
 public:
  // pageCount: pages spooled (at least 1). The settings record belongs to the job's DEVMODE;
  // Build writes a few fields back into it.
  CPageOrder(uint32_t pageCount, DriverSettingsRecord* settings, CPrintJob* job);
  virtual ~CPageOrder();
  CPageOrder(const CPageOrder&) = delete;
  CPageOrder& operator=(const CPageOrder&) = delete;

  // Computes the order. *count: its entries; *problem: the booklet was changed in a way the
  // user must confirm. pageFlags (one byte per page, 1 = the page changes input bin) may be
  // null; with it the builder may clear flags of pages it moved and then sets
  // *sourcesChanged. inputBins: one per page, or null. Answers the order (owned by this
  // object), or null without settings or memory.
  PageOrderEntry* Build(uint32_t* count, bool* problem, uint8_t* pageFlags, bool* sourcesChanged,
                        const uint32_t* inputBins);
  // A copy of the order for the caller (delete[]), or null when there is none.
  PageOrderEntry* GetOrder();

 private:
  uint32_t m_pageCount;
  DriverSettingsRecord* m_settings;
  CPrintJob* m_job;
  PageOrderEntry* m_result = nullptr;
  uint32_t m_resultCount = 0;
};
