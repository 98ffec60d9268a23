// The page brackets of a ZPDL job: StartPage writes the job header and prolog on the first
// page, the DSC page comments and the page setup with its device matrix; EndPage closes the
// sheet side with the page trailer once the job says the sheet is complete.
#include <cstdlib>
#include <string>

#include "PdlZpdl.h"
#include "ZpdlFormat.h"
#include "fsmain/DriverSettingsLayout.h"
#include "jobcontrol/JobView.h"
#include "pdlkit/PageEntry.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ChainOpRecords.h"
#include "umcore/ApiPrintJob.h"

namespace {

std::string Points(int pixels, int dpi) {
  return zpdl::Fixed(CPdlZpdl::PointValue(dpi ? MulDiv(pixels, 72, dpi) : 0), 2);
}

}  // namespace

int CPdlZpdl::StartPage(int phase, uint64_t pageEntry) {
  if (!m_printer || !m_job) return 1;
  using pdlkit::HasPageEntryFlag;
  // Each page's drawings come in a space of their own, also when they share a sheet.
  m_pageContent.Reset();
  FlushTransform();
  ForgetBrush();
  jobview::JobView view(m_job);
  const bool manualDuplex = view.SettingsFlag(SettingsBit::ManualDuplex);
  if (m_firstPagePending) {
    m_firstPagePending = 0;
    if (!manualDuplex || !(m_stampPageDone || (HasPageEntryFlag(pageEntry, pdlkit::kEntryLastSheet) &&
                                               pdlkit::PageEntryNumber(pageEntry) != 1)))
      WriteJobHeader();
  }
  if (view.SettingsFlag(SettingsBit::ManualDuplex) && HasPageEntryFlag(pageEntry, pdlkit::kEntrySecondPass) &&
      view.ModelBit(modelrec::ModelBit::ManualDuplexCommand))
    RestartForBackPass(phase);
  if (m_state & (kSheetHeld | kApplicationPage)) return Outcome();
  m_state |= kPageStarted;
  if (HasPageEntryFlag(pageEntry, pdlkit::kEntryCover) && HasPageEntryFlag(pageEntry, pdlkit::kEntrySmartDuplex) &&
      HasPageEntryFlag(pageEntry, pdlkit::kEntrySmartBack))
    m_insertSheetFlag = 1;
  // Smart duplex: the blank back of the simplex first sheet produces no output.
  const bool smartDuplex = view.DeviceFlag(SetupFlag::ZpdlSmartDuplex);
  if (smartDuplex && m_simplexFirstSheetDone && !m_insertSheetFlag) return Outcome();
  if (!HasPageEntryFlag(pageEntry, pdlkit::kEntryNotCounted)) ++m_startedPages;
  {
    using namespace SettingsBit;
    const bool faceUp = view.SettingsFlag(ReverseOrder) || view.SettingsFlag(OutputBinFlag5);
    m_simplexFirstSheet =
        HasPageEntryFlag(pageEntry, faceUp ? pdlkit::kEntrySmartBack : pdlkit::kEntrySmartFront) &&
                m_startedPages == 1 && smartDuplex && view.SettingsFlag(DuplexOn) && !view.SettingsFlag(BookletOn)
            ? 1
            : 0;
  }
  if (!(m_state & kPrologWritten)) {
    WriteProlog();
    m_state |= kPrologWritten;
    FlushDeferredOutput();
    // Manual duplex with the job-information page: a page of its own ahead of the first one
    // (the inner call writes its page setup, the page and its trailer).
    if (manualDuplex && view.SettingsFlag(SettingsBit::DuplexSeparator) && m_backPassHeaderPending != 1 &&
        !(HasPageEntryFlag(pageEntry, pdlkit::kEntrySmartFront) && pdlkit::PageEntryNumber(pageEntry) == 1) &&
        !m_stampPageActive) {
      m_stampPageActive = 1;
      if (StartPage(phase, pageEntry) != 0) return Outcome();
    }
  }

  // Paper source and duplex changes between pages go through the page device.
  const int16_t duplexMode = m_jobControl.GetDuplexMode(m_job);
  const int16_t source = view.DevSource();
  const bool sourceChanged = m_pageNumber != 1 && static_cast<uint16_t>(source) != m_lastInputSource &&
                             !(m_state & kBackKeepsDevice);
  const bool duplexOn = view.SettingsFlag(SettingsBit::DuplexOn);
  const bool duplexChanged = !view.SettingsFlag(SettingsBit::BookletOn) &&
                             (duplexOn != (m_lastDuplexOn != 0) || duplexMode != m_lastDuplexMode);
  const bool secondKind = view.ModelBit(modelrec::ModelBit::BindingEdges) && view.SettingsFlag(SettingsBit::BindingInForce);
  if ((sourceChanged || duplexChanged) && (secondKind || !smartDuplex || !m_simplexFirstSheetDone)) {
    OpenPageDevice();
    if (duplexChanged) WriteDuplexFeature();
    bool gammaWritten = false;
    if (sourceChanged) {
      m_lastInputSource = static_cast<uint16_t>(source);
      if (source == 0 || source == 7 || source == 15) {
        Put("%%BeginFeature: *InputSlot (Auto Tray Select)\nBF{\n<</DeferredMediaSelection t>> SP\n}EF\n%%EndFeature\n");
      } else {
        CApiPrinterData* pd = view.Data();
        WriteInputSlotFeature(static_cast<uint16_t>(source), MediaTypeName(pd ? pd->GetCurrentInputBin() : nullptr).c_str(),
                              false);
        if (!secondKind) WritePageSizeFeature(true);
      }
      if (!secondKind) {
        WriteGammaBlock();
        gammaWritten = true;
      }
    }
    StorePageDevice();
    if (!secondKind) {
      if (!gammaWritten) WriteGammaBlock();
      WriteNegativeBlock();
    }
  }
  if (m_pageNumber == 1) {
    Put("ZOZAVOZU /PageSV save put\n");
    // Images kept from here on live in the memory of this save.
    m_imageStore.Clear();
    m_keepImages = true;
    StorePageDevice();
  }
  WriteSpecialSheet(pageEntry);
  WriteInterleaveMedia(pageEntry);
  PutF("%%%%Page: %d %d\n", m_pageNumber, m_pageNumber);
  const uint32_t* flags = m_job->GetSheetFlags();
  const int orientationIndex = flags ? static_cast<int>((*flags & kSheetOrientationMask) >> kSheetOrientationShift) : 0;
  CApiPrinterData* data = view.Data();
  const int32_t orientation = data ? data->GetOrientation(orientationIndex) : kPortrait;
  const bool forcedPortrait = view.Setting(SETTINGS_FIELD(LongPaperFlag)) != 0;
  const bool rotated = view.SettingsFlag(SettingsBit::Rotated) || m_jobControl.IsPageRotated(m_job);
  if (orientation != kPortrait || rotated) {
    m_state |= kOrientationWritten;
    PutF("%%%%PageOrientation: %s\n",
         (m_stampPageActive || orientation == kPortrait || forcedPortrait) ? "Portrait" : "Landscape");
  }
  Put("%%PageBoundingBox: (atend)\n");
  m_pageBounds = RECT{};
  // Plain paper chosen in the DEVMODE is named on the page; other media have their feature.
  if (view.DevMode() && (view.DevMode()->dmFields & DM_MEDIATYPE) &&
      MediaTypeName(data ? data->GetCurrentMediaType() : nullptr) == "Plain")
    Put("%%PageMedia: (Plain)\n");
  Put("%%BeginPageSetup\n");

  int32_t total[2] = {m_paperWidth, m_paperHeight};
  if (data) data->GetPhysicalPaperSize(total, orientationIndex);
  const int32_t previousOrientation = m_orientationMode;
  m_orientationMode = orientation;
  const bool orientationChanged = m_pageNumber > 1 && previousOrientation != orientation;
  if (orientationChanged) m_orientationChanged = 1;
  const ModelCapabilityRecord* paper = data ? data->GetCurrentPaperSize() : nullptr;
  const uint16_t widthCode = modelrec::Value(paper, modelrec::Paper::Width);
  const uint16_t lengthCode = modelrec::Value(paper, modelrec::Paper::Length);
  // A change of resolution between pages takes the page geometry and the device matrix again.
  const bool paperChanged = widthCode != m_paperWidthCode || lengthCode != m_paperLengthCode || m_resolutionChanged;
  m_resolutionChanged = 0;
  if (paperChanged) {
    int32_t offset[2] = {0, 0}, printable[2] = {0, 0};
    if (data) {
      data->GetPrintableOffset(offset, orientationIndex);
      data->GetPrintableSize(printable, orientationIndex);
    }
    m_printableLeft = offset[0];
    m_printableTop = offset[1];
    m_printableRight = offset[0] + printable[0];
    m_printableBottom = offset[1] + printable[1];
    m_paperWidth = total[0];
    m_paperHeight = total[1];
    const bool portraitPaper = m_paperWidth < m_paperHeight;
    const int shortSide = portraitPaper ? MulDiv(m_paperWidth, 72, m_resolutionX) : MulDiv(m_paperHeight, 72, m_resolutionX);
    const int longSide = portraitPaper ? MulDiv(m_paperHeight, 72, m_resolutionY) : MulDiv(m_paperWidth, 72, m_resolutionY);
    PutF("  <</PageSize [%d %d]>> SP\n", shortSide, longSide);
    m_paperRecord = paper;
    m_paperWidthCode = widthCode;
    m_paperLengthCode = lengthCode;
  }
  // A stapled job whose device orientation the prolog set tells the device of each turn, so
  // that the staples stay at the edge the user chose.
  if (m_deviceOrientationWritten && orientationChanged && view.SettingsFlag(SettingsBit::BinCanStaple) &&
      view.SettingsFlag(SettingsBit::StapleOn))
    PutF("  << /Morientation true /MorientationDetails << /MorientationMode %d >> >> SP\n",
         m_orientationMode == kPortrait ? 0 : 1);
  WriteGammaBlock();
  if (view.SettingsFlag(SettingsBit::ImageReverse)) {
    if (!m_negativeTransferSet || paperChanged)
      Put("  [currenttransfer /exec l {1 ex sub} /exec load] cvx SETTRANSFER\n");
    m_negativeTransferSet = 1;
    Put("  G clippath 1 sg F H\n");
  } else {
    m_negativeTransferSet = 0;
  }
  if ((paperChanged || orientationChanged) && m_pageNumber > 1 && !view.SettingsFlag(SettingsBit::HalftoneDefault))
    WriteHalftoneScreens();
  WritePageSetupMatrix(paperChanged, orientationChanged);
  Put("%%EndPageSetup\n");
  if (m_state & kMatrixMarkers) Put("PTSM\n");
  m_printer->ResetState();
  if (manualDuplex && view.SettingsFlag(SettingsBit::DuplexSeparator) && m_backPassHeaderPending != 1 &&
      m_stampPageActive) {
    WriteJobStampPage();
    EndPage(phase, 0);
    m_stampPageActive = 0;
    m_stampPageDone = 1;
  }
  return Outcome();
}

