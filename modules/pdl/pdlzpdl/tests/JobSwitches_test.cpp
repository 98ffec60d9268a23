// The machine-wide switches, the text tests and the job-information calls of the chain's
// plug-in members.
#include <string>
#include <vector>

#include "JobControlFixture.h"
#include "ObjFontDouble.h"
#include "fsmain/ApiFeatureSet.h"
#include "jobcontrol/JobInfoMember.h"
#include "platform/storereads.h"
#include "printerdata/PrinterData.h"
#include "umcore/ApiPlugInWrapFS.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ChainOpRecords.h"

namespace {

namespace M = modelrec::Model;

struct EnvelopeCall {
  std::string member;
  uint8_t language;
  DriverSettingsRecord* settings;
  int stage, value;
  bool operator==(const EnvelopeCall&) const = default;
};

// A wrapped plug-in as the chain holds it; it records the job envelope calls it receives.
class WrappedPlugIn : public CApiPlugInWrapFS {
 public:
  WrappedPlugIn(std::string name, std::vector<EnvelopeCall>* calls, int kind = kFeatureSetPlugIn)
      : m_name(std::move(name)), m_calls(calls), m_kind(kind) {}
  void Attach(CApiPrintJob*) override {}
  void PageSettingsChanged() override {}
  void SetIndex(int) override {}
  int GetIndex() override { return 0; }
  const PriorityTable* GetPriorityTable() override { return nullptr; }
  bool IsKind(int kind) override { return kind == m_kind; }
  int StartDoc(int) override { return 0; }
  int StartPage(int, uint64_t) override { return 0; }
  int EndPage(int, uint8_t) override { return 0; }
  int EndDoc(int) override { return 0; }
  int TextOut(int, TextOutOp*) override { return 0; }
  int StretchBlt(int, StretchBltOp*) override { return 0; }
  int BitBlt(int, BitBltOp*) override { return 0; }
  int Paint(int, PaintOp*) override { return 0; }
  int Polyline(int, PolylineOp*) override { return 0; }
  int FillRects(int, FillRectsOp*) override { return 0; }
  int FillPath(int, FillPathOp*) override { return 0; }
  int StrokePath(int, StrokePathOp*) override { return 0; }
  int StrokeAndFillPath(int, StrokeAndFillPathOp*) override { return 0; }
  int PassThrough(int, PassThroughOp*) override { return 0; }
  int DownloadFont(int, DownloadFontOp*) override { return 0; }
  int FillRegion(int, FillRegionOp*) override { return 0; }
  bool OnJobEnvelope(uint8_t language, DriverSettingsRecord* settings, int stage, int value) override {
    m_calls->push_back({m_name, language, settings, stage, value});
    return true;
  }

 private:
  std::string m_name;
  std::vector<EnvelopeCall>* m_calls;
  int m_kind;
};

// A member from outside that answers kind 1: it takes the envelope at its third own slot.
class KindOneMember : public CApiJobInfoMember {
 public:
  explicit KindOneMember(std::vector<EnvelopeCall>* calls) : m_calls(calls) {}
  void Attach(CApiPrintJob*) override {}
  void PageSettingsChanged() override {}
  void SetIndex(int) override {}
  int GetIndex() override { return 0; }
  const PriorityTable* GetPriorityTable() override { return nullptr; }
  bool IsKind(int kind) override { return kind == kFeatureSetJobInfo; }
  void Reserved7() override {}
  void Reserved8() override {}
  bool OnJobEnvelope(uint8_t language, DriverSettingsRecord* settings, int stage, int value) override {
    m_calls->push_back({"kind 1", language, settings, stage, value});
    return true;
  }

