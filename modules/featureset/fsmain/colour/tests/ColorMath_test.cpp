// The preview colour arithmetic against the same arithmetic written again here in double
// precision in its plainest form: expected colours are computed by the test, never by the
// code's helpers.
#include "colour/ColorMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ColourFormulas.h"

using namespace colourformula;

namespace {

// The whole pixel stage, for one pixel given as red, green, blue.
struct Settings {
  // An amount of 0 leaves its stage out of Expected. A case that passes -101 to AdjustBitmap is
  // therefore described here by 0 as well.
  int lightness = 0, contrast = 0, saturation = 0;
  // Chooses the contrast curve and also the scale of its amount; it has no effect while contrast
  // is 0.
  bool extended = false;
  // The hue stage in degrees: a rotation and the shift of one sector's centre (0 red, 60
  // yellow, ...), already on the degree scale; nothing when both are 0.
  double rotation = 0;
  // -1 stands for no sector, because 0 is a real centre, that of red.
  double sectorCentre = -1;
  double sectorShift = 0;
};

// Runs the stages in a fixed order: sector shift, rotation and saturation in HLS, then lightness
// and contrast on the separate channels. The order matters because the results are cut to bytes
// between stages, so swapping two of them gives other colours.
Rgb Expected(const Settings& s, int r, int g, int b) {
  double R = r, G = g, B = b;
  const bool hue = s.rotation != 0 || s.sectorCentre >= 0;
  if (hue || s.saturation != 0) {
    Hls h = ToHls(r, g, b);
    // A grey has hue -1 and skips the whole block, saturation included, so its channels keep their
    // input values.
    if (h.hue >= 0) {
      if (s.sectorCentre >= 0) h.hue = SectorShift(s.sectorCentre, s.sectorShift, h.hue);
      // Adding 360 before fmod keeps a negative turn in range: hue 10 with rotation -180 gives
      // 190, not -170.
      h.hue = std::fmod(h.hue + s.rotation + 360, 360);
      if (s.saturation != 0) h.saturation = Saturation(s.saturation, 1, h.saturation);
      const Rgb back = FromHls(h.hue, h.saturation, h.lightness);
      // The channels become byte values here, before lightness and contrast, so the loss of the
      // HLS stage is carried into the stages after it.
      R = Byte(255 * back.r), G = Byte(255 * back.g), B = Byte(255 * back.b);
    }
  }
  Rgb out{R, G, B};
  for (double* c : {&out.r, &out.g, &out.b}) {
    if (s.lightness != 0) *c = Lightness(s.lightness, 255, *c);
    if (s.contrast != 0) {
      // The extended curve takes a stretched amount: contrast 100 becomes 100 * 384 / 25500, about
      // 1.506, where the basic curve gets 1.0. Contrast -45 becomes about -0.678.
      const double amount = s.extended ? s.contrast * 384.0 / 25500 : s.contrast / 100.0;
      const double v = s.extended ? ContrastExtended(amount, 255, Byte(*c)) : ContrastBasic(amount, 255, Byte(*c));
      *c = Byte(v);
    }
    *c = Rounded(*c);
  }
  return out;
}

// Given as red, green, blue; the bitmap tests store them as blue, green, red. Black, white and 128
// grey have no hue, {255, 0, 1} has one just below 360, and {100, 100, 101} is a single step away
// from grey.
const std::vector<std::vector<int>> kColours = {
    {255, 0, 0},   {0, 255, 0},    {0, 0, 255},    {255, 255, 0},   {0, 255, 255},  {255, 0, 255},
    {255, 0, 1},   {250, 10, 40},  {10, 200, 90},  {30, 60, 220},   {200, 180, 20}, {128, 128, 128},
    {0, 0, 0},     {255, 255, 255}, {1, 2, 3},     {254, 255, 253}, {90, 40, 160},  {240, 120, 200},
    {60, 110, 60}, {180, 30, 30},   {20, 230, 230}, {100, 100, 101},
};

}  // namespace

