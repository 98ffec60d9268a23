/*
 * Checks the exact bytes of the document information dictionary and the font descriptor, and how
 * the 16-byte file identifier is formed. A test sets values on an object, lets it write through a
 * CPdfWriter whose output lands in a CaptureJob, flushes, and compares what follows the nine-byte
 * header line. Where a result depends on the clock, the zone offset or random bytes, the test
 * fixes them through platform functions before the call that reads them and releases them again.
 * Objects built without a writer cover the case in which nothing can be written.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "CaptureJob.h"
#include "CipherPrimitives.h"
#include "FontDescriptor.h"
#include "PdfInfo.h"
#include "PdfWriter.h"
#include "platform/settings.h"

namespace {

// The writer is built from the address of job, so job has to be declared first. Both members exist
// by the time the constructor body writes the header.
struct Doc {
  Doc() { writer.WriteString("%PDF-1.4\r"); }
  CaptureJob job;
  CPdfWriter writer{&job};
  // Flushing first makes job.bytes complete. substr then drops the header and would throw if fewer
  // than nine bytes had arrived.
  std::string Bytes() {
    writer.Flush();
    return job.bytes.substr(9);
  }
};

SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  SYSTEMTIME t{};
  t.wYear = year, t.wMonth = month, t.wDay = day, t.wHour = hour, t.wMinute = minute, t.wSecond = second;
  return t;
}

// Copies up to and including the closing zero without a length check, so the text has to fit the
// array behind field.
void CopyText(WCHAR* field, const char16_t* text) {
  for (; *text; ++text) *field++ = *text;
  *field = 0;
}

}  // namespace

// The time passed in is already local: 14:05:09 stays the same for each offset and only the ending
// changes. -150 minutes splits into -02'30', and -30 keeps its minus sign although the hours are
// 00.
TEST(PdfInfo, CreationDateWithTheZoneOffset) {
  struct Case {
    int minutesEast;
    const char* ending;
  } cases[] = {{540, "+09'00'"}, {-240, "-04'00'"}, {-150, "-02'30'"}, {330, "+05'30'"},
               {0, "+00'00'"},   {-30, "-00'30'"}};
  for (const Case& c : cases) {
    CInfo info(nullptr, 0);
    info.SetCreationTime(Time(2024, 7, 3, 14, 5, 9), c.minutesEast);
    EXPECT_EQ(std::string("D:20240703140509") + c.ending, info.CreationDateText());
  }
}

TEST(PdfInfo, CollectsFromTheJobTheUserAndTheClock) {
  CaptureJob job;
  CopyText(job.documentName, u"Report (final)");
  CopyText(job.identity.driverPath, u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZUCQX64.DLL");
  CopyText(job.identity.driverName, u"Zembria Orlo Universal");
  platform::SetCurrentUser(u"anna", false);
  FILETIME utc;
  // 05:05:09 UTC plus 540 minutes gives the 14:05:09 expected below.
  SYSTEMTIME at = Time(2024, 7, 3, 5, 5, 9);
  ASSERT_TRUE(SystemTimeToFileTime(&at, &utc));
  platform::SetFixedTime(utc);
  platform::SetLocalTimeOffset(540);
  CPdfWriter writer(&job);
  writer.WriteString("%PDF-1.4\r");
  CInfo info(&writer, 2);
  info.Collect(&job);
  platform::ClearFixedTime();
  platform::SetLocalTimeOffset(std::nullopt);
  EXPECT_EQ("D:20240703140509+09'00'", info.CreationDateText());
  EXPECT_EQ(9u, info.WriteBody());
  writer.Flush();
  // Two mark bytes and four two-byte units make the length of 10 used below. It is passed
  // explicitly because the text contains zero bytes.
  const char kUtf16Anna[] = "\xFE\xFF\0a\0n\0n\0a";
  // "(" and ")" in the title are escaped after the zero high byte of each unit.
  std::string title = std::string("\xFE\xFF") + std::string("\0R\0e\0p\0o\0r\0t\0 \0\\(\0f\0i\0n\0a\0l\0\\)", 30);
  EXPECT_EQ("2 0 obj\r<</CreationDate(D:20240703140509+09'00')/Author(" + std::string(kUtf16Anna, 10) +
                ")/Creator(VZPDQX64.DLL Version 5.2)/Producer(Zembria Orlo Universal)/Title(" + title +
                ")>>\rendobj\r",
            job.bytes.substr(9));
}

TEST(PdfInfo, EmptyTextsStillGiveEveryKeyAValue) {
  Doc doc;
  CInfo info(&doc.writer, 3);
  info.SetCreationTime(Time(2026, 1, 2, 3, 4, 5), 60);
  info.WriteBody();
  EXPECT_EQ("3 0 obj\r<</CreationDate(D:20260102030405+01'00')/Author()/Creator()/Producer()/Title()>>\rendobj\r",
            doc.Bytes());
  CInfo detached(nullptr, 3);
  EXPECT_EQ(0u, detached.WriteBody());
  EXPECT_EQ(nullptr, detached.GetID());
}

TEST(PdfInfo, SecuredFileIdentifierDigestsTheTextsAndRandomBytes) {
  Doc doc;
  CInfo info(&doc.writer, 2);
  info.SetSecured(true);
  info.SetTitle(u"Quarterly");
  info.SetCreator("VZPDQX64.DLL Version 5.2");
  info.SetProducer("Zembria Orlo");
  info.SetCreationTime(Time(2024, 3, 7, 14, 5, 9), 0);
  platform::SetRandomSeed(77);
  uint8_t first[16];
  std::memcpy(first, info.GetID(), 16);
  EXPECT_EQ(0, std::memcmp(first, info.GetID(), 16));  // computed once

  // Seeding again with the same value replays the 16 bytes that GetID drew, so the digest can be
  // rebuilt by hand.
  platform::SetRandomSeed(77);
  uint8_t salt[16];
  ASSERT_TRUE(platform::RandomBytes(salt, sizeof salt));
  // The digest takes the title low byte first and without a mark, 9 letters in 18 bytes, whereas
  // the /Title entry starts with FE FF and puts the high byte first.
  std::string input("Q\0u\0a\0r\0t\0e\0r\0l\0y\0", 18);
  input += "VZPDQX64.DLL Version 5.2Zembria OrloD:20240307140509+00'00'";
  input.append(reinterpret_cast<const char*>(salt), sizeof salt);
  uint8_t expected[16];
  ASSERT_TRUE(Md5Digest(reinterpret_cast<const uint8_t*>(input.data()), static_cast<uint32_t>(input.size()), expected));
  EXPECT_EQ(0, std::memcmp(expected, first, 16));

  // The same texts at the same second give another identifier without the seed.
  platform::SetRandomSeed(std::nullopt);
  CInfo again(&doc.writer, 2);
  again.SetSecured(true);
  again.SetTitle(u"Quarterly");
  again.SetCreator("VZPDQX64.DLL Version 5.2");
  again.SetProducer("Zembria Orlo");
  again.SetCreationTime(Time(2024, 3, 7, 14, 5, 9), 0);
  EXPECT_NE(0, std::memcmp(first, again.GetID(), 16));

  // An identifier set from outside replaces the one already computed.
  const uint8_t fixed[16] = {1, 2, 3};
  again.SetID(fixed);
  EXPECT_EQ(0, std::memcmp(fixed, again.GetID(), 16));
}

// An unsecured document's identifier is unique without the cipher library: the same texts at
// the same second give two identifiers, and BCrypt.dll is never loaded for them.
TEST(PdfInfo, UnsecuredFileIdentifierIsUniqueWithoutTheCipherLibrary) {
  Doc doc;
  uint8_t ids[2][16];
  for (auto& id : ids) {
    CInfo info(&doc.writer, 2);
    info.SetTitle(u"Quarterly");
    info.SetCreationTime(Time(2024, 3, 7, 14, 5, 9), 0);
    ASSERT_NE(nullptr, info.GetID());
    std::memcpy(id, info.GetID(), 16);
  }
  EXPECT_NE(0, std::memcmp(ids[0], ids[1], 16));
  // GetModuleHandleA only looks up modules already loaded in the process and loads nothing itself.
  EXPECT_EQ(nullptr, GetModuleHandleA("BCrypt.dll"));
}

TEST(PdfInfo, FontDescriptorBytes) {
  FontDescriptorValues values{};
  std::strcpy(values.typeName, "FontDescriptor");
  std::strcpy(values.fontName, "DejaVu Sans#1");
  std::strcpy(values.namePrefix, "IGNORED");
  std::strcpy(values.fontFamily, "DejaVu (Sans)");
  values.fontWeight = 400;
  values.flags = 32;
  // Held as left, top, right, bottom but written as left, bottom, right, top, hence [-1021 -481
  // 2050 1959].
  values.fontBBox[0] = -1021, values.fontBBox[1] = 1959, values.fontBBox[2] = 2050, values.fontBBox[3] = -481;
  values.italicAngle = -11.7f;
  values.ascent = 928, values.descent = -236, values.capHeight = 729, values.xHeight = 0, values.stemV = 88;
  // The object number stays 21 in each case; for kFontProgramNone the font file entry is left out
  // all the same.
  values.fontFile = 21;

  struct Case {
    int32_t kind;
    const char* fontFile;
  } cases[] = {{kFontProgramTrueType, "/FontFile2 21 0 R"}, {kFontProgramCff, "/FontFile3 21 0 R"},
               {kFontProgramNone, ""}};
  for (const Case& c : cases) {
    Doc doc;
    CFontDescriptor descriptor;
    descriptor.SetWriter(&doc.writer);
    descriptor.SetObjectNumber(20);
    // This prefix survives the SetValues call that follows, although the values carry a prefix of
    // their own.
    descriptor.SetNamePrefix("QVABCD+");
    descriptor.SetValues(values);
    descriptor.SetFontFileKind(c.kind);
    EXPECT_EQ(9u, descriptor.WriteBody());
    // In a name, a space becomes #20 and # itself becomes #23, so "Sans#1" turns into "Sans#231".
    // The family is a literal string and has its parentheses escaped instead. The angle -11.7 is
    // rounded to -12.
    EXPECT_EQ(std::string("20 0 obj\r<</StemV 88/FontName/QVABCD+DejaVu#20Sans#231") + c.fontFile +
                  "/FontWeight 400/Flags 32/Descent -236/FontBBox[-1021 -481 2050 1959]/Ascent 928"
                  "/FontFamily(DejaVu \\(Sans\\))/CapHeight 729/Type/FontDescriptor/ItalicAngle -12>>\rendobj\r",
              doc.Bytes());
  }
  CFontDescriptor detached;
  EXPECT_EQ(0u, detached.WriteBody());
  // A prefix is cut to seven characters, the length of six letters and a plus sign.
  detached.SetNamePrefix("ABCDEFGHIJ");
  EXPECT_STREQ("ABCDEFG", detached.GetValues().namePrefix);
}
