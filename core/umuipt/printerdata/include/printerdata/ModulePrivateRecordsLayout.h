// Fields of the DEVMODE private records of other modules that the printer data itself reads or
// switches: the watermark record, the two security-watermark records and the prologue/epilogue
// record. Offsets count from the first byte of the record, its 16-byte head included; values
// are little-endian. The records belong to their modules; only the fields named here are used.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

// The watermark record (20000, 0), 300 bytes.
namespace watermarkblock {
constexpr uint16_t kId = 20000;
constexpr uint16_t kSubId = 0;
// The head's version: records of kOldestVersion up to kVersion - 1 are converted, older ones
// replaced by the default.
constexpr uint16_t kVersion = 324;
constexpr uint16_t kOldestVersion = 284;
// Records up to this version kept the entry name of a switched-off watermark; conversion
// clears it.
constexpr uint16_t kLastVersionWithStaleName = 293;
// Records up to this version numbered the four predefined entries the other way round.
constexpr uint16_t kLastVersionWithMirroredIndex = 306;
constexpr int32_t kPredefinedEntries = 4;
constexpr TypedField<int32_t> PageSelection{16};
constexpr TypedField<int32_t> Enabled{20};
constexpr int32_t kAllPages = 0;
constexpr int32_t kFirstPageOnly = 1;
constexpr int32_t kAllButFirstPage = 2;
constexpr int32_t kOnSpecifiedPages = 3;  // PageSelection: only the pages of PageRange
// The name of the chosen list entry (UTF-16, at most 39 characters and the terminator).
constexpr TypedField<char16_t[40]> Name{24};
// The pages of kOnSpecifiedPages, 8-bit text ("1,3-5") of at most 40 characters. A list of
// exactly 40 has its terminator in the first byte of the reserved word behind the field, so
// readers take the text up to its terminator or the field's end, whichever comes first.
constexpr TypedField<char[40]> PageRange{104};
constexpr TypedField<uint32_t> PageRangeReserved{144};  // 0 as the owner writes it
constexpr TypedField<int32_t> PrintOnCover{148};
// Position of the chosen entry in the watermark list; 0-3 the predefined entries.
constexpr TypedField<int32_t> EntryIndex{152};
// The watermark text (UTF-16, terminated), its narrow face name and its style.
constexpr TypedField<char16_t[40]> Text{156};
constexpr TypedField<char[40]> FaceName{236};  // zero-terminated within the field
constexpr TypedField<uint32_t> Colour{276};    // the text colour, a COLORREF
constexpr TypedField<uint32_t> Style{280};
constexpr uint32_t kStyleItalic = 2, kStyleBold = 4, kStyleBoldItalic = 6;
// Readers of the face name take at most this many bytes with its terminator (a LOGFONT's).
constexpr size_t kFaceNameChars = 32;
constexpr TypedField<int16_t> FontSize{284};   // points
// The text centre's offset from the centre of the printable width (height), in percent of it.
constexpr TypedField<int16_t> PositionX{286};
constexpr TypedField<int16_t> PositionY{288};
constexpr TypedField<int16_t> Angle{290};      // degrees
constexpr TypedField<int16_t> TextCount{292};
constexpr TypedField<int16_t> TextCountSize{294};  // millimetres between the lines
constexpr TypedField<uint8_t> Centred{296};   // 1: offsets not used
constexpr TypedField<uint8_t> Diagonal{297};  // 1: the angle follows the page's diagonal
constexpr size_t kSize = 300;
static_assert(FaceName.end() == Colour.offset && Colour.end() == Style.offset && Style.end() == FontSize.offset);
static_assert(PageRange.end() == PageRangeReserved.offset && PageRangeReserved.end() == PrintOnCover.offset);
static_assert(TextCountSize.end() == Centred.offset && Diagonal.end() + 2 == kSize);
static_assert(Name.end() == PageRange.offset && EntryIndex.end() == Text.offset && Text.end() == FaceName.offset);
}  // namespace watermarkblock

