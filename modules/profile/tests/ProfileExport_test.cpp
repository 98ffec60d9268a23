// A profile's DEVMODE as tagged records against the printer's factory default, and the ".qvp"
// file that carries profiles from one sample printer to the other: the records' bytes, the
// importing printer's checks, the file refused when damaged or hostile, and no secret in it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "featureset/Profil.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/CustomPaperListLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/ProfileRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "qvp/ExportFile.h"
#include "qvp/TaggedDevMode.h"
#include "store/ProfileItems.h"
#include "ProfileMachine.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Packs the values low byte first, as the file holds them: {15, 2} becomes 0F 00 00 00 02 00 00
// 00, which read as a scalar is tag 15 with value 2.
Bytes U32s(std::initializer_list<uint32_t> values) {
  Bytes out;
  for (uint32_t v : values)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return out;
}

// A blob is its tag, the length of the data alone, and the data without padding, so six bytes
// under tag 19 make 14 bytes and the next blob starts right behind them.
Bytes Blob(uint32_t tag, const Bytes& data) {
  Bytes out = U32s({tag, static_cast<uint32_t>(data.size())});
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// This and the two helpers below return pointers into the vector passed in, which hold until it is
// resized or assigned.
DEVMODEW* Dm(Bytes& devmode) { return reinterpret_cast<DEVMODEW*>(devmode.data()); }
uint8_t* Settings(Bytes& devmode) { return reinterpret_cast<uint8_t*>(FindSettingsRecord(PrivatePartOfW(Dm(devmode)))); }
DevmodePrivateRecord* Further(Bytes& devmode, uint16_t id) {
  return FindPrivateRecord(PrivatePartOfW(Dm(devmode)), id, 0).record;
}

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Two printers stand side by side: index 0 is the mono one that exports, index 1 the colour one
// that imports. Each has its own data, host and store, so what an import leaves can be told from
// what the exporter holds.
class ProfileExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    platform::SetUserLangId(0x409);
    testmachine::Make(profiletest::ProfileMachine());
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(pd_[i].Initialize(nullptr, i ? testmachine::kColour : testmachine::kMono, kEnvironmentX64, true,
                                    true, nullptr));
      host_[i].SetPrinterData(&pd_[i]);
      store_[i].Init(nullptr, i ? testmachine::kColour : testmachine::kMono, INVALID_HANDLE_VALUE, &host_[i]);
      ASSERT_TRUE(taggeddevmode::WholeSize(store_[i].DefaultDevMode().data(), store_[i].DefaultDevMode().size()));
    }
    dir_ = fs::temp_directory_path() / ("profile-export-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  const Bytes& Reference(int i = 0) { return store_[i].DefaultDevMode(); }
  // A stored profile of the printer: its list record and its items.
  void StoreProfile(int i, const std::string& name, int number, const Bytes& devmode) {
    Bytes record(profilerecord::kSize);
    // The record starts zeroed, so name and comment are copied without their terminators and the
    // byte behind them ends the string; a name has to be shorter than its field.
    std::memcpy(FieldBytes(record.data(), profilerecord::Name), name.data(), name.size());
    std::memcpy(FieldBytes(record.data(), profilerecord::Comment), "for tests", 9);
    WriteField(record.data(), profilerecord::Number, number);
    WriteField(record.data(), profilerecord::IconIndex, 3);
    // The list is written as exactly one record, so storing a second profile on the same printer
    // takes the first off the list, while its items stay under their own number.
    const uint32_t count = 1;
    ASSERT_TRUE(pd_[i].SetPrinterDataValue(profilevalues::kProfileCount, REG_DWORD, &count, 4));
    ASSERT_TRUE(pd_[i].SetPrinterDataValue(profilevalues::kProfileData, REG_BINARY, record.data(), profilerecord::kSize));
    ASSERT_TRUE(store_[i].WriteItem(nullptr, number, profileitems::kDefaultDevMode, devmode.data(),
                                    static_cast<uint32_t>(devmode.size()), REG_BINARY));
  }
  bool NothingStored(int i, int number) {
    return store_[i].EnumProfileItems(nullptr, number).empty() &&
           store_[i].ReadWholeItem(nullptr, number, profileitems::kDefaultDevMode).empty();
  }

  // Declared before the hosts and stores that are given pointers to it: members are destroyed in
  // reverse order, so the printer data outlives them.
  CPrinterData pd_[2];
  CControlSetProfil host_[2] = {CControlSetProfil(nullptr), CControlSetProfil(nullptr)};
  JWPROFQVP store_[2];
  fs::path dir_;
};

