// Preparing the driver's settings record on a sample model: a fresh record with the model's
// defaults, and records of older versions carried forward in place.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "controlsets/DriverSettings.h"
#include "FsMainFixture.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"
#include "controlsets/MainControlSets.h"

namespace {

// One field of the record by name, offset and width, with its value.
struct Field {
  const char* name;
  size_t offset;
  size_t width;
  int64_t value;
};
#define WANT(name, value) Field{#name, offsetof(DriverSettingsFields, name), sizeof(DriverSettingsFields::name), value}

// The field's bytes, compared with the expected value cut to the field's width.
uint64_t Read(const void* record, const Field& f) {
  uint64_t v = 0;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + f.offset, f.width);
  return v;
}

uint64_t Cut(const Field& f) {
  return f.width >= 8 ? static_cast<uint64_t>(f.value) : static_cast<uint64_t>(f.value) & ((uint64_t{1} << (8 * f.width)) - 1);
}

void Write(void* record, const Field& f) { std::memcpy(static_cast<uint8_t*>(record) + f.offset, &f.value, f.width); }

std::string Differences(const void* record, const std::vector<Field>& expected) {
  std::string out;
  for (const Field& f : expected)
    if (Read(record, f) != Cut(f))
      out += std::string(f.name) + "=" + std::to_string(Read(record, f)) + " (expected " + std::to_string(Cut(f)) + ") ";
  return out;
}

class DriverSettingsPrepare : public FsMainPrinter {
 protected:
  DriverSettingsFields* Prepare() {
    EXPECT_EQ(collection.PreparePrivateBlock(&pd), &collection);
    return reinterpret_cast<DriverSettingsFields*>(pd.FindDevModeRecord(1, 0));
  }
  CMainControlSets collection{nullptr};
};

TEST_F(DriverSettingsPrepare, AddsTheModelDefaultsAndThePosterRecord) {
  DriverSettingsFields* r = Prepare();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->head.dwTag, kDevmodeRecordTag);
  EXPECT_EQ(r->head.wVersion, 324);
  EXPECT_EQ(r->head.dwLength, sizeof(DriverSettingsRecord));
  const SetupData* setup = pd.GetSetupData();
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(r->PdlCode, ReadField(setup, SetupField::PdlId));
  EXPECT_EQ(Differences(r, {WANT(DuplexBinding, 2), WANT(PageListMode, 4), WANT(ZoomPercent, 100), WANT(ScalingPercent, 100),
                            WANT(CopyCount, 1), WANT(NupPages, 1), WANT(NupOrder, 12), WANT(CellSpacing, 30), WANT(Staple, 2),
                            WANT(Punch, 2), WANT(Setting544, -1), WANT(ColorAdjListId, 2), WANT(StatusMonitor, 2),
                            WANT(UniversalPaperCode, 999), WANT(Setting1004, 3), WANT(BindingEdge, 1 << 10),
                            WANT(BindingWord2, 10), WANT(BookletFold, 0x104), WANT(ColorProfileChoice, 0x30)}),
            "");
  EXPECT_STREQ(r->JobStorageCode, "") << "no access code comes with the record";
  // A4 monochrome model: the paper matches the DEVMODE's paper, the metrics come from it.
  const DEVMODEW* dm = pd.GetDevMode();
  const ModelCapabilityRecord* paper = pd.FindCapability(modelrec::kCatPaper, r->PaperSizeIndex);
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(static_cast<int16_t>(ReadField(paper, modelrec::Paper::Code)), dm->dmPaperSize);
  EXPECT_EQ(r->PrintSizeIndex, r->PaperSizeIndex);
  EXPECT_EQ(r->PaperMetrics[0], ReadField(paper, modelrec::Paper::Geometry));
  EXPECT_EQ(std::memcmp(r->PaperMetrics, r->PaperMetricsCopy, sizeof r->PaperMetrics), 0);
  EXPECT_TRUE(r->ResolutionX == 300 || r->ResolutionX == 600 || r->ResolutionX == 1200);
  EXPECT_EQ(r->ResolutionX, r->ResolutionY);
  EXPECT_EQ(r->ColorMode, 0);  // monochrome model
  const DevmodePrivateRecord* poster = pd.FindDevModeRecord(posterblock::kId, 0);
  ASSERT_NE(poster, nullptr);
  EXPECT_EQ(poster->dwLength, posterblock::kSize);
  EXPECT_EQ(ReadField(poster, posterblock::Layout), posterblock::kOneByOne);
  EXPECT_EQ(ReadField(poster, posterblock::TileCount), 1u);
  // The fresh record passes its own validation.
  EXPECT_TRUE(collection.ConvertPrivateBlock(&pd, pd.GetDevMode(), pd.GetDevMode()));
}

