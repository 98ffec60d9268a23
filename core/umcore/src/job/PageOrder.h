// CPageOrder: the physical playback order of a spooled document. From the page count, the
// job's driver settings and its printer data it lays out booklets (with covers and fold
// sets), transparency interleaves, manual duplex passes, groups of pages per sheet, cover,
// insert and input-bin-change sheets, and reverses the order for reverse and face-up output.
// The user driver makes one, asks it once, copies the order out and deletes it.
#pragma once

#include <cstdint>
#include <vector>

#include "umcore/ApiUserDriver.h"

class CPrintJob;
struct DriverSettingsRecord;

// The entry bits that the page order sets (PageOrderFlags holds the replay's own bits).
enum PageOrderBuildFlags : uint32_t {
  kPageOrderInsertSheet = 0x1,       // a blank or page on a page-insert sheet
  kPageOrderCoverSide = 0x4,         // a blank or page on a cover sheet; the booklet's cover slot
  kPageOrderCoverSheet = 0x8,        // one entry of each printed cover
  kPageOrderLastPage = 0x100,        // smart or manual duplex: the last page (every page when one sheet side holds all)
  kPageOrderDuplexInsert = 0x800,    // page-insert sheets of modes 0 and 1 in duplex
};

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
  using List = std::vector<PageOrderEntry>;

  // What the settings, setup data and model say, read once at the start of Build.
  struct Inputs {
    bool duplex = false, manualDuplex = false, separator = false;
    bool booklet = false;
    uint32_t bookletKind = 0;       // 0 left-edge, 1 right-edge binding
    bool pageInsert = false;
    bool interleave = false;
    bool foldSets = false;          // fold word bit 9 with fold-set mode 1
    bool foldOutput = false;        // the booklet goes folded into the fold unit's bin
    bool alwaysReverseFaceUp = false;
    bool smart = false;
    uint32_t pagesPerSheet = 1;
    uint32_t foldSetLimit = 0;
    bool foldCountInStapleCount = false;  // the model keeps the sheets per fold set in the staple count
  };

  // Cover settings, read again where a step has changed them.
  bool CoverOn() const;
  bool FrontCoverOnly() const;
  bool FrontAndBackCovers() const;
  uint32_t CoverSides() const;
  bool CoverSide(int bit) const { return (CoverSides() >> bit) & 1u; }
  bool CoverInnerSide() const { return CoverSide(6); }
  void SetCoverInnerSide(bool on);

  void ReadInputs();
  void RunSteps();
  bool CopyResult();
  void FaceUpReversal();
  void MarkLastSheet();

  // List edits; positions are 0-based indexes into m_list. A position past the end appends.
  void InsertBlank(size_t at, uint32_t flags = 0);
  void AppendBlank(uint32_t flags = 0) { InsertBlank(m_list.size(), flags); }
  size_t FindPage(uint32_t page) const;  // m_list.size() when absent
  bool PageFlag(uint32_t page) const;    // page 1-based
  void ClearPageFlag(uint32_t page);
  uint32_t OriginalFlags(uint32_t page) const;
  // Replaces the list by these page numbers; each page keeps the flags it had.
  void TakePages(const std::vector<uint32_t>& pages);

  // Steps (PageOrderSheets.cpp).
  void InputBinBlanks(uint32_t firstIndex, uint32_t endIndex);
  void Interleave();
  void ManualDuplex();
  void PagesPerSheet();
  // PageOrderInserts.cpp.
  std::vector<uint32_t> InsertPages() const;
  void PageInserts();
  // PageOrderCovers.cpp.
  void Covers();
  void FrontCoverStep();
  void BackCoverStep();
  void ClearBackCoverPageFlags();
  // PageOrderBooklet.cpp.
  void Booklet();
  uint32_t CoverType() const;
  void ImposePlain(std::vector<uint32_t>& slots, uint32_t first, uint32_t last, size_t start) const;
  void ImposeCovered(std::vector<uint32_t>& slots, uint32_t type) const;

  uint32_t m_pageCount;
  DriverSettingsRecord* m_settings;
  CPrintJob* m_job;
  PageOrderEntry* m_result = nullptr;
  uint32_t m_resultCount = 0;

  Inputs m_in;
  List m_list;
  uint32_t m_coverOffset = 0;   // sides counted without an entry of their own
  uint32_t m_secondCounter = 0;
  bool m_reverse = false;
  bool m_faceUp = false;
  uint8_t* m_pageFlags = nullptr;
  const uint32_t* m_inputBins = nullptr;
  bool m_sourcesChanged = false;
  bool m_pagesPerSheetDone = false;
  bool m_bookletCoverDone = false;
  bool m_finalDirection = false;
  bool m_faceUpDone = false;
  bool m_reverseDone = false;
  bool m_problem = false;
};