TEST_F(ProfileExport, ADevModeIsCarriedAsItsDifferencesAndComesBackWhole) {
  const Bytes& reference = Reference();
  const taggeddevmode::Blocks same = taggeddevmode::Encode(reference, reference);
  EXPECT_TRUE(same.scalars.empty());
  // Every further private record is carried whole, equal or not.
  Bytes expected;
  Bytes copy = reference;
  const PrivatePart part = PrivatePartOfW(Dm(copy));
  // The walk starts right behind the settings record, whose fields are carried under tags of their
  // own, and steps by each record's dwLength until PrivateRecordAt finds no more.
  const uint32_t start = static_cast<uint32_t>(Settings(copy) - part.base) + sizeof(DriverSettingsRecord);
  for (uint32_t at = start; const DevmodePrivateRecord* r = PrivateRecordAt(part, at); at += r->dwLength) {
    const auto* b = reinterpret_cast<const uint8_t*>(r);
    Bytes blob = Blob(taggedrecord::kPrivateRecordTag, Bytes(b, b + r->dwLength));
    expected.insert(expected.end(), blob.begin(), blob.end());
  }
  EXPECT_FALSE(expected.empty()) << "the sample printer's DEVMODE holds the watermark record";
  EXPECT_EQ(same.blobs, expected);

  // Single changes and the records they give.
  struct Case {
    const char* what;
    void (*change)(Bytes&);
    // blobsStart is compared as a prefix, because the whole private records follow the field blobs
    // in the same block. Where it is empty, only the scalars and the way back are checked.
    Bytes scalars, blobsStart;
  };
  // A number is carried in 32 bits with its sign, so a scale of -5 becomes 0xFFFFFFFB. A form name
  // goes as its used bytes with the terminator: A5 is three units of two bytes, length 6.
  const Case cases[] = {
      {"duplex", [](Bytes& d) { Dm(d)->dmDuplex = DMDUP_VERTICAL; }, U32s({15, 2}), {}},
      {"negative scale", [](Bytes& d) { Dm(d)->dmScale = -5; }, U32s({10, 0xFFFFFFFB}), {}},
      {"host copies", [](Bytes& d) { WriteField(Settings(d), SETTINGS_FIELD(HostCopies), uint8_t{7}); },
       U32s({32, 7}), {}},
      {"form name", [](Bytes& d) { std::memcpy(Dm(d)->dmFormName, u"A5", 6); }, {},
       Blob(19, {'A', 0, '5', 0, 0, 0})},
      {"pages per sheet", [](Bytes& d) { WriteField(Settings(d), SETTINGS_FIELD(NupPages), uint16_t{4}); }, {},
       [] {
         // The blob holds 12 bytes beginning with NupPages, and only the first two are spelled
         // out, so the comparison takes in 8 bytes of head and 2 of data.
         Bytes b = U32s({93, 12});
         b.insert(b.end(), {4, 0});
         return b;
       }()},
  };
  for (const Case& c : cases) {
    Bytes d = reference;
    std::memcpy(Dm(d)->dmFormName, u"A4", 6);
    Bytes r = reference;
    std::memcpy(Dm(r)->dmFormName, u"A4", 6);
    // With 0 in the reference, 4 pages are a difference whatever the printer's default is.
    if (std::string(c.what) == "pages per sheet") WriteField(Settings(r), SETTINGS_FIELD(NupPages), uint16_t{0});
    c.change(d);
    const taggeddevmode::Blocks b = taggeddevmode::Encode(d, r);
    EXPECT_EQ(b.scalars, c.scalars) << c.what;
    if (!c.blobsStart.empty()) {
      EXPECT_EQ(Bytes(b.blobs.begin(), b.blobs.begin() + std::min(b.blobs.size(), c.blobsStart.size())), c.blobsStart)
          << c.what;
    }
    // Decoding starts from the very reference used for encoding, since whatever did not differ is
    // absent from the blocks and has to come from there.
    const Bytes back = taggeddevmode::Apply(r, b.scalars, b.blobs);
    // HostCopies is the one case that does not come back as it was: 7 is sent as 7 and arrives as
    // 1, so the whole DEVMODE cannot be compared.
    if (std::string(c.what) == "host copies") {
      EXPECT_EQ(ReadField(Settings(const_cast<Bytes&>(back)), SETTINGS_FIELD(HostCopies)), 1) << "a flag on decoding";
    } else {
      EXPECT_EQ(back, d) << c.what;
    }
  }
}