 private:
  std::vector<EnvelopeCall>* m_calls;
};

class JobSwitches : public pdltest::JobControlTest {
 protected:
  // The printer value "UniversalZembriaDevice", written as the printer's administration does.
  void SetUniversalDevice(int value) {
    CPrinterData admin;
    ASSERT_TRUE(admin.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    ASSERT_TRUE(admin.SetUniversalZembriaDevice(value));
  }
};

TEST_F(JobSwitches, ZorbitalkSwitch) {
  EXPECT_TRUE(pdl.IsZorbitalkEnabled(job)) << "no registry value: on";
  SetMachineSwitch("IsZorbitalk", 0);
  pdl.ForgetMachineSwitches();  // the next document
  EXPECT_FALSE(pdl.IsZorbitalkEnabled(job));
  SetMachineSwitch("IsZorbitalk", 1);
  pdl.ForgetMachineSwitches();
  EXPECT_TRUE(pdl.IsZorbitalkEnabled(job));
  WriteField(Model(), M::FlagsD, uint8_t{1u << 6});
  EXPECT_FALSE(pdl.IsZorbitalkEnabled(job)) << "the model takes no commands";

  // The universal driver: only the printer's value decides.
  Data()->SetUniversalFlag(true);
  SetUniversalDevice(1);
  EXPECT_TRUE(pdl.IsZorbitalkEnabled(job));
  SetUniversalDevice(0);
  WriteField(Model(), M::FlagsD, uint8_t{0});
  EXPECT_FALSE(pdl.IsZorbitalkEnabled(job));
  Data()->SetUniversalFlag(false);
}

// The machine's switch is read from the store once per document: later asks of the document
// answer what it read while the store's value changes, and ask nothing of the store; the
// next document (or another job) reads it again. The model's bit is asked each time.
TEST_F(JobSwitches, TheZorbitalkSwitchIsReadOncePerDocument) {
  SetMachineSwitch("IsZorbitalk", 0);
  EXPECT_FALSE(pdl.IsZorbitalkEnabled(job));
  SetMachineSwitch("IsZorbitalk", 1);
  const uint64_t reads = platform::StoreReadCount();
  EXPECT_FALSE(pdl.IsZorbitalkEnabled(job)) << "the document's later ask read the store again";
  EXPECT_FALSE(pdl.IsZorbitalkEnabled(job));
  EXPECT_EQ(platform::StoreReadCount(), reads);
  pdl.ForgetMachineSwitches();
  EXPECT_TRUE(pdl.IsZorbitalkEnabled(job)) << "the next document kept the old switch";
  WriteField(Model(), M::FlagsD, uint8_t{1u << 6});
  EXPECT_FALSE(pdl.IsZorbitalkEnabled(job)) << "the model takes no commands";
  WriteField(Model(), M::FlagsD, uint8_t{0});
  SetMachineSwitch("IsZorbitalk", 0);
  EXPECT_TRUE(pdl.IsZorbitalkEnabled(job));
  pdltest::JobControl other;
  EXPECT_FALSE(other.IsZorbitalkEnabled(job)) << "another object reads the store";
  SetMachineSwitch("IsZorbitalk", 1);
}

// The document's machine switches are read together at its first ask of any of them, each
// value once (in the one form that answers it), and the document's later asks, the colour page
// log's included, read nothing more; the values keep their meanings (the colour log only at 1).
TEST_F(JobSwitches, TheDocumentsMachineSwitchesAreReadTogetherOnce) {
  struct Case {
    DWORD zorbitalk, colourLog, outlineOff;
    bool zorbitalkOn, colourLogOn;
  };
  for (const Case& c : {Case{1, 1, 1, true, true}, Case{0, 2, 0, false, false}, Case{7, 0, 3, true, false}}) {
    SetMachineSwitch("IsZorbitalk", c.zorbitalk);
    SetMachineSwitch("IsColorPageCounterLog", c.colourLog);
    SetMachineSwitch("DisableOutlineFont", c.outlineOff);
    pdl.ForgetMachineSwitches();
    platform::StartStoreReadLog();
    EXPECT_EQ(pdl.IsColorPageCounterLog(job), c.colourLogOn);
    EXPECT_EQ(pdl.IsZorbitalkEnabled(job), c.zorbitalkOn);
    const uint64_t statements = platform::StoreStatementCount();
    EXPECT_EQ(pdl.IsColorPageCounterLog(job), c.colourLogOn);
    EXPECT_EQ(pdl.IsZorbitalkEnabled(job), c.zorbitalkOn);
    EXPECT_EQ(platform::StoreStatementCount(), statements) << "a later ask went to the store";
    std::vector<std::string> read;
    for (const platform::StoreRead& r : platform::StopStoreReadLog())
      read.push_back(std::string(r.name.begin() + static_cast<std::ptrdiff_t>(r.name.rfind(u'\\') + 1), r.name.end()) +
                     " " + std::to_string(r.count));
    EXPECT_EQ(read, (std::vector<std::string>{"DisableOutlineFont 1", "IsColorPageCounterLog 1", "IsZorbitalk 1"}))
        << c.zorbitalk << " " << c.colourLog << " " << c.outlineOff;
  }
  SetMachineSwitch("IsZorbitalk", 1);
  SetMachineSwitch("IsColorPageCounterLog", 0);
  SetMachineSwitch("DisableOutlineFont", 0);
}

TEST_F(JobSwitches, UnicodeSwitch) {
  EXPECT_TRUE(pdl.IsUnicodeModel(job));
  SetMachineSwitch("IsUnicodeModel", 7);
  EXPECT_TRUE(pdl.IsUnicodeModel(job));
  SetMachineSwitch("IsUnicodeModel", 0);
  EXPECT_FALSE(pdl.IsUnicodeModel(job));
}

TEST(JobSwitchesText, PrintableText) {
  const struct {
    const char* text;
    bool printable;
  } cases[] = {{"", true}, {"Report 1.docx", true}, {"caf\xe9", true}, {"a\"b", false}, {"a\tb", false},
               {"\x1f", false}, {"\x7f", true}};
  pdltest::JobControl pdl;
  for (const auto& c : cases) EXPECT_EQ(pdl.IsPrintableText(c.text), c.printable) << c.text;
}

TEST_F(JobSwitches, JobInfoCallsReachThePlugInMembers) {
  std::vector<EnvelopeCall> calls;
  CObjArray<CApiCommonFeatureSet>* chain = job->GetFeatureSets();
  ASSERT_EQ(chain->GetCount(), 0);
  chain->InsertAt(new WrappedPlugIn("plug-in", &calls), 1, -1);
  pdl.CallJobInfoPlugIns(job, 1, -1);
  EXPECT_TRUE(calls.empty()) << "a chain of one member is not called";

  WriteField(SetupValues(), SetupField::PdlId, uint8_t{3});
  chain->InsertAt(new WrappedPlugIn("main", &calls, kFeatureSetMain), 1, 0);
  chain->InsertAt(new KindOneMember(&calls), 1, -1);
  pdl.CallJobInfoPlugIns(job, kJobEnvelopeHeader, -1);
  pdl.CallJobInfoPlugIns(job, kJobEnvelopeEnd, -1);
  const std::vector<EnvelopeCall> expected = {
      {"plug-in", 3, Settings(), 1, -1}, {"kind 1", 3, Settings(), 1, -1},
      {"plug-in", 3, Settings(), 2, -1}, {"kind 1", 3, Settings(), 2, -1}};
  EXPECT_EQ(calls, expected);
}

TEST_F(JobSwitches, JobInfoCallsReachAPlugInModule) {
  WriteRecords({jobtest::MemberA(1), {"FeatureSet", 2, "TestPlugIn122.dll", "CTestFeatureSet"}});
  CPrintJob* withPlugIn = StartJob();
  ASSERT_NE(withPlugIn, nullptr);
  ASSERT_EQ(withPlugIn->GetFeatureSets()->GetCount(), 2);
  WriteField(withPlugIn->GetPrinterData()->GetSetupData(), SetupField::PdlId, uint8_t{3});
  TakeLog();
  pdl.CallJobInfoPlugIns(withPlugIn, kJobEnvelopeHeader, -1);
  pdl.CallJobInfoPlugIns(withPlugIn, kJobEnvelopeEnd, -1);
  std::vector<std::string> envelope;
  for (const std::string& line : TakeLog())
    if (line.find("OnJobEnvelope") != std::string::npos) envelope.push_back(line);
  EXPECT_EQ(envelope, (std::vector<std::string>{"plug-in OnJobEnvelope 3 1 -1", "plug-in OnJobEnvelope 3 2 -1"}));
}

// A TrueType font's tables as its font manager reads them: only the "maxp" table is there.
class FontTablesDouble : public CApiFontManager {
 public:
  explicit FontTablesDouble(uint16_t glyphs) {
    maxp = {0, 0, 0x50, 0, static_cast<uint8_t>(glyphs >> 8), static_cast<uint8_t>(glyphs & 0xFF)};
  }
  uint32_t ReadFontData(uint32_t table, uint32_t offset, void* buffer, uint32_t size) override {
    if (table != ('m' | 'a' << 8 | 'x' << 16 | uint32_t{'p'} << 24) || offset != 0) return 0;
    if (!buffer) return static_cast<uint32_t>(maxp.size());
    if (size < maxp.size()) return 0;
    std::memcpy(buffer, maxp.data(), maxp.size());
    return static_cast<uint32_t>(maxp.size());
  }
  void SetFont(CApiObjFont*) override {}
  void ResetUsedChars() override {}
  int32_t FilterNewChars(WCHAR*, int32_t) override { return 0; }
  uint32_t GetMaxGlyphBufferSize(const WCHAR*, int32_t, int32_t) override { return 0; }
  uint32_t GetMaxGlyphBufferSizeForText(const WCHAR*, const MAT2*, int32_t) override { return 0; }
  uint32_t GetMaxGlyphDataSizeByIndex(const WCHAR*, int32_t) override { return 0; }
  uint32_t GetMaxGlyphDataSize(const WCHAR*, int32_t, int32_t) override { return 0; }
  uint32_t GetGlyph(uint16_t, void*, uint32_t, GLYPHMETRICS*, int32_t) override { return 0; }
  uint32_t GetGlyphTransformed(uint16_t, void*, uint32_t, GLYPHMETRICS*, const MAT2*, int32_t) override { return 0; }
  uint32_t RenderGlyphBitmap(uint16_t, void*, uint32_t, GLYPHMETRICS*) override { return 0; }
  uint32_t GetGlyphData(uint16_t, int32_t, void*) override { return 0; }
  uint32_t GetGlyphDataByIndex(uint16_t, void*) override { return 0; }
  uint16_t GetGlyphIndex(uint16_t) override { return 0; }
  uint16_t GetVerticalGlyphIndex(uint16_t index) override { return index; }
  const TEXTMETRICW* GetTextMetricsWide() override { return nullptr; }
  const TEXTMETRICA* GetTextMetricsNarrow() override { return nullptr; }
  uint32_t GetTextAlignment() override { return 0; }
  BOOL GetABCWidths(uint32_t, uint32_t, ABC*) override { return FALSE; }
  BOOL GetAdvanceWidths(uint32_t, uint32_t, int32_t*) override { return FALSE; }
  BOOL GetAdvanceWidthsFloat(uint32_t, uint32_t, float*) override { return FALSE; }
  uint32_t GetKernPairs(uint32_t, KERNINGPAIR*) override { return 0; }
  uint32_t GetOutlineMetricsWide(uint32_t, OUTLINETEXTMETRICW*) override { return 0; }
  uint32_t GetOutlineMetricsNarrow(uint32_t, OUTLINETEXTMETRICA*) override { return 0; }
  uint32_t GetLanguageInfo() override { return 0; }
  int32_t GetFaceNameWide(int32_t, WCHAR*) override { return 0; }
  int32_t GetFaceNameNarrow(int32_t, char*) override { return 0; }
  uint16_t GetFontCodePage() override { return 1252; }
  int32_t GetCharsetCodePage(uint16_t) override { return 1252; }
  uint8_t GetFontCharset() override { return 0; }
  bool IsBoldSimulated() override { return false; }
  bool IsRotatedBoldSimulated() override { return false; }
  uint32_t RenderTextBitmap(const WCHAR*, uint16_t, void*, uint32_t, GLYPHMETRICS*) override { return 0; }

