// The page entry StartPage receives from the job: the page number in the low 32 bits and the
// page-order entry's flags in the high 32 bits. The bits below are those the page flows of the
// PDL modules read; the page-order builder owns their meaning.
#pragma once

#include <cstdint>

namespace pdlkit {

enum PageEntryFlag : int {
  kEntryPageInsert = 0,      // an insert sheet
  kEntryCover = 2,           // a cover sheet
  kEntryCoverName = 3,       // the sheet's Simplex block names it "Cover" (else "Page Insert")
  kEntryLastSheet = 4,       // first entry of the last sheet
  kEntrySecondPass = 5,      // first sheet side of the manual-duplex back pass
  kEntrySmartDuplex = 6,     // a sheet of the smart duplex rule
  kEntrySmartFront = 8,      // smart duplex: the first sheet's front
  kEntrySmartBack = 9,       // smart duplex: the first sheet's back
  kEntryNotCounted = 10,     // the page is not counted
  kEntryTransparency = 12,   // a transparency
};

inline uint32_t PageEntryNumber(uint64_t entry) { return static_cast<uint32_t>(entry); }
inline uint32_t PageEntryFlags(uint64_t entry) { return static_cast<uint32_t>(entry >> 32); }
inline bool HasPageEntryFlag(uint64_t entry, PageEntryFlag bit) { return (PageEntryFlags(entry) >> bit) & 1; }

}  // namespace pdlkit
