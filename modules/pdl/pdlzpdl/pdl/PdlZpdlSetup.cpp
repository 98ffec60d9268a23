// The job and finishing feature blocks of the document setup: input slot, page size, media
// type, copies, duplex, output bin, smoothing, jog, device orientation, staple or saddle fold,
// punch, booklet, job management, tandem print, spool and print, document management, job
// retention or job storage or collate, barcode and rotated collation. Each block is guarded by
// the procset's BF and EF, so that a device without the feature ignores it.
//
// Names from the model's string resources and codes from the settings go into comment lines
// and PostScript strings made printable and escaped, so that they can never end the line or
// the string.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PdlZpdl.h"
#include "ZpdlFormat.h"
#include "fsmain/DriverSettingsLayout.h"
#include "jobcontrol/JobView.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiPrintJob.h"

namespace {

using jobview::JobView;
namespace M = modelrec::ModelBit;
namespace SB = SettingsBit;

constexpr const char* kSetupFeatureEnd = "}EF\n%%EndFeature\n";
constexpr const char* kCollateDetails =
    "    userdict /UICollateDetails known not {userdict /UICollateDetails 10 # put} if\n";
// Input sources of the automatic tray selection.
constexpr int16_t kSourceNone = 0, kSourceAuto = 7, kSourceFormSource = 15;
// The paper code of a custom size written by its number.
constexpr int16_t kPaperNumbered = 265;
// Finisher kinds with the fold unit.
constexpr int kFinisherFoldA = 3, kFinisherFoldB = 5;
// The finisher kind without a stapler.
constexpr int kFinisherNone = 1;
// Staple codes.
constexpr int kStapleUpperLeft = 2, kStapleUpperRight = 4, kStapleBookletLeft = 5, kStapleBookletRight = 6,
              kStapleBookletUpper = 7, kStapleSaddle = 1;
// Output bins: the saddle-folding bin and the bins of the fixed staple positions.
constexpr int kBinSaddle = 34, kBinSaddleFold = 69;
constexpr int kSpecialBins[] = {29, 33, 40, 41, 42, 43, 44, 64, 65, 66, 67, 68};
// Small papers whose staple position turns: Letter small, A4 small... (the DEVMODE codes).
constexpr int kSmallPapers[] = {1, 9, 13, 287};
// Job storage modes.
constexpr uint32_t kRetentionModeLimit = 5, kStorageModeLimit = 7, kStorageMailbox = 7, kStorageQuickCopy = 6,
                   kStorageBox = 8, kStorageGallery = 9, kStorageVirtualMailbox = 10, kStorageProof = 1,
                   kStoragePrivate = 2, kStoragePin = 3;
// Digit places of the hold key of a stored or PIN job.
constexpr size_t kHoldKeyDigits = 4;
// The model family whose job-management choice stays for the next print.
constexpr uint32_t kSeriesKeepingAccountChoice = 17;
// Virtual mailbox units: their kind and the mailbox count that needs the long details.
constexpr uint32_t kMailboxUnitLarge = 2, kMailboxUnitSmall = 1;
constexpr uint32_t kLargeUnitMailboxes = 27, kSmallUnitMailboxes = 33;
// Punch unit kinds of the setup data.
constexpr int16_t kPunchUnitSub2 = 2, kPunchUnitSub3 = 3;
// GetOrientation's answer for landscape.
constexpr int32_t kLandscape = 2;

bool IsOneOf(int value, std::initializer_list<int> list) {
  for (int v : list)
    if (v == value) return true;
  return false;
}
template <size_t N>
bool IsOneOf(int value, const int (&list)[N]) {
  for (int v : list)
    if (v == value) return true;
  return false;
}

std::string NarrowName(CApiPrinterData* data, const ModelCapabilityRecord* record, bool english) {
  std::string name;
  if (!data || !record) return name;
  WCHAR wide[80] = {};
  if (data->LoadString(modelrec::Value(record, modelrec::Paper::StringId), wide, 79, nullptr, english) == -1) return name;
  for (size_t i = 0; i < 79 && wide[i]; ++i) name += static_cast<char>(wide[i] & 0xFF);
  return zpdl::CommentText(name, 79);
}

int OrientationCode(CApiPrintJob* job, const JobView& view) {
  if (view.Setting(SETTINGS_FIELD(LongPaperFlag)) && view.DevMode()) return view.DevMode()->dmOrientation;
  const uint32_t* flags = job->GetSheetFlags();
  return flags ? static_cast<int>((*flags & kSheetOrientationMask) >> kSheetOrientationShift) : 0;
}

// The staple position of the two upper corners, with the text that names it.
struct Staple {
  const char* text;
  int position;
};

Staple CornerStaple(int code, bool landscapePaper, int paper, uint16_t binding, bool bindingRule) {
  const bool small = IsOneOf(paper, kSmallPapers);
  const bool left = code == kStapleUpperLeft;
  Staple st{left ? "UpperLeft" : "UpperRight", 0};
  if (!bindingRule) {
    if (left)
      st.position = landscapePaper ? (small ? 1 : 2) : (small ? 2 : 1);
    else
      st.position = landscapePaper ? (small ? 2 : 1) : (small ? 1 : 2);
    return st;
  }
  const int e = binding & SB::BindingEdgeMask;
  const int s = (binding >> SB::BindingClassShift) & 3;
  const int t = (binding >> SB::BindingClass1EdgeShift) & 3;
  const int u = (binding >> SB::BindingClass2EdgeShift) & 3;
  const int sub = landscapePaper ? u : t;
  if (left) {
    auto base0 = [&] { st.position = landscapePaper ? (s == 2 ? 1 : 2) : (s == 1 ? 2 : 1); };
    auto base1 = [&] {
      if (landscapePaper) {
        if (s == 2) st = {"LowerLeft", 2}; else st = {"UpperRight", 1};
      } else {
        if (s == 1) st = {"UpperRight", 1}; else st = {"LowerLeft", 2};
      }
    };
    switch (e) {
      case 0: base0(); break;
      case 1: base1(); break;
      case 2: st.position = landscapePaper ? 2 : 1; break;
      case 3: st = landscapePaper ? Staple{"UpperRight", 1} : Staple{"LowerLeft", 2}; break;
      case 4:
        if (sub == 0) base0();
        else if (sub == 1) base1();
        else if (sub == 2) st.position = landscapePaper ? 2 : 1;
        else st = landscapePaper ? Staple{"UpperRight", 1} : Staple{"LowerLeft", 2};
        break;
      default: st.position = landscapePaper ? 1 : 2; break;
    }
    return st;
  }
  auto base0 = [&] {
    if (landscapePaper) {
      if (s == 2) st.position = 2; else st = {"LowerLeft", 1};
    } else {
      if (s == 1) st = {"LowerLeft", 1}; else st.position = 2;
    }
  };
  auto base1 = [&] { st = {"LowerRight", landscapePaper ? (s == 2 ? 1 : 2) : (s == 1 ? 2 : 1)}; };
  switch (e) {
    case 0: base0(); break;
    case 1: base1(); break;
    case 2: st = landscapePaper ? Staple{"LowerLeft", 1} : Staple{"UpperRight", 2}; break;
    case 3: st = {"LowerRight", landscapePaper ? 2 : 1}; break;
    case 4:
      if (sub == 0) base0();
      else if (sub == 1) st.position = landscapePaper ? (s == 2 ? 1 : 2) : (s == 1 ? 2 : 1);
      else if (sub == 2) st = landscapePaper ? Staple{"LowerLeft", 1} : Staple{"UpperRight", 2};
      else st = {"LowerRight", landscapePaper ? 2 : 1};
      break;
    default: st.position = landscapePaper ? 2 : 1; break;
  }
  return st;
}

}  // namespace


