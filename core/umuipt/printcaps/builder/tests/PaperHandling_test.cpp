// The paper-handling features of both sample printers against their model data (papers,
// input bins with their installed options, media types, output bins), the free size's
// parameters by user language, the printer's user-defined sizes, and the mailbox units'
// trays.
#include "CapabilitiesFixture.h"
#include "printerdata/CustomPaperList.h"

namespace capstest {
namespace {

using Names = std::vector<std::string>;

class PaperHandlingTest : public SampleMachineTest {};

// One expected result: a sample printer with the given options installed. Empty papers, media or
// destinations mean the row doesn't compare that feature, as in the second row, which repeats the
// mono printer only to show the change in its input bins. The bins have no such escape and must be
// filled in.
struct ModelRow {
  const char16_t* printer;
  // Written over the whole field, so the mask lists everything that is installed: 0 is a bare
  // printer, and Option2.mask is that option with no other beside it.
  uint32_t installed;  // the setup data's installed options
  Names papers;        // PageMediaSize, the free size last
  // Each entry reads name=level. On the mono printer zo:Cassette5 is DeviceSettings while nothing
  // is installed and None once Option1 is, so an absent tray is still listed but ruled out.
  Names bins;          // PageInputBin with the constrained level
  Names media;         // PageMediaType
  Names destinations;  // PageOutputBin with the constrained level
};

// The sample models' papers by the published Print Schema names, each paper once.
const ModelRow kModels[] = {
    {testmachine::kMono, 0,
     {"psk:NorthAmericaLetter", "psk:NorthAmericaLegal", "psk:NorthAmericaExecutive", "psk:ISOA4", "psk:ISOA5",
      "psk:JISB5", "psk:ISOA6", "psk:NorthAmericaNumber10Envelope", "psk:ISODLEnvelope", "psk:ISOC5Envelope",
      "psk:NorthAmericaMonarchEnvelope", "psk:CustomMediaSize"},
     {"psk:AutoSelect=None", "psk:Manual=None", "zo:Cassette4=None", "zo:Cassette5=DeviceSettings"},
     {"psk:Bond", "zo:Recycled", "zo:Vellum", "zo:Rough", "zo:Letterhead", "psk:Transparency", "zo:Color"},
     {"zo:DestTopTray=None", "zo:DestSideTray=None"}},
    {testmachine::kMono, SetupInstalledOption::Option1.mask,  // the second tray
     {},
     {"psk:AutoSelect=None", "psk:Manual=None", "zo:Cassette4=None", "zo:Cassette5=None"},
     {},
     {}},
    {testmachine::kColour, SetupInstalledOption::Option2.mask,  // the finisher
     {"psk:NorthAmericaLetter", "psk:NorthAmericaLegal", "psk:NorthAmericaExecutive", "zo:Ledger", "psk:ISOA3",
      "psk:ISOA4", "psk:ISOA5", "psk:JISB4", "psk:JISB5", "psk:ISOA6", "psk:NorthAmericaNumber10Envelope",
      "psk:ISODLEnvelope", "psk:ISOC5Envelope", "psk:CustomMediaSize"},
     // Tray 4 has bin code 260, which the bin table names AutoSelect.
     {"psk:AutoSelect=None", "psk:Manual=None", "zo:Cassette4=None", "zo:Cassette5=None",
      "zo:Cassette6=DeviceSettings", "psk:AutoSelect=DeviceSettings"},
     {"psk:Bond", "zo:Recycled", "zo:PrePunched", "psk:EnvelopePlain", "zo:Rough", "psk:CardStock", "zo:Custom1",
      "zo:Letterhead", "psk:Transparency", "zo:Color"},
     {"zo:DestTopTray=None", "zo:DestMainTray=None", "zo:DestFinisher=None", "zo:DestPrinterDefault=DeviceSettings",
      "zo:DestPrinterDefault=DeviceSettings", "zo:DestPrinterDefault=DeviceSettings",
      "zo:DestPrinterDefault=DeviceSettings"}},
};

// Whole lists are compared, so order and repeats count. The colour printer lists psk:AutoSelect
// twice and zo:DestPrinterDefault four times, because bins that share a name are not merged, and
// dropping one of the entries would fail the row.
TEST_F(PaperHandlingTest, EachFeatureOffersWhatTheModelAndItsInstalledOptionsOffer) {
  for (const ModelRow& row : kModels) {
    SCOPED_TRACE(platform::Utf16ToUtf8(row.printer) + " installed " + std::to_string(row.installed));
    const Built built = BuildEdited(row.printer, SetupField_(SetupField::InstalledOptions, row.installed));
    const Caps caps(built.xml);
    if (!row.papers.empty()) {
      Names papers = caps.Options("psk:PageMediaSize");
      // A wrong count ends the whole test here, so the rows after it are not run; the comparison
      // below reports differing names and goes on.
      ASSERT_EQ(papers.size(), row.papers.size());
      EXPECT_EQ(papers, row.papers);
    }
    // Compared in every row, with the level included, since this is the feature that the installed
    // trays change in both printers.
    EXPECT_EQ(caps.Constrained("psk:PageInputBin"), row.bins);
    if (!row.media.empty()) {
      EXPECT_EQ(caps.Options("psk:PageMediaType"), row.media);
    }
    if (!row.destinations.empty()) {
      EXPECT_EQ(caps.Constrained("psk:PageOutputBin"), row.destinations);
    }
  }
}

TEST_F(PaperHandlingTest, AModelWithoutMediaTypesGetsAnEmptyMediaTypeFeature) {
  const Built built = BuildEdited(testmachine::kMono, ModelBits(modelrec::ModelBit::MediaTypesOffered, false));
  ASSERT_EQ(built.result, S_OK) << "the other features are still offered";
  const Caps caps(built.xml);
  // Presence is asserted by itself, which tells a feature written without options from one that
  // was left out.
  ASSERT_NE(caps.Feature("psk:PageMediaType"), nullptr);
  EXPECT_EQ(caps.Options("psk:PageMediaType"), Names{});
  // The fixture's text for a value that is not there: the empty feature carries no display name
  // either.
  EXPECT_EQ(caps.Display("psk:PageMediaType"), "(none)");
  EXPECT_FALSE(caps.Options("psk:PageInputBin").empty());
}

TEST_F(PaperHandlingTest, OptionsCarryTheirSizesKindsAndDisplayNames) {
  const Caps caps(BuildEdited(testmachine::kMono).xml);
  EXPECT_EQ(caps.Display("psk:PageMediaSize"), "Custom Paper Size");
  EXPECT_EQ(caps.Display("psk:PageMediaSize", "psk:ISOA4"), "A4");
  // Sizes are in microns, so A4's 210 mm by 297 mm reads 210000 by 297000.
  EXPECT_EQ(caps.Scored("psk:PageMediaSize", "psk:ISOA4", "psk:MediaSizeWidth"), "210000");
  EXPECT_EQ(caps.Scored("psk:PageMediaSize", "psk:ISOA4", "psk:MediaSizeHeight"), "297000");
  // The free size has no numbers of its own. Each side refers to a parameter, whose default and
  // limits are written as a definition elsewhere in the document and are tested with the user
  // languages below.
  EXPECT_EQ(caps.Scored("psk:PageMediaSize", "psk:CustomMediaSize", "psk:MediaSizeWidth"),
            "ref:psk:PageMediaSizeMediaSizeWidth");
  EXPECT_EQ(caps.Scored("psk:PageMediaSize", "psk:CustomMediaSize", "psk:MediaSizeHeight"),
            "ref:psk:PageMediaSizeMediaSizeHeight");

  // A sheet-feed cassette and the manual feeder, whose kind the bin table leaves undefined.
  const struct {
    const char* bin;
    const char* binType;
    const char* feedType;
    const char* capacity;
    const char* sizeSense;
  } bins[] = {
      {"zo:Cassette4", "SheetFeed", "Automatic", "Standard", "Supported"},
      {"psk:Manual", "_Undefined_", "_Undefined_", "Standard", "_Undefined_"},
  };
  for (const auto& b : bins) {
    SCOPED_TRACE(b.bin);
    EXPECT_EQ(caps.Scored("psk:PageInputBin", b.bin, "psk:BinType"), b.binType);
    EXPECT_EQ(caps.Scored("psk:PageInputBin", b.bin, "psk:FeedType"), b.feedType);
    EXPECT_EQ(caps.Scored("psk:PageInputBin", b.bin, "psk:MediaCapacity"), b.capacity);
    EXPECT_EQ(caps.Scored("psk:PageInputBin", b.bin, "psk:MediaSizeAutoSense"), b.sizeSense);
    // This value and the two after it are the same for both bins, so they stand outside the table.
    EXPECT_EQ(caps.Scored("psk:PageInputBin", b.bin, "psk:MediaSheetCapacity"), "1000");
    EXPECT_EQ(caps.Scored("psk:PageInputBin", b.bin, "psk:MediaPath"), "_Undefined_");
    EXPECT_EQ(caps.Value("psk:PageInputBin", b.bin, "Property", "psk:FeedFace"), "_Undefined_");
  }
  // The number in the option's name is not the tray's number: zo:Cassette4 is shown to the user as
  // Tray 1.
  EXPECT_EQ(caps.Display("psk:PageInputBin", "zo:Cassette4"), "Tray 1");

  // Media: the transparency and the letterhead carry their own kinds.
  EXPECT_EQ(caps.Scored("psk:PageMediaType", "psk:Transparency", "psk:Material"), "Transparency");
  EXPECT_EQ(caps.Scored("psk:PageMediaType", "zo:Letterhead", "psk:PrePrinted"), "Letterhead");
  EXPECT_EQ(caps.Scored("psk:PageMediaType", "zo:Recycled", "psk:Recycled"), "Recycled");
  // Plain bond shows the values of a medium without a special kind: paper as its material and no
  // back coating.
  EXPECT_EQ(caps.Scored("psk:PageMediaType", "psk:Bond", "psk:Material"), "Paper");
  EXPECT_EQ(caps.Scored("psk:PageMediaType", "psk:Bond", "psk:BackCoating"), "None");

  // Output bins: direction 0 gives no face, direction 1 face down.
  EXPECT_EQ(caps.Value("psk:PageOutputBin", "zo:DestTopTray", "Property", "psk:FeedFace"), "(none)");
  EXPECT_EQ(caps.Value("psk:PageOutputBin", "zo:DestSideTray", "Property", "psk:FeedFace"), "FaceDown");
  EXPECT_EQ(caps.Scored("psk:PageOutputBin", "zo:DestSideTray", "psk:MediaSheetCapacity"), "1000");
}

// Only the defaults follow the language. The limits come from the printer's first input bin and
// must be the same in every row.
TEST_F(PaperHandlingTest, TheFreeSizeDefaultsToTheLanguagesPaperWithinTheFirstBinsLimits) {
  const struct {
    LANGID language;
    const char* width;
    const char* height;
  } rows[] = {
      {0x0409, "215900", "279400"},  // Letter for the three North American languages
      {0x1009, "215900", "279400"},
      {0x0C0C, "215900", "279400"},
      {0x0809, "210000", "297000"},  // A4 for every other language
      {0x0407, "210000", "297000"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.language);
    // Has to come before the build, because the build is what picks the default size.
    platform::SetUserLangId(row.language);
    const Caps caps(BuildEdited(testmachine::kColour).xml);
    auto width = caps.Definition("psk:PageMediaSizeMediaSizeWidth");
    auto height = caps.Definition("psk:PageMediaSizeMediaSizeHeight");
    EXPECT_EQ(width["DefaultValue"], row.width);
    EXPECT_EQ(height["DefaultValue"], row.height);
    // The first input bin of the colour model: length 1480-12000, width 900-3200 (0.1 mm).
    EXPECT_EQ(width["MaxValue"], "320000");
    // The bin's limits are in tenths of a millimetre and are multiplied by 100: 900 becomes 90000
    // microns, and the length's 1480 becomes 148000.
    EXPECT_EQ(width["MinValue"], "90000");
    EXPECT_EQ(height["MaxValue"], "1200000");
    EXPECT_EQ(height["MinValue"], "148000");
    EXPECT_EQ(width["UnitType"], "microns");
    // In the Print Schema a conditional parameter is needed only when an option that refers to it
    // is chosen, here the free size.
    EXPECT_EQ(width["Mandatory"], "psk:Conditional");
  }
}

// A builder whose lists a test sets.
class ListBuilder : public IQvPrintCapabilities {
 public:
  // Keeps the pointer and not a copy, so the array and the records it points to must outlive the
  // write call that reads them.
  void SetPapers(InstallItem* items, int count) {
    m_pPapers = items;
    m_nPapers = count;
  }
  void SetOutputBins(InstallItem* items, int count) {
    m_pOutputBins = items;
    m_nOutputBins = count;
  }
};

// A capability record of a category with 16-bit fields set.
struct Record {
  // The bytes start as zero, so a field that a test doesn't set reads as 0. The size must have
  // room for at least the record head, which is copied to the front.
  explicit Record(uint16_t category, size_t size) : bytes(size, 0) {
    ModelCapabilityRecord head{};
    head.wCategory = category;
    head.dwLength = static_cast<uint32_t>(size);
    std::memcpy(bytes.data(), &head, sizeof head);
  }
  // Returns the record itself so that several fields can be set in one chain.
  Record& Set(TypedField<uint16_t> field, uint16_t value) {
    WriteField(bytes.data(), field, value);
    return *this;
  }
  // Points into the record's own bytes: valid while the record lives, and later calls of Set show
  // through it.
  const ModelCapabilityRecord* Get() const { return reinterpret_cast<const ModelCapabilityRecord*>(bytes.data()); }
  std::vector<uint8_t> bytes;
};

TEST_F(PaperHandlingTest, TheLastLetterOrA4PaperIsTheDefaultAndTheFirstStandsInForAMissingOne) {
  namespace P = modelrec::Paper;
  Record b5(modelrec::kCatPaper, P::kSize), a4(modelrec::kCatPaper, P::kSize), a4b(modelrec::kCatPaper, P::kSize);
  // Code 13 is the Windows paper code for JIS B5 and 9 the one for A4. The two A4 records differ
  // in size, so the default width tells which of them was taken.
  b5.Set(P::Code, 13).Set(P::Width, 1820).Set(P::Length, 2570);
  a4.Set(P::Code, 9).Set(P::Width, 2100).Set(P::Length, 2970);
  a4b.Set(P::Code, 9).Set(P::Width, 2000).Set(P::Length, 2900);
  InstallItem papers[] = {{b5.Get(), 1}, {a4.Get(), 1}, {a4b.Get(), 1}};
  SamplePrinter printer(testmachine::kMono);
  // German takes the second A4, 2000 tenths of a millimetre or 200000 microns. US English looks
  // for Letter, finds none and falls back on the B5 at the head of the list, 1820 or 182000
  // microns.
  for (LANGID language : {LANGID{0x0407}, LANGID{0x0409}}) {
    platform::SetUserLangId(language);
    // An empty root with the namespaces declared, since the writer is called directly and not
    // through a full build.
    pstest::Ticket doc(u"<psf:PrintCapabilities " + pstest::kPsfPsk + u" version=\"1\"/>");
    ListBuilder builder;
    builder.SetPapers(papers, 3);
    ASSERT_EQ(builder.WritePageMediaSize(&doc.handler, &printer), S_OK);
    EXPECT_EQ(pstest::SchemaErrors(doc.Utf8()), "");
    // German: the later A4; US English: no Letter in the list, so the first paper.
    EXPECT_EQ(Caps(doc.Utf8()).Definition("psk:PageMediaSizeMediaSizeWidth")["DefaultValue"],
              language == 0x0407 ? "200000" : "182000");
  }
}

TEST_F(PaperHandlingTest, TheUserDefinedSizesJoinTheMediaSizesInMicrons) {
  SamplePrinter printer(testmachine::kMono);
  CustomPaperSizeList list(3);
  const struct {
    const char* name;
    uint32_t width;
    uint32_t length;
    // Held by each entry, so one list can mix units. Thousandths of an inch are multiplied by
    // 25.4, which takes 8500 to 215900 microns; tenths of a millimetre by 100, which takes 2100 to
    // 210000.
    uint32_t unit;
  } entries[] = {
      {"Postcard", 8500, 11000, custompaperlist::kUnitThousandthInch},
      {"Strip", 2100, 990, custompaperlist::kUnitTenthMillimetre},
      {"Odd", 1, 3, custompaperlist::kUnitThousandthInch},
  };
  for (size_t i = 0; i < list.size(); ++i) {
    list[i].SetName(entries[i].name);
    list[i].width = entries[i].width;
    list[i].length = entries[i].length;
    list[i].unit = entries[i].unit;
  }
  // Stores the list with the printer, where AddCustomPaperSizes finds it; the builder is never
  // handed the list itself.
  ASSERT_TRUE(custompaperlist::Write(&printer, list));
  IQvPrintCapabilities builder;
  const Built built = Build(builder, printer);
  ASSERT_EQ(built.result, S_OK);
  EXPECT_EQ(built.xml.find("CustomPaper000"), std::string::npos) << "the build leaves them to each request";

  // The sizes go into a document parsed from the built text, which leaves built.xml as it was for
  // the second half of the test.
  pstest::Ticket copy(platform::Utf8ToUtf16(built.xml));
  EXPECT_EQ(builder.AddCustomPaperSizes(&copy.handler, &printer), S_OK);
  const std::string xml = copy.Utf8();
  EXPECT_EQ(pstest::SchemaErrors(xml), "");
  const Caps caps(xml);
  const Names options = caps.Options("psk:PageMediaSize");
  // Guards the step back of three from the end in the next line.
  ASSERT_GE(options.size(), 3u);
  // The user's sizes follow the model's own papers in list order, numbered from 000. The name the
  // user gave appears only as the display name.
  EXPECT_EQ(Names(options.end() - 3, options.end()), (Names{"zo:CustomPaper000", "zo:CustomPaper001", "zo:CustomPaper002"}));
  EXPECT_EQ(caps.Display("psk:PageMediaSize", "zo:CustomPaper000"), "Postcard");
  EXPECT_EQ(caps.Scored("psk:PageMediaSize", "zo:CustomPaper000", "psk:MediaSizeWidth"), "215900");
  EXPECT_EQ(caps.Scored("psk:PageMediaSize", "zo:CustomPaper000", "psk:MediaSizeHeight"), "279400");
  EXPECT_EQ(caps.Scored("psk:PageMediaSize", "zo:CustomPaper001", "psk:MediaSizeWidth"), "210000");
  EXPECT_EQ(caps.Scored("psk:PageMediaSize", "zo:CustomPaper001", "psk:MediaSizeHeight"), "99000");
  EXPECT_EQ(caps.Scored("psk:PageMediaSize", "zo:CustomPaper002", "psk:MediaSizeWidth"), "25");  // 25.4 rounded
  EXPECT_EQ(caps.Scored("psk:PageMediaSize", "zo:CustomPaper002", "psk:MediaSizeHeight"), "76");  // 76.2

  // No list: nothing added, and a document without the feature is not an error of the list.
  ASSERT_TRUE(custompaperlist::Write(&printer, CustomPaperSizeList{}));
  pstest::Ticket again(platform::Utf8ToUtf16(built.xml));
  EXPECT_EQ(builder.AddCustomPaperSizes(&again.handler, &printer), S_OK);
  EXPECT_EQ(again.Utf8().find("CustomPaper000"), std::string::npos);
}

TEST_F(PaperHandlingTest, AMailboxUnitGivesSevenTraysAndEveryBinHoldsAThousandSheets) {
  namespace O = modelrec::OutputBin;
  Record faceUp(modelrec::kCatOutputBin, O::kSize), faceDown(modelrec::kCatOutputBin, O::kSize),
      second(modelrec::kCatOutputBin, O::kSize), plain(modelrec::kCatOutputBin, O::kSize);
  // The directions are read back as faces below: 2 and 3 give face up, 4 gives face down and 6
  // none.
  faceUp.Set(O::Value, 61).Set(O::StringId, 1711).Set(O::Direction, 2);
  faceDown.Set(O::Value, 62).Set(O::StringId, 1712).Set(O::Direction, 6);
  // Has the first unit's value, 61, but comes after it, and so gets a single option where the
  // first gets seven.
  second.Set(O::Value, 61).Set(O::StringId, 1713).Set(O::Direction, 4);
  plain.Set(O::Value, 1).Set(O::StringId, 1703).Set(O::Direction, 3);
  // The second member says whether the bin is installed: the 0 of the face-down unit turns all its
  // trays to DeviceSettings, while a 1 gives None.
  InstallItem bins[] = {{faceUp.Get(), 1}, {faceDown.Get(), 0}, {second.Get(), 1}, {plain.Get(), 1}};
  SamplePrinter printer(testmachine::kMono);
  pstest::Ticket doc(u"<psf:PrintCapabilities " + pstest::kPsfPsk + u" version=\"1\"/>");
  ListBuilder builder;
  builder.SetOutputBins(bins, 4);
  ASSERT_EQ(builder.WritePageOutputBin(&doc.handler, &printer), S_OK);
  const std::string xml = doc.Utf8();
  EXPECT_EQ(pstest::SchemaErrors(xml), "");
  const Caps caps(xml);
  const Names options = caps.Constrained("psk:PageOutputBin");
  // Seven trays for each of the first two units, one option for the repeated unit and one for the
  // plain bin, 16 in all. The fixed indices below rely on this count and order.
  ASSERT_EQ(options.size(), 7u + 7u + 1u + 1u);
  // The first tray's name has no number; the others count from 2 to 7.
  EXPECT_EQ(options[0], "zo:DestMailbox2FU=None");
  EXPECT_EQ(options[1], "zo:DestMailbox2FU2=None");
  EXPECT_EQ(options[6], "zo:DestMailbox2FU7=None");
  // Nineteen characters cover the unnumbered name, the equals sign and the first letter of
  // DeviceSettings.
  EXPECT_EQ(options[7].substr(0, 19), "zo:DestMailbox2FD=D") << options[7];
  EXPECT_EQ(options[13].substr(options[13].find('=')), "=DeviceSettings");
  EXPECT_NE(options[14].find("=None"), std::string::npos) << "the second face-up unit once, with tray 7";
  // Every tray of a unit has the unit's name; a direction of 6 gives no face.
  std::vector<xmlNodePtr> nodes = Caps::Children(caps.Feature("psk:PageOutputBin"), "Option");
  // The nodes stand in the same order as the options above, so i is a tray of the face-up unit and
  // 7 + i the matching tray of the face-down one.
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(Caps::ValueOf(Caps::Named(nodes[i], "Property", "psk:DisplayName")), "Mailbox 1") << i;
    EXPECT_EQ(Caps::ValueOf(Caps::Named(nodes[i], "Property", "psk:FeedFace")), "FaceUp") << i;
    EXPECT_EQ(Caps::ValueOf(Caps::Named(nodes[7 + i], "Property", "psk:FeedFace")), "(none)") << i;
    EXPECT_EQ(Caps::ValueOf(Caps::Named(nodes[i], "ScoredProperty", "psk:BinType")), "MailBox") << i;
  }
  EXPECT_EQ(Caps::ValueOf(Caps::Named(nodes[14], "Property", "psk:FeedFace")), "FaceDown");
  EXPECT_EQ(Caps::ValueOf(Caps::Named(nodes[15], "Property", "psk:FeedFace")), "FaceUp");
  // Holds for every option alike, whether mailbox tray or plain bin, installed or not.
  for (xmlNodePtr o : nodes) EXPECT_EQ(Caps::ValueOf(Caps::Named(o, "ScoredProperty", "psk:MediaSheetCapacity")), "1000");
}

}  // namespace
}  // namespace capstest
