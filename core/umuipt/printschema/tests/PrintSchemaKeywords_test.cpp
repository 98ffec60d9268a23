// The PrintTicket vocabulary: the list counts and boundaries, the namespace sets, the index
// maps (every answer a position of its list that maps back to the same position, the
// documented cases, the model-dependent ones) and the N-up counts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TicketFixture.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"

using namespace printschema;

namespace {

// The list answers null for a position past its end. Turning that into a text keeps a wrong index
// a readable mismatch, since a string cannot be built from a null pointer.
std::u16string At(const KeywordList& list, uint32_t position) {
  const char16_t* name = list[position];
  return name ? name : u"(past the end)";
}

TEST(PrintSchemaKeywords, ListsHaveTheirCountsAndBoundaries) {
  // The order of names is part of the contract, because the index maps return positions in these
  // lists. First, last and count together catch a name added or dropped, though not two names
  // swapped in the middle.
  const struct {
    const KeywordList& list;
    uint32_t count;
    const char16_t* first;
    const char16_t* last;
  } lists[] = {
      {kInputBinOptions, 25, u"AutoSelect", u"LargeCapacity7"},
      {kMediaTypeOptions, 28, u"AutoSelect", u"Unknown"},
      {kMediaSizeOptions, 45, u"NorthAmericaMonarchEnvelope", u"CustomPaper"},
      {kOutputBinOptions, 90, u"DestPrinterDefault", u"DestUpperLeftFD"},
      {kBinTypeValues, 5, u"None", u"Stacker"},
      {kKeywordFeatures, 32, u"JobCollateAllDocuments", u"JobOutputOptimization"},
      {kPrivateFeatures, 38, u"HoleCount", u"PageColorTrapping"},
      {kKeywordParameters, 20, u"JobCopiesAllDocuments", u"JobPrimaryCoverFrontSource"},
      {kPrivateParameters, 59, u"PageDevmodeSnapshot", u"JobDimPrintLevel"},
      {kKeywordProperties, 1, u"JobOptimalDestinationColorProfile", u"JobOptimalDestinationColorProfile"},
      {kPrivateProperties, 5, u"JobPagesPerSheet", u"JobNameSize"},
      {kScalingOptions, 7, u"Custom", u"None"},
      {kResolutionOptions, 4, u"Resolution300", u"Resolution1200Fine"},
      {kStapleOptions, 10, u"StapleTopLeft", u"StapleDual"},
      {kHolePunchOptions, 6, u"None", u"On"},
      {kHoleCountOptions, 4, u"None", u"FourHole"},
      {kBindingOptions, 14, u"Bale", u"Trim"},
      {kBaseOrientations, 5, u"None", u"BindTop"},
      {kJobStorageOptions, 12, u"None", u"UserBox"},
      {kColorCorrectionOptions, 21, u"None", u"CustomTable"},
      {kWatermarkPageSelections, 4, u"AllPages", u"OnlyOnSpecifiedPages"},
  };
  for (const auto& l : lists) {
    // The message shows the first three characters of the list's first name, narrowed to char,
    // which is enough to find the row.
    EXPECT_EQ(l.list.count, l.count) << std::string(l.first, l.first + 3);
    EXPECT_EQ(At(l.list, 0), l.first);
    EXPECT_EQ(At(l.list, l.count - 1), l.last);
    // The first position behind the list has to give null, and At relies on that.
    EXPECT_EQ(l.list[l.count], nullptr);
  }
  // The spellings exchanged as they are.
  EXPECT_EQ(At(kOutputBinOptions, 48), u"DestSubMultiFInisherFU2");
  // The position is not negative for a name in the list, so this checks that the private parameter
  // is present with exactly this spelling.
  EXPECT_GE(KeywordPosition(kPrivateParameters, u"JobCIEChromatocityRedY"), 0);
  // Groups are numbered from 1 to kKeywordGroupCount, and the last has 15 names. Both numbers just
  // outside, 0 and the count plus one, give an empty group, so a caller may pass them without a
  // check of its own.
  EXPECT_EQ(KeywordGroup(kKeywordGroupCount).count, 15u);
  EXPECT_EQ(KeywordGroup(0).count, 0u);
  EXPECT_EQ(KeywordGroup(kKeywordGroupCount + 1).names, nullptr);
}

TEST(PrintSchemaKeywords, NamesStandInTheirNamespace) {
  // Wrapping the expected side in a string_view makes the comparison go by characters and not by
  // pointer.
  EXPECT_EQ(FeatureNamespace(u"PageMediaSize"), std::u16string_view(kKeywordsNamespace));
  EXPECT_EQ(FeatureNamespace(u"JobDimPrint"), std::u16string_view(kPrivateNamespace));
  EXPECT_EQ(FeatureNamespace(u"pagemediasize"), nullptr);
  EXPECT_EQ(ParameterNamespace(u"JobCopiesAllDocuments"), std::u16string_view(kKeywordsNamespace));
  EXPECT_EQ(ParameterNamespace(u"PageDevmodeSnapshot"), std::u16string_view(kPrivateNamespace));
  // The lookups are separate by kind: PageMediaSize is a known feature, but as a parameter it has
  // no namespace and gives null.
  EXPECT_EQ(ParameterNamespace(u"PageMediaSize"), nullptr);
  EXPECT_EQ(PropertyNamespace(u"JobUserName"), std::u16string_view(kPrivateNamespace));
  EXPECT_EQ(std::u16string_view(kPrivateNamespace),
            u"http://" + std::u16string(kPrivateSchemaHost) + u"/printers/QvDriver/v_1_0_");
  // No name is in both sets, nor twice in one.
  std::set<std::u16string> features, parameters;
  // One set collects both lists, and insert reports false for a name already there, whichever list
  // it came from. The lookup gets nothing but the name, so a name in both lists would leave its
  // namespace ambiguous. Features and parameters use separate sets, as they have separate lookups.
  for (const KeywordList* list : {&kKeywordFeatures, &kPrivateFeatures})
    for (uint32_t i = 0; i < list->count; ++i) EXPECT_TRUE(features.insert(list->names[i]).second) << i;
  for (const KeywordList* list : {&kKeywordParameters, &kPrivateParameters})
    for (uint32_t i = 0; i < list->count; ++i) EXPECT_TRUE(parameters.insert(list->names[i]).second) << i;
}

// Every answer of a map, over all codes, is a position of its list whose name maps back to
// it; the positions reached are the whole list but the names the maps never return.
void ExpectRoundTrip(const KeywordList& list, const std::set<uint32_t>& reached, const std::set<std::u16string>& never) {
  // The bound is asserted before the list is indexed. If a name stood twice in a list, the search
  // could return only one of its positions and the check would fail for the other.
  for (uint32_t position : reached) {
    ASSERT_LT(position, list.count);
    EXPECT_EQ(KeywordPosition(list, list[position]), static_cast<int32_t>(position)) << position;
  }
  // Checks both directions for each name: one that is not reached has to be in never, and one in
  // never may not be reached. A new code that starts to return such a name therefore needs the set
  // changed too.
  for (uint32_t i = 0; i < list.count; ++i)
    EXPECT_EQ(reached.count(i) == 0, never.count(list[i]) == 1) << std::string(list[i], list[i] + 6) << " " << i;
}

TEST(PrintSchemaKeywords, IndexMapsRoundTrip) {
  std::set<uint32_t> sizes, types, bins, destinations;
  // The maps are run over a range of codes wider than the listed ones, so the fallback answers are
  // collected as well. Sizes are asked in two languages because the answer can depend on the
  // language, as the next test shows.
  for (uint32_t code = 0; code < 400; ++code) {
    bool priv = false;
    for (uint16_t language : {0x0409, 0x0411}) sizes.insert(MediaSizeKeywordIndex(code, &priv, language));
    types.insert(MediaTypeKeywordIndex(code, &priv, nullptr, nullptr));
    bins.insert(InputBinKeywordIndex(code, 0, &priv, nullptr));
    uint8_t type = 0;
    // The tray number matters for the mailbox codes, where it selects a numbered name. Trays 0 to
    // 6 reach those, and 7 reaches the name without number.
    for (uint32_t tray = 0; tray <= 7; ++tray) destinations.insert(OutputBinKeywordIndex(code, &type, &priv, &tray));
  }
  ExpectRoundTrip(kMediaSizeOptions, sizes, {u"CustomPaper"});
  ExpectRoundTrip(kMediaTypeOptions, types, {});
  ExpectRoundTrip(kInputBinOptions, bins,
                  {u"UniversalFeeder2", u"UniversalFeeder3", u"UniversalFeeder4", u"UniversalFeeder5"});
  ExpectRoundTrip(kOutputBinOptions, destinations,
                  {u"DestVMB", u"DestSorterStacker", u"DestBookletStitcher", u"DestHarddisk", u"DestBrell",
                   u"DestGressetHardDisk", u"DestMailboxFinisher", u"DestBookletFolder", u"DestReverseBookletFolder"});
}

TEST(PrintSchemaKeywords, MediaSizesAndTypes) {
  // Code 9999 is not listed, and the fallback follows the language: ISOA4 for 0x0411 and
  // NorthAmericaLetter for the other two. Several codes may share a name, as 43 and 267 do, so a
  // position cannot be turned back into its code.
  const struct {
    uint32_t code;
    uint16_t language;
    const char16_t* name;
    bool priv;
  } sizes[] = {{9999, 0x0409, u"NorthAmericaLetter", false}, {9999, 0x0411, u"ISOA4", false},
               {9999, 0x0C0C, u"NorthAmericaLetter", false}, {9, 0x0409, u"ISOA4", false},
               {43, 0x0411, u"JapanHagakiPostcard", false},  {267, 0x0411, u"JapanHagakiPostcard", false},
               {8, 0x0409, u"ISOA3", false},                 {12, 0x0409, u"JISB4", false},
               {4, 0x0409, u"Ledger", true},                 {256, 0x0409, u"CustomMediaSize", false},
               {292, 0x0409, u"Foolscap", true},             {287, 0x0409, u"PRC16K", false}};
  for (const auto& s : sizes) {
    // The flag starts as the opposite of the expected value, so a map that forgot to write it
    // would fail.
    bool priv = !s.priv;
    EXPECT_EQ(At(kMediaSizeOptions, MediaSizeKeywordIndex(s.code, &priv, s.language)), s.name) << s.code;
    EXPECT_EQ(priv, s.priv) << s.code;
  }

  // An unlisted media type: "Unspecified" only for a model with the user media type and a
  // printer language that has it.
  std::vector<uint8_t> model(260, 0);
  // The record is laid over a zeroed buffer of 260 bytes. Its head gets a category, a tag and the
  // buffer's own size as length, and the only capability set is the user media type bit.
  WriteField(model.data(), modelrec::Head::Category, modelrec::kCatModel);
  WriteField(model.data(), modelrec::Head::Length, static_cast<uint32_t>(model.size()));
  WriteField(model.data(), modelrec::Head::Tag, kModelRecordTag);
  WriteField(model.data(), modelrec::Model::FlagsF, modelrec::ModelBit::UserMediaType.mask);
  const auto* record = reinterpret_cast<const ModelCapabilityRecord*>(model.data());
  SetupData setup{};
  // All rows use the same unlisted code 999, so only the model and the printer language decide.
  // Zpdl and None lead to Unspecified, Oakt and RasterPdl8 to AutoSelect, and without a model the
  // answer is AutoSelect even for Zpdl.
  const struct {
    const ModelCapabilityRecord* model;
    uint8_t language;
    const char16_t* name;
  } types[] = {{record, PdlLanguage::Zpdl, u"Unspecified"},  {record, PdlLanguage::None, u"Unspecified"},
               {record, PdlLanguage::Oakt, u"AutoSelect"},   {record, PdlLanguage::RasterPdl8, u"AutoSelect"},
               {nullptr, PdlLanguage::Zpdl, u"AutoSelect"}};
  for (const auto& c : types) {
    WriteField(&setup, SetupField::PdlId, c.language);
    bool priv = false;
    EXPECT_EQ(At(kMediaTypeOptions, MediaTypeKeywordIndex(999, &priv, c.model, &setup)), c.name);
    // The flag goes with the name: Unspecified is private, while the fallback AutoSelect belongs
    // to the keywords namespace.
    EXPECT_EQ(priv, std::u16string_view(c.name) == u"Unspecified");
  }
  bool priv = true;
  // Without setup data the printer language is unknown, so the model's bit alone is not enough for
  // Unspecified.
  EXPECT_EQ(At(kMediaTypeOptions, MediaTypeKeywordIndex(999, &priv, record, nullptr)), u"AutoSelect");
  // Code 258 is listed and needs neither model nor setup data. Its name is private, hence the
  // flag.
  EXPECT_EQ(At(kMediaTypeOptions, MediaTypeKeywordIndex(258, &priv, nullptr, nullptr)), u"Recycled");
  EXPECT_TRUE(priv);
}

TEST(PrintSchemaKeywords, InputBinsByCodeAndModel) {
  std::vector<uint8_t> model(260, 0);
  WriteField(model.data(), modelrec::Head::Length, static_cast<uint32_t>(model.size()));
  auto* record = reinterpret_cast<const ModelCapabilityRecord*>(model.data());
  using modelrec::ModelBit::KindShift;
  using modelrec::ModelBit::SubKindShift;
  // Code 261 names a bin that depends on the model's kind and number. With the SubKindAt250 bit
  // the number comes from the SubKind field, so in the second row 44 counts and the 5 in FlagsB is
  // ignored. The numbers form no range: for kind 2, 39 and 44 give Cassette5 but 40 gives
  // SideDeck. Kind 3 gives SideDeck with 43.
  const struct {
    uint32_t flagsB, flagsC;
    uint16_t at250;
    const char16_t* name;
  } models[] = {{2u << KindShift, modelrec::ModelBit::SubKindAt250.mask, 39, u"Cassette5"},
                {2u << KindShift | 5u << SubKindShift, modelrec::ModelBit::SubKindAt250.mask, 44, u"Cassette5"},
                {2u << KindShift, modelrec::ModelBit::SubKindAt250.mask, 40, u"SideDeck"},
                {2u << KindShift | 11u << SubKindShift, 0, 42, u"SideDeck"},  // the number is that of FlagsB
                {3u << KindShift, modelrec::ModelBit::SubKindAt250.mask, 43, u"SideDeck"}};
  // The rows share one buffer, and record points into it. Each pass overwrites all three fields,
  // so nothing carries over from the row before.
  for (const auto& m : models) {
    WriteField(model.data(), modelrec::Model::FlagsB, m.flagsB);
    WriteField(model.data(), modelrec::Model::FlagsC, m.flagsC);
    WriteField(model.data(), modelrec::Model::SubKind, m.at250);
    bool priv = false;
    EXPECT_EQ(At(kInputBinOptions, InputBinKeywordIndex(261, 0, &priv, record)), m.name);
    EXPECT_TRUE(priv);
  }
  bool priv = false;
  // Without a model the answer is SideDeck, the same as for a model that does not match.
  EXPECT_EQ(At(kInputBinOptions, InputBinKeywordIndex(261, 0, &priv, nullptr)), u"SideDeck");
  // An unlisted code: the caller's default in the keywords namespace; without a flag the
  // default whatever the code.
  priv = true;
  // The flag is true beforehand, so false afterwards shows that the fallback resets it. The
  // default 0 is position 0 of the list, AutoSelect.
  EXPECT_EQ(At(kInputBinOptions, InputBinKeywordIndex(6, 0, &priv, nullptr)), u"AutoSelect");
  EXPECT_FALSE(priv);
  // The second argument is a position and not a code: default 2 gives Cassette, the name at
  // position 2, whereas code 2 gives Cassette3 further down.
  EXPECT_EQ(At(kInputBinOptions, InputBinKeywordIndex(6, 2, &priv, nullptr)), u"Cassette");
  // Code 4 is listed and gives Manual when a flag is passed, but with a null flag the default 2
  // comes back.
  EXPECT_EQ(InputBinKeywordIndex(4, 2, nullptr, nullptr), 2);
  EXPECT_EQ(At(kInputBinOptions, InputBinKeywordIndex(2, 0, &priv, nullptr)), u"Cassette3");
  EXPECT_TRUE(priv);
  EXPECT_EQ(At(kInputBinOptions, InputBinKeywordIndex(4, 0, &priv, nullptr)), u"Manual");
  EXPECT_FALSE(priv);
}

TEST(PrintSchemaKeywords, OutputBinsAndTheirTypes) {
  // For codes 61 and 62 the tray counts from zero and the names from one, so tray 3 gives
  // DestMailbox2FU4 and tray 1 gives DestMailbox2FD2. Tray 7 and a missing tray both give the name
  // without number. Codes 0 and 200 are not listed and fall back to DestPrinterDefault, which code
  // 5 gives as well.
  const struct {
    uint32_t code;
    int tray;  // -1: none
    const char16_t* name;
    const char16_t* type;
  } cases[] = {{1, -1, u"DestTopTray", u"None"},          {4, -1, u"DestFinisher", u"Finisher"},
               {5, -1, u"DestPrinterDefault", u"None"},  {7, -1, u"DestFaceDownTracker", u"Stacker"},
               {34, -1, u"DestFoldingTrayOstrel", u"Finisher"}, {47, -1, u"DestBulkTrayTavisk", u"Sorter"},
               {61, 3, u"DestMailbox2FU4", u"MailBox"},  {61, 7, u"DestMailbox2FU", u"MailBox"},
               {61, -1, u"DestMailbox2FU", u"MailBox"},  {62, 1, u"DestMailbox2FD2", u"MailBox"},
               {62, 6, u"DestMailbox2FD7", u"MailBox"},  {69, -1, u"DestFoldingTray", u"Finisher"},
               {72, -1, u"DestSubTrayFD", u"Finisher"},  {73, -1, u"DestJobSeparator2FD", u"None"},
               {74, -1, u"DestFinisherTopFD", u"Finisher"}, {75, -1, u"DestUpperLeftFD", u"None"},
               {0, -1, u"DestPrinterDefault", u"None"},  {200, -1, u"DestPrinterDefault", u"None"}};
  for (const auto& c : cases) {
    // 99 lies past the five bin types, so a type the map leaves unwritten would show up as "(past
    // the end)".
    uint8_t type = 99;
    bool priv = false;
    const uint32_t tray = c.tray < 0 ? 0 : static_cast<uint32_t>(c.tray);
    // A tray of -1 is passed as a null pointer and not as tray 0, which would select a numbered
    // mailbox name.
    const uint8_t at = OutputBinKeywordIndex(c.code, &type, &priv, c.tray < 0 ? nullptr : &tray);
    EXPECT_EQ(At(kOutputBinOptions, at), c.name) << c.code;
    EXPECT_EQ(At(kBinTypeValues, type), c.type) << c.code;
    // The flag is expected for each case, the fallback included, unlike the input bins, whose
    // default is a keyword.
    EXPECT_TRUE(priv);
  }
  // Codes 1 to 72 name the destination at their own position, but for the exceptions.
  const std::set<uint32_t> exceptions{5, 8, 11, 12, 13, 14, 15, 34, 61, 62, 69};
  // Code 1, for example, returns 1, the position of DestTopTray, because position 0 is taken by
  // DestPrinterDefault. Inserting a name into the front of the list would shift these answers.
  for (uint32_t code = 1; code <= 72; ++code) {
    if (exceptions.count(code)) continue;
    // The type, the flag and the tray may all be null when a caller wants the position only.
    EXPECT_EQ(OutputBinKeywordIndex(code, nullptr, nullptr, nullptr), code);
  }
}

TEST(PrintSchemaKeywords, NUpCounts) {
  DriverSettingsRecord settings{};
  DEVMODEW devmode{};
  // Columns times rows gives the page count, as in 6 = 3 x 2, except for 3 pages, which has no
  // layout here and falls back to 1 x 1.
  const struct {
    uint16_t pages;
    uint32_t portraitColumns, portraitRows;
  } cases[] = {{1, 1, 1}, {2, 2, 1}, {3, 1, 1}, {4, 2, 2}, {6, 3, 2}, {9, 3, 3}, {12, 4, 3}, {16, 4, 4}, {25, 5, 5}};
  for (const auto& c : cases) {
    WriteField(&settings, SETTINGS_FIELD(NupPages), c.pages);
    devmode.dmOrientation = DMORIENT_PORTRAIT;
    EXPECT_EQ(NUpColumnCount(&devmode, &settings), c.portraitColumns) << c.pages;
    EXPECT_EQ(NUpRowCount(&devmode, &settings), c.portraitRows) << c.pages;
    devmode.dmOrientation = DMORIENT_LANDSCAPE;
    // Landscape swaps the two counts: 2 pages stand in 2 columns and 1 row in portrait, and in 1
    // column and 2 rows in landscape. Square layouts such as 4 or 9 do not change.
    EXPECT_EQ(NUpColumnCount(&devmode, &settings), c.portraitRows) << c.pages;
    EXPECT_EQ(NUpRowCount(&devmode, &settings), c.portraitColumns) << c.pages;
  }
  // The settings still hold 25 pages from the last case, which would give 5. The 1 therefore comes
  // from the missing argument.
  EXPECT_EQ(NUpColumnCount(nullptr, &settings), 1u);
  EXPECT_EQ(NUpRowCount(&devmode, nullptr), 1u);
}

TEST(PrintSchemaKeywords, EmptyTicketDeclaresOnlyTheFramework) {
  pstest::Ticket t(kEmptyPrintTicket);
  BSTR prefix = nullptr;
  EXPECT_EQ(t.handler.GetPrefix(kFrameworkNamespace, &prefix), S_OK);
  EXPECT_EQ(pstest::Take(prefix), u"psf");
  // Asking for a prefix only looks it up: an unbound namespace gives S_FALSE and is not declared,
  // whereas the writing methods declare one when they need it.
  EXPECT_EQ(t.handler.GetPrefix(kKeywordsNamespace, &prefix), S_FALSE);
  BSTR name = nullptr;
  // The base name leaves out the prefix, so the root reads PrintTicket and not psf:PrintTicket.
  ASSERT_EQ(t.Root()->get_baseName(&name), S_OK);
  EXPECT_EQ(pstest::Take(name), u"PrintTicket");
}

}  // namespace