// The security-watermark record (60003, 0), 204 bytes.
namespace securityblock {
constexpr uint16_t kId = 60003;
constexpr uint16_t kSubId = 0;
// The head's version: records of kOldestVersion up to kVersion - 1 are converted; those up to
// kLastVersionWithStaleName get the default entry name and selection 0.
constexpr uint16_t kVersion = 324;
constexpr uint16_t kOldestVersion = 284;
constexpr uint16_t kLastVersionWithStaleName = 293;
// The name of the chosen entry (UTF-16, at most 39 characters and the terminator).
constexpr TypedField<char16_t[40]> EntryName{24};
constexpr TypedField<uint32_t> Switch{16};  // cleared when pages per sheet goes above 1
constexpr TypedField<uint32_t> On{20};
constexpr TypedField<uint32_t> InTempList{184};  // the chosen entry lies in the working ("Temp") list
constexpr TypedField<uint32_t> Kind{192};  // 1: the colour-reproduction rules of the tab rules
constexpr uint32_t kKindIDTracking = 2;    // the package prints the chosen ID tracking, not a watermark
constexpr TypedField<uint32_t> EntryIndex{196};  // the chosen entry of "JwSecurityPkgSWMData"
// The name of the chosen entry of "JwSecurityPkgIDTData" (UTF-16, at most 39 characters and
// the terminator), kept by the module's page.
constexpr TypedField<char16_t[40]> TrackingName{104};
constexpr size_t kSize = 204;
static_assert(Kind.end() <= kSize);
static_assert(EntryName.end() <= InTempList.offset && EntryIndex.end() + 4 == kSize);
static_assert(EntryName.end() == TrackingName.offset && TrackingName.end() == InTempList.offset);
}  // namespace securityblock

// The older security-watermark selection record (60000, 0).
namespace securityselection {
constexpr uint16_t kId = 60000;
constexpr TypedField<uint32_t> On{20};
constexpr TypedField<uint32_t> InTempList{184};  // the chosen entry lies in the working ("Temp") list
constexpr TypedField<uint32_t> EntryIndex{192};  // the chosen entry of "JwSecurityWmarkData"
}  // namespace securityselection

// The entries of the two security-watermark lists (printer values, and the user's own entries
// after them): the package list "JwSecurityPkgSWMData" of 1532-byte entries and the watermark
// list "JwSecurityWmarkData" of 532-byte entries, each with its count value. An entry's flag
// byte says whether the watermark goes with PCL XL jobs; the byte after it keeps its saved
// value.
namespace securitylists {
constexpr size_t kPackageEntrySize = 1532;
constexpr TypedField<uint8_t> PackageFlag{0};
constexpr TypedField<uint8_t> PackageSavedFlag{1};
constexpr size_t kWatermarkEntrySize = 532;
constexpr TypedField<uint8_t> WatermarkFlag{524};
constexpr TypedField<uint8_t> WatermarkSavedFlag{525};
static_assert(WatermarkSavedFlag.end() <= kWatermarkEntrySize);
}  // namespace securitylists

// The prologue/epilogue plug-in's record (10000, 0).
namespace proepiblock {
constexpr uint16_t kId = 10000;
constexpr TypedField<uint32_t> On{16};
}  // namespace proepiblock

// The poster record (50000, 0), 304 bytes, owned by the poster plug-in; the basic feature set
// adds it with a 1 x 1 layout when it is missing.
namespace posterblock {
constexpr uint16_t kId = 50000;
constexpr uint16_t kSubId = 0;
// The head's version: records of kOldestVersion up to kVersion - 1 are carried over by a
// conversion, never kept in the current DEVMODE.
constexpr uint16_t kVersion = 324;
constexpr uint16_t kOldestVersion = 284;
constexpr TypedField<uint32_t> OverlapEdges{16};  // non-zero: on
constexpr TypedField<uint32_t> CropMarks{20};
constexpr TypedField<uint32_t> AssemblyMarks{24};
constexpr TypedField<uint32_t> Layout{28};  // columns in the low 16 bits, rows in the high 16 bits
constexpr uint32_t kOneByOne = 0x00010001;
constexpr uint32_t kMaxSide = 5;  // columns and rows each
constexpr TypedField<uint16_t> PrintFormat{32};  // 1 proof sheet, 2 poster and proof, else the poster pages
constexpr uint16_t kPosterPages = 0, kProofSheet = 1, kPosterAndProof = 2;
constexpr TypedField<uint16_t> PrintRange{34};
constexpr uint16_t kAllTiles = 0, kListedTiles = 1;  // kListedTiles: the tiles of PageList
// Tile numbers and ranges ("1,3,5-12"), 8-bit text terminated within the field.
constexpr TypedField<char[260]> PageList{36};
constexpr TypedField<uint32_t> OverlapSize{296};  // the overlap of the tiles, thousandths of an inch
constexpr uint32_t kMaxOverlap = 1200;
constexpr TypedField<uint32_t> TileCount{300};  // 1 in a fresh record
constexpr uint32_t kMaxTiles = 25;
constexpr size_t kSize = 304;
static_assert(PrintRange.end() == PageList.offset && PageList.end() == OverlapSize.offset);
static_assert(TileCount.end() == kSize);
}  // namespace posterblock
