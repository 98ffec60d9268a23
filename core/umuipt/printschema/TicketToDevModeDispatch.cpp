// The feature and parameter dispatch of the PrintTicket-to-DEVMODE converter: each name of
// the tables to its reader once (single), its most specific scope (scope groups) or its first
// success (first-success groups), and the readers of the copies and of the DEVMODE snapshot.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>
#include <string>
#include <vector>

#include "TicketToDevModeReaders.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PTPCSupport.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"

using namespace printschema;

namespace pt2dm {

namespace {

// Says how often a row's reader may run and where that is remembered. kSingle uses the row's mark;
// kScope uses the mark and the group's highest level so far; kFirstSuccess uses only the group's
// done value; kCopiesRule uses one bit for each scope in the shared copies byte.
enum Rule : uint8_t { kSingle, kScope, kFirstSuccess, kCopiesRule };

// One name of the ticket and its treatment. The tables are searched from the top and the first row
// with the same namespace and name decides, so a name should stand only once in a table.
struct Row {
  bool keyword;  // the keywords namespace, else the private one
  const char16_t* name;
  Rule rule;
  // For kCopiesRule rows this is a bit (1, 2 or 4) and not an index into the scope array.
  uint8_t group;  // the scope byte of kScope, kFirstSuccess and kCopiesRule rows
  Reader reader;
};

// The feature rows in the order they are tried; a row's position is its handled mark.
constexpr Row kFeatures[] = {
    {true, u"JobCollateAllDocuments", kScope, kCollation, ReadCollate},
    {true, u"DocumentCollate", kScope, kCollation, ReadCollate},
    {true, u"PageOutputColor", kSingle, 0, ReadOutputColor},
    {true, u"JobDuplexAllDocumentsContiguously", kScope, kDuplex, ReadDuplex},
    {true, u"DocumentDuplex", kScope, kDuplex, ReadDuplex},
    {true, u"PageICMRenderingIntent", kSingle, 0, ReadRenderingIntent},
    {true, u"PageColorManagement", kSingle, 0, ReadColorManagement},
    {true, u"JobInputBin", kScope, kInputBin, ReadInputBin},
    {true, u"DocumentInputBin", kScope, kInputBin, ReadInputBin},
    {true, u"PageInputBin", kScope, kInputBin, ReadInputBin},
    {true, u"PageMediaType", kSingle, 0, ReadMediaType},
    {true, u"PageOrientation", kSingle, 0, ReadOrientation},
    {true, u"PageMediaSize", kSingle, 0, ReadMediaSize},
    {true, u"PageResolution", kSingle, 0, ReadResolution},
    {true, u"PageScaling", kSingle, 0, ReadScaling},
    {true, u"PageTrueTypeFontMode", kSingle, 0, ReadTrueTypeFontMode},
    {true, u"JobOutputBin", kScope, kOutputBin, ReadOutputBin},
    {true, u"DocumentOutputBin", kScope, kOutputBin, ReadOutputBin},
    {true, u"PageOutputBin", kScope, kOutputBin, ReadOutputBin},
    {true, u"JobNUpAllDocumentsContiguously", kFirstSuccess, kPagesPerSheet, ReadNUp},
    {true, u"DocumentNUp", kFirstSuccess, kPagesPerSheet, ReadNUp},
    {true, u"JobPageOrder", kSingle, 0, ReadPageOrder},
    {true, u"JobStapleAllDocuments", kFirstSuccess, kStapling, ReadStaple},
    {true, u"DocumentStaple", kFirstSuccess, kStapling, ReadStaple},
    {true, u"JobHolePunch", kFirstSuccess, kHolePunching, ReadHolePunch},
    {true, u"DocumentHolePunch", kFirstSuccess, kHolePunching, ReadHolePunch},
    {true, u"PageMirrorImage", kSingle, 0, ReadMirrorImage},
    {true, u"PageNegativeImage", kSingle, 0, ReadNegativeImage},
    {true, u"PagePoster", kSingle, 0, ReadPoster},
    {true, u"PageWatermark", kSingle, 0, ReadWatermark},
    {true, u"JobBindAllDocuments", kFirstSuccess, kBinding, ReadBinding},
    {true, u"DocumentBinding", kFirstSuccess, kBinding, ReadBinding},
    {true, u"JobPrimaryCoverBack", kScope, kBackCover, ReadCoverBack},
    {true, u"DocumentCoverBack", kScope, kBackCover, ReadCoverBack},
    {true, u"JobPrimaryCoverFront", kScope, kFrontCover, ReadCoverFront},
    {true, u"DocumentCoverFront", kScope, kFrontCover, ReadCoverFront},
    {true, u"JobOutputOptimization", kSingle, 0, ReadOutputOptimization},
    {false, u"JobPageInsert", kSingle, 0, ReadPageInsert},
    {false, u"JobTransparencyInterleaving", kSingle, 0, ReadTransparencyInterleaving},
    {false, u"PageWatermarkPageSelection", kSingle, 0, ReadWatermarkPageSelection},
    {false, u"JobDimPrint", kSingle, 0, ReadDimPrint},
    {false, u"JobJobName", kSingle, 0, ReadJobName},
    {false, u"JobStorage", kSingle, 0, ReadJobStorage},
    {false, u"JobGlossMode", kSingle, 0, ReadGlossMode},
    {false, u"JobSeparation", kSingle, 0, ReadSeparation},
    {false, u"JobBlackText", kSingle, 0, ReadBlackText},
    {false, u"JobBlackGraphics", kSingle, 0, ReadBlackGraphics},
    {false, u"JobPrintGraysWithBlackToner", kSingle, 0, ReadGreysWithBlack},
    {false, u"JobPatternScaling", kScope, kPatternScaling, ReadPatternScaling},
    {false, u"PagePatternScaling", kScope, kPatternScaling, ReadPatternScaling},
    {false, u"JobEdgeSmoothing", kSingle, 0, ReadEdgeSmoothing},
    {false, u"JobColorCorrection", kSingle, 0, ReadColorCorrection},
    {false, u"JobColorAdjustment", kSingle, 0, ReadColorAdjustment},
    {false, u"PageColorTrapping", kSingle, 0, ReadColorTrapping},
    {false, u"JobFold", kSingle, 0, ReadFold},
};

// These templates fix the index argument at compile time, so that an indexed reader fits the plain
// Reader signature of a row. For chromaticities, even numbers are x and odd ones y, in the order
// red, green, blue.
template <uint32_t I>
HRESULT Chromaticity(Context& c, QvPTXMLHandler& t, IXMLDOMElement* e, DEVMODEW* d) { return ReadChromaticity(c, t, e, d, I); }
// 0 is the master hue, 1 to 6 are the single hues, and 7 to 9 are saturation, lightness and
// contrast. ReadHslValue translates these numbers into storage positions, so the table must keep
// to its numbering.
template <uint32_t I>
HRESULT Hsl(Context& c, QvPTXMLHandler& t, IXMLDOMElement* e, DEVMODEW* d) { return ReadHslValue(c, t, e, d, I); }
// 0 to 2 are red, green and blue; ReadRgbLevel adds the number to the first channel's position.
template <uint32_t I>
HRESULT Rgb(Context& c, QvPTXMLHandler& t, IXMLDOMElement* e, DEVMODEW* d) { return ReadRgbLevel(c, t, e, d, I); }

// The parameter rows; their marks follow the features'.
constexpr Row kParameters[] = {
    {true, u"JobCopiesAllDocuments", kCopiesRule, 1, ReadCopies},
    {true, u"DocumentCopiesAllPages", kCopiesRule, 2, ReadCopies},
    {true, u"PageCopies", kCopiesRule, 4, ReadCopies},
    {false, u"PageDevmodeSnapshot", kSingle, 0, ReadDevModeSnapshot},
    {false, u"JobNameNoApplicationName", kSingle, 0, ReadNoApplicationName},
    {false, u"JobNameCustomName", kSingle, 0, ReadCustomJobName},
    {false, u"JobNameOverwriteMode", kSingle, 0, ReadOverwriteMode},
    {false, u"PageColorTrappingLevel", kSingle, 0, ReadColorTrappingLevel},
    {true, u"PageMediaSizeMediaSizeWidth", kSingle, 0, ReadCustomWidth},
    {true, u"PageMediaSizeMediaSizeHeight", kSingle, 0, ReadCustomHeight},
    {true, u"PageScalingOffsetWidth", kSingle, 0, IgnoreParameter},
    {true, u"PageScalingOffsetHeight", kSingle, 0, IgnoreParameter},
    {true, u"PageScalingScaleWidth", kSingle, 0, IgnoreParameter},
    {true, u"PageScalingScale", kSingle, 0, ReadScalingScale},
    {true, u"PageScalingScaleHeight", kSingle, 0, IgnoreParameter},
    {true, u"PageWatermarkOriginWidth", kSingle, 0, ReadWatermarkOriginWidth},
    {true, u"PageWatermarkOriginHeight", kSingle, 0, ReadWatermarkOriginHeight},
    {true, u"PageWatermarkTextColor", kSingle, 0, ReadWatermarkColor},
    {true, u"PageWatermarkTextFontSize", kSingle, 0, ReadWatermarkFontSize},
    {true, u"PageWatermarkTextText", kSingle, 0, ReadWatermarkText},
    {true, u"PageWatermarkTextAngle", kSingle, 0, ReadWatermarkAngle},
    {true, u"JobBindAllDocumentsGutter", kSingle, 0, ReadGutter},
    {true, u"DocumentCoverFrontSource", kScope, kFrontCoverSource, ReadCoverSource},
    {true, u"JobPrimaryCoverFrontSource", kScope, kFrontCoverSource, ReadCoverSource},
    {true, u"DocumentCoverBackSource", kScope, kBackCoverSource, ReadCoverSource},
    {true, u"JobPrimaryCoverBackSource", kScope, kBackCoverSource, ReadCoverSource},
    {false, u"JobStapleCount", kSingle, 0, ReadStapleCount},
    {false, u"PagePosterOverlapEdgesSize", kSingle, 0, ReadPosterOverlap},
    {false, u"PageWatermarkTextFontName", kSingle, 0, ReadWatermarkFontName},
    {false, u"PageWatermarkTextFontStyle", kSingle, 0, ReadWatermarkFontStyle},
    {false, u"PageWatermarkTextCount", kSingle, 0, ReadWatermarkCount},
    {false, u"PageWatermarkTextCountSize", kSingle, 0, ReadWatermarkCountSize},
    {false, u"JobBindAllDocumentsBookletBinding", kSingle, 0, ReadBookletBinding},
    {false, u"JobBindAllDocumentsGutterY", kSingle, 0, ReadGutterY},
    {false, u"PageScalingValue", kSingle, 0, ReadScalingValue},
    {false, u"JobScaleToFit", kSingle, 0, ReadScaleToFit},
    {false, u"JobPageInsertMedia", kSingle, 0, ReadPageInsertSource},
    {false, u"JobPageInsertPageDescription", kSingle, 0, ReadPageInsertPages},
    {false, u"JobTransparencyInterleavingMedia", kSingle, 0, ReadInterleavingSource},
    // The writer names the print box's selection TPBSelection; RIRSelection is the same code.
    {false, u"JobStorageAccessCode", kSingle, 0, ReadStorageCode},
    {false, u"JobStorageTPBSelection", kSingle, 0, ReadStorageCode},
    {false, u"JobStorageRIRSelection", kSingle, 0, ReadStorageCode},
    {false, u"JobStorageUseAccessCode", kSingle, 0, ReadUseAccessCode},
    {false, u"JobUserBoxNumber", kSingle, 0, ReadUserBoxNumber},
    {false, u"JobUserBoxPassword", kSingle, 0, ReadUserBoxPassword},
    {false, u"JobColorTemperature", kSingle, 0, ReadColorTemperature},
    {false, u"JobCIEChromaticityRedX", kSingle, 0, Chromaticity<0>},
    {false, u"JobCIEChromatocityRedY", kSingle, 0, Chromaticity<1>},
    {false, u"JobCIEChromaticityGreenX", kSingle, 0, Chromaticity<2>},
    {false, u"JobCIEChromaticityGreenY", kSingle, 0, Chromaticity<3>},
    {false, u"JobCIEChromaticityBlueX", kSingle, 0, Chromaticity<4>},
    {false, u"JobCIEChromaticityBlueY", kSingle, 0, Chromaticity<5>},
    {false, u"JobGammaAdjustment", kSingle, 0, ReadGamma},
    {false, u"JobColorAdjustmentID", kSingle, 0, ReadColorAdjustmentId},
    {false, u"JobRedLevel", kSingle, 0, Rgb<0>},
    {false, u"JobGreenLevel", kSingle, 0, Rgb<1>},
    {false, u"JobBlueLevel", kSingle, 0, Rgb<2>},
    {false, u"JobHueMaster", kSingle, 0, Hsl<0>},
    {false, u"JobHueRed", kSingle, 0, Hsl<1>},
    {false, u"JobHueGreen", kSingle, 0, Hsl<2>},
    {false, u"JobHueBlue", kSingle, 0, Hsl<3>},
    {false, u"JobHueCyan", kSingle, 0, Hsl<4>},
    {false, u"JobHueMagenta", kSingle, 0, Hsl<5>},
    {false, u"JobHueYellow", kSingle, 0, Hsl<6>},
    {false, u"JobSaturation", kSingle, 0, Hsl<7>},
    {false, u"JobLightness", kSingle, 0, Hsl<8>},
    {false, u"JobContrast", kSingle, 0, Hsl<9>},
    {false, u"JobMonochromeBrightness", kSingle, 0, ReadMonochromeBrightness},
    {false, u"JobMonochromeContrast", kSingle, 0, ReadMonochromeContrast},
};
// Both tables share one set of marks. The 55 feature rows use marks 0 to 54, so the first
// parameter row has mark 55. Inserting a feature row shifts the parameter marks by itself.
constexpr size_t kParameterMarks = std::size(kFeatures);
// Every row needs a mark of its own. A row too many stops the build here instead of running past
// the end of the marks.
static_assert(std::size(kFeatures) + std::size(kParameters) <= IQvPT2DM::kMarkCount);

// "J" job 1, "D" document 2, "P" page 4.
uint8_t ScopeLevel(const std::u16string& name) {
  // The levels grow with how specific the scope is, so that a plain greater-than comparison finds
  // the more specific name. An empty name or another first letter gives 0, which is never above a
  // stored level, so such a kScope row would not be read.
  if (name.empty()) return 0;
  return name[0] == u'J' ? 1 : name[0] == u'D' ? 2 : name[0] == u'P' ? 4 : 0;
}

// Looks up the element's name in one table and runs the row's reader as its rule allows. An
// element that is skipped as already handled counts as S_OK, as does an unknown name; otherwise
// the reader's own result is returned.
template <size_t N>
HRESULT Dispatch(const Row (&rows)[N], size_t firstMark, Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element,
                 DEVMODEW* dm) {
  if (!element || !dm || !c.printer) return S_FALSE;
  (void)Settings(c, dm);
  Name name;
  const HRESULT named = ReadName(ticket, element, &name);
  if (named != S_OK) return named;
  // Elements of foreign namespaces are passed over without an error. After this test, a name that
  // is not a keyword must be private, which is what the comparison of the row's flag below relies
  // on.
  if (!name.Keyword() && !name.Private()) return S_OK;
  for (size_t i = 0; i < N; ++i) {
    const Row& row = rows[i];
    if (row.keyword != name.Keyword() || name.local != row.name) continue;
    const size_t mark = firstMark + i;
    switch (row.rule) {
      case kSingle: {
        if (c.marks.test(mark)) return S_OK;
        const HRESULT hr = row.reader(c, ticket, element, dm);
        // Marked whatever the reader returned, so a single feature that failed is not tried again
        // when its name comes up a second time.
        c.marks.set(mark);
        return hr;
      }
      case kScope: {
        HRESULT hr = S_OK;
        const uint8_t level = ScopeLevel(name.local);
        // The level is raised before the reader runs, so a specific scope keeps its precedence
        // even if its reader fails. Once PageInputBin has set the group to 4, DocumentInputBin
        // with 2 is skipped; in the other order both are read and the page's value is written
        // last.
        if (!c.marks.test(mark) && level > c.scope[row.group]) {
          c.scope[row.group] = level;
          hr = row.reader(c, ticket, element, dm);
        }
        // Set also when the row was skipped for its lower level, so the same name is not
        // considered again.
        c.marks.set(mark);
        return hr;
      }
      case kFirstSuccess: {
        // No mark is used here. As long as a reader returns something other than S_OK, the group
        // stays open: if JobStapleAllDocuments gives no result, DocumentStaple can still supply
        // it. After the first success, the group's other names are ignored.
        if (c.scope[row.group] == kGroupDone) return S_OK;
        const HRESULT hr = row.reader(c, ticket, element, dm);
        if (hr == S_OK) c.scope[row.group] = kGroupDone;
        return hr;
      }
      case kCopiesRule: {
        // Each scope may multiply the copies once. After the job and document counts the byte
        // holds 1 | 2 = 3, so a second DocumentCopiesAllPages is ignored while PageCopies with bit
        // 4 still counts.
        if (c.scope[kCopies] & row.group) return S_OK;
        const HRESULT hr = row.reader(c, ticket, element, dm);
        if (hr == S_OK) c.scope[kCopies] |= row.group;
        return hr;
      }
    }
  }
  return S_OK;
}

// Reads one named row directly, wherever its element stands in the ticket, instead of waiting for
// the element to be dispatched. The row's rule is not consulted, only its mark, which is the same
// mark that Dispatch tests for kSingle and kScope rows.
template <size_t N>
HRESULT RunAtRoot(const Row (&rows)[N], size_t firstMark, Context& c, QvPTXMLHandler& ticket, bool feature,
                  bool keyword, const char16_t* name, DEVMODEW* dm) {
  for (size_t i = 0; i < N; ++i) {
    const Row& row = rows[i];
    if (row.keyword != keyword || std::u16string_view(row.name) != name) continue;
    const size_t mark = firstMark + i;
    // The row was read before, so its values already stand and the ticket is not searched again.
    if (c.marks.test(mark)) return S_OK;
    IXMLDOMElement* element = nullptr;
    const WCHAR* ns = keyword ? kKeywordsNamespace : kPrivateNamespace;
    HRESULT hr = feature ? ticket.FindFeature(nullptr, ns, name, &element) : ticket.FindParameterInit(nullptr, ns, name, &element);
    if (hr == S_OK && element) {
      hr = row.reader(c, ticket, element, dm);
      // Set only after the reader has run. When the element is not found, the mark stays clear.
      c.marks.set(mark);
    } else if (SUCCEEDED(hr)) {
      // S_FALSE tells the caller that the ticket does not hold the element, as opposed to S_OK for
      // one that was read and a failure code for a search that went wrong.
      hr = S_FALSE;
    }
    // The element belongs to this function and is released on every path, including after a failed
    // reader.
    if (element) element->Release();
    return hr;
  }
  // A name without a row gives S_FALSE here, where Dispatch answers S_OK.
  return S_FALSE;
}

}  // namespace

// Table and first mark must go together, and must be the same pairs as in ReadFeature and
// ReadParameter; otherwise a row read here would mark a different row as handled.
HRESULT ReadAtRoot(Context& c, QvPTXMLHandler& ticket, bool feature, bool keyword, const char16_t* name, DEVMODEW* dm) {
  return feature ? RunAtRoot(kFeatures, 0, c, ticket, true, keyword, name, dm)
                 : RunAtRoot(kParameters, kParameterMarks, c, ticket, false, keyword, name, dm);
}

HRESULT ReadFeature(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  return Dispatch(kFeatures, 0, c, ticket, element, dm);
}

HRESULT ReadParameter(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  return Dispatch(kParameters, kParameterMarks, c, ticket, element, dm);
}

// Multiplies the count into dmCopies instead of replacing it, so the job, document and page counts
// combine. Starting from 1, a job count of 2 and a document count of 3 give 6.
HRESULT ReadCopies(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  // A snapshot brings its own dmCopies, and multiplying the ticket's counts into it would count
  // them twice.
  if (c.snapshotApplied) return S_OK;
  std::u16string text;
  const HRESULT hr = ValueText(ticket, element, &text);
  if (hr != S_OK) return hr;
  double copies = 0;
  // Written as a negated comparison so that a NaN is refused as well. S_FALSE keeps the scope's
  // bit clear in Dispatch, so a later element of the same name can still count.
  if (!ToNumber(text, &copies) || !(copies >= 1)) return S_FALSE;
  // The product stays within what the model prints (at least 1).
  const double limit = c.model && modelrec::Value(c.model, modelrec::Model::MaxCopyCount) != 0
                           ? modelrec::Value(c.model, modelrec::Model::MaxCopyCount)
                           : 0x7FFF;
  // The product is formed in double, where it cannot overflow a short, and its fraction is cut
  // off: 1 copy times 2.5 gives 2. With a model limit of 999, 200 times 10 is held at 999; without
  // a limit in the model record, 0x7FFF is the largest a short can hold.
  const double product = std::trunc(static_cast<double>(dm->dmCopies) * copies);
  dm->dmCopies = static_cast<short>(std::clamp(product, 1.0, limit));
  return S_OK;
}

namespace {

// Copies one typed field from the earlier settings record into the current one. Neither pointer
// may be null, so callers test both.
template <class T>
void Keep(uint8_t* s, const uint8_t* prior, TypedField<T> field) {
  WriteField(s, field, ReadField(prior, field));
}

// The duplex lock holds duplex as the keyword does (on or off as it stood); the security lock
// keeps the resolution the keyword may not choose; the black-and-white lock forces black and
// white as the colour keyword does.
void HoldLockedSettings(Context& c, const DEVMODEW* prior, const uint8_t* priorSettings, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  const SetupData* setup = SetupOf(c);
  // Without setup data no lock is known. Leaving here skips HoldMonochrome too, which would do
  // nothing without a setup anyway.
  if (!setup) return;
  const uint32_t locks = ReadField(setup, SetupField::UiFlags);
  if (s && priorSettings && (locks & SetupUiFlag::LockDuplex)) {
    const auto on = [](const uint8_t* r) { return settingsmodel::Duplex(r).kind == settingsmodel::DuplexKind::kAutomatic; };
    // Only a switch between automatic duplex and anything else is undone. A snapshot that keeps
    // automatic duplex on may still change its other duplex details. The public field and the
    // private record are restored together so that they agree.
    if (on(s) != on(priorSettings)) {
      dm->dmDuplex = prior->dmDuplex;
      settingsmodel::CopyDuplex(s, priorSettings);
    }
  }
  if (locks & SetupUiFlag::LockSecurityEnable) {
    // The public resolution fields are restored even when a settings record is absent; the private
    // ones need both records. They describe one resolution, so restoring only some would leave a
    // mixture of the old and the new.
    dm->dmPrintQuality = prior->dmPrintQuality;
    dm->dmYResolution = prior->dmYResolution;
    if (s && priorSettings) {
      Keep(s, priorSettings, SETTINGS_FIELD(ResolutionX));
      Keep(s, priorSettings, SETTINGS_FIELD(ResolutionY));
      Keep(s, priorSettings, SETTINGS_FIELD(ResolutionFlags));
      Keep(s, priorSettings, SETTINGS_FIELD(ModelResolutionCode));
      Keep(s, priorSettings, SETTINGS_FIELD(ResolutionCode));
      Keep(s, priorSettings, SETTINGS_FIELD(DefaultPrintQuality));
    }
  }
  // Runs whatever the two locks above say, because it makes its own tests of the model and the
  // setup.
  HoldMonochrome(c, dm);
}

}  // namespace

// Replaces the whole output DEVMODE with the one carried in the ticket as Base64 text. The text is
// decoded into a separate buffer and checked there, so the output is untouched until the snapshot
// is accepted; then the administrator's locks are applied again from a copy of the old contents.
HRESULT ReadDevModeSnapshot(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  const uint32_t size = c.outputSize;
  const size_t n = CPTPCSupport::Base64EncodedSize(size);
  // With no output size there is nothing to compare a snapshot with, so it is not read.
  if (size == 0 || n == 0) return S_FALSE;
  // One unit more than the encoded size leaves room for the terminator. The buffer starts as
  // zeros, so the length scan below ends at the text's end, and it stops at n in any case.
  std::vector<WCHAR> text(n + 1, 0);
  HRESULT hr = ticket.GetValueText(element, text.data(), text.size());
  if (hr != S_OK) return hr;
  size_t length = 0;
  while (length < n && text[length]) ++length;
  std::vector<uint8_t> data(n + 2, 0);
  // Passed in as the room in the buffer and read afterwards as the number of decoded bytes. The
  // decoder's result is not used: the zero-filled buffer has a dmSize of 0, so a decode that wrote
  // nothing is turned down by the checks below.
  size_t capacity = data.size();
  (void)CPTPCSupport::Base64Decode(text.data(), length, data.data(), &capacity);
  // The snapshot stands only when it is a DEVMODE of this driver of the output's size.
  const auto* decoded = reinterpret_cast<const DEVMODEW*>(data.data());
  // The order matters: the buffer must be large enough for a DEVMODEW before its fields are read.
  // dmSize plus dmDriverExtra must equal the output size exactly, which also makes the later copy
  // fit. A snapshot that does not match is ignored with S_OK, so the ticket's other elements still
  // apply.
  if (capacity < size || data.size() < sizeof(DEVMODEW) || decoded->dmSize != sizeof(DEVMODEW) ||
      static_cast<uint32_t>(decoded->dmSize) + decoded->dmDriverExtra != size || decoded->dmSize != dm->dmSize)
    return S_OK;
  // Of this driver's size, a snapshot must hold its records whole: the settings record at its
  // layout, and nothing but zeros behind the last sound record. A damaged one refuses the
  // ticket, so that nothing is stored that no job could print with.
  const PrivatePart part = PrivatePartOfW(decoded, size);
  // The length taken up by the record chain; whatever lies between it and the end of the private
  // part must be zero.
  const uint32_t used = UsedPrivateLength(part);
  if (!FindSettingsRecord(part) ||
      !std::all_of(part.base + used, part.base + part.size, [](uint8_t b) { return b == 0; })) {
    OutputDebugStringW(u"pt2dm::ReadDevModeSnapshot: the DEVMODE snapshot's private records are damaged; the ticket is refused\n");
    // The flag sets this refusal apart from other readers' E_INVALIDARG for whoever holds the
    // context.
    c.snapshotDamaged = true;
    return E_INVALIDARG;
  }
  // The snapshot stands for the keywords it replaces and passes their locks: what a keyword
  // may not change under the administrator's locks, the snapshot does not change either.
  const std::vector<uint8_t> prior(reinterpret_cast<const uint8_t*>(dm), reinterpret_cast<const uint8_t*>(dm) + size);
  const uint8_t* current = Settings(c, dm);
  // The settings record lies inside dm, so its offset there also finds it in the copy. This has to
  // be worked out before the memcpy below, while the current pointer still belongs to the old
  // contents.
  const uint8_t* priorSettings = current ? prior.data() + (current - reinterpret_cast<uint8_t*>(dm)) : nullptr;
  std::memcpy(dm, data.data(), size);
  // From here on ReadCopies leaves dmCopies alone.
  c.snapshotApplied = true;
  // The pointer was taken from the contents just overwritten, and the snapshot's settings record
  // need not start at the same offset. It has to be cleared before HoldLockedSettings asks for the
  // settings again.
  c.settings = nullptr;
  HoldLockedSettings(c, reinterpret_cast<const DEVMODEW*>(prior.data()), priorSettings, dm);
  return S_OK;
}

}  // namespace pt2dm
