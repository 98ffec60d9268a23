// The finishing features: stapling, punching with the hole counts of the installed
// finisher's punch unit, separation by what the finishers offer, folding by the model's fold
// units, binding with its feeding edge, the duplex instruction and collation, on the sample
// printers and on small documents that show the fallbacks.
#include "CapabilitiesFixture.h"

namespace capstest {
namespace {

namespace mb = modelrec::ModelBit;
using Names = std::vector<std::string>;

class FinishingTest : public SampleMachineTest {};

// The colour sample printer with its finisher (staples, punches two and three holes, offsets).
Edit FinisherInstalled() {
  // Nothing is changed at this point: the result is an edit, which BuildEdited applies to its
  // printer and the amending test to its own. The field of installed options receives the mask of
  // Option2 alone.
  return All({SetupField_(SetupField::InstalledOptions, SetupInstalledOption::Option2.mask),
              SettingsField(SETTINGS_FIELD(OutputBin), uint16_t{0})});
}

TEST_F(FinishingTest, TheInstalledFinisherGivesStaplesHolesAndSeparation) {
  const Caps caps(BuildEdited(testmachine::kColour, FinisherInstalled()).xml);
  // The order of the names is part of the check. New options go behind the ones already in the
  // document, so a change in the order of writing fails here too.
  EXPECT_EQ(caps.Options("psk:JobStapleAllDocuments"),
            (Names{"psk:None", "psk:SaddleStitch", "psk:StapleTopLeft", "psk:StapleTopRight", "psk:StapleDualLeft",
                   "psk:StapleDualRight", "psk:StapleBottomLeft", "psk:StapleBottomRight", "zo:StapleDual",
                   "psk:StapleDualTop", "psk:StapleDualBottom"}));
  // Three of the added options stand for the rest. A value that begins with "ref:" means that the
  // property points to a parameter, so the staple count is defined once and the options share it.
  for (const char* added : {"psk:StapleBottomLeft", "zo:StapleDual", "psk:StapleDualBottom"}) {
    SCOPED_TRACE(added);
    EXPECT_EQ(caps.Scored("psk:JobStapleAllDocuments", added, "psk:Angle"), "0");
    EXPECT_EQ(caps.Scored("psk:JobStapleAllDocuments", added, "psk:SheetCapacity"), "20");
    EXPECT_EQ(caps.Scored("psk:JobStapleAllDocuments", added, "zo:Count"), "ref:zo:JobStapleCount");
  }
  EXPECT_EQ(caps.Display("psk:JobStapleAllDocuments", "psk:StapleBottomLeft"), "Bottom left corner");
  // The base file's left edge, then the writer's edges; the punch unit makes two and three holes.
  EXPECT_EQ(caps.Constrained("psk:JobHolePunch"),
            (Names{"psk:LeftEdge=None", "psk:None=None", "psk:RightEdge=None", "psk:TopEdge=None",
                   "psk:BottomEdge=None", "zo:On=None"}));
  // A slash in the path steps into a nested feature; the hole count belongs to the punching
  // feature and is not found at the top level.
  EXPECT_EQ(caps.Options("psk:JobHolePunch/zo:HoleCount"), (Names{"zo:TwoHole", "zo:ThreeHole"}));
  EXPECT_EQ(caps.Constrained("zo:JobSeparation"), (Names{"psk:Off=None", "zo:Offset=None"}));
  EXPECT_EQ(caps.Display("zo:JobSeparation", "zo:Offset"), "Offset");
  EXPECT_EQ(caps.Value("zo:JobSeparation", "", "Property", "psf:SelectionType"), "(none)")
      << "the separation feature has no selection type";

  // A printer without anything to offer has the separation feature left out altogether, instead of
  // getting one with Off alone.
  const Caps none(BuildEdited(testmachine::kMono).xml);
  EXPECT_EQ(none.Feature("zo:JobSeparation"), nullptr);
}

TEST_F(FinishingTest, DuplexPagesPerSheetAndBindingAreOfferedOnBothPrinters) {
  for (const char16_t* name : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    const Caps caps(BuildEdited(name).xml);
    const std::string duplex = "psk:JobDuplexAllDocumentsContiguously";
    EXPECT_EQ(caps.Options(duplex), (Names{"psk:OneSided", "psk:TwoSidedShortEdge", "psk:TwoSidedLongEdge"}));
    // The names come from the built document. The check above has fixed them at three, so this
    // loop cannot pass by having nothing to visit.
    for (const std::string& option : caps.Options(duplex))
      EXPECT_EQ(caps.Scored(duplex, option, "zo:ManualDuplexInstruction"), "Print") << option;
    EXPECT_EQ(caps.Options("psk:JobNUpAllDocumentsContiguously"),
              (Names{"psk:One", "psk:Two", "psk:Four", "psk:Six", "psk:Nine", "psk:Sixteen"}));
    EXPECT_EQ(caps.Scored("psk:JobNUpAllDocumentsContiguously", "psk:Nine", "psk:PagesPerSheet"), "9");
    EXPECT_EQ(caps.Options("psk:JobNUpAllDocumentsContiguously/psk:PresentationDirection").size(), 9u);
    EXPECT_EQ(caps.Options("psk:JobBindAllDocuments"),
              (Names{"psk:None", "psk:BindLeft", "psk:BindRight", "psk:BindTop", "psk:BindBottom", "psk:Booklet"}));
    // Building leaves this property out. WriteJobCollateAllDocuments adds it when it is called on
    // its own, as the amending test does.
    EXPECT_EQ(caps.Value("psk:JobCollateAllDocuments", "", "Property", "zo:DeviceSupport"), "(none)")
        << "collation's device support is a request's step";
  }
}

// A document of the framework and keywords namespaces with the private one bound to "zo".
std::u16string Document(const std::string& body) {
  // The body is inserted without escaping, so it has to be well-formed XML already. The xsi and
  // xsd prefixes are declared because Print Schema values state their type with them, and a writer
  // may add such values to the document.
  return u"<psf:PrintCapabilities " + pstest::kPsfPsk +
         u" xmlns:zo=\"http://schemas.zembria-orlo.com/printers/QvDriver/v_1_0_\""
         u" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
         u" version=\"1\">" +
         platform::Utf8ToUtf16(body) + u"</psf:PrintCapabilities>";
}
// Options come first and the text in sub after them, still inside the feature, which is how nested
// features are made. Names need their prefix, psk or zo, as Document binds them.
std::string Feature(const std::string& name, const std::vector<std::string>& options, const std::string& sub = "") {
  std::string text = "<psf:Feature name=\"" + name + "\">";
  for (const std::string& o : options) text += "<psf:Option name=\"" + o + "\"/>";
  return text + sub + "</psf:Feature>";
}

// The writers are called one by one on a hand-made document and not through a build. A job feature
// that is missing leads them to the document's feature; what is already there is kept and added
// to. S_FALSE reports that something expected was absent, but the part that could be written is
// written all the same.
TEST_F(FinishingTest, AmendingWritersFallBackToTheDocumentFeaturesAndKeepWhatTheyFind) {
  SamplePrinter printer(testmachine::kColour);
  // The finisher has to be installed before Build runs, because the lists made there decide which
  // hole counts are offered.
  FinisherInstalled()(printer);
  IQvPrintCapabilities builder;
  // Staples and holes exist at document level only, duplex at both levels, and collation at job
  // level only. The binding has a psk:None and its feeding edge has a None in each namespace, so
  // the exemption for None can be told from a match on the local name.
  pstest::Ticket doc(Document(
      Feature("psk:DocumentStaple", {"psk:None"}) +
      Feature("psk:DocumentHolePunch", {}, Feature("zo:HoleCount", {"zo:FourHole"})) +
      Feature("psk:DocumentDuplex", {"psk:OneSided", "psk:TwoSidedShortEdge"}) +
      Feature("psk:JobDuplexAllDocumentsContiguously", {"psk:OneSided", "psk:TwoSidedLongEdge"}) +
      Feature("psk:JobCollateAllDocuments", {"psk:Collated"}) +
      Feature("psk:JobBindAllDocuments", {"psk:None", "psk:BindLeft"},
              Feature("zo:JobBindAllDocumentsFeedingEdge", {"psk:None", "zo:None", "psk:BindTop"}))));
  // Building the lists the hole counts need.
  const Built built = Build(builder, printer);
  // An ASSERT, because the writers below depend on what the build leaves in the builder. Build is
  // not given doc, so that document holds nothing but the direct writes.
  ASSERT_EQ(built.result, S_OK);

  EXPECT_EQ(builder.WriteJobStapleAllDocuments(&doc.handler, &printer), S_OK);
  EXPECT_EQ(builder.WriteJobHolePunch(&doc.handler, &printer), S_OK);
  // The missing option costs only the result code: the two options that exist receive their
  // instruction, as the checks below show.
  EXPECT_EQ(builder.WriteDocumentDuplex(&doc.handler, &printer), S_FALSE) << "no TwoSidedLongEdge";
  // Here too the property is written to the job's feature in spite of S_FALSE.
  EXPECT_EQ(builder.WriteJobCollateAllDocuments(&doc.handler), S_FALSE) << "no DocumentCollate";
  EXPECT_EQ(builder.WriteJobBindAllDocuments(&doc.handler, &printer), S_OK);
  const std::string xml = doc.Utf8();
  EXPECT_EQ(pstest::SchemaErrors(xml), "");
  const Caps caps(xml);
  // psk:None was there, so the writer has added five positions to the document's feature.
  EXPECT_EQ(caps.Options("psk:DocumentStaple").size(), 6u);
  // A hole count of the document stays alone with the unit's three holes; two holes are only
  // given to a new hole count.
  EXPECT_EQ(caps.Options("psk:DocumentHolePunch/zo:HoleCount"), (Names{"zo:FourHole", "zo:ThreeHole"}));
  EXPECT_EQ(caps.Scored("psk:DocumentDuplex", "psk:OneSided", "zo:ManualDuplexInstruction"), "Print");
  EXPECT_EQ(caps.Scored("psk:DocumentDuplex", "psk:TwoSidedShortEdge", "zo:ManualDuplexInstruction"), "Print");
  EXPECT_EQ(caps.Scored("psk:JobDuplexAllDocumentsContiguously", "psk:OneSided", "zo:ManualDuplexInstruction"),
            "(none)")
      << "the document's feature is preferred";
  EXPECT_EQ(caps.Value("psk:JobCollateAllDocuments", "", "Property", "zo:DeviceSupport"), "True");
  // Binding options point to the shared scaling parameter. psk:None is exempt, in the binding as
  // well as in its feeding edge.
  EXPECT_EQ(caps.Scored("psk:JobBindAllDocuments", "psk:BindLeft", "zo:ScaleToFit"), "ref:zo:JobScaleToFit");
  EXPECT_EQ(caps.Display("psk:JobBindAllDocuments", "psk:BindLeft"), "Left binding");
  EXPECT_EQ(caps.Scored("psk:JobBindAllDocuments", "psk:None", "zo:ScaleToFit"), "(none)");
  const std::string edge = "psk:JobBindAllDocuments/zo:JobBindAllDocumentsFeedingEdge";
  EXPECT_EQ(caps.Scored(edge, "psk:None", "zo:ScaleToFit"), "(none)");
  EXPECT_EQ(caps.Scored(edge, "zo:None", "zo:ScaleToFit"), "ref:zo:JobScaleToFit") << "None of another namespace";
  EXPECT_EQ(caps.Scored(edge, "psk:BindTop", "zo:ScaleToFit"), "ref:zo:JobScaleToFit");
  // The limits of 4 and 5 characters fit the two texts "True" and "False".
  auto fit = caps.Definition("zo:JobScaleToFit");
  EXPECT_EQ(fit["DefaultValue"], "True");
  EXPECT_EQ(fit["MaxLength"], "5");
  EXPECT_EQ(fit["MinLength"], "4");

  // Removals: the job-level features only, the staple count's definition with them.
  EXPECT_EQ(builder.RemoveJobStapleAllDocuments(&doc.handler), S_FALSE) << "no JobStapleCount here";
  EXPECT_EQ(builder.RemoveJobHolePunch(&doc.handler), S_FALSE);
  // The feeding edge is present, so this removal reports S_OK, unlike the two before it.
  EXPECT_EQ(builder.RemoveJobBindFeedingEdge(&doc.handler), S_OK);
  // The earlier caps was read from the text before the removals, so the document has to be read
  // again.
  const Caps after(doc.Utf8());
  EXPECT_NE(after.Feature("psk:DocumentStaple"), nullptr);
  EXPECT_NE(after.Feature("psk:DocumentHolePunch"), nullptr);
  EXPECT_EQ(after.Feature(edge), nullptr);
  // The definition stays although the feeding edge is gone, since psk:BindLeft of the binding
  // still refers to it.
  EXPECT_TRUE(after.HasDefinition("zo:JobScaleToFit"));
}

// Each unit adds its own option behind Off, and a model with neither has no folding feature and no
// sheet count. The title depends on the tri-fold unit alone: with it the text is "Tri-fold:"
// whether or not the bi-fold unit is there.
TEST_F(FinishingTest, FoldingFollowsTheModelsFoldUnits) {
  const struct {
    bool biFold;
    bool triFold;
    std::string display;
    Names options;
  } rows[] = {
      {false, false, "", {}},
      {true, false, "Folding:", {"psk:Off", "zo:BiFold"}},
      {false, true, "Tri-fold:", {"psk:Off", "zo:TriFold"}},
      {true, true, "Tri-fold:", {"psk:Off", "zo:BiFold", "zo:TriFold"}},
  };
  for (const auto& row : rows) {
    // The trace shows the two flags as digits, so "10" is the model with the bi-fold unit only.
    SCOPED_TRACE(std::to_string(row.biFold) + std::to_string(row.triFold));
    // Both bits are written in each row, so the sample's own fold units do not matter.
    const Caps caps(BuildEdited(testmachine::kColour,
                                All({ModelBits(mb::BiFoldUnit, row.biFold), ModelBits(mb::TriFoldUnit, row.triFold)}))
                        .xml);
    EXPECT_EQ(caps.Options("zo:JobFold"), row.options);
    // The parameter and the feature come and go together; a definition without options that use it
    // would fail here.
    EXPECT_EQ(caps.HasDefinition("zo:JobFoldSheetCount"), !row.options.empty());
    // The remaining checks need the feature, which this row does not have.
    if (row.options.empty()) continue;
    EXPECT_EQ(caps.Display("zo:JobFold"), row.display);
    if (row.triFold) {
      // The fold count is the number of panels, 3 here and 2 for the bi-fold; Off has none.
      EXPECT_EQ(caps.Scored("zo:JobFold", "zo:TriFold", "zo:FoldCount"), "3");
      EXPECT_EQ(caps.Scored("zo:JobFold", "zo:TriFold", "zo:FoldSheetCount"), "ref:zo:JobFoldSheetCount");
    }
    if (row.biFold) {
      EXPECT_EQ(caps.Scored("zo:JobFold", "zo:BiFold", "zo:FoldCount"), "2");
    }
    EXPECT_EQ(caps.Scored("zo:JobFold", "psk:Off", "zo:FoldCount"), "(none)");
    EXPECT_EQ(caps.Options("zo:JobFold/zo:JobFoldFace"), (Names{"psk:Off", "zo:FaceOutside", "zo:FaceInside"}));
    EXPECT_EQ(caps.Options("zo:JobFold/zo:JobFoldOrder"), (Names{"psk:Off", "zo:RightUp", "zo:LeftUp"}));
    EXPECT_EQ(caps.Display("zo:JobFold/zo:JobFoldOrder", "zo:RightUp"), "Right side up");
    auto count = caps.Definition("zo:JobFoldSheetCount");
    EXPECT_EQ(count["DefaultValue"], "0");
    EXPECT_EQ(count["MaxValue"], "50");
    EXPECT_EQ(count["MinValue"], "-1");
    EXPECT_EQ(count["UnitType"], "number");
  }
}

// The helper fills a feature that exists but is empty, so the order and the constraint seen here
// are its own work. Both options carry "None" as a written attribute, which differs from having no
// attribute.
TEST_F(FinishingTest, OnAndOffOptionsComeInThatOrderWithTheirNames) {
  SamplePrinter printer(testmachine::kMono);
  IQvPrintCapabilities builder;
  pstest::Ticket doc(Document(Feature("zo:Switch", {})));
  IXMLDOMElement* feature = nullptr;
  ASSERT_EQ(doc.handler.FindFeature(nullptr, printschema::kPrivateNamespace, u"Switch", &feature), S_OK);
  EXPECT_EQ(builder.AddOnOffOptions(&doc.handler, &printer, feature), S_OK);
  // FindFeature returned a counted reference, which belongs to the test. It is given back after
  // the last use of the pointer.
  feature->Release();
  const Caps caps(doc.Utf8());
  EXPECT_EQ(caps.Constrained("zo:Switch"), (Names{"psk:Off=None", "psk:On=None"}));
  EXPECT_EQ(caps.Display("zo:Switch", "psk:Off"), "Off");
  EXPECT_EQ(caps.Display("zo:Switch", "psk:On"), "On");
}

}  // namespace
}  // namespace capstest
