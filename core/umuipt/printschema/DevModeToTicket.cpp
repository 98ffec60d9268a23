// The DEVMODE-to-PrintTicket frame: the walk of the capabilities root, the feature-name
// dispatch with its handled marks, the copying of chosen options into the ticket, the
// multi-option passes and the sub-feature walk.
#include "fsmain/SettingsModel.h"
#include "printschema/DevModeToTicket.h"

#include <cstdio>
#include <iterator>
#include <new>
#include <string_view>

#include "DevModeToTicketWriters.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/GivenDevMode.h"
#include "printschema/PrintSchemaKeywords.h"

using namespace printschema;

namespace {

using dm2pt::kNameChars;
using dm2pt::kKeywordFeatureMarks;
using dm2pt::kPrivateFeatureMarks;

// One row says how a feature name is handled: WriteFeatures looks up the name's position in the
// keyword list and uses the row at the same position here. Rows therefore have to stay in the
// order of kKeywordFeatures and kPrivateFeatures. Two names may use the same writer and still be
// handled separately, as JobInputBin and PageInputBin are, because each has its own mark.
struct FeatureEntry {
  dm2pt::FeatureWriter writer;  // null: not written by this converter
  bool subFeatures;             // the frame walks the capabilities feature's own features
  int32_t sharedMark;           // the position whose mark this name shares, or -1
};

// By position in kKeywordFeatures.
constexpr FeatureEntry kKeywordFeatureEntries[] = {
    {dm2pt::WriteCollation, false, -1},               // JobCollateAllDocuments
    {dm2pt::WriteOutputColor, false, -1},             // PageOutputColor
    {dm2pt::WriteDuplex, false, -1},                  // JobDuplexAllDocumentsContiguously
    {dm2pt::WriteRenderingIntent, false, -1},         // PageICMRenderingIntent
    {dm2pt::WriteColorManagement, false, -1},         // PageColorManagement
    {dm2pt::WriteInputBin, false, -1},                // JobInputBin
    {dm2pt::WriteInputBin, false, -1},                // PageInputBin
    {dm2pt::WriteMediaType, false, -1},               // PageMediaType
    {dm2pt::WriteOrientation, false, -1},             // PageOrientation
    {dm2pt::WritePageMediaSize, false, -1},           // PageMediaSize
    {dm2pt::WriteResolution, false, -1},              // PageResolution
    {dm2pt::WriteScaling, false, -1},                 // PageScaling
    {dm2pt::WriteTrueTypeFontMode, false, -1},        // PageTrueTypeFontMode
    {dm2pt::WriteDeviceFontSubstitution, false, -1},  // PageDeviceFontSubstitution
    {dm2pt::WriteOutputBin, false, -1},               // JobOutputBin
    {dm2pt::WriteOutputBin, false, -1},               // PageOutputBin
    {dm2pt::WritePagesPerSheet, true, -1},           // JobNUpAllDocumentsContiguously
    {dm2pt::WritePresentationDirection, false, -1},  // PresentationDirection
    {dm2pt::WritePageOrder, false, -1},              // JobPageOrder
    {dm2pt::WriteStaple, false, -1},                 // JobStapleAllDocuments
    {dm2pt::WriteHolePunch, true, -1},               // JobHolePunch
    {dm2pt::WriteMirrorImage, false, -1},            // PageMirrorImage
    {dm2pt::WriteNegativeImage, false, -1},          // PageNegativeImage
    {dm2pt::WritePoster, true, -1},                  // PagePoster
    {dm2pt::WriteWatermark, true, -1},               // PageWatermark
    {dm2pt::WriteLayering, false, -1},               // Layering
    {dm2pt::WriteBinding, true, -1},                 // JobBindAllDocuments
    {dm2pt::WriteFrontCover, false, -1},            // DocumentCoverFront
    {dm2pt::WriteFrontCover, false, 27},            // JobPrimaryCoverFront: DocumentCoverFront's mark
    {dm2pt::WriteBackCover, false, -1},             // DocumentCoverBack
    {dm2pt::WriteBackCover, false, 29},             // JobPrimaryCoverBack: DocumentCoverBack's mark
    {dm2pt::WriteOutputOptimization, false, -1},      // JobOutputOptimization
};
// This checks the number of rows, not their order. A row inserted before position 27 also moves
// the cover entries, so the shared marks 27 and 29 would have to move with them.
static_assert(std::size(kKeywordFeatureEntries) == 32);

// By position in kPrivateFeatures.
constexpr FeatureEntry kPrivateFeatureEntries[] = {
    {dm2pt::WriteHoleCount, false, -1},               // HoleCount
    {dm2pt::WriteBorderStyle, false, -1},             // BorderStyle
    {dm2pt::WritePrintFormat, false, -1},             // PrintFormat
    {dm2pt::WriteOverlapEdges, false, -1},            // OverlapEdges
    {dm2pt::WriteCropMarks, false, -1},               // CropMarks
    {dm2pt::WriteAssemblyMarks, false, -1},           // AssemblyMarks
    {dm2pt::WritePrintOnCover, false, -1},            // PrintOnCover
    {dm2pt::WriteWatermarkPageSelection, false, -1},  // PageWatermarkPageSelection
    {dm2pt::WriteFeedingEdge, false, -1},             // JobBindAllDocumentsFeedingEdge
    {dm2pt::WriteDimPrint, false, -1},                // JobDimPrint
    {dm2pt::WriteJobName, false, -1},                 // JobJobName
    {dm2pt::WritePageInsert, false, -1},              // JobPageInsert
    {dm2pt::WriteTransparencyInterleaving, false, -1},// JobTransparencyInterleaving
    {dm2pt::WriteJobStorage, true, -1},               // JobStorage
    {dm2pt::WriteMailboxList, false, -1},             // JobStorageVMBList
    {dm2pt::WriteMailboxPrompt, false, -1},           // JobStorageVMBPrompt
    {dm2pt::WriteGlossMode, false, -1},               // JobGlossMode
    {dm2pt::WriteSeparation, false, -1},              // JobSeparation
    {dm2pt::WriteBarcode, true, -1},                  // JobBarcode
    {dm2pt::WriteBarcodeId, false, -1},               // PrintBarcodeID
    {dm2pt::WriteBarcodePosition, false, -1},         // BarcodePosition
    {dm2pt::WriteBarcodeOrientation, false, -1},      // BarcodeOrientation
    {dm2pt::WriteBlackText, false, -1},               // JobBlackText
    {dm2pt::WriteBlackGraphics, false, -1},           // JobBlackGraphics
    {dm2pt::WriteGreysWithBlack, false, -1},          // JobPrintGraysWithBlackToner
    {dm2pt::WriteEdgeSmoothing, false, -1},           // JobEdgeSmoothing
    {dm2pt::WritePatternScaling, false, -1},          // JobPatternScaling
    {dm2pt::WritePatternScaling, false, -1},          // PagePatternScaling
    {dm2pt::WriteColorCorrection, false, -1},         // JobColorCorrection
    {dm2pt::WriteColorAdjustment, false, -1},         // JobColorAdjustment
    {dm2pt::WriteJobAccounting, false, -1},           // JobAccounting
    {dm2pt::WriteUserLogin, false, -1},               // JobUserLogin
    {dm2pt::WriteColorPageCount, false, -1},          // JobColorPageCount
    {dm2pt::WriteUserBox, false, -1},                 // JobUserBox
    {dm2pt::WriteFold, true, -1},                     // JobFold
    {dm2pt::WriteFoldFace, false, -1},                // JobFoldFace
    {dm2pt::WriteFoldOrder, false, -1},               // JobFoldOrder
    {dm2pt::WriteColorTrapping, false, -1},           // PageColorTrapping
};
static_assert(std::size(kPrivateFeatureEntries) == 38);

// The index-th child element of parent in document order, or null (a non-element is passed
// over by the caller).
bool IsElementNamed(QvPTXMLHandler& handler, IXMLDOMNodeList* list, LONG count, LONG index, IXMLDOMElement** element,
                    QvPTXMLHandler::ElementKind* kind) {
  IXMLDOMNode* node = nullptr;
  *element = nullptr;
  // On failure whatever was handed out is released here, so a caller that gets false has nothing
  // to release and can simply go on to the next index.
  if (handler.GetChildElement(list, element, &node, count, index) != S_OK || !*element) {
    if (node) node->Release();
    if (*element) (*element)->Release();
    *element = nullptr;
    return false;
  }
  // Only the element reference is passed on, and the caller releases it. An element whose base
  // name cannot be read still returns true, but with kNoKind, which the walks ignore.
  node->Release();
  BSTR base = nullptr;
  *kind = (*element)->get_baseName(&base) == S_OK ? QvPTXMLHandler::GetElementKind(base) : QvPTXMLHandler::kNoKind;
  SysFreeString(base);
  return true;
}

// Builds one debug line in a fixed buffer, without allocating. The limits are positions in the
// whole line, not lengths of the parts: the operation ends by 150, the middle text adds 29
// characters and so ends by 179, below its limit of 200, and the name may run up to 390. The
// newline and the terminator then land at 390 and 391 at the latest, inside the 400. A null name
// prints as nothing.
void Report(const char16_t* operation, const WCHAR* name, HRESULT hr) {
  char16_t line[400];
  char text[400];
  std::snprintf(text, sizeof text, ": failed with 0x%08X for ", static_cast<unsigned>(hr));
  size_t n = 0;
  for (const char16_t* p = operation; *p && n < 150; ++p) line[n++] = *p;
  for (const char* p = text; *p && n < 200; ++p) line[n++] = static_cast<char16_t>(*p);
  for (const WCHAR* p = name; p && *p && n < 390; ++p) line[n++] = *p;
  line[n++] = u'\n';
  line[n] = 0;
  OutputDebugStringW(line);
}

}  // namespace