// The job-information page: the job's details drawn into a page bitmap and sent as an image.
int CPdlZpdl::WriteJobStampPage() {
  CApiObjBitmap* bitmap = m_job->CreateBitmap(false);
  if (!bitmap) return 1;
  if (m_jobControl.RenderJobStampBitmap(m_job, bitmap) && bitmap->GetInfoHeader()) {
    BitBltOp blit{};
    blit.source = bitmap;
    blit.targetWidth = bitmap->GetInfoHeader()->biWidth;
    blit.targetHeight = std::abs(bitmap->GetInfoHeader()->biHeight);
    blit.foregroundRop = blit.backgroundRop = SRCCOPY;
    BitBlt(0, &blit);
  }
  delete bitmap;
  return 1;
}

// The first sheet side of a manual-duplex back pass: the first pass ends as a complete job
// (trailer and end of job) and the backs start a job of their own, with manual duplex in its
// header, a new prolog and the first pass's pass-through data again. The page's own flags say
// so: the job's page-order array, whose length this object is not told, is not read ahead.
void CPdlZpdl::RestartForBackPass(int phase) {
  if (m_jobStarted) {
    m_printer->ClearPatterns(0);
    m_printer->ResetState();
    if (EndDoc(phase) != 0) return;
  }
  m_backPassHeaderPending = 1;
  m_firstPagePending = 0;
  WriteJobHeader();
  if (StartDoc(phase) != 0) return;
  m_firstPagePending = 0;
  m_state &= ~(kBasicMacrosSent | kSheetHeld);
  WriteProlog();
  m_state |= kPrologWritten;
  if (m_replayPassThrough) {
    for (const std::string& block : m_replayList) m_printer->WriteRaw(block);
    m_replayList.clear();
    m_replayPassThrough = 0;
  }
}

