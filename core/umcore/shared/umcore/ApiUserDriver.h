// CApiUserDriver: the user driver as the main feature set's print preview sees it, to page
// through a spooled document; and PageOrderEntry, one entry of a spooled document's
// playback order. The slot order is a binary contract between separately built libraries.
// The interface has no destructor: the preview never deletes the user driver.
#pragma once

#include <cstdint>

#include "printerdata/ObjArray.h"

class CApiPrintJob;

// One entry of the physical playback order of a spooled document.
struct PageOrderEntry {
  uint32_t page;   // 1-based page of the spooled document; 0 = a blank page
  uint32_t flags;  // PageOrderFlags and the page-order builder's own bits
};
static_assert(sizeof(PageOrderEntry) == 8);

enum PageOrderFlags : uint32_t {
  kPageOrderLastSheet = 0x10,      // first entry of the last sheet (last entry in simplex); set by the page order
  kPageOrderSecondPass = 0x20,     // first entry of the second pass of manual duplex
  kPageOrderBlankPlayed = 0x40,
  kPageOrderFromSpool = 0x80,      // set on the copy handed to the job's StartPage
  kPageOrderLastOfLastCopy = 0x200,
  // Set by the page order on entries made with the insert tray (cover blanks, the booklet entry
  // after its cover slot); the watermark prints on such a page only when asked to print on covers.
  kPageOrderInsertTray = 0x400,
  kPageOrderTransparency = 0x1000,
};

// The page-order entries that print on one preview sheet.
struct PreviewSheetRange {
  uint32_t firstEntry;
  uint32_t lastEntry;
};

class CApiUserDriver {
 public:
  virtual void ReplayPhysicalPage(int index, CApiPrintJob* job) = 0;
  virtual void ReplayPosterView(int viewIndex, CApiPrintJob* job) = 0;
  // Sheets of the preview, -1 on failure; *last tells whether the list is complete.
  virtual int GetPreviewSheets(CApiPrintJob* job, CObjArray<PreviewSheetRange>* sheets, bool* last) = 0;
  virtual int FreePreviewSheets(CObjArray<PreviewSheetRange>* sheets) = 0;
  virtual uint32_t GetPhysicalPageCount(CApiPrintJob* job) = 0;
  virtual bool IsMixedPaperAccepted(CApiPrintJob* job) = 0;

 protected:
  ~CApiUserDriver() = default;
};
