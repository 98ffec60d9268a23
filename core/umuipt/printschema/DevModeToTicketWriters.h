// The converter's feature writers and the parameter writers, shared by the frame and the
// files that hold the writers of one concern each. A feature writer answers S_OK with the
// chosen psf:Option of the capabilities feature (one reference for the caller), S_FALSE when
// nothing is to be written (a record it needs is missing or the capabilities lack the
// option), S_OK with no option when the name is not to be written at all, or the XML layer's
// failure. It may edit the option it found (the capabilities document is the caller's
// scratch copy). A parameter writer answers 1 when a record it needs is missing, 0 when its
// condition is not met (nothing written), else SetParameterInit's answer.
#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>

#include "printerdata/DataTypes.h"
#include "printerdata/RecordField.h"
#include "printschema/PTXmlHandler.h"

class CApiPrinterData;

namespace dm2pt {

// Name buffers of the frame and the dispatchers, in characters (longer names are cut).
inline constexpr size_t kNameChars = 260;
// The handled marks: keyword features from 0, private features after them, then the keyword
// and private parameters.
inline constexpr uint32_t kKeywordFeatureMarks = 0;
inline constexpr uint32_t kPrivateFeatureMarks = 32;
inline constexpr uint32_t kKeywordParameterMarks = 70;
inline constexpr uint32_t kPrivateParameterMarks = 90;

struct FeatureRequest {
  CApiPrinterData* printer;
  QvPTXMLHandler& capabilities;
  IXMLDOMElement* feature;  // the capabilities psf:Feature
  DEVMODEW* devmode;
  uint32_t* pass;  // the multi-option pass counter: 0 on the first pass
};
using FeatureWriter = HRESULT (*)(const FeatureRequest&, IXMLDOMElement** option);
struct ParameterRequest {
  CApiPrinterData* printer;
  QvPTXMLHandler& ticket;
  QvPTXMLHandler& capabilities;  // the definitions' ranges
  DEVMODEW* devmode;
  uint32_t devmodeSize;  // the bytes the caller gave; 0 when unknown or fewer than the DEVMODE claims
};
using ParameterWriter = HRESULT (*)(const ParameterRequest&);

// A ParameterInit of the ticket root typed in the XML Schema namespace: an integer in
// decimal, a decimal with two places, or a text (escaped by the DOM).
HRESULT WriteIntegerInit(const ParameterRequest& request, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                         long long value);
HRESULT WriteDecimalInit(const ParameterRequest& request, const WCHAR* nameLocal, double value);
HRESULT WriteStringInit(const ParameterRequest& request, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                        const WCHAR* text);
// The option of that name among the feature's psf:Option children: S_OK with it, S_FALSE
// without.
HRESULT FindOption(const FeatureRequest& request, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                   IXMLDOMElement** option);
// FindOption for the private switch features: "On", "Off" and "None" in the keywords
// namespace, every other name in the private one.
HRESULT FindSwitchOption(const FeatureRequest& request, const WCHAR* name, IXMLDOMElement** option);
// The DEVMODE's settings record (id 1, sub-id 0), or null.
uint8_t* SettingsOf(DEVMODEW* devmode);
// The model record (category 1, item 0), or null.
const ModelCapabilityRecord* ModelOf(CApiPrinterData* printer);
// The driver name holds "Universal" (case-sensitive).
bool IsUniversalDriverName(CApiPrinterData* printer);
// A flag of the model record; false without the record.
bool ModelFlagSet(CApiPrinterData* printer, FieldBit<uint32_t> bit);
// The monochrome colour mode of the settings record's ColorMode bits 0-2.
inline constexpr uint16_t kColourModeMonochrome = 2;
// The user's language: the default language of the user's locale, 1033 when it gives none.
LANGID UserLanguage();
// 1033, 4105 and 3084: the languages whose fallback paper is Letter.
bool IsLetterLanguage(LANGID language);

// Paper, tray, orientation, resolution, scaling and output bin.
HRESULT WriteInputBin(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteMediaType(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteOrientation(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WritePageMediaSize(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteResolution(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteScaling(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteOutputBin(const FeatureRequest& request, IXMLDOMElement** option);
// The universal driver's default paper, chosen once per settings record (offset 954 999):
// the paper code by language and the print-paper index of the paper with that identifier.
void ApplyUniversalDefaultPaper(CApiPrinterData* printer, uint8_t* settings);

// Collation, output colour, duplex, rendering intent, colour management and fonts.
HRESULT WriteCollation(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteOutputColor(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteDuplex(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteRenderingIntent(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteColorManagement(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteTrueTypeFontMode(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteDeviceFontSubstitution(const FeatureRequest& request, IXMLDOMElement** option);

// Pages per sheet, direction and borders, page order, staple, hole punch and count, mirror and
// negative image, poster and its marks, watermark and its companions, binding and its feeding
// edge, covers.
HRESULT WritePagesPerSheet(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WritePresentationDirection(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteBorderStyle(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WritePageOrder(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteStaple(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteHolePunch(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteHoleCount(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteMirrorImage(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteNegativeImage(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WritePoster(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WritePrintFormat(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteOverlapEdges(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteCropMarks(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteAssemblyMarks(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteWatermark(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteLayering(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WritePrintOnCover(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteWatermarkPageSelection(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteBinding(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteFeedingEdge(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteFrontCover(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteBackCover(const FeatureRequest& request, IXMLDOMElement** option);

// Page inserts and transparency interleaving.
HRESULT WritePageInsert(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteTransparencyInterleaving(const FeatureRequest& request, IXMLDOMElement** option);
// Job storage, its mailboxes (one option per pass) and prompt, the job name.
HRESULT WriteJobStorage(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteMailboxList(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteMailboxPrompt(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteJobName(const FeatureRequest& request, IXMLDOMElement** option);
// The job and imaging switches.
HRESULT WriteDimPrint(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteGlossMode(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteBarcode(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteBarcodeId(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteBarcodePosition(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteBarcodeOrientation(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteSeparation(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteBlackText(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteBlackGraphics(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteGreysWithBlack(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteEdgeSmoothing(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WritePatternScaling(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteColorPageCount(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteOutputOptimization(const FeatureRequest& request, IXMLDOMElement** option);
// Colour correction and adjustment.
HRESULT WriteColorCorrection(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteColorAdjustment(const FeatureRequest& request, IXMLDOMElement** option);
// Job accounting, user login, user box.
HRESULT WriteJobAccounting(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteUserLogin(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteUserBox(const FeatureRequest& request, IXMLDOMElement** option);
// Folding and colour trapping.
HRESULT WriteColorTrapping(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteFold(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteFoldFace(const FeatureRequest& request, IXMLDOMElement** option);
HRESULT WriteFoldOrder(const FeatureRequest& request, IXMLDOMElement** option);

// Cover sources, insert media and pages, interleaving media.
HRESULT WriteJobCoverFrontSource(const ParameterRequest& request);
HRESULT WriteDocumentCoverFrontSource(const ParameterRequest& request);
HRESULT WriteJobCoverBackSource(const ParameterRequest& request);
HRESULT WriteDocumentCoverBackSource(const ParameterRequest& request);
HRESULT WritePageInsertMedia(const ParameterRequest& request);
HRESULT WritePageInsertPages(const ParameterRequest& request);
HRESULT WriteInterleavingMedia(const ParameterRequest& request);
// Job storage and job name.
// The access code, the login password and the box password: left out of every ticket (the
// parameter is not written, not even with its default), since any application of any user
// may ask for a ticket.
inline HRESULT WriteNoSecret(const ParameterRequest&) { return S_OK; }
HRESULT WriteUseAccessCode(const ParameterRequest& request);
HRESULT WritePrintBoxSelection(const ParameterRequest& request);
HRESULT WriteNoApplicationName(const ParameterRequest& request);
HRESULT WriteCustomJobName(const ParameterRequest& request);
HRESULT WriteOverwriteMode(const ParameterRequest& request);
// Toner-saving level, scale to fit, scaling value.
HRESULT WriteDimPrintLevel(const ParameterRequest& request);
HRESULT WriteScaleToFit(const ParameterRequest& request);
HRESULT WriteScalingValue(const ParameterRequest& request);
// Colour: the custom monitor simulation (chromaticities 0-5 red x to blue y, 6 the gamma),
// the adjustment id, the RGB levels (0 red, 1 green, 2 blue), the HSL values (0 master, 1-6
// the hues red, green, blue, cyan, magenta, yellow, 7 saturation, 8 lightness, 9 contrast),
// the monochrome brightness and contrast.
HRESULT WriteColorTemperature(const ParameterRequest& request);
HRESULT WriteChromaticity(const ParameterRequest& request, uint32_t which);
HRESULT WriteColorAdjustmentId(const ParameterRequest& request);
HRESULT WriteRgbLevel(const ParameterRequest& request, uint32_t which);
HRESULT WriteHslValue(const ParameterRequest& request, uint32_t which);
HRESULT WriteMonochromeValue(const ParameterRequest& request, bool contrast);
// Accounting, login and box.
HRESULT WriteAccountId(const ParameterRequest& request);
HRESULT WriteLoginId(const ParameterRequest& request);
HRESULT WriteBoxNumber(const ParameterRequest& request);
// Fold sheets and trapping level.
HRESULT WriteFoldSheetCount(const ParameterRequest& request);
HRESULT WriteTrappingLevel(const ParameterRequest& request);

// PageDevmodeSnapshot: the whole DEVMODE as base64, passwords blanked.
HRESULT WriteDevModeSnapshot(const ParameterRequest& request);

// Paper size, scale, gutters, binding edges, staple count, poster overlap and colour mode.
HRESULT WriteMediaSizeWidth(const ParameterRequest& request);
HRESULT WriteMediaSizeHeight(const ParameterRequest& request);
HRESULT WriteScalingOffsetWidth(const ParameterRequest& request);
HRESULT WriteScalingOffsetHeight(const ParameterRequest& request);
HRESULT WriteScalingScaleWidth(const ParameterRequest& request);
HRESULT WriteScalingScaleHeight(const ParameterRequest& request);
HRESULT WriteScalingScale(const ParameterRequest& request);
HRESULT WriteGutter(const ParameterRequest& request);
HRESULT WriteGutterY(const ParameterRequest& request);
HRESULT WriteBindingSP(const ParameterRequest& request);
HRESULT WriteBindingSL(const ParameterRequest& request);
HRESULT WriteBindingLP(const ParameterRequest& request);
HRESULT WriteBindingLL(const ParameterRequest& request);
HRESULT WriteBookletBinding(const ParameterRequest& request);
HRESULT WriteBaseOrientation(const ParameterRequest& request);
HRESULT WriteStapleCount(const ParameterRequest& request);
HRESULT WritePosterOverlap(const ParameterRequest& request);
HRESULT WriteOutputColorMode(const ParameterRequest& request);

// Watermark origin, colour, font size, transparency, text, angle, font name and style, the
// two counts and the page range.
HRESULT WriteWatermarkOriginWidth(const ParameterRequest& request);
HRESULT WriteWatermarkOriginHeight(const ParameterRequest& request);
HRESULT WriteWatermarkTextColor(const ParameterRequest& request);
HRESULT WriteWatermarkFontSize(const ParameterRequest& request);
HRESULT WriteWatermarkText(const ParameterRequest& request);
HRESULT WriteWatermarkTransparency(const ParameterRequest& request);
HRESULT WriteWatermarkAngle(const ParameterRequest& request);
HRESULT WriteWatermarkFontName(const ParameterRequest& request);
HRESULT WriteWatermarkFontStyle(const ParameterRequest& request);
HRESULT WriteWatermarkTextCount(const ParameterRequest& request);
HRESULT WriteWatermarkTextCountSize(const ParameterRequest& request);
HRESULT WriteWatermarkPageRange(const ParameterRequest& request);

// One property of the capabilities root written at the ticket root (each occurrence again).
HRESULT WriteTicketProperty(CApiPrinterData* printer, QvPTXMLHandler& ticket, const WCHAR* nameNamespace,
                            const WCHAR* nameLocal);

// The parameter writers by position in the keywords and private parameter lists; null for a
// parameter whose writer is not built in this converter.
ParameterWriter KeywordParameterWriter(uint32_t position);
ParameterWriter PrivateParameterWriter(uint32_t position);

}  // namespace dm2pt
