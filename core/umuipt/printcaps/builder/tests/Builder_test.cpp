// The build of both sample printers' capabilities: the base file found by its name rule beside
// the data file, the cache and its copies, what a missing or damaged base file and a model
// table that cannot be loaded give, the model removals, the finisher availability, and the
// display texts without their mnemonic.
#include <filesystem>
#include <fstream>

#include "CapabilitiesFixture.h"
#include "zotest.h"

namespace capstest {
namespace {

namespace mb = modelrec::ModelBit;

// Tests share the machine that SetUpTestSuite makes, so a change to one of its files must be
// undone before the test ends. Edits to a printer's cached records need no undoing: they go with
// the SamplePrinter the test made.
class BuilderTest : public SampleMachineTest {};

// None of these is among the names the first test expects from the writers. That lets the test
// with no input bins use the same list to show that the base document came through although no
// writer ran.
const std::vector<std::string> kBaseFeatures = {
    "psk:JobCollateAllDocuments", "psk:JobDuplexAllDocumentsContiguously", "psk:PageScaling", "psk:JobBindAllDocuments",
    "psk:JobNUpAllDocumentsContiguously", "psk:PageWatermark"};

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(BuilderTest, BothPrintersGetValidCapabilitiesWithTheWrittenAndTheBaseFeatures) {
  // Checked apart from the builds, so that a schema error in the base file is told from one a
  // writer brings in; Build checks the finished document again.
  EXPECT_EQ(pstest::SchemaErrors(zotest::ReadHostFile(ZO_CAPABILITIES_BASE_FILE)), "") << "the installed base file";
  for (const char16_t* name : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    // A new printer and a new builder for each name: a shared builder would answer the second
    // printer from the first one's cache.
    const Built built = BuildEdited(name);
    ASSERT_EQ(built.result, S_OK);
    const std::vector<std::string> features = Caps(built.xml).FeatureNames();
    for (const char* written : {"psk:PageInputBin", "psk:PageMediaSize", "psk:PageMediaType", "psk:PageOutputBin",
                                "psk:PageResolution", "psk:PageOrientation", "psk:PageOutputColor",
                                "psk:PageTrueTypeFontMode", "zo:PagePatternScaling"})
      EXPECT_TRUE(Has(features, written)) << written;
    for (const std::string& base : kBaseFeatures) EXPECT_TRUE(Has(features, base)) << base;
    // A writer replaces the base file's feature: each name stands once.
    for (const std::string& f : features) EXPECT_EQ(std::count(features.begin(), features.end(), f), 1) << f;
    EXPECT_EQ(Caps(built.xml).Display("psk:PageInputBin"), "Paper Source:");
  }
}

TEST_F(BuilderTest, LaterRequestsAnswerCopiesOfTheFirstBuildThatCallersCannotChange) {
  SamplePrinter printer(testmachine::kMono);
  IQvPrintCapabilities builder;
  const Built first = Build(builder, printer);
  ASSERT_EQ(first.result, S_OK);
  // The document must have input bin options before the comparisons below mean anything; two equal
  // but empty texts would prove nothing about the cache.
  ASSERT_NE(Caps(first.xml).Constrained("psk:PageInputBin"), std::vector<std::string>{});

  // A setting changed after the first build does not show in later copies...
  const uint32_t installed = ReadField(printer.Setup(), SetupField::InstalledOptions);
  // Exclusive or flips the bit whatever the sample data holds, so this is a real change in either
  // state. The last expectation of this test relies on that.
  WriteField(printer.Setup(), SetupField::InstalledOptions, installed ^ SetupInstalledOption::Option1.mask);
  // ...and a caller's change of its copy does not reach the cache.
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  // Build opens and closes COM around its own call. This call goes to the builder directly, so the
  // test does the same and must release the document before CoUninitialize.
  IXMLDOMDocument2* copy = nullptr;
  ASSERT_EQ(builder.CreateCapabilities(nullptr, nullptr, &copy, nullptr), S_OK) << "the cache needs no arguments";
  {
    // The inner block ends the handler's life before the copy is read and released for the last
    // time.
    QvPTXMLHandler handler;
    ASSERT_EQ(handler.Attach(copy), S_OK);
    IXMLDOMElement* feature = nullptr;
    ASSERT_EQ(handler.FindFeature(nullptr, printschema::kKeywordsNamespace, u"PageMediaSize", &feature), S_OK);
    ASSERT_EQ(handler.RemoveChild(nullptr, feature), S_OK);
    feature->Release();
    handler.ReleaseRoot();
    // Two releases of copy are needed: this one for the reference that came with attaching the
    // handler, the one after XmlOf for the reference CreateCapabilities handed out. The document
    // must outlive this line, since its text is still read.
    copy->Release();
  }
  // Shows that the removal really changed the copy; otherwise the equality below would hold even
  // if callers were given the cached document itself.
  EXPECT_NE(XmlOf(copy), first.xml);
  copy->Release();
  CoUninitialize();

  // The same builder and the same edited printer: equal text here rules out both a rebuild from
  // the new setup data and a cache altered through the copy.
  const Built later = Build(builder, printer);
  EXPECT_EQ(later.result, S_OK);
  EXPECT_EQ(later.xml, first.xml);
  IQvPrintCapabilities fresh;
  EXPECT_NE(Build(fresh, printer).xml, first.xml) << "a new builder sees the changed installed options";
}

TEST_F(BuilderTest, TheBaseFileNameFollowsTheConfigurationFile) {
  // The rows that give QVBASE.xml are those whose file name, after the last backslash, begins with
  // a capital QV. Anything else falls back to VZBASE.xml, including a name of one character, an
  // empty text and null.
  const struct {
    const char16_t* config;
    const char16_t* base;
  } rows[] = {
      {u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QVUUQX64.DLL", u"QVBASE.xml"},
      {u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZUUQX64.dll", u"VZBASE.xml"},
      {u"C:\\drivers\\qvUUQX64.dll", u"VZBASE.xml"},   // compared exactly
      {u"C:\\drivers\\QvUUQX64.dll", u"VZBASE.xml"},
      {u"C:\\QVDRIVERS\\VZUUQX64.dll", u"VZBASE.xml"},  // the folder does not count
      {u"QVUUQX64.dll", u"QVBASE.xml"},                // a name without folder
      {u"C:\\drivers\\Q", u"VZBASE.xml"},
      {u"", u"VZBASE.xml"},
      {nullptr, u"VZBASE.xml"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(std::u16string(IQvPrintCapabilities::BaseFileNameFor(row.config)), row.base)
        << (row.config ? platform::Utf16ToUtf8(row.config) : "(null)");
}

TEST_F(BuilderTest, TheBaseFileIsLookedForBesideTheDataFile) {
  SamplePrinter printer(testmachine::kColour);
  IQvPrintCapabilities builder;
  WCHAR path[IQvPrintCapabilities::kPathChars];
  ASSERT_EQ(builder.GetBaseFileName(printer.GetPrinterHandle(), path), 0);
  // The name is appended to kDriverDirectory with nothing between, so that constant has to end in
  // its own separator.
  EXPECT_EQ(platform::Utf16ToUtf8(path), std::string(testmachine::kDriverDirectory) + "VZBASE.xml");
}

// The machine's base file replaced (or removed) for one test, put back afterwards.
class BaseFileSwap {
 public:
  // Only notes the path; the file stays as it is until Remove or Put is called.
  explicit BaseFileSwap(const std::string& machine) : m_file(zotest::DriverDirectory(machine) + "/VZBASE.xml") {}
  // Copies the installed base file again rather than contents saved earlier, so it also works
  // after Remove, and it runs when a failed ASSERT leaves the test early.
  ~BaseFileSwap() { zotest::ReplaceWithCopy(ZO_CAPABILITIES_BASE_FILE, m_file); }
  void Remove() { std::filesystem::remove(m_file); }
  void Put(const std::string& text) {
    const std::string temp = zotest::TempDir() + "/VZBASE.xml";  // this process's own: tests run side by side
    // The stream is a temporary that closes at the end of this statement, so the text is fully
    // written before the next line copies the file.
    std::ofstream(temp, std::ios::binary) << text;
    zotest::ReplaceWithCopy(temp, m_file);
  }

 private:
  std::string m_file;
};

TEST_F(BuilderTest, AMissingOrDamagedBaseFileGivesNoCapabilitiesAndIsReadAgainLater) {
  SamplePrinter printer(testmachine::kMono);
  IQvPrintCapabilities builder;
  {
    // The swap lives only in this block: its destructor puts the good file back before the
    // repaired build below, which uses the same builder.
    BaseFileSwap swap(machine);
    swap.Remove();
    EXPECT_EQ(Build(builder, printer).result, E_NOTIMPL);
    EXPECT_FALSE(builder.HasCachedDocument());
    swap.Put("<psf:PrintCapabilities xmlns:psf=\"urn:x\"><unclosed></psf:PrintCapabilities>");
    const Built damaged = Build(builder, printer);
    // S_FALSE counts as success for SUCCEEDED, so a caller must compare the exact value or look at
    // the document pointer to notice that it got nothing.
    EXPECT_EQ(damaged.result, S_FALSE);
    EXPECT_EQ(damaged.xml, "") << "no document for a base file that does not parse";
    EXPECT_FALSE(builder.HasCachedDocument()) << "a document that did not parse is never the cache";
  }
  const Built repaired = Build(builder, printer);
  EXPECT_EQ(repaired.result, S_OK);
  EXPECT_TRUE(Has(Caps(repaired.xml).FeatureNames(), "psk:PageMediaSize"));

  IXMLDOMDocument2* out = nullptr;
  IQvPrintCapabilities unbuilt;
  // Without a cache both the handle and the printer data are required. Each call leaves one out,
  // and out is checked after both to show that neither wrote to it.
  EXPECT_EQ(unbuilt.CreateCapabilities(nullptr, &printer, &out, nullptr), E_INVALIDARG);
  EXPECT_EQ(unbuilt.CreateCapabilities(printer.GetPrinterHandle(), nullptr, &out, nullptr), E_INVALIDARG);
  EXPECT_EQ(out, nullptr);
}

// A printer whose model offers no input bins: the tables cannot be loaded.
class NoInputBins : public SamplePrinter {
 public:
  using SamplePrinter::SamplePrinter;
  // Lookup and count are overridden together so that they agree: no record and a count of 0 for
  // input bins. Other categories pass through, so the model record is still found.
  ModelCapabilityRecord* FindCapability(uint16_t category, uint16_t item) override {
    return category == modelrec::kCatInputBin ? nullptr : SamplePrinter::FindCapability(category, item);
  }
  int CountCapabilities(uint16_t category) override {
    return category == modelrec::kCatInputBin ? 0 : SamplePrinter::CountCapabilities(category);
  }
};

TEST_F(BuilderTest, ATableThatCannotBeLoadedLeavesTheBareBaseDocumentAsTheCache) {
  NoInputBins printer(testmachine::kMono);
  IQvPrintCapabilities builder;
  const Built failed = Build(builder, printer);
  EXPECT_EQ(failed.result, S_FALSE);
  EXPECT_EQ(failed.xml, "");
  // The printer still has no input bins, so a second load would fail too; S_OK can only come from
  // the document the first request left behind.
  const Built later = Build(builder, printer);
  ASSERT_EQ(later.result, S_OK);
  const std::vector<std::string> features = Caps(later.xml).FeatureNames();
  EXPECT_FALSE(Has(features, "psk:PageMediaSize")) << "no writer ran";
  for (const std::string& base : kBaseFeatures) EXPECT_TRUE(Has(features, base)) << base;
  EXPECT_NE(later.xml.find("psk:LeftEdge"), std::string::npos) << "nothing was removed either";
}

TEST_F(BuilderTest, ModelFlagsTakePostersAndTheFeedingEdgeOut) {
  const struct {
    const char* what;
    Edit edit;
    // The poster is expected when its model bit is off, the feeding edge when its bit is on:
    // PosterUnavailable set gives false, BindingEdges set gives true.
    bool poster;
    bool feedingEdge;
  } rows[] = {
      {"poster unavailable, binding edges", All({ModelBits(mb::PosterUnavailable, true), ModelBits(mb::BindingEdges, true)}),
       false, true},
      {"posters, no binding edges", All({ModelBits(mb::PosterUnavailable, false), ModelBits(mb::BindingEdges, false)}),
       true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Built built = BuildEdited(testmachine::kColour, row.edit);
    const Caps caps(built.xml);
    EXPECT_EQ(caps.Feature("psk:PagePoster") != nullptr, row.poster);
    EXPECT_EQ(caps.Feature("psk:JobBindAllDocuments/zo:JobBindAllDocumentsFeedingEdge") != nullptr, row.feedingEdge);
    // The feeding edge is looked up inside this feature, so its absence counts only if the parent
    // is still there.
    EXPECT_NE(caps.Feature("psk:JobBindAllDocuments"), nullptr);
    EXPECT_EQ(caps.Scored("psk:JobBindAllDocuments", "psk:BindLeft", "zo:ScaleToFit"), "ref:zo:JobScaleToFit");
    EXPECT_TRUE(caps.HasDefinition("zo:JobScaleToFit")) << "the feeding edge's removal leaves the definition";
  }
}

// The colour sample printer's option 2 is its finisher.
constexpr uint32_t kColourFinisherInstalled = SetupInstalledOption::Option2.mask;

TEST_F(BuilderTest, StaplingAndPunchingStayOnlyWhereTheDeviceOffersThem) {
  namespace sb = SettingsBit;
  const struct {
    const char* what;
    const char16_t* printer;
    Edit edit;
    bool staple;
    bool punch;
  } rows[] = {
      // An output bin chosen in the settings: its staple and punch marks decide, whatever the finishers.
      {"bin chosen, no marks", testmachine::kColour,
       All({SettingsField(SETTINGS_FIELD(OutputBin), uint16_t{1}), SettingsBits(sb::BinCanStaple, false),
            SettingsBits(sb::BinCanPunch, false), SetupField_(SetupField::InstalledOptions, kColourFinisherInstalled)}),
       false, false},
      {"bin chosen, both marks", testmachine::kMono,
       All({SettingsField(SETTINGS_FIELD(OutputBin), uint16_t{1}), SettingsBits(sb::BinCanStaple, true),
            SettingsBits(sb::BinCanPunch, true)}),
       true, true},
      // The automatic bin: the installed finishers decide.
      {"automatic bin, finisher installed", testmachine::kColour,
       All({SettingsField(SETTINGS_FIELD(OutputBin), uint16_t{0}),
            SetupField_(SetupField::InstalledOptions, kColourFinisherInstalled)}),
       true, true},
      {"automatic bin, no finisher", testmachine::kColour,
       All({SettingsField(SETTINGS_FIELD(OutputBin), uint16_t{0}), SetupField_(SetupField::InstalledOptions, 0u)}),
       false, false},
      {"automatic bin, a model without finishers", testmachine::kMono,
       SettingsField(SETTINGS_FIELD(OutputBin), uint16_t{0}), false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Build passes a null devmode here, so the chosen bin and its marks are the ones the edit
    // wrote into the printer's cached settings.
    const Built built = BuildEdited(row.printer, row.edit);
    const Caps caps(built.xml);
    EXPECT_EQ(caps.Feature("psk:JobStapleAllDocuments") != nullptr, row.staple);
    // Unlike the scale-to-fit definition in the test above, the staple count's definition has to
    // go together with its feature.
    EXPECT_EQ(caps.HasDefinition("zo:JobStapleCount"), row.staple);
    EXPECT_EQ(caps.Feature("psk:JobHolePunch") != nullptr, row.punch);
  }
}

TEST_F(BuilderTest, MnemonicsAreStrippedByTheLanguagesRule) {
  // With 0x0411 and 0x0412 the bracketed group goes: "Paper Source(&P)..." loses the four
  // characters "(&P)", and "Source(&P", with three left, is cut at the bracket. In the other rows
  // a single ampersand alone is dropped, so "Paper (&P)" keeps its brackets.
  const struct {
    LANGID language;
    const char16_t* text;
    const char16_t* stripped;
  } rows[] = {
      {0x0411, u"Paper Source(&P)...", u"Paper Source..."},
      {0x0411, u"Paper &Source", u"Paper &Source"},  // a bare ampersand stays
      {0x0411, u"Source(&P", u"Source"},             // fewer than four characters left
      {0x0412, u"(&A)Auto", u"Auto"},
      {0x0804, u"(&A)Auto", u"(A)Auto"},  // not a bracketing language
      {0x0409, u"&Paper Source", u"Paper Source"},
      {0x0409, u"Paper && &Source", u"Paper && &Source"},  // a doubled ampersand keeps the text
      {0x0409, u"Paper (&P)", u"Paper (P)"},
      {0x0407, u"No mnemonic", u"No mnemonic"},
  };
  for (const auto& row : rows) {
    std::u16string text(row.text);
    // The function gets a bare pointer without a length, so the text is padded with zeros to the
    // full kTextChars buffer.
    text.resize(IQvPrintCapabilities::kTextChars);
    IQvPrintCapabilities::StripMnemonicFor(text.data(), row.language);
    // Read through c_str() to stop at the first terminator; text itself keeps its padded length
    // and would never equal the short expected string.
    EXPECT_EQ(std::u16string(text.c_str()), row.stripped) << platform::Utf16ToUtf8(row.text);
  }
}

}  // namespace
}  // namespace capstest
