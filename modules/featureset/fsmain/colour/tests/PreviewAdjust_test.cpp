// What the colour previews show and how their pixels are adjusted: the picture choice, the
// simple brightness and contrast path, the older curve engine and the mapping of the stored
// settings onto the newer engine, each against the arithmetic restated in the test.
#include "colour/PreviewAdjust.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ColourFormulas.h"
#include "colour/ColourList.h"
#include "colour/OlderCurveEngine.h"

using namespace colourformula;
using namespace colourpreview;

namespace {

struct Pixel {
  int r, g, b;
  bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pixel& p) { return out << "(" << p.r << "," << p.g << "," << p.b << ")"; }

// Runs the colour path over pixels given as red, green, blue; four bytes a pixel.
std::vector<Pixel> Adjusted(const DriverSettingsFields& settings, const ModelColour& model, std::vector<Pixel> in) {
  // The path works on bytes in the order blue, green, red and a fourth one, so the channels are
  // turned round here and turned back when the result is read. The fourth byte is not compared.
  std::vector<uint8_t> bytes;
  for (const Pixel& p : in) bytes.insert(bytes.end(), {uint8_t(p.b), uint8_t(p.g), uint8_t(p.r), 0});
  AdjustColour(&settings, model, bytes.data(), static_cast<int32_t>(in.size()), 4);
  std::vector<Pixel> out;
  for (size_t i = 0; i < in.size(); ++i) out.push_back({bytes[i * 4 + 2], bytes[i * 4 + 1], bytes[i * 4]});
  return out;
}

// Fills zeroed settings through ApplyColorEntry, so the values reach the adjustment in their
// stored form. Method 1 uses the channel values and method 3 hue, lightness, contrast and
// saturation. Target 0 means the rotation, and target n from 1 to 3 the sector at index n - 1.
DriverSettingsFields Settings(int32_t method, int32_t target, const ColorAdjustValues& v) {
  DriverSettingsFields s{};
  ApplyColorEntry(CColorListEntry(0, v, method, target, 0, {}), &s);
  return s;
}

// A fully saturated colour of the hue at lightness 0.5, as the conversions give it.
Pixel HueColour(double hue) {
  // The arguments run hue, saturation, lightness. The added 1e-3 lifts a product just under a
  // whole number, such as 254.9999999, over it, so rounding noise does not cost a level.
  const Rgb c = FromHls(hue, 1, 0.5);
  return {Byte(255 * c.r + 1e-3), Byte(255 * c.g + 1e-3), Byte(255 * c.b + 1e-3)};
}

void ExpectNear(const Pixel& got, const Pixel& want, int tolerance, const char* what) {
  EXPECT_NEAR(got.r, want.r, tolerance) << what << " " << got << " want " << want;
  EXPECT_NEAR(got.g, want.g, tolerance) << what << " " << got << " want " << want;
  EXPECT_NEAR(got.b, want.b, tolerance) << what << " " << got << " want " << want;
}

// The first member picks the engine. The two newer models differ in which sector hues count: all
// of them for the extended one, only the target's for the basic one.
const ModelColour kNewerExtended{true, 1, 33};
const ModelColour kNewerBasic{true, 2, 5};
const ModelColour kOlder{false, 2, 30};

}  // namespace

TEST(PreviewAdjust, PictureChoice) {
  // Colour pictures depend on engine and kind: the newer engine falls back to the picture of kind
  // 0 for an unknown kind, the older one to that of kind 2. The monochrome picture 2586 ignores
  // both. It appears for mode 2, for mode 3 with the option set, and whenever presetForm is false.
  // 0xFFFA & 7 is 2, hence monochrome.
  struct Case {
    uint16_t mode;
    bool monoOption;
    bool presetForm;
    bool newer;
    int32_t kind;
    uint32_t picture;
  } cases[] = {
      {1, false, true, true, 0, 401},   {1, false, true, true, 1, 402},   {1, false, true, true, 2, 403},
      {1, false, true, true, 5, 401},   {1, false, true, true, -1, 401},  {0, false, true, false, 0, 2585},
      {1, false, true, false, 1, 2584}, {1, false, true, false, 2, 2583}, {1, false, true, false, 7, 2583},
      {2, false, true, true, 1, 2586},  {3, true, true, true, 0, 2586},   {3, false, true, true, 0, 401},
      {1, false, false, true, 2, 2586}, {0xFFFA, false, true, true, 1, 2586} /* only bits 0-2 count */,
  };
  for (const Case& c : cases) {
    DriverSettingsFields s{};
    s.ColorMode = c.mode;
    if (c.monoOption) s.ColorFlags = SettingsBit::ColourOptionMono.mask;
    EXPECT_EQ(PictureId(ShowsColour(c.presetForm, &s), c.newer, c.kind), c.picture)
        << "mode " << c.mode << " kind " << c.kind << " newer " << c.newer;
  }
}

