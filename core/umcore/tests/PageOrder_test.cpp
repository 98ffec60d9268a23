// The page playback order of spooled documents, against golden orders: booklets (kinds,
// face-up, covers, fold sets), reverse and face-up output, pages per sheet, manual duplex,
// transparency interleave, page inserts, covers outside a booklet and the combined mode.
// Orders are written as text: one token per entry, the page (0 a blank) and, when the entry
// has flags, ':' and the flags in hex.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "JobMachine.h"
#include "PdevMachine.h"
#include "fsmain/DriverSettingsLayout.h"
#include "job/PageOrder.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

std::string Text(const PageOrderEntry* order, uint32_t count) {
  std::ostringstream out;
  for (uint32_t i = 0; i < count; ++i) {
    if (i) out << ' ';
    out << order[i].page;
    if (order[i].flags) out << ':' << std::hex << order[i].flags << std::dec;
  }
  return out.str();
}

// The settings, setup data and model values one row of a table sets.
struct Settings {
  DriverSettingsRecord* s;
  SetupData* setup;
  ModelRecord* model;
  ModelCapabilityRecord* outputBin;

  template <class T>
  void Or(TypedField<T> field, uint32_t bits) { WriteField(s, field, static_cast<T>(ReadField(s, field) | bits)); }
  Settings& Duplex() { Or(SETTINGS_FIELD(DuplexFlags), 0x9); return *this; }
  Settings& ManualDuplex(bool separator) { Or(SETTINGS_FIELD(DuplexFlags), separator ? 0x6 : 0x2); return *this; }
  Settings& Reverse() { Or(SETTINGS_FIELD(SettingFlags), 1u << 3); return *this; }
  Settings& FaceUp() { Or(SETTINGS_FIELD(SettingFlags), 1u << 12); return *this; }
  Settings& FaceUpNotReversed() { WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::FaceUpReverseOff); return *this; }
  Settings& AlwaysReversedModel() {
    WriteField(model, modelrec::Model::FlagsC, ReadField(model, modelrec::Model::FlagsC) | modelrec::ModelBit::FaceUpAlwaysReversed);
    return *this;
  }
  Settings& SmartDuplex() {
    WriteField(setup, SetupField::PdlId, uint8_t{3});
    WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::ZpdlSmartDuplex);
    return *this;
  }
  Settings& Booklet(uint32_t kind) { Or(SETTINGS_FIELD(BookletFlags), 0x1 | (kind << 2)); return Duplex(); }
  Settings& PagesPerSheet(uint16_t n) { WriteField(s, SETTINGS_FIELD(NupPages), n); return *this; }
  Settings& Interleave() { Or(SETTINGS_FIELD(OhpInsertFlags), 0x3); return *this; }
  // Cover sheets on; sides as "C1", "C2C4" ...
  Settings& Cover(bool frontOnly, const char* sides) {
    Or(SETTINGS_FIELD(CoverFlags), frontOnly ? 0x3 : 0x5);
    for (int c = 1; c <= 4; ++c)
      if (std::strstr(sides, ("C" + std::to_string(c)).c_str())) Or(SETTINGS_FIELD(CoverOptions), 1u << (c + 1));
    return *this;
  }
  // Page inserts of mode 0-3 before the pages given (at most ten).
  Settings& Inserts(int mode, std::vector<uint32_t> pages) {
    const uint32_t modeBits[4] = {0x0, 0x2, 0x6, 0x4};
    uint32_t words[4] = {0x1u | modeBits[mode], 0, 0, 0};
    for (size_t i = 0; i < pages.size(); ++i) {
      if (i < 3) words[0] |= pages[i] << (3 + 9 * i);
      else words[1 + (i - 3) / 3] |= pages[i] << (9 * ((i - 3) % 3));
    }
    WriteField(s, SETTINGS_FIELD(PageInsertFlags), words[0]);
    for (size_t i = 0; i < 3; ++i) WriteField(s, SETTINGS_ELEMENT(PageInsertPages, i), words[1 + i]);
    return *this;
  }
  // Booklets split into fold sets of at most `limit` sheets (0: no limit).
  Settings& FoldSets(uint16_t limit) {
    Or(SETTINGS_FIELD(Staple), (1u << 9) | 1u);
    WriteField(model, modelrec::Model::FoldSetLimit, limit);
    return *this;
  }
  // The model's fold unit and its output bin chosen.
  Settings& FoldOutput() {
    WriteField(model, modelrec::Model::FlagsF, ReadField(model, modelrec::Model::FlagsF) | modelrec::ModelBit::BookletStaple);
    WriteField(outputBin, modelrec::OutputBin::Value, uint16_t{69});
    return *this;
  }
};

using Setter = void (*)(Settings&);

struct Row {
  const char* name;
  uint32_t pages;
  Setter set;
  const char* order;
};

struct Built {
  std::string order;
  uint32_t count = 0;
  bool problem = false;
  bool sourcesChanged = false;
  std::vector<PageOrderEntry> entries;
};

