// CDMConstraint: the checker that makes a DEVMODE of the driver consistent with the model, its
// installed options and the device settings, and answers which features and options exist.
//
// It is pure logic over three stored records reached through one printer data object: the
// DEVMODE's driver settings record, the model records and the setup data. Validate changes
// only the DEVMODE it is given (public part and settings record), two bits of the printer
// data's cached setup data and the checker's own copies; it never writes to the registry and
// shows nothing. Missing records make a test answer false and a rule do nothing: nothing here
// is a failure to report.
//
// The record copies describe the DEVMODE last handed to a loader; every rule reloads what it
// needs, so one checker may serve several DEVMODEs one after another. The output-bin and
// finisher lists and the paper count are loaded once and then kept. One thread at a time; the
// printer data must outlive the checker.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/CustomPaperList.h"
#include "printerdata/DataTypes.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterCommonData.h"

class CApiPrinterData;

// The hosts inside which Validate leaves the document size alone: the full path of the host
// executable holds one of their names, compared without regard to the case of A-Z.
[[nodiscard]] bool IsDocumentSizeKeepingHost(const WCHAR* hostPath);

class CDMConstraint {
 public:
  explicit CDMConstraint(CApiPrinterData* printerData);
  virtual ~CDMConstraint();
  CDMConstraint(const CDMConstraint&) = delete;
  CDMConstraint& operator=(const CDMConstraint&) = delete;

  // The whole pass: S_OK after it, S_FALSE without changing anything when the DEVMODE has no
  // settings record or the printer has no model record.
  [[nodiscard]] long Validate(DEVMODEW* devmode);

  // The private record (id, subId) of a DEVMODE, or null (no DEVMODE, no such valid record).
  [[nodiscard]] static DevmodePrivateRecord* FindDevModeRecord(const DEVMODEW* devmode, uint16_t id, uint16_t subId);
  [[nodiscard]] static bool HasDevModeRecord(const DEVMODEW* devmode);

  // Loaders: each replaces its copy with the model record the DEVMODE selects and answers
  // false, leaving no copy, when the settings record, the model record or the selected
  // record is missing.
  bool LoadPaperRecord(const DEVMODEW* devmode);
  bool LoadInputBinRecord(const DEVMODEW* devmode);
  bool LoadMediaRecord(const DEVMODEW* devmode);
  // First sets OutputBin to 0 (automatic) when the installed bin set lacks the bin.
  bool LoadOutputBinRecord(DEVMODEW* devmode);
  // Loads the output-bin copy first when there is none.
  bool LoadFinisherRecord(DEVMODEW* devmode);
  // The model's output bins with their installed flags and the finisher copies, fetched once.
  bool LoadOutputBinList();
  bool LoadFinisherList();
  [[nodiscard]] CPrinterCommonData* GetCommonData();

  // Whether the selected input bin can feed the print size.
  [[nodiscard]] bool IsPrintSizeFeedable(const DEVMODEW* devmode);
  // Whether input bin binIndex takes a user-defined size; unit 0 is 0.001 inch, any other
  // 0.1 mm.
  [[nodiscard]] bool BinFitsCustomSize(uint16_t binIndex, uint32_t width, uint32_t height, uint32_t unit);
  // Fit of the document size onto paper targetIndex in percent per axis; answers the
  // smaller. A document side of 0 (no record, no entry) fits at 100 percent.
  int ComputeFitPercent(const DEVMODEW* devmode, uint16_t targetIndex, int* xPercent, int* yPercent,
                        bool physicalOnly);
  // ComputeFitPercent onto the print size, stored as the two 12-bit fit percents of the
  // print-size flags; answers the smaller, 0 without a settings record.
  int ComputeFitScale(DEVMODEW* devmode);
  // Entry index of the user-defined sizes "JwCPSData", in the form of the printer's
  // user-interface language; false when it does not exist.
  [[nodiscard]] bool ReadCpsEntry(int index, custompaperlist::Extent* entry);
  // The printer value "IDTPassword" holds a non-empty text.
  [[nodiscard]] bool HasIdtPassword();

