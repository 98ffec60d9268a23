// The document level of the PDF writer against a real job of the sample printer: what the
// job produces (flags from the settings and the port), the names of saved files, whole
// documents (page tree, cross-reference form, security) read back by qpdf and poppler, and
// where the finished file goes, including the failures that must fail the job.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "PdfObjectEncryptor.h"
#include "PdfPrinterFixture.h"
#include "PdfTools.h"
#include "printerdata/PrinterData.h"
#include "zotest.h"

namespace {

using pdfdoctest::SetText;
using pdfdoctest::SetPassword;
using PdfPrinterDoc = pdfdoctest::PdfPrinterFixture;

// A file that cannot be opened reads as an empty string, so the caller's size check has to catch a
// missing file.
std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The objects of an unencrypted-dictionary file with a classic table, by number: body text
// and file position.
struct PdfObjects {
  // Both maps are keyed by object number. If a number occurs twice, the later object replaces the
  // earlier one in both.
  std::map<unsigned, std::string> body;
  std::map<unsigned, size_t> at;
  // Stays 0 when no /Root reference is found. PDF reserves object number 0, so it can stand for
  // "none".
  unsigned root = 0;

  // Scans the raw bytes for "n 0 obj ... endobj" and does not use the cross-reference data, so the
  // positions are where the objects really stand. The match is lazy and ends at the first
  // "endobj"; only generation 0 is recognised.
  explicit PdfObjects(const std::string& bytes) {
    static const std::regex object(R"((\d+) 0 obj([\s\S]*?)endobj)");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), object); it != std::sregex_iterator(); ++it) {
      unsigned n = std::stoul((*it)[1]);
      body[n] = (*it)[2];
      at[n] = static_cast<size_t>(it->position());
    }
    std::smatch m;
    // The first match counts. It works for a trailer as well as for the dictionary of a
    // cross-reference stream, since both hold the entry as plain text.
    static const std::regex rootRef(R"(/Root\s*(\d+) 0 R)");
    if (std::regex_search(bytes, m, rootRef)) root = std::stoul(m[1]);
  }
  // The kids in the order of the array, or an empty list for an object without /Kids. An unknown
  // number makes at() throw, which ends the test as a failure.
  std::vector<unsigned> Kids(unsigned n) const {
    std::vector<unsigned> kids;
    std::smatch m;
    static const std::regex kidsArray(R"(/Kids\s*\[([^\]]*)\])");
    const std::string& text = body.at(n);
    if (!std::regex_search(text, m, kidsArray)) return kids;
    const std::string list = m[1];
    static const std::regex ref(R"((\d+) 0 R)");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), ref); it != std::sregex_iterator(); ++it)
      kids.push_back(std::stoul((*it)[1]));
    return kids;
  }
  // The object number the key refers to, or 0 if the key is absent. Digits must follow the key
  // directly, so "Pages" finds "/Pages 3 0 R" but not the name in "/Type/Pages".
  unsigned Ref(unsigned n, const char* key) const {
    std::smatch m;
    const std::regex ref(std::string("/") + key + R"(\s*(\d+) 0 R)");
    return std::regex_search(body.at(n), m, ref) ? std::stoul(m[1]) : 0;
  }
  // The word boundary after "Page" is what keeps the tree nodes out: in "/Type/Pages" an "s"
  // follows and there is no boundary.
  bool IsPage(unsigned n) const { return std::regex_search(body.at(n), std::regex(R"(/Type\s*/Page\b(?!s))")); }
  // A node with pages as kids reads as its page count, a node above as "[...]" of its kids.
  std::string Shape(unsigned n) const {
    // Recursion ends at a node whose first kid is a page; the kind of the first kid decides for
    // the whole node. Eleven pages give a root with two nodes of 10 and 1 pages, so "[10,1]"; a
    // root without kids gives "[]".
    std::vector<unsigned> kids = Kids(n);
    if (!kids.empty() && IsPage(kids.front())) return std::to_string(kids.size());
    std::string out = "[";
    for (size_t i = 0; i < kids.size(); ++i) out += (i ? "," : "") + Shape(kids[i]);
    return out + "]";
  }
};