TEST_F(ProfileExport, DecodingKeepsToItsFieldsAndTheImportingPrintersRecords) {
  Bytes reference = Reference();
  // Tags 1 to 5 describe the DEVMODE; a blob wins over a scalar of the same bytes.
  const Bytes scalars = U32s({3, 12, 4, 0, 5, 0, 106, 0x5, 115, 1});
  const Bytes blobs = [] {
    Bytes b = Blob(109, U32s({0x9}));
    const Bytes flags = Blob(31, U32s({0}));
    b.insert(b.end(), flags.begin(), flags.end());
    return b;
  }();
  // The scalars ask for 12 under tag 3 and 0 under tags 4 and 5, yet dmSize and dmDriverExtra must
  // stay the reference's. Tag 106 says 5 while blob 109 says 9, and Setting672 must end as 9.
  Bytes out = taggeddevmode::Apply(reference, scalars, blobs);
  ASSERT_EQ(out.size(), reference.size());
  EXPECT_EQ(Dm(out)->dmSize, Dm(reference)->dmSize);
  EXPECT_EQ(Dm(out)->dmDriverExtra, Dm(reference)->dmDriverExtra);
  EXPECT_EQ(ReadField(Settings(out), SETTINGS_FIELD(Setting672)), 0x9u);
  EXPECT_EQ(ReadField(Settings(out), SETTINGS_FIELD(SettingFlags)), 0u);

  // Blobs of another length than their field's, a form name past its field, a carried record
  // of another length or version, and a length past the block: passed over.
  Bytes watermark;
  {
    const DevmodePrivateRecord* own = Further(reference, watermarkblock::kId);
    ASSERT_NE(own, nullptr);
    const auto* b = reinterpret_cast<const uint8_t*>(own);
    watermark.assign(b, b + own->dwLength);
  }
  // The head is rewritten to agree with the cut length, so the record is consistent in itself and
  // merely unlike the printer's own. The filler 0xAB, and 0xCD below, would show up in the result
  // if any of it were copied.
  Bytes shorter(watermark.begin(), watermark.end() - 4);
  WriteField(shorter.data(), PrivateHead::Length, static_cast<uint32_t>(shorter.size()));
  std::fill(shorter.begin() + PrivateHead::kSize, shorter.end(), 0xAB);
  Bytes older = watermark;
  WriteField(older.data(), PrivateHead::Version, uint16_t{300});
  std::fill(older.begin() + PrivateHead::kSize, older.end(), 0xCD);
  Bytes hostile;
  // The head without data comes last, as nothing behind it could be told apart. Its length is
  // close to the 32-bit limit: added to an offset of 0x100 in 32 bits it would wrap to 0xF0 and
  // seem to fit.
  for (const Bytes& b : {Blob(93, Bytes(200, 0xEE)), Blob(19, Bytes(80, 'x')), Blob(201, shorter), Blob(201, older),
                         U32s({93, 0xFFFFFFF0})}) hostile.insert(hostile.end(), b.begin(), b.end());
  out = taggeddevmode::Apply(reference, {}, hostile);
  EXPECT_EQ(out, reference);
}

