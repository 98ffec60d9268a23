// The PJL envelope of a directly printed PDF file on a real job of the sample printer: whole
// envelopes byte for byte against golden files (and through the PJL line checker), the paper,
// media and duplex names as tables, and the colour and mono page comments of the trailer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PdfJobFixture.h"

namespace pdftest {
namespace {

// Tests reach the output in two ways: PrintOnePage runs a whole job, while PaperLine, MediaLine
// and Run capture what a single writer method adds.
class DirectPrintHeader : public PdfJobTest {
 protected:
  // A one-page document printed directly; answers the whole output.
  std::string PrintOnePage(uint32_t jobFlags) {
    writer.jobFlags = jobFlags;
    EXPECT_EQ(pdl->StartDoc(1), 0);
    LogicalPage(true);
    EXPECT_EQ(pdl->EndDoc(1), 0);
    return TakeOutput();
  }
  // Header and trailer around the file, each checked as PJL text; the trailer ends in the line
  // feed that follows its last UEL.
  void ExpectEnvelope(const std::string& out) {
    const std::string& file = writer.file;
    const size_t at = out.find(file);
    // Without this stop, the offset arithmetic below would start from npos. It leaves only this
    // helper, not the calling test.
    ASSERT_NE(at, std::string::npos);
    // WriteMediaType ends its line in a bare line feed and WritePaperName in CR LF, so the checker
    // is told to accept both.
    EXPECT_EQ(pdltest::CheckPjlLines(out.substr(0, at), {.allowLfLineEnds = true}), "");
    const std::string trailer = out.substr(at + file.size());
    // Ten characters: the escape, the eight of "%-12345X" and the line feed.
    ASSERT_EQ(trailer.substr(trailer.size() - 10), "\x1b%-12345X\n");
    EXPECT_EQ(pdltest::CheckPjlLines(trailer.substr(0, trailer.size() - 1), {.allowLfLineEnds = true}), "");
  }
  // What the writer alone puts into the job.
  template <class Writer>
  std::string Run(Writer writer) {
    // Drops earlier output, so the result holds only what the callable writes. Inside this method,
    // writer is that callable and hides the fixture's recorder of the same name.
    TakeOutput();
    writer();
    return TakeOutput();
  }
  // Sets all three inputs on every call, so no case inherits a value from the one before.
  // ReadPageSettings has to come after them and before the write, since it is the step that picks
  // up the changed settings.
  std::string PaperLine(uint32_t printSizeFlags, int16_t devmodePaper, uint16_t paperIndex) {
    Set(SETTINGS_FIELD(PrintSizeFlags), printSizeFlags);
    Set(SETTINGS_FIELD(PrintSizeIndex), paperIndex);
    DevMode()->dmPaperSize = devmodePaper;
    pdl->ReadPageSettings();
    return Run([&] { pdl->WritePaperName(); });
  }
  // Changes the medium alone; other settings stay as the test left them, which the loop over the
  // insert flags relies on.
  std::string MediaLine(uint32_t mediaType) {
    DevMode()->dmMediaType = mediaType;
    pdl->ReadPageSettings();
    return Run([&] { pdl->WriteMediaType(); });
  }
};


// The golden file pins the exact bytes; ExpectEnvelope then checks that the same bytes are
// well-formed PJL, which a matching golden file would not prove by itself.
TEST_F(DirectPrintHeader, PlainDirectPrintJob) {
  const std::string out = PrintOnePage(CPdfPrinter::kDirectPrint);
  pdltest::golden::Expect("pdf-direct-plain",
                          "A one-page document of the sample printer printed directly: the PJL header, the\n"
                          "writer's file (a stand-in of 15 bytes) and the trailer without colour comments.",
                          out);
  ExpectEnvelope(out);
}

TEST_F(DirectPrintHeader, EncryptedSaveAndPrintJobCarriesThePassword) {
  // The enciphered text of a six-character password: twelve hexadecimal digits.
  writer.password = "5A3F00C1E2D4";
  const uint32_t flags = CPdfPrinter::kDirectPrint | CPdfPrinter::kFileOutput | CPdfPrinter::kSaveToPath |
                         CPdfPrinter::kSecurity;
  const std::string out = PrintOnePage(flags);
  pdltest::golden::Expect("pdf-save-and-print-encrypted",
                          "The same document saved encrypted and printed: the ZPASSWORD line follows the file\n"
                          "size.",
                          out);
  ExpectEnvelope(out);
  // Looks for both lines as one string, so their order and adjacency are tested too. The 15 is the
  // length of writer.file and must change with it.
  EXPECT_NE(out.find("@PJL SET LPARM:PDF ZFILESIZE=15\r\n@PJL SET LPARM:PDF ZPASSWORD=5A3F00C1E2D4\r\n"),
            std::string::npos);
}

TEST_F(DirectPrintHeader, NoPasswordLineWithoutEncryptionOrWithoutPassword) {
  writer.password = "5A3F";
  // A password alone must not bring out the line: kSecurity is absent here.
  EXPECT_EQ(PrintOnePage(CPdfPrinter::kDirectPrint).find("ZPASSWORD"), std::string::npos);
  writer.password = "";
  EXPECT_EQ(PrintOnePage(CPdfPrinter::kDirectPrint | CPdfPrinter::kSecurity).find("ZPASSWORD"), std::string::npos);
}

TEST_F(DirectPrintHeader, PaperNames) {
  struct Case {
    int16_t code;
    const char* name;
  };
  // Different codes may share a name, as 3 and 4 do for LEDGER or 38 and 260 for COM6. Codes 0,
  // 256 and 293 expect LETTER, the same name that an index past the paper records gives.
  const Case cases[] = {
      {1, "LETTER"},    {10, "LETTER"},   {0, "LETTER"},     {3, "LEDGER"},    {4, "LEDGER"},     {5, "LEGAL"},
      {6, "STATEMENT"}, {7, "EXECUTIVE"}, {8, "A3"},         {9, "A4"},        {11, "A5"},        {12, "B4"},
      {13, "B5"},       {14, "FOLIO"},    {19, "COM9"},      {20, "COM10"},    {27, "DL"},        {28, "C5"},
      {30, "C4"},       {37, "MONARCH"},  {38, "COM6"},      {43, "JPOST"},    {257, "A6"},       {258, "B6"},
      {259, "ISOB5"},   {260, "COM6"},    {267, "JPOST"},    {268, "JPOSTD"},  {279, "YOUKEI2"},  {280, "YOUKEI4"},
      {281, "OFICIO2"}, {283, "A3WIDE"},  {284, "LDWIDE"},   {285, "FB12X18"}, {286, "ROC8K"},    {287, "ROC16K"},
      {292, "FF8.5X13.5"}, {256, "LETTER"}, {293, "LETTER"},
  };
  // PrintSizeIsPaper lets the DEVMODE code decide, so these rows don't depend on which papers the
  // sample model records.
  for (const Case& c : cases)
    EXPECT_EQ(PaperLine(SettingsBit::PrintSizeIsPaper, c.code, 0), std::string("@PJL SET PAPER=") + c.name + "\r\n") << c.code;
}

TEST_F(DirectPrintHeader, PaperCodeComesFromTheDevModeOrThePrintSizeRecord) {
  const int count = Data()->CountCapabilities(modelrec::kCatPaper);
  // Index 1 is used below and must be a real record.
  ASSERT_GT(count, 1);
  const uint16_t recordCode = modelrec::Value(Data()->FindCapability(modelrec::kCatPaper, 1), modelrec::Paper::Code);
  // If the record were also A3, the scaled and unscaled cases would print the same line and the
  // test could not tell them apart.
  ASSERT_NE(recordCode, 8);
  // The flags hold two percentages, one from bit 7 and one from bit 19.
  const uint32_t fullSize = (100u << 7) | (100u << 19);
  // 100 % both ways prints the DEVMODE's paper; a scaled print size prints its record's paper.
  EXPECT_EQ(PaperLine(fullSize, 8, 1), "@PJL SET PAPER=A3\r\n");
  // Reducing one direction to 50 is enough to switch from the DEVMODE's paper to the record's.
  const std::string scaled = PaperLine((100u << 7) | (50u << 19), 8, 1);
  // The expected line is produced from the record's own code, so no paper name of the model is
  // written into the test.
  EXPECT_EQ(scaled, PaperLine(SettingsBit::PrintSizeIsPaper, static_cast<int16_t>(recordCode), 0));
  EXPECT_NE(scaled, "@PJL SET PAPER=A3\r\n");
  // An index past the paper records gives letter.
  EXPECT_EQ(PaperLine(0, 8, static_cast<uint16_t>(count)), "@PJL SET PAPER=LETTER\r\n");
}

TEST_F(DirectPrintHeader, MediaNamesEndInABareLineFeed) {
  struct Case {
    uint32_t code;
    const char* name;
  };
  // Codes 3 and 274 have no name here and expect AUTO. 0x10001 expects PLAIN like code 1, which is
  // its low 16 bits.
  const Case cases[] = {
      {1, "PLAIN"},       {2, "TRANSPARENCY"}, {257, "BOND"},     {258, "RECYCLED"},   {259, "VELLUM"},
      {260, "ROUGH"},     {261, "LETTERHEAD"}, {262, "COLOR"},    {263, "PREPUNCHED"}, {264, "ENVELOPE"},
      {265, "CARDSTOCK"}, {266, "CUSTOM1"},    {269, "CUSTOM4"},  {273, "CUSTOM8"},    {276, "LABELS"},
      {277, "PREPRINTED"}, {284, "AUTO"},      {285, "AUTO"},     {286, "COATED"},     {287, "SECONDSIDE"},
      {288, "THICK"},     {289, "FINE"},       {290, "NONE"},     {3, "AUTO"},         {274, "AUTO"},
      {0x10001, "PLAIN"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MediaLine(c.code), std::string("@PJL SET MEDIATYPE=") + c.name + "\n") << c.code;

  // A model that names unknown media NONE.
  SetModelBit(modelrec::ModelBit::UserMediaType);
  // Code 3 gave AUTO in the table above; code 2 keeps its name, so the model bit affects only the
  // unknown medium.
  EXPECT_EQ(MediaLine(3), "@PJL SET MEDIATYPE=NONE\n");
  EXPECT_EQ(MediaLine(2), "@PJL SET MEDIATYPE=TRANSPARENCY\n");
  SetModelBit(modelrec::ModelBit::UserMediaType, false);

  // Interleaved transparencies, covers or inserted pages make every medium AUTO.
  for (TypedField<uint32_t> field :
       {SETTINGS_FIELD(OhpInsertFlags), SETTINGS_FIELD(CoverFlags), SETTINGS_FIELD(PageInsertFlags)}) {
    // One field is set at a time and cleared at the end of the pass, so each has to force AUTO by
    // itself. Medium 290 shows that even NONE gives way.
    Set(field, 1u);
    EXPECT_EQ(MediaLine(1), "@PJL SET MEDIATYPE=AUTO\n") << field.offset;
    EXPECT_EQ(MediaLine(290), "@PJL SET MEDIATYPE=AUTO\n") << field.offset;
    Set(field, 0u);
  }
}

TEST_F(DirectPrintHeader, DuplexLines) {
  struct Case {
    uint16_t flags;
    uint16_t binding;
    const char* lines;
  };
  // The space before CR LF is part of the expected text. With duplex off no BINDING line follows,
  // although a binding is set.
  const Case cases[] = {
      {0, 2, "@PJL SET DUPLEX=OFF \r\n"},
      {0x9, 2, "@PJL SET DUPLEX=ON \r\n@PJL SET BINDING=LONGEDGE \r\n"},
      {0x9, 3, "@PJL SET DUPLEX=ON \r\n@PJL SET BINDING=SHORTEDGE \r\n"},
  };
  for (const Case& c : cases) {
    Set(SETTINGS_FIELD(DuplexFlags), c.flags);
    Set(SETTINGS_FIELD(DuplexBinding), c.binding);
    pdl->ReadPageSettings();
    EXPECT_EQ(Run([&] { pdl->WriteDuplex(); }), c.lines) << c.flags << " " << c.binding;
  }
}

TEST_F(DirectPrintHeader, ColourAndMonoPageComments) {
  // Two colour pages and one mono page. With 2 copies the totals become 2 * 2 = 4 and 1 * 2 = 2.
  writer.colorPages = {1, 0, 1};
  Set(SETTINGS_FIELD(CopyCount), uint16_t{2});
  // Collation is switched off in the settings, the device flags and the DEVMODE, so that this
  // first part has no collated copies from the host.
  Set(SETTINGS_FIELD(SettingFlags), ReadField(Settings(), SETTINGS_FIELD(SettingFlags)) & ~SettingsBit::Collate);
  SetDeviceFlags(0);
  DevMode()->dmCollate = 0;
  EXPECT_EQ(Run([&] { pdl->WriteColorPageComments(); }),
            "!R! CMNT Page=1,2; CMNT Page=0,2; CMNT Page=1,2; EXIT;\n"
            "!R! CMNT Color=4,Mono=2; EXIT;\n");

  // Copies the host collates itself: each page counts the collated copies, the totals once.
  CollatedCopies(3);
  Set(SETTINGS_FIELD(CopyCount), uint16_t{3});
  // The count per page is asked of the job control, so the expected text follows its rule. The
  // totals stay at 2 and 1, without the factor of 3.
  const int copies = pdl->JobControl().GetPageCopies(job);
  EXPECT_EQ(Run([&] { pdl->WriteColorPageComments(); }),
            "!R! CMNT Page=1," + std::to_string(copies) + "; CMNT Page=0," + std::to_string(copies) +
                "; CMNT Page=1," + std::to_string(copies) + "; EXIT;\n!R! CMNT Color=2,Mono=1; EXIT;\n");
  // A storage device makes the copies: the totals count them.
  SetDeviceFlags(0x1000 | (1u << 1));
  const std::string withDevice = Run([&] { pdl->WriteColorPageComments(); });
  EXPECT_NE(withDevice.find("!R! CMNT Color=6,Mono=3; EXIT;\n"), std::string::npos) << withDevice;
}

TEST_F(DirectPrintHeader, TrailerWithAndWithoutColourCounting) {
  writer.colorPages = {0, 1};
  const std::string plain = PrintOnePage(CPdfPrinter::kDirectPrint);
  const std::string counted = PrintOnePage(CPdfPrinter::kDirectPrint | CPdfPrinter::kColorCounting);
  const std::string& file = writer.file;
  const std::string plainTrailer = plain.substr(plain.find(file) + file.size());
  const std::string countedTrailer = counted.substr(counted.find(file) + file.size());
  // rfind with position 0 can match only at the start, which makes this a test for a prefix.
  EXPECT_EQ(plainTrailer.rfind("\x1b%-12345X@PJL EOJ NAME=", 0), 0u) << plainTrailer;
  EXPECT_EQ(plainTrailer.substr(plainTrailer.size() - 10), "\x1b%-12345X\n");
  EXPECT_EQ(plainTrailer.find("!R!"), std::string::npos);
  EXPECT_EQ(countedTrailer.rfind("!R! CMNT Page=0,", 0), 0u) << countedTrailer;
  // From its first escape on, the counted trailer must equal the plain one, so colour counting may
  // only put text in front.
  EXPECT_EQ(countedTrailer.substr(countedTrailer.find("\x1b")), plainTrailer);
}

// The half-speed byte is on at any value other than 0 (here 2, whose bit 0 is clear).
TEST_F(DirectPrintHeader, EconomyAndHalfSpeedAreThoseOfTheFirstPage) {
  namespace SB = SettingsBit;
  SetModelBit(modelrec::ModelBit::HalfSpeedMode);
  writer.jobFlags = CPdfPrinter::kDirectPrint;
  // Clears the level's bits first, so that the 2 set next is not mixed with an earlier value.
  const uint32_t flags = ReadField(Settings(), SETTINGS_FIELD(SettingFlags)) & ~(SB::DimPrintMask << SB::DimPrintShift);
  Set(SETTINGS_FIELD(SettingFlags), flags | (2u << SB::DimPrintShift));
  Set(SETTINGS_FIELD(HalfSpeedMode), uint8_t{2});
  pdl->StartDoc(1);
  LogicalPage(true);
  // The settings change after the page but before EndDoc. The ON line found later can therefore
  // come only from values kept from the first page.
  Set(SETTINGS_FIELD(SettingFlags), flags);
  Set(SETTINGS_FIELD(HalfSpeedMode), uint8_t{0});
  pdl->EndDoc(1);
  const std::string out = TakeOutput();
  EXPECT_NE(out.find("@PJL SET ZHALFSPEEDMODE=ON \r\n"), std::string::npos) << out;
  // The level was cleared before EndDoc, so finding 2 again shows that the job put the first
  // page's settings back.
  EXPECT_EQ((ReadField(Settings(), SETTINGS_FIELD(SettingFlags)) >> SB::DimPrintShift) & SB::DimPrintMask, 2u);

  // The economy line is the one the level of the first page writes.
  TakeOutput();
  Set(SETTINGS_FIELD(SettingFlags), flags | (2u << SB::DimPrintShift));
  pdl->JobControl().WriteEconomode(job);
  const std::string economy = TakeOutput();
  // An empty string is found in any text, so without this check the last expectation would pass
  // even if WriteEconomode wrote nothing.
  ASSERT_FALSE(economy.empty());
  EXPECT_NE(out.find(economy), std::string::npos) << economy;
}

}  // namespace
}  // namespace pdftest