TEST(ColorMath, RgbToHlsMatchesTheFormula) {
  for (const auto& c : kColours) {
    // The results come back as hue, saturation, lightness, which is not the letter order of the
    // method's name. HlsToRgb takes its arguments in the same order.
    float h, s, l;
    CColorMath::RgbToHls(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]), h, s, l);
    const Hls want = ToHls(c[0], c[1], c[2]);
    SCOPED_TRACE(::testing::Message() << c[0] << "," << c[1] << "," << c[2]);
    EXPECT_NEAR(h, want.hue, 1e-3);
    EXPECT_NEAR(s, want.saturation, 1e-5);
    EXPECT_NEAR(l, want.lightness, 1e-6);
  }
  float h, s, l;
  CColorMath::RgbToHls(255, 0, 1, h, s, l);
  // With blue one step above green the raw hue is -60 / 255, about -0.235 degrees, which has to
  // come out as about 359.765.
  EXPECT_GT(h, 359.7f) << "a hue just below red wraps to just below 360";
  EXPECT_LT(h, 360.0f);
  CColorMath::RgbToHls(128, 128, 128, h, s, l);
  // Compared exactly, since -1 is a marker for "no hue" and not a computed angle.
  EXPECT_EQ(h, -1.0f);
  EXPECT_EQ(s, 0.0f);
  // Lightness is the largest plus the smallest channel over 510, here (128 + 128) / 510, so 128
  // does not give exactly 0.5.
  EXPECT_EQ(l, 256.0f / 510.0f);
}

TEST(ColorMath, HlsToRgbMatchesTheFormula) {
  struct Case {
    // Several rows leave the normal ranges on purpose: hue -1, saturation 1.5, and lightness 1.4
    // and -0.2.
    double hue, s, l;
  } cases[] = {
      {0, 1, 0.5},    {120, 1, 0.5},   {240, 1, 0.5}, {359.9, 1, 0.5}, {60, 0.5, 0.25}, {200, 0.8, 0.7},
      {300, 0.3, 0.9}, {30, 1, 0},     {30, 1, 1},    {30, 0, 0.4},    {-1, 0.7, 0.5},  {90, 1.5, 0.5},
      {150, 0.6, 1.4}, {10, 0.6, -0.2}, {180, 1, 0.5},
  };
  for (const Case& c : cases) {
    uint8_t r, g, b;
    CColorMath::HlsToRgb(static_cast<float>(c.hue), static_cast<float>(c.s), static_cast<float>(c.l), r, g, b);
    // The 1e-3 added to the scaled channels below keeps the expected value from dropping a whole
    // step when a product that should be an integer lands just under it in double precision.
    const Rgb want = FromHls(c.hue, c.s, c.l);
    SCOPED_TRACE(::testing::Message() << c.hue << "/" << c.s << "/" << c.l);
    // Truncation of a value computed in single precision may fall one below an exact integer.
    EXPECT_NEAR(r, Byte(255 * want.r + 1e-3), 1);
    EXPECT_NEAR(g, Byte(255 * want.g + 1e-3), 1);
    EXPECT_NEAR(b, Byte(255 * want.b + 1e-3), 1);
  }
  uint8_t r, g, b;
  CColorMath::HlsToRgb(-1, 0, 0.5f, r, g, b);
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({127, 127, 127})) << "grey truncates 127.5";
  CColorMath::HlsToRgb(0, 1, 0.5f, r, g, b);
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({255, 0, 0}));
  // At the limits of lightness the hue and saturation no longer count: 1.7 gives white and -0.3
  // gives black, though both calls ask for a half-saturated hue of 200.
  CColorMath::HlsToRgb(200, 0.5f, 1.7f, r, g, b);
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({255, 255, 255})) << "lightness above 1 is 1";
  CColorMath::HlsToRgb(200, 0.5f, -0.3f, r, g, b);
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({0, 0, 0}));
}

