// The print-schema vocabulary the driver writes and reads: the namespaces, the constant name
// table PrintSchemaKeywordTable with its groups and the fixed order of every option list,
// which feature and parameter names stand in the keywords namespace and which in the
// driver's private one, and the index maps that turn model-data codes (paper sizes, media
// types, input bins, output destinations) into positions in the option lists.
//
// The table is read-only data shared by the ticket writers and readers and the capabilities
// writer: a name written by one side is found by the other. Positions are exchanged between
// them, so the order of a list never changes. Names are exactly the exchanged spellings,
// "JobCIEChromatocityRedY" and "DestSubMultiFInisherFU2" included. Two names are equal when
// their namespace and local name are equal, compared case-sensitively.
//
// This header needs nothing but the standard library: the records the maps read are only
// declared here.
#pragma once

#include <cstddef>
#include <cstdint>

struct _devicemodeW;
struct DriverSettingsRecord;
struct ModelCapabilityRecord;
struct SetupData;

namespace printschema {

// Namespaces of print-schema documents and the prefixes the driver suggests for them. The
// prefix a document really uses is looked up in the document each time.
inline constexpr char16_t kFrameworkNamespace[] =
    u"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
inline constexpr char16_t kKeywordsNamespace[] =
    u"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
inline constexpr char16_t kXmlSchemaNamespace[] = u"http://www.w3.org/2001/XMLSchema";
inline constexpr char16_t kXmlSchemaInstanceNamespace[] = u"http://www.w3.org/2001/XMLSchema-instance";
// The driver's private namespace: "http://", the host below, "/printers/QvDriver/v_1_0_".
// It is also what the provider answers when asked for the device's namespace.
inline constexpr char16_t kPrivateSchemaHost[] = u"schemas.zembria-orlo.com";
inline constexpr char16_t kPrivateNamespace[] = u"http://schemas.zembria-orlo.com/printers/QvDriver/v_1_0_";
inline constexpr char16_t kFrameworkPrefix[] = u"psf";
inline constexpr char16_t kKeywordsPrefix[] = u"psk";
inline constexpr char16_t kXmlSchemaPrefix[] = u"xsd";
inline constexpr char16_t kXmlSchemaInstancePrefix[] = u"xsi";
inline constexpr char16_t kPrivatePrefix[] = u"def_ns_qvd";

// The empty ticket a new ticket is built from: the XML declaration and an empty
// psf:PrintTicket that declares only the framework namespace.
inline constexpr char16_t kEmptyPrintTicket[] =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    u"<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\""
    u" version=\"1\"/>";

// A list of names of the table: an option list is indexed by the positions the index maps
// return, counted from 0.
struct KeywordList {
  const char16_t* const* names;
  uint32_t count;
  // The name at a position; null past the end.
  const char16_t* operator[](uint32_t position) const { return position < count ? names[position] : nullptr; }
};

// The table's groups, numbered from 1 in table order (46 groups); an empty list for another
// number. A group holds its feature names, then its option lists in their fixed order, then
// the names of its properties, scored properties and parameters.
inline constexpr uint32_t kKeywordGroupCount = 46;
KeywordList KeywordGroup(uint32_t group);

// The option lists, each a part of its group.
extern const KeywordList kInputBinOptions;        // 25, "AutoSelect" first
extern const KeywordList kMediaTypeOptions;       // 28, "AutoSelect" first
extern const KeywordList kMediaSizeOptions;       // 45: 43 named sizes, "CustomMediaSize", "CustomPaper"
extern const KeywordList kOutputBinOptions;       // 90, "DestPrinterDefault" first
extern const KeywordList kBinTypeValues;          // 5: "None", "Finisher", "MailBox", "Sorter", "Stacker"
extern const KeywordList kCollationOptions;
extern const KeywordList kDuplexOptions;
extern const KeywordList kOrientationOptions;
extern const KeywordList kScalingOptions;
extern const KeywordList kQualitativeResolutionValues;
extern const KeywordList kResolutionOptions;
extern const KeywordList kOutputColorOptions;
extern const KeywordList kTrueTypeFontModeOptions;
extern const KeywordList kRenderingIntentOptions;
extern const KeywordList kColorManagementOptions;
extern const KeywordList kStapleOptions;
extern const KeywordList kHolePunchOptions;
extern const KeywordList kHoleCountOptions;
extern const KeywordList kPresentationDirections;
extern const KeywordList kBorderStyles;
extern const KeywordList kPageOrderOptions;
extern const KeywordList kWatermarkKinds;
extern const KeywordList kWatermarkFontStyles;
extern const KeywordList kWatermarkPageSelections;
extern const KeywordList kBindingOptions;
extern const KeywordList kBaseOrientations;
extern const KeywordList kCoverOptions;
extern const KeywordList kDimPrintOptions;
extern const KeywordList kPageInsertOptions;
extern const KeywordList kInterleavingOptions;
extern const KeywordList kJobStorageOptions;
extern const KeywordList kBarcodeOptions;
extern const KeywordList kUserBoxOptions;
extern const KeywordList kJobNameOptions;
extern const KeywordList kJobSeparationOptions;
extern const KeywordList kPatternScalingOptions;
extern const KeywordList kColorCorrectionOptions;
extern const KeywordList kColorAdjustmentOptions;
extern const KeywordList kJobAccountingOptions;
extern const KeywordList kUserLoginOptions;
extern const KeywordList kFoldOptions;

// The fixed sets of feature, parameter and top-level property names by namespace.
extern const KeywordList kKeywordFeatures;     // 32
extern const KeywordList kPrivateFeatures;     // 38
extern const KeywordList kKeywordParameters;   // 20
extern const KeywordList kPrivateParameters;   // 59
extern const KeywordList kKeywordProperties;   // 1: "JobOptimalDestinationColorProfile"
extern const KeywordList kPrivateProperties;   // 5

// The position of a name in a list (exact comparison), or -1.
int32_t KeywordPosition(const KeywordList& list, const char16_t* name);
// The namespace a feature, parameter or top-level property name stands in (kKeywordsNamespace
// or kPrivateNamespace), or null for a name of neither set.
const char16_t* FeatureNamespace(const char16_t* localName);
const char16_t* ParameterNamespace(const char16_t* localName);
const char16_t* PropertyNamespace(const char16_t* localName);

// Paper code (the DEVMODE paper number of a standard size, 256 for the user-defined size,
// 257 and above for the model's own sizes) -> position in kMediaSizeOptions. A code the map
// does not list gives "NorthAmericaLetter" for the languages 0x0409, 0x1009 and 0x0C0C and
// "ISOA4" otherwise. privateName (may be null) is set for the sizes of the private namespace.
// "CustomPaper" is never returned: the custom forms' names are made from it.
uint8_t MediaSizeKeywordIndex(uint32_t paperCode, bool* privateName, uint16_t language);
// Media-type code -> position in kMediaTypeOptions. A code the map does not list gives the
// private "Unspecified" when the model record (category 1, item 0; may be null) has the user
// media type and the setup data's (may be null) printer language is 0, 1, 2, 3, 4, 7 or 11,
// else "AutoSelect" of the keywords namespace.
uint8_t MediaTypeKeywordIndex(uint32_t mediaTypeCode, bool* privateName, const ModelCapabilityRecord* model,
                              const SetupData* setup);
// Input-bin code -> position in kInputBinOptions; a code the map does not list gives
// defaultPosition in the keywords namespace. Without privateName the default position is
// returned and nothing else is done. Code 261 reads the model record (may be null): family
// code and model number.
uint8_t InputBinKeywordIndex(uint32_t binCode, uint8_t defaultPosition, bool* privateName,
                             const ModelCapabilityRecord* model);
// Destination code -> position in kOutputBinOptions; binType (may be null) receives the
// position in kBinTypeValues. Every destination name is private: privateName (may be null)
// is always set. trayNumber (null: none) picks the mailbox trays of codes 61 and 62.
uint8_t OutputBinKeywordIndex(uint32_t destinationCode, uint8_t* binType, bool* privateName, const uint32_t* trayNumber);

// Logical pages across the sheet width and down its height (1 to 5) for the settings
// record's pages per sheet and the DEVMODE's orientation (1 portrait); 1 when either is null.
uint32_t NUpColumnCount(const _devicemodeW* devmode, const DriverSettingsRecord* settings);
uint32_t NUpRowCount(const _devicemodeW* devmode, const DriverSettingsRecord* settings);

}  // namespace printschema