TEST(PreviewAdjust, SimplePathMatchesTheFormula) {
  // Contrast c comes first and is cut to whole levels within 0 to 255; only then is brightness b
  // added, so it cannot bring back levels that contrast has clipped. Contrast -100 gives k = 0.5
  // and off = 63.75, squeezing the range to 63..191. Brightness 40 adds 25.5, which with the
  // rounding 0.5 raises each level by 26 up to the limit of 255.
  auto expected = [](int c, int b, int v) {
    const double k = 0.000025 * c * c + 0.0075 * c + 1, lo = 255 * (1 - 1 / k) * 0.5, off = 255 * (1 - k) * 0.5;
    double x = v;
    if (c < 0) x = std::trunc(v * k + off);
    if (c >= 1) x = v < lo ? 0 : v > 255 - lo ? 255 : std::trunc((v - lo) * k);
    x = std::clamp(x, 0.0, 255.0);
    return static_cast<int>(std::clamp(std::trunc(x + b * 2.55 * 0.25 + 0.5), 0.0, 255.0));
  };
  const int values[] = {0, 10, 63, 64, 100, 128, 191, 192, 230, 255};
  // Pairs of contrast and brightness, in that order; AdjustSimple takes brightness first, so the
  // call below swaps them.
  const int settings[][2] = {{0, 0}, {100, 0}, {-50, 0}, {0, 40}, {0, -100}, {30, 15}, {-100, 100}, {60, -20}};
  for (const auto& cb : settings) {
    std::vector<uint8_t> bytes;
    // The second channel runs opposite to the first, so a mix-up of neighbouring bytes shows. The
    // 0x11 must come through untouched.
    for (int v : values) bytes.insert(bytes.end(), {uint8_t(v), uint8_t(255 - v), uint8_t(v), 0x11});
    AdjustSimple(cb[1], cb[0], bytes.data(), 10, 4);
    for (int i = 0; i < 10; ++i) {
      const int tolerance = (cb[0] == 0 || cb[0] == 100) ? 0 : 1;  // k exact in single precision for these
      EXPECT_NEAR(bytes[i * 4], expected(cb[0], cb[1], values[i]), tolerance) << cb[0] << "/" << cb[1] << " " << values[i];
      EXPECT_NEAR(bytes[i * 4 + 1], expected(cb[0], cb[1], 255 - values[i]), tolerance);
      EXPECT_EQ(bytes[i * 4 + 3], 0x11);
    }
  }
  // Contrast 100: k = 2, lo = 63.75: up to 63 black, above 191.25 white.
  std::vector<uint8_t> edge = {63, 64, 191, 192, 0, 0};
  AdjustSimple(0, 100, edge.data(), 2, 3);
  // 64 gives (64 - 63.75) * 2 = 0.5, cut to 0, and 191 gives 254.5, cut to 254. Three bytes a
  // pixel are covered here too.
  EXPECT_EQ(edge, (std::vector<uint8_t>{0, 0, 254, 255, 0, 0}));
}

