// Text printed through the whole driver to ZPDL: the print host plays a document into the
// rendering library, the main feature set hands the runs on, the ZPDL module downloads the
// fonts and writes the runs, the spooler's file port receives the job. The job's document is
// made a PDF file by Ghostscript (ps2pdf) and its text read back with pdftotext, in the order
// of the page; a long job of the same fonts sends them once.
#include <gtest/gtest.h>
#include <windows.h>
#include <win/spooler.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Document.h"
#include "PdfPrint.h"
#include "testmachine.h"
#include "PrintHost.h"
#include "printerdata/FontSubstitution.h"
#include "printerdata/PrinterData.h"
#include "SampleDocument.h"
#include "ZpdlTestTools.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;

// A machine as an administrator sets it up: the shared whole-path machine of a sample model
// with the ZPDL module installed too and ZPDL chosen as the output language; the file port
// writes root/out/job.prn.
std::string MakeMachine() {
  return testmachine::Make(testmachine::OfficePrinter(testmachine::FilePort("OUT:", "job.prn"), "M420DN", "VZPSQX64.dll", "zpdl")).dir;
}

// The printer's TrueType option in its DEVMODE, as the driver's sheet would store it.
void SetTrueTypeOption(short option) {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(u"Office")), &h, &access));
  DWORD needed = 0;
  GetPrinterW(h, 8, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(h, 8, info.data(), needed, &needed));
  auto* p8 = reinterpret_cast<PRINTER_INFO_8W*>(info.data());
  ASSERT_NE(p8->pDevMode, nullptr);
  p8->pDevMode->dmTTOption = option;
  p8->pDevMode->dmFields |= DM_TTOPTION;
  ASSERT_TRUE(SetPrinterW(h, 8, info.data(), 0));
  ClosePrinter(h);
}

printhost::Text TextRun(const char16_t* face, LONG height, POINTL origin, const char16_t* text) {
  printhost::Text t;
  t.face = face;
  t.height = height;
  t.origin = origin;
  t.text = text;
  return t;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The job the port received: its document, and the text pdftotext reads from the PDF file
// Ghostscript makes of it.
struct Printed {
  std::string document;
  std::string text;
  size_t pages = 0;
};

Printed Print(const std::string& dir, const printhost::DocumentMaker& make, const std::string& name) {
  Printed out;
  printhost::PrintOptions options;
  options.printer = u"Office";
  const printhost::PrintResult result = printhost::PrintDocument(make, options);
  out.pages = result.pages;
  const std::string job = ReadAll(dir + "/root/out/job.prn");
  EXPECT_FALSE(job.empty());
  out.document = zpdltest::PostScriptPart(job);
  const std::string ps = zpdltest::SaveTemp("zpdl-host-" + name + ".ps", out.document);
  const zpdltest::ToolResult made = zpdltest::Run("ps2pdf -dSAFER '" + ps + "' '" + ps + ".pdf'");
  EXPECT_EQ(made.code, 0) << made.out;
  const zpdltest::ToolResult read = zpdltest::Run("pdftotext -enc UTF-8 '" + ps + ".pdf' '" + ps + ".txt'");
  EXPECT_EQ(read.code, 0) << read.out;
  out.text = ReadAll(ps + ".txt");
  if (const char* keep = std::getenv("ZPDL_TEXT_PICTURES")) {
    std::error_code ec;
    fs::copy_file(ps, std::string(keep) + "/host-" + name + ".ps", fs::copy_options::overwrite_existing, ec);
    fs::copy_file(ps + ".pdf", std::string(keep) + "/host-" + name + ".pdf", fs::copy_options::overwrite_existing, ec);
  }
  return out;
}

// The lines are found in the text in their order.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& lines) {
  size_t from = 0;
  for (const std::string& line : lines) {
    const size_t at = text.find(line, from);
    EXPECT_NE(at, std::string::npos) << "\"" << line << "\" after byte " << from << " of:\n" << text;
    if (at != std::string::npos) from = at + line.size();
  }
}