// The allocation does not throw, so m_support may be null after construction; Convert tries again
// before it starts.
IQvDM2PT::IQvDM2PT(CApiPrinterData* printer) : m_printer(printer), m_support(new (std::nothrow) CPTPCSupport) {
  ResetWrittenFlags();
}

IQvDM2PT::~IQvDM2PT() = default;

bool IQvDM2PT::IsUniversalDriver() const { return dm2pt::IsUniversalDriverName(m_printer); }

// Walks the children of the capabilities root and writes the matching choices of the DEVMODE into
// the ticket. The capabilities decide what is looked at: a setting whose feature they do not list
// is not written. If either document has no root, the walk is skipped and the result is still
// S_OK.
HRESULT IQvDM2PT::Convert(uint32_t devmodeSize, DEVMODEW* devmode, IXMLDOMDocument2* ticketDocument,
                          IXMLDOMDocument2* capabilitiesDocument) {
  if (devmodeSize == 0 || !devmode || !ticketDocument || !capabilitiesDocument) return E_INVALIDARG;
  const GivenDevMode given(devmodeSize, devmode);
  if (given.Result() != S_OK) return given.Result();
  // From here on the pointer comes from given, which has to live until the walk ends; the policy
  // step and the writers work on this one and not on the argument as passed in.
  devmode = given.DevMode();
  if (!m_support) m_support.reset(new (std::nothrow) CPTPCSupport);
  QvPTXMLHandler ticket;
  QvPTXMLHandler capabilities;
  // A document without a root simply yields nothing to walk.
  const bool ticketAttached = SUCCEEDED(ticket.Attach(ticketDocument)) && ticket.GetRoot();
  const bool capabilitiesAttached = SUCCEEDED(capabilities.Attach(capabilitiesDocument)) && capabilities.GetRoot();

  // The ticket speaks the capabilities' prefixes for the two vocabularies it does not bind yet.
  if (ticketAttached && capabilitiesAttached) {
    // Each vocabulary is treated on its own: a prefix the ticket already has is kept, and one that
    // the capabilities lack as well is left undeclared. A declaration that fails is reported but
    // does not end the conversion or change its result.
    for (const WCHAR* ns : {kKeywordsNamespace, kPrivateNamespace}) {
      BSTR mine = nullptr;
      if (ticket.GetPrefix(ns, &mine) == S_OK) {
        SysFreeString(mine);
        continue;
      }
      BSTR theirs = nullptr;
      if (capabilities.GetPrefix(ns, &theirs) == S_OK && theirs) {
        const HRESULT hr = ticket.DeclarePrefixOnRoot(ns, theirs);
        if (FAILED(hr)) Report(u"IQvDM2PT::Convert: declaring the namespace", ns, hr);
      }
      SysFreeString(theirs);
    }
  }

  // The marks are members and outlive a call. Without a fresh start, a second Convert on the same
  // object would pass over features as already handled.
  ResetWrittenFlags();
  // A DEVMODE that claimed more than it was given travels in no snapshot.
  m_devmodeSize = given.Cut() ? 0 : given.Size();
  // This has to come before the walk, because it can change the pages-per-sheet settings that the
  // writers are about to read.
  ApplyPagesPerSheetPolicy(devmode);

  HRESULT result = S_OK;
  IXMLDOMNodeList* children = nullptr;
  LONG count = 0;
  if (ticketAttached && capabilitiesAttached && capabilities.GetChildList(nullptr, &children, &count) == S_OK) {
    for (LONG i = 0; i < count; ++i) {
      IXMLDOMElement* element = nullptr;
      QvPTXMLHandler::ElementKind kind = QvPTXMLHandler::kNoKind;
      // IsElementNamed has already released everything when it returns false, so continuing here
      // leaks nothing.
      if (!IsElementNamed(capabilities, children, count, i, &element, &kind)) continue;
      HRESULT hr = S_OK;
      // A null parent stands for the ticket's root; WriteSubFeatures passes the enclosing ticket
      // feature instead. S_FALSE from a writer is not a failure and does not change the result. If
      // one element returns E_FAIL and a later one E_OUTOFMEMORY, the caller gets E_FAIL, the
      // first.
      if (kind == QvPTXMLHandler::kFeature) hr = WriteFeature(nullptr, ticket, capabilities, element, devmode);
      else if (kind == QvPTXMLHandler::kParameterDef) hr = WriteParameters(ticket, capabilities, element, devmode);
      else if (kind == QvPTXMLHandler::kProperty) hr = WriteProperty(ticket, capabilities, element, devmode);
      element->Release();
      // A failing element does not stop the walk; its failure reaches the caller.
      if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
    children->Release();
  }
  // The size is only meaningful during the walk, so it goes back to 0 before returning.
  m_devmodeSize = 0;
  ticket.ReleaseRoot();
  capabilities.ReleaseRoot();
  // The handlers' own references from Attach.
  if (ticketAttached) ticketDocument->Release();
  if (capabilitiesAttached) capabilitiesDocument->Release();
  return result;
}

// Puts the pages-per-sheet count set by policy into the settings, but only where the DEVMODE still
// has 1 page per sheet. With a policy count of 4, settings of 1 become 4, while settings of 2 stay
// 2. Missing setup data, a policy that is off or a DEVMODE without settings leaves everything as
// it was, including the option bit in the setup data.
void IQvDM2PT::ApplyPagesPerSheetPolicy(DEVMODEW* devmode) {
  SetupData* setup = m_printer ? m_printer->GetSetupData() : nullptr;
  if (!setup || ReadField(setup, SetupField::PolicyOn) == 0) return;
  uint8_t* settings = dm2pt::SettingsOf(devmode);
  if (!settings) return;
  if (!(ReadField(settings, SETTINGS_FIELD(PolicyFlags)) & SettingsBit::PagesPerSheetForced) ||
      ReadField(settings, SETTINGS_FIELD(NupPages)) != 1)
    return;
  const uint16_t pages = ReadField(settings, SETTINGS_FIELD(PolicyNupPages));
  settingsmodel::SetNupPages(settings, pages);
  // In the printer data's cached setup data only; nothing is saved.
  uint16_t zpdl = ReadField(setup, ZpdlOption::PagesPerSheetPolicy.field);
  // The bit follows the count: 4 sets it, and a policy count of 1 clears it again, so a bit left
  // by an earlier conversion does not linger. The field's other bits are kept.
  zpdl = pages != 1 ? (zpdl | ZpdlOption::PagesPerSheetPolicy) : (zpdl & ~ZpdlOption::PagesPerSheetPolicy.mask);
  WriteField(setup, ZpdlOption::PagesPerSheetPolicy.field, zpdl);
  settingsmodel::SetCellsTurned(settings, settingsmodel::TurnsCells(pages));
}

// Writes one capabilities feature into the ticket under ticketParent. WriteFeatures chooses the
// option, and this method copies it, strips it and then descends into the sub-features. When no
// option is chosen, a feature of that name already in the ticket stays untouched.
HRESULT IQvDM2PT::WriteFeature(IXMLDOMElement* ticketParent, QvPTXMLHandler& ticket, QvPTXMLHandler& capabilities,
                               IXMLDOMElement* feature, DEVMODEW* devmode) {
  BSTR nsText = nullptr;
  BSTR localText = nullptr;
  HRESULT hr = capabilities.GetNameAttribute(feature, &nsText, &localText);
  WCHAR nameNamespace[kNameChars];
  WCHAR nameLocal[kNameChars];
  // The names are copied to local buffers and the strings freed before the result is checked, so
  // the early return needs no cleanup of its own.
  QvXMLHandler::CopyBstr(&nsText, nameNamespace, kNameChars);
  QvXMLHandler::CopyBstr(&localText, nameLocal, kNameChars);
  SysFreeString(nsText);
  SysFreeString(localText);
  if (hr != S_OK) return hr;

  // The writer steers the loop through pass. If it leaves 0, there is a single round; if it sets
  // another value, it is called again with that value until it puts 0 back or gives no option. For
  // a feature with two options, pass could go 0, 1, 0, and both options end up in the same ticket
  // feature.
  uint32_t pass = 0;
  bool hasSubFeatures = false;
  IXMLDOMElement* ticketFeature = nullptr;
  do {
    IXMLDOMElement* option = nullptr;
    hr = WriteFeatures(capabilities, devmode, feature, nameNamespace, nameLocal, &option, &hasSubFeatures, &pass);
    if (hr != S_OK || !option) {
      if (option) option->Release();
      break;
    }
    // The ticket's feature of that name is replaced only once a writer has chosen an option.
    if (!ticketFeature) {
      hr = ticket.SetFeatureOption(ticketParent, nameNamespace, nameLocal, nullptr, nullptr, &ticketFeature);
      if (FAILED(hr) || !ticketFeature) {
        option->Release();
        // A call that succeeds without giving a feature counts as a failure, since there would be
        // nothing to copy the option into.
        if (SUCCEEDED(hr)) hr = E_FAIL;
        Report(u"IQvDM2PT::WriteFeature: replacing the ticket feature", nameLocal, hr);
        break;
      }
    }
    IXMLDOMNode* copy = nullptr;
    capabilities.CopyElementTree(&ticket, option, ticketFeature, &copy);
    option->Release();
    // The copy itself is the test of success here; the return value of CopyElementTree is not
    // looked at.
    if (!copy) {
      hr = E_FAIL;
      Report(u"IQvDM2PT::WriteFeature: copying the option", nameLocal, hr);
      break;
    }
    // The ticket states a choice: the capabilities' descriptions and constraint marks stay behind.
    hr = ticket.RemoveProperties(copy);
    IXMLDOMElement* copied = nullptr;
    if (SUCCEEDED(hr) && copy->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&copied)) == S_OK) {
      // Only a real failure replaces hr. A success code such as S_FALSE from this call is dropped,
      // so the S_FALSE check below reacts to RemoveProperties alone.
      const HRESULT removed = ticket.RemoveAttribute(copied, u"constrained");
      if (FAILED(removed)) hr = removed;
      copied->Release();
    }
    copy->Release();
    if (hr == S_FALSE) hr = E_FAIL;  // a DOM call failed while the properties were removed
    if (FAILED(hr)) {
      Report(u"IQvDM2PT::WriteFeature: cleaning the copied option", nameLocal, hr);
      break;
    }
    // Sub-features wait for the round in which the writer leaves pass at 0, so they are written
    // once, after the last option, and not once per option. Their first failure becomes this
    // feature's result.
    if (hasSubFeatures && pass == 0) hr = WriteSubFeatures(ticketFeature, ticket, capabilities, feature, devmode);
  } while (pass != 0 && ticketFeature);
  if (ticketFeature) ticketFeature->Release();
  return hr;
}