void CPdlZpdl::WriteJobSetupBlocks() {
  const JobView view(m_job);
  CApiPrinterData* data = view.Data();
  const DEVMODEW* dm = view.DevMode();
  const int kind = static_cast<int16_t>(view.ModelField(modelrec::Model::FinisherClass));
  const bool foldFinisher = kind == kFinisherFoldA || kind == kFinisherFoldB;
  const ModelCapabilityRecord* outputBin = view.OutputBin();
  const int bin = view.DestinationCode();
  const int orientationCode = OrientationCode(m_job, view);
  const bool longPaper = view.Setting(SETTINGS_FIELD(LongPaperFlag)) != 0;
  const bool portraitOrientation = longPaper || (data && data->GetOrientation(orientationCode) == kPortrait);
  const bool portraitPaper = m_paperWidth < m_paperHeight;

  // Input slot.
  const int16_t source = dm ? dm->dmDefaultSource : 0;
  if (source == kSourceNone || source == kSourceAuto || source == kSourceFormSource) {
    Put("%%BeginFeature: *InputSlot (Auto Tray Select)\nBF{\n<</DeferredMediaSelection t>> SP\n");
    Put(kSetupFeatureEnd);
  } else {
    const std::string name = NarrowName(data, data ? data->GetCurrentInputBin() : nullptr, false);
    WriteInputSlotFeature(static_cast<uint16_t>(source), name.c_str(), false);
  }
  m_lastInputSource = static_cast<uint16_t>(source);

  // Page size: the short side first for portrait paper, the orientation apart.
  if (dm && dm->dmPaperSize == kPaperNumbered)
    PutF("%%%%BeginFeature: *PageSize %d\nBF{\n", kPaperNumbered);
  else
    PutF("%%%%BeginFeature: *PageSize (%s)\nBF{\n",
         NarrowName(data, data ? data->GetCurrentPaperSize() : nullptr, false).c_str());
  const int w = portraitPaper ? MulDiv(m_paperWidth, 72, m_resolutionX) : MulDiv(m_paperHeight, 72, m_resolutionX);
  const int h = portraitPaper ? MulDiv(m_paperHeight, 72, m_resolutionY) : MulDiv(m_paperWidth, 72, m_resolutionY);
  PutF("  <</Policies <</PageSize 7>> /PageSize [%d %d] /Orientation %d /ImagingBBox n>> SP\n", w, h,
       portraitOrientation ? 0 : 1);
  Put(kSetupFeatureEnd);

  // Media type.
  if (dm && (dm->dmFields & DM_MEDIATYPE)) {
    const std::string name = NarrowName(data, data ? data->GetCurrentMediaType() : nullptr, true);
    WriteMediaTypeFeature(static_cast<uint16_t>(dm->dmMediaType & 0xFFFF), name.c_str());
  }

  WriteCopiesFeature();
  WriteDuplexFeature();

  // Output bin.
  const bool pjlFinishing = view.ModelBit(M::FinishingAsPjl);
  if (!pjlFinishing && bin != 0 && outputBin) {
    PutF("%%%%BeginFeature: *OutputBin (%s)\nBF{\n", NarrowName(data, outputBin, true).c_str());
    Put(TrayFeatureText(bin));
    Put(kSetupFeatureEnd);
  }

  // Smoothing.
  const bool smoothing = view.SettingsFlag(SB::QualityFlag);
  PutF("%%%%BeginFeature: *Smoothing %s\nBF{\n", smoothing ? "ON" : "OFF");
  PutF("  %d & /setdoret g e\n", smoothing ? 1 : 0);
  Put(kSetupFeatureEnd);

  // Jog.
  if (view.SettingsFlag(SB::OutputBinFlag1)) {
    const bool endOfSet = view.SettingsFlag(SB::SeparationByOffset);
    PutF("%%%%BeginFeature: *Jog %s\nBF{\n", endOfSet ? "EndOfSet" : "None");
    PutF("  << /Jog %d >> SP\n", endOfSet ? 3 : 0);
    Put(kSetupFeatureEnd);
  }

  // Device orientation.
  if (foldFinisher || view.ModelBit(M::DeviceOrientation)) {
    PutF("%%%%BeginFeature: *OOrientation %s\nBF{\n", portraitOrientation ? "Portrait" : "Landscape");
    PutF("  << /Oorientation true /OorientationDetails << /OorientationMode %d >> >> SP\n",
         portraitOrientation ? 0 : 1);
    Put(kSetupFeatureEnd);
    m_deviceOrientationWritten = 1;
    m_deviceOrientation = portraitOrientation ? 1 : 2;
  }

  // Staple or saddle fold.
  if (kind != kFinisherNone) {
    const uint16_t staple = view.Setting(SETTINGS_FIELD(Staple));
    const int code = staple & SB::StaplePositionMask;
    const bool enabled = (staple & SB::BinCanStaple.mask) != 0, on = (staple & SB::StapleOn.mask) != 0;
    if (enabled && code != kStapleSaddle) {
      Staple st{"None", 0};
      int value = 0;
      if (on) {
        value = 3;
        const int paper = view.EffectivePaperCode();
        const bool landscapePaper = !portraitPaper;
        const bool rule = view.ModelBit(M::BindingEdges) && view.SettingsFlag(SB::BindingInForce);
        if (code == kStapleUpperLeft || code == kStapleUpperRight)
          st = IsOneOf(bin, kSpecialBins) ? Staple{code == kStapleUpperLeft ? "UpperLeft" : "UpperRight",
                                              code == kStapleUpperLeft ? 50 : 51}
                                     : CornerStaple(code, landscapePaper, paper, view.Setting(SETTINGS_FIELD(BindingEdge)), rule);
        else if (code == kStapleBookletLeft)
          st = {"Booklet Left", 52};
        else if (code == kStapleBookletRight)
          st = {"Booklet Right", 53};
        else if (code == kStapleBookletUpper)
          st = {"Booklet Upper", 54};
        else
          st = {"Booklet", 3};
      }
      PutF("%%%%BeginFeature: *Staple (%s)\nBF{\n", st.text);
      PutF("  << /Staple %d >> SP\n", value);
      if (value != 0) {
        Put("  userdict /UIStapleDetails known not {userdict /UIStapleDetails 10 # put} if\n");
        const int count = view.ModelField(modelrec::Model::StapleCountLimit) != 0
                              ? (view.Setting(SETTINGS_FIELD(StapleCount)) & 0xFF)
                              : static_cast<int>((staple >> SB::StapleCountShift) & SB::StapleCountMask);
        if (count != 0) PutF("  userdict /UIStapleDetails g /Count %d put\n", count);
        PutF("  userdict /UIStapleDetails g /StaplePosition %d put <</StapleDetails UIStapleDetails>> SP\n",
             st.position);
      }
      Put(kSetupFeatureEnd);
    } else if (enabled && on) {
      const bool foldBin = view.ModelBit(M::BookletFoldUnit) && bin == kBinSaddleFold;
      const int mode = foldBin ? 2 : 1;
      const int folds = (view.Setting(SETTINGS_FIELD(BookletFlags)) >> SB::FoldCountShift) & SB::FoldCountMask;
      if (folds != 0 || foldFinisher || bin == kBinSaddle || foldBin) {
        Put("%%BeginFeature: *Staple (Saddle)\nBF{\n");
        PutF("  << /Fold 3 /FoldDetails <</FoldMode %d /FoldCount %d>> >> SP\n", mode, folds);
        Put(kSetupFeatureEnd);
      }
    }
  }

  if (!pjlFinishing) WriteStorageAndFinishingBlocks();

  // Rotated collation.
  if (view.ModelBit(M::RotatedCollation) && view.SettingsFlag(SB::SeparationByRotation)) {
    Put("%%BeginFeature: *RotatedCollation ON\nBF{\n  t & /setjwrotatedcollation g e\n");
    Put(kSetupFeatureEnd);
  }
}