// Finisher classes 3 and 5 with the storage flag default to job storage mode 8; the class is
// a 16-bit word, whatever the bytes after it hold.
TEST_F(DriverSettingsPrepare, JobStorageDefaultReadsTheFinisherClassAsAWord) {
  struct Case {
    uint16_t finisherClass, nextWord;
    bool mode8;
  };
  for (const Case c : {Case{3, 0, true}, Case{5, 0x0107, true}, Case{3, 0xFFFF, true}, Case{4, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.finisherClass << " followed by " << c.nextWord);
    pd.DeleteDevModeRecord(1, 0);
    SetModelField<uint16_t>(modelrec::Model::FinisherClass, c.finisherClass);
    SetModelField<uint16_t>(modelrec::Model::FinisherClass.end(), c.nextWord);
    SetModelField<uint32_t>(modelrec::Model::FlagsA, ModelFieldOf<uint32_t>(modelrec::Model::FlagsA) | modelrec::ModelBit::CollatesItself);
    DriverSettingsFields* r = Prepare();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->JobStorage == 8, c.mode8) << r->JobStorage;
  }
}

TEST_F(DriverSettingsPrepare, ReplacesARecordOfAnUnknownVersion) {
  DriverSettingsFields old = {};
  old.head = {kDevmodeRecordTag, 1, 0, 250, 0, sizeof(DriverSettingsRecord)};
  old.CopyCount = 77;
  ASSERT_TRUE(pd.AddDevModeRecord(&old.head));
  DriverSettingsFields* r = Prepare();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->head.wVersion, 324);
  EXPECT_EQ(Read(r, WANT(CopyCount, 1)), 1u);
}

// A record written by an older driver: head of that version and the fields it held.
struct UpgradeCase {
  uint16_t version;
  std::vector<Field> before;
  std::vector<Field> after;
};

std::vector<Field> CommonValidFields() {
  return {WANT(DuplexBinding, 3), WANT(ZoomPercent, 100), WANT(ScalingPercent, 150), WANT(CopyCount, 7), WANT(NupPages, 4),
          WANT(NupOrder, 3), WANT(ResolutionX, 600), WANT(ResolutionY, 600), WANT(ResolutionCode, 2), WANT(DefaultPrintQuality, 1),
          WANT(Setting544, -1), WANT(BookletFold, 0x104), WANT(PrintSizeFlags, int64_t{1} << 31 | 20 << 7 | 20 << 19)};
}

uint32_t HalftoneOf(const std::vector<Field>& fields) {
  for (const Field& f : fields)
    if (f.offset == offsetof(DriverSettingsFields, HalftoneFlags)) return static_cast<uint32_t>(f.value);
  return 0;
}

