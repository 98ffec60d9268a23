// The module's stored records byte for byte (a security watermark, an ID tracking and the
// DEVMODE record), and the holder CSPKGSettings: its field ids, their side effects, the
// defaults of a new entry and the sharing of its text reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "printerdata/DataTypes.h"
#include "record/SecurityDataBlock.h"
#include "record/SecurityRecords.h"
#include "settings/SPKGSettings.h"

namespace sr = securityrecords;
namespace sb = securityblock;

namespace {

std::string Hex(const void* data, size_t n) {
  static const char digits[] = "0123456789abcdef";
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    if (i) text += ' ';
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

template <class T>
const uint8_t* At(const T& record, size_t offset) {
  return reinterpret_cast<const uint8_t*>(&record) + offset;
}

std::u16string Wide(const char16_t* text) { return text; }

}  // namespace

// Every field of a security watermark written through the holder lands at its offset.
TEST(SecurityRecords, AWatermarksFieldsByIdAtTheirOffsets) {
  CSPKGSettings h(nullptr, CSPKGSettings::kKindWatermark);
  auto& r = h.Watermark();
  const std::vector<uint8_t> zero(sizeof r, 0);
  EXPECT_EQ(std::memcmp(&r, zero.data(), sizeof r), 0) << "a new holder's record is cleared";
  char16_t name[40] = u"Secret";
  char16_t line[40] = u"L2";
  char face[40] = "Arial";
  char16_t colourName[38] = u"Red";
  char16_t path[260] = u"C:\\a.bmp";
  const uint32_t colour = 0x00332211, colourId = 1875, size = 0x48, style = 6, angle = 0x2d, position = 2,
                 pattern = 22, shading = 2, type = 2, lineType = 7;
  const int32_t contrast = 8;
  const uint8_t on = 1;
  h.SetValue(sr::kName, name);
  h.SetValue(sr::kLine2, line);
  h.SetValue(sr::kLineType3, &lineType);
  h.SetValue(sr::kFace, face);
  h.SetValue(sr::kColour, &colour);
  h.SetValue(sr::kColourNameId, &colourId);
  h.SetValue(sr::kColourName, colourName);
  h.SetValue(sr::kSize, &size);
  h.SetValue(sr::kStyle, &style);
  h.SetValue(sr::kAngle, &angle);
  h.SetValue(sr::kFooter, &on);
  h.SetValue(sr::kFooterPosition, &position);
  h.SetValue(sr::kPattern, &pattern);
  h.SetValue(sr::kPatternShading, &shading);
  h.SetValue(sr::kTextContrast, &contrast);
  h.SetValue(sr::kUserOverprint, &on);
  h.SetValue(sr::kType, &type);
  h.SetValue(sr::kImagePath, path);
  h.SetValue(sr::kOutline, nullptr);
  EXPECT_EQ(Hex(At(r, 0), 8), "53 00 65 00 63 00 72 00");
  EXPECT_EQ(Hex(At(r, 84), 8), "11 22 33 00 52 00 65 00");
  EXPECT_EQ(Hex(At(r, 164), 28), "53 07 00 00 01 00 00 00 16 00 00 00 02 00 00 00 08 00 00 00 00 01 00 00 02 00 00 00");
  EXPECT_EQ(Hex(At(r, 196), 4), "43 00 3a 00");
  EXPECT_EQ(Hex(At(r, 716), 2), "00 00");
  EXPECT_EQ(Hex(At(r, 796), 6), "4c 00 32 00 00 00");
  EXPECT_EQ(Hex(At(r, 1436), 12), "00 00 00 00 00 00 00 00 07 00 00 00");
  EXPECT_EQ(Hex(At(r, 1472), 6), "41 72 69 61 6c 00");
  EXPECT_EQ(Hex(At(r, 1512), 20), "48 00 00 00 06 00 00 00 2d 00 00 00 01 00 00 00 02 00 00 00");
  // Each id answers its own field's address; 25 is the holder's kind, others none.
  EXPECT_EQ(h.GetValuePtr(sr::kLine3), At(r, 876));
  EXPECT_EQ(h.GetValuePtr(sr::kLineType1), At(r, 1436));
  EXPECT_EQ(*static_cast<int*>(h.GetValuePtr(sr::kHolderKind)), CSPKGSettings::kKindWatermark);
  EXPECT_EQ(h.GetValuePtr(26), nullptr);
  EXPECT_EQ(h.GetValuePtr(-1), nullptr);
  const int idTracking = CSPKGSettings::kKindIDTracking;
  h.SetValue(sr::kHolderKind, &idTracking);
  EXPECT_EQ(h.Kind(), CSPKGSettings::kKindIDTracking);
}

// A text handed in without its terminator stays within its field; the outline is always on.
TEST(SecurityRecords, TextsStayInTheirFieldsAndTheOutlineStaysOn) {
  CSPKGSettings h(nullptr, CSPKGSettings::kKindWatermark);
  std::vector<char16_t> full(260, u'x');
  h.SetValue(sr::kName, full.data());
  h.SetValue(sr::kLine1, full.data());
  h.SetValue(sr::kColourName, full.data());
  EXPECT_EQ(std::u16string(h.Watermark().name).size(), 39u);
  EXPECT_EQ(std::u16string(h.Watermark().colourName).size(), 37u);
  EXPECT_EQ(h.Watermark().lines[1][0], 0) << "line 2 untouched";
  std::vector<char> face(40, 'f');
  h.SetValue(sr::kFace, face.data());
  EXPECT_EQ(std::string(h.Watermark().face).size(), 39u);
  h.Watermark().outline = 0;
  EXPECT_EQ(*static_cast<uint8_t*>(h.GetValuePtr(sr::kOutline)), 1) << "reading the outline switches it on";
  h.Watermark().outline = 0;
  const uint8_t off = 0;
  h.SetValue(sr::kOutline, &off);
  EXPECT_EQ(h.Watermark().outline, 1);
}

// The ID-tracking record: the name, the nine slots and their kinds, colour, pattern size, mode
// and the read-only flag at their offsets; slot texts are cut to 39 characters.
TEST(SecurityRecords, AnIDTrackingsSlotsAtTheirOffsets) {
  CSPKGSettings h(nullptr, CSPKGSettings::kKindIDTracking);
  auto& r = h.IDTracking();
  h.SetLineText(0, u"Mine");
  h.SetLineText(1, u"A");
  h.SetLineText(9, u"Z");
  h.SetLineText(10, u"never");
  h.SetLineText(-1, u"never");
  EXPECT_EQ(h.GetLineText(10), nullptr);
  EXPECT_EQ(Hex(At(r, 4), 8), "4d 00 69 00 6e 00 65 00");
  EXPECT_EQ(Hex(At(r, 88), 4), "41 00 00 00");
  EXPECT_EQ(Hex(At(r, 88 + 80 * 8), 4), "5a 00 00 00");
  EXPECT_EQ(h.GetLineText(5), reinterpret_cast<char16_t*>(const_cast<uint8_t*>(At(r, 88 + 80 * 4))));
  h.SetLineText(2, std::u16string(60, u'y').c_str());
  EXPECT_EQ(std::u16string(h.GetLineText(2)).size(), 39u);
  EXPECT_EQ(Hex(At(r, 88 + 80 * 2), 2), "00 00") << "slot 3 untouched";
  r.slotKinds[8] = sr::kSlotTime;
  r.colour = 0x00ff00ff;
  r.colourNameId = sr::kMagentaNameId;
  r.patternSize = 1;
  r.mode = sr::kModePresentation;
  r.readOnly = 1;
  EXPECT_EQ(Hex(At(r, 840), 8), "0a 00 00 00 ff 00 ff 00");
  EXPECT_EQ(Hex(At(r, 924), 12), "55 07 00 00 01 00 02 00 01 00 00 00");
}

// The defaults of a new entry without a host: the English texts, the face, the sizes.
TEST(SecurityRecords, TheDefaultsOfANewEntry) {
  CSPKGSettings w(nullptr, CSPKGSettings::kKindWatermark);
  w.SetWatermarkDefaults(nullptr);
  const auto& r = w.Watermark();
  EXPECT_EQ(Wide(r.name), u"Undefined");
  EXPECT_EQ(Wide(r.lines[0]), u"Undefined");
  EXPECT_EQ(Wide(r.lines[1]), u"");
  EXPECT_EQ(Wide(r.colourName), u"Black");
  EXPECT_STREQ(r.face, "ARIAL");
  struct Expect {
    const char* field;
    uint32_t value, expected;
  };
  const Expect rows[] = {
      {"line types", r.lineTypes[0] * 100 + r.lineTypes[1] * 10 + r.lineTypes[2], 100},
      {"colour", r.colour, 0},
      {"colour id", r.colourNameId, 1870},
      {"size", r.size, 72},
      {"style", r.style, 0},
      {"angle", r.angle, 30},
      {"built-in", r.builtIn, 0},
      {"footer", r.footer, 0},
      {"footer position", r.footerPosition, 0},
      {"outline", r.outline, 1},
      {"pattern", r.pattern, 14},
      {"shading", r.patternShading, 1},
      {"contrast", uint32_t(r.textContrast), 4},
      {"overprint", r.overprint, 0},
      {"user overprint", r.userOverprint, 0},
      {"type", r.type, 1},
  };
  for (const Expect& e : rows) EXPECT_EQ(e.value, e.expected) << e.field;

  CSPKGSettings t(nullptr, CSPKGSettings::kKindIDTracking);
  t.SetIDTrackingDefaults(nullptr);
  const auto& d = t.IDTracking();
  EXPECT_EQ(Wide(d.name), u"Undefined");
  EXPECT_EQ(Hex(At(d, 808), 20), "04 00 00 00 05 00 00 00 02 00 00 00 03 00 00 00 00 00 00 00");
  EXPECT_EQ(Wide(d.colourName), u"Black");
  EXPECT_EQ(d.colourNameId, 1870u);
  EXPECT_EQ(d.mode, sr::kModeVerify);
  EXPECT_EQ(d.patternSize, 0u);
  EXPECT_EQ(d.readOnly, 0u);
}

// Assign copies by the source's kind and shares its reader; SetHost drops the reference
// without deleting it, so that only the source deletes it.
TEST(SecurityRecords, AssignSharesTheReaderAndSetHostDropsIt) {
  CSPKGSettings source(nullptr, CSPKGSettings::kKindIDTracking);
  source.SetLineText(0, u"Copied");
  CSPKGSettings copy;
  EXPECT_EQ(copy.Kind(), CSPKGSettings::kKindNone);
  EXPECT_EQ(CSPKGSettings::Assign(&copy, &source), &copy);
  EXPECT_EQ(copy.Kind(), CSPKGSettings::kKindIDTracking);
  EXPECT_EQ(Wide(copy.GetLineText(0)), u"Copied");
  EXPECT_EQ(copy.Reader(), source.Reader());
  copy.SetHost(nullptr);
  EXPECT_EQ(copy.Reader(), nullptr);
  CSPKGSettings other(nullptr, 7);
  EXPECT_EQ(other.Kind(), CSPKGSettings::kKindNone) << "an unknown kind gives kind 0";
}

// The DEVMODE record's default: the head, the entry name at 24 and zeros elsewhere.
TEST(SecurityRecords, TheDevModeRecordsDefault) {
  const securitydata::Block d = securitydata::DefaultRecord(securitydata::DefaultEntryName(u"Confidential", 9));
  EXPECT_EQ(Hex(d.data(), 16), "64 50 77 4a 63 ea 00 00 44 01 00 00 cc 00 00 00");
  EXPECT_EQ(Hex(d.data() + 16, 12), "00 00 00 00 00 00 00 00 43 00 6f 00");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(d.data() + 24)), u"Confidential 1");
  EXPECT_EQ(Hex(d.data() + 196, 8), "00 00 00 00 00 00 00 00");
  EXPECT_EQ(securitydata::DefaultEntryName(u"X", 0x411), u"X") << "Japanese: the text alone";
  // A name longer than the field is cut to 39 characters and its terminator.
  const securitydata::Block l = securitydata::DefaultRecord(std::u16string(50, u'n'));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(l.data() + 24)).size(), 39u);
  EXPECT_TRUE(securitydata::IsCurrent(d.data()));
}
