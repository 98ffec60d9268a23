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
#include "printschema/PrintSchemaKeywords.h"
#include "printschema/TicketToDevMode.h"
#include "printschema/WholeNumber.h"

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
  // A snapshot of the driver's size whose records are damaged: the conversion is refused.
  bool snapshotDamaged = false;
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
// A ParameterInit's value as a number: the leading decimal number of its text, 0 when the
// text holds none. S_OK, or the value read's answer (nothing to store then).
HRESULT NumberValue(QvPTXMLHandler& ticket, IXMLDOMElement* element, double* number);
// A ticket's value is stored only within its field's range.
using printschema::WholeWithin;
// The text narrowed in the user-interface language's code page and cut at a character
// boundary so that its bytes and a terminator fit in bytes.
std::string NarrowWithin(std::u16string text, size_t bytes);
// Runs the row of that feature or parameter name for the root's element of that name when the
// element is present and its handled mark is clear, and sets the mark. S_FALSE when the root
// has no such element, else the reader's answer (S_OK when the mark was set already).
HRESULT ReadAtRoot(Context& context, QvPTXMLHandler& ticket, bool feature, bool keyword, const char16_t* name,
                   DEVMODEW* devmode);
// The settings record of the output, found once.
uint8_t* Settings(Context& context, DEVMODEW* devmode);
SetupData* SetupOf(const Context& context);
bool ModelFlag(const Context& context, FieldBit<uint32_t> bit);

// The chosen option's name of the sub-feature (private namespace) of a feature, handed to
// read; S_FALSE when the sub-feature is absent, S_OK when read, or the DOM's failure.
template <class F>
HRESULT SubOptionOf(QvPTXMLHandler& ticket, IXMLDOMElement* feature, const WCHAR* name, F read) {
  IXMLDOMElement* sub = nullptr;
  HRESULT hr = ticket.FindFeature(feature, printschema::kPrivateNamespace, name, &sub);
  if (hr == S_OK && sub) {
    const ChosenOption chosen(ticket, sub);
    if (chosen.hr == S_OK) read(chosen.name);
    hr = FAILED(chosen.hr) ? chosen.hr : S_OK;
  }
  if (sub) sub->Release();
  return hr;
}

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
// Black and white on the output wherever the colour keyword could not choose colour.
void HoldMonochrome(Context&, DEVMODEW*);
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

// The parameters of the paper, scaling, binding, stapling, poster and storage.
HRESULT ReadCustomWidth(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadCustomHeight(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT IgnoreParameter(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadScalingScale(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadScalingValue(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadScaleToFit(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadGutter(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadGutterY(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadBookletBinding(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadStapleCount(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadPosterOverlap(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadStorageCode(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadUseAccessCode(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadUserBoxNumber(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadUserBoxPassword(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
// The colour parameters: the custom monitor simulation (temperature, chromaticities red x to
// blue y as which 0-5, gamma), the adjustment set, the hue, saturation, lightness and
// contrast values (which 0 master hue, 1-6 red, green, blue, cyan, magenta, yellow, 7
// saturation, 8 lightness, 9 contrast), the RGB levels (which 0-2) and the monochrome
// brightness and contrast.
HRESULT ReadColorTemperature(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadChromaticity(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*, uint32_t which);
HRESULT ReadGamma(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadColorAdjustmentId(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadHslValue(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*, uint32_t which);
HRESULT ReadRgbLevel(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*, uint32_t which);
HRESULT ReadMonochromeBrightness(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadMonochromeContrast(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
// The watermark's text parameters into the watermark record, and its origin (the text
// measured with the ticket's font on the print paper's printable area).
HRESULT ReadWatermarkColor(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadWatermarkFontSize(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadWatermarkText(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadWatermarkAngle(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadWatermarkFontName(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadWatermarkFontStyle(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadWatermarkCount(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadWatermarkCountSize(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadWatermarkOriginWidth(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadWatermarkOriginHeight(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
// Where covers, inserted pages and interleaved transparencies come from (a tray or a media
// type by a bare option name), and the inserted pages.
HRESULT ReadCoverSource(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadPageInsertSource(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadInterleavingSource(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadPageInsertPages(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
// The page list of the inserted pages ("2,5-7"): at most ten pages, each 2-511 (3-511 when
// the front cover is printed on both sides). S_OK with the pages in order and the free
// places 0, S_FALSE (all 0) for an empty or invalid list.
HRESULT ParseInsertPages(const std::u16string& text, bool coverBothSides, uint32_t (&pages)[10]);
// The paper source codes of the vocabulary: an input bin's code by its option name (with the
// bins whose code depends on the installed bin set) and a media type's by its name. False
// for a name of neither list.
bool NamedBinCode(const Context& context, const std::u16string& name, int16_t* code);
// Whether the model's automatic media type is "Unspecified" (290) in the printer's language.
bool UnspecifiedMedia(const Context& context);
bool NamedMediaType(const std::u16string& name, uint32_t* type);
// Fold: the kind, the tri-fold's face and order, the sheets per set.
HRESULT ReadFold(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);

// Copies and the DEVMODE snapshot.
HRESULT ReadCopies(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);
HRESULT ReadDevModeSnapshot(Context&, QvPTXMLHandler&, IXMLDOMElement*, DEVMODEW*);

}  // namespace pt2dm