TEST_F(ProfileExport, TheImportingPrinterChecksPaperAndResolution) {
  // Tag 7 is a paper, tags 13 and 16 are resolutions. A paper that is not accepted falls back by
  // the user's language: code 47 becomes Letter under 0x409, US English, and A4 under 0x407,
  // German. Resolutions are held to what goes with the printer language: 9600 becomes 1200 under
  // PclXl, 1200 becomes 600 under Pdf and Pcl5e, while 0xFFFFFFFF, a -1 in the DEVMODE, passes
  // unchanged.
  struct Case {
    uint32_t tag, value;
    uint16_t language;
    uint8_t pdl;
    uint32_t expected;
  } cases[] = {
      {7, 0, 0x409, PdlLanguage::PclXl, 0},       {7, 296, 0x409, PdlLanguage::PclXl, 296},
      {7, 300, 0x409, PdlLanguage::PclXl, 300},   {7, DMPAPER_A4, 0x409, PdlLanguage::PclXl, DMPAPER_A4},
      {7, 47, 0x409, PdlLanguage::PclXl, DMPAPER_LETTER}, {7, 47, 0x407, PdlLanguage::PclXl, DMPAPER_A4},
      {13, 0xFFFFFFFF, 0x409, PdlLanguage::PclXl, 0xFFFFFFFF}, {13, 1200, 0x409, PdlLanguage::PclXl, 1200},
      {16, 1200, 0x409, PdlLanguage::Pdf, 600},   {13, 1200, 0x409, PdlLanguage::Pcl5e, 600},
      {13, 9600, 0x409, PdlLanguage::PclXl, 1200},
  };
  SetupData* setup = pd_[0].GetSetupData();
  ASSERT_NE(setup, nullptr);
  const uint8_t pdl = ReadField(setup, SetupField::PdlId);
  for (const Case& c : cases) {
    platform::SetUserLangId(c.language);
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
    WriteField(pd.GetSetupData(), SetupField::PdlId, c.pdl);
    Bytes scalars = U32s({c.tag, c.value});
    taggeddevmode::ValidateScalars(scalars, &pd);
    EXPECT_EQ(taggeddevmode::GetScalar(scalars, c.tag), c.expected) << c.tag << " " << c.value << " " << int(c.pdl);
  }
  WriteField(setup, SetupField::PdlId, pdl);
}

// The profile leaves printer 0 as number 5 and enters printer 1 as number 2. On the way the job
// storage code in the settings, the password and account code in the setup item, and the user list
// are left out; JwCPSData is the one item that travels. Duplex goes as a scalar and pages per
// sheet as a blob, so both sorts of record are followed through the file.
TEST_F(ProfileExport, AProfileMovesFromOnePrinterToTheOtherWithoutItsSecrets) {
  Bytes devmode = Reference(0);
  Dm(devmode)->dmDuplex = DMDUP_VERTICAL;
  WriteField(Settings(devmode), SETTINGS_FIELD(NupPages), uint16_t{2});
  std::memcpy(FieldBytes(Settings(devmode), SETTINGS_FIELD(JobStorageCode)), "4711", 4);
  StoreProfile(0, "Two up", 5, devmode);
  const Bytes cps = Bytes(48, 'p'), users = Bytes(64, 'u');
  ASSERT_TRUE(store_[0].WriteItem(nullptr, 5, "JwCPSData", cps.data(), 48, REG_BINARY));
  ASSERT_TRUE(store_[0].WriteItem(nullptr, 5, "JwManageUserIDList", users.data(), 64, REG_BINARY));
  Bytes setup(kSetupDataSize, 0);
  std::memcpy(FieldBytes(setup.data(), SetupField::LoginPasswordShort), "secret", 6);
  std::memcpy(FieldBytes(setup.data(), SetupField::AccountCode), "12345", 5);
  ASSERT_TRUE(store_[0].WriteItem(nullptr, 5, profileitems::kSetup, setup.data(), kSetupDataSize, REG_BINARY));

  const fs::path path = dir_ / "two.qvp";
  std::string error;
  ASSERT_TRUE(qvpfile::ExportProfiles(store_[0], {"Two up"}, Wide(path.string()), "M420DN", &error)) << error;
  std::ifstream in(path, std::ios::binary);
  const Bytes bytes((std::istreambuf_iterator<char>(in)), {});
  const std::string text(bytes.begin(), bytes.end());
  for (const char* secret : {"secret", "12345", "4711", "JwManageUserIDList"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), std::string("QVP\0", 4));

  qvpfile::File file;
  ASSERT_TRUE(qvpfile::Read(bytes, &file, &error)) << error;
  ASSERT_EQ(file.entries.size(), 1u);
  EXPECT_EQ(file.entries[0].name, "Two up");
  EXPECT_EQ(file.entries[0].icon, 3);
  ASSERT_EQ(file.entries[0].items.size(), 1u);
  EXPECT_EQ(file.entries[0].items[0].name, "JwCPSData");
  EXPECT_EQ(taggeddevmode::GetScalar(file.entries[0].scalars, 15), uint32_t{DMDUP_VERTICAL});

  ASSERT_TRUE(qvpfile::ImportEntry(store_[1], file.entries[0], 2, &error)) << error;
  Bytes imported = store_[1].ReadWholeItem(nullptr, 2, profileitems::kDefaultDevMode);
  ASSERT_EQ(imported.size(), Reference(1).size()) << "the importing printer's form";
  EXPECT_EQ(Dm(imported)->dmDuplex, DMDUP_VERTICAL);
  EXPECT_EQ(ReadField(Settings(imported), SETTINGS_FIELD(NupPages)), 2);
  EXPECT_EQ(store_[1].ReadWholeItem(nullptr, 2, "JwCPSData"), cps);
  // The setup item arrives at its full size but zeroed, so a reader finds a whole record with
  // neither password nor account code.
  EXPECT_EQ(store_[1].ReadWholeItem(nullptr, 2, profileitems::kSetup), Bytes(kSetupDataSize, 0));
  EXPECT_TRUE(store_[1].ReadWholeItem(nullptr, 2, "JwManageUserIDList").empty());

  // A profile equal to the factory default has no scalars; an empty export is its header.
  StoreProfile(0, "Plain", 6, Reference(0));
  ASSERT_TRUE(qvpfile::ExportProfiles(store_[0], {"Plain"}, Wide(path.string()), "M420DN", &error)) << error;
  ASSERT_TRUE(qvpfile::ReadFileBytes(Wide(path.string()), &const_cast<Bytes&>(bytes), &error));
  ASSERT_TRUE(qvpfile::Read(bytes, &file, &error));
  EXPECT_TRUE(file.entries.at(0).scalars.empty());
  ASSERT_TRUE(qvpfile::ExportProfiles(store_[0], {}, Wide(path.string()), "M420DN", &error));
  EXPECT_EQ(fs::file_size(path), qvpheader::kSize);
}