// Each row writes the settings of a new job and compares the flags that ReadJobFlags derives from
// them. The rows also fix which setting wins when several are present, such as the file port over
// the save options.
TEST_F(PdfPrinterDoc, JobFlagsFollowThePortAndTheSettings) {
  using P = CPdfPrinter;
  struct Case {
    const char* name;
    const char16_t* port;
    uint16_t saveFlags, flags1916, pdfFlags, level;
    // As the rows show, 0x10000 selects the default name, 0x100 adds the date and 0x2 prints as
    // well as saves. So 0x10102 asks for all three, while 0x10000 alone gives an undated name and
    // no printing.
    uint32_t saveToFile;
    uint32_t expected;  // low 20 bits and the compress/embed/security bits
    // The cipher choice is kept apart from the security flag: a print-only job at level 5 loses
    // the flag but still reports 514. An unknown level falls back to the same values as RC4 40.
    uint32_t mode;
  } cases[] = {
      {"file port", u"FILE:", 0, 0, 0, 0, 0, P::kFilePort | P::kFileOutput, 0},
      {"printer port", u"LPT1:", 0, 0, 0, 0, 0, P::kDirectPrint, 0},
      {"file by setting", u"LPT1:", 0, 1, 0, 0, 0, P::kFileBySetting | P::kFileOutput, 0},
      {"save to path", u"LPT1:", 1, 0, 0, 0, 0, P::kSaveToPath | P::kFileOutput, 0},
      {"save and print, dated default name", u"LPT1:", 1, 0, 0, 0, 0x10102,
       P::kSaveToPath | P::kFileOutput | P::kDirectPrint | P::kDefaultFileName | P::kDateTimeSuffix, 0},
      {"save options need a save-only job", u"FILE:", 1, 0, 0, 0, 0x10102, P::kFilePort | P::kSaveToPath | P::kFileOutput,
       0},
      {"default name without date", u"LPT1:", 1, 0, 0, 0, 0x10000,
       P::kSaveToPath | P::kFileOutput | P::kDefaultFileName, 0},
      {"compress and embed", u"FILE:", 0, 0, 0x5, 0, 0, P::kFilePort | P::kFileOutput | P::kCompress | P::kEmbedFonts, 0},
      {"RC4 40", u"FILE:", 0, 0, 0x2, 1, 0, P::kFilePort | P::kFileOutput | P::kSecurity | P::kKeyClass40, 257},
      {"RC4 128", u"FILE:", 0, 0, 0x2, 2, 0, P::kFilePort | P::kFileOutput | P::kSecurity | P::kKeyClass128, 257},
      {"AES 128", u"FILE:", 0, 0, 0x2, 3, 0, P::kFilePort | P::kFileOutput | P::kSecurity | P::kKeyClass128, 513},
      {"AES 256", u"FILE:", 0, 0, 0x2, 5, 0, P::kFilePort | P::kFileOutput | P::kSecurity | P::kKeyClass256, 514},
      {"unknown level", u"FILE:", 0, 0, 0x2, 9, 0, P::kFilePort | P::kFileOutput | P::kSecurity | P::kKeyClass40, 257},
      // A job the printer prints itself is never encrypted: the security bit goes, the class stays.
      {"print only, secured", u"LPT1:", 0, 0, 0x2, 5, 0, P::kDirectPrint | P::kKeyClass256, 514},
      {"save and print, secured", u"LPT1:", 1, 0, 0x2, 3, 0x2,
       P::kSaveToPath | P::kFileOutput | P::kDirectPrint | P::kSecurity | P::kKeyClass128, 513},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new job per row puts every PDF setting back to off, so nothing carries over from the row
    // before.
    Start(c.port);
    WriteField(setup, SetupField::PdfSaveFlags, c.saveFlags);
    WriteField(setup, SetupField::Flags1916, c.flags1916);
    WriteField(setup, SetupField::PdfFlags, c.pdfFlags);
    WriteField(setup, SetupField::PdfEncryption, c.level);
    WriteField(setup, SetupField::PdfSaveToFile, c.saveToFile);
    // The printer comes after the writes because NewPrinter reads the flags at once; a setting
    // changed later would not show in them.
    auto printer = NewPrinter();
    // These two flags depend on the model, the resolution and the colour counting settings, not on
    // the port or the columns of this table, so they are masked out here and have a test of their
    // own.
    EXPECT_EQ(printer->GetJobFlags() & ~(P::kColorCounting | P::kGrayOutput), c.expected);
    EXPECT_EQ(printer->GetEncryptionMode(), c.mode);
  }
}