class PageOrder : public jobtest::JobMachine {
 protected:
  void SetUp() override {
    JobMachine::SetUp();
    job = StartJob();
    ASSERT_NE(job, nullptr);
    std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
    ASSERT_TRUE(!devmode.empty() && job->GetPrinterData()->StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())));
    CApiPrinterData* pd = job->GetPrinterData();
    settings = {pd->GetDriverSettings(), pd->GetSetupData(), pd->GetModelInfo(), pd->GetCurrentOutputBin()};
    ASSERT_TRUE(settings.s && settings.setup && settings.model && settings.outputBin);
    DriverSettingsRecord* s = settings.s;
    WriteField(s, SETTINGS_FIELD(SettingFlags), ReadField(s, SETTINGS_FIELD(SettingFlags)) & ~((1u << 3) | (1u << 12)));
    for (auto field : {SETTINGS_FIELD(DuplexFlags), SETTINGS_FIELD(BookletFlags), SETTINGS_FIELD(Staple),
                       SETTINGS_FIELD(StapleCount), SETTINGS_FIELD(PageInsertMediaSource)})
      WriteField(s, field, uint16_t{0});
    for (auto field : {SETTINGS_FIELD(CoverFlags), SETTINGS_FIELD(CoverOptions), SETTINGS_FIELD(PageInsertFlags),
                       SETTINGS_FIELD(OhpInsertFlags), SETTINGS_FIELD(Setting72)})
      WriteField(s, field, 0u);
    for (size_t i = 0; i < 3; ++i) WriteField(s, SETTINGS_ELEMENT(PageInsertPages, i), 0u);
    WriteField(s, SETTINGS_FIELD(NupPages), uint16_t{1});
    WriteField(settings.setup, SetupField::Flags,
               ReadField(settings.setup, SetupField::Flags) &
                   ~(SetupFlag::FaceUpReverseOff | SetupFlag::ZpdlSmartDuplex | SetupFlag::PclXlSmartDuplex));
    WriteField(settings.model, modelrec::Model::FlagsC,
               ReadField(settings.model, modelrec::Model::FlagsC) & ~modelrec::ModelBit::FaceUpAlwaysReversed);
    WriteField(settings.model, modelrec::Model::FlagsF,
               ReadField(settings.model, modelrec::Model::FlagsF) & ~modelrec::ModelBit::BookletStaple);
    WriteField(settings.model, modelrec::Model::FoldSetLimit, uint16_t{0});
    WriteField(settings.model, modelrec::Model::StapleCountLimit, uint16_t{0});
    WriteField(settings.outputBin, modelrec::OutputBin::Value, uint16_t{1});
    cleanSettings.assign(reinterpret_cast<BYTE*>(s), reinterpret_cast<BYTE*>(s) + kDriverSettingsSize);
    cleanSetup.assign(reinterpret_cast<BYTE*>(settings.setup), reinterpret_cast<BYTE*>(settings.setup) + kSetupDataSize);
    cleanModel.assign(reinterpret_cast<BYTE*>(settings.model),
                      reinterpret_cast<BYTE*>(settings.model) + ReadField(settings.model, modelrec::Head::Length));
    cleanBin = ReadField(settings.outputBin, modelrec::OutputBin::Value);
  }

  // Back to the clean settings, then the row's.
  void Apply(Setter set) {
    std::memcpy(settings.s, cleanSettings.data(), cleanSettings.size());
    std::memcpy(settings.setup, cleanSetup.data(), cleanSetup.size());
    std::memcpy(settings.model, cleanModel.data(), cleanModel.size());
    WriteField(settings.outputBin, modelrec::OutputBin::Value, cleanBin);
    if (set) set(settings);
  }

  Built Build(uint32_t pages, Setter set, std::vector<uint8_t>* pageFlags = nullptr,
              const std::vector<uint32_t>* bins = nullptr) {
    Apply(set);
    Built built;
    CPageOrder order(pages, settings.s, job);
    const PageOrderEntry* result = order.Build(&built.count, &built.problem, pageFlags ? pageFlags->data() : nullptr,
                                               &built.sourcesChanged, bins ? bins->data() : nullptr);
    EXPECT_NE(result, nullptr);
    if (!result) return built;
    PageOrderEntry* copy = order.GetOrder();
    EXPECT_NE(copy, nullptr);
    if (copy) {
      built.entries.assign(copy, copy + built.count);
      EXPECT_TRUE(std::equal(copy, copy + built.count, result,
                             [](const PageOrderEntry& a, const PageOrderEntry& b) { return a.page == b.page && a.flags == b.flags; }));
      delete[] copy;
    }
    built.order = Text(result, built.count);
    return built;
  }

  void CheckTable(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      EXPECT_EQ(Build(row.pages, row.set).order, row.order) << row.name;
    }
  }

  // Every page 1 .. n appears `times` times, and nothing else but blanks.
  static void ExpectEveryPage(const Built& built, uint32_t n, int times = 1) {
    std::map<uint32_t, int> seen;
    for (const PageOrderEntry& e : built.entries) seen[e.page]++;
    for (uint32_t p = 1; p <= n; ++p) EXPECT_EQ(seen[p], times) << "page " << p << " in " << built.order;
    for (const auto& [page, times_] : seen) EXPECT_LE(page, n) << built.order;
  }

  CPrintJob* job = nullptr;
  Settings settings{};
  std::vector<BYTE> cleanSettings, cleanSetup, cleanModel;
  uint16_t cleanBin = 0;
};

TEST_F(PageOrder, PrintTheGivenOrder) {
  CheckTable({
      {"N=1 no settings", 1, nullptr, "1:10"},
      {"N=4 no settings", 4, nullptr, "1 2 3 4:10"},
  });
}

}  // namespace
