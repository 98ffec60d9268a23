// The index maps from model-data codes to positions in the option lists, and the N-up counts.
#include <iterator>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"

namespace printschema {
namespace {

// The position alone does not tell which kind of name was found, so privateName goes back to the
// caller beside it.
struct CodeName {
  uint32_t code;
  const char16_t* name;
  bool privateName;
};

// The position of a name the maps return; every name below is one of its list.
uint8_t Position(const KeywordList& list, const char16_t* name) {
  // A name missing from the list comes back as position 0, the same as its first entry, so a
  // misspelt table name shows up as a wrong option and not as an error. Positions must stay below
  // 256 to survive the cast.
  const int32_t at = KeywordPosition(list, name);
  return static_cast<uint8_t>(at < 0 ? 0 : at);
}

// Linear search, so the tables need no sorting; were a code listed twice, the first entry would
// win. The result points into the static table and is null for an unlisted code.
const CodeName* Find(const CodeName* table, size_t count, uint32_t code) {
  for (size_t i = 0; i < count; ++i)
    if (table[i].code == code) return &table[i];
  return nullptr;
}

// The codes below 256 agree with the Windows DMPAPER_ constants (9 is A4). Two codes may share a
// name, as 43 and 267 do, so a position cannot be turned back into one code.
constexpr CodeName kMediaSizes[] = {
    {1, u"NorthAmericaLetter", false}, {3, u"NorthAmericaTabloid", false}, {4, u"Ledger", true},
    {5, u"NorthAmericaLegal", false}, {6, u"NorthAmericaStatement", false}, {7, u"NorthAmericaExecutive", false},
    {8, u"ISOA3", false}, {9, u"ISOA4", false}, {11, u"ISOA5", false}, {12, u"JISB4", false}, {13, u"JISB5", false},
    {14, u"OtherMetricFolio", false}, {19, u"NorthAmericaNumber9Envelope", false},
    {20, u"NorthAmericaNumber10Envelope", false}, {27, u"ISODLEnvelope", false}, {28, u"ISOC5Envelope", false},
    {30, u"ISOC4Envelope", false}, {37, u"NorthAmericaMonarchEnvelope", false},
    {38, u"NorthAmericaPersonalEnvelope", false}, {43, u"JapanHagakiPostcard", false},
    {75, u"NorthAmericaLetterRotated", false}, {77, u"ISOA4Rotated", false}, {80, u"JISB5Rotated", false},
    {106, u"PRC16KRotated", false}, {256, u"CustomMediaSize", false}, {257, u"ISOA6", false}, {258, u"JISB6", false},
    {259, u"ISOB5Envelope", false}, {260, u"Envelope6", true}, {266, u"StockForm", true},
    {267, u"JapanHagakiPostcard", false}, {268, u"JapanDoubleHagakiPostcard", false},
    {279, u"JapanYou2Envelope", false}, {280, u"JapanYou4Envelope", false}, {281, u"Oficio2", true},
    {283, u"A3Wide", true}, {284, u"LedgerWide", true}, {285, u"LedgerFull", true}, {286, u"PRC8K", true},
    {287, u"PRC16K", false}, {288, u"Oficio1a", true}, {289, u"Oficio1b", true}, {290, u"Oficio1c", true},
    {291, u"Oficio2Custom", true}, {292, u"Foolscap", true}};

// "Unknown" and "Unspecified" are ordinary entries here, reached by codes 285 and 290 whatever the
// model. An unlisted code does not become "Unknown"; MediaTypeKeywordIndex picks its fallback.
constexpr CodeName kMediaTypes[] = {
    {1, u"Plain", false}, {2, u"Transparency", false}, {257, u"Bond", false}, {258, u"Recycled", true},
    {259, u"Vellum", true}, {260, u"Rough", true}, {261, u"Letterhead", true}, {262, u"Color", true},
    {263, u"PrePunched", true}, {264, u"EnvelopePlain", false}, {265, u"CardStock", false},
    {266, u"Custom1", true}, {267, u"Custom2", true}, {268, u"Custom3", true}, {269, u"Custom4", true},
    {270, u"Custom5", true}, {271, u"Custom6", true}, {272, u"Custom7", true}, {273, u"Custom8", true},
    {276, u"Label", false}, {277, u"PrePrinted", true}, {284, u"AutoSelect", false}, {285, u"Unknown", true},
    {286, u"Coated", true}, {287, u"SecondSide", true}, {288, u"Thick", true}, {289, u"FinePaper", true},
    {290, u"Unspecified", true}};

// Codes 2 and 3 are not swapped: they follow DMBIN_LOWER and DMBIN_MIDDLE, so the middle bin is
// the second cassette and the lower one the third. Code 261 is left out because its name depends
// on the model.
constexpr CodeName kInputBins[] = {
    {1, u"Cassette", false}, {2, u"Cassette3", true}, {3, u"Cassette2", true}, {4, u"Manual", false},
    {5, u"Envelope", true}, {7, u"AutoSelect", false}, {11, u"LargeCapacityTray", true}, {14, u"Cassette", false},
    {15, u"AutoSelect", false}, {257, u"Cassette4", true}, {258, u"Cassette5", true}, {259, u"Cassette6", true},
    {262, u"BulkFeeder", true}, {263, u"LargeCapacityFeeder", true}, {264, u"LargeCapacity1", true},
    {265, u"LargeCapacity2", true}, {266, u"LargeCapacity3", true}, {268, u"Cassette2", true},
    {269, u"Cassette3", true}, {270, u"Cassette4", true}, {271, u"Cassette5", true}, {272, u"Cassette7", true},
    {273, u"LargeCapacity3_Plonder", true}, {274, u"LargeCapacity4", true}, {275, u"LargeCapacity6", true},
    {276, u"LargeCapacity7", true}};

// Code 261 names the fifth cassette on these models of family 2, the side deck on others.
constexpr uint32_t kCassetteFiveFamily = 2;
constexpr uint32_t kCassetteFiveModels[] = {39, 42, 43, 44};
constexpr uint32_t kSideDeckCode = 261;

// Printer languages whose models may report the user media type "Unspecified".
constexpr uint8_t kUnspecifiedMediaLanguages[] = {PdlLanguage::PclXl, PdlLanguage::Pcl, PdlLanguage::Pcl5e,
                                                  PdlLanguage::Zpdl, PdlLanguage::Zorbitalk, PdlLanguage::Pdf,
                                                  PdlLanguage::None};

// Languages whose default paper is Letter.
constexpr uint16_t kLetterLanguages[] = {0x0409, 0x1009, 0x0C0C};

// Output destinations.
constexpr uint32_t kLastDestination = 75;
// Up to this code, a destination without a name of its own in DestinationName is itself the index
// into kOutputBinOptions, so inserting or reordering entries there changes what these codes mean.
constexpr uint32_t kLastSamePosition = 72;
constexpr uint32_t kMailboxFaceUp = 61, kMailboxFaceDown = 62;
constexpr uint32_t kTrayCount = 6;
// These numbers reach the caller through OutputBinKeywordIndex's binType, so renumbering them
// changes its answer.
enum BinType : uint8_t { kNone = 0, kFinisher = 1, kMailBox = 2, kSorter = 3, kStacker = 4 };

struct CodeRange {
  uint32_t first, last;
  BinType type;
};
// Both ends of a range are inclusive, and no two ranges overlap. Codes in none of them, such as 45
// or 73, keep kNone.
constexpr CodeRange kBinTypes[] = {
    {4, 4, kFinisher},   {6, 6, kFinisher},   {16, 17, kFinisher}, {21, 21, kFinisher}, {24, 25, kFinisher},
    {28, 44, kFinisher}, {48, 60, kFinisher}, {63, 72, kFinisher}, {74, 74, kFinisher}, {18, 18, kMailBox},
    {26, 27, kMailBox},  {61, 62, kMailBox},  {47, 47, kSorter},   {7, 7, kStacker},    {9, 10, kStacker},
    {23, 23, kStacker}};

// Picks the option name for a destination. The tray number matters for the two mailbox codes
// alone: code 61 with tray 3 gives DestMailbox2FU4, and with no tray, or one outside 1 to 6,
// DestMailbox2FU.
const char16_t* DestinationName(uint32_t code, const uint32_t* trayNumber) {
  // The names count from 2, so tray n has the name ending in n + 1.
  static constexpr const char16_t* kFaceUpTrays[kTrayCount] = {u"DestMailbox2FU2", u"DestMailbox2FU3", u"DestMailbox2FU4",
                                                              u"DestMailbox2FU5", u"DestMailbox2FU6", u"DestMailbox2FU7"};
  static constexpr const char16_t* kFaceDownTrays[kTrayCount] = {u"DestMailbox2FD2", u"DestMailbox2FD3",
                                                                u"DestMailbox2FD4", u"DestMailbox2FD5",
                                                                u"DestMailbox2FD6", u"DestMailbox2FD7"};
  const bool tray = trayNumber && *trayNumber >= 1 && *trayNumber <= kTrayCount;
  switch (code) {
    case 5: case 8: case 11: case 12: case 13: case 14: case 15: return u"DestPrinterDefault";
    case 34: return u"DestFoldingTrayOstrel";
    case 69: return u"DestFoldingTray";
    case 73: return u"DestJobSeparator2FD";
    case 74: return u"DestFinisherTopFD";
    case 75: return u"DestUpperLeftFD";
    case kMailboxFaceUp: return tray ? kFaceUpTrays[*trayNumber - 1] : u"DestMailbox2FU";
    case kMailboxFaceDown: return tray ? kFaceDownTrays[*trayNumber - 1] : u"DestMailbox2FD";
    default: break;
  }
  // Code 0 and codes above 75 must be caught before the list is indexed below.
  if (code == 0 || code > kLastDestination) return u"DestPrinterDefault";
  return kOutputBinOptions[code <= kLastSamePosition ? code : 0];
}

// Columns and rows of one pages-per-sheet value in portrait.
struct NUpShape {
  // In each row of the table, columns times rows equals pages.
  uint16_t pages;
  uint32_t columns, rows;
};
constexpr NUpShape kNUpShapes[] = {{2, 2, 1}, {4, 2, 2}, {6, 3, 2}, {9, 3, 3}, {12, 4, 3}, {16, 4, 4}, {25, 5, 5}};
constexpr short kPortrait = 1;

// The shape for the settings, turned for landscape; 1 x 1 when an argument is missing or the
// value is not one of the table.
NUpShape ShapeOf(const _devicemodeW* devmode, const DriverSettingsRecord* settings) {
  if (!devmode || !settings) return {1, 1, 1};
  const uint16_t pages = ReadField(settings, SETTINGS_FIELD(NupPages));
  for (const NUpShape& shape : kNUpShapes) {
    if (shape.pages != pages) continue;
    // Any orientation other than portrait, an unset 0 included, is taken as landscape and swaps
    // the two counts: 6 pages are 3 x 2 in portrait and 2 x 3 otherwise.
    if (devmode->dmOrientation == kPortrait) return shape;
    return {shape.pages, shape.rows, shape.columns};
  }
  // A value such as 8 ends here, so neither count is ever 0.
  return {1, 1, 1};
}

}  // namespace

// The language counts only when the paper code is not in the table: code 2 gives Letter for 0x0409
// and ISOA4 for 0x0411. Both fallbacks are standard names, so privateName stays false for them.
uint8_t MediaSizeKeywordIndex(uint32_t paperCode, bool* privateName, uint16_t language) {
  if (privateName) *privateName = false;
  if (const CodeName* found = Find(kMediaSizes, std::size(kMediaSizes), paperCode)) {
    if (privateName) *privateName = found->privateName;
    return Position(kMediaSizeOptions, found->name);
  }
  // The whole language identifier is compared, not just the primary language, so British English
  // (0x0809) gets ISOA4.
  for (uint16_t letter : kLetterLanguages)
    if (language == letter) return Position(kMediaSizeOptions, u"NorthAmericaLetter");
  return Position(kMediaSizeOptions, u"ISOA4");
}

uint8_t MediaTypeKeywordIndex(uint32_t mediaTypeCode, bool* privateName, const ModelCapabilityRecord* model,
                              const SetupData* setup) {
  if (privateName) *privateName = false;
  if (const CodeName* found = Find(kMediaTypes, std::size(kMediaTypes), mediaTypeCode)) {
    if (privateName) *privateName = found->privateName;
    return Position(kMediaTypeOptions, found->name);
  }
  // Without a setup record this stays false, and an unlisted code ends as AutoSelect.
  bool languageAllows = false;
  if (setup) {
    const uint8_t language = ReadField(setup, SetupField::PdlId);
    for (uint8_t allowed : kUnspecifiedMediaLanguages) languageAllows = languageAllows || language == allowed;
  }
  // "Unspecified" needs all three: a model record, a listed printer language and the model's user
  // media flag. The null test comes first because the flag is read from the record.
  if (model && languageAllows && (modelrec::Value(model, modelrec::Model::FlagsF) & modelrec::ModelBit::UserMediaType)) {
    if (privateName) *privateName = true;
    return Position(kMediaTypeOptions, u"Unspecified");
  }
  return Position(kMediaTypeOptions, u"AutoSelect");
}

uint8_t InputBinKeywordIndex(uint32_t binCode, uint8_t defaultPosition, bool* privateName,
                             const ModelCapabilityRecord* model) {
  // Unlike the other maps, this one needs privateName: without it even a listed code yields the
  // default position.
  if (!privateName) return defaultPosition;
  *privateName = true;
  // Handled ahead of the table, which lacks this code and would send it to the default. Both
  // possible names are private, so the flag set above stands.
  if (binCode == kSideDeckCode) {
    using namespace modelrec;
    const uint32_t flagsB = Value(model, Model::FlagsB);
    const uint32_t family = (flagsB >> ModelBit::KindShift) & ModelBit::KindMask;
    // One flag decides whether the model number comes from its own field or from bits of FlagsB.
    const uint32_t number = (Value(model, Model::FlagsC) & ModelBit::SubKindAt250)
                                ? Value(model, Model::SubKind)
                                : (flagsB >> ModelBit::SubKindShift) & ModelBit::SubKindMask;
    bool cassette = false;
    for (uint32_t m : kCassetteFiveModels) cassette = cassette || (family == kCassetteFiveFamily && number == m);
    // Family 2 with number 42 gives Cassette5; number 42 in another family gives SideDeck.
    return Position(kInputBinOptions, cassette ? u"Cassette5" : u"SideDeck");
  }
  if (const CodeName* found = Find(kInputBins, std::size(kInputBins), binCode)) {
    *privateName = found->privateName;
    return Position(kInputBinOptions, found->name);
  }
  *privateName = false;
  return defaultPosition;
}

// The bin type follows the raw code and not the name chosen: code 99 reports kNone with
// DestPrinterDefault, and code 61 is a mailbox with or without a tray number. Every name counts as
// private, the default one too.
uint8_t OutputBinKeywordIndex(uint32_t destinationCode, uint8_t* binType, bool* privateName, const uint32_t* trayNumber) {
  if (privateName) *privateName = true;
  if (binType) {
    *binType = kNone;
    // The scan does not stop at a match, so if ranges were ever made to overlap, the later one
    // would win.
    for (const CodeRange& range : kBinTypes)
      if (destinationCode >= range.first && destinationCode <= range.last) *binType = range.type;
  }
  return Position(kOutputBinOptions, DestinationName(destinationCode, trayNumber));
}

// Already turned for the orientation, so the caller must not swap it with NUpRowCount again.
uint32_t NUpColumnCount(const _devicemodeW* devmode, const DriverSettingsRecord* settings) {
  return ShapeOf(devmode, settings).columns;
}

uint32_t NUpRowCount(const _devicemodeW* devmode, const DriverSettingsRecord* settings) {
  return ShapeOf(devmode, settings).rows;
}

}  // namespace printschema