// Grey output needs only one monochrome record, the model's or the resolution's. Counting holds if
// either the stored setup or the model asks for it, whether or not the output is grey.
TEST_F(PdfPrinterDoc, VersionGreyAndColourCountingComeFromTheRecords) {
  Start(u"FILE:");
  ModelCapabilityRecord* resolution = capture->printerData->GetCurrentResolution();
  ASSERT_NE(resolution, nullptr);
  // The original flag words are kept so that each row sets or clears its bit from the same start
  // and leaves the other bits alone.
  const uint32_t flagsA = ReadField(model, modelrec::Model::FlagsA);
  const uint32_t flagsE = ReadField(model, modelrec::Model::FlagsE);
  WriteField(model, modelrec::Model::FlagsA, flagsA | modelrec::ModelBit::ColourDevice);
  WriteField(model, modelrec::Model::FlagsE, flagsE & ~modelrec::ModelBit::ColourPageCounting);
  WriteField(resolution, modelrec::Resolution::ColourFormat, uint8_t{2});
  // Written once, outside the loop: the job is not restarted per row, so the version must read 17
  // in every one.
  WriteField(model, modelrec::Model::PdfVersion, uint16_t{17});
  // The job's own record asks for counting in every row. Only the stored value differs, so the
  // second row shows that the stored value is the one that decides.
  const uint32_t ui = ReadField(setup, SetupField::UiFlags) | SetupUiFlag::ColorCounting;

  struct Case {
    const char* name;
    bool colourModel;
    uint8_t colourFormat;
    bool storedCounting;  // bit 5 of the freshly read "Setup"
    bool modelCounting;
    bool grey, counting;
  } cases[] = {
      {"colour model and resolution", true, 2, true, false, false, true},
      {"stored value turned counting off", true, 2, false, false, false, false},
      {"the model counts anyway", true, 2, false, true, false, true},
      {"monochrome model", false, 2, true, false, true, true},
      {"monochrome resolution", true, 1, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteField(model, modelrec::Model::FlagsA,
               c.colourModel ? flagsA | modelrec::ModelBit::ColourDevice : flagsA & ~modelrec::ModelBit::ColourDevice);
    WriteField(model, modelrec::Model::FlagsE,
               c.modelCounting ? flagsE | modelrec::ModelBit::ColourPageCounting
                               : flagsE & ~modelrec::ModelBit::ColourPageCounting);
    WriteField(resolution, modelrec::Resolution::ColourFormat, c.colourFormat);
    // The bit is changed in a copy of the whole record, which leaves the record of the running job
    // as it is.
    std::vector<uint8_t> stored(reinterpret_cast<uint8_t*>(setup), reinterpret_cast<uint8_t*>(setup) + sizeof(SetupData));
    WriteField(stored.data(), SetupField::UiFlags, c.storedCounting ? ui | (1u << 5) : ui & ~(1u << 5));
    // A separate printer data object writes the stored value of the printer, as an administrator
    // would while the job already holds its own record. If this failed, the value of the previous
    // row would still be in force, hence the fatal assertions.
    CPrinterData admin;
    ASSERT_TRUE(admin.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    ASSERT_TRUE(admin.SetPrinterDataValue("Setup", REG_BINARY, stored.data(), static_cast<uint32_t>(stored.size())));
    WriteField(setup, SetupField::UiFlags, ui);
    auto printer = NewPrinter();
    EXPECT_EQ(printer->IsGrayOutput(), c.grey);
    EXPECT_EQ(printer->IsColorCounting(), c.counting);
    EXPECT_EQ(printer->GetPdfVersion(), 17);
  }
}

// Day 7, month 3 and year 24 all differ, so every order gives another text: 030724 for month
// first, 070324 for day first and 240307 for year first. The time part is the same in each dated
// name.
TEST_F(PdfPrinterDoc, DefaultFileNamesCarryTheDateInTheLanguagesOrder) {
  FILETIME utc{};
  SYSTEMTIME when{2024, 3, 4, 7, 14, 5, 9, 0};  // Thursday 7 March 2024, 14:05:09
  ASSERT_TRUE(SystemTimeToFileTime(&when, &utc));
  platform::SetFixedTime(utc);
  // With a zero offset local time equals the fixed UTC time, so 14:05:09 appears as 140509
  // wherever the test runs. TearDown takes both settings back.
  platform::SetLocalTimeOffset(0);
  struct Case {
    const char* name;
    uint32_t saveToFile;
    // When this is off the language column is not used and the user interface language sets the
    // order.
    bool overrideOn;
    uint16_t language;
    std::u16string expected;
  } cases[] = {
      {"English", 0x10100, true, 0x409, u"C:\\pdf\\QvPdf_030724_140509.pdf"},
      {"English UI", 0x10100, false, 0, u"C:\\pdf\\QvPdf_030724_140509.pdf"},
      {"German", 0x10100, true, 0x407, u"C:\\pdf\\QvPdf_070324_140509.pdf"},
      {"Japanese", 0x10100, true, 0x411, u"C:\\pdf\\QvPdf_240307_140509.pdf"},
      {"French (Canada)", 0x10100, true, 0xC0C, u"C:\\pdf\\QvPdf_070324_140509.pdf"},
      {"no date", 0x10000, true, 0x411, u"C:\\pdf\\QvPdf.pdf"},
      {"stored path", 0, true, 0x407, u"D:\\Reports\\May.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(u"LPT1:");
    // Every row has a stored path. The rows with a default name must replace it, and the last row,
    // without that option, must keep it.
    SaveTo(u"D:\\Reports\\May.pdf");
    WriteField(setup, SetupField::PdfSaveToFile, c.saveToFile);
    // The folder has no trailing backslash; the expected names show that one is added between
    // folder and file name.
    SetText(setup, SetupField::PdfPath, u"C:\\pdf");
    WriteField(setup, SetupField::LanguageOverrideOn, uint8_t{c.overrideOn});
    WriteField(setup, SetupField::LanguageOverride, uint32_t{c.language});
    auto printer = NewPrinter();
    // Only the name is built here, no output is opened, so the folders need not exist. The answer
    // is also 0 when the stored path is kept.
    EXPECT_EQ(printer->MakeDefaultFileName(), 0);
    EXPECT_EQ(std::u16string(printer->GetOutputPath()), c.expected);
  }
}

TEST_F(PdfPrinterDoc, TheTemporaryFileLivesAsLongAsThePrinter) {
  Start(u"FILE:");
  WCHAR folder[MAX_PATH] = {};
  ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
  WIN32_FIND_DATAW found{};
  const std::u16string pattern = std::u16string(folder) + u"~QV*.tmp";
  // Counts the matching names. FindFirstFileW reports "no match" as an invalid handle, which is
  // zero files here and not an error.
  auto count = [&] {
    int n = 0;
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do ++n; while (FindNextFileW(find, &found));
    FindClose(find);
    return n;
  };
  // Other files may already match the pattern in this folder, so the test compares with this
  // number and not with zero.
  const int before = count();
  {
    // The printer lives in an inner block so that its destructor has closed the temporary file
    // before the last count.
    auto printer = NewPrinter();
    ASSERT_EQ(Write(*printer, 2), 0);
    // The temporary file is deleted on close and shares no deletion: it has no name in the
    // folder while open, so that not even a killed process leaves the document behind.
    EXPECT_EQ(count(), before);
    EXPECT_TRUE(capture->bytes.empty()) << "the document waits in the temporary file";
    EXPECT_EQ(printer->SendFileToJob(), 0);
    EXPECT_EQ(capture->bytes.size(), printer->GetFileSize());
  }
  EXPECT_EQ(count(), before) << "closing the file deleted it";
  EXPECT_TRUE(pdftest::QpdfCheckClean(pdftest::SaveTemp("temp.pdf", capture->bytes)));
}

// Eleven pages no longer fit one node, so a root is put above two. For 101 pages there are eleven
// bottom nodes, again too many for one parent: the first ten go under one node, the last under a
// second, and the root holds these two.
TEST_F(PdfPrinterDoc, PageTreesHoldAtMostTenKidsAndAreWrittenTopDown) {
  struct Case {
    int pages;
    std::string shape;
  } cases[] = {
      {0, "[]"},
      {1, "1"},
      {10, "10"},
      {11, "[10,1]"},
      {101, "[[10,10,10,10,10,10,10,10,10,10],[1]]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pages) + " pages");
    Start(u"FILE:");
    // Starts as a failure value, so only an answer set by Document can pass the assertion.
    int answer = -1;
    const std::string bytes = Document(c.pages, &answer);
    ASSERT_EQ(answer, 0) << messages;
    const std::string path = pdftest::SaveTemp("tree.pdf", bytes);
    EXPECT_TRUE(pdftest::QpdfCheckClean(path));
    if (c.pages > 0) {
      EXPECT_EQ(pdftest::PdfinfoPages(path), c.pages);  // poppler refuses a document without pages
    }
    PdfObjects objects(bytes);
    ASSERT_TRUE(objects.body.count(objects.root));
    const unsigned root = objects.Ref(objects.root, "Pages");
    ASSERT_TRUE(objects.body.count(root));
    EXPECT_EQ(objects.Shape(root), c.shape);
    // Ref answers 0 for a missing key, so this demands a root without a /Parent entry.
    EXPECT_EQ(objects.Ref(root, "Parent"), 0u);
    // The catalog first, then the root, then each level above the one below it.
    EXPECT_LT(objects.at[objects.root], objects.at[root]);
    // Pages among the kids are skipped because the rule concerns tree nodes only. With 101 pages
    // this compares the root with the two nodes directly below it.
    for (unsigned kid : objects.Kids(root)) {
      if (!objects.IsPage(kid)) {
        EXPECT_LT(objects.at[root], objects.at[kid]);
      }
    }
    // A tree without pages still has its root node, which then carries an empty media box.
    if (c.pages == 0) {
      EXPECT_NE(objects.body[root].find("/MediaBox[0 0 0 0]"), std::string::npos) << objects.body[root];
    }
    // Ten pages fit one node, which is then the root itself. Numbers and positions run opposite
    // ways here: the catalog has the higher number but stands earlier in the file.
    if (c.pages == 10) {
      EXPECT_GT(objects.root, root) << "the catalog is numbered after the root leaf";
    }
  }
}

// The calls are made one by one because Write pairs every BeginPage with an EndPage. The open page
// must still be counted and the file must be well formed.
TEST_F(PdfPrinterDoc, APageLeftOpenIsEndedBeforeTheTree) {
  Start(u"FILE:");
  auto printer = NewPrinter();
  ASSERT_EQ(printer->OpenOutput(), 0);
  printer->BeginPage();
  ASSERT_EQ(printer->FinishDocument(), 0);
  ASSERT_EQ(printer->SendFileToJob(), 0);
  const std::string path = pdftest::SaveTemp("open-page.pdf", capture->bytes);
  EXPECT_TRUE(pdftest::QpdfCheckClean(path));
  EXPECT_EQ(pdftest::PdfinfoPages(path), 1);
}

// Both conditions are needed: version 17 without compression and compression without a newer
// version each keep the classic table. Version 0 in the model record is written as 1.4.
TEST_F(PdfPrinterDoc, CrossReferenceStreamOnlyForCompressedNewerVersions) {
  struct Case {
    uint16_t version;
    bool compress;
    const char* header;
    bool stream;
  } cases[] = {
      {0, false, "%PDF-1.4", false},
      {0, true, "%PDF-1.4", false},
      {17, false, "%PDF-1.7", false},
      {17, true, "%PDF-1.7", true},
      {18, true, "%PDF-1.8", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.header) + (c.compress ? " compressed" : ""));
    Start(u"FILE:");
    WriteField(model, modelrec::Model::PdfVersion, c.version);
    // 0x4 is the compression bit alone, so fonts are not embedded and the document is not secured.
    WriteField(setup, SetupField::PdfFlags, static_cast<uint16_t>(c.compress ? 0x4 : 0));
    const std::string bytes = Document(3);
    ASSERT_FALSE(bytes.empty()) << messages;
    EXPECT_EQ(bytes.compare(0, 8, c.header), 0);
    const bool hasStream = bytes.find("/Type/XRef") != std::string::npos;
    EXPECT_EQ(hasStream, c.stream);
    // The cross-reference stream is the document's first object, the information dictionary next.
    PdfObjects objects(bytes);
    ASSERT_TRUE(objects.body.count(1));
    EXPECT_EQ(objects.body[1].find("/Type/XRef") != std::string::npos, c.stream);
    // Numbering shifts by one with the form: a cross-reference stream takes number 1 and moves the
    // information dictionary to 2, otherwise the information dictionary is 1.
    EXPECT_NE(bytes.find(c.stream ? "/Info 2 0 R" : "/Info 1 0 R"), std::string::npos);
    // A cross-reference stream carries the trailer entries in its own dictionary, so the keyword
    // must be missing in that form and present in the other.
    EXPECT_EQ(bytes.find("trailer") == std::string::npos, c.stream);
    EXPECT_TRUE(pdftest::QpdfCheckClean(pdftest::SaveTemp("xref.pdf", bytes)));
  }
}

// Reads each encryption level back with two independent readers. Level 5 appears with and without
// a version in the model record, as both must give revision 6.
TEST_F(PdfPrinterDoc, SecuredDocumentsOpenOnlyWithThePassword) {
  struct Case {
    uint16_t level;
    uint16_t version;
    const char* revision;
  } cases[] = {{1, 0, "R = 2"}, {2, 0, "R = 3"}, {3, 0, "R = 4"}, {5, 17, "R = 6"}, {5, 0, "R = 6"}};
  for (const Case& c : cases) {
    // The version belongs in the trace because two rows share the same revision.
    SCOPED_TRACE(c.revision + std::string(" version ") + std::to_string(c.version));
    Start(u"FILE:");
    WriteField(model, modelrec::Model::PdfVersion, c.version);
    Secure(c.level, "user-pw");
    int answer = -1;
    const std::string bytes = Document(2, &answer);
    ASSERT_EQ(answer, 0) << messages;
    const std::string path = pdftest::SaveTemp("secured.pdf", bytes);
    pdftest::ToolResult check = pdftest::Run("qpdf --check --password=user-pw '" + path + "'");
    EXPECT_EQ(check.code, 0) << check.out;
    EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
    // Opens with the other password, which proves that the owner password works too, and reads the
    // revision of the security handler from the listing.
    EXPECT_NE(pdftest::Run("qpdf --show-encryption --password=owner-pw '" + path + "'").out.find(c.revision),
              std::string::npos);
    EXPECT_NE(pdftest::Run("qpdf --check '" + path + "'").code, 0) << "no password, no document";
    // Number 2 holds because Start turned compression off: with the classic table the information
    // dictionary is object 1, even at version 17.
    EXPECT_NE(bytes.find("/Encrypt 2 0 R"), std::string::npos) << "the security handler follows the information";
    // Poppler as the second reader.
    EXPECT_EQ(pdftest::Run("pdfinfo -upw user-pw '" + path + "'").code, 0);
  }
}

// Security is switched on, but the job neither saves nor goes to the file port, so the flag is
// dropped and the document leaves as plain PDF.
TEST_F(PdfPrinterDoc, APrintOnlyJobIsNeverEncryptedAndSendsNoPassword) {
  Start(u"LPT1:");
  Secure(3, "user-pw");
  auto printer = NewPrinter();
  ASSERT_EQ(Write(*printer, 1), 0);
  ASSERT_EQ(printer->SendFileToJob(), 0);
  // The /Encrypt entry would stand in the trailer as plain text, so a search of the raw bytes is
  // enough.
  EXPECT_EQ(capture->bytes.find("/Encrypt"), std::string::npos);
  EXPECT_TRUE(pdftest::QpdfCheckClean(pdftest::SaveTemp("print-only.pdf", capture->bytes)));
  char hex[80] = "untouched";
  EXPECT_EQ(printer->GetPasswordHex(hex), 0);
}

TEST_F(PdfPrinterDoc, SaveAndPrintSendsTheEncipheredOpenPassword) {
  Start(u"LPT1:");
  SaveTo(u"C:\\out\\saved.pdf");
  // SaveTo alone gives a save-only job; the value 2 adds printing.
  WriteField(setup, SetupField::PdfSaveToFile, 2u);
  Secure(3, "user-pw");
  auto printer = NewPrinter();
  // Both are needed for a password to be sent: a print-only job is not encrypted and has none to
  // send.
  ASSERT_TRUE(printer->IsDirectPrint() && printer->IsEncrypted());
  char hex[80] = {}, expected[80] = {};
  EXPECT_EQ(printer->GetPasswordHex(hex), 1);
  // The expected text comes from the product's own cipher. The comparison therefore covers which
  // password is sent and how it is written, not the cipher itself.
  ASSERT_TRUE(PdfObjectEncryptor::EncipherToHex("user-pw", 7, expected, sizeof expected));
  EXPECT_STREQ(hex, expected);
  // Seven characters give seven bytes of two hex digits each, so the text is not padded to a
  // block.
  EXPECT_EQ(std::strlen(hex), 14u);
  EXPECT_EQ(printer->GetPasswordHex(nullptr), 0);
  // The same printer object sees the change, so the password is taken from the setup record at the
  // call and not kept from ReadJobFlags.
  SetPassword(setup, SetupField::PdfSecondPassword, "");
  EXPECT_EQ(printer->GetPasswordHex(hex), 0) << "an empty password is not sent";
}

TEST_F(PdfPrinterDoc, EachCopySendsTheWholeFile) {
  Start(u"LPT1:");
  auto printer = NewPrinter();
  ASSERT_EQ(Write(*printer, 2), 0);
  // Every call must start again from the beginning of the temporary file; without that the second
  // copy would be empty.
  for (int copy = 0; copy < 3; ++copy) ASSERT_EQ(printer->SendFileToJob(), 0);
  const size_t size = printer->GetFileSize();
  // Fatal, because the substrings below rely on exactly three blocks of this size.
  ASSERT_EQ(capture->bytes.size(), 3 * size);
  EXPECT_EQ(capture->bytes.substr(0, size), capture->bytes.substr(size, size));
  EXPECT_EQ(capture->bytes.substr(0, size), capture->bytes.substr(2 * size));
  EXPECT_TRUE(pdftest::QpdfCheckClean(pdftest::SaveTemp("copy.pdf", capture->bytes.substr(0, size))));
}

TEST_F(PdfPrinterDoc, SavingWritesTheFileAtThePathAndNothingToTheJob) {
  Start(u"LPT1:");
  // The folder is made by the test, since saving does not create missing folders. HostPath("out")
  // is where C:\out lies on the host.
  std::filesystem::create_directories(HostPath("out"));
  SaveTo(u"C:\\out\\saved.pdf");
  auto printer = NewPrinter();
  ASSERT_EQ(Write(*printer, 3), 0);
  EXPECT_EQ(printer->SaveFileAs(), 0);
  EXPECT_TRUE(capture->bytes.empty());
  const std::string saved = ReadHostFile(HostPath("out/saved.pdf"));
  EXPECT_EQ(saved.size(), printer->GetFileSize());
  EXPECT_TRUE(pdftest::QpdfCheckClean(pdftest::SaveTemp("saved.pdf", saved)));
}

TEST_F(PdfPrinterDoc, ASaveJobWithoutAPathFailsInsteadOfPrinting) {
  Start(u"LPT1:");
  // Written directly and not through SaveTo, which would also store a path; Start has left the
  // path empty.
  WriteField(setup, SetupField::PdfSaveFlags, uint16_t{1});
  auto printer = NewPrinter();
  ASSERT_TRUE(printer->IsSaveToPath());
  EXPECT_NE(printer->OpenOutput(), 0);
  EXPECT_NE(messages.find("CPdfPrinter::OpenOutput: the document is to be saved, but no path is set"), std::string::npos)
      << messages;
  // The calls that follow a failed open must fail too. An answer of 0 from any of them could let
  // the job go on as if the document had been delivered.
  EXPECT_NE(printer->FinishDocument(), 0);
  EXPECT_NE(printer->SaveFileAs(), 0);
  EXPECT_NE(printer->SendFileToJob(), 0);
  EXPECT_TRUE(capture->bytes.empty()) << "nothing reached the printer";

  // A default name that would not fit the path is not cut to some other path.
  messages.clear();
  WriteField(setup, SetupField::PdfSaveToFile, 0x10100u);
  // The folder alone has 243 characters. The dated name adds 24 with its backslash, which makes
  // 267 and exceeds the 260 of MAX_PATH.
  SetText(setup, SetupField::PdfPath, u"C:\\" + std::u16string(240, u'd'));
  // A new printer is needed because the first one read its flags before the default name was
  // chosen.
  auto longName = NewPrinter();
  EXPECT_NE(longName->OpenOutput(), 0);
  EXPECT_NE(messages.find("CPdfPrinter::MakeDefaultFileName: the output path is too long"), std::string::npos)
      << messages;
  EXPECT_TRUE(capture->bytes.empty());
}

TEST_F(PdfPrinterDoc, AnOutputFileThatCannotBeWrittenFailsTheJob) {
  Start(u"LPT1:");
  std::filesystem::create_directories(HostPath("out"));
  {
    SCOPED_TRACE("missing folder");
    SaveTo(u"C:\\missing\\saved.pdf");
    auto printer = NewPrinter();
    // Writing succeeds even though the folder is missing, because the document goes to the
    // temporary file first. The output path is touched only by SaveFileAs.
    ASSERT_EQ(Write(*printer, 2), 0);
    EXPECT_NE(printer->SaveFileAs(), 0);
    EXPECT_NE(messages.find("CPdfPrinter::SaveFileAs: the output file cannot be created"), std::string::npos)
        << messages;
  }
  {
    SCOPED_TRACE("the disk fills up while copying");
    messages.clear();
    SaveTo(u"C:\\out\\cut.pdf");
    auto printer = NewPrinter();
    ASSERT_EQ(Write(*printer, 40), 0);
    // The document must be clearly larger than the 1000 bytes allowed below, or the copy would
    // finish before reaching the limit.
    ASSERT_GT(printer->GetFileSize(), 2000u);
    // Files of this process cannot grow beyond 1000 bytes while the copy runs.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write beyond the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write fails with an error that the code under test can report.
    auto* previous = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise it again
    // without privileges.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The answer is kept and checked only after limit and signal are restored, so that the test's
    // own output is not subject to them.
    const int answer = printer->SaveFileAs();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_NE(answer, 0);
    EXPECT_NE(messages.find("CPdfWriter::CopyFile: the file write failed"), std::string::npos) << messages;
    EXPECT_FALSE(std::filesystem::exists(HostPath("out/cut.pdf"))) << "no cut-off file is left";
  }
}

TEST_F(PdfPrinterDoc, WithoutATemporaryFileOnlyAFileForTheSpoolerGoesStraightThrough) {
  // A regular file stands where a folder is needed, so nothing can be created below it. Unlike a
  // permission, this also stops a process running as root.
  const std::string blocker = zotest::TempDir() + "/not-a-folder";
  std::ofstream(blocker) << "x";
  setenv("ZO_TEMP", (blocker + "/temp").c_str(), 1);
  {
    SCOPED_TRACE("direct print needs its header before the document");
    Start(u"LPT1:");
    auto printer = NewPrinter();
    EXPECT_NE(printer->OpenOutput(), 0);
    EXPECT_NE(messages.find("CPdfPrinter::OpenOutput: no temporary file for the document"), std::string::npos)
        << messages;
    EXPECT_TRUE(capture->bytes.empty());
  }
  {
    SCOPED_TRACE("a saved document must not reach the printer");
    Start(u"LPT1:");
    SaveTo(u"C:\\out\\saved.pdf");
    auto printer = NewPrinter();
    EXPECT_NE(printer->OpenOutput(), 0);
    EXPECT_TRUE(capture->bytes.empty());
  }
  {
    SCOPED_TRACE("the file port receives the same bytes");
    // Here the missing temporary file is no failure: the document goes to the job while it is
    // written, and SendFileToJob still answers 0.
    Start(u"FILE:");
    int answer = -1;
    const std::string bytes = Document(2, &answer);
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(pdftest::QpdfCheckClean(pdftest::SaveTemp("through.pdf", bytes)));
  }
}

TEST_F(PdfPrinterDoc, AJobThatCannotTakeTheDocumentFailsIt) {
  setenv("ZO_TEMP", (zotest::TempDir() + "/none/x").c_str(), 1);
  std::ofstream(zotest::TempDir() + "/none") << "x";
  Start(u"FILE:");
  // The job refuses output from the first write on. OpenOutput still succeeds, so the failure has
  // to surface when the document is finished.
  capture->failFromWrite = 0;
  auto printer = NewPrinter();
  ASSERT_EQ(printer->OpenOutput(), 0);
  EXPECT_NE(printer->FinishDocument(), 0) << "the final flush failed";
  EXPECT_NE(printer->SendFileToJob(), 0);

  // With the temporary folder usable again the document waits in a file, and the second half can
  // test the handover alone.
  unsetenv("ZO_TEMP");
  Start(u"FILE:");
  auto second = NewPrinter();
  ASSERT_EQ(Write(*second, 1), 0);
  // Set after Write, so the document is complete and only sending it can fail.
  capture->failFromWrite = 0;
  EXPECT_NE(second->SendFileToJob(), 0);
}

TEST_F(PdfPrinterDoc, PortNamesAndNarrowTexts) {
  Start(u"LPT1:");
  CPdfPrinter printer;
  // Filled beforehand, so the empty string afterwards shows that a failing call clears the buffer.
  char port[16] = "x";
  EXPECT_EQ(printer.GetPortName(port, sizeof port), 1) << "no job";
  EXPECT_STREQ(port, "");
  printer.SetJob(capture.get());
  EXPECT_EQ(printer.GetPortName(port, sizeof port), 0);
  EXPECT_STREQ(port, "LPT1:");
  // "LPT1:" needs six bytes with its terminator and only four are there.
  char small[4] = "x";
  EXPECT_EQ(printer.GetPortName(small, sizeof small), 1) << "a name that does not fit is not cut";
  EXPECT_STREQ(small, "");
  static char narrow[16384];
  // With false each UTF-16 unit keeps just its low byte, so U+0101 becomes 0x01 and U+00E9 becomes
  // 0xE9.
  EXPECT_STREQ(printer.ToNarrow(narrow, u"\u00e9t\u0101", false), "\xe9t\x01");
  EXPECT_STREQ(printer.ToNarrow(narrow, u"caf\u00e9", true), "caf\xe9");
}

}  // namespace
