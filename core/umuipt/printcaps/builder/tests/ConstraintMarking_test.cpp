// The "constrained" attribute raised and never lowered, the rule table on documents in the
// writer's style, and the three rules that decide option by option.
#include <functional>

#include "MarkingFixture.h"
#include "printerdata/SetupDataLayout.h"

namespace markingtest {
namespace {

using dm2pttest::Capabilities;
using dm2pttest::Feature;
using dm2pttest::Option;
using dm2pttest::Options;
using dm2pttest::Scored;
using printcaps::Rule;

// The rows fix the order None, PrintTicketSettings, AdminSettings, DeviceSettings: the option ends
// up with the higher of what it carried and what was asked. AdminSettings asked for DeviceSettings
// becomes DeviceSettings, while DeviceSettings asked for PrintTicketSettings stays as it is.
// Asking for None on a bare option leaves it bare.
TEST(RaiseConstraint, RaisesOnlyAndReadsTheLocalPart) {
  struct Row {
    // Pasted as it stands behind the option's name, so a text that is not empty must begin with
    // the space that separates two XML attributes.
    const char* attribute;  // the option's constrained attribute ("" none)
    ConstraintLevel level;
    const char* expected;   // "" no attribute
  } rows[] = {
      {"", kConstraintPrintTicketSettings, "PrintTicketSettings"},
      {" constrained=\"psk:AdminSettings\"", kConstraintPrintTicketSettings, "AdminSettings"},
      {" constrained=\"psk:AdminSettings\"", kConstraintDeviceSettings, "DeviceSettings"},
      {" constrained=\"psk:DeviceSettings\"", kConstraintPrintTicketSettings, "DeviceSettings"},
      // An unlisted keyword counts as None, whatever its prefix.
      {" constrained=\"psk:Forbidden\"", kConstraintPrintTicketSettings, "PrintTicketSettings"},
      {" constrained=\"zo:AdminSettings\"", kConstraintPrintTicketSettings, "AdminSettings"},
      {"", kConstraintNone, ""},
  };
  for (const Row& row : rows) {
    // Each row parses a document of its own, because the call under test changes the option in
    // place.
    pstest::Ticket doc(platform::Utf8ToUtf16(Capabilities(
        "<psf:Feature name=\"psk:PageScaling\"><psf:Option name=\"psk:Custom\"" + std::string(row.attribute) +
        "/></psf:Feature>")));
    IXMLDOMElement* feature = FeatureAt(doc.handler, {"psk:PageScaling"});
    // A failed ASSERT leaves the whole test and not just the row. Nothing leaks then, since the
    // pointer is null.
    ASSERT_NE(feature, nullptr);
    // S_FALSE where nothing was written to an option without the attribute.
    EXPECT_TRUE(SUCCEEDED(
        printcaps::ConstrainOption(doc.handler, feature, row.level, printschema::kKeywordsNamespace, u"Custom")));
    // FeatureAt hands over a counted COM reference, which is given back here. The check in between
    // is an EXPECT, which does not return early and so cannot skip the release.
    feature->Release();
    // An option without the attribute reads as its name with nothing behind the equals sign, so
    // the last row expects "psk:Custom=".
    EXPECT_EQ(LevelsOf(TextOf(doc), {"psk:PageScaling"}),
              std::vector<std::string>{std::string("psk:Custom=") + row.expected})
        << row.attribute << " " << row.level;
  }
}

// Each rule on documents holding its feature (or only the fallback), with the options it
// raises; the option named like a spared one but in another namespace is raised.
TEST(ConstraintRules, RaiseTheirOptions) {
  using Apply = std::function<HRESULT(QvPTXMLHandler&)>;
  // Wraps a plain rule in the signature that the table's own lambdas have, with the level fixed at
  // PrintTicketSettings. Rows whose function takes more arguments, such as the pages per sheet or
  // an option's name, bring their own lambda.
  auto rule = [](Rule r) { return [r](QvPTXMLHandler& d) { return printcaps::Constrain(d, r, kConstraintPrintTicketSettings); }; };
  const std::string finishing = dm2pttest::FinishingCapabilities();
  const std::string jobs = dm2pttest::JobOptionCapabilities();
  // The document's and the job's binding stand side by side here, which shows that Booklet raises
  // the first and leaves the second alone. The poster values try out the reading of numbers: "
  // +2.9" counts as 2.9 and "9e0 sheets" as 9, both above 1, so Two and Nine are raised. The value
  // 1, the text "x" and an option without a value are not.
  const std::string both = Capabilities(
      Feature("psk:DocumentBinding", Options({"psk:None", "psk:Booklet"})) +
      Feature("psk:JobBindAllDocuments", Options({"psk:None", "psk:Booklet"})) +
      Feature("psk:DocumentDuplex", Options({"psk:OneSided", "psk:TwoSidedLongEdge"})) +
      Feature("psk:PagePoster", {Option("psk:One", Scored("psk:SheetsPerPage", "integer", "1")),
                                 Option("psk:Two", Scored("psk:SheetsPerPage", "string", " +2.9")),
                                 Option("zo:Nine", Scored("psk:SheetsPerPage", "string", "9e0 sheets")),
                                 Option("zo:NoValue"), Option("zo:Text", Scored("psk:SheetsPerPage", "string", "x"))}));
  struct Row {
    const char* what;
    // A reference, so the shared texts above must outlive the table. A builder called inside a
    // row's braces works too: a temporary bound to a reference member in aggregate initialisation
    // lives as long as the array.
    const std::string& document;
    Apply apply;
    // The steps down to the feature, outermost first; the feeding edge is reached through the
    // binding that contains it. Covers changes the front and the back feature in one call, so it
    // has two rows that differ only in where they look.
    std::vector<std::string> path;
    // Compared as a whole vector, so the order counts and an option missing here must not have
    // been raised. An empty list says that no option of the feature was raised.
    std::vector<std::string> raised;
  } rows[] = {
      {"duplex on its fallback", dm2pttest::ColourCapabilities(), rule(Rule::Duplex),
       {"psk:JobDuplexAllDocumentsContiguously"}, {"psk:TwoSidedShortEdge", "psk:TwoSidedLongEdge"}},
      {"duplex on the document's feature", both, rule(Rule::Duplex), {"psk:DocumentDuplex"}, {"psk:TwoSidedLongEdge"}},
      {"staple spares only the keyword None", finishing, rule(Rule::Staple), {"psk:JobStapleAllDocuments"},
       {"psk:SaddleStitch", "psk:StapleTopLeft", "psk:StapleTopRight", "psk:StapleBottomLeft", "psk:StapleBottomRight",
        "psk:StapleDualLeft", "psk:StapleDualRight", "psk:StapleDualTop", "psk:StapleDualBottom", "zo:StapleDual"}},
      {"hole punch", finishing, rule(Rule::HolePunch), {"psk:JobHolePunch"},
       {"psk:LeftEdge", "psk:RightEdge", "psk:TopEdge", "psk:BottomEdge", "zo:On"}},
      {"booklet on the document's binding", both, rule(Rule::Booklet), {"psk:DocumentBinding"}, {"psk:Booklet"}},
      {"booklet leaves the job's binding", both, rule(Rule::Booklet), {"psk:JobBindAllDocuments"}, {}},
      {"poster: sheets above 1, read as a number", both, rule(Rule::Poster), {"psk:PagePoster"}, {"psk:Two", "zo:Nine"}},
      {"collate on its fallback", dm2pttest::ColourCapabilities(), rule(Rule::Collate), {"psk:JobCollateAllDocuments"},
       {"psk:Uncollated"}},
      {"pages per sheet other than 2", finishing,
       [](QvPTXMLHandler& d) { return printcaps::ConstrainNUp(d, kConstraintPrintTicketSettings, 2); },
       {"psk:JobNUpAllDocumentsContiguously"}, {"psk:One", "psk:Four"}},
      {"covers, front", finishing, rule(Rule::Covers), {"psk:DocumentCoverFront"},
       {"psk:PrintFront", "psk:PrintBack", "psk:PrintBoth", "psk:BlankCover"}},
      {"covers, back", finishing, rule(Rule::Covers), {"psk:DocumentCoverBack"},
       {"psk:PrintFront", "psk:PrintBack", "psk:PrintBoth", "psk:BlankCover"}},
      {"page insert sides", jobs, rule(Rule::PageInsertSides), {"zo:JobPageInsert"}, {"zo:PrintBack", "zo:PrintBoth"}},
      {"page insert", jobs, rule(Rule::PageInsert), {"zo:JobPageInsert"},
       {"zo:BlankPageInsert", "zo:PrintFront", "zo:PrintBack", "zo:PrintBoth"}},
      {"feeding edge inside the binding", finishing, rule(Rule::FeedingEdge),
       {"psk:JobBindAllDocuments", "zo:JobBindAllDocumentsFeedingEdge"},
       {"psk:BindLeft", "psk:BindRight", "psk:BindTop", "psk:BindBottom", "zo:MixedFeeding"}},
      {"reverse orientations", dm2pttest::PageSetupCapabilities(), rule(Rule::ReverseOrientations),
       {"psk:PageOrientation"}, {"psk:ReversePortrait", "psk:ReverseLandscape"}},
      {"storage but None", jobs, rule(Rule::JobStorage), {"zo:JobStorage"},
       {"zo:QuickCopy", "zo:ProofHold", "zo:JobStorage", "zo:PrivatePrint", "zo:Temporary", "zo:Permanent",
        "zo:VirtualMailBox", "zo:TandrilPrintBox", "zo:FormGallery", "zo:SharedDataBox", "zo:UserBox"}},
      {"one storage option", jobs,
       [](QvPTXMLHandler& d) {
         // Picks one option by namespace and local name. The ten others that the JobStorage rule
         // raises on the same document have to stay as they are.
         return printcaps::ConstrainJobStorageOption(d, kConstraintDeviceSettings, printschema::kPrivateNamespace,
                                                     u"UserBox");
       },
       {"zo:JobStorage"}, {"zo:UserBox"}},
      {"rotate separation", jobs, rule(Rule::RotateSeparation), {"zo:JobSeparation"}, {"zo:Rotate"}},
      {"edge smoothing off", jobs, rule(Rule::EdgeSmoothingOff), {"zo:JobEdgeSmoothing"}, {"psk:Off"}},
      {"colour output but monochrome", dm2pttest::ColourCapabilities(), rule(Rule::ColorOutput), {"psk:PageOutputColor"},
       {"psk:Color", "psk:Grayscale"}},
      {"accounting spares the mode's option", jobs,
       [](QvPTXMLHandler& d) {
         // The named option is the one spared, and Off has no exemption beside it: it is raised
         // together with the other three. When namespace and name are null, as in the login row,
         // Off is spared instead.
         return printcaps::ConstrainAccounting(d, kConstraintDeviceSettings, printschema::kPrivateNamespace,
                                               u"PromptOnly");
       },
       {"zo:JobAccounting"}, {"psk:Off", "zo:UseSpecificID", "zo:PromptAndValidate", "zo:DisplayList"}},
      {"login spares Off without an option", jobs,
       [](QvPTXMLHandler& d) { return printcaps::ConstrainUserLogin(d, kConstraintDeviceSettings, nullptr, nullptr); },
       {"zo:JobUserLogin"}, {"zo:UseSpecificUserID", "zo:PromptOnly", "zo:PromptAndValidate", "zo:VerifyUsername"}},
  };
  for (const Row& row : rows) {
    // Raised levels are not lowered again, so a document shared between rows would show the
    // options of earlier rows as well.
    pstest::Ticket doc(platform::Utf8ToUtf16(row.document));
    // S_OK tells that the rule found something to raise in the document, not in the feature the
    // row looks at. The row on the job's binding gets S_OK with an empty list, because
    // DocumentBinding was raised.
    EXPECT_EQ(row.apply(doc.handler), S_OK) << row.what;
    EXPECT_EQ(Raised(TextOf(doc), row.path), row.raised) << row.what;
  }
}

// A rule must not create the feature it misses. S_FALSE is a success code in COM, so a caller that
// tests with SUCCEEDED cannot tell this outcome from a change.
TEST(ConstraintRules, MissingFeatureChangesNothing) {
  pstest::Ticket doc(platform::Utf8ToUtf16(EmptyCapabilities()));
  // Taken from the parsed document and not from the input text, so whatever parsing and
  // serialising alter is on both sides of the comparison.
  const std::string before = doc.Utf8();
  // The rules run one after another on the same document, and the one comparison at the end covers
  // the writes of all five.
  for (Rule r : {Rule::Duplex, Rule::Poster, Rule::Covers, Rule::FeedingEdge, Rule::JobNameOptions})
    EXPECT_EQ(printcaps::Constrain(doc.handler, r, kConstraintDeviceSettings), S_FALSE);
  EXPECT_EQ(doc.Utf8(), before);
}

// The device decides the colour page count: its rule writes DeviceSettings whatever it is asked.
TEST(ConstraintRules, ColourPageCountIsTheDevicesDecision) {
  // The option that contradicts the device is the one closed. With counting on, Off gets
  // DeviceSettings; with counting off, On gets it; the other option has no attribute in either
  // case.
  for (bool counting : {true, false}) {
    pstest::Ticket doc(platform::Utf8ToUtf16(dm2pttest::JobOptionCapabilities()));
    // PrintTicketSettings goes in and DeviceSettings has to come out, which shows that the level
    // argument does not decide.
    EXPECT_EQ(printcaps::ConstrainColorPageCount(doc.handler, kConstraintPrintTicketSettings, counting), S_OK);
    EXPECT_EQ(LevelsOf(TextOf(doc), {"zo:JobColorPageCount"}),
              (std::vector<std::string>{counting ? "psk:On=" : "psk:On=DeviceSettings",
                                        counting ? "psk:Off=DeviceSettings" : "psk:Off="}));
  }
}

class StaplePositions : public MarkingTest {};

// An edge that can be worked out spares the three positions on its side, two corners and the dual
// staple, and the rest is raised. An edge code or an orientation that leads to no side raises
// nothing. Missing edge data, or a model without binding edges, leads to a fixed set instead: top
// left, top right and dual left are spared.
TEST_F(StaplePositions, FollowTheBindingEdge) {
  // The order has to be the one in which Raised reports the options, since whole vectors are
  // compared. psk:None is left out because no row expects it to be raised.
  const std::vector<std::string> all = {"psk:SaddleStitch", "psk:StapleTopLeft", "psk:StapleTopRight",
                                        "psk:StapleBottomLeft", "psk:StapleBottomRight", "psk:StapleDualLeft",
                                        "psk:StapleDualRight", "psk:StapleDualTop", "psk:StapleDualBottom",
                                        "zo:StapleDual"};
  // Filters the full list and keeps its order. An empty argument would give all ten names, so the
  // rows in which nothing is raised use empty braces and not this helper.
  auto without = [&](std::vector<std::string> spared) {
    std::vector<std::string> out;
    for (const std::string& o : all)
      if (std::find(spared.begin(), spared.end(), o) == spared.end()) out.push_back(o);
    return out;
  };
  struct Row {
    const char* what;
    // When this is false the word has no effect: 0x0600 then gives the default set and not the one
    // for the left edge.
    bool bindingEdges;
    // In these rows 0x0200 marks edge data as present, 0x0400 goes with portrait, 0x0800 with
    // landscape, and the low byte holds the edge code. So 0x0A03 is 0x0200 + 0x0800 + 3:
    // landscape, edge 3, the right side. Code 4 is the automatic edge, where the top digit comes
    // into play: 1 in 0x1604 and 4 in 0x4A04, each giving edge 1 of its own orientation.
    uint16_t word;  // BindingEdge of the settings
    std::vector<std::string> raised;
  } rows[] = {
      {"portrait, left edge", true, 0x0600, without({"psk:StapleTopLeft", "psk:StapleBottomLeft", "psk:StapleDualLeft"})},
      {"landscape, edge 0 is the top", true, 0x0A00, without({"psk:StapleTopLeft", "psk:StapleTopRight", "psk:StapleDualTop"})},
      {"landscape, edge 3 is the right", true, 0x0A03,
       without({"psk:StapleTopRight", "psk:StapleBottomRight", "psk:StapleDualRight"})},
      {"automatic portrait edge 1: right", true, 0x1604,
       without({"psk:StapleTopRight", "psk:StapleBottomRight", "psk:StapleDualRight"})},
      {"automatic landscape edge 1: bottom", true, 0x4A04,
       without({"psk:StapleBottomLeft", "psk:StapleBottomRight", "psk:StapleDualBottom"})},
      {"an edge code above 4 names no side", true, 0x0205, {}},
      {"no orientation class", true, 0x0200, {}},
      {"without edge data the default set", true, 0x0003,
       without({"psk:StapleTopLeft", "psk:StapleTopRight", "psk:StapleDualLeft"})},
      {"a model without binding edges", false, 0x0600,
       without({"psk:StapleTopLeft", "psk:StapleTopRight", "psk:StapleDualLeft"})},
  };
  for (const Row& row : rows) {
    checkermachine::Printer p(testmachine::kColour);
    p.data.SetModelBit(modelrec::ModelBit::BindingEdges, row.bindingEdges);
    // Stored through S() and picked up by the call through Dm(), so the word has to be in place
    // before the call.
    WriteField(p.S(), SETTINGS_FIELD(BindingEdge), row.word);
    pstest::Ticket doc(platform::Utf8ToUtf16(dm2pttest::FinishingCapabilities()));
    (void)printcaps::ConstrainStaplePositions(doc.handler, &p.data, kConstraintPrintTicketSettings, p.Dm());
    EXPECT_EQ(Raised(TextOf(doc), {"psk:JobStapleAllDocuments"}), row.raised) << row.what;
  }
}

class Resolutions : public MarkingTest {};

// The rows show the mask's bits. 0xB lacks 0x4 and raises 600, so 0x4 allows 600; 0x5 lacks 0x2
// and 0x8 and raises the fast mode and 300; 0x1 is left for 1200. The hold goes over the mask:
// with 0xF everything is allowed, yet the three modes other than 600 are raised. zo:Other, which
// has no resolution, is in no list.
TEST_F(Resolutions, FollowTheLanguagesMaskAndTheDevicesHold) {
  namespace dr = modelrec::DefaultResolution;
  // Resolution1200Fast has the same ResolutionX as Resolution600, so that value cannot tell the
  // two apart. Mask 0xB must raise the second and leave the first.
  const std::string caps = Capabilities(Feature(
      "psk:PageResolution", {Option("zo:Resolution1200", Scored("psk:ResolutionX", "integer", "1200")),
                             Option("zo:Resolution1200Fast", Scored("psk:ResolutionX", "integer", "600")),
                             Option("zo:Resolution600", Scored("psk:ResolutionX", "integer", "600")),
                             Option("zo:Resolution300", Scored("psk:ResolutionX", "integer", "300")),
                             Option("zo:Other")}));
  struct Row {
    const char* what;
    uint16_t mask;
    bool held;
    bool otherLanguage;  // the printer language has no record of its own: the first one counts
    std::vector<std::string> raised;
  } rows[] = {
      {"all allowed", 0xF, false, false, {}},
      {"held: only 600 stays", 0xF, true, false, {"zo:Resolution1200", "zo:Resolution1200Fast", "zo:Resolution300"}},
      {"600 not allowed", 0xB, false, false, {"zo:Resolution600"}},
      {"fast and 300 not allowed", 0x5, false, false, {"zo:Resolution1200Fast", "zo:Resolution300"}},
      {"the first record for another language", 0x4, false, true,
       {"zo:Resolution1200", "zo:Resolution1200Fast", "zo:Resolution300"}},
  };
  for (const Row& row : rows) {
    checkermachine::Printer p(testmachine::kColour);
    const uint8_t pdl = ReadField(p.data.GetSetupData(), SetupField::PdlId);
    uint16_t first = 0;  // the language's record, or record 0
    // Takes the first record whose language matches the setup's. When none does, the index stays
    // 0, the record that counts in that case.
    for (int i = 0; i < p.data.CountCapabilities(modelrec::kCatDefaultResolution); ++i)
      if (ReadField(p.data.Record(modelrec::kCatDefaultResolution, static_cast<uint16_t>(i)).data(), dr::PdlId) == pdl) {
        first = static_cast<uint16_t>(i);
        break;
      }
    // Gives each record the language 99, so that none matches as long as the setup's own language
    // is a different one.
    if (row.otherLanguage) {
      for (int i = 0; i < p.data.CountCapabilities(modelrec::kCatDefaultResolution); ++i)
        WriteField(p.data.Record(modelrec::kCatDefaultResolution, static_cast<uint16_t>(i)).data(), dr::PdlId,
                   uint16_t{99});
      // The mask must go into the record that the fallback reads, not into the one found before
      // the languages were overwritten.
      first = 0;
    }
    WriteField(p.data.Record(modelrec::kCatDefaultResolution, first).data(), dr::ResolutionMask, row.mask);
    // Written for true and for false, so the sample's own state has no influence on the row.
    p.data.SetSetupBit(SetupUiFlag::ResolutionHeld, row.held);
    pstest::Ticket doc(platform::Utf8ToUtf16(caps));
    (void)printcaps::ConstrainResolutions(doc.handler, &p.data, kConstraintDeviceSettings);
    EXPECT_EQ(Raised(TextOf(doc), {"psk:PageResolution"}), row.raised) << row.what;
  }
}

class ApplicationMedia : public MarkingTest {};

TEST_F(ApplicationMedia, OnlyInTheNamedHostsUnderTheA4Policy) {
  struct Row {
    const char16_t* host;
    bool policy;
    std::vector<std::string> raised;
  } rows[] = {
      {u"C:\\Windows\\EXPLORER.EXE", true, {"psk:ISOA3", "psk:JISB4"}},
      {u"C:\\Windows\\System32\\dllhost.exe", true, {"psk:ISOA3", "psk:JISB4"}},
      {u"C:\\Program Files\\Writer\\writer.exe", true, {}},
      {u"C:\\Windows\\explorer.exe", false, {}},
  };
  for (const Row& row : rows) {
    checkermachine::Printer p(testmachine::kColour);
    SetupData* setup = p.data.GetSetupData();
    // PolicyOn stays 1 in each row, so the last one shows that a policy which is on but not
    // installed raises nothing, even in the right host.
    WriteField(setup, SetupField::PolicyInstalled, uint8_t{row.policy});
    WriteField(setup, SetupField::PolicyOn, uint8_t{1});
    // The same in each row, so the rows differ only in the host and the installed policy.
    p.SetBit(SettingsBit::PaperForced, true);
    // The paper list is obtained from this object, which therefore stays in scope until the call
    // that uses the list is done. It is created after the edits to the setup and the settings.
    CPrinterCommonData common(&p.data);
    InstallItem* papers = nullptr;
    int count = 0;
    ASSERT_TRUE(common.GetPaperSizes(&papers, &count));
    pstest::Ticket doc(platform::Utf8ToUtf16(dm2pttest::PageSetupCapabilities()));
    (void)printcaps::ConstrainApplicationMediaSizesIn(doc.handler, &p.data, p.Dm(), papers, count, row.host);
    EXPECT_EQ(Raised(TextOf(doc), {"psk:PageMediaSize"}), row.raised) << platform::Utf16ToUtf8(row.host);
  }
}

}  // namespace
}  // namespace markingtest
