// IQvPrintCapabilities: the PrintCapabilities document of one printer. The first
// CreateCapabilities loads the base capabilities file installed beside the driver's data file
// ("QVBASE.xml" or "VZBASE.xml", see BaseFileNameFor), loads the model's tables through the
// printer common data, runs the feature writers in their fixed order (WriterOrder.cpp), takes
// out what the model or the installed finishers cannot offer, and keeps the result as the
// cache; every CreateCapabilities answers a new copy of it. The dynamic lists and constraint
// marks of one request (AddListsAndConstraints) and the narrowing to a ticket
// (GetCapabilitiesForTicket) work on such a copy, never on the cache.
//
// The feature writers are members: each takes the handler attached to the document being
// built and the printer data, reads the builder's lists, edits the document in place and
// answers the result of its last document step (CreateCapabilities does not look at it).
//
// Ownership: the builder owns the cached document, its common data (whose lists the list
// fields point into) and the default-resolution copies. The printer data is not owned; the
// common data stays bound to the printer data of the first request, which must outlive the
// builder. Documents handed out carry one reference for the caller.
//
// Threading: one call at a time, on the caller's thread. CreateCapabilities and the
// destructor initialise COM (apartment) for their own length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <windows.h>

#include "printerdata/PrinterCommonData.h"
#include "printschema/PTPCSupport.h"
#include "printschema/PTXmlHandler.h"
#include "win/msxml.h"

class CApiPrinterData;
class CPrinterCommonData;
class IQvDM2PT;

// Level of an option's psf:constrained attribute; only ever raised.
enum ConstraintLevel : int16_t {
  kConstraintNone = 0,
  kConstraintPrintTicketSettings = 1,
  kConstraintAdminSettings = 2,
  kConstraintDeviceSettings = 3,
};

class IQvPrintCapabilities {
 public:
  // Base file names: "QV" + kBaseFileTail when the configuration file's name begins with the
  // two upper-case letters "QV", else "VZ" + kBaseFileTail.
  static constexpr char16_t kQvBaseFile[] = u"QVBASE.xml";
  static constexpr char16_t kVzBaseFile[] = u"VZBASE.xml";
  // Paths the builder forms hold at most this many characters with the terminator.
  static constexpr size_t kPathChars = 260;
  // Display texts hold at most this many characters with the terminator.
  static constexpr size_t kTextChars = 260;
  // The default-resolution records are copied whole (head included).
  static constexpr size_t kDefaultResolutionBytes = 46;

  // A feature writer: handler of the document being built, the printer data.
  using FeatureWriter = HRESULT (IQvPrintCapabilities::*)(QvPTXMLHandler* document, CApiPrinterData* printerData);
  struct WriterEntry {
    const char16_t* what;  // the feature (or property) the writer puts in, for the debug output
    FeatureWriter writer;  // null: not written by this build
  };
  // The writers in the order CreateCapabilities runs them (WriterOrder.cpp).
  static const WriterEntry kWriterOrder[];
  static const size_t kWriterCount;

  IQvPrintCapabilities();
  virtual ~IQvPrintCapabilities();
  IQvPrintCapabilities(const IQvPrintCapabilities&) = delete;
  IQvPrintCapabilities& operator=(const IQvPrintCapabilities&) = delete;

  // A new document that is a copy of the capabilities (one reference for the caller). The
  // first call builds them (handle and printer data required: E_INVALIDARG); later calls copy
  // the cache and use neither. devmode (may be null) is the caller's and reaches only the
  // staple-position rule. E_NOTIMPL without a base file (nothing kept); 1 when the base file
  // does not parse (nothing kept: the next call tries again) or a model table cannot be
  // loaded (the bare base document is kept and copied from then on); E_OUTOFMEMORY when no
  // handler can be made; else the copy's result.
  [[nodiscard]] HRESULT CreateCapabilities(HANDLE printer, CApiPrinterData* printerData, IXMLDOMDocument2** out,
                                           DEVMODEW* devmode);

  // The base file's name for a configuration file path (only its file name counts).
  static const char16_t* BaseFileNameFor(const WCHAR* configFile);
  // The base file's path beside the driver's data file (kPathChars): 0 when the file exists,
  // else 1 (the path may still be filled).
  [[nodiscard]] int GetBaseFileName(HANDLE printer, WCHAR* path);
  // Loads the base file once; 0 when a document is kept, E_NOTIMPL without base file, 1 when
  // it does not parse, a failing creation's code.
  [[nodiscard]] HRESULT LoadBaseFile(HANDLE printer);
  // The common data, made over printerData on first call; null when none exists yet and no
  // printer data is given.
  CPrinterCommonData* GetCommonData(CApiPrinterData* printerData);

