// The settings model's covers and inserts: the front and back covers, the inserted pages, the
// interleaved transparencies and the older finishing terms' page list, with the sources each
// takes its sheets from. (Their bits and fields are named in fsmain/DriverSettingsLayout.h:
// CoverFlags +116 CoverOn, CoverFrontOnly, CoverBack, CoverBit3; CoverOptions +124
// CoverOption1, the four cover print sides and CoverInsidePrinted; PageInsertFlags +128 and
// PageInsertPages +132 PageInsertsOn, the printed sides and the ten insert pages; OhpInsertFlags
// +148 OhpInsertOn, OhpInsertOption; the media sources +120, +144, +152 and the bin sources
// +122, +146, +154; the page list +76 to +112: PageListFlags, PageListMode, PageListOptions,
// PageListPages, PageListValue1, PageListOptions2 (FinishingBlocked), PageListValue2.)
//
//   operation                    reads                                   writes
//   ---------------------------  --------------------------------------  -----------------------------------
//   AnyInsertOn                  CoverOn, PageInsertsOn, OhpInsertOn     -
//   CoverInsideWanted            FrontCoverPrintBack, BookletOn, the     -
//                                back cover's inside side
//   DropInserts                  -                                       CoverOn, PageInsertsOn, OhpInsertOn
//                                                                        (off)
//   DropCover                    -                                       CoverOn (off)
//   DropPageInserts              -                                       PageInsertsOn, PageInsertOption1,
//                                                                        PageInsertPrinted (off)
//   DropTransparencies           -                                       OhpInsertOn, OhpInsertOption (off)
//   FitInsertsToSheets           BookletOn, DuplexOn                     the covers, inserts and
//                                                                        transparencies a booklet, a
//                                                                        one-sided or a duplex job refuses
//   SetCoverInsidePrinted        -                                       CoverInsidePrinted
//   MarkCoverInside              CoverInsideWanted                       CoverInsidePrinted
//   MarkCoverPrinting            the four cover print sides,             CoverBit3, CoverInsidePrinted
//                                CoverInsideWanted
//   SetPageListCover             -                                       PageListFlag0
//   SetInsertPrintedInDuplex     PageInsertPrinted                       InsertSourcePrinted
//   CopyInsertPrintedToSource    PageInsertsOn, PageInsertPrinted        InsertSourcePrinted
//   TakeTicketFrontCover         CoverBack                               CoverOn, CoverFrontOnly, CoverBit3,
//                                                                        the front cover's sides,
//                                                                        CoverInsidePrinted
//   TakeTicketBackCover          CoverFrontOnly                          CoverOn, CoverBack, CoverFrontOnly,
//                                                                        CoverBit3, the back cover's sides
//   TakeTicketPageInserts        -                                       PageInsertsOn, the printed sides
//   TakeTicketTransparencies     -                                       OhpInsertOn, OhpInsertOption
//   FirstCoversAndInserts        -                                       PageListFlags, PageListMode,
//                                                                        PageListValue1/2, the three media
//                                                                        sources (whole)
//   ClearCoversAndInserts        -                                       the cover, insert and transparency
//                                                                        choices (off), their bin sources
//                                                                        (0) and media sources
//   ClearPageList                -                                       the page list's choices and pages
//   DropCoveredInsertPages       CoverOn, the front cover's sides,       the insert pages of both lists
//                                PageListInsertOn, PageInsertsOn
//   ReplaceUninstalledInsertBins CoverOn, OhpInsertOn                    the three bin sources
//   CopyCoversAndInserts         another record's covers, inserts and    CoverFlags bits 0-3, CoverOptions
//                                transparencies                          bits 0-6, PageInsertFlags bits 0-29,
//                                                                        the insert pages' bits (0-26, 0-26,
//                                                                        0-8), OhpInsertFlags bits 0-1, the
//                                                                        six sources (whole)
//
// Every operation does nothing (or answers false) on a null record.
#pragma once

#include <cstdint>

#include "fsmain/DriverSettingsLayout.h"