TEST(ColorMath, CurvesMatchTheFormula) {
  // Contrast needs an object because SetKind chooses its curve. Saturation and lightness are
  // static and are called without one.
  CColorMath basic;
  basic.SetKind(2, 27);
  CColorMath extended;
  extended.SetKind(2, 28);
  const double amounts[] = {-100, -60, -1, 0, 0.4, 0.6, 1, 25, 99, 100};
  const double values[] = {0, 0.1, 0.25, 0.49, 0.5, 0.75, 0.9, 1};
  // The curves take the full-scale value as an argument, so one formula serves fractions (1) and
  // bytes (255). The tolerance grows with it, to 0.0051 at 255.
  for (double scale : {1.0, 255.0}) {
    for (double a : amounts) {
      for (double v : values) {
        SCOPED_TRACE(::testing::Message() << "amount " << a << " value " << v << " scale " << scale);
        const double tolerance = 2e-5 * scale;
        float f = static_cast<float>(v * scale);
        CColorMath::AdjustSaturation(static_cast<float>(a), static_cast<float>(scale), f);
        // An input of 0 gets a wider allowance, 1.2e-4 of the scale instead of 2e-5, which is
        // about 0.03 at scale 255.
        EXPECT_NEAR(f, Saturation(a, scale, v * scale), tolerance + 1e-4 * scale * (v == 0));
        // The curves overwrite their argument, so the input is set again before the next one;
        // otherwise it would start from the last result.
        f = static_cast<float>(v * scale);
        CColorMath::AdjustLightness(static_cast<float>(a), static_cast<float>(scale), f);
        EXPECT_NEAR(f, Lightness(a, scale, v * scale), tolerance);
        // The contrast curves take amounts of -1 to 1 and more.
        const double ca = a / 100;
        f = static_cast<float>(v * scale);
        extended.AdjustContrast(static_cast<float>(ca), static_cast<float>(scale), f);
        EXPECT_NEAR(f, ContrastExtended(ca, scale, v * scale), tolerance);
        f = static_cast<float>(v * scale);
        basic.AdjustContrast(static_cast<float>(ca), static_cast<float>(scale), f);
        EXPECT_NEAR(f, ContrastBasic(ca, scale, v * scale), tolerance);
      }
    }
  }
  // The ends of the range are exact: +100 takes 0.3 to full scale and -100 takes it to 0.
  float v = 0.3f;
  CColorMath::AdjustSaturation(100, 1, v);
  EXPECT_EQ(v, 1.0f);
  v = 0.3f;
  CColorMath::AdjustSaturation(-100, 1, v);
  EXPECT_EQ(v, 0.0f);
  v = 0.95f;
  CColorMath::AdjustLightness(50, 1, v);
  EXPECT_LE(v, 1.0f) << "clamped at the scale";

  // Which curve a model kind chooses: 27 and 32 are the last sub-kinds of the basic one.
  struct Kind {
    // Both numbers decide: kind 2 changes curve at sub-kind 28, kind 1 only at 33. Kind 3 stays
    // basic even at 40, so a high sub-kind alone is not enough.
    int kind, sub;
    bool extended;
  } kinds[] = {{2, 27, false}, {2, 28, true}, {1, 32, false}, {1, 33, true}, {3, 40, false}, {0, 0, false}};
  for (const Kind& k : kinds) {
    CColorMath m;
    m.SetKind(k.kind, k.sub);
    float f = 0.2f;
    m.AdjustContrast(0.5f, 1, f);
    EXPECT_NEAR(f, k.extended ? ContrastExtended(0.5, 1, 0.2) : ContrastBasic(0.5, 1, 0.2), 1e-6) << k.kind << "/" << k.sub;
  }
}