 private:
  std::vector<uint8_t> maxp;
};

// A font of the text run for the glyph test: its description and, when given, its tables.
using FontDouble = ObjFontDouble;

bool BeyondGlyphCount(FontDouble& font, std::u16string_view codes) {
  TextOutOp run{};
  run.font = &font;
  run.text = codes.data();
  run.textLength = static_cast<uint32_t>(codes.size());
  pdltest::JobControl pdl;
  return pdl.HasCodesBeyondGlyphCount(&run);
}

TEST(JobSwitchesText, CodesInTheUserDefinedAreas) {
  const struct {
    uint8_t charset;
    uint32_t flags;
    WCHAR code;
    bool beyond;
  } cases[] = {
      {128, 0, 0xE000, true},  {128, 0, 0xE757, true},  {128, 0, 0xE758, false}, {128, 0, 0xDFFF, false},
      {129, 0, 0xE0BB, true},  {129, 0, 0xE0BC, false}, {134, 0, 0xEDE7, true},  {136, 0, 0xF848, true},
      {136, 0, 0xF849, false}, {0, 0, 0xE000, false},   {128, kFontInfoDevice, 0xE000, false},
      {128, kFontInfoTrueType, 0xE000, false},  // no font tables to read: falls back to false
  };
  pdltest::JobControl pdl;
  for (const auto& c : cases) {
    FontDouble font;
    font.info.charset = c.charset;
    font.info.flags = c.flags;
    const WCHAR text[] = {u'A', c.code};
    TextOutOp run{};
    run.font = &font;
    run.text = text;
    run.textLength = 2;
    EXPECT_EQ(pdl.HasCodesBeyondGlyphCount(&run), c.beyond) << int{c.charset} << " " << std::hex << uint32_t{c.code};
  }
}

TEST(JobSwitchesText, CodesBeyondATrueTypeFontsGlyphs) {
  FontTablesDouble tables(0x0102);  // 258 glyphs, stored big-endian
  FontDouble font;
  font.info.flags = kFontInfoTrueType;
  font.info.charset = 128;
  font.manager = &tables;
  EXPECT_FALSE(BeyondGlyphCount(font, u"AB\u0101"));
  EXPECT_TRUE(BeyondGlyphCount(font, u"A\u0102"));
  FontTablesDouble large(0xF000);
  font.manager = &large;
  EXPECT_FALSE(BeyondGlyphCount(font, u"\ue000")) << "a TrueType font's glyphs decide, not the user-defined area";
}

}  // namespace