TEST(PreviewAdjust, OlderEngineRedSectorTen) {
  COlderCurveEngine engine;
  ColorAdjustValues v;
  v.sectorHue[0] = 10;
  // The curve counts hue in sixths of the circle: 0 is red, 1 yellow, 2 green, 4 blue, and 6 is
  // red again.
  engine.SetHueLightnessSaturation(v, 1);
  for (double hue : {0.0, 0.3, 0.75, 0.99}) EXPECT_NEAR(engine.HueCurveAt(hue), 1.0, 1e-9) << hue;
  // Below red the shift fades in: 5 stays 5, 5.5 becomes 6, and 6 would become 7, which is yellow.
  EXPECT_NEAR(engine.HueCurveAt(5.5), 6.0, 1e-9) << "wraps to 0";
  for (double hue : {1.0, 1.5, 2.5, 3.2, 4.9, 5.0}) EXPECT_NEAR(engine.HueCurveAt(hue), hue, 1e-9) << hue;

  const DriverSettingsFields s = Settings(3, 1, v);
  const std::vector<Pixel> out = Adjusted(s, kOlder, {{255, 0, 0}, {255, 0, 128}, {0, 255, 0}, {0, 0, 255}, {90, 90, 90}});
  EXPECT_EQ(out[0], (Pixel{255, 255, 0})) << "red moves to yellow";
  // 6 - 128/255 is 5.498, which the curve takes to 5.996; that leaves about one level of blue,
  // hence the tolerance.
  ExpectNear(out[1], (Pixel{255, 0, 0}), 1, "hue 5.5 (here 5.498) moves to red");
  EXPECT_EQ(out[2], (Pixel{0, 255, 0}));
  EXPECT_EQ(out[3], (Pixel{0, 0, 255}));
  EXPECT_EQ(out[4], (Pixel{90, 90, 90}));

  ColorAdjustValues refused;
  refused.sectorHue[0] = 10.5f;
  EXPECT_EQ(Adjusted(Settings(3, 1, refused), kOlder, {{255, 0, 0}})[0], (Pixel{255, 0, 0})) << "out of range: neutral";
}

TEST(PreviewAdjust, OlderEngineCurvesMatchTheFormula) {
  const std::vector<Pixel> in = {{255, 0, 0}, {250, 10, 40}, {10, 200, 90}, {30, 60, 220}, {200, 180, 20},
                                 {128, 128, 128}, {0, 0, 0},  {255, 255, 255}, {90, 40, 160}, {240, 120, 200}};
  auto byte = [](double x) { return static_cast<int>(std::clamp(x * 255 + 0.5, 0.0, 255.0)); };
  // Two straight lines through (0, 0), (0.5, m) and (1, 1); m = 0.5 changes nothing. With m = 0.6,
  // 0.25 becomes 0.3 and 0.75 becomes 0.8.
  auto through = [](double m, double x) { return x < 0.5 ? 2 * m * x : 2 * (1 - m) * (x - 0.5) + m; };

  // Channels: each through its middle 0.5 + 0.025 x value; a value beyond 10 is refused.
  ColorAdjustValues channels;
  channels.red = 4;
  channels.green = -10;
  channels.blue = 11;
  const std::vector<Pixel> ch = Adjusted(Settings(1, 0, channels), kOlder, in);
  for (size_t i = 0; i < in.size(); ++i) {
    // Red 4 puts the middle at 0.6, so level 10 becomes 12. Green -10 puts it at 0.25. Blue 11 is
    // refused on its own, without disabling the other two.
    const Pixel want{byte(through(0.6, in[i].r / 255.0)), byte(through(0.25, in[i].g / 255.0)), in[i].b};
    ExpectNear(ch[i], want, 0, "channels");
  }

  // Rotation, lightness, contrast and saturation.
  struct Case {
    int32_t rotation;
    float brightness, contrast, saturation;
  } cases[] = {{60, 0, 0, 0}, {-150, 0, 0, 0}, {0, 6, 0, 0}, {0, 0, 8, 0}, {0, 0, -10, 0}, {0, 0, 0, -6},
               {0, 0, 0, 10}, {30, -4, 3, 5}, {200, 0, 0, 0} /* refused */};
  for (const Case& c : cases) {
    ColorAdjustValues v;
    v.hueRotation = c.rotation;
    v.lightness = c.brightness;
    v.contrast = c.contrast;
    v.saturation = c.saturation;
    const std::vector<Pixel> out = Adjusted(Settings(3, 0, v), kOlder, in);
    const double d = 0.5 + 0.025 * c.brightness, point = 0.25 - 0.015 * c.contrast, sm = 0.5 + 0.025 * c.saturation;
    double curve[5] = {0, point, 0.5, 1 - point, 1};
    // Contrast sets the quarter points and lightness then bends them. For lightness -4 and
    // contrast 3, point is 0.205 and d is 0.4, so the inner points become 0.164, 0.4 and 0.754.
    for (int i = 1; i <= 3; ++i) curve[i] = through(d, curve[i]);
    const double rotation = std::abs(c.rotation) <= 180 ? c.rotation : 0;
    for (size_t i = 0; i < in.size(); ++i) {
      Hls h = ToHls(in[i].r, in[i].g, in[i].b);
      if (h.hue < 0) h.hue = 0;
      const double pos = 4 * h.lightness;
      // White has pos = 4; the cap keeps it in the last segment, so curve[k + 1] stays inside the
      // array and white remains 1.
      const int k = std::min(3, static_cast<int>(pos));
      const double l = curve[k] + (pos - k) * (curve[k + 1] - curve[k]);
      const double s = through(sm, h.saturation);
      // fmod keeps the sign of its argument, so 360 is added first: hue 0 turned by -150 becomes
      // 210.
      const Rgb rgb = FromHls(std::fmod(h.hue + rotation + 360, 360), s, l);
      ExpectNear(out[i], {byte(rgb.r), byte(rgb.g), byte(rgb.b)}, 1, "hls");
    }
  }
}

