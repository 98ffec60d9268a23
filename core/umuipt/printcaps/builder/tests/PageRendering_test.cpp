// The page-rendering features: the resolutions of the printer language's default-resolution
// record, orientations with their composed names, colour modes by the model's colour flag,
// TrueType handling, pattern scaling, colour trapping by its model flag, and the square
// scaling option added to the base file's PageScaling.
#include "CapabilitiesFixture.h"

namespace capstest {
namespace {

namespace mb = modelrec::ModelBit;
namespace DR = modelrec::DefaultResolution;
using Names = std::vector<std::string>;

class PageRenderingTest : public SampleMachineTest {};

// The default-resolution record of the setup data's language given these values (the
// setup data's language set to language).
Edit Resolutions(uint8_t language, std::vector<uint16_t> values) {
  // Switching the setup data's language and filling that language's record belong together: with
  // only one of them done, the build would read a different record from the one edited. The values
  // are resolution codes, not dots per inch. They are captured by copy since the edit outlives
  // this call.
  return [=](SamplePrinter& p) {
    WriteField(p.Setup(), SetupField::PdlId, language);
    for (int i = 0; i < p.CountCapabilities(modelrec::kCatDefaultResolution); ++i) {
      auto* record = reinterpret_cast<uint8_t*>(p.FindCapability(modelrec::kCatDefaultResolution, static_cast<uint16_t>(i)));
      // Records of other languages stay as the sample has them. If the model has no record of this
      // language, nothing but the setup field changes.
      if (ReadField(record, DR::PdlId) != language) continue;
      WriteField(record, DR::Count, static_cast<uint16_t>(values.size()));
      for (size_t k = 0; k < values.size() && k < DR::kMaxValues; ++k)
        WriteField(record, FieldElement(DR::Values, k), values[k]);
    }
  };
}

TEST_F(PageRenderingTest, ResolutionsFollowThePrinterLanguagesRecord) {
  // The quality depends on the position and the language as well as on the code. Code 1 is High
  // when it comes first but Normal in second place, and it reports 600 dpi despite its 1200 name.
  // Code 2 given twice is High then Normal under ZPDL, but High both times under PCL. The unlisted
  // code 9 falls back to the 600 option with quality Other.
  const struct {
    const char* what;
    Edit edit;
    Names options;  // option qualitative-resolution dpi
  } rows[] = {
      {"the colour model's PDF record, by dots per inch", nullptr,
       {"zo:Resolution600 High 600", "zo:Resolution1200Fine High 1200"}},
      {"600 twice, ZPDL", Resolutions(PdlLanguage::Zpdl, {2, 2}),
       {"zo:Resolution600 High 600", "zo:Resolution600 Normal 600"}},
      {"600 twice, PCL", Resolutions(PdlLanguage::Pcl5e, {2, 2}),
       {"zo:Resolution600 High 600", "zo:Resolution600 High 600"}},
      {"every code", Resolutions(PdlLanguage::PclXl, {0, 1, 2, 3, 9}),
       {"zo:Resolution1200Fine High 1200", "zo:Resolution1200Fast Normal 600", "zo:Resolution600 Normal 600",
        "zo:Resolution300 Draft 300", "zo:Resolution600 Other 600"}},
      {"fast first", Resolutions(PdlLanguage::PclXl, {1}), {"zo:Resolution1200Fast High 600"}},
      {"no record of the language", [](SamplePrinter& p) { WriteField(p.Setup(), SetupField::PdlId, PdlLanguage::Oakt); },
       {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Caps caps(BuildEdited(testmachine::kColour, row.edit).xml);
    Names got;
    for (xmlNodePtr o : Caps::Children(caps.Feature("psk:PageResolution"), "Option"))
      got.push_back(Caps::NameOf(o) + " " + Caps::ValueOf(Caps::Named(o, "ScoredProperty", "psk:QualitativeResolution")) +
                    " " + Caps::ValueOf(Caps::Named(o, "ScoredProperty", "psk:ResolutionX")));
    EXPECT_EQ(got, row.options);
    // Without a usable record the whole feature must be missing, not present with no options.
    EXPECT_EQ(caps.Feature("psk:PageResolution") != nullptr, !row.options.empty());
  }
  // The table reads only the names, the quality and the horizontal resolution; this build covers
  // the display texts and the vertical resolution.
  const Caps caps(BuildEdited(testmachine::kColour, Resolutions(PdlLanguage::PclXl, {1, 3})).xml);
  EXPECT_EQ(caps.Display("psk:PageResolution"), "Resolution:");
  EXPECT_EQ(caps.Display("psk:PageResolution", "zo:Resolution1200Fast"), "1200 dpi (Fast)") << "stripped";
  EXPECT_EQ(caps.Scored("psk:PageResolution", "zo:Resolution300", "psk:ResolutionY"), "300");
}

// A printer whose model lists two default-resolution records of the setup data's language.
class TwoRecordsOfALanguage : public SamplePrinter {
 public:
  // Builds both records from zeroed bytes, each with a header giving its category and length, as
  // for a record of the model. The language is read from the setup data once, here, so a later
  // change of the setup language would leave the two records behind. The contents differ in count
  // and codes, 3 alone against 0 and 2, so the result tells which record was used.
  explicit TwoRecordsOfALanguage(const char16_t* name) : SamplePrinter(name) {
    for (auto* r : {&m_first, &m_last}) {
      r->assign(DR::kSize, 0);
      ModelCapabilityRecord head{};
      head.wCategory = modelrec::kCatDefaultResolution;
      head.dwLength = DR::kSize;
      std::memcpy(r->data(), &head, sizeof head);
      WriteField(r->data(), DR::PdlId, ReadField(Setup(), SetupField::PdlId));
    }
    WriteField(m_first.data(), DR::Count, uint16_t{1});
    WriteField(m_first.data(), FieldElement(DR::Values, 0), uint16_t{3});
    WriteField(m_last.data(), DR::Count, uint16_t{2});
    WriteField(m_last.data(), FieldElement(DR::Values, 0), uint16_t{0});
    WriteField(m_last.data(), FieldElement(DR::Values, 1), uint16_t{2});
  }
  // Must agree with FindCapability, which answers for items 0 and 1. Other categories still come
  // from the sample printer.
  int CountCapabilities(uint16_t category) override {
    return category == modelrec::kCatDefaultResolution ? 2 : SamplePrinter::CountCapabilities(category);
  }
  ModelCapabilityRecord* FindCapability(uint16_t category, uint16_t item) override {
    if (category != modelrec::kCatDefaultResolution) return SamplePrinter::FindCapability(category, item);
    if (item > 1) return nullptr;
    // The pointer goes straight into the vector's bytes, so it holds only while this printer lives
    // and the vectors are not resized.
    return reinterpret_cast<ModelCapabilityRecord*>((item == 0 ? m_first : m_last).data());
  }

 private:
  std::vector<uint8_t> m_first, m_last;
};

// Builds with its own builder instead of BuildEdited, because ResolutionCount is read from the
// builder after the build. Had the first record decided, the count would be 1 and the only option
// Resolution300; merging both would give three.
TEST_F(PageRenderingTest, TheLastRecordOfTheLanguageDecides) {
  TwoRecordsOfALanguage printer(testmachine::kColour);
  IQvPrintCapabilities builder;
  const Built built = Build(builder, printer);
  ASSERT_EQ(built.result, S_OK);
  EXPECT_EQ(builder.ResolutionCount(), 2);
  EXPECT_EQ(Caps(built.xml).Options("psk:PageResolution"), (Names{"zo:Resolution1200Fine", "zo:Resolution600"}));
}

TEST_F(PageRenderingTest, OrientationsColourTrueTypeAndPatternScaling) {
  const struct {
    const char16_t* printer;
    Names colours;
  } rows[] = {
      {testmachine::kMono, {"psk:Monochrome"}},
      {testmachine::kColour, {"psk:Monochrome", "psk:Color"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(platform::Utf16ToUtf8(row.printer));
    const Caps caps(BuildEdited(row.printer).xml);
    EXPECT_EQ(caps.Constrained("psk:PageOrientation"),
              (Names{"psk:Landscape=None", "psk:Portrait=None", "psk:ReverseLandscape=None", "psk:ReversePortrait=None"}));
    // The composed name is the two texts joined with nothing between them, so the missing space is
    // expected output.
    EXPECT_EQ(caps.Display("psk:PageOrientation", "psk:ReverseLandscape"), "Rotate by 180 DegreesLandscape");
    EXPECT_EQ(caps.Display("psk:PageOrientation", "psk:ReversePortrait"), "Rotate by 180 DegreesPortrait");
    EXPECT_EQ(caps.Options("psk:PageOutputColor"), row.colours);
    const bool colour = row.colours.size() == 2;
    // On the mono printer the Color option does not exist, so neither its reference nor the
    // parameter definition may be written. A definition without an option pointing to it would
    // fail the checks that follow.
    EXPECT_EQ(caps.Scored("psk:PageOutputColor", "psk:Color", "zo:ColorMode"),
              colour ? "ref:zo:PageOutputColorMode" : "(no element)");
    // Left non-const because operator[] adds a missing key with an empty string. That is how an
    // absent definition compares equal to "" on the mono printer.
    auto mode = caps.Definition("zo:PageOutputColorMode");
    EXPECT_EQ(mode["DefaultValue"], colour ? "CMYK" : "");
    if (colour) {
      EXPECT_EQ(mode["MaxLength"], "32");
      EXPECT_EQ(mode["MinLength"], "1");
      EXPECT_EQ(mode["UnitType"], "characters");
    }
    EXPECT_EQ(caps.Options("psk:PageTrueTypeFontMode"),
              (Names{"psk:DownloadAsOutlineFont", "psk:DownloadAsRasterFont", "psk:DownloadAsNativeTrueTypeFont"}));
    EXPECT_EQ(caps.Display("psk:PageTrueTypeFontMode"), "TrueType Font:");
    EXPECT_EQ(caps.Options("zo:PagePatternScaling"), (Names{"zo:Auto", "zo:Coarse", "zo:Medium", "zo:Fine"}));
    EXPECT_EQ(caps.Display("zo:PagePatternScaling", "zo:Coarse"), "Coarse");
  }
}

// The level 3 is written to the model in both passes. With the flag off it must have no effect, so
// the flag alone decides whether the feature and its parameter appear; with the flag on it becomes
// the default within the range 1 to 4.
TEST_F(PageRenderingTest, ColourTrappingOnlyWhereTheModelTraps) {
  for (bool traps : {false, true}) {
    SCOPED_TRACE(traps);
    const Caps caps(BuildEdited(testmachine::kColour,
                                All({ModelBits(mb::Trapping, traps),
                                     [](SamplePrinter& p) { WriteField(p.Model(), modelrec::Model::TrappingValue, uint16_t{3}); }}))
                        .xml);
    const Names onOff = traps ? Names{"psk:Off=None", "psk:On=None"} : Names{};
    EXPECT_EQ(caps.Constrained("zo:PageColorTrapping"), onOff);
    EXPECT_EQ(caps.Scored("zo:PageColorTrapping", "psk:On", "zo:ColorTrappingLevel"),
              traps ? "ref:zo:PageColorTrappingLevel" : "(no element)");
    auto level = caps.Definition("zo:PageColorTrappingLevel");
    EXPECT_EQ(level["DefaultValue"], traps ? "3" : "");
    EXPECT_EQ(level["MaxValue"], traps ? "4" : "");
    EXPECT_EQ(level["MinValue"], traps ? "1" : "");
  }
}

// CustomSquare comes after the options already in the base file. It uses one scale parameter for
// both directions, and takes its offsets from the parameters that the base file defines.
TEST_F(PageRenderingTest, TheSquareScalingOptionJoinsTheBaseFilesScaling) {
  const Caps caps(BuildEdited(testmachine::kMono).xml);
  EXPECT_EQ(caps.Options("psk:PageScaling"),
            (Names{"psk:None", "psk:Custom", "psk:FitApplicationMediaSizeToPageMediaSize", "psk:CustomSquare"}));
  for (const auto& [property, parameter] : {std::pair{"psk:OffsetWidth", "ref:psk:PageScalingOffsetWidth"},
                                            std::pair{"psk:OffsetHeight", "ref:psk:PageScalingOffsetHeight"},
                                            std::pair{"psk:Scale", "ref:psk:PageScalingScale"}})
    EXPECT_EQ(caps.Scored("psk:PageScaling", "psk:CustomSquare", property), parameter);
  auto scale = caps.Definition("psk:PageScalingScale");
  EXPECT_EQ(scale["DefaultValue"], "100");
  EXPECT_EQ(scale["MaxValue"], "500");
  EXPECT_EQ(scale["MinValue"], "20");
  EXPECT_TRUE(caps.HasDefinition("psk:PageScalingOffsetWidth")) << "from the base file";

  // A document without PageScaling gets neither the option nor the definition.
  SamplePrinter printer(testmachine::kMono);
  // A bare root element stands for a document with no PageScaling. WritePageScaling is called on
  // it directly, since a full build would start from the base file, which has the feature.
  pstest::Ticket doc(u"<psf:PrintCapabilities " + pstest::kPsfPsk + u" version=\"1\"/>");
  IQvPrintCapabilities builder;
  // S_FALSE reports that there was nothing to extend. It still counts as success for SUCCEEDED, so
  // only an exact comparison tells it from S_OK.
  EXPECT_EQ(builder.WritePageScaling(&doc.handler, &printer), S_FALSE);
  EXPECT_EQ(doc.Utf8().find("PageScalingScale"), std::string::npos);
}

}  // namespace
}  // namespace capstest
