// The settings model: the named operations on one job's settings that every editor of them
// calls (the tabs, the print host's job options, the document events, the printer data's
// rules, the PrintTicket reader and writer, the printing capabilities' constraints, the
// locks, the rendering library and the job's comments). They alone write the private bits
// they own and reconcile them with the public DEVMODE fields, so one choice has one owner;
// scripts/check-settings-writes.py refuses a write of those bits anywhere else.
//
// The settings are the driver's private settings record (fsmain/DriverSettingsLayout.h),
// given as its bytes; the model record and the setup data are read for availability. Every
// operation does nothing (or answers "off") on a null record.
//
// Duplex and binding (DuplexFlags +64: DuplexOn, ManualDuplex, DuplexSeparator, DuplexApplies;
// DuplexBinding +66 bits 0-13: the binding edge, 2 long, 3 short; the remembered edge at
// kSettingsSavedDuplexBinding; DEVMODEW dmDuplex: DMDUP_SIMPLEX 1, DMDUP_VERTICAL 2 long edge,
// DMDUP_HORIZONTAL 3 short edge):
//
//   operation              reads                                        writes
//   ---------------------  -------------------------------------------  -------------------------------
//   Duplex                 DuplexOn, ManualDuplex, edge                 -
//   DuplexOffered          DuplexApplies                                -
//   DuplexUnitInstalled    model DuplexBuiltIn, DuplexOption,           -
//                          ManualDuplex; setup DeviceFlag (DuplexUnit)
//   PrintsDuplexPages      DuplexApplies, DuplexOn, dmDuplex            -
//   PrintsTwoSided         DuplexApplies, DuplexOn, ManualDuplex,       -
//                          dmDuplex
//   DevModeDuplexOf        DuplexOn, DuplexApplies, edge                - (the dmDuplex to store)
//   SavedDuplexEdge        the remembered edge                          -
//   SetDuplexOn            -                                            DuplexOn
//   SetManualDuplex        -                                            ManualDuplex
//   SetDuplexSeparator     -                                            DuplexSeparator
//   SetDuplexOffered       -                                            DuplexApplies
//   SetDuplexEdge          -                                            edge (bits 14-15 kept)
//   SetSavedDuplexEdge     -                                            the remembered edge
//   ChooseDuplex           -                                            DuplexOn, ManualDuplex, edge
//   KeepModelsDuplexKind   model ManualDuplex                           DuplexOn or ManualDuplex (off)
//   ApplyDuplexOffer       model ManualDuplex                           DuplexApplies; the model's kind off
//                                                                       when not offered
//   ForceDuplex            -                                            DuplexOn, DuplexApplies (on)
//   WithdrawDuplex         -                                            DuplexOn, DuplexApplies (off)
//   ResetDuplex            -                                            DuplexFlags: off, not offered,
//                                                                       separator; edge long
//   CopyDuplex             the other record's DuplexFlags, DuplexBinding  DuplexFlags, DuplexBinding
//   CopyDuplexBinding      the other record's DuplexBinding             DuplexBinding (whole)
//   TakeDevModeDuplex      dmDuplex, model ManualDuplex                 DuplexOn or ManualDuplex,
//                                                                       DuplexApplies (on), edge
//   TakeRenderedDuplex     the rendering library's answer               ManualDuplex, DuplexSeparator,
//                                                                       edge
//   DuplexMayBeOffered     the facts a caller gives: the model's kind   - (whether duplex may be offered)
//                          and unit, the setup's unit, language and
//                          port rule, the extra sheets, the paper, the
//                          input bin, the media type, the page order
//   CustomSizeDuplexes     model CustomSizeDuplex and its custom range  -
//
// "Duplex is offered" (DuplexApplies) is the availability the rules compute from the paper,
// the media type, the input bin and the model; DuplexUnitInstalled is the part of it the
// printer's installed options decide, which a choice made outside the sheets (the print
// host's job options) must obey as a user's choice on the Basic tab does. PrintsDuplexPages is
// the one rule of whether the printer prints both sides of the sheets (the pages' duplex
// attribute); PrintsTwoSided, which the job's INFO comment says, is that or a manual duplex
// offered (each page one-sided, the user turns the sheets between the passes).
#pragma once