  // Table loaders: 0 on success. A kept list is not loaded again; the default resolutions are.
  [[nodiscard]] int LoadMediaSources(CApiPrinterData* printerData);
  [[nodiscard]] int LoadPaperTable(CApiPrinterData* printerData);
  [[nodiscard]] int LoadMediaTypeTable(CApiPrinterData* printerData);
  [[nodiscard]] int LoadOutputBinTable(CApiPrinterData* printerData);
  [[nodiscard]] int LoadDefaultResolutions(CApiPrinterData* printerData);

  // Helpers every writer uses. SetSelectionType writes psf:SelectionType = psk:<keyword>
  // under the feature (0 and nothing done for a null feature or keyword, or an empty
  // keyword). SetDisplayName writes psk:DisplayName with the resource string of id (the
  // user-interface language), its mnemonic stripped when asked.
  [[nodiscard]] HRESULT SetSelectionType(QvPTXMLHandler* document, IXMLDOMElement* feature, const WCHAR* keyword);
  [[nodiscard]] HRESULT SetDisplayName(QvPTXMLHandler* document, CApiPrinterData* printerData, IXMLDOMElement* element,
                                       uint32_t stringId, bool strip);
  // Removes the keyboard mnemonic of a display text in place (kTextChars): "(&X)" in the
  // languages that bracket it, else the first single "&" (a text with "&&" stays).
  static void StripMnemonic(WCHAR* text);
  // StripMnemonic for a given user-interface language.
  static void StripMnemonicFor(WCHAR* text, LANGID language);
  // An option of the feature named (nameNamespace, nameLocal), with psf:constrained psk:None
  // and, when that was set, its display name (stringId, mnemonic stripped). The option is
  // handed out when asked and made (one reference). The answer is that of the last step.
  [[nodiscard]] HRESULT AddStandardOption(QvPTXMLHandler* document, CApiPrinterData* printerData,
                                          IXMLDOMElement* feature, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                          uint32_t stringId, IXMLDOMElement** option = nullptr);
  // Options psk:Off (string 562) and psk:On (561) as standard options; the answer is On's.
  [[nodiscard]] HRESULT AddOnOffOptions(QvPTXMLHandler* document, CApiPrinterData* printerData, IXMLDOMElement* feature);

