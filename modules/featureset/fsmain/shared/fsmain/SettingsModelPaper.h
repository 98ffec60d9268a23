// The settings model's paper and source: the paper size, the print size with its flags and
// percentages, the zoom and the scaling, the media type, the input bin (the paper source), the
// custom paper entries, the universal paper code, the long-paper flag, the paper list's option
// and the two paper geometries. These operations alone write those fields; the rules that
// read the DEVMODE's paper (dmPaperSize, dmDefaultSource, dmMediaType, dmScale) decide the
// values and give them here. Every operation does nothing (or answers 0) on a null record.
//
// (InputBinIndex +368, MediaTypeIndex +370, PaperSizeIndex +372 (the page size), PrintSizeIndex
// +376; PrintSizeFlags +380: PrintSizeIsPaper (bit 31, the print size follows the paper size),
// PrintSizeBit6, the fit percentages in bits 7-18 (horizontal) and 19-30 (vertical); ZoomPercent
// +384; ScalingPercent +386; CustomPaper +272 and CustomPaperW +1852, the page size's and the
// print size's custom entries; UniversalPaperCode +954; LongPaperFlag +1028 (a byte); the
// PaperListOption bit of SettingFlags; PaperMetrics +22, the print size's geometry, and
// PaperMetricsCopy +42, the page size's.)
//
//   operation                reads                                        writes
//   -----------------------  -------------------------------------------  -------------------------------
//   PaperSize                PaperSizeIndex                               -
//   PrintSize                PrintSizeIndex                               -
//   PrintSizeFollowsPaper    PrintSizeIsPaper                             -
//   LongPaper                LongPaperFlag                                -
//   SetPaperSize             -                                            PaperSizeIndex
//   SetPrintSize             -                                            PrintSizeIndex
//   ChoosePaper              -                                            PaperSizeIndex, PrintSizeIndex
//   SetPrintSizeFollowsPaper -                                            PrintSizeIsPaper
//   PrintSizeToPaper         PaperSizeIndex                               PrintSizeIndex, PrintSizeIsPaper (on)
//   ChoosePaperFollowed      -                                            PaperSizeIndex, PrintSizeIndex,
//                                                                         PrintSizeIsPaper (on)
//   MarkPrintSizeFollows     PaperSizeIndex, PrintSizeIndex               PrintSizeIsPaper (whether equal)
//   SetPrintSizeFlags        -                                            the PrintSizeFlags bits of a mask
//   SetPrintSizeBit6         -                                            PrintSizeBit6
//   SetFitPercents           -                                            the two percentages (bits 7-30)
//   SetZoomPercent           -                                            ZoomPercent
//   SetScalingPercent        -                                            ScalingPercent
//   ResetScaling             -                                            PrintSizeBit6 (off), ZoomPercent
//                                                                         and ScalingPercent 100
//   RepairScaling            ScalingPercent, ZoomPercent, percentages     each raised (or lowered) into its
//                                                                         range
//   SetMediaType             -                                            MediaTypeIndex
//   SetInputBin              -                                            InputBinIndex
//   SetUniversalPaperCode    -                                            UniversalPaperCode
//   SetLongPaper             -                                            LongPaperFlag
//   SetPaperListOption       -                                            PaperListOption
//   SetPrintSizeGeometry     -                                            PaperMetrics
//   SetPageSizeGeometry      -                                            PaperMetricsCopy
//
// The print size follows the paper size (PrintSizeIsPaper) while the user has not chosen a
// print size of its own: then a new paper size is the print size too.
#pragma once

#include <cstdint>

#include "fsmain/DriverSettingsLayout.h"

namespace settingsmodel {

// ---- Reads ----

uint16_t PaperSize(const void* settings);
uint16_t PrintSize(const void* settings);
bool PrintSizeFollowsPaper(const void* settings);
bool LongPaper(const void* settings);

// ---- Writes ----

// The page size's index in the model's paper list (or past it, a custom paper).
void SetPaperSize(void* settings, uint16_t index);
// The print size's index in the model's paper list (or past it, a custom paper).
void SetPrintSize(void* settings, uint16_t index);
// The paper size and the print size, both the same index; PrintSizeIsPaper as it was.
void ChoosePaper(void* settings, uint16_t index);
void SetPrintSizeFollowsPaper(void* settings, bool follows);
// The print size becomes the paper size and follows it.
void PrintSizeToPaper(void* settings);
// The paper size and the print size one index, the print size following the paper.
void ChoosePaperFollowed(void* settings, uint16_t index);
// The print size follows the paper exactly when the two indexes are the same.
void MarkPrintSizeFollows(void* settings);
// The bits of mask in PrintSizeFlags become those of value; the others stay.
void SetPrintSizeFlags(void* settings, uint32_t value, uint32_t mask);
void SetPrintSizeBit6(void* settings, bool on);
// The fit percentages of the print size on the paper, 12 bits each; the other bits stay.
void SetFitPercents(void* settings, uint32_t horizontal, uint32_t vertical);
void SetZoomPercent(void* settings, uint16_t percent);
void SetScalingPercent(void* settings, uint16_t percent);
// One page unscaled: PrintSizeBit6 off, zoom and scaling 100 percent.
void ResetScaling(void* settings);
// A stored record's percentages made usable: the scaling into 20-500, the zoom and each fit
// percentage at least 20.
void RepairScaling(void* settings);
void SetMediaType(void* settings, uint16_t index);
void SetInputBin(void* settings, uint16_t index);
void SetUniversalPaperCode(void* settings, uint16_t code);
void SetLongPaper(void* settings, bool on);
void SetPaperListOption(void* settings, bool on);
// The print size's geometry (PaperMetrics) and the page size's (PaperMetricsCopy): the ten
// words of a paper record's geometry, given as they lie in the record (its Geometry field's
// bytes). A null geometry leaves the record as it is.
void SetPrintSizeGeometry(void* settings, const void* geometry);
void SetPageSizeGeometry(void* settings, const void* geometry);

}  // namespace settingsmodel
