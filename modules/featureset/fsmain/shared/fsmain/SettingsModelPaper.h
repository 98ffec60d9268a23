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
//   TakeDevModePaperSize     PrintSizeIsPaper, PrintSizeIndex, Centred,   PaperSizeIndex, PrintSizeIsPaper
//                            the DEVMODE's custom form
//   SetPrintSizeFlags        -                                            the PrintSizeFlags bits of a mask
//   SetPrintSizeBit6         -                                            PrintSizeBit6
//   SetFitPercents           -                                            the two percentages (bits 7-30)
//   SetZoomPercent           -                                            ZoomPercent
//   SetScalingPercent        -                                            ScalingPercent
//   ResetScaling             -                                            PrintSizeBit6 (off), ZoomPercent
//                                                                         and ScalingPercent 100
//   RepairScaling            ScalingPercent, ZoomPercent, percentages     each raised (or lowered) into its
//                                                                         range
//   CopyPrintSizeAndScaling  another record's print size and scaling      PrintSizeIndex, PrintSizeFlags,
//                                                                         ZoomPercent, ScalingPercent, the
//                                                                         scaling factors +512 to +520
//   SetMediaType             -                                            MediaTypeIndex
//   SetInputBin              -                                            InputBinIndex
//   SetUniversalPaperCode    -                                            UniversalPaperCode
//   SetLongPaper             -                                            LongPaperFlag
//   MarkLongPaper            PrintSizeIndex, the print size's custom      LongPaperFlag
//                            entry's length
//   PrintOnOtherPaper        -                                            PrintSizeIndex, PrintSizeIsPaper (off)
//   SetPaperListOption       -                                            PaperListOption
//   SetPrintSizeGeometry     -                                            PaperMetrics
//   SetPageSizeGeometry      -                                            PaperMetricsCopy
//   SetCustomPaperWidth      -                                            an entry's width
//   SetCustomPaperLength     -                                            an entry's length
//   SetCustomPaperSize       -                                            an entry's width and length
//   SetCustomPaperNumber     -                                            an entry's number
//   SetCustomPaperFlags      -                                            the bits of a mask of an entry's flags
//   SetCustomPaperUnits      -                                            an entry's display units (bits 0-3)
//   SetCustomPaperName       -                                            an entry's name (the rest cleared)
//   MarkCustomPaperList      -                                            CustomPaperListExists of the
//                                                                         page size's entry
//   TakeCustomPaper          a size of the custom paper list              an entry's width, length, number,
//                                                                         units and name
//   DefaultCustomPapers      -                                            both narrow entries' width, length
//                                                                         and flags: Letter or A4 in the units
//   RepairCustomPapers       PaperSizeIndex, the narrow entries           their names ended, numbers past the
//                                                                         page size cleared, units mended
//
// A custom entry is one of two: 0 the page size's, 1 the print size's, in the narrow list
// (CustomPaper) or the wide one (CustomPaperW, wide true); an operation on another entry does
// nothing.
//
// The print size follows the paper size (PrintSizeIsPaper) while the user has not chosen a
// print size of its own: then a new paper size is the print size too.
#pragma once

#include <cstddef>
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
// The paper size a DEVMODE's paper gives (the PrintTicket reader and the printing capabilities'
// validation, after each has set the print size from it): unless the document keeps its size,
// a print size that follows the paper becomes the paper size too, or else a custom form the
// DEVMODE names (customForm, its number, dmPaperSize less the first custom form's code;
// negative for none) becomes it, at papers (the model's count) plus its number. Then the print
// size follows the paper exactly when the two are one and the print size is not centred
// (Centred).
void TakeDevModePaperSize(void* settings, bool keepDocumentSize, int customForm, uint16_t papers);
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
// Another record's print size, its flags, the zoom, the scaling and the three scaling factors
// (+512, +516, +520): what a locked page layout keeps when a profile is applied over it.
void CopyPrintSizeAndScaling(void* settings, const void* from);
void SetMediaType(void* settings, uint16_t index);
void SetInputBin(void* settings, uint16_t index);
void SetUniversalPaperCode(void* settings, uint16_t code);
void SetLongPaper(void* settings, bool on);
// Whether the job is on long paper, which the long-paper flag then records: a custom print size
// (PrintSizeIndex past the model's papers) at least 18.51 inches long. The custom entries hold
// their sizes in thousandths of an inch whatever unit the user chose, so one bound serves every
// unit.
bool MarkLongPaper(void* settings, uint16_t papers);
// The job is printed on another of the model's papers (a rule replaced the document's): the
// print size is that paper and no longer follows the paper size.
void PrintOnOtherPaper(void* settings, uint16_t index);
void SetPaperListOption(void* settings, bool on);
// The print size's geometry (PaperMetrics) and the page size's (PaperMetricsCopy): the ten
// words of a paper record's geometry, given as they lie in the record (its Geometry field's
// bytes). A null geometry leaves the record as it is.
void SetPrintSizeGeometry(void* settings, const void* geometry);
void SetPageSizeGeometry(void* settings, const void* geometry);

// The custom entries (widths and lengths in the unit their flags name).
void SetCustomPaperWidth(void* settings, bool wide, size_t entry, uint32_t width);
void SetCustomPaperLength(void* settings, bool wide, size_t entry, uint32_t length);
void SetCustomPaperSize(void* settings, bool wide, size_t entry, uint32_t width, uint32_t length);
// The size's number in the printer's custom paper list.
void SetCustomPaperNumber(void* settings, bool wide, size_t entry, uint16_t number);
// The bits of mask in the entry's flags become those of value; the others stay.
void SetCustomPaperFlags(void* settings, bool wide, size_t entry, uint32_t value, uint32_t mask);
// The display units (CustomPaperUnitInch, CustomPaperUnitMillimetre), flags bits 0-3.
void SetCustomPaperUnits(void* settings, bool wide, size_t entry, uint32_t units);
// The name's bytes (at most the field's: 32 narrow characters, 32 UTF-16 units wide), the rest
// of the field cleared.
void SetCustomPaperName(void* settings, bool wide, size_t entry, const void* name, size_t bytes);
// Whether the printer has a custom paper list: CustomPaperListExists of the page size's entry.
void MarkCustomPaperList(void* settings, bool wide, bool exists);
// A size of the printer's custom paper list, its number in that list, becomes the entry: its
// width, length, number, units and name (as SetCustomPaperName).
void TakeCustomPaper(void* settings, bool wide, size_t entry, uint32_t width, uint32_t length, uint16_t number,
                     uint32_t units, const void* name, size_t nameBytes);
// A new record's narrow entries: Letter (8.5 x 11 in) in inches, A4 (210 x 297 mm) in
// millimetres, in thousandths of an inch; the flags the units alone.
void DefaultCustomPapers(void* settings, uint32_t units);
// A stored record's narrow entries made usable: each name ends within its field, a number
// beyond the page size's custom paper (PaperSizeIndex less papers, the model's count) is
// cleared, and units other than inches and millimetres become the given ones.
void RepairCustomPapers(void* settings, int papers, uint32_t units);

}  // namespace settingsmodel
