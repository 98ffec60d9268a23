// Data ids 40-53: print quality, grey adjustment, TrueType fonts, image options, the halftone
// screens of monochrome models and the colour settings of colour models. The halftone and a
// few image settings exist for the ZPDL only: under another printer language they are taken
// (true) and not stored, as the sheets do not offer them there.
#include <cmath>

#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelColourAdjustment.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "settingsapi/OperationSupport.h"

namespace settingsapi {
namespace imagingops {

constexpr uint16_t kZpdl = PdlLanguage::Zpdl;
// Indexed by the print quality mode. Modes 1 and 2 both give 600 dpi and are told apart by the
// ResolutionFine bit, which is set for mode 1 only.
constexpr int16_t kDpi[] = {1200, 600, 600, 300};
constexpr uint32_t kFineMode = 1;
constexpr uint32_t kMostLevel = 3;
// Brightness and contrast run from -100 to 100.
constexpr int32_t kGreyMost = 100;
constexpr int32_t kTrueTypeBitmapOnly = 257;  // bitmaps with the device fonts off (ZPDL)
constexpr float kLeastFrequency = 2.0f, kMostFrequency = 999.9f, kMostAngle = 1800.0f;
constexpr uint32_t kMostShape = 2;
constexpr uint32_t kMostColourAdjustment = 3;
// Reproduction codes that go with a kind of correction: 21 is stored with system correction and
// 100 with none. SetColorReprod does not take either from a caller.
constexpr uint16_t kIcmReproduction = 21, kUncorrectedReproduction = 100;
constexpr uint32_t kCorrectionNone = 0, kCorrectionDriver = 1, kCorrectionSystem = 2;

// Read from the settings at each call, so a change of the printer language takes effect with the
// next operation.
bool Zpdl(CDriverControl& c) { return ReadField(c.Settings(), SETTINGS_FIELD(PdlCode)) == kZpdl; }
// The halftone ids are the monochrome models', the colour ids the colour models'.
bool Monochrome(CDriverControl& c) { return c.ModelCaps() && !c.ColourModel(); }
// Without a model record both this and Monochrome answer false, so the ids guarded by either are
// refused.
bool Colour(CDriverControl& c) { return c.ModelCaps() && c.ColourModel(); }
// Reads the model record without a null test; the caller must have checked ModelCaps first, as
// SetColorMode does.
uint32_t ColourClass(CDriverControl& c) {
  return (ReadField(c.ModelCaps(), modelrec::Model::FlagsB) >> modelrec::ModelBit::ColourClassShift) &
         modelrec::ModelBit::ColourClassMask;
}
// Any non-zero value counts as on; a null record counts as off.
bool Flag(const void* record) { return record && In<ValueRecord>(record).value != 0; }
// Writes the value and gives the getter's success result. The record must already have been
// checked for null.
uint32_t Answer(void* record, int32_t value) {
  Out(record, ValueRecord{value});
  return 1;
}

// The lock is tested before the record, so a locked group records kGuiLocked even for a null
// record. The other refusals here record nothing. Values that are in range but do not fit the
// model are adjusted, not refused.
bool SetPrintQuality(CDriverControl& c, void* record) {
  if (GuiLocked(c, lockgroup::kDimPrint)) return c.Fail("SetPrintQuality", err::kGuiLocked);
  if (!record) return false;
  auto r = In<PrintQualityRecord>(record);
  // Besides checking the caller's input, the mode limit keeps the index into kDpi inside its four
  // entries.
  if (r.mode > 3 || r.level > kMostLevel || !c.ModelCaps()) return false;
  // A colour model has one resolution here: a caller's mode 0 with level 1 is stored as mode 2,
  // 600 dpi, no smoothing and level 3. On a monochrome model levels 2 and 3 both become 1, and the
  // mode stays as given.
  if (c.ColourModel()) {
    r.mode = 2;
    r.smoothing = 0;
    if (r.level == 1) r.level = 3;
  } else if (r.level >= 2) {
    r.level = 1;
  }
  uint8_t* s = c.Settings();
  // The resolution is kept in the public DEVMODE field, the fine bit and the resolution code. All
  // three are written from the same adjusted mode so that they agree.
  c.DevMode()->dmPrintQuality = kDpi[r.mode];
  PutBit(s, SettingsBit::ResolutionFine, r.mode == kFineMode);
  WriteField(s, SETTINGS_FIELD(ResolutionCode), static_cast<uint16_t>(r.mode));
  PutBit(s, SettingsBit::QualityFlag, r.smoothing != 0);
  PutBits(s, SETTINGS_FIELD(SettingFlags), r.level << SettingsBit::DimPrintShift,
          SettingsBit::DimPrintMask << SettingsBit::DimPrintShift);
  return true;
}
// Works the mode out from dmPrintQuality and the fine bit, not from the stored resolution code. A
// resolution that is not 1200, 600 or 300 answers 0 and records nothing.
uint32_t GetPrintQuality(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetPrintQuality")) return 0;
  const uint8_t* s = c.Settings();
  uint32_t mode = 0;
  switch (c.DevMode()->dmPrintQuality) {
    case 1200: mode = 0; break;
    // 600 dpi stands for two modes: 1 with the fine bit set, 2 without it.
    case 600: mode = ReadBit(s, SettingsBit::ResolutionFine) ? 1 : 2; break;
    case 300: mode = 3; break;
    default: return 0;
  }
  const uint32_t flags = ReadField(s, SETTINGS_FIELD(SettingFlags));
  Out(record, PrintQualityRecord{mode, ReadBit(s, SettingsBit::QualityFlag) ? 1u : 0u,
                                 (flags >> SettingsBit::DimPrintShift) & SettingsBit::DimPrintMask});
  return 1;
}

// A value such as 101 is refused, not cut to 100, and then neither of the two is stored.
bool SetGrayscale(CDriverControl& c, void* record) {
  if (!record) return false;
  const auto r = In<GrayscaleRecord>(record);
  if (std::abs(r.brightness) > kGreyMost || std::abs(r.contrast) > kGreyMost) return false;
  settingsmodel::SetGreyAdjustment(c.Settings(), static_cast<int16_t>(r.brightness), static_cast<int16_t>(r.contrast));
  return true;
}
uint32_t GetGrayscale(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetGrayscale")) return 0;
  Out(record, GrayscaleRecord{ReadField(c.Settings(), SETTINGS_FIELD(GrayscaleA)),
                              ReadField(c.Settings(), SETTINGS_FIELD(GrayscaleB))});
  return 1;
}

// A null record becomes 0, which lies below DMTT_BITMAP and is refused. Of the Windows values,
// DMTT_BITMAP to DMTT_SUBDEV (1 to 3) are taken.
bool SetImageFont(CDriverControl& c, void* record) {
  const int32_t v = record ? In<ValueRecord>(record).value : 0;
  // This value lies outside the Windows range and so is handled before the range test. Under
  // another printer language it is accepted but dmTTOption keeps its old value.
  if (v == kTrueTypeBitmapOnly) {
    if (Zpdl(c)) c.DevMode()->dmTTOption = static_cast<int16_t>(v);
    return true;
  }
  if (v < DMTT_BITMAP || v > DMTT_SUBDEV) return false;
  c.DevMode()->dmTTOption = static_cast<int16_t>(v);
  return true;
}
uint32_t GetImageFont(CDriverControl& c, void* record) {
  return NeedRecord(c, record, "GetImageFont") ? Answer(record, c.DevMode()->dmTTOption) : 0;
}

// Only 0 and 1 are taken; a null record becomes -1 and is refused. The range is tested before the
// language, so a bad value fails under every language.
bool SetImageOptimization(CDriverControl& c, void* record) {
  const int32_t v = record ? In<ValueRecord>(record).value : -1;
  if (v != 0 && v != 1) return false;
  if (Zpdl(c))
    PutBits(c.Settings(), SETTINGS_FIELD(ImageFlags), static_cast<uint32_t>(v) << SettingsBit::ImageOptimisationShift,
            SettingsBit::ImageOptimisationMask << SettingsBit::ImageOptimisationShift);
  return true;
}
uint32_t GetImageOptimization(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetImageOptimization")) return 0;
  const uint32_t flags = ReadField(c.Settings(), SETTINGS_FIELD(ImageFlags));
  return Answer(record, static_cast<int32_t>((flags >> SettingsBit::ImageOptimisationShift) &
                                             SettingsBit::ImageOptimisationMask));
}

// The value is a set of option bits and replaces the earlier choice: a bit that is not given
// switches its option off.
bool SetImageOption(CDriverControl& c, void* record) {
  const int32_t v = record ? In<ValueRecord>(record).value : -1;
  if (v < 0 || v > static_cast<int32_t>(imageoption::kMost)) return false;
  uint8_t* s = c.Settings();
  const auto o = static_cast<uint32_t>(v);
  PutBit(s, SettingsBit::ImageTextBlack, o & imageoption::kTextBlack);
  PutBit(s, SettingsBit::ImageCad, o & imageoption::kCad);
  // Reverse and mirror belong to the ZPDL. Under another language their stored bits stay as they
  // were, while text-black and CAD above are stored under each language.
  if (Zpdl(c)) {
    PutBit(s, SettingsBit::ImageReverse, o & imageoption::kReverse);
    PutBit(s, SettingsBit::ImageMirror, o & imageoption::kMirror);
  }
  return true;
}
// Puts the answer together from all four stored bits, whatever the printer language, so reverse
// and mirror chosen earlier under the ZPDL still show.
uint32_t GetImageOption(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetImageOption")) return 0;
  const uint8_t* s = c.Settings();
  return Answer(record, static_cast<int32_t>((ReadBit(s, SettingsBit::ImageTextBlack) ? imageoption::kTextBlack : 0) |
                                             (ReadBit(s, SettingsBit::ImageCad) ? imageoption::kCad : 0) |
                                             (ReadBit(s, SettingsBit::ImageReverse) ? imageoption::kReverse : 0) |
                                             (ReadBit(s, SettingsBit::ImageMirror) ? imageoption::kMirror : 0)));
}

// ---- 45-48: the halftone screens (monochrome models, ZPDL) ----

bool SetHalftoneUseDefault(CDriverControl& c, void* record) {
  // A colour model refuses the id with false; only a monochrome model under another language gets
  // the silent success.
  if (!Monochrome(c) || !record) return false;
  // While this bit is on, SetScreenSettings and SetScreenFlag store nothing, so a caller switches
  // it off before setting a screen of its own.
  if (Zpdl(c)) PutBit(c.Settings(), SettingsBit::HalftoneDefault, Flag(record));
  return true;
}
uint32_t GetHalftoneUseDefault(CDriverControl& c, void* record) {
  if (!Monochrome(c) || !NeedRecord(c, record, "GetHalftoneUseDefault")) return 0;
  return Answer(record, ReadBit(c.Settings(), SettingsBit::HalftoneDefault) ? 1 : 0);
}

// All four values are checked before the first write, so a refused record changes nothing.
bool SetScreenSettings(CDriverControl& c, void* record) {
  if (!Monochrome(c) || !record) return false;
  const auto r = In<ScreenRecord>(record);
  // The ranges are written as "not inside" on purpose of effect: a NaN fails every comparison and
  // is therefore refused, where a test for "below or above" would let it pass.
  if (!(r.frequency >= kLeastFrequency && r.frequency <= kMostFrequency) || r.perInch > 1 ||
      !(r.angle >= 0.0f && r.angle <= kMostAngle) || r.shape > kMostShape)
    return false;
  uint8_t* s = c.Settings();
  // With the default halftone on, or under another language, the valid record is accepted and the
  // stored screen stays unchanged.
  if (!Zpdl(c) || ReadBit(s, SettingsBit::HalftoneDefault)) return true;
  // Tenths, truncated toward zero, of the value as the caller's float holds it.
  WriteField(s, SETTINGS_ELEMENT(ScreenSettings, 0), static_cast<uint16_t>(std::lround(std::trunc(r.frequency * 10.0))));
  // An angle of 45.0 is stored as 450. The product is formed in double precision, so 0.7, which a
  // float holds as slightly less, gives 6.99... and is stored as 6.
  WriteField(s, SETTINGS_ELEMENT(ScreenSettings, 1), static_cast<uint16_t>(std::lround(std::trunc(r.angle * 10.0))));
  PutBit(s, SettingsBit::HalftonePerInch, r.perInch != 0);
  PutBits(s, SETTINGS_FIELD(HalftoneFlags), r.shape << SettingsBit::HalftoneSpotShift,
          SettingsBit::HalftoneSpotMask << SettingsBit::HalftoneSpotShift);
  return true;
}
// Turns the stored tenths back into floats, 450 into 45.0. It answers the stored screen even while
// the default halftone is in use.
uint32_t GetScreenSettings(CDriverControl& c, void* record) {
  if (!Monochrome(c) || !NeedRecord(c, record, "GetScreenSettings")) return 0;
  const uint8_t* s = c.Settings();
  const uint32_t flags = ReadField(s, SETTINGS_FIELD(HalftoneFlags));
  Out(record, ScreenRecord{static_cast<float>(ReadField(s, SETTINGS_ELEMENT(ScreenSettings, 0)) / 10.0),
                           ReadBit(s, SettingsBit::HalftonePerInch) ? 1u : 0u,
                           static_cast<float>(ReadField(s, SETTINGS_ELEMENT(ScreenSettings, 1)) / 10.0),
                           (flags >> SettingsBit::HalftoneSpotShift) & SettingsBit::HalftoneSpotMask});
  return 1;
}

// One body serves both on/off screen ids; the settings bit is the template argument, so each
// instance fits the plain function pointer of DataOperation. A flag is stored under the same
// conditions as the screen values.
template <const SettingsBit::Bit& kBit>
bool SetScreenFlag(CDriverControl& c, void* record) {
  if (!Monochrome(c) || !record) return false;
  if (Zpdl(c) && !ReadBit(c.Settings(), SettingsBit::HalftoneDefault)) PutBit(c.Settings(), kBit, Flag(record));
  return true;
}
template <const SettingsBit::Bit& kBit>
uint32_t GetScreenFlag(CDriverControl& c, void* record) {
  // The error name is shared by the ids using this template, so the recorded name does not tell
  // which flag was asked for.
  if (!Monochrome(c) || !NeedRecord(c, record, "GetScreenFlag")) return 0;
  return Answer(record, ReadBit(c.Settings(), kBit) ? 1 : 0);
}

// ---- 50-53: colour (colour models) ----

bool ColourBlocked(CDriverControl& c) {
  // Output without colour comes about in two ways: the mono mode itself, or the custom mode with
  // its mono option. Correction and adjustment are refused in both.
  const uint16_t mode = settingsmodel::ColourMode(c.Settings());
  return mode == kColourMono || (mode == kColourCustom && ReadBit(c.Settings(), SettingsBit::ColourOptionMono));
}

// The checks run from the lock over the record to the model, and every one of them comes before
// the first write, so a refusal leaves the colour mode as it was.
bool SetColorMode(CDriverControl& c, void* record) {
  if (GuiLocked(c, lockgroup::kBlackNWhite)) return c.Fail("SetColorMode", err::kGuiLocked);
  if (!record) return c.Fail("SetColorMode", err::kArgument);
  const auto r = In<ColorModeRecord>(record);
  if (r.mode != kColourFull && r.mode != kColourMono && r.mode != kColourCustom)
    return c.Fail("SetColorMode", err::kArgument);
  if (!c.ModelCaps()) return c.Fail("SetColorMode", err::kNoModelRecord);
  if (!c.ColourModel()) return c.Fail("SetColorMode", err::kModelLacks);
  const uint32_t kind = ColourClass(c);
  // On models of colour class 2, 4 or 6 the first option (four bits) and the third (mono) cannot
  // go together. This refusal records no error, unlike those above.
  if ((r.options & customcolour::kFirst) && (r.options & customcolour::kThird) && (kind == 2 || kind == 4 || kind == 6))
    return false;
  uint8_t* s = c.Settings();
  settingsmodel::SetColourMode(s, static_cast<uint16_t>(r.mode));
  // The options are taken over for the custom mode only; for full colour and mono the caller's
  // option bits are not stored.
  if (r.mode == kColourCustom) {
    settingsmodel::ChooseFourBits(s, r.options & customcolour::kFirst);
    settingsmodel::ChooseGloss(s, r.options & customcolour::kSecond);
    settingsmodel::SetColourOption(s, SettingsBit::ColourOptionMono, r.options & customcolour::kThird);
  }
  return true;
}
// Answers the option bits beside the mode whichever mode is set, so they mean something to the
// caller only with the custom mode.
uint32_t GetColorMode(CDriverControl& c, void* record) {
  if (!NeedRecord(c, record, "GetColorMode")) return 0;
  if (!c.ModelCaps()) return c.Fail("GetColorMode", err::kNoModelRecord);
  if (!c.ColourModel()) return c.Fail("GetColorMode", err::kModelLacks);
  const uint8_t* s = c.Settings();
  Out(record, ColorModeRecord{settingsmodel::ColourMode(s),
                              (ReadBit(s, SettingsBit::ColourOptionFourBits) ? customcolour::kFirst : 0) |
                                  (ReadBit(s, SettingsBit::ColourOptionGloss) ? customcolour::kSecond : 0) |
                                  (ReadBit(s, SettingsBit::ColourOptionMono) ? customcolour::kThird : 0)});
  return 1;
}

// Three things have to move together: the correction choice in the settings record, the ICM method
// in the public DEVMODE and the reproduction code. Each case sets the first two and brings the
// third in line.
bool SetColorCorrect(CDriverControl& c, void* record) {
  if (!Colour(c) || !record) return false;
  const auto r = In<ColorCorrectRecord>(record);
  // The intent is checked for every kind of correction, although only system correction stores it.
  if (r.intent > 2 || ColourBlocked(c)) return false;
  uint8_t* s = c.Settings();
  DEVMODEW* dm = c.DevMode();
  const uint16_t reproduction = ReadField(s, SETTINGS_FIELD(ColorReprod));
  switch (r.kind) {
    case kCorrectionNone:
      settingsmodel::ChooseCorrection(s, SettingsBit::CorrectionOff, false);
      dm->dmICMMethod = DMICMMETHOD_NONE;
      settingsmodel::SetReproduction(s, kUncorrectedReproduction);
      return true;
    case kCorrectionDriver:
      settingsmodel::ChooseCorrection(s, SettingsBit::CorrectionDriver, false);
      dm->dmICMMethod = DMICMMETHOD_NONE;
      // Codes 21 and 100 belong to the other two kinds and are replaced by 0 on the way back to
      // driver correction. A code such as 11, chosen under driver correction, is kept.
      if (reproduction == kIcmReproduction || reproduction == kUncorrectedReproduction)
        settingsmodel::SetReproduction(s, 0);
      return true;
    case kCorrectionSystem:
      settingsmodel::ChooseCorrection(s, SettingsBit::CorrectionSystem, false);
      dm->dmICMMethod = DMICMMETHOD_SYSTEM;
      settingsmodel::SetReproduction(s, kIcmReproduction);
      // The record counts intents from 0, the DEVMODE from 1: intents 0 to 2 are stored as 1 to 3.
      dm->dmICMIntent = r.intent + 1;
      return true;
    default: return false;
  }
}
uint32_t GetColorCorrect(CDriverControl& c, void* record) {
  if (!Colour(c) || !NeedRecord(c, record, "GetColorCorrect")) return 0;
  const uint32_t intent = c.DevMode()->dmICMIntent;
  // An intent outside 1 to 3 has no counterpart in the record, so the getter answers 0 and leaves
  // the record untouched.
  if (intent < 1 || intent > 3) return 0;
  auto r = In<ColorCorrectRecord>(record);
  const uint8_t* s = c.Settings();
  // Driver correction is looked at first, then system, then off. With none of the bits set, the
  // kind goes back as the caller gave it, which is why the record is read in first.
  if (ReadBit(s, SettingsBit::CorrectionDriver)) r.kind = kCorrectionDriver;
  else if (ReadBit(s, SettingsBit::CorrectionSystem)) r.kind = kCorrectionSystem;
  else if (ReadBit(s, SettingsBit::CorrectionOff)) r.kind = kCorrectionNone;
  r.intent = intent - 1;
  Out(record, r);
  return 1;
}

// Takes the presets 0 to 3, and only while the current mode prints in colour.
bool SetColorAdj(CDriverControl& c, void* record) {
  if (!Colour(c) || !record || ColourBlocked(c)) return false;
  const int32_t v = In<ValueRecord>(record).value;
  if (v < 0 || v > static_cast<int32_t>(kMostColourAdjustment)) return false;
  settingsmodel::ChooseAdjustmentPreset(c.Settings(), v);
  return true;
}
uint32_t GetColorAdj(CDriverControl& c, void* record) {
  if (!Colour(c) || !NeedRecord(c, record, "GetColorAdj")) return 0;
  return Answer(record, ReadField(c.Settings(), SETTINGS_FIELD(ColorAdj)));
}

// Takes 0 to 3 and 10 to 12. A valid code is stored only under driver correction; under the other
// kinds it is accepted and dropped, so the code that belongs to them stays in place.
bool SetColorReprod(CDriverControl& c, void* record) {
  if (!Colour(c) || !record) return false;
  const int32_t v = In<ValueRecord>(record).value;
  if (!((v >= 0 && v <= 3) || (v >= 10 && v <= 12))) return false;
  if (ReadBit(c.Settings(), SettingsBit::CorrectionDriver))
    settingsmodel::SetReproduction(c.Settings(), static_cast<uint16_t>(v));
  return true;
}
uint32_t GetColorReprod(CDriverControl& c, void* record) {
  if (!Colour(c) || !NeedRecord(c, record, "GetColorReprod")) return 0;
  return Answer(record, ReadField(c.Settings(), SETTINGS_FIELD(ColorReprod)));
}

// Ties each data id to its setter and getter. The accurate-screen and same-shape ids share one
// template pair and differ only in the settings bit.
constexpr DataOperation kOperations[] = {
    {id::kPrintQuality, SetPrintQuality, GetPrintQuality},
    {id::kGrayscale, SetGrayscale, GetGrayscale},
    {id::kImageFont, SetImageFont, GetImageFont},
    {id::kImageOptimization, SetImageOptimization, GetImageOptimization},
    {id::kImageOption, SetImageOption, GetImageOption},
    {id::kHalftoneUseDefault, SetHalftoneUseDefault, GetHalftoneUseDefault},
    {id::kScreenSettings, SetScreenSettings, GetScreenSettings},
    {id::kAccurateScreen, SetScreenFlag<SettingsBit::HalftoneAccurate>, GetScreenFlag<SettingsBit::HalftoneAccurate>},
    {id::kSameShape, SetScreenFlag<SettingsBit::HalftoneSameShape>, GetScreenFlag<SettingsBit::HalftoneSameShape>},
    {id::kColorMode, SetColorMode, GetColorMode},
    {id::kColorCorrect, SetColorCorrect, GetColorCorrect},
    {id::kColorAdj, SetColorAdj, GetColorAdj},
    {id::kColorReprod, SetColorReprod, GetColorReprod},
};

}  // namespace imagingops

// The span refers to a constant array of static lifetime, so the dispatcher may keep it.
std::span<const DataOperation> ImagingOperations() { return imagingops::kOperations; }

}  // namespace settingsapi