class DriverSettingsUpgrade : public DriverSettingsPrepare, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(DriverSettingsUpgrade, CarriesTheRecordForwardInPlace) {
  const UpgradeCase& c = GetParam();
  DriverSettingsFields old = {};
  old.head = {kDevmodeRecordTag, 1, 0, c.version, 0, sizeof(DriverSettingsRecord)};
  old.BindingEdge = 2 << 10;
  old.PdlCode = ReadField(pd.GetSetupData(), SetupField::PdlId);
  for (const Field& f : CommonValidFields()) Write(&old, f);
  for (const Field& f : c.before) Write(&old, f);
  ASSERT_TRUE(pd.AddDevModeRecord(&old.head));
  DriverSettingsFields* r = Prepare();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->head.wVersion, 324);
  EXPECT_EQ(r->head.dwLength, sizeof(DriverSettingsRecord));
  EXPECT_EQ(Differences(r, CommonValidFields()), "");
  EXPECT_EQ(Differences(r, c.after), "");
  if (c.version <= 288) {
    // Bits 0 and 2 set, bit 1 clear, bit 3 only for the English user interface, bits 4-19
    // clear; the bits above are kept.
    const uint32_t expected = (HalftoneOf(c.before) & ~0xFFFFFu) | 0x5u | (pd.GetUILanguage() == 1033 ? 0x8u : 0u);
    EXPECT_EQ(r->HalftoneFlags, expected);
  }
  EXPECT_EQ(r->PolicyUserName[0], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, DriverSettingsUpgrade,
    ::testing::Values(
        // 284: halftone reset (UI language decides bit 3 only), image bits 10-12 and colour
        // bits 11-15 cleared, the 296 and 299-303 steps, binding edge reset. (A record that
        // fails validation, image bit 13 for one, is relabelled without these steps.)
        UpgradeCase{284,
                    {WANT(HalftoneFlags, 0x3055552), WANT(ImageFlags, 0x1C01), WANT(ColorFlags, 0xF810), WANT(Setting840, 9),
                     WANT(Setting844, 9), WANT(JobNameAppFlags, 0), WANT(BindingWord2, 0xF0), WANT(JobNameOverwrite, 1),
                     WANT(WatermarkExtentX, 1234), WANT(JobStorage, 2), WANT(PolicyFlags, 0x7F), WANT(PolicyChanges, 3)},
                    {WANT(ImageFlags, 0x0001), WANT(ColorFlags, 0x0010), WANT(Setting840, 0), WANT(Setting844, 0),
                     WANT(JobNameAppFlags, 1), WANT(BindingEdge, 1 << 10), WANT(BindingWord2, 0xFA), WANT(JobNameOverwrite, 0),
                     WANT(WatermarkExtentX, 0), WANT(PolicyFlags, 0), WANT(PolicyChanges, 0)}},
        // 300: only the 300, 303, 306, 313 and 324 steps; older steps leave their fields.
        UpgradeCase{300,
                    {WANT(HalftoneFlags, 0x21), WANT(ImageFlags, 0x0400), WANT(Setting840, 9), WANT(JobNameAppFlags, 0),
                     WANT(BindingEdge, 0x0A03), WANT(JobNameOverwrite, 1), WANT(JobStorage, 3), WANT(PolicyFlags, 1)},
                    {WANT(HalftoneFlags, 0x21), WANT(ImageFlags, 0x0400), WANT(Setting840, 9), WANT(JobNameAppFlags, 0),
                     WANT(BindingEdge, 1 << 10), WANT(JobNameOverwrite, 0), WANT(PolicyFlags, 0)}}));

TEST_F(DriverSettingsPrepare, UpgradeTurnsTheAccessCodeIntoDigits) {
  DriverSettingsFields old = {};
  old.head = {kDevmodeRecordTag, 1, 0, 312, 0, sizeof(DriverSettingsRecord)};
  for (const Field& f : CommonValidFields()) Write(&old, f);
  old.BindingEdge = 1 << SettingsBit::BindingClassShift;
  old.PdlCode = ReadField(pd.GetSetupData(), SetupField::PdlId);
  old.JobStorage = 2;
  std::memcpy(old.JobStorageCode, "9x\x03" "1", 4);
  ASSERT_TRUE(pd.AddDevModeRecord(&old.head));
  DriverSettingsFields* r = Prepare();
  ASSERT_NE(r, nullptr);
  const uint8_t expected[6] = {9, 0, 3, 1, 0, 0};
  EXPECT_EQ(std::memcmp(r->JobStorageCode, expected, 6), 0);
}

