// SystemInfoRecord: facts about the computer, the driver, the printer's installed options and
// the current document's settings, as ready-made texts and small numbers. Built by
// CPrinterData::CollectSystemInfo and owned by the printer data object; the support dialog
// lists it and the PDL job control writes it as PJL SET lines.
//
// Texts are UTF-16 of at most 259 characters and a terminator; some end with a line feed
// (noted "LF"), the others do not. Flags are 1 or 0.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

constexpr size_t kSystemInfoTextLength = 260;

struct SystemInfoRecord {
  WCHAR szOsVersion[kSystemInfoTextLength];        // name, "version ", "major.minor " LF
  WCHAR szServicePack[kSystemInfoTextLength];      // LF
  WCHAR szRegionalSetting[kSystemInfoTextLength];  // name of the user's default language, as the job logs spell it
  WCHAR szDriverVersion[kSystemInfoTextLength];    // LF
  WCHAR szPrinterModel[kSystemInfoTextLength];     // device name of the current DEVMODE, LF
  int32_t bServer;
  int32_t bWorkstation;
  WCHAR szTotalMemory[kSystemInfoTextLength];      // kilobytes, "%d K"
  WCHAR szAvailableMemory[kSystemInfoTextLength];  // kilobytes, "%d K"
  WCHAR szBrowserVersion[kSystemInfoTextLength];   // LF
  int32_t bUserModeDriver;
  int32_t bKernelModeDriver;
  WCHAR szPort[kSystemInfoTextLength];
  WCHAR szPdl[kSystemInfoTextLength];              // "PclXL", "Pcl5C", "Pcl5E", "Zpdl", "Zorbitalk"
  int32_t bGdiMode;
  int32_t bSideFeeder;
  int32_t bMultiFinisher;
  int32_t bHardDisk;
  int32_t bRamDisk;
  int32_t bJobAccounting;
  WCHAR szAccountCodeMode[kSystemInfoTextLength];  // " " while job accounting is off
  WCHAR szPageSize[kSystemInfoTextLength];         // LF
  WCHAR szPrintSize[kSystemInfoTextLength];        // LF
  WCHAR szOrientation[kSystemInfoTextLength];      // "Portrait", "Landscape" or empty
  int32_t bRotated;
  WCHAR szMediaSource[kSystemInfoTextLength];
  WCHAR szMediaType[kSystemInfoTextLength];
  int16_t nPagesPerSheet;
  int16_t nScaling;                                // percent
  int32_t bDuplex;
  int32_t bBooklet;
  float fGutterLongEdge;
  float fGutterShortEdge;
  int32_t bReduceToFit;
  int32_t nResolution;                             // dots per inch
  int32_t bTrueTypeOutline;
  int32_t bTrueTypeBitmap;
  int32_t bTrueTypeOption101;
  int32_t bDisableDeviceFonts;
  int32_t bTextAsBlack;
  int32_t bReverseImage;
  int32_t bMirror;
  int16_t nCopies;
  int32_t bCollate;
  int32_t bReverseOrder;
  int32_t bWatermark;
  int32_t bPrologueEpilogue;
  int32_t bSetupFlag21;
};
static_assert(offsetof(SystemInfoRecord, bServer) == 2600 && offsetof(SystemInfoRecord, szPort) == 4176);
static_assert(offsetof(SystemInfoRecord, nPagesPerSheet) == 8364 && offsetof(SystemInfoRecord, nCopies) == 8420);
static_assert(sizeof(SystemInfoRecord) == 8444);