// Finds the writer for a feature name and calls it, handing back the chosen option for the caller
// to release. An unknown namespace, an unknown name or a feature already handled gives S_OK with a
// null option, which WriteFeature takes as nothing to write and not as an error.
HRESULT IQvDM2PT::WriteFeatures(QvPTXMLHandler& capabilities, DEVMODEW* devmode, IXMLDOMElement* feature,
                                const WCHAR* nameNamespace, const WCHAR* nameLocal, IXMLDOMElement** option,
                                bool* hasSubFeatures, uint32_t* pass) {
  *option = nullptr;
  if (!devmode || !feature || !nameNamespace || !nameLocal) return S_FALSE;
  uint32_t mark = 0;
  dm2pt::FeatureWriter writer = nullptr;
  bool subFeatures = false;
  const std::u16string_view ns(nameNamespace);
  if (ns == kKeywordsNamespace) {
    const int32_t position = KeywordPosition(kKeywordFeatures, nameLocal);
    if (position < 0) return S_OK;
    const FeatureEntry& entry = kKeywordFeatureEntries[position];
    // JobPrimaryCoverFront at position 28 takes mark 27, the one of DocumentCoverFront. Whichever
    // of the two the capabilities list first is written, and the other is then skipped.
    mark = kKeywordFeatureMarks + static_cast<uint32_t>(entry.sharedMark >= 0 ? entry.sharedMark : position);
    writer = entry.writer;
    subFeatures = entry.subFeatures;
  } else if (ns == kPrivateNamespace) {
    const int32_t position = KeywordPosition(kPrivateFeatures, nameLocal);
    if (position < 0) return S_OK;
    const FeatureEntry& entry = kPrivateFeatureEntries[position];
    mark = kPrivateFeatureMarks + static_cast<uint32_t>(position);
    writer = entry.writer;
    subFeatures = entry.subFeatures;
  } else {
    return S_OK;
  }
  // The repeated passes of a multi-option feature are not stopped by its own mark.
  if (!writer || (*pass == 0 && m_marks.test(mark))) return S_OK;
  const dm2pt::FeatureRequest request{m_printer, capabilities, feature, devmode, pass};
  const HRESULT hr = writer(request, option);
  // The mark is set whatever the writer returned. A feature that failed or found no option is not
  // tried again in this conversion, and neither is the name that shares its mark.
  m_marks.set(mark);
  if (subFeatures) *hasSubFeatures = true;
  return hr;
}