  // Paper handling.
  [[nodiscard]] HRESULT WritePageInputBin(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WritePageMediaSize(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WritePageMediaType(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WritePageOutputBin(QvPTXMLHandler* document, CApiPrinterData* printerData);
  // One option per user-defined paper size of the printer into PageMediaSize.
  [[nodiscard]] HRESULT AddCustomPaperSizes(QvPTXMLHandler* document, CApiPrinterData* printerData);
  // Position of a media-type code in the media-type name list; privateName set for a private name.
  static uint8_t MediaTypeKeywordIndex(uint16_t mediaTypeCode, bool* privateName, CApiPrinterData* printerData);
  // "FaceDown" (1, 4, 5), "FaceUp" (2, 3) or the empty text for an output bin's direction.
  static void OutputBinFeedFace(uint16_t direction, WCHAR* text, size_t capacity);

  // Page rendering.
  [[nodiscard]] HRESULT WritePageResolution(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WritePageOrientation(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WritePageOutputColor(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WritePageTrueTypeFontMode(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WritePagePatternScaling(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WritePageColorTrapping(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WritePageScaling(QvPTXMLHandler* document, CApiPrinterData* printerData);

  // Finishing.
  [[nodiscard]] HRESULT WriteJobBindAllDocuments(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobSeparation(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobStapleAllDocuments(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobHolePunch(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteDocumentDuplex(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobFold(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobFoldFace(QvPTXMLHandler* document, CApiPrinterData* printerData, IXMLDOMElement* fold);
  [[nodiscard]] HRESULT WriteJobFoldOrder(QvPTXMLHandler* document, CApiPrinterData* printerData, IXMLDOMElement* fold);
  // Private property DeviceSupport "True" on the collate features.
  [[nodiscard]] HRESULT WriteJobCollateAllDocuments(QvPTXMLHandler* document);
  // Removals; 1 when the element is absent.
  [[nodiscard]] HRESULT RemovePagePoster(QvPTXMLHandler* document);
  [[nodiscard]] HRESULT RemoveJobStapleAllDocuments(QvPTXMLHandler* document);
  [[nodiscard]] HRESULT RemoveJobHolePunch(QvPTXMLHandler* document);
  [[nodiscard]] HRESULT RemoveJobBindFeedingEdge(QvPTXMLHandler* document);

  // Job storage, box and barcode; accounting and login; colour and quality; naming and the
  // other job features (the entries of kWriterOrder from 10 on that are not finishing).
  [[nodiscard]] HRESULT WriteJobDimPrint(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobDimPrintLevel(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobPageInsert(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobTransparencyInterleaving(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobStorage(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobJobName(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobGlossMode(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobOptimalDestinationColorProfile(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobBlackText(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobBlackGraphics(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobPrintGraysWithBlackToner(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobEdgeSmoothing(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobColorCorrection(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobColorAdjustment(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobAccounting(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobUserLogin(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobColorPageCount(QvPTXMLHandler* document, CApiPrinterData* printerData);
  // Takes no printer data of its own; the entry passes it and the writer does not read it.
  [[nodiscard]] HRESULT WriteJobPagesPerSheet(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobOutputOptimization(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobHardDiskSupport(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobRamSupport(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobUserName(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobNameSize(QvPTXMLHandler* document, CApiPrinterData* printerData);
  [[nodiscard]] HRESULT WriteJobDisableFaceupReverse(QvPTXMLHandler* document, CApiPrinterData* printerData);

  // The request steps on a copy. ConstrainStaplePositions raises the staple positions the
  // binding edge of devmode (null: the printer data's current DEVMODE) rules out to level.
  // AddListsAndConstraints adds the dynamic lists and marks what the device settings rule
  // out: 0, or 1 when the DEVMODE has no settings record. GetCapabilitiesForTicket raises the
  // options the ticket's choices rule out to PrintTicketSettings (0 and nothing done without
  // a ticket).
  [[nodiscard]] HRESULT ConstrainStaplePositions(QvPTXMLHandler* document, CApiPrinterData* printerData,
                                                 ConstraintLevel level, DEVMODEW* devmode);
  [[nodiscard]] HRESULT AddListsAndConstraints(QvPTXMLHandler* document, CApiPrinterData* printerData,
                                               DEVMODEW* devmode);
  [[nodiscard]] HRESULT GetCapabilitiesForTicket(CApiPrinterData* printerData, IXMLDOMDocument2* ticket,
                                                 IXMLDOMDocument2* capabilities);

  // What the tables hold (tests and the request steps read them).
  bool HasCachedDocument() const { return m_pDocument != nullptr; }
  int ResolutionCount() const { return m_nResolutionCount; }
  // The default-resolution record of the printer language (kDefaultResolutionBytes), or null.
  const uint8_t* LanguageResolutionRecord() const;

 protected:
  // The building path of CreateCapabilities (a document is kept, the handler attached).
  void BuildInto(QvPTXMLHandler* document, CApiPrinterData* printerData, DEVMODEW* devmode);
  // Steps 7 and 8 of the build: model removals, finisher availability, staple positions.
  void RemoveUnavailable(QvPTXMLHandler* document, CApiPrinterData* printerData, DEVMODEW* devmode);
  [[nodiscard]] int LoadTables(CApiPrinterData* printerData);
  // Replaces the root feature (nameNamespace, nameLocal) by an empty one: S_OK with it.
  [[nodiscard]] HRESULT ReplaceFeature(QvPTXMLHandler* document, const WCHAR* nameNamespace, const WCHAR* nameLocal,
                                       IXMLDOMElement** feature);
  // Feature writer steps 2 and 3: PickOne, then the display name when that succeeded.
  [[nodiscard]] HRESULT NameFeature(QvPTXMLHandler* document, CApiPrinterData* printerData, IXMLDOMElement* feature,
                                    uint32_t stringId, bool strip);
  // The option with its constrained level and display name (mnemonic stripped as asked);
  // the answer is that of the last step, the option handed out when made.
  [[nodiscard]] HRESULT AddOption(QvPTXMLHandler* document, CApiPrinterData* printerData, IXMLDOMElement* feature,
                                  const WCHAR* nameNamespace, const WCHAR* nameLocal, ConstraintLevel level,
                                  uint32_t stringId, bool strip, IXMLDOMElement** option);
  // The constrained attribute of an option at a level.
  [[nodiscard]] HRESULT SetConstrained(QvPTXMLHandler* document, IXMLDOMElement* option, ConstraintLevel level);
  // The display name from a text (psk:DisplayName, xsd:string).
  [[nodiscard]] HRESULT SetDisplayText(QvPTXMLHandler* document, IXMLDOMElement* element, const WCHAR* text);
  // Resource string of id into text (kTextChars), stripped when asked; the empty text when absent.
  static void LoadText(CApiPrinterData* printerData, uint32_t stringId, bool strip, WCHAR* text);
  // Step 6 of the feature writer steps: a failure removes the feature from the root; the
  // feature reference is released. Answers result.
  static HRESULT FinishFeature(QvPTXMLHandler* document, IXMLDOMElement* feature, HRESULT result);

  std::unique_ptr<CPrinterCommonData> m_pCommonData;
  IXMLDOMDocument2* m_pDocument = nullptr;
  CPTPCSupport m_support;
  InstallItem* m_pInputBins = nullptr;
  int m_nInputBins = 0;
  InstallItem* m_pPapers = nullptr;
  int m_nPapers = 0;
  MediaTypeCopy* m_pMediaTypes = nullptr;
  int m_nMediaTypes = 0;
  InstallItem* m_pOutputBins = nullptr;
  int m_nOutputBins = 0;
  std::unique_ptr<uint8_t[]> m_pDefaultResolutions;
  int m_nDefaultResolutions = 0;
  int m_nResolutionIndex = 0;
  int m_nResolutionCount = 0;
};