TEST(PreviewAdjust, NewerEngineMapsTheStoredSettings) {
  const std::vector<Pixel> in = {HueColour(0), HueColour(60), HueColour(120), HueColour(240), {100, 100, 100}};
  // Extended model, hue target red, red 0, yellow -3 and green 5: every sector is in force.
  // On the 0-360 scale green is 270 and yellow 126; a sector centre moves by a third of the
  // distance from 180: green by 30 degrees, yellow by -18.
  ColorAdjustValues v;
  v.sectorHue[1] = -3;
  v.sectorHue[2] = 5;
  std::vector<Pixel> out = Adjusted(Settings(3, 1, v), kNewerExtended, in);
  EXPECT_EQ(out[0], in[0]);
  ExpectNear(out[1], HueColour(42), 1, "yellow");
  ExpectNear(out[2], HueColour(150), 1, "green");
  EXPECT_EQ(out[3], in[3]);
  EXPECT_EQ(out[4], in[4]);

  // Other models: only the sector of the hue target (green) is in force.
  out = Adjusted(Settings(3, 3, v), kNewerBasic, in);
  EXPECT_EQ(out[1], in[1]) << "yellow is not the target";
  ExpectNear(out[2], HueColour(150), 1, "green");
  out = Adjusted(Settings(3, 2, v), kNewerBasic, in);
  ExpectNear(out[1], HueColour(42), 1, "yellow as the target");
  EXPECT_EQ(out[2], in[2]);

  // Hue target 0: the rotation in degrees.
  ColorAdjustValues r;
  r.hueRotation = 90;
  r.sectorHue[2] = 5;  // not in force
  out = Adjusted(Settings(3, 0, r), kNewerExtended, in);
  ExpectNear(out[0], HueColour(90), 1, "red rotated");
  ExpectNear(out[3], HueColour(330), 1, "blue rotated");

  // Lightness 4 is the amount 40 of the curve; the grey keeps its hue.
  ColorAdjustValues l;
  l.lightness = 4;
  out = Adjusted(Settings(3, 7, l), kNewerExtended, in);
  EXPECT_EQ(out[4].r, Rounded(Lightness(40, 255, 100)));

  // Channels: -10..10 onto -100..100, rounded.
  ColorAdjustValues c;
  c.red = 5;
  c.blue = -2.5f;
  out = Adjusted(Settings(1, 0, c), kNewerExtended, {{200, 100, 50}});
  // Red 5 becomes the amount 50 and blue -2.5 becomes -25; green is left at 0 and must stay
  // exactly 100.
  EXPECT_EQ(out[0], (Pixel{Byte(Saturation(50, 255, 200)), 100, Byte(Saturation(-25, 255, 50))}));
}

// Values for both method 1 (red) and method 3 (rotation, lightness) are set, so a method wrongly
// treated as either would alter the pixels.
TEST(PreviewAdjust, MethodsZeroAndTwoChangeNothing) {
  ColorAdjustValues v;
  v.hueRotation = 90;
  v.lightness = 5;
  v.red = 7;
  const std::vector<Pixel> in = {{255, 0, 0}, {10, 200, 90}, {128, 128, 128}};
  for (int32_t method : {0, 2})
    for (const ModelColour& model : {kNewerExtended, kOlder})
      EXPECT_EQ(Adjusted(Settings(method, 0, v), model, in), in) << "method " << method << " newer " << model.newerEngine;
}
