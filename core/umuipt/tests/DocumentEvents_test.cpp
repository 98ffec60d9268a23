// DrvDocumentEvent as GDI calls it for an application's document, with the application's DC
// bound to a PDEV of the real rendering library VZUCQX64 (DocumentEventsFixture.h).
#include "DocumentEventsFixture.h"

namespace {

using namespace docevtest;

TEST_F(DocumentEventsTest, EventsAnsweredWithoutADeviceContext) {
  HDC none = reinterpret_cast<HDC>(static_cast<intptr_t>(-1));
  // The buffer holds the filter's header and 16 call slots, preset to 0xEE, so a slot the driver
  // leaves alone still reads 0xEEEEEEEE.
  std::vector<uint8_t> filter(offsetof(DOCEVENT_FILTER, aDocEventCall) + 16 * sizeof(DWORD), 0xEE);
  auto* f = reinterpret_cast<DOCEVENT_FILTER*>(filter.data());
  f->cElementsAllocated = 16;
  EXPECT_EQ(event(printer, none, DOCUMENTEVENT_QUERYFILTER, 0, nullptr, static_cast<ULONG>(filter.size()), f), 1);
  EXPECT_EQ(f->cElementsReturned, 13u);
  // The answered events are numbered from 1 without gaps and come in ascending order, so slot 0
  // holds 1 and slot 12 holds 13.
  for (DWORD i = 0; i < 13; ++i) EXPECT_EQ(f->aDocEventCall[i], i + 1);
  EXPECT_EQ(f->aDocEventCall[13], 0xEEEEEEEEu) << "nothing past the 13 events";
  // A filter with room for 4 gets 4, and nothing is written past them.
  std::vector<uint8_t> small(offsetof(DOCEVENT_FILTER, aDocEventCall) + 5 * sizeof(DWORD), 0xEE);
  // The memory has five slots but cElementsAllocated admits only four; the fifth is a guard that
  // must keep its 0xEE bytes.
  auto* s = reinterpret_cast<DOCEVENT_FILTER*>(small.data());
  s->cElementsAllocated = 4;
  EXPECT_EQ(event(printer, none, DOCUMENTEVENT_QUERYFILTER, 0, nullptr, static_cast<ULONG>(small.size()), s), 1);
  EXPECT_EQ(s->cElementsReturned, 4u);
  // The needed count stays 13 although 4 were returned, which tells the caller how large a filter
  // to bring next time.
  EXPECT_EQ(s->cElementsNeeded, 13u);
  EXPECT_EQ(s->aDocEventCall[4], 0xEEEEEEEEu);
  // Starts nonzero, so the zero read after the loop must have been stored by one of the calls; all
  // eight bytes must be cleared for the comparison to hold.
  uint64_t out = 7;
  struct Case {
    int number;
    int answer;
  } cases[] = {{DOCUMENTEVENT_CREATEDCPRE, 1}, {DOCUMENTEVENT_STARTPAGE, 0}, {DOCUMENTEVENT_ENDPAGE, 1},
               {DOCUMENTEVENT_ENDDOC, 1},      {DOCUMENTEVENT_ABORTDOC, 1},  {DOCUMENTEVENT_STARTDOCPOST, 1},
               {99, 0}};
  for (const Case& c : cases) EXPECT_EQ(event(printer, none, c.number, 0, nullptr, sizeof out, &out), c.answer) << c.number;
  EXPECT_EQ(out, 0u) << "ENDPAGE, ENDDOC and ABORTDOC store a 64-bit zero";
  SetLastError(0);
  // A null DC is an error, unlike the all-ones DC above: the answer is -1 with a last error. The
  // last error is cleared first so that the code read back belongs to this call.
  EXPECT_EQ(event(printer, nullptr, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // Event 0 lies below the range 1 to 13, and 14 is QUERYFILTER itself. With a DC that is neither
  // null nor all ones, both get 0, meaning unsupported, rather than the failure answer -1.
  EXPECT_EQ(event(printer, reinterpret_cast<HDC>(1), 0, 0, nullptr, 0, nullptr), 0);
  EXPECT_EQ(event(printer, reinterpret_cast<HDC>(1), 14, 0, nullptr, 0, nullptr), 0) << "QUERYFILTER needs the all-ones DC";
}

TEST_F(DocumentEventsTest, CreateDcMergesTheRenderingSidesPolicyWithoutThePassword) {
  EnablePdev(devmode);
  SetRenderingJobInfo(u"alice", 1u << 1);  // the policy forces black and white
  // The escape log is emptied after the setup calls, so that the comparison below covers
  // CREATEDCPRE alone.
  g_escapes.clear();
  DOCEVENT_CREATEDCPRE create{const_cast<LPWSTR>(u"Zembria Orlo Test"), const_cast<LPWSTR>(kPrinter),
                              reinterpret_cast<DEVMODEW*>(devmode.data()), FALSE};
  DEVMODEW* handed = nullptr;
  // The output is a pointer, not a DEVMODE: the driver stores the address of its merged DEVMODE in
  // handed, hence the size of a pointer as the output size.
  ASSERT_EQ(event(printer, hdc, DOCUMENTEVENT_CREATEDCPRE, sizeof create, &create, sizeof handed, &handed), 1);
  ASSERT_NE(handed, nullptr);
  // Exactly one escape is expected, the one that reads the job information; CREATEDCPRE sends
  // nothing to the rendering side.
  EXPECT_EQ(g_escapes, std::vector<ULONG>{privesc::kGetJobInfo});
  // This must hold before the settings are read: the private part begins dmSize bytes into the
  // DEVMODE, and its fields are only within bounds when dmDriverExtra covers them.
  ASSERT_EQ(handed->dmDriverExtra, devmode::kPrivateSize);
  const BYTE* settings = reinterpret_cast<const BYTE*>(handed) + handed->dmSize;
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(FieldBytes(settings, SETTINGS_FIELD(PolicyUserName)))),
            u"alice");
  EXPECT_TRUE(ReadBit(settings, SettingsBit::MonochromeForced));
  // The whole field is checked, not just its first byte, so that no remainder of a password behind
  // a leading zero goes unnoticed.
  const uint8_t* password = FieldBytes(settings, SETTINGS_FIELD(PolicyPassword));
  EXPECT_TRUE(std::all_of(password, password + sizeof(DriverSettingsFields{}.PolicyPassword), [](uint8_t b) { return b == 0; }))
      << "the login password stays on the rendering side";
  // The POST event gets back the pointer that its PRE event handed out, passed by address. The
  // merged DEVMODE is not read after this call, as the driver may release it here.
  DEVMODEW* post = handed;
  EXPECT_EQ(event(printer, hdc, DOCUMENTEVENT_CREATEDCPOST, sizeof post, &post, 0, nullptr), 1);

  // RESETDCPRE with an empty login in the answer keeps the merge's own policy fields.
  SetRenderingJobInfo(u"", 0);
  // RESETDCPRE takes the address of a DEVMODE pointer, where CREATEDCPRE takes a structure that
  // holds one.
  DEVMODEW* application = reinterpret_cast<DEVMODEW*>(devmode.data());
  DEVMODEW* reset = nullptr;
  ASSERT_EQ(event(printer, hdc, DOCUMENTEVENT_RESETDCPRE, sizeof application, &application, sizeof reset, &reset), 1);
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(event(printer, hdc, DOCUMENTEVENT_RESETDCPOST, sizeof reset, &reset, 0, nullptr), 1);
}

TEST_F(DocumentEventsTest, StartDocSendsTheJobFieldsAndEndDocPostClearsThem) {
  // The PDEV's job: stored in a user box (job storage on, mode 10); the printer's settings
  // name user box 42 with its password.
  std::vector<BYTE> pdevDm = devmode;
  // The private settings follow the public part, so r is found from dmSize and not from
  // sizeof(DEVMODEW).
  BYTE* r = pdevDm.data() + reinterpret_cast<DEVMODEW*>(pdevDm.data())->dmSize;
  WriteField(r, SETTINGS_FIELD(JobStorage), SettingsBit::JobStorageOn.mask | 10u);
  WriteField(r, SETTINGS_FIELD(UserBoxMode), uint16_t{0});
  EnablePdev(pdevDm);
  {
    // The box number and password are written only to this copy, not to the one given to the PDEV.
    // When 42 and "box-pw" are read back from the rendering side below, STARTDOC must have carried
    // them there.
    std::vector<BYTE> stored = devmode;
    BYTE* s = stored.data() + reinterpret_cast<DEVMODEW*>(stored.data())->dmSize;
    WriteField(s, SETTINGS_FIELD(JobStorage), SettingsBit::JobStorageOn.mask | 10u);
    WriteField(s, SETTINGS_FIELD(UserBoxNumber), uint16_t{42});
    std::strcpy(FieldText(s, SETTINGS_FIELD(UserBoxPassword)), "box-pw");
    // The printer's default DEVMODE, as an administrator stores it.
    HANDLE admin = nullptr;
    // Setting the printer-wide default DEVMODE (level 8) needs administrative access to the
    // printer, which a handle opened without these defaults would not ask for.
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(kPrinter), &admin, &all));
    PRINTER_INFO_8W info8{reinterpret_cast<DEVMODEW*>(stored.data())};
    ASSERT_TRUE(SetPrinterW(admin, 8, reinterpret_cast<LPBYTE>(&info8), 0));
    ClosePrinter(admin);
  }
  SetRenderingJobInfo(u"bob", 0);
  g_escapes.clear();
  DOCINFOW doc{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
  // STARTDOC expects the address of a DOCINFOW pointer as its input, hence the extra variable.
  DOCINFOW* docPointer = &doc;
  platform::ClearProcessStartLog();
  ASSERT_EQ(event(printer, hdc, DOCUMENTEVENT_STARTDOC, sizeof docPointer, &docPointer, 0, nullptr), 1);
  // The comparison covers number and order, so an added, missing or moved escape fails the test.
  // The prompt fields are read from the rendering side before they are set there.
  const std::vector<ULONG> expected = {privesc::kGetSettingBits, privesc::kReserved6,     privesc::kSetJobInfo,
                                       privesc::kGetPromptFields, privesc::kSetPromptFields, privesc::kGetJobFlags,
                                       privesc::kGetSettingPair};
  EXPECT_EQ(g_escapes, expected);
  // The rendering side took the user box and the job information of the printer's settings
  // (whose login the sheet's policy block does not hold: empty).
  std::vector<uint8_t> prompt(privesc::kPromptBlockBytes);
  WriteField(prompt.data(), PRIVESC_FIELD(Head, Tag), privesc::kTag);
  WriteField(prompt.data(), PRIVESC_FIELD(Head, SubCode), privesc::kPromptSubCode);
  std::vector<uint8_t> answer(privesc::kPromptBlockBytes);
  ASSERT_EQ(ExtEscape(hdc, privesc::kGetPromptFields, sizeof(privesc::Head), reinterpret_cast<LPCSTR>(prompt.data()),
                      static_cast<int>(answer.size()), reinterpret_cast<LPSTR>(answer.data())),
            1);
  EXPECT_EQ(ReadField(answer.data(), PRIVESC_FIELD(PromptBlock, UserBoxNumber)), 42);
  EXPECT_STREQ(FieldText(answer.data(), PRIVESC_FIELD(PromptBlock, UserBoxPassword)), "box-pw");
  std::vector<uint8_t> info = RenderingJobInfo();
  EXPECT_EQ(ReadField(info.data(), PRIVESC_FIELD(JobInfoBlock, PolicyNupPages)), 1);

  // A new login and a nonzero flag are planted after STARTDOC, so the empty name and zero flags
  // found below can only be the work of ENDDOCPOST.
  SetRenderingJobInfo(u"carol", 1u << 3);
  ASSERT_EQ(event(printer, hdc, DOCUMENTEVENT_ENDDOCPOST, 0, nullptr, 0, nullptr), 1);
  info = RenderingJobInfo();
  // Preset to a nonzero value. One zero character at the start is enough to make the name empty;
  // it is copied out because the field is reached as plain bytes.
  char16_t first = 1;
  std::memcpy(&first, FieldBytes(info.data(), PRIVESC_FIELD(JobInfoBlock, PolicyUserName)), sizeof first);
  EXPECT_EQ(first, 0) << "ENDDOCPOST clears the login on the rendering side";
  EXPECT_EQ(ReadField(info.data(), PRIVESC_FIELD(JobInfoBlock, PolicyFlags)), 0u);

  // CHECKJPEGFORMAT answers 0 (the JPEG data is not taken); other escapes write nothing.
  uint32_t jpeg = 5;
  DOCEVENT_ESCAPE check{CHECKJPEGFORMAT, 0, nullptr};
  EXPECT_EQ(event(printer, hdc, DOCUMENTEVENT_ESCAPE, sizeof check, &check, sizeof jpeg, &jpeg), 1);
  EXPECT_EQ(jpeg, 0u);
  DOCEVENT_ESCAPE other{4100, 0, nullptr};
  // Set back to 5, since the previous call stored 0; a 5 that survives shows that the event
  // succeeded without touching its output.
  jpeg = 5;
  EXPECT_EQ(event(printer, hdc, DOCUMENTEVENT_ESCAPE, sizeof other, &other, sizeof jpeg, &jpeg), 1);
  EXPECT_EQ(jpeg, 5u);
  EXPECT_EQ(event(printer, hdc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr), 1);
}