// Two failures are tried: the blocked temporary file must leave the old export untouched, and a
// name that no listed profile has must leave no file at all.
TEST_F(ProfileExport, AFailedExportKeepsTheOldFileAndSaysWhy) {
  StoreProfile(0, "Kept", 4, Reference(0));
  const fs::path path = dir_ / "old.qvp";
  // The stream is a temporary, closed at the end of this statement, so the text is on file before
  // the export runs.
  std::ofstream(path) << "the old export";
  // The temporary file cannot be made: a folder stands in its place.
  fs::create_directories(dir_ / "old.qvp.tmp");
  std::string error;
  EXPECT_FALSE(qvpfile::ExportProfiles(store_[0], {"Kept"}, Wide(path.string()), "M420DN", &error));
  EXPECT_FALSE(error.empty());
  std::ifstream in(path);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "the old export");
  error.clear();
  EXPECT_FALSE(qvpfile::ExportProfiles(store_[0], {"Nobody"}, Wide((dir_ / "n.qvp").string()), "M420DN", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(dir_ / "n.qvp"));
}

TEST_F(ProfileExport, HostileFilesAreRefusedWithAReasonAndStoreNothing) {
  // The copy takes four bytes, so the zero behind QVP belongs to the signature. The count is
  // signed and independent of what follows, which lets a case claim -1 entries, or 3 where there
  // is one.
  auto header = [](int16_t count) {
    Bytes h(qvpheader::kSize);
    std::memcpy(h.data(), "QVP", 4);
    WriteField(h.data(), qvpheader::EntryCount, count);
    return h;
  };
  auto item = [](const std::string& name, const Bytes& data) {
    Bytes r(profileindex::kSize);
    std::memcpy(FieldBytes(r.data(), profileindex::Name), name.data(), name.size());
    WriteField(r.data(), profileindex::Type, REG_BINARY);
    WriteField(r.data(), profileindex::Size, static_cast<uint32_t>(data.size()));
    r.insert(r.end(), data.begin(), data.end());
    return r;
  };
  // Puts blobs, items and setup in that order behind the entry's head, and no scalars. At its
  // default of -1 scalarLie states the true length 0; with 8 the head claims eight bytes that are
  // not there, so the lengths add up to more than the file holds.
  auto entry = [&](const std::string& name, const Bytes& blobs, const Bytes& items, int64_t scalarLie = -1) {
    const Bytes setup = item("_Setup", {});
    Bytes e(qvpentry::kSize);
    std::memcpy(FieldBytes(e.data(), qvpentry::Name), name.data(), name.size());
    WriteField(e.data(), qvpentry::ScalarLength, scalarLie < 0 ? 0u : static_cast<uint32_t>(scalarLie));
    WriteField(e.data(), qvpentry::BlobLength, static_cast<uint32_t>(blobs.size()));
    WriteField(e.data(), qvpentry::ItemLength, static_cast<uint32_t>(items.size()));
    WriteField(e.data(), qvpentry::SetupLength, static_cast<uint32_t>(setup.size()));
    for (const Bytes* b : {&blobs, &items, &setup}) e.insert(e.end(), b->begin(), b->end());
    return e;
  };
  auto file = [&](int16_t count, const Bytes& entries) {
    Bytes f = header(count);
    f.insert(f.end(), entries.begin(), entries.end());
    return f;
  };
  Bytes poster(posterblock::kSize);
  {
    // The edited posters start from the printer's own record, so each is wrong only in the fields
    // its case sets and not in version or length.
    Bytes copy = Reference();
    const DevmodePrivateRecord* own = Further(copy, posterblock::kId);
    ASSERT_NE(own, nullptr) << "the sample DEVMODE holds a poster record";
    std::memcpy(poster.data(), own, posterblock::kSize);
  }
  Bytes sixBySix = poster;
  // The layout holds two 16-bit halves, 6 and 6, and the tile count is set to match, 6 * 6 = 36,
  // so it is the size that gets refused and not a disagreement between the two. The 2 x 3 poster
  // below is matched with 6 tiles in the same way.
  WriteField(sixBySix.data(), posterblock::Layout, 0x00060006u);
  WriteField(sixBySix.data(), posterblock::TileCount, 36u);
  Bytes endless = poster;
  // Every byte of the list becomes a digit, so no terminator is left and a reader looking for one
  // would run on past the field.
  std::memset(FieldBytes(endless.data(), posterblock::PageList), '1', sizeof(decltype(posterblock::PageList)::type));
  // What the poster's own check refuses beside those: a layout that is not N x N, a print
  // format or range it does not know; and a record shorter than its head says.
  auto posterWith = [&](auto field, auto value) {
    Bytes b = poster;
    WriteField(b.data(), field, value);
    return b;
  };
  Bytes twoByThree = posterWith(posterblock::Layout, 0x00020003u);
  WriteField(twoByThree.data(), posterblock::TileCount, 6u);
  const Bytes formatThree = posterWith(posterblock::PrintFormat, uint16_t{3});
  const Bytes rangeTwo = posterWith(posterblock::PrintRange, uint16_t{2});
  // The head lies within these 32 bytes and still states the full length, so the blob and the
  // record inside it disagree.
  const Bytes cutPoster(poster.begin(), poster.begin() + 32);

  struct Case {
    const char* what;
    Bytes bytes;
    bool readable;  // refused only when imported
  } cases[] = {
      {"not an export", Bytes(qvpheader::kSize, 'x'), false},
      {"a printer value", file(1, entry("Bad", {}, item("FeatureSet3", Bytes(160)))), false},
      {"a user list", file(1, entry("Bad", {}, item("JwManageUserIDList", Bytes(8)))), false},
      {"a count that lies", file(3, entry("One", {}, {})), false},
      {"a negative count", file(-1, {}), false},
      {"a length past the end", file(1, entry("Cut", {}, {}, 8)), false},
      {"an item past its block", file(1, entry("Cut", {}, [&] {
                                           Bytes i = item("JwCPSData", Bytes(4));
                                           WriteField(i.data(), profileindex::Size, 4000u);
                                           return i;
                                         }())), false},
      {"a 6x6 poster", file(1, entry("Big", Blob(201, sixBySix), {})), true},
      {"a page list without an end", file(1, entry("Endless", Blob(201, endless), {})), true},
      {"a 2 x 3 poster", file(1, entry("Wide", Blob(201, twoByThree), {})), true},
      {"a poster print format 3", file(1, entry("Format", Blob(201, formatThree), {})), true},
      {"a poster print range 2", file(1, entry("Range", Blob(201, rangeTwo), {})), true},
      {"a poster record shorter than its head", file(1, entry("Cut", Blob(201, cutPoster), {})), true},
  };
  for (const Case& c : cases) {
    // Read refuses what is wrong with the file's structure or its item names; the posters pass it
    // and have to be stopped by ImportEntry. Either way a reason must be given, and number 9 must
    // stay empty on the importing printer.
    qvpfile::File parsed;
    std::string error;
    const bool read = qvpfile::Read(c.bytes, &parsed, &error);
    EXPECT_EQ(read, c.readable) << c.what;
    if (read) {
      ASSERT_EQ(parsed.entries.size(), 1u);
      EXPECT_FALSE(qvpfile::ImportEntry(store_[1], parsed.entries[0], 9, &error)) << c.what;
    }
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_TRUE(NothingStored(1, 9)) << c.what;
  }
  // The sound poster record is taken.
  qvpfile::File parsed;
  std::string error;
  // The same poster unedited goes through the same builders and is imported, which shows that the
  // refusals above come from the edits and not from the way the file is put together.
  ASSERT_TRUE(qvpfile::Read(file(1, entry("Poster", Blob(201, poster), {})), &parsed, &error)) << error;
  EXPECT_TRUE(qvpfile::ImportEntry(store_[1], parsed.entries[0], 9, &error)) << error;
}