// The matrix from device pixels (origin top left of the printable area) to the page.
void CPdlZpdl::WritePageSetupMatrix(bool paperChanged, bool orientationChanged) {
  jobview::JobView view(m_job);
  const bool portraitPaper = m_paperWidth < m_paperHeight;
  const bool rotated = view.SettingsFlag(SettingsBit::Rotated) || m_jobControl.IsPageRotated(m_job);
  if (view.SettingsFlag(SettingsBit::ImageMirror))
    PutF("  %d 0 T -1 1 S\n", portraitPaper ? MulDiv(m_paperWidth, 72, m_resolutionX)
                                            : MulDiv(m_paperHeight, 72, m_resolutionY));
  if (m_stampPageActive || (!paperChanged && !orientationChanged && m_orientationMode == kPortrait && !rotated)) {
    Put("  DTM + G\n");
    return;
  }
  const std::string sx = zpdl::Fixed(72.0 / m_resolutionX, 5), sy = zpdl::Fixed(72.0 / m_resolutionY, 5);
  const std::string nsx = zpdl::Fixed(-72.0 / m_resolutionX, 5), nsy = zpdl::Fixed(-72.0 / m_resolutionY, 5);
  if (!rotated) {
    if (portraitPaper)
      Put("  [" + sx + " 0.0 0.0 " + nsy + " " + Points(m_printableLeft, m_resolutionX) + " " +
          Points(m_printableBottom, m_resolutionY) + "] + G\n");
    else
      Put("  [0.0 " + sx + " " + sy + " 0.0 " + Points(m_printableTop, m_resolutionY) + " " +
          Points(m_printableLeft, m_resolutionX) + "] + G\n");
  } else {
    if (portraitPaper)
      Put("  [" + nsx + " 0.0 0.0 " + sy + " " + Points(m_printableRight, m_resolutionX) + " " +
          Points(m_printableTop, m_resolutionY) + "] + G\n");
    else
      Put("  [0.0 " + nsx + " " + nsy + " 0.0 " + Points(m_printableBottom, m_resolutionX) + " " +
          Points(m_printableRight, m_resolutionY) + "] + G\n");
  }
}