// The watermark record's texts are read within their fields: a face name fills all 40 bytes
// of its field and ends at the first zero there, and nothing of the colour after it is taken.
TEST(WatermarkRecord, TextAndFaceAreReadWithinTheirFields) {
  // The two lengths straddle the limit of the field: 39 bytes leave room for one terminating zero,
  // 40 leave none, so the reader has to stop at the field's end by itself.
  const std::string face39 = "Face name of thirty-nine bytes, long .."; // 39 bytes and its zero
  const std::string face40 = face39 + "!";                               // the field full, no zero
  struct Case {
    const char* name;
    std::u16string text;
    std::string face;
    std::u16string wantText;
    std::string wantFace;
  } cases[] = {
      {"terminated", u"DRAFT", face39, u"DRAFT", face39},
      {"full fields", std::u16string(40, u'T'), face40, std::u16string(40, u'T'), face40},
  };
  for (const Case& c : cases) {
    // Each record starts zeroed, and the copies below bring no terminator of their own. With
    // face39 the untouched 40th byte ends the name; with face40 the next byte is already the 0x41
    // of the colour, and a reader that ran on would return a name with "A" characters added.
    std::vector<uint8_t> record(watermarkblock::kSize, 0);
    std::memcpy(FieldBytes(record.data(), watermarkblock::Text), c.text.data(), c.text.size() * sizeof(char16_t));
    std::memcpy(FieldText(record.data(), watermarkblock::FaceName), c.face.data(), c.face.size());
    WriteField(record.data(), watermarkblock::Colour, 0x41414141u);  // bytes "AAAA" right after the face
    WriteField(record.data(), watermarkblock::Style, 0x42424242u);
    const watermark::WatermarkText read = watermark::ReadWatermarkText(record.data());
    EXPECT_EQ(read.text, c.wantText) << c.name;
    EXPECT_EQ(read.face, c.wantFace) << c.name;
    // The style must come back whole, which shows that filling the text and the face to the brim
    // does not disturb the fields behind them.
    EXPECT_EQ(read.style, 0x42424242u) << c.name;
  }
}