// Together with WriteFeature this forms a recursion that follows the nesting of the capabilities,
// so a nested feature lands inside its parent's ticket feature. Other child kinds, such as
// parameter definitions and properties, are passed over here. Nested features use the same marks
// as those at the root, so a name handled at one level is skipped at another.
HRESULT IQvDM2PT::WriteSubFeatures(IXMLDOMElement* ticketFeature, QvPTXMLHandler& ticket, QvPTXMLHandler& capabilities,
                                   IXMLDOMElement* feature, DEVMODEW* devmode) {
  IXMLDOMNodeList* children = nullptr;
  LONG count = 0;
  HRESULT result = S_OK;
  // Having no child list to walk is not an error; the parent's option has already been written and
  // stays.
  if (capabilities.GetChildList(feature, &children, &count) != S_OK) return S_OK;
  for (LONG i = 0; i < count; ++i) {
    IXMLDOMElement* element = nullptr;
    QvPTXMLHandler::ElementKind kind = QvPTXMLHandler::kNoKind;
    if (!IsElementNamed(capabilities, children, count, i, &element, &kind)) continue;
    if (kind == QvPTXMLHandler::kFeature) {
      const HRESULT hr = WriteFeature(ticketFeature, ticket, capabilities, element, devmode);
      // As in Convert, a failing child does not stop its siblings, and the first failure is the
      // one returned.
      if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
    element->Release();
  }
  children->Release();
  return result;
}

// Passes the property's name on to WriteTicketProperty, which gets the printer and the ticket but
// not the DEVMODE. Properties have no marks, so one listed twice in the capabilities is handed on
// twice.
HRESULT IQvDM2PT::WriteProperty(QvPTXMLHandler& ticket, QvPTXMLHandler& capabilities, IXMLDOMElement* property,
                                DEVMODEW* /*devmode*/) {
  BSTR nsText = nullptr;
  BSTR localText = nullptr;
  const HRESULT hr = capabilities.GetNameAttribute(property, &nsText, &localText);
  WCHAR nameNamespace[kNameChars];
  WCHAR nameLocal[kNameChars];
  QvXMLHandler::CopyBstr(&nsText, nameNamespace, kNameChars);
  QvXMLHandler::CopyBstr(&localText, nameLocal, kNameChars);
  SysFreeString(nsText);
  SysFreeString(localText);
  if (hr != S_OK) return hr;
  return dm2pt::WriteTicketProperty(m_printer, ticket, nameNamespace, nameLocal);
}