TEST(ColorMath, HueSectorsMoveTheirCentre) {
  struct Case {
    // The numbers do not follow the colour circle: 1 to 6 have their centres at 0, 120, 240, 180,
    // 300 and 60 degrees, and 0 turns the whole circle.
    int sector;
    double centre;  // -1: rotation
    double shift;
    double hue;
  } cases[] = {
      // Red: centre 0/360; the edges 60 and 300 stay.
      {1, 0, 30, 0},   {1, 0, 30, 350}, {1, 0, 30, 59.9}, {1, 0, 30, 60}, {1, 0, 30, 300}, {1, 0, 30, 20},
      {1, 0, -45, 10}, {1, 0, -45, 330}, {1, 0, 30, 180},
      // Green 120, blue 240, cyan 180, magenta 300, yellow 60.
      {2, 120, 30, 120}, {2, 120, 30, 60}, {2, 120, 30, 180}, {2, 120, 30, 100}, {2, 120, -20, 150},
      {3, 240, 15, 230}, {4, 180, -60, 200}, {5, 300, 50, 355}, {6, 60, 10, 1}, {6, 60, 10, 0},
      // Rotation of all hues, wrapped into 0..360.
      {0, -1, 30, 350}, {0, -1, -30, 10}, {0, -1, 180, 180},
  };
  for (const Case& c : cases) {
    float h = static_cast<float>(c.hue);
    CColorMath::AdjustHueSector(c.sector, static_cast<float>(c.shift), h);
    // The wrap has to give 0 and not 360: hue 180 turned by 180 is expected as fmod(720, 360) = 0.
    const double want = c.centre < 0 ? std::fmod(c.hue + c.shift + 360, 360) : SectorShift(c.centre, c.shift, c.hue);
    EXPECT_NEAR(h, want, 1e-3) << "sector " << c.sector << " shift " << c.shift << " hue " << c.hue;
  }
  // Between the fixed edge at 300 and the centre at 360 the shift grows evenly. Hue 350 is 50 of
  // the 60 degrees in, so it moves by 30 * 50 / 60 = 25, to 375, which wraps to 15.
  float h = 350;
  CColorMath::AdjustHueSector(1, 30, h);
  EXPECT_FLOAT_EQ(h, 15.0f);
}

