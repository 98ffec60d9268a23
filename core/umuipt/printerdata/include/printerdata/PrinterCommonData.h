// CPrinterCommonData: the model's item lists that the user-interface side asks for again and
// again (input bins, paper sizes, media types, installable options, output bins, finishers,
// paper extras), built from the model capability records of one printer data object on first
// request and kept until Clear. It also finds option-state and default-resolution records,
// reads the bin-reassignment table, and computes the two part masks of the printer picture.
//
// Ownership: the object owns every list it hands out (pointers stay valid until Clear, Reset
// or destruction). The printer data is not owned and must outlive the object; the model chain
// must not be loaded again while lists hold record pointers into it (call Clear first). Lists
// other than the option flags and the media types do not follow later changes: Clear drops
// them. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>

#include "printerdata/DataTypes.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/RecordField.h"

class CApiPrinterData;

// An input bin, output bin or paper size: the record in the model chain and a flag (installed
// for bins, offered for paper sizes; 1 or 0).
struct InstallItem {
  const ModelCapabilityRecord* record;
  uint8_t flag;
};

// An installable option: its record, the installed flag (1 or 0), and a state word that
// callers set and only ComputeOptionFeatureMask reads (in its non-zero mode).
struct OptionItem {
  const ModelCapabilityRecord* record;
  uint8_t installed;
  uint16_t state;
};

// Whole copies of a media-type record (22 bytes) and of a finisher record (36 bytes), head
// included; the bytes past a shorter record are zero.
struct MediaTypeCopy {
  uint8_t bytes[22];
};
struct FinisherCopy {
  uint8_t bytes[36];
};

class CPrinterCommonData {
 public:
  // Nothing attached: every list and count answers failure or 0.
  CPrinterCommonData();
  // Attaches the printer data (null allowed).
  explicit CPrinterCommonData(CApiPrinterData* printerData);
  ~CPrinterCommonData();
  CPrinterCommonData(const CPrinterCommonData&) = delete;
  CPrinterCommonData& operator=(const CPrinterCommonData&) = delete;

  // Frees every list and sets every pointer and count to zero (nothing attached).
  void Reset();
  // Takes the printer data and its model record (GetModelInfo). Lists built for an earlier
  // printer data stay until Clear.
  void Attach(CApiPrinterData* printerData);
  // Frees the owned lists; the counts stay.
  void Clear();

  // Lists. Each sets *count to 0 and *list to null first, then answers true with the list
  // and its length, or false when there is no list (no printer data, no out pointer, no items,
  // a record missing, no memory). A list whose building failed is not kept.
  //
  // Input bins (category 5), flags 0 until SetMediaSourceInstallFlag marks them.
  bool GetInputBins(InstallItem** list, int* count);
  // Paper sizes (category 3) with their offered flags: code 266 is never offered; A3 (8) and
  // B4 (12) are not when the driver settings' byte 1816 bit 2 is set or the model's flags B
  // bit 19 is clear.
  bool GetPaperSizes(InstallItem** list, int* count);
  // Media types (category 4), rebuilt when CountMediaTypes changes. True with count 0 and
  // no list when the model's flags A bit 3 is clear (the model offers none); false without a
  // model record.
  bool GetMediaTypes(MediaTypeCopy** list, int* count);
  // Installable options (category 2); the installed flags are set again from the setup
  // data's installed-options word on every call (all clear without setup data).
  bool GetInstalledOptionItems(OptionItem** list, int* count);
  // Output bins (category 6), flags 0 until SetOutputBinInstallFlags marks them.
  bool GetOutputBins(InstallItem** list, int* count);
  // Finishers (category 16); with the model's flags C bit 1 and setup data, a copy whose
  // finisher code (u16 at 16) is not 0 takes the setup data's finisher code (u16 at 12).
  bool GetFinishers(FinisherCopy** list, int* count);
  // Paper extras (category 21), pointers to the records.
  bool GetPaperSizeExtras(const ModelCapabilityRecord*** list, int* count);