namespace settingsmodel {

// What a cover or an insert sheet carries, as the PrintTicket names it: none (the feature
// turned off or an option this driver does not know), a blank sheet, or printing on its
// front, its back or both sides.
enum class SheetPrinting : uint8_t { kNone, kBlank, kFront, kBack, kBoth };

// The transparency interleave the PrintTicket asks: none, a blank sheet behind each
// transparency, or a printed copy of the page behind it.
enum class Interleave : uint8_t { kNone, kBlank, kPrintBacking };

// ---- Reads ----

// Whether a cover, page inserts or transparency interleaving is on.
bool AnyInsertOn(const void* settings);

// Whether a cover's inside is printed: the front cover's back, or the back cover's inside
// side (its front in a booklet, where the back cover folds around the job; its back otherwise).
bool CoverInsideWanted(const void* settings);

// ---- Writes ----

// No cover, no page inserts, no transparency interleaving; their sides and sources stay.
void DropInserts(void* settings);
void DropCover(void* settings);
// No page inserts, their option and printed sides off with them (the pages and sources stay).
void DropPageInserts(void* settings);
void DropTransparencies(void* settings);

// The extras the sheets' layout refuses on a model that prints them itself: a booklet has
// front and back covers and neither page inserts, the page list's inserts nor transparencies;
// a one-sided job prints on no cover's or insert's back; a duplex job interleaves no
// transparencies.
void FitInsertsToSheets(void* settings);

void SetCoverInsidePrinted(void* settings, bool on);
// CoverInsidePrinted follows CoverInsideWanted.
void MarkCoverInside(void* settings);
// CoverBit3 says whether any side of a cover is printed, CoverInsidePrinted whether its inside is.
void MarkCoverPrinting(void* settings);

// The older finishing terms' cover insert (PageListFlag0).
void SetPageListCover(void* settings, bool on);

// The insert sheets' source takes their printed back when the job is duplex, and none when not.
void SetInsertPrintedInDuplex(void* settings, bool duplex);
// While page inserts are on, their source takes whether their back is printed.
void CopyInsertPrintedToSource(void* settings);

// The PrintTicket's front cover: the front cover's choice is cleared (the cover turned off
// unless a back cover keeps it), then set as asked: the cover on, the front cover alone
// without a back cover, its printed sides, and its inside printed when its back is.
void TakeTicketFrontCover(void* settings, SheetPrinting printing);
// The PrintTicket's back cover: the back cover's choice is cleared (the cover turned off
// unless a front cover alone keeps it), then set as asked. A back cover always makes front
// and back covers.
void TakeTicketBackCover(void* settings, SheetPrinting printing);
// The PrintTicket's page inserts: on for a known option, with its printed sides; off for none
// (the sides then stay).
void TakeTicketPageInserts(void* settings, SheetPrinting printing);
// The PrintTicket's transparency interleave: on with its backing, or off (the backing stays).
void TakeTicketTransparencies(void* settings, Interleave interleave);

// A new record's page list (the front cover chosen, mode 4, values 1) and the three sources
// by the media type given.
void FirstCoversAndInserts(void* settings, uint16_t mediaType);
// No cover, no page inserts, no transparencies: their choices off, their bins none and each
// source by the media type given.
void ClearCoversAndInserts(void* settings, uint16_t mediaType);
// The older finishing terms' page list as a new record has it: its choices and its pages
// cleared.
void ClearPageList(void* settings);

// An insert page cannot be the front cover's: page 1 leaves both insert lists, and page 2 as
// well while the cover is printed on both sides of its front sheet.
void DropCoveredInsertPages(void* settings);

// A cover's, a transparency's (each while on) and the inserts' bin source that names an input
// bin not installed (its bit clear in installedMask, the bin one of the model's bins) takes
// defaultBin.
void ReplaceUninstalledInsertBins(void* settings, uint32_t installedMask, int bins, uint16_t defaultBin);

// The covers, page inserts and transparencies of another record, with their sources: what a
// locked page layout keeps when a profile is applied over it.
void CopyCoversAndInserts(void* settings, const void* from);

}  // namespace settingsmodel