// A record built for PCL XL on a printer switched to PDL 4 loses the finishing and colour
// settings that language lacks, and still passes validation: it is carried by every later
// conversion instead of being dropped.
TEST_F(DriverSettingsPrepare, RecordMovedToPdl4StaysValid) {
  DriverSettingsFields* r = Prepare();
  ASSERT_NE(r, nullptr);
  r->PdlCode = 0;
  r->DuplexFlags = 0xB;
  r->DuplexBinding = 0x8000 | 3;
  r->BookletFlags = 0x1 | (2 << 4);
  r->Staple = 0x205;
  r->Punch = 0x8003;
  r->ColorMode = 2;
  r->CoverFlags = 0xF;
  pd.GetSetupData()->bytes[SetupField::PdlId] = 4;
  DEVMODEW* dm = pd.GetDevMode();
  EXPECT_TRUE(collection.ConvertPrivateBlock(&pd, dm, dm));
  EXPECT_EQ(Differences(r, {WANT(PdlCode, 4), WANT(DuplexFlags, 0x4), WANT(DuplexBinding, 0x8000 | 2), WANT(BookletFlags, 0),
                            WANT(Staple, 2), WANT(Punch, 2), WANT(ColorMode, 0), WANT(CoverFlags, 0), WANT(CopyCount, 1)}),
            "");
  EXPECT_EQ(dm->dmDuplex, 1);
  EXPECT_TRUE(collection.ConvertPrivateBlock(&pd, dm, dm)) << "the adjusted record validates";
}

// Validation repairs what it can; a second validation of the repaired record changes nothing.
TEST_F(DriverSettingsPrepare, ValidationIsIdempotent) {
  DriverSettingsFields* r = Prepare();
  ASSERT_NE(r, nullptr);
  const int papers = pd.CountCapabilities(modelrec::kCatPaper);
  r->PaperSizeIndex = static_cast<uint16_t>(papers + 5);  // past the list, as a stored record may hold
  r->CustomPaper[0].number = 3;
  r->CustomPaper[1].number = 5;
  r->CustomPaper[1].flags = 7;
  r->ScalingPercent = 900;
  r->InputBinIndex = 999;
  r->JobNameText[79] = 'x';
  DEVMODEW* dm = pd.GetDevMode();
  ASSERT_TRUE(collection.ConvertPrivateBlock(&pd, dm, dm));
  const DriverSettingsFields once = *r;
  ASSERT_TRUE(collection.ConvertPrivateBlock(&pd, dm, dm));
  EXPECT_EQ(std::memcmp(&once, r, sizeof once), 0);
  EXPECT_EQ(r->CustomPaper[0].number, once.CustomPaper[0].number);
  EXPECT_EQ(r->CustomPaper[1].number, once.CustomPaper[1].number);
}

// The settings record may follow a record of odd length in a stored private part; validated
// there, its fields are read and repaired where they lie (the instrumented build checks that
// nothing is accessed through a wider alignment than the record's).
TEST_F(DriverSettingsPrepare, ValidatesARecordAtAnOddOffset) {
  DriverSettingsFields* prepared = Prepare();
  ASSERT_NE(prepared, nullptr);
  prepared->CopyCount = 0;
  prepared->ColorProfilePrimaries[6] = 70000;
  const DEVMODEW* current = pd.GetDevMode();
  std::vector<uint8_t> block(size_t{current->dmSize} + current->dmDriverExtra);
  std::memcpy(block.data(), current, current->dmSize);
  DevmodePrivateRecord filler{kDevmodeRecordTag, 60000, 0, 1, 0, sizeof(DevmodePrivateRecord) + 1};
  uint8_t* at = block.data() + current->dmSize;
  std::memcpy(at, &filler, sizeof filler);
  std::memcpy(at + filler.dwLength, prepared, sizeof *prepared);
  auto* dm = reinterpret_cast<DEVMODEW*>(block.data());
  auto* r = reinterpret_cast<DriverSettingsFields*>(pd.LookupDevModeRecordById(dm, kDriverSettingsId));
  ASSERT_EQ(reinterpret_cast<uint8_t*>(r), at + filler.dwLength);
  EXPECT_FALSE(ValidateSettings(&pd, dm)) << "primary out of range";
  int32_t lastPrimary = -1;
  std::memcpy(&lastPrimary, reinterpret_cast<uint8_t*>(r) + offsetof(DriverSettingsFields, ColorProfilePrimaries) + 6 * 4,
              sizeof lastPrimary);
  EXPECT_EQ(lastPrimary, 0);
  EXPECT_EQ(Read(r, WANT(CopyCount, 1)), 1u);
}

