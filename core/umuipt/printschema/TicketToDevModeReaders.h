// The readers of the PrintTicket-to-DEVMODE converter and what they share: the conversion's
// state (handled marks, scope levels, the output's settings record, the snapshot flag), the
// option and value lookups, and the dispatch. Every reader takes the ticket's handler, its
// element (psf:Feature or psf:ParameterInit) and the output DEVMODE and answers 1 (S_FALSE)
// when the element, the DEVMODE or a record it needs is missing, S_OK when it applied or
// ignored what it read, or the failure of the DOM call that stopped it.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <windows.h>

#include "printerdata/DataTypes.h"
#include "printerdata/RecordField.h"
#include "printschema/PTXmlHandler.h"
#include "printschema/TicketToDevMode.h"

class CApiPrinterData;
class CDMConstraint;

namespace pt2dm {

inline constexpr size_t kNameChars = 260;
inline constexpr size_t kValueChars = 32;

// The scope groups' bytes.
enum ScopeGroup : uint8_t {
  kCollation = 0,
  kDuplex = 1,
  kInputBin = 2,
  kOutputBin = 3,
  kPagesPerSheet = 4,
  kStapling = 5,
  kHolePunching = 6,
  kBinding = 7,
  kCopies = 8,
  kBackCover = 9,
  kFrontCover = 10,
  kPatternScaling = 11,
  kBackCoverSource = 12,
  kFrontCoverSource = 13,
};
// The level a first-success group takes once a reader applied it.
inline constexpr uint8_t kGroupDone = 8;

struct Context {
  CApiPrinterData* printer = nullptr;
  CDMConstraint* checker = nullptr;  // made on first need by the converter
  const ModelCapabilityRecord* model = nullptr;
  uint8_t* settings = nullptr;  // the output's settings record, found once
  uint32_t outputSize = 0;      // the output DEVMODE's bytes
  bool snapshotApplied = false;
  uint8_t scope[IQvPT2DM::kScopeGroups] = {};
  std::bitset<IQvPT2DM::kMarkCount> marks;
};

using Reader = HRESULT (*)(Context& context, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* devmode);

// An element's name: namespace URI (empty when its prefix does not resolve) and local name.
struct Name {
  std::u16string ns;
  std::u16string local;
  bool Keyword() const;
  bool Private() const;
  bool Is(std::u16string_view n) const { return local == n; }
};
HRESULT ReadName(QvPTXMLHandler& ticket, IXMLDOMElement* element, Name* name);
// The feature's first option and its name. S_OK with both, S_FALSE without an option.
HRESULT FirstOption(QvPTXMLHandler& ticket, IXMLDOMElement* feature, IXMLDOMElement** option, Name* name);
// A feature's first option and its name, released with the object. hr: S_OK with both,
// S_FALSE without an option, or the DOM's failure.
struct ChosenOption {
  IXMLDOMElement* option = nullptr;
  Name name;
  HRESULT hr = S_FALSE;
  ChosenOption(QvPTXMLHandler& ticket, IXMLDOMElement* feature) { hr = FirstOption(ticket, feature, &option, &name); }
  ~ChosenOption() {
    if (option) option->Release();
  }
  ChosenOption(const ChosenOption&) = delete;
  ChosenOption& operator=(const ChosenOption&) = delete;
  bool Keyword(std::u16string_view n) const { return hr == S_OK && name.Keyword() && name.local == n; }
  bool Private(std::u16string_view n) const { return hr == S_OK && name.Private() && name.local == n; }
};
// Sets or clears a flag of a record.
template <class T>
void SetBits(uint8_t* record, FieldBit<T> bit, bool on) {
  const T word = ReadField(record, bit.field);
  WriteField(record, bit.field, static_cast<T>(on ? (word | bit.mask) : (word & ~bit.mask)));
}
// The value text of the named scored property of an option. S_FALSE when it is absent.
HRESULT ScoredText(QvPTXMLHandler& ticket, IXMLDOMElement* option, const WCHAR* ns, const WCHAR* local, std::u16string* text);
// The value text of the root's ParameterInit of that name. S_FALSE when it is absent.
HRESULT ParameterText(QvPTXMLHandler& ticket, const WCHAR* ns, const WCHAR* local, std::u16string* text);
// The element's own value text (a ParameterInit's).
HRESULT ValueText(QvPTXMLHandler& ticket, IXMLDOMElement* element, std::u16string* text);
// A decimal number as the C library reads one, false for a text that holds none.
bool ToNumber(const std::u16string& text, double* number);
// The settings record of the output, found once.
uint8_t* Settings(Context& context, DEVMODEW* devmode);
SetupData* SetupOf(const Context& context);
bool ModelFlag(const Context& context, FieldBit<uint32_t> bit);

// The feature and parameter dispatch.
HRESULT ReadFeature(Context& context, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* devmode);
HRESULT ReadParameter(Context& context, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* devmode);

// Collation, duplex, orientation, scaling, TrueType.
HRESULT ReadCollate(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadDuplex(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadOrientation(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadScaling(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadTrueTypeFontMode(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
// Output colour, rendering intent, colour management.
HRESULT ReadOutputColor(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadRenderingIntent(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadColorManagement(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadColorCorrection(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadColorAdjustment(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
// Input bin and media type.
HRESULT ReadInputBin(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadMediaType(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
// Media size, resolution, output bin.
HRESULT ReadMediaSize(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadResolution(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadOutputBin(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
// N-up, page order, mirror and negative images, output optimisation.
HRESULT ReadNUp(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadPageOrder(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadMirrorImage(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadNegativeImage(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadOutputOptimization(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
// Staple, hole punch, binding, separation.
HRESULT ReadStaple(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadHolePunch(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadBinding(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadSeparation(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);

// Poster and watermark.
HRESULT ReadPoster(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadWatermark(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadWatermarkPageSelection(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
// Covers, page inserts, transparency interleaving.
HRESULT ReadCoverFront(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadCoverBack(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadPageInsert(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadTransparencyInterleaving(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
// Imaging switches, pattern scaling, toner saving, trapping, job storage and job name.
HRESULT ReadGlossMode(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadBlackText(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadBlackGraphics(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadGreysWithBlack(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadEdgeSmoothing(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadPatternScaling(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadDimPrint(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadColorTrapping(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadColorTrappingLevel(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadJobStorage(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadJobName(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadNoApplicationName(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadCustomJobName(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadOverwriteMode(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);

// Copies and the DEVMODE snapshot.
HRESULT ReadCopies(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadDevModeSnapshot(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);

}  // namespace pt2dm
