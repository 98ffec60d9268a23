// The Publishing tab's model over the settings record alone: the working state of its three
// groups (covers, page inserts, transparency interleaving), how it is loaded from the record
// and written back when the page is left, and the page list of the inserts (its typing filter,
// its parser with the warning each bad list gives, and the text rebuilt from the stored pages).
// Nothing here touches a window; the tab applies the answers to its page.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DataTypes.h"

namespace publishing {

// A group's paper source: a media type (paper of that type from any tray) or an input bin.
struct Source {
  uint16_t code = 0;
  bool isTray = false;
  bool operator==(const Source&) const = default;
};

// Whether the source lists begin with the model's media types: the model offers media types,
// does not keep the tab to its trays, and does not take its media type by command alone
// outside PDL 0.
bool MediaSourcesUsed(const ModelRecord* model, uint8_t pdl);

// A group's source when the record names none, and the source a group switched off returns to:
// the user media type (290) where the model has it and the printer language takes it, else
// plain paper (1); without media-type sources, firstBin (the first input bin that is not the
// automatic selection).
constexpr uint16_t kUserMediaType = 290, kPlainMediaType = 1;
Source DefaultSource(bool mediaSourcesUsed, const ModelRecord* model, uint8_t pdl, uint16_t firstBin);

constexpr int kInsertPageCount = 10;
constexpr size_t kPageListLimit = 255;  // characters the page-list edit takes

struct State {
  bool coverOn = false, frontCoverOnly = false, frontAndBackCovers = false;
  bool frontCoverPrintFront = false, frontCoverPrintBack = false;
  bool backCoverPrintBack = false, backCoverPrintFront = false;
  Source coverSource;

  bool insertOn = false, insertPrintFront = false, insertPrintBack = false;
  std::array<int, kInsertPageCount> insertPages{};  // 0 = no page
  std::string pageListText;
  Source insertSource;

  bool transparencyOn = false, printBacking = false;
  Source transparencySource;

