// CJobEntry: the user driver's state of one spooler job besides the job itself: spooling,
// page order, driver-made copies and capture. Built by StartDoc (only when the printer's
// model record exists), freed with the job.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "printerdata/ObjArray.h"
#include "umcore/ApiUserDriver.h"

class CPrintJob;

// The input bin and paper size in force when a page began.
struct PageMediaEntry {
  int16_t inputBin;   // dmDefaultSource
  int16_t paperSize;  // dmPaperSize
};
static_assert(sizeof(PageMediaEntry) == 4);

// A brush record met while spooling, kept for the pages replayed after it in the page order
// but before it in the document.
struct CarriedBrush {
  uint32_t page;                // pages started when it arrived
  std::vector<uint8_t> record;  // the whole record, head first
};

// Where the scan of the spooled record stream for brush records stands between buffers.
struct SpoolRecordScan {
  uint32_t skip = 0;            // bytes of a record to pass over at the next buffer's start
  uint32_t missing = 0;         // bytes of the brush record being collected still to come
  std::vector<uint8_t> partial; // the brush record being collected
  bool broken = false;          // the stream lost its record heads: no further brushes kept
};

struct CJobEntry {
  CPrintJob* job = nullptr;

  // Spooling for reordering
  bool spooling = false;
  HANDLE spoolFile = INVALID_HANDLE_VALUE;
  uint32_t pageCount = 0;
  uint64_t lastNodeOffset = 0;
  uint64_t secondOffset = 0;
  bool prologuePresent = false;
  bool spoolFailure = false;
  bool abortOnSpoolFailure = false;
  uint32_t sheetThreshold = 0;  // 0 = none
  bool spoolDamaged = false;    // a replay met a spool file it cannot read
  SpoolRecordScan brushScan;
  std::vector<CarriedBrush> carriedBrushes;
  uint64_t carriedBytes = 0;

  // Page order and replay
  std::vector<PageOrderEntry> pageOrder;  // empty = none
  bool orderBuilt = false;
  int32_t replayCounter = 0;
  int32_t secondCounter = 0;
  int32_t currentPage = 0;
  bool blankPage = false;       // the next direct EndPage passes 1 and clears it
  bool rebuildWithoutSeparator = false;
  bool lastCopy = false;
  bool cancelled = false;
  bool mixedPaperAccepted = false;
  CObjArray<PageMediaEntry> pageMedia;
  std::vector<uint8_t> pageFlags;  // one per spooled page

  // Copies and capture
  int32_t copies = 1;           // copies the driver makes itself; 1 = none
  int32_t replayCopies = 0;     // copies the printer makes, applied on replay when above 1
  bool outputCapture = false;
  HANDLE captureFile = INVALID_HANDLE_VALUE;

  uint16_t modelWord = 0;       // the model record's word that StartDoc copies

  // The document-record handler's own flags
  bool decisionMade = false;
  bool spoolDecided = false;
  bool documentRecordSeen = false;

  // The policy check: done once per job by the rendering side's own login
  bool policyChecked = false;
  bool policyRefused = false;
};