// Punch, booklet, job management, tandem print, spool and print, document management, job
// retention or storage or collate, and barcode: the blocks a model that takes its finishing
// as PJL leaves out.
void CPdlZpdl::WriteStorageAndFinishingBlocks() {
  const JobView view(m_job);
  const DEVMODEW* dm = view.DevMode();
  const int kind = static_cast<int16_t>(view.ModelField(modelrec::Model::FinisherClass));
  const bool foldFinisher = kind == kFinisherFoldA || kind == kFinisherFoldB;

  // Punch.
  const uint16_t punch = view.Setting(SETTINGS_FIELD(Punch));
  if (punch & SB::BinCanPunch.mask) {
    const char* text = "None";
    int mode = 0, position = 0;
    if (punch & SB::PunchOn.mask) {
      const int type = punch & SB::PunchKindMask;
      const int16_t unit = view.Setup(SetupField::FinisherOverride);  // the punch unit kind
      if (IsOneOf(type, {2, 5, 6, 7}) || IsOneOf(type, {4, 11, 12, 13})) {
        const bool sub = IsOneOf(type, {2, 5, 6, 7}) ? unit == kPunchUnitSub2 : unit == kPunchUnitSub3;
        text = sub ? "Sub Punch" : "Main Punch";
        mode = sub ? 2 : 1;
      } else if (IsOneOf(type, {0, 3, 8, 9, 10})) {
        text = "Main Punch";
        mode = 1;
      }
      if (IsOneOf(type, {5, 8, 11})) position = 1;
      else if (IsOneOf(type, {6, 9, 12})) position = 2;
      else if (IsOneOf(type, {7, 10, 13})) position = 3;
    }
    PutF("%%%%BeginFeature: *Punch (%s)\nBF{\n", text);
    if (mode != 0 && position != 0)
      PutF("  << /Punch 3 /PunchDetails << /PunchMode %d /PunchPosition %d>> >> SP\n", mode, position);
    else if (mode != 0)
      PutF("  << /Punch 3 /PunchDetails << /PunchMode %d>> >> SP\n", mode);
    else
      Put("  << /Punch 0 >> SP\n");
    Put(kSetupFeatureEnd);
  }

  // Booklet.
  const bool storage = view.DeviceFlag(SetupFlag::StorageDevice) || view.DeviceFlag(SetupFlag::RamDisk);
  const uint16_t booklet = view.Setting(SETTINGS_FIELD(BookletFlags));
  if (view.DeviceFlag(SetupFlag::DeviceFlag) && storage && view.ModelBit(M::BookletDevice) &&
      !view.ModelBit(M::CustomSizeDuplex) && (booklet & SB::BookletOn.mask)) {
    const bool left = ((booklet >> SB::BookletBindingShift) & SB::BookletBindingMask) == 0;
    PutF("%%%%BeginFeature: *Booklet %s\nBF{\n", left ? "LEFTEDGE" : "RIGHTEDGE");
    Put(left ? "  1 statusdict /setjwbooklet get exec\n" : "  2 statusdict /setjwbooklet get exec\n");
    Put("  & ` t setduplexmode t settumble E\n");
    Put(kSetupFeatureEnd);
  }

  // Job management.
  const bool accounting = (view.Setup(SetupField::UiFlags) & SetupUiFlag::JobAccounting.mask) != 0;
  const bool stored = !view.SetupText(SetupField::AccountCode).empty();
  const bool offered = view.ModelBit(M::JobManagerCode);
  const bool wanted = view.ModelSeries() != kSeriesKeepingAccountChoice
                          ? (offered && accounting && stored) || m_jobControl.PeekJobAccountClientFlag(m_job)
                          : offered && accounting && (stored || m_jobControl.PeekJobAccountClientFlag(m_job));
  if (wanted) {
    const std::string code =
        zpdl::StringText(m_jobControl.TakeJobManagerCode(m_job, CPDLInit::AccountCodeLine::kZpdlFeature));
    PutF("%%%%BeginFeature: *JobManagement (%s)\nBF{\n", zpdl::CommentText(code, 64).c_str());
    PutF("  (%s) & /setmanagementnumber get exec\n", code.c_str());
    Put(kSetupFeatureEnd);
  }

  // Tandem print.
  if (foldFinisher) {
    const bool on = view.DeviceFlag(SetupFlag::TandemUnit) && view.SettingsFlag(SB::TandemPrint);
    PutF("%%%%BeginFeature: *TandemPrint %s\nBF{\n", on ? "ON" : "OFF");
    PutF("  <</Otandem %c >> SP\n", on ? 't' : 'f');
    Put(kSetupFeatureEnd);
  }

  // Spool and print.
  if (view.ModelBit(M::JobSpoolPrint) && storage) {
    const bool on = view.SettingsFlag(SB::JobSpoolPrint);
    PutF("%%%%BeginFeature: *Spool and Print %s\nBF{\n", on ? "ON" : "OFF");
    PutF("  & ` %c setjwjobspoolprint E\n", on ? 't' : 'f');
    Put(kSetupFeatureEnd);
  }

  const uint32_t jobStorage = view.Setting(SETTINGS_FIELD(JobStorage));
  const uint32_t mode = jobStorage & SB::JobStorageModeMask;
  const bool storageOn = view.DeviceFlag(SetupFlag::PrimaryJobStorage) && (jobStorage & SB::JobStorageOn.mask);
  const std::string key = view.SettingText(SETTINGS_FIELD(JobStorageCode));

  // Document management.
  if (foldFinisher) {
    int process = 0, box = 0;
    const char* text = "OFF";
    if (storageOn && mode == kStorageBox) {
      process = 2;
      text = "Tandril";
      box = std::atoi(key.c_str());
    } else if (storageOn && mode == kStorageGallery) {
      process = 1;
      text = "Form Gallery";
    }
    char details[96];
    std::snprintf(details, sizeof details, " /OjobprocessDetails << /JobprocessMode %d ", process);
    std::string detailText = details;
    if (process == 2) {
      std::snprintf(details, sizeof details, "/BoxNo %d>>", box);
      detailText += details;
    } else {
      detailText += ">>";
    }
    PutF("%%%%BeginFeature: *DocumentManagement (%s)\nBF{\n", text);
    PutF("  <</Ojobprocess %c %s>> SP\n", process != 0 ? 't' : 'f', detailText.c_str());
    Put(kSetupFeatureEnd);
  }

  // Job retention, job storage or collate.
  bool storedJob = false;
  const bool retentionDevice = view.DeviceFlag(SetupFlag::StorageDevice) || view.DeviceFlag(SetupFlag::SecondStorage) ||
                               (view.DeviceFlag(SetupFlag::RamDisk) && view.ModelBit(M::RetentionWithRamDisk));
  const uint32_t alternate = view.Setting(SETTINGS_FIELD(JobStorageAlt));
  // The hold key: four digit places, each a number 0-9 (0 included, so the bytes are read one
  // by one, not as a text) or the digit character itself; any other byte ends the key.
  std::string holdKey;
  for (size_t i = 0; i < kHoldKeyDigits; ++i) {
    const auto digit = static_cast<uint8_t>(view.Setting(SETTINGS_ELEMENT(JobStorageCode, i)));
    if (digit <= 9)
      holdKey += static_cast<char>('0' + digit);
    else if (digit >= '0' && digit <= '9')
      holdKey += static_cast<char>(digit);
    else
      break;
  }
  if (storageOn && mode < kRetentionModeLimit && retentionDevice) {
    const bool keyGiven = view.SettingsFlag(SB::JobStoragePrivate);
    PutF("%%%%BeginFeature: *JobRetention %u\n", mode);
    if (mode == kStoragePrivate && keyGiven)
      Put("currentpagedevice /Collate known not { /JobStorage cvx /configurationerror cvx .error }if\nBF{\n");
    else if (mode == kStoragePin)
      Put("currentpagedevice /Collate known not { /PrivatePrint cvx /configurationerror cvx .error }if\nBF{\n");
    else
      Put("BF{\n");
    Put(kCollateDetails);
    std::string line = "    userdict /UICollateDetails g @ /Mode 0 put @ /Type 8 put";
    if (mode == kStorageProof) {
      line += " /Hold 3 put\n";
    } else if (mode == kStoragePrivate) {
      line += jobview::Format(" @ /Hold 2 put @ /HoldType %d put /HoldKey (%s) %s\n", keyGiven ? 1 : 0, holdKey.c_str(),
                              keyGiven ? "put" : "pop pop pop");
    } else if (mode == kStoragePin) {
      line += jobview::Format(" @ /Hold 1 put @ /HoldType 1 put /HoldKey (%s) put\n", holdKey.c_str());
    } else {
      line += " /Hold 1 put\n";
    }
    Put(line);
    Put("    <</Collate t /CollateDetails UICollateDetails>> SP\n");
    Put(kSetupFeatureEnd);
  } else if ((!view.DeviceFlag(SetupFlag::PrimaryJobStorage) && (alternate & SB::JobStorageAltOn.mask)) ||
             (storageOn && mode <= kStorageModeLimit)) {
    const uint32_t value = view.DeviceFlag(SetupFlag::PrimaryJobStorage) ? (jobStorage & SB::JobStorageAltValueMask)
                                                                         : (alternate & SB::JobStorageAltValueMask);
    PutF("%%%%BeginFeature: *JobStorage %u\n", value);
    if (value == kStorageMailbox)
      Put("currentpagedevice /Collate known not { /VMB cvx /configurationerror cvx .error }if\nBF{\n");
    else
      Put("BF{\n");
    Put(kCollateDetails);
    if (value == kStorageQuickCopy) {
      Put("    userdict /UICollateDetails g /Mode 2 put\n");
    } else if (value == kStorageMailbox) {
      m_printer->Flush();
      m_jobControl.WriteCollateDetails(m_job);
    } else {
      Put("    userdict /UICollateDetails g /Mode 1 put\n");
    }
    Put("    <</Collate t /CollateDetails UICollateDetails>> SP\n");
    Put(kSetupFeatureEnd);
    storedJob = value != kStorageMailbox;
  } else {
    const bool collate = view.DeviceFlag(SetupFlag::AppCollateIgnored) ? view.SettingsFlag(SB::Collate)
                                                                       : view.DevModeCollate();
    if (collate && modelrec::Value(view.OutputBin(), modelrec::OutputBin::Sorter) != 0) {
      Put("%%BeginFeature: *Collate true\nBF{\n  <</Collate t>> SP\n");
      Put(kSetupFeatureEnd);
    } else if (collate) {
      Put("%%BeginFeature: *Collate true\nBF{\n");
      Put(kCollateDetails);
      const uint32_t flagsB = view.ModelField(modelrec::Model::FlagsB);
      const uint32_t unit = (flagsB >> M::KindShift) & M::KindMask;
      const uint32_t count = view.ModelBit(M::SubKindAt250) ? view.ModelField(modelrec::Model::SubKind)
                                                            : (flagsB >> M::SubKindShift) & M::SubKindMask;
      const bool large = (unit == kMailboxUnitLarge && count > kLargeUnitMailboxes) ||
                         (unit == kMailboxUnitSmall && count > kSmallUnitMailboxes);
      if (storageOn && mode == kStorageVirtualMailbox && large) {
        std::string line = "    userdict /UICollateDetails g @ /Mode 0 put @ /Type 8 put @ /Hold 4 put";
        const std::string hold = zpdl::StringText(view.SettingText(SETTINGS_FIELD(UserBoxPassword)));
        line += hold.empty() ? " @ /HoldType 0 put" : " @ /HoldType 1 put @ /HoldKey (" + hold + ") put";
        line += jobview::Format(" /Destination [%04u] put\n", view.Setting(SETTINGS_FIELD(UserBoxNumber)));
        Put(line);
      } else {
        // Also with a virtual mailbox on a unit too small for the long details: the short ones.
        Put("    userdict /UICollateDetails g @ /Mode 0 put /Hold 0 put\n");
      }
      Put("    <</Collate t /CollateDetails UICollateDetails>> SP\n");
      Put(kSetupFeatureEnd);
    } else {
      Put("%%BeginFeature: *Collate false\nBF{\n  <</Collate f>> SP\n");
      Put(kSetupFeatureEnd);
    }
  }

  // Barcode.
  if (view.DeviceFlag(SetupFlag::StorageDevice)) {
    const int value = (storedJob && view.SettingsFlag(SB::BarcodeOn)) ? (view.SettingsFlag(SB::BarcodeEveryPage) ? 1 : 0) : 2;
    const uint32_t word = view.Setting(SETTINGS_FIELD(Setting480));
    const int code = OrientationCode(m_job, view);
    const bool landscape = !view.Setting(SETTINGS_FIELD(LongPaperFlag)) && view.Data() &&
                           view.Data()->GetOrientation(code) == kLandscape;
    int position = landscape ? static_cast<int>(((word >> SB::BarcodePositionShift) + 2) % 8)
                             : static_cast<int>((word >> SB::BarcodePositionShift) & SB::BarcodePositionMask);
    if (word & SB::BarcodeWithId.mask) position += 128;
    PutF("%%%%BeginFeature: *Barcode %d\nBF{\n", value);
    Put(kCollateDetails);
    PutF("    userdict /UICollateDetails g @ /Barcode %d  put\n", value);
    PutF("    /BarcodePosition %d put\n", position);
    Put("    <</CollateDetails UICollateDetails>> SP\n");
    Put(kSetupFeatureEnd);
  }
  (void)dm;
}