  // Counts as they stand, kept in the object; 0 without printer data. CountMediaTypes is 8
  // fewer (never below 0) when the setup data's u32 at 16 has bit 1 set.
  int CountInputBins();
  int CountPaperSizes();
  int CountMediaTypes();
  int CountOptions();
  int CountOutputBins();
  int CountFinishers();
  int CountPaperExtras();

  // Installed flags of input bins (mask at 16) or output bins (mask at 20) of the option-state
  // record of key: item i installed when bit i is set; every flag cleared first (all clear
  // without an option-state record). False for no items or count 0.
  bool SetMediaSourceInstallFlag(InstallItem* items, int count, uint32_t key);
  bool SetOutputBinInstallFlags(InstallItem* items, int count, uint32_t key);

  // Option-state record (category 8) whose key (u32 at 12) equals key, else item 0, else null.
  const ModelCapabilityRecord* FindOptionState(uint32_t key);
  // Option-state record of the setup data's installed-options word; null without setup data.
  const ModelCapabilityRecord* FindCurrentOptionState();
  // Default-resolutions record (category 19) of a PDL id (u16 at 12), else item 0, else null.
  const ModelCapabilityRecord* FindDefaultResolution(uint16_t pdl);
  // True when the model has output-bin item 0.
  bool HasOutputBin();
  // The "BinReassign" printer value, one u32 per input bin, when the setup data's flag bit 8
  // (offset 8) puts it in force; otherwise the cached table, possibly null, with true. False
  // without out pointer or printer data, or when the value is absent, unreadable, or does not
  // hold exactly one entry per input bin. The table is owned by the object.
  bool GetBinReassignTable(const uint32_t** table);
  // Model kind (flags B bits 5-8) and sub-kind (u16 at 250 with flags C bit 30, else flags B
  // bits 9-12). False, outputs untouched, without a model record.
  bool GetModelKinds(uint32_t* kind, uint32_t* subKind);

  // Class of the installed options: 3 (option codes 13, 24, 35, 42), 2 (21), 1 (31) for the
  // last such installed option; 0 when none.
  int16_t ClassifyInstalledOptions(const OptionItem* items, int count);
  // Parts mask of the printer picture from the options: mode 0 counts installed items, any
  // other mode items whose state is 2 or 5. 0 for no items.
  uint32_t ComputeOptionFeatureMask(const OptionItem* items, int count, int mode);
  // The parts mask with the installed input bins added to start, then the model's own parts.
  // 0 for no items.
  uint32_t ComputeBinFeatureMask(const InstallItem* items, int count, uint32_t start);

 private:
  // An owned list and the number of items it was built with.
  template <class T>
  struct OwnedList {
    std::unique_ptr<T[]> items;
    int length = 0;
    void Free() {
      items.reset();
      length = 0;
    }
  };

  bool BuildInstallList(uint16_t category, int count, OwnedList<InstallItem>* list);
  bool FillPaperSizes(InstallItem* items, int count);
  bool FillFinishers(FinisherCopy* items, int count);
  void GetOptionRecords(OptionItem* items, int count, uint32_t bits);
  // Sets each item's flag from bit i of the option state's mask field for key.
  bool SetInstallFlags(InstallItem* items, int count, uint32_t key, TypedField<uint32_t> mask);
  // A field of the model record; 0 without one or past its end.
  template <class T>
  T ModelField(TypedField<T> field) const {
    return modelrec::Value(m_pModelRecord, field);
  }

  CApiPrinterData* m_pPrinterData = nullptr;
  const ModelRecord* m_pModelRecord = nullptr;
  int m_nInputBins = 0;
  OwnedList<InstallItem> m_inputBins;
  std::unique_ptr<uint32_t[]> m_pBinReassign;
  int m_nPaperSizes = 0;
  OwnedList<InstallItem> m_paperSizes;
  int m_nMediaTypes = 0;
  OwnedList<MediaTypeCopy> m_mediaTypes;
  int m_nOptions = 0;
  OwnedList<OptionItem> m_options;
  int m_nOutputBins = 0;
  OwnedList<InstallItem> m_outputBins;
  int m_nFinishers = 0;
  OwnedList<FinisherCopy> m_finishers;
  OwnedList<const ModelCapabilityRecord*> m_paperExtras;
  int m_nPaperExtras = 0;
};