int CPdlZpdl::EndPage(int phase, uint8_t flag) {
  if (!m_printer || !m_job) return 1;
  DrawHeldPatInvert();
  FlushTransform();
  ForgetBrush();
  const uint32_t* flags = m_job->GetSheetFlags();
  const bool sheetComplete = !flags || (*flags & kSheetEnds);
  if (sheetComplete) {
    m_printer->ClearPatterns(0);
    m_printer->ResetState();
  }
  if (phase == 0) {
    Put("%%NUPENDPAGE\n");
    return Outcome();
  }
  jobview::JobView view(m_job);
  // The blank back of the smart-duplex simplex first sheet: nothing to close.
  if (view.DeviceFlag(SetupFlag::ZpdlSmartDuplex) && m_simplexFirstSheetDone && flag == 1 && !m_insertSheetFlag) {
    m_simplexFirstSheetDone = 0;
    return Outcome();
  }
  if (m_state & kApplicationPage) return Outcome();
  if (!(m_state & kPageStarted)) return Outcome();
  if (!sheetComplete && !m_stampPageActive) {
    m_state |= kSheetHeld;
    return Outcome();
  }
  WritePageTrailer();
  m_state &= ~kSheetHeld;
  const bool opened = EndSpecialSheet();
  ++m_pageNumber;
  if (opened) {
    WriteGammaBlock();
    WriteNegativeBlock();
  }
  return Outcome();
}

// The application data held until the prolog, written in their order.
void CPdlZpdl::FlushDeferredOutput() {
  for (const std::string& block : m_deferredPassThrough) {
    m_printer->WriteRaw(block);
    m_passThroughSeen = 1;
  }
  m_deferredPassThrough.clear();
}