  // The values the check boxes take back when they are enabled again.
  struct Remembered {
    bool frontCoverOnly = false, frontAndBackCovers = false;
    bool frontCoverPrintFront = false, frontCoverPrintBack = false;
    bool backCoverPrintBack = false, backCoverPrintFront = false;
    bool insertPrintFront = false, insertPrintBack = false;
    bool printBacking = false;
  } remembered;
};

// Copy the record's group into the state; a group whose record names no source takes
// defaultSource. The cover kind with both or neither kind bit set follows the booklet.
void LoadCovers(const DriverSettingsFields* settings, Source defaultSource, State* state);
void LoadInserts(const DriverSettingsFields* settings, Source defaultSource, State* state);
void LoadTransparencies(const DriverSettingsFields* settings, Source defaultSource, State* state);

// Write the state of the three groups into the record as the page is left (the page list
// must have been accepted first): the flags, options, pages and sources, whether a cover's
// inside is printed, and the collation the extra sheets need. The code field of the source
// kind not chosen keeps its value.
void StoreGroups(const State& state, DriverSettingsFields* settings);

// The ten stored insert pages, in field order.
std::array<int, kInsertPageCount> StoredInsertPages(const DriverSettingsFields* settings);

// ---- The source lists ----

// The model's input bins and media types as the lists take them.
struct Bin {
  uint16_t code = 0, nameId = 0;
  uint32_t mediaMask = 0;  // bit j: the bin holds the media type at place j of the media types
  bool installed = false;
};
struct Media {
  uint16_t code = 0, nameId = 0;
  bool duplex = false;  // may be printed on both sides
};
constexpr uint16_t kAutoSelectBin = 7, kManualFeedBin = 4;
constexpr uint16_t kTransparencyMediaType = 2, kUnlistedMediaType = 284;

// One entry of a source list: a media type or an input bin, its code and its place in the
// model's list. The media types come first.
struct SourceEntry {
  bool isMedia = false;
  uint16_t code = 0, place = 0, nameId = 0;
  bool operator==(const SourceEntry&) const = default;
};
// A group's list: the installed bins other than the automatic selection (and, for the
// backing sheets, other than manual feed), led, with media-type sources, by the media types one
// of those bins holds (never 284, and the user media type only where the language takes it).
std::vector<SourceEntry> BuildSourceList(const std::vector<Bin>& bins, const std::vector<Media>& media,
                                         bool mediaSourcesUsed, uint8_t pdl, bool backingSheets);
// The entry that shows the source (a bin is looked for among the bins only); a source the
// list does not hold becomes the list's first entry. -1 for an empty list.
int SelectSource(const std::vector<SourceEntry>& list, Source* source);
// A bin source naming a tray of the model that is not installed takes defaultBin's code, its
// mark kept: the cover's while a cover is on, the inserts' always, the backing sheets' while
// transparencies are interleaved. A code no tray of the model has stays.
void ReplaceUninstalledTrays(const std::vector<Bin>& bins, uint16_t defaultBin, DriverSettingsFields* settings);
// Whether the first media type of that code may be printed on both sides (false for none).
bool IsMediaDuplexCapable(const std::vector<Media>& media, uint16_t code);

// ---- The groups beside the Layout tab ----

// Which groups can be switched on, and which stay off, by the sheet's layout.
struct GroupFacts {
  bool booklet = false, duplex = false;
  bool mediaTypesOffered = false;   // the model offers media types
  bool transparencyMedia = false;   // the DEVMODE's media type is transparency
  bool pagesPerSheetHeld = false;   // fixed by policy or by the pages-per-sheet lock
  uint16_t pagesPerSheet = 1;
  uint8_t policyPagesPerSheet = 0;
  bool coverOn = false, insertOn = false, transparencyOn = false;
};
struct GroupsUsable {
  bool cover = false, insert = false, transparency = false;
  bool operator==(const GroupsUsable&) const = default;
};
// A booklet takes covers (front and back) and neither inserts nor transparencies; a duplex
// job interleaves no transparencies; transparencies need the transparency media type, the
// model's media types and neither a cover nor inserts, and exclude both while on; pages per
// sheet held above one excludes all three (a booklet keeps its covers).
GroupsUsable UsableGroups(const GroupFacts& f);

// The pages per sheet and the poster as the page found them when it was last activated: a
// group switched off puts them back when no other group is on.
struct SavedLayout {
  uint16_t pagesPerSheet = 1;
  std::array<uint8_t, 304> poster{};
  bool hasPoster = false;
};
SavedLayout SaveLayout(const DriverSettingsFields* settings, const void* poster);

// A group switched on: one page per sheet unless a booklet, and no poster (the poster record,
// when given, back to one tile with its options off).
void MakeRoomForSheets(DriverSettingsFields* settings, void* poster);
// The poster alone put back to one tile with its options off, and the poster switch off.
void ResetPoster(DriverSettingsFields* settings, void* poster);

// The last group switched off: the pages per sheet and the poster as saved, and the poster on
// again whenever the saved layout is a poster (whichever group was switched off).
void RestoreLayout(const SavedLayout& saved, DriverSettingsFields* settings, void* poster);

// A group switched off takes its sheets from defaultMedia again: its source by that media
// type (no bin); the cover goes back to front cover only with no printed side, and the older
// finishing terms' insert and interleave copies of the inserts and transparencies go off.
enum class Group { kCovers, kInserts, kTransparencies };
void ResetSource(Group group, uint16_t defaultMedia, DriverSettingsFields* settings);

// The switches the page writes at once, before the page is left: the inserts' and the
// transparencies' on bits (the cover's waits for the page to be left).
void SetInsertsOn(DriverSettingsFields* settings, bool on);
void SetTransparenciesOn(DriverSettingsFields* settings, bool on);
// The ten insert pages into their nine-bit fields (each masked to nine bits).
void StoreInsertPages(const std::array<int, kInsertPageCount>& pages, DriverSettingsFields* settings);

// ---- The printer's defaults ----

// Whether the three groups of current are the printer default's, as far as the user can tell
// them apart: the cover kind only while a cover is on outside a booklet, the printed backs only
// in duplex, the source codes unless sourcesFixed (their chosen marks never), the
// transparencies only while the DEVMODE's media type is transparency.
bool SameAsDefaults(const DriverSettingsFields* current, const DriverSettingsFields* defaults, bool sourcesFixed,
                    bool transparencyMedia);

// The three groups taken from the printer's defaults (the sources' codes unless sourcesFixed,
// each source keeping its chosen marks; the transparencies only with the transparency media
// type). Inserts switched on this way end a booklet: duplex and its binding edge come from
// the defaults then. Answers whether the duplex was switched off by that.
bool CopyDefaults(const DriverSettingsFields* defaults, bool sourcesFixed, bool transparencyMedia,
                  DriverSettingsFields* current);

// ---- The page list ----

// Whether every character is a digit, "-" or "," (an empty text too): what the edit accepts
// while the user types.
bool IsPageListText(const std::string& text);

enum class PageListCode : int {
  kGood = 0,
  kBadItem = 1,        // an item begins with "-" or holds more than two numbers
  kTooMany = 2,        // more than ten items or ten pages
  kOutOfRange = 3,     // an item over nine characters, or a page outside 2-511
  kNoPage = 4,         // the list selects no page
  kCoverPages = 6,     // a page outside 3-511 while both sides of the front cover are printed
};

struct PageListResult {
  PageListCode code = PageListCode::kGood;
  std::array<int, kInsertPageCount> pages{};  // in the order typed, 0 after the last
  std::string entry;                          // the item that is wrong (empty for kNoPage)
};

// 0 good, 1 outside 2-511, 2 outside 3-511 while both sides of the front cover are printed.
int CheckInsertPage(int page, bool frontCoverBothSides);

// Parse the list: single pages and ranges separated by ",", repeated pages taken once.
// A list that selects no page is refused whether or not inserts are on.
PageListResult ParsePageList(const std::string& text, bool frontCoverBothSides);

// The text of the stored pages: the pages above 0 in field order, separated by ",".
std::string BuildPageListText(const std::array<int, kInsertPageCount>& pages);

// The warning string of a refused list (0 for a good one).
uint16_t WarningString(PageListCode code);

// The warning's text with the wrong item named: "%s" in the string's text takes the item.
std::string WarningText(const std::string& stringText, const std::string& entry);
// The same for the wide text the page shows (the entry is the list's ASCII).
std::u16string WarningText(const std::u16string& stringText, const std::string& entry);

}  // namespace publishing