// An imported custom paper joins the importing printer's list without moving the papers the
// printer has: found there by name and size, else added at the end (renamed when only its name
// is taken), and the profile's paper code names its place.
TEST_F(ProfileExport, AnImportedCustomPaperJoinsThePrintersListAtItsEnd) {
  auto paper = [](const std::string& name, uint32_t width, uint32_t length) {
    Bytes e(custompaperlist::kEntrySize);
    std::memcpy(FieldBytes(e.data(), custompaperlist::Name), name.data(), name.size());
    WriteField(e.data(), custompaperlist::Width, width);
    WriteField(e.data(), custompaperlist::Length, length);
    return e;
  };
  auto join = [](std::initializer_list<Bytes> entries) {
    Bytes out;
    for (const Bytes& e : entries) out.insert(out.end(), e.begin(), e.end());
    return out;
  };
  const Bytes a = paper("A", 100, 200), c = paper("C", 300, 400);
  // Code 296 stands for the first custom paper, so code minus 296 is the index. B, added behind A
  // and C, gets index 2 and code 298. The A of 9 x 9 meets another A of 100 x 200 and joins as
  // A_0. In the third row 297 names C, which the printer has at index 1, so the code stays and the
  // unused X is not added. 299 would be index 3 in a list of one, so code and list stay as they
  // came.
  struct Case {
    const char* what;
    Bytes own;
    uint32_t paperCode;
    Bytes list;
    int16_t expectedPaper;
  } cases[] = {
      {"a new name", join({paper("B", 1, 2)}), 296, join({a, c, paper("B", 1, 2)}), 298},
      {"a taken name", join({paper("A", 9, 9)}), 296, join({a, c, paper("A_0", 9, 9)}), 298},
      {"the same paper", join({paper("X", 0, 0), paper("C", 300, 400)}), 297, join({a, c}), 297},
      {"an index past the own list", join({paper("B", 1, 2)}), 299, {}, 299},
  };
  const uint32_t two = 2;
  ASSERT_TRUE(pd_[1].SetPrinterDataValue(custompaperlist::kCountValue, REG_DWORD, &two, 4));
  const Bytes printerList = join({a, c});
  // 96 bytes are the two entries of 48; count and data are separate values and have to agree.
  ASSERT_TRUE(pd_[1].SetPrinterDataValue(custompaperlist::kDataValue, REG_BINARY, printerList.data(), 96));
  for (const Case& c : cases) {
    qvpfile::Entry e;
    e.name = "Paper";
    e.scalars = U32s({taggedrecord::kPaperSizeTag, c.paperCode});
    e.items = {{custompaperlist::kDataValue, REG_BINARY, c.own}};
    std::string error;
    ASSERT_TRUE(qvpfile::ImportEntry(store_[1], e, 8, &error)) << c.what << error;
    Bytes imported = store_[1].ReadWholeItem(nullptr, 8, profileitems::kDefaultDevMode);
    EXPECT_EQ(Dm(imported)->dmPaperSize, c.expectedPaper) << c.what;
    EXPECT_EQ(store_[1].ReadWholeItem(nullptr, 8, custompaperlist::kDataValue), c.list.empty() ? c.own : c.list)
        << c.what;
    // Each case imports to number 8 again, so the items are cleared and none can pass for the next
    // case's.
    EXPECT_TRUE(store_[1].DeleteProfileItems(nullptr, 8));
  }
  // The printer's own list is left as it is.
  uint32_t size = 96;
  Bytes now(96);
  ASSERT_TRUE(pd_[1].GetPrinterDataValue(custompaperlist::kDataValue, now.data(), &size));
  EXPECT_EQ(now, printerList);
}

}  // namespace