// A printer data that fails with an exception once the record is prepared.
class ThrowingPrinterData : public CPrinterData {
 public:
  ModelRecord* GetModelInfo() override {
    if (fail) throw std::bad_alloc();
    return CPrinterData::GetModelInfo();
  }
  bool fail = false;
};

TEST(DriverSettingsConvert, AnExceptionOfThePrinterDataIsAFailedConversion) {
  const std::string dir = testmachine::Make();
  testmachine::AddPrinter(dir, "Mono", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
  ThrowingPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Mono", kEnvironmentX64, true, true, nullptr));
  DEVMODEW* dm = pd.GetDevMode();
  ASSERT_NE(dm, nullptr);
  pd.SetPrivateRecordsEditable(true);
  CMainControlSets collection(nullptr);
  ASSERT_NE(collection.PreparePrivateBlock(&pd), nullptr);
  pd.fail = true;
  bool converted = true;
  EXPECT_NO_THROW(converted = collection.ConvertPrivateBlock(&pd, dm, dm));
  EXPECT_FALSE(converted);
}

TEST_F(DriverSettingsPrepare, ValidationRefusesValuesOutsideTheirRanges) {
  ASSERT_NE(Prepare(), nullptr);
  struct Bad {
    const char* what;
    void (*spoil)(DriverSettingsFields*);
  };
  const Bad cases[] = {
      {"duplex binding", [](DriverSettingsFields* r) { r->DuplexBinding = 5; }},
      {"booklet value", [](DriverSettingsFields* r) { r->BookletFlags = 3 << 4; }},
      {"grayscale", [](DriverSettingsFields* r) { r->GrayscaleA = 101; }},
      {"pages per sheet", [](DriverSettingsFields* r) { r->NupPages = 26; }},
      {"resolution", [](DriverSettingsFields* r) { r->ResolutionX = 200; }},
      {"hue", [](DriverSettingsFields* r) { r->ColorAdjHue = 181; }},
      {"image bits 14-15", [](DriverSettingsFields* r) { r->ImageFlags |= 1u << SettingsBit::CmykModeShift; }},
      {"pdl code", [](DriverSettingsFields* r) { r->PdlCode = 12; }},
      {"gutter", [](DriverSettingsFields* r) { r->GutterA = 1.5; }},
      {"orientation class", [](DriverSettingsFields* r) { r->BindingEdge = 3 << 10; }},
      {"version", [](DriverSettingsFields* r) { r->head.wVersion = 283; }},
  };
  for (const Bad& b : cases) {
    auto* r = reinterpret_cast<DriverSettingsFields*>(pd.FindDevModeRecord(1, 0));
    const DriverSettingsFields saved = *r;
    b.spoil(r);
    EXPECT_FALSE(collection.ConvertPrivateBlock(&pd, pd.GetDevMode(), pd.GetDevMode())) << b.what;
    *r = saved;
  }
  auto* r = reinterpret_cast<DriverSettingsFields*>(pd.FindDevModeRecord(1, 0));
  r->ScalingPercent = 900;
  r->CopyCount = 0;
  r->JobNameText[79] = 'x';
  EXPECT_TRUE(collection.ConvertPrivateBlock(&pd, pd.GetDevMode(), pd.GetDevMode()));
  EXPECT_EQ(r->ScalingPercent, 500);
  EXPECT_EQ(Read(r, WANT(CopyCount, 1)), 1u);
  EXPECT_EQ(r->JobNameText[79], 0);
}

// The custom paper count is a 32-bit value: stored with fewer bytes it counts no custom size, so
// a print size index past the model's papers is repaired as without custom sizes.
TEST_F(DriverSettingsPrepare, ValidationTakesOnlyAWholeCustomPaperCount) {
  ASSERT_NE(Prepare(), nullptr);
  const int papers = pd.CountCapabilities(modelrec::kCatPaper);
  struct Stored {
    const char* what;
    std::vector<uint8_t> bytes;
    int64_t index;  // the print size index after validation
  };
  const Stored cases[] = {
      {"one byte", {5}, 0},
      {"two bytes", {5, 0}, 0},
      {"three bytes", {5, 0, 0}, 0},
      {"no bytes", {}, 0},
      {"a whole count", {5, 0, 0, 0}, papers},
  };
  for (const Stored& c : cases) {
    ASSERT_TRUE(pd.SetPrinterDataValue("JwCPSCount", REG_BINARY, c.bytes.data(), static_cast<uint32_t>(c.bytes.size())))
        << c.what;
    auto* r = reinterpret_cast<DriverSettingsFields*>(pd.FindDevModeRecord(1, 0));
    r->PrintSizeIndex = static_cast<uint16_t>(papers);
    EXPECT_TRUE(collection.ConvertPrivateBlock(&pd, pd.GetDevMode(), pd.GetDevMode())) << c.what;
    EXPECT_EQ(r->PrintSizeIndex, c.index) << c.what;
  }
}

// A settings record shorter than the current layout (an application's, or one cut short) is
// not valid; validation leaves it and the records behind it untouched instead of repairing
// fields that lie in its neighbours.
TEST_F(DriverSettingsPrepare, ValidationRefusesAShortRecordAndLeavesItsNeighbourAlone) {
  constexpr uint32_t kShortLength = offsetof(DriverSettingsFields, JobStorage);
  DriverSettingsFields full = {};
  full.head = {kDevmodeRecordTag, kDriverSettingsId, kDriverSettingsSubId, kDriverSettingsVersion, 0, kShortLength};
  full.DuplexBinding = 2;
  std::memset(full.JobNameText, 'j', sizeof full.JobNameText);
  ASSERT_TRUE(pd.AddDevModeRecord(&full.head));
  uint8_t neighbour[300];
  std::memset(neighbour, 0xAB, sizeof neighbour);
  const DevmodePrivateRecord neighbourHead = {kDevmodeRecordTag, 20001, 0, kDriverSettingsVersion, 0, sizeof neighbour};
  std::memcpy(neighbour, &neighbourHead, sizeof neighbourHead);
  ASSERT_TRUE(pd.AddDevModeRecord(reinterpret_cast<DevmodePrivateRecord*>(neighbour)));
  EXPECT_EQ(pd.FindDevModeRecord(kDriverSettingsId, kDriverSettingsSubId), nullptr) << "no record of its kind";
  const DevmodePrivateRecord* shortRecord =
      FindPrivateRecord(PrivatePartOfW(pd.GetDevMode()), kDriverSettingsId, kDriverSettingsSubId).shortRecord;
  const DevmodePrivateRecord* stored = pd.FindDevModeRecord(20001, 0);
  ASSERT_NE(shortRecord, nullptr);
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(reinterpret_cast<const uint8_t*>(stored), reinterpret_cast<const uint8_t*>(shortRecord) + kShortLength);

  DEVMODEW* dm = pd.GetDevMode();
  EXPECT_FALSE(collection.ConvertPrivateBlock(&pd, dm, dm));
  EXPECT_EQ(std::memcmp(stored, neighbour, sizeof neighbour), 0) << "the neighbouring record was written";
  EXPECT_EQ(std::memcmp(shortRecord, &full, kShortLength), 0) << "the short record was written";

  // Preparing the collection replaces the short record with a fresh one and keeps the neighbour.
  DriverSettingsFields* r = Prepare();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->head.dwLength, kDriverSettingsSize);
  stored = pd.FindDevModeRecord(20001, 0);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(std::memcmp(stored, neighbour, sizeof neighbour), 0);
}

}  // namespace

#undef WANT