TEST_F(DocumentEventsTest, CreateDcPostSendsTheWatermarkOutlineCentredOnItsText) {
  // The printer's settings carry a watermark "DRAFT" in DejaVu Sans, bold; a watermark
  // module's record claims the record.
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, kPrinter, kEnvironmentX64, true, true, nullptr));
  // The module entry and the record share watermarkblock::kId; that number is what ties the record
  // to a module that claims it.
  ModuleEntryRecord module{};
  module.dwSize = sizeof module;
  std::strcpy(module.szRenderFile, "VZWmQX64.dll");
  std::strcpy(module.szRenderClass, "CWatermark");
  module.dwFlags = ModuleActive;
  module.wPrivateRecordId = watermarkblock::kId;
  ASSERT_TRUE(pd.SetModuleRecord("FeatureSet2", &module));
  ASSERT_TRUE(pd.StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())));
  std::vector<uint8_t> record(watermarkblock::kSize, 0);
  DevmodePrivateRecord head{kDevmodeRecordTag, watermarkblock::kId, 0, 324, 0, watermarkblock::kSize};
  std::memcpy(record.data(), &head, sizeof head);
  WriteField(record.data(), watermarkblock::Enabled, 1);
  // Ten bytes are the five UTF-16 characters of "DRAFT"; the zeroed record supplies the
  // terminator.
  std::memcpy(FieldBytes(record.data(), watermarkblock::Text), u"DRAFT", 10);
  std::strcpy(FieldText(record.data(), watermarkblock::FaceName), "DejaVu Sans");
  WriteField(record.data(), watermarkblock::Style, watermarkblock::kStyleBold);
  // Editing of private records is switched on just for the addition and off again right after it.
  pd.SetPrivateRecordsEditable(true);
  ASSERT_TRUE(pd.AddDevModeRecord(reinterpret_cast<const DevmodePrivateRecord*>(record.data())));
  pd.SetPrivateRecordsEditable(false);
  // The size is asked for after the record was added, so that the copy has room for it.
  std::vector<BYTE> stored(static_cast<size_t>(pd.GetDevModeSize()));
  ASSERT_TRUE(pd.CopyDevModeW(stored.data()));
  HANDLE admin = nullptr;
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(kPrinter), &admin, &all));
  PRINTER_INFO_8W info8{reinterpret_cast<DEVMODEW*>(stored.data())};
  ASSERT_TRUE(SetPrinterW(admin, 8, reinterpret_cast<LPBYTE>(&info8), 0));
  ClosePrinter(admin);
  EnablePdev(devmode);
  // The application passes no DEVMODE here (the third member is null), so the watermark has to
  // come from the default that was just stored for the printer.
  DOCEVENT_CREATEDCPRE create{const_cast<LPWSTR>(u"Zembria Orlo Test"), const_cast<LPWSTR>(kPrinter), nullptr, FALSE};
  DEVMODEW* handed = nullptr;
  ASSERT_EQ(event(printer, hdc, DOCUMENTEVENT_CREATEDCPRE, sizeof create, &create, sizeof handed, &handed), 1);
  // Emptied between the two events, so that the outline examined below was sent by CREATEDCPOST.
  g_textPath.clear();
  ASSERT_EQ(event(printer, hdc, DOCUMENTEVENT_CREATEDCPOST, sizeof handed, &handed, 0, nullptr), 1);
  // The size is asserted first because the header fields are read straight from these bytes.
  ASSERT_GE(g_textPath.size(), sizeof(privesc::TextPathOutline));
  const uint32_t n = ReadField(g_textPath.data(), PRIVESC_FIELD(TextPathOutline, PointCount));
  EXPECT_GT(n, 40u) << "five glyphs of outline";
  // Each point takes 9 bytes, 8 for its two 32-bit coordinates and 1 for its type, after a 20-byte
  // header. An outline of 100 points would thus be 920 bytes, and the size in the head must agree
  // with the bytes sent.
  EXPECT_EQ(g_textPath.size(), 9u * n + 20u);
  EXPECT_EQ(ReadField(g_textPath.data(), PRIVESC_FIELD(Head, Size)), 9u * n + 20u);
  EXPECT_EQ(ReadField(g_textPath.data(), PRIVESC_FIELD(TextPathHead, PropertyId)), privesc::kWatermarkOutlineProperty);
  // The points lie around (0, 0): the outline is centred on the text's extent.
  int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
  // The coordinates lie together as x, y pairs of 8 bytes directly after the header; the loop
  // gathers their bounding box.
  for (uint32_t i = 0; i < n; ++i) {
    int32_t xy[2];
    std::memcpy(xy, g_textPath.data() + sizeof(privesc::TextPathOutline) + 8 * i, sizeof xy);
    minX = std::min(minX, xy[0]), maxX = std::max(maxX, xy[0]);
    minY = std::min(minY, xy[1]), maxY = std::max(maxY, xy[1]);
  }
  EXPECT_LT(minX, 0);
  EXPECT_GT(maxX, 0);
  // The sum of the two edges is twice the distance of the box's centre from 0. From -400 to 440
  // the sum is 40 and the limit 840 / 8 = 105, which passes; the centre may be off by a sixteenth
  // of the width.
  EXPECT_LT(std::abs(minX + maxX), (maxX - minX) / 8) << minX << " " << maxX;
  // Vertically the outline only has to straddle 0: the text's extent includes room for descenders,
  // which the capitals of "DRAFT" do not fill, so the box need not be symmetric.
  EXPECT_LT(minY, 0);
  EXPECT_GT(maxY, 0);
  // The type bytes follow all the points, so the first one lies 8 * n bytes after the header. A
  // path has to open with a move.
  const uint8_t firstType = g_textPath[sizeof(privesc::TextPathOutline) + 8 * n];
  EXPECT_EQ(firstType, PT_MOVETO);
}