TEST(ColorMath, AdjustBitmapMatchesThePixelStages) {
  // A record whose hue values are on the 0-360 scale, 180 meaning no change.
  auto rotation = [](float value) {
    // The turn is the distance from 180: 240 turns by 60, 0 by -180. Both value and shift[0] are
    // set, because value alone decides whether the hue stage runs at all.
    HueAdjustment h;
    h.sector = 0;
    h.value = value;
    h.shift[0] = value;
    for (int j = 1; j < 7; ++j) h.shift[j] = -1;  // sectors off
    return h;
  };
  auto sector = [](int number, float value) {
    // A sector moves by a third of its distance from 180, so 270 gives 30 degrees and 120 gives
    // -20. The full range of 0 to 360 thus moves a centre by at most 60 degrees, as far as its
    // sector's edge.
    HueAdjustment h;
    h.sector = number;
    h.value = value;
    // The neutral 180 goes into the whole array first and the chosen sector is written over it;
    // the other order would wipe out the shift.
    for (float& s : h.shift) s = 180;
    h.shift[number] = value;
    return h;
  };
  struct Case {
    const char* what;
    // -101, one below the lowest real amount, switches a stage off just as 0 does; the row turning
    // by -180 passes it for all three.
    int lightness, contrast, saturation;
    bool extended;
    HueAdjustment hue;
    Settings expect;
    // A byte of the HLS stage may be one off by truncation; a contrast stage after it can
    // widen that to two.
    int tolerance = 1;
  } cases[] = {
      {"rotation by 60 degrees", 0, 0, 0, false, rotation(240), {.rotation = 60}},
      {"rotation by -180", -101, -101, -101, false, rotation(0), {.rotation = -180}},
      {"red sector by 30 (90 above 180, a third)", 0, 0, 0, false, sector(1, 270), {.sectorCentre = 0, .sectorShift = 30}},
      {"yellow sector by -20", 0, 0, 0, false, sector(6, 120), {.sectorCentre = 60, .sectorShift = -20}},
      {"saturation down", 0, 0, -50, false, HueAdjustment{}, {.saturation = -50}},
      {"saturation up", 0, 0, 40, false, HueAdjustment{}, {.saturation = 40}},
      {"lightness up", 30, 0, 0, false, HueAdjustment{}, {.lightness = 30}},
      {"lightness down fully", -100, 0, 0, false, HueAdjustment{}, {.lightness = -100}},
      {"basic contrast", 0, 40, 0, false, HueAdjustment{}, {.contrast = 40}},
      {"basic contrast down", 0, -70, 0, false, HueAdjustment{}, {.contrast = -70}},
      {"extended contrast", 0, 100, 0, true, HueAdjustment{}, {.contrast = 100, .extended = true}},
      {"extended contrast down", 0, -45, 0, true, HueAdjustment{}, {.contrast = -45, .extended = true}},
      {"everything", 20, 30, 25, true, rotation(200), {.lightness = 20, .contrast = 30, .saturation = 25, .extended = true, .rotation = 20}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CColorMath m;
    // 1/33 selects the extended curve and 2/5 the basic one. The kind has to be set before
    // AdjustBitmap runs its contrast stage.
    m.SetKind(c.extended ? 1 : 2, c.extended ? 33 : 5);
    // Colour-table entries: four bytes apart, the fourth left alone.
    std::vector<uint8_t> pixels;
    for (const auto& col : kColours) pixels.insert(pixels.end(), {uint8_t(col[2]), uint8_t(col[1]), uint8_t(col[0]), 0x5A});
    // The count is in pixels and the last argument is the distance in bytes from one pixel to the
    // next.
    m.AdjustBitmap(c.lightness, c.contrast, c.saturation, c.hue, static_cast<int32_t>(kColours.size()), pixels.data(), 4);
    for (size_t i = 0; i < kColours.size(); ++i) {
      const auto& col = kColours[i];
      const Rgb want = Expected(c.expect, col[0], col[1], col[2]);
      SCOPED_TRACE(::testing::Message() << col[0] << "," << col[1] << "," << col[2]);
      EXPECT_NEAR(pixels[i * 4 + 2], want.r, c.tolerance);
      EXPECT_NEAR(pixels[i * 4 + 1], want.g, c.tolerance);
      EXPECT_NEAR(pixels[i * 4 + 0], want.b, c.tolerance);
      EXPECT_EQ(pixels[i * 4 + 3], 0x5A);
    }
  }
}

TEST(ColorMath, AdjustBitmapSwitchesStagesOff) {
  std::vector<uint8_t> pixels;
  for (const auto& col : kColours) pixels.insert(pixels.end(), {uint8_t(col[2]), uint8_t(col[1]), uint8_t(col[0])});
  // The calls below work on the same buffer in place, so a change made by one of them would also
  // show in the comparisons after it.
  const std::vector<uint8_t> before = pixels;
  CColorMath m;
  const int32_t count = static_cast<int32_t>(kColours.size());
  m.AdjustBitmap(-101, -101, -101, HueAdjustment{}, count, pixels.data(), 3);
  EXPECT_EQ(pixels, before) << "every stage off";
  m.AdjustBitmap(0, 0, 0, HueAdjustment{}, count, pixels.data(), 3);
  EXPECT_EQ(pixels, before) << "amounts of 0";

  HueAdjustment nearNeutral;
  nearNeutral.sector = 0;
  nearNeutral.value = 180.4f;  // rounds to 180
  // These shifts would turn the colours if they were applied, so unchanged pixels show that value
  // overrules them.
  nearNeutral.shift[0] = 300;
  nearNeutral.shift[1] = 250;
  m.AdjustBitmap(0, 0, 0, nearNeutral, count, pixels.data(), 3);
  EXPECT_EQ(pixels, before) << "a value rounding to 180 switches the whole hue stage off";
  HueAdjustment noSector = nearNeutral;
  // With 300 the value is no longer neutral, which leaves the sector of -1 as the only reason for
  // the stage to stay off.
  noSector.value = 300;
  noSector.sector = -1;
  m.AdjustBitmap(0, 0, 0, noSector, count, pixels.data(), 3);
  EXPECT_EQ(pixels, before) << "sector -1";

  // Grey pixels keep their bytes through the hue and saturation stages.
  std::vector<uint8_t> grey = {0, 0, 0, 77, 77, 77, 255, 255, 255};
  // A turn of 120 degrees together with saturation 80: strong amounts, so a grey wrongly sent
  // through HLS would be likely to show.
  HueAdjustment turn;
  turn.sector = 0;
  turn.value = 300;
  turn.shift[0] = 300;
  m.AdjustBitmap(0, 0, 80, turn, 3, grey.data(), 3);
  EXPECT_EQ(grey, (std::vector<uint8_t>{0, 0, 0, 77, 77, 77, 255, 255, 255}));
}

TEST(ColorMath, ChannelsFollowTheSaturationCurve) {
  struct Case {
    ChannelAdjustment amounts;
    int step;
  } cases[] = {{{50, -101, -40}, 3}, {{0, 100, -100}, 4}, {{-20, 70, 0}, 4}};
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels;
    for (const auto& col : kColours) {
      pixels.insert(pixels.end(), {uint8_t(col[2]), uint8_t(col[1]), uint8_t(col[0])});
      if (c.step == 4) pixels.push_back(0xA5);
    }
    CColorMath::AdjustChannels(c.amounts, static_cast<int32_t>(kColours.size()), pixels.data(), c.step);
    // The amounts are put in the order of the bytes in memory, blue first, so that one index
    // serves both. The colour list runs the other way, hence 2 - byte below.
    const int amounts[3] = {c.amounts.blue, c.amounts.green, c.amounts.red};  // byte order
    for (size_t i = 0; i < kColours.size(); ++i) {
      for (int byte = 0; byte < 3; ++byte) {
        const int in = kColours[i][2 - byte];
        const int a = amounts[byte];
        // 0 and -101 both leave a channel alone, while -100 is a real amount that takes it down to
        // 0.
        const int want = (a == 0 || a == -101) ? in : Byte(Saturation(a, 255, in));
        EXPECT_NEAR(pixels[i * c.step + byte], want, 1) << "pixel " << i << " byte " << byte << " amount " << a;
      }
      if (c.step == 4) {
        EXPECT_EQ(pixels[i * 4 + 3], 0xA5);
      }
    }
  }
  std::vector<uint8_t> one = {200};
  // The byte 200 is turned into 55, put through the curve and turned back. One pixel touches one
  // byte whatever the step, so a buffer of one is enough.
  CColorMath::AdjustChannel(50, 1, 3, true, one.data());
  EXPECT_NEAR(one[0], Byte(255 - Saturation(50, 255, 55)), 1) << "inverted: the curve on 255 minus the byte";
}

TEST(ColorMath, MapLinear) {
  struct Case {
    // Each row reads source range, target range, input, result. For the first, 5 is 15 / 20 of the
    // way from -10 to 10, so the result is -100 + 0.75 * 200 = 50.
    float fromLow, fromHigh, toLow, toHigh, in, out;
  } cases[] = {
      {-10, 10, -100, 100, 5, 50}, {-10, 10, 0, 360, 0, 180}, {-180, 180, 0, 360, -180, 0},
      {-10, 10, 0, 360, 15, 450} /* not clamped */, {-10, 10, -100, 100, -10, -100},
  };
  for (const Case& c : cases) {
    float v = c.in;
    // The value is replaced in place and may leave the target range, as 15 becoming 450 shows, so
    // a caller that needs a bounded result has to limit it.
    CColorMath::MapLinear(c.fromLow, c.fromHigh, c.toLow, c.toHigh, v);
    EXPECT_NEAR(v, c.out, 1e-4) << c.in;
  }
}