// Latin, Greek, Cyrillic and CJK (from the installed fallback font) text in the font forms
// the printer's TrueType option chooses: Type 1 from outlines (download), Type 42 (substitute,
// without device fonts for these faces) and Type 3 bitmaps.
TEST(PdlZpdlHost, ScriptsPrintAndReadBackInOrder) {
  const std::string dir = MakeMachine();
  if (::testing::Test::HasFatalFailure()) return;
  printhost::Page page;
  page.commands.push_back(TextRun(u"DejaVu Sans", 100, {300, 400}, u"Latin: Hamburgefonts \u00e9t\u00e9 \u00c5ngstr\u00f6m"));
  page.commands.push_back(TextRun(u"DejaVu Serif", 100, {300, 600}, u"Greek: \u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1"));
  page.commands.push_back(TextRun(u"Liberation Sans", 100, {300, 800}, u"Cyrillic: \u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439\u0442\u0435"));
  page.commands.push_back(TextRun(u"Droid Sans Fallback", 100, {300, 1000}, u"\u4e2d\u6587\u5b57\u9ad4\u3068\u65e5\u672c\u8a9e"));
  page.commands.push_back(TextRun(u"DejaVu Sans", 60, {300, 1200}, u"Small print, the same face again."));
  printhost::Document document;
  document.name = u"Scripts";
  document.pages.push_back(page);
  const std::vector<std::string> lines = {"Latin: Hamburgefonts \xc3\xa9t\xc3\xa9 \xc3\x85ngstr\xc3\xb6m",
                                          "Greek: \xce\x9a\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1",
                                          "Cyrillic: \xd0\x97\xd0\xb4\xd1\x80\xd0\xb0\xd0\xb2\xd1\x81\xd1\x82\xd0\xb2\xd1\x83\xd0\xb9\xd1\x82\xd0\xb5",
                                          "\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97\xe9\xab\x94\xe3\x81\xa8\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
                                          "Small print, the same face again."};
  struct Form {
    short option;
    const char* name;
    const char* marker;  // what the job holds for this form
  };
  for (const Form& form : {Form{2, "type1", "cf eexec\n"}, Form{3, "type42", "FD42[\n"}, Form{1, "type3", " FD3\n"}}) {
    SCOPED_TRACE(form.name);
    SetTrueTypeOption(form.option);
    const Printed printed = Print(dir, [&](const GDIINFO&, ULONG) { return document; }, form.name);
    EXPECT_EQ(printed.pages, 1u);
    EXPECT_NE(printed.document.find(form.marker), std::string::npos);
    ExpectInOrder(printed.text, lines);
  }
}

// The sample document and the letter: their text reads back in order.
TEST(PdlZpdlHost, SampleDocumentAndLetterReadBack) {
  const std::string dir = MakeMachine();
  if (::testing::Test::HasFatalFailure()) return;
  const Printed sample = Print(dir, [](const GDIINFO& g, ULONG fonts) { return printhost::SampleDocument(g, fonts); },
                               "sample");
  EXPECT_EQ(sample.pages, 3u);
  ExpectInOrder(sample.text, {"Sample document: text", "The quick brown fox jumps over the lazy dog 0123456789",
                              "Large 36 point heading", "White on a dark box",
                              "Accents: \xc3\xa0\xc3\xa9\xc3\xae\xc3\xb5\xc3\xbc", "Device font text from the printer"});
  const Printed letter = Print(dir, [](const GDIINFO& g, ULONG) { return printhost::LetterDocument(g); }, "letter");
  EXPECT_EQ(letter.pages, 1u);
  ExpectInOrder(letter.text, {"Zembria Orlo Office Supplies", "Ms. Ada Quill", "Quill & Daughters Bookbinding",
                              "Dear Ms. Quill,",
                              "Thank you for your order of twelve reams of archival paper and the linen thread.",
                              "will replace it at once, free of charge.", "With kind regards,", "Tomas Veld, Order Desk"});
}

