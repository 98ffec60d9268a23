// The driver's exports, its hook table and the helpers of the driver entry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ddi/DrvEntry.h"

namespace {

template <class F>
PFN P(F f) {
  return reinterpret_cast<PFN>(f);
}

TEST(DriverEntry, AnswersTheHookTableInItsOrder) {
  DRVENABLEDATA ded{};
  ASSERT_TRUE(DrvEnableDriver(0, 0, &ded)) << "neither the engine version nor the size is looked at";
  EXPECT_EQ(ded.iDriverVersion, 0x00030101u);
  ASSERT_EQ(ded.c, 31u);
  const struct {
    ULONG index;
    PFN hook;
  } expected[31] = {
      {0, P(&DrvEnablePDEV)},          {1, P(&DrvCompletePDEV)},      {2, P(&DrvDisablePDEV)},
      {3, P(&DrvEnableSurface)},       {4, P(&DrvDisableSurface)},    {7, P(&DrvResetPDEV)},
      {23, P(&DrvTextOut)},            {35, P(&DrvStartDoc)},         {33, P(&DrvStartPage)},
      {32, P(&DrvSendPage)},           {34, P(&DrvEndDoc)},           {24, P(&DrvEscape)},
      {25, P(&DrvDrawEscape)},         {18, P(&DrvBitBlt)},           {20, P(&DrvStretchBlt)},
      {69, P(&DrvStretchBltROP)},      {19, P(&DrvCopyBits)},         {17, P(&DrvPaint)},
      {14, P(&DrvStrokePath)},         {15, P(&DrvFillPath)},         {16, P(&DrvStrokeAndFillPath)},
      {31, P(&DrvLineTo)},             {76, P(&DrvQueryDeviceSupport)}, {27, P(&DrvQueryFontTree)},
      {28, P(&DrvQueryFontData)},      {12, P(&DrvRealizeBrush)},     {37, P(&DrvGetGlyphMode)},
      {47, P(&DrvFontManagement)},     {26, P(&DrvQueryFont)},        {53, P(&DrvQueryAdvanceWidths)},
      {43, P(&DrvDestroyFont)},
  };
  for (size_t i = 0; i < 31; ++i) {
    EXPECT_EQ(ded.pdrvfn[i].iFunc, expected[i].index) << "row " << i;
    EXPECT_EQ(ded.pdrvfn[i].pfn, expected[i].hook) << "row " << i;
  }
}

TEST(DriverEntry, QueryDriverInfo) {
  struct Case {
    DWORD mode;
    DWORD bufferSize;
    bool withNeeded;
    BOOL answer;
    DWORD needed;
    DWORD error;
    DWORD buffer;
  };
  const Case cases[] = {
      {DRVQUERY_USERMODE, 4, true, TRUE, 4, 0, 1},
      {DRVQUERY_USERMODE, 8, true, TRUE, 4, 0, 1},
      {DRVQUERY_USERMODE, 3, true, FALSE, 4, ERROR_INSUFFICIENT_BUFFER, 0xAAAAAAAA},
      {DRVQUERY_USERMODE, 4, false, FALSE, 0xBBBB, 0, 0xAAAAAAAA},
      {2, 4, true, FALSE, 0xBBBB, ERROR_INVALID_PARAMETER, 0xAAAAAAAA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << "/" << c.bufferSize << "/" << c.withNeeded);
    DWORD buffer = 0xAAAAAAAA, needed = 0xBBBB;
    SetLastError(0);
    EXPECT_EQ(DrvQueryDriverInfo(c.mode, &buffer, c.bufferSize, c.withNeeded ? &needed : nullptr), c.answer);
    EXPECT_EQ(needed, c.needed);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(buffer, c.buffer) << "a short buffer is left untouched";
  }
}

std::vector<char> g_ran;

TEST(DriverEntry, ExitCallbacksRunLastRegisteredFirstAndOnce) {
  g_ran.clear();
  ASSERT_EQ(RegisterExitCallback([] { g_ran.push_back('A'); }), 0);
  ASSERT_EQ(RegisterExitCallback([] { g_ran.push_back('B'); }), 0);
  DrvDisableDriver();
  EXPECT_EQ(g_ran, (std::vector<char>{'B', 'A'}));
  DrvDisableDriver();
  EXPECT_EQ(g_ran.size(), 2u) << "a second disable runs none";
}

TEST(DriverEntry, VectorLengthRoundsUp) {
  const struct {
    int32_t a, b, length;
  } cases[] = {{0, -7, 7}, {-9, 0, 9}, {3, 4, 5}, {1, 1, 2}, {-3, 4, 5}, {5, 5, 8}, {1000, 1, 1001},
               {46340, 46340, 65535}};
  for (const auto& c : cases) EXPECT_EQ(VectorLength(c.a, c.b), c.length) << c.a << "," << c.b;
}

// An IFIMETRICS followed by its names.
struct FontMetrics {
  IFIMETRICS ifi{};
  char16_t names[3][40]{};

  FontMetrics(const char16_t* family, const char16_t* style, const char16_t* face, USHORT weight, USHORT selection) {
    ifi.cjThis = sizeof *this;
    const char16_t* texts[3] = {family, style, face};
    for (int i = 0; i < 3; ++i) std::char_traits<char16_t>::copy(names[i], texts[i], std::char_traits<char16_t>::length(texts[i]));
    ifi.dpwszFamilyName = offsetof(FontMetrics, names[0]);
    ifi.dpwszStyleName = offsetof(FontMetrics, names[1]);
    ifi.dpwszFaceName = offsetof(FontMetrics, names[2]);
    ifi.usWinWeight = weight;
    ifi.fsSelection = selection;
  }
};

TEST(DriverEntry, SynthesizesDownloadedFontNames) {
  const struct {
    FontMetrics metrics;
    FLONG type;
    const char* name;
  } cases[] = {
      {{u"Arial", u"Bold Italic", u"Arial Bold Italic", 700, FM_SEL_ITALIC}, FO_TYPE_TRUETYPE,
       "ArialSBoldEItalic.Bold.Italic.0.0"},
      {{u"Times New Roman", u"Regular", u"Times New Roman", 400, 0}, FO_TYPE_TRUETYPE,
       "TimesENewERomanSRegular.Reg.Reg.0.0"},
      {{u"Courier", u"Bold", u"Courier-Bold", 700, 0}, FO_POSTSCRIPT, "Courier-Bold"},
      {{u"Courier", u"Bold", u"Courier-Bold", 700, 0}, FO_POSTSCRIPT | FO_TYPE_OPENTYPE, "CourierSBold.Bold.Reg.0.0"},
      {{u"Sans", u"Book", u"Sans", 400, 0}, FO_TYPE_TRUETYPE | FO_SIM_BOLD | FO_SIM_ITALIC, "SansSBook.Bold.Italic.0.0"},
      {{u"A@b_1\u00e9", u"x", u"", 400, 0}, FO_TYPE_TRUETYPE, "A@bN1QSx.Reg.Reg.0.0"},
  };
  for (const auto& c : cases) {
    char out[256];
    SynthesizeDeviceFontName(&c.metrics.ifi, c.type, out, sizeof out);
    EXPECT_STREQ(out, c.name);
  }
}

TEST(DriverEntry, ALongFontNameIsCutAtTheBuffer) {
  FontMetrics m(u"Family", u"Style", u"Face", 400, 0);
  char out[12];
  std::memset(out, 'z', sizeof out);
  SynthesizeDeviceFontName(&m.ifi, FO_TYPE_TRUETYPE, out, sizeof out);
  EXPECT_STREQ(out, "FamilySStyl");
}

}  // namespace