#include <cstdint>
#include <functional>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DataTypes.h"

namespace settingsmodel {

enum class DuplexKind : uint8_t {
  kOff,        // one-sided
  kAutomatic,  // the printer's duplex unit turns the sheet (DuplexOn)
  kManual,     // the user turns the sheets between two passes (ManualDuplex)
};

struct DuplexChoice {
  DuplexKind kind = DuplexKind::kOff;
  uint16_t edge = settingsbit::BindingLongEdge;  // the binding edge, 2 long or 3 short
};

// ---- Reads ----

// The duplex the settings hold: automatic when DuplexOn is set, else manual when ManualDuplex
// is, else off; with the binding edge.
DuplexChoice Duplex(const void* settings);

// Whether the rules offer duplex for the job's paper, media type, input bin and model.
bool DuplexOffered(const void* settings);

// Whether the printer can print two-sided at all: a manual-duplex model always can; otherwise
// the model has a duplex unit built in, or one that can be installed and is (the setup data's
// DeviceFlag, zoadmin's "DuplexUnit").
bool DuplexUnitInstalled(const ModelCapabilityRecord* model, const SetupData* setup);

// Whether the printer prints both sides of the job's sheets: duplex offered, and duplex on in
// the settings or asked by the DEVMODE (dmDuplex long or short edge). Manual duplex prints one
// side per pass: its sheets are one-sided for the printer.
bool PrintsDuplexPages(const void* settings, const DEVMODEW* devmode);

// Whether the job is printed on both sides of its sheets: by the printer (PrintsDuplexPages) or,
// as a manual duplex offered, by the user between two passes of one-sided pages.
bool PrintsTwoSided(const void* settings, const DEVMODEW* devmode);

// The dmDuplex that goes with the settings: the binding edge's DMDUP_VERTICAL (long) or
// DMDUP_HORIZONTAL (short) when duplex is on and offered and the printer turns the sheets
// itself (driverHandlesPages false), else DMDUP_SIMPLEX.
int16_t DevModeDuplexOf(const void* settings, bool driverHandlesPages);

// The binding edge remembered while duplex was off (0 when none was).
uint16_t SavedDuplexEdge(const void* settings);

// ---- Writes ----

void SetDuplexOn(void* settings, bool on);
void SetManualDuplex(void* settings, bool on);
void SetDuplexSeparator(void* settings, bool on);
void SetDuplexOffered(void* settings, bool offered);
// The binding edge (bits 0-13); bits 14-15 stay.
void SetDuplexEdge(void* settings, uint16_t edge);
void SetSavedDuplexEdge(void* settings, uint16_t edge);

// Sets the choice: off clears both kinds; automatic sets DuplexOn, manual ManualDuplex (the
// other kind cleared), each with the edge.
void ChooseDuplex(void* settings, DuplexChoice choice);

// A model has one kind of duplex: clears the other one's bit (DuplexOn on a manual-duplex
// model, ManualDuplex on the others).
void KeepModelsDuplexKind(void* settings, const ModelCapabilityRecord* model);

// Records whether duplex is offered; when it is not, the model's kind of duplex is turned off.
void ApplyDuplexOffer(void* settings, const ModelCapabilityRecord* model, bool offered);

// The policy's fixed duplex: on and offered.
void ForceDuplex(void* settings);
// Duplex withdrawn by a rule: off and not offered.
void WithdrawDuplex(void* settings);

// The record's first values: duplex off and not offered, a separator between manual passes,
// long edge. keepOtherBits keeps the DuplexFlags bits above the four named ones and bits 14-15
// of DuplexBinding; without it both fields are set whole.
void ResetDuplex(void* settings, bool keepOtherBits);

// The whole duplex state (DuplexFlags and DuplexBinding) of another record.
void CopyDuplex(void* settings, const void* from);
// Another record's DuplexBinding, all 16 bits.
void CopyDuplexBinding(void* settings, const void* from);

// An application's DEVMODE asks for duplex: dmDuplex long or short edge turns the model's kind
// on with that edge (and marks it offered, as the sheets do when they set it), simplex turns
// it off. The availability rules decide afterwards whether it prints.
void TakeDevModeDuplex(void* settings, const ModelCapabilityRecord* model, const DEVMODEW* devmode);

// The rendering library's answer to the document's settings escape: its manual duplex, its
// separator between the passes and its binding edge replace the record's.
void TakeRenderedDuplex(void* settings, bool manualDuplex, bool separator, uint16_t edge);

// ---- Whether duplex may be offered ----

// What a caller knows of the job when it asks whether duplex may be offered. A null record and
// an empty fact are tests the caller does not make; the facts are functions so that each
// record is looked up only when the tests before it pass, in the rule's order. A record looked
// up and not found (a fact answering null) refuses duplex.
struct DuplexOfferFacts {
  const ModelCapabilityRecord* model = nullptr;  // its kind of duplex, its unit, the media types it offers
  const SetupData* setup = nullptr;              // the installed unit, the language, the remote-port permission
  const void* settings = nullptr;                // the extra sheets and the finishing block
  bool testLanguage = false;                     // Zorbitalk prints no duplex
  // An optional unit must be installed on every model; otherwise only on a model that detects
  // its unit (CustomSizeDuplex), the others' unit taken as there.
  bool everyUnitInstalled = false;
  std::function<bool()> localPort;               // manual duplex: the printer's port is local
  std::function<bool()> paper;                   // the print size (or the custom size) allows duplex
  std::function<const void*()> inputBin;         // the job's input bin record
  std::function<const void*()> mediaType;        // the job's media type record
  std::function<bool()> pageOrder;               // manual duplex: the page order allows two passes
};

// The one rule of whether duplex may be offered. A manual-duplex model: a local port (or the
// setup's permission for a remote one), an input bin other than the manual feed and the
// envelope feeder, no cover, insert, transparency interleave nor finishing block, a page
// order that allows the passes. Another model: a duplex unit (built in, or optional and, as
// everyUnitInstalled says, installed), no finishing block, the paper, the input bin and (where
// the model offers media types, or no model is given) the media type allowing duplex. Zorbitalk
// never, when the language is tested.
bool DuplexMayBeOffered(const DuplexOfferFacts& facts);

// Whether a custom size (thousandths of an inch, as the settings keep it) may be printed
// duplex: the model prints custom sizes duplex (CustomSizeDuplex) and the size lies within its
// range (tenths of a millimetre, each limit set).
bool CustomSizeDuplexes(const ModelCapabilityRecord* model, uint32_t width, uint32_t length);

// ---- Pages per sheet and their order ----
// (NupPages +500; NupFlags +504: NupBorders, CellsTurned and the other layout bits; NupOrder
// +508.)
//
//   operation              reads                                        writes
//   ---------------------  -------------------------------------------  -------------------------------
//   PagesPerSheet          NupPages                                     -
//   PageOrder              NupOrder                                     -
//   TurnsCells             the number of pages (2, 6 and 12 turn)       -
//   SetNupPages            -                                            NupPages
//   SetPageOrder           -                                            NupOrder
//   SetNupBorders          -                                            NupBorders
//   SetCellsTurned         -                                            CellsTurned
//   SetNupFlags            -                                            the NupFlags bits of a mask
//   SetPagesPerSheet       -                                            NupPages, CellsTurned (TurnsCells)

uint16_t PagesPerSheet(const void* settings);
uint16_t PageOrder(const void* settings);
// Whether that many pages a sheet lie turned in their cells: 2, 6 and 12.
bool TurnsCells(uint32_t pages);

void SetNupPages(void* settings, uint16_t pages);
void SetPageOrder(void* settings, uint16_t order);
void SetNupBorders(void* settings, bool on);
void SetCellsTurned(void* settings, bool on);
// The bits of mask in NupFlags become those of value; the others stay.
void SetNupFlags(void* settings, uint32_t value, uint32_t mask);
// The number of pages a sheet, the cells turned as that number turns them.
void SetPagesPerSheet(void* settings, uint16_t pages);

// ---- The poster ----
// (SettingFlags +16 bit 28: PosterOn; the poster plug-in's record, posterblock in
// printerdata/ModulePrivateRecordsLayout.h, given as its bytes: the tiles' layout and count,
// the print format, the overlap and the marks.)
//
//   operation              reads                                        writes
//   ---------------------  -------------------------------------------  -------------------------------
//   PosterOn               PosterOn                                     -
//   PosterLayout           the record's Layout (1 x 1 without a record) -
//   SetPosterOn            -                                            PosterOn
//   SetPosterGrid          -                                            Layout, TileCount
//   SetPosterLayout        -                                            Layout, TileCount (columns x rows)
//   SetPosterLayoutOnly    -                                            Layout (TileCount kept)
//   PosterToOnePage        -                                            PosterOn (off), Layout 1 x 1,
//                                                                       TileCount 1
//   TakePosterLayout       DuplexBinding                                NupPages 1, NupOrder, CellSpacing,
//                                                                       the gutters, NupFlags (borders,
//                                                                       cells turned off), PrintSizeIndex
//                                                                       (the paper's), PrintSizeIsPaper,
//                                                                       PrintSizeBit6 (off), ScalingPercent,
//                                                                       ZoomPercent (100), DuplexOn (off),
//                                                                       the one-sided binding edge,
//                                                                       BookletOn, PageInsertsOn, CoverOn,
//                                                                       OhpInsertOn (off)
//   SetPosterFormat        -                                            PrintFormat
//   SetPosterOverlap       -                                            OverlapEdges
//   SetPosterOverlapSize   -                                            OverlapSize
//   SetPosterCropMarks     -                                            CropMarks
//   SetPosterAssemblyMarks -                                            AssemblyMarks

bool PosterOn(const void* settings);
uint32_t PosterLayout(const void* poster);

void SetPosterOn(void* settings, bool on);
// The tiles' layout (columns in the low 16 bits, rows in the high) and their count.
void SetPosterGrid(void* poster, uint32_t layout, uint32_t tileCount);
// The layout with its count of tiles, columns times rows.
void SetPosterLayout(void* poster, uint32_t layout);
// The layout alone, the count of tiles as it was.
void SetPosterLayoutOnly(void* poster, uint32_t layout);
// No poster: off in the settings (when given), one tile in the record (when given).
void PosterToOnePage(void* settings, void* poster);
// The layout a poster prints with: each page whole on its tiles, one-sided, without a booklet,
// covers, inserts or transparencies.
void TakePosterLayout(void* settings);
void SetPosterFormat(void* poster, uint16_t format);
void SetPosterOverlap(void* poster, uint32_t on);
void SetPosterOverlapSize(void* poster, uint32_t size);
void SetPosterCropMarks(void* poster, uint32_t on);
void SetPosterAssemblyMarks(void* poster, uint32_t on);

// ---- The booklet ----
// (BookletFlags +68: BookletOn, BookletBit1 (BookletAvailable: the print size allows a
// booklet), the binding in bits 2-3, the sheets per saddle fold in bits 4-11.)
//
//   operation              reads                                        writes
//   ---------------------  -------------------------------------------  -------------------------------
//   BookletOn              BookletOn                                    -
//   BookletOffered         BookletBit1                                  -
//   SetBookletOn           -                                            BookletOn
//   SetBookletOffered      -                                            BookletBit1
//   SetBookletBinding      -                                            the binding (bits 2-3)
//   SetBookletFlags        -                                            the BookletFlags bits of a mask

bool BookletOn(const void* settings);
bool BookletOffered(const void* settings);

void SetBookletOn(void* settings, bool on);
void SetBookletOffered(void* settings, bool offered);
// The booklet's binding, 0 (the left edge) to 3.
void SetBookletBinding(void* settings, uint16_t binding);
// The bits of mask in BookletFlags become those of value; the others stay.
void SetBookletFlags(void* settings, uint16_t value, uint16_t mask);

}  // namespace settingsmodel