// Fonts go to the printer once per job: a job of 100 pages of the same text holds no more font
// data than its first page does (the figure goes to the test's output).
TEST(PdlZpdlHost, ALongJobSendsItsFontsOnce) {
  const std::string dir = MakeMachine();
  if (::testing::Test::HasFatalFailure()) return;
  auto fontBytes = [](const std::string& ps) {
    // Type 1 downloads: from "cf eexec" to the cleartomark after the zeros that end them.
    size_t bytes = 0;
    for (size_t at = ps.find("cf eexec\n"); at != std::string::npos; at = ps.find("cf eexec\n", at + 1)) {
      const size_t end = ps.find("\nq\n", at);
      bytes += (end == std::string::npos ? ps.size() : end) - at;
    }
    return bytes;
  };
  std::vector<size_t> sizes;
  for (size_t pages : {1u, 100u}) {
    const Printed printed = Print(
        dir, [&](const GDIINFO& g, ULONG) { return printhost::LetterDocument(g, pages); }, "letter" + std::to_string(pages));
    EXPECT_EQ(printed.pages, pages);
    sizes.push_back(fontBytes(printed.document));
    const std::string pagesLine = "%%Pages: " + std::to_string(pages);
    EXPECT_NE(printed.document.find(pagesLine), std::string::npos);
    std::printf("letter, %zu page(s): %zu bytes of font data in a document of %zu bytes\n", pages, sizes.back(),
                printed.document.size());
  }
  ASSERT_GT(sizes[0], 0u);
  EXPECT_EQ(sizes[1], sizes[0]) << "the 99 further pages send no font data";
}

// The user's substitution table of the printer "Office": Liberation Sans printed with the
// printer's Helvetica.
void SubstituteHelvetica() {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  FontSubstitutionEntry entry{};
  const std::u16string face = u"Liberation Sans";
  std::copy(face.begin(), face.end(), entry.szTrueTypeFace);
  entry.wDeviceFont = 3;  // Helvetica
  HDC screen = GetDC(nullptr);
  {
    CFontSubstitution table(screen, &pd);
    table.EnsureFontLists();
    EXPECT_EQ(table.SaveTable(&entry, 1), kFontTableSaved);
  }
  ReleaseDC(nullptr, screen);
}

// With the substitute-device-fonts option, a face the user's table lists prints with the
// printer's font: the job reencodes Helvetica and downloads no font for the face; a face the
// table does not list is downloaded.
TEST(PdlZpdlHost, ASubstitutedFacePrintsWithThePrinterFont) {
  const std::string dir = MakeMachine();
  if (::testing::Test::HasFatalFailure()) return;
  SubstituteHelvetica();
  SetTrueTypeOption(3);
  printhost::Page page;
  page.commands.push_back(TextRun(u"Liberation Sans", 100, {300, 400}, u"Substituted by the printer font"));
  page.commands.push_back(TextRun(u"DejaVu Sans", 100, {300, 800}, u"Downloaded as before"));
  printhost::Document document;
  document.name = u"Substitution";
  document.pages.push_back(page);
  const Printed printed = Print(dir, [&](const GDIINFO&, ULONG) { return document; }, "substitution");
  EXPECT_EQ(printed.pages, 1u);
  EXPECT_NE(printed.document.find("/Helvetica_ /Helvetica reencode"), std::string::npos);
  EXPECT_EQ(printed.document.find("Liberation"), std::string::npos) << "no download of the substituted face";
  EXPECT_NE(printed.document.find("DejaVu"), std::string::npos);
  ExpectInOrder(printed.text, {"Substituted by the printer font", "Downloaded as before"});
  const zpdltest::ToolResult gs = zpdltest::Ghostscript(printed.document);
  EXPECT_EQ(gs.code, 0) << gs.out;
}

}  // namespace