  // Layout and finishing tests. With a null DEVMODE a test answers whether the device can do
  // the thing at all when force is set, and false otherwise.
  [[nodiscard]] bool IsDuplexPaperSize(const DEVMODEW* devmode);
  [[nodiscard]] bool CanUseDuplex(const DEVMODEW* devmode, bool force);
  [[nodiscard]] bool IsBookletPaperSize(const DEVMODEW* devmode);
  [[nodiscard]] bool CanUseBooklet(const DEVMODEW* devmode, bool force);
  [[nodiscard]] bool IsStaplePaperSize(DEVMODEW* devmode);
  [[nodiscard]] bool CanUseStaple(DEVMODEW* devmode);
  // Also sets the finisher copy's punch kind to the installed punch unit's.
  [[nodiscard]] bool CanUsePunch(DEVMODEW* devmode, bool force);
  [[nodiscard]] bool IsRotatePossible(const DEVMODEW* devmode, bool force);
  [[nodiscard]] bool PaperAllowsRotation(const DEVMODEW* devmode);
  [[nodiscard]] bool CanUseFeedEdge(const DEVMODEW* devmode, bool force);
  // 0 reverse order impossible, 1 possible, 2 possible by the device's face-up reversal.
  [[nodiscard]] int ReverseOrderAllowed(const DEVMODEW* devmode, bool force);
  // The page-order predicates (the model record, settings and setup data): whether the
  // chosen order conflicts with the output bin, and whether the driver must reverse pages.
  [[nodiscard]] static bool OrderConflict(const ModelRecord* model, const DriverSettingsRecord* settings,
                                          const SetupData* setup);
  [[nodiscard]] static bool OrderNeedsDriver(const ModelRecord* model, const DriverSettingsRecord* settings,
                                             const SetupData* setup);
  [[nodiscard]] static bool NeedsPageProcessing(const ModelRecord* model, const DriverSettingsRecord* settings,
                                                const SetupData* setup);
  [[nodiscard]] bool NeedsJobBuffering(const ModelRecord* model, const DriverSettingsRecord* settings,
                                       const SetupData* setup);
  [[nodiscard]] static bool CanRotateAnyMedia(const ModelRecord* model);
  // Whether the printer data's current DEVMODE prints a long user-defined size; marks its
  // LongPaperFlag.
  bool IsLongPaper();
  // The default paper code of the settings' default paper class (-1: none).
  [[nodiscard]] int16_t DefaultPaperCode(const DEVMODEW* devmode);
  // The first paper item of the DEVMODE's dmPaperSize, else 0.
  [[nodiscard]] uint16_t PaperIndexOfDevMode(const DEVMODEW* devmode);

  // Layout rules, each switching off or correcting what the device or other settings rule
  // out. ResolveLayout runs the others in their order.
  void ResolveLayout(DEVMODEW* devmode);
  void ApplyBookletStaple(DEVMODEW* devmode);
  void ResolveInserts(DEVMODEW* devmode);
  void ResolveInsertLayout(DEVMODEW* devmode, bool nupFirst);
  void ResolvePoster(DEVMODEW* devmode);
  void ResolveFeedEdge(DEVMODEW* devmode);
  void ResolveGutter(DEVMODEW* devmode);
  static void SetJobBuffered(DriverSettingsRecord* settings);
  static void ClearJobBuffered(DriverSettingsRecord* settings);

  // An automatic output bin asked to staple, punch or separate becomes an installed bin whose
  // finisher can; centre stapling makes the job a booklet. Then sets the delivery flags of the
  // selected bin.
  void SelectOutputBin(DEVMODEW* devmode);

  // Quality and resolution from the default resolutions of the printer language.
  void ResetResolution(DEVMODEW* devmode);
  // The plug-in features of the private records 60000 and 60003 need unaltered imaging: each
  // is switched off when the settings leave the imaging defaults (60000 also when the layout
  // changes the page), and the resolution then follows the printer's default DEVMODE.
  void ResolveRecord60000(DEVMODEW* devmode);
  void ResolveRecord60003(DEVMODEW* devmode);
  // Writes the imaging defaults: 600 dpi, the default colour settings, the watermark off.
  void ResetImagingDefaults(DEVMODEW* devmode);
  // The job storage mode that the quality's resolution code and the device's storage allow
  // (boxes for the fast resolutions on finisher classes without a disk, and so on).
  void ResolveJobStorageQuality(DEVMODEW* devmode);

