// Marking the options of a PrintCapabilities document that cannot be chosen: the option's
// "constrained" attribute names who rules it out (the current settings, an administrator or
// the device). Levels are only ever raised; nothing here lowers one.
//
// Every operation reaches the document through a QvPTXMLHandler attached to it and releases
// every element and text it takes before returning. A feature or option the document does
// not hold makes a rule do nothing for it; the answer is then the lookup's (S_FALSE), which
// callers do not act on. One thread for the length of one call; the caller has initialised
// COM.
#pragma once

#include <windows.h>

#include "win/devmode.h"

#include <cstdint>

#include "printcaps/PrintCapabilities.h"
#include "printschema/PTXmlHandler.h"

class CApiPrinterData;
class IQvDM2PT;
struct InstallItem;

namespace printcaps {

// The keyword (keywords namespace) of a level.
const WCHAR* ConstraintKeyword(ConstraintLevel level);
// The level an option carries: its "constrained" QName's local part; None without the
// attribute or for a local part that is none of the four keywords.
[[nodiscard]] ConstraintLevel CurrentConstraint(QvPTXMLHandler& doc, IXMLDOMElement* option);

// Raises the option's "constrained" to level when it is below it (the attribute is replaced,
// its value prefixed as the document binds the keywords namespace). S_OK and nothing done for
// a null option; the write's answer when one was made, else that of reading the attribute.
[[nodiscard]] HRESULT RaiseConstraint(QvPTXMLHandler& doc, IXMLDOMElement* option, ConstraintLevel level);
// Raises every psf:Option child of feature except the one whose name is (spareNamespace,
// spareLocal), both compared exactly; an option whose name cannot be read is left alone.
// E_INVALIDARG for a null feature; else the answer of the last step.
[[nodiscard]] HRESULT ConstrainOtherOptions(QvPTXMLHandler& doc, IXMLDOMElement* feature, ConstraintLevel level,
                                            const WCHAR* spareNamespace, const WCHAR* spareLocal);
// Raises the option named (optionNamespace, optionLocal) of feature, when it has one.
[[nodiscard]] HRESULT ConstrainOption(QvPTXMLHandler& doc, IXMLDOMElement* feature, ConstraintLevel level,
                                      const WCHAR* optionNamespace, const WCHAR* optionLocal);

// The rules that each find one feature at the root (or its fallback name when the first is
// missing) and raise a fixed set of its options.
enum class Rule {
  Duplex,               // DocumentDuplex (JobDuplexAllDocumentsContiguously): all but OneSided
  Poster,               // PagePoster: every option whose SheetsPerPage is above 1
  Staple,               // DocumentStaple (JobStapleAllDocuments): all but None
  HolePunch,            // DocumentHolePunch (JobHolePunch): all but None
  Booklet,              // DocumentBinding (JobBindAllDocuments): only Booklet
  Scaling,              // PageScaling: all but None
  Collate,              // DocumentCollate (JobCollateAllDocuments): all but Collated
  MirrorImage,          // PageMirrorImage: all but None
  NegativeImage,        // PageNegativeImage: all but None
  Covers,               // front and back covers (document, else job): all but NoCover
  PageInsert,           // private JobPageInsert: all but NoPageInsert
  PageInsertSides,      // private JobPageInsert: only PrintBack and PrintBoth
  Interleaving,         // private JobTransparencyInterleaving: all but NoInterleaving
  JobStorage,           // private JobStorage: all but None
  OffsetSeparation,     // private JobSeparation: only Offset
  RotateSeparation,     // private JobSeparation: only Rotate
  JobNameOptions,       // private JobJobName: only ApplicationDefined and CustomJobName
  ReverseOrientations,  // PageOrientation: only ReverseLandscape and ReversePortrait
  FeedingEdge,          // the binding feature's private JobBindAllDocumentsFeedingEdge: all but None
  EdgeSmoothingOff,     // private JobEdgeSmoothing: only Off
  ColorCorrection,      // private JobColorCorrection: all but None
  ColorOutput,          // PageOutputColor: all but Monochrome
};
// The answer of the rule's last document step (S_FALSE when its feature is missing).
HRESULT Constrain(QvPTXMLHandler& doc, Rule rule, ConstraintLevel level);
// DocumentNUp (JobNUpAllDocumentsContiguously): every option whose PagesPerSheet is not
// pagesPerSheet. Options without that scored property or its value are left alone.
HRESULT ConstrainNUp(QvPTXMLHandler& doc, ConstraintLevel level, uint16_t pagesPerSheet);
// Private JobStorage: only the given option.
HRESULT ConstrainJobStorageOption(QvPTXMLHandler& doc, ConstraintLevel level, const WCHAR* optionNamespace,
                                  const WCHAR* optionLocal);
// Private JobAccounting / JobUserLogin: all but the given option; all but the keywords "Off"
// when both are null.
HRESULT ConstrainAccounting(QvPTXMLHandler& doc, ConstraintLevel level, const WCHAR* spareNamespace,
                            const WCHAR* spareLocal);
HRESULT ConstrainUserLogin(QvPTXMLHandler& doc, ConstraintLevel level, const WCHAR* spareNamespace,
                           const WCHAR* spareLocal);
// Private JobColorPageCount: only Off when counting is on, else only On; always at
// DeviceSettings, whatever level says (the device decides the counting).
HRESULT ConstrainColorPageCount(QvPTXMLHandler& doc, ConstraintLevel level, bool countingOn);

// The option names of the account and login modes 0-4 (0 is "Off" of the keywords
// namespace, the others lie in the private namespace).
const WCHAR* AccountingModeOption(uint32_t mode);
const WCHAR* UserLoginModeOption(uint32_t mode);

// The staple positions the binding edge of the settings (devmode, else the printer data's
// current DEVMODE) rules out are raised to level. S_OK and nothing changed without printer
// data, model record or settings record.
HRESULT ConstrainStaplePositions(QvPTXMLHandler& doc, CApiPrinterData* printerData, ConstraintLevel level,
                                 const DEVMODEW* devmode);
// PageResolution options whose ResolutionX the default-resolution record of the printer
// language (else the first) does not allow, or that the device fixes. E_INVALIDARG without
// printer data.
HRESULT ConstrainResolutions(QvPTXMLHandler& doc, CApiPrinterData* printerData, ConstraintLevel level);
// Inside the hosts that keep their own document size (IsDocumentSizeKeepingHost of the
// executable's path) and while the policy manager forces A4, the papers 8 and 12 of the
// paper list are raised to PrintTicketSettings. E_INVALIDARG without converter, printer data
// or DEVMODE; S_OK when the rule does not apply.
HRESULT ConstrainApplicationMediaSizes(QvPTXMLHandler& doc, IQvDM2PT* converter, CApiPrinterData* printerData,
                                       const DEVMODEW* devmode, const InstallItem* papers, int paperCount);
// The same with the executable's path given (tests).
HRESULT ConstrainApplicationMediaSizesIn(QvPTXMLHandler& doc, CApiPrinterData* printerData, const DEVMODEW* devmode,
                                         const InstallItem* papers, int paperCount, const WCHAR* hostPath);

}  // namespace printcaps