// The prompts of STARTDOC, here as the library's own code linked into the test (so that the
// test installs the prompts): a cancelled prompt fails the document with
// ERROR_PRINT_CANCELLED. A cancelled login sends a zeroed job-information block at once; a
// later prompt finds the rendering side holding the job's own (pages per sheet 1).
TEST_F(DocumentEventsTest, CancelledPromptsFailTheDocument) {
  // Being static, the attach runs once per process even if the test is repeated. The test
  // executable itself stands in as the library's module.
  static bool attached = LibraryProcessAttach(GetModuleHandleW(nullptr)) != FALSE;
  ASSERT_TRUE(attached);
  EnablePdev(devmode);
  struct Case {
    const char* name;
    // The hooks are filled by position: the login prompt comes first and the save-as-PDF prompt
    // fifth, with the ones between left null.
    docevents::PromptHooks hooks;
    uint8_t pagesPerSheet;
  } cases[] = {
      {"login", {[](CPrinterData*, const DOCINFOW*) { return docevents::PromptAnswer::kCancelled; }}, 0},
      {"save as PDF",
       {nullptr, nullptr, nullptr, nullptr, [](CPrinterData*, const DOCINFOW*) { return docevents::PromptAnswer::kCancelled; }},
       1},
  };
  DOCINFOW doc{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
  DOCINFOW* docPointer = &doc;
  for (const Case& c : cases) {
    // Every case plants a login and a flag first, so an empty name afterwards proves that the
    // block was replaced, whether by zeroes or by the job's own values.
    SetRenderingJobInfo(u"dave", 1u << 1);
    docevents::SetPromptHooks(c.hooks);
    SetLastError(0);
    // The hooks were set in the code linked into the test, so the event goes to DrvDocumentEvent
    // directly and not through the fixture's event.
    EXPECT_EQ(DrvDocumentEvent(printer, hdc, DOCUMENTEVENT_STARTDOC, sizeof docPointer, &docPointer, 0, nullptr), -1)
        << c.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINT_CANCELLED)) << c.name;
    const std::vector<uint8_t> info = RenderingJobInfo();
    char16_t first = 1;
    std::memcpy(&first, FieldBytes(info.data(), PRIVESC_FIELD(JobInfoBlock, PolicyUserName)), sizeof first);
    EXPECT_EQ(first, 0) << c.name << ": the earlier login is gone";
    EXPECT_EQ(ReadField(info.data(), PRIVESC_FIELD(JobInfoBlock, PolicyNupPages)), c.pagesPerSheet) << c.name;
  }
  // The hooks outlive the call that set them. They are emptied so that the next document meets no
  // cancelling prompt and later tests in this process do not inherit one.
  docevents::SetPromptHooks({});
  EXPECT_EQ(DrvDocumentEvent(printer, hdc, DOCUMENTEVENT_STARTDOC, sizeof docPointer, &docPointer, 0, nullptr), 1)
      << "the next document is not refused";
  EXPECT_EQ(DrvDocumentEvent(printer, hdc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr), 1);
}

}  // namespace