  // Availability of finishing, separation and job storage on the device (no DEVMODE).
  [[nodiscard]] bool HasStaplingOutputBin();
  [[nodiscard]] bool HasPunchingOutputBin();
  [[nodiscard]] bool CanUseOffsetSeparation();
  [[nodiscard]] bool IsOffsetSeparationInstalled();
  [[nodiscard]] bool CanUseRotateSeparation();
  [[nodiscard]] bool IsRotateSeparationInstalled();
  [[nodiscard]] bool HasSeparationBin();
  [[nodiscard]] bool ModelHasJobStorage();
  [[nodiscard]] bool CanUseJobStorageGroup();
  [[nodiscard]] bool ModelUsesVirtualMailbox();
  [[nodiscard]] bool ModelUsesUserBox();
  [[nodiscard]] bool CanUseVirtualMailbox();
  [[nodiscard]] bool CanUseUserBox();
  [[nodiscard]] bool CanUseTemporaryPermanent();
  [[nodiscard]] bool CanUseQuickCopy();
  [[nodiscard]] bool CanUseJobStorage();
  [[nodiscard]] bool CanUseProofHold();
  [[nodiscard]] bool CanUsePrivatePrint();
  [[nodiscard]] bool CanUseJobName();
  [[nodiscard]] bool IsLocalPort();

  // The record copies as the last loader left them (null: no copy).
  [[nodiscard]] const uint8_t* PaperCopy() const { return paper_ ? paper_->data() : nullptr; }
  [[nodiscard]] const uint8_t* InputBinCopy() const { return inputBin_ ? inputBin_->data() : nullptr; }
  [[nodiscard]] const uint8_t* MediaCopy() const { return media_ ? media_->data() : nullptr; }
  [[nodiscard]] const uint8_t* OutputBinCopy() const { return outputBin_ ? outputBin_->data() : nullptr; }
  [[nodiscard]] const uint8_t* FinisherCopy() const { return finisher_ ? finisher_->data() : nullptr; }

 private:
  template <size_t N>
  using Copy = std::optional<std::array<uint8_t, N>>;

  DriverSettingsRecord* Settings(const DEVMODEW* devmode) const;
  uint16_t PaperCount();
  // The selected output bins' installed flag of item (false without a list).
  bool OutputBinInstalled(size_t item);
  // Finisher x of the finisher list (null past the list or without one).
  const uint8_t* FinisherOf(uint16_t x);
  // The printable (or physical) extents of a document or target size, for both orientations.
  struct Extents {
    double portraitWidth = 0, portraitHeight = 0, landscapeWidth = 0, landscapeHeight = 0;
  };
  Extents SizeExtents(uint16_t index, bool usePrintable);
  // Whether an output bin (ValueID, Direction) is one that rotate separation can use.
  static bool IsRotatePair(uint16_t valueId, uint16_t direction);
  // The default-resolution record of a language, else item 0; or only that language's.
  const ModelCapabilityRecord* DefaultResolutionOf(uint8_t pdl);
  const ModelCapabilityRecord* ExactDefaultResolution(uint8_t pdl);
  // Resolution code 0-3 into the dpi, fine flag and model resolution item; false for others.
  bool ApplyResolutionCode(DriverSettingsRecord* settings, uint16_t code);
  // dmPrintQuality and dmYResolution (or the DMRES code) of the settings' resolution.
  void AnswerDpi(DEVMODEW* devmode, DriverSettingsRecord* settings);
  // Whether the quality mode must be custom for the plug-in records.
  bool StrictQuality();
  // 600 dpi, not fine, answered as such (both public fields, or one of them).
  bool ResolutionAtDefault(const DEVMODEW* devmode, const DriverSettingsRecord* settings, bool bothDpi);
  // The imaging conditions the plug-in records share.
  bool ImagingFeatureKeepsOn(const DEVMODEW* devmode, const DriverSettingsRecord* settings);
  // The resolution of the printer's default DEVMODE after a plug-in record was switched off;
  // byDefaultCodes takes the language's default codes for the modes 0-2.
  void RestoreDefaultResolution(DEVMODEW* devmode, DriverSettingsRecord* settings, bool byDefaultCodes);
  // Whether output bin item is installed and leads to a finisher of the list; its finisher.
  bool UsableOutputBin(int item);
  const uint8_t* FinisherOfBin(int item);
  bool FinisherClassFlag();
  bool StorageWithoutDisk();
  bool StorageRotationDevice();

  CApiPrinterData* printerData_;
  Copy<modelrec::Paper::kSize> paper_;
  Copy<modelrec::InputBin::kSize> inputBin_;
  Copy<modelrec::MediaType::kSize> media_;
  Copy<modelrec::OutputBin::kSize> outputBin_;
  Copy<modelrec::Finisher::kSize> finisher_;
  int outputBinCount_ = 0;
  InstallItem* outputBins_ = nullptr;
  int finisherCount_ = 0;
  ::FinisherCopy* finishers_ = nullptr;
  uint16_t paperCount_ = 0;
  std::unique_ptr<CPrinterCommonData> common_;
};
