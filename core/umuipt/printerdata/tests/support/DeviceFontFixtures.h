// Fixtures of the device font tests: font description files encoded from text, and a printer
// data object whose model, settings, setup data and driver directory the test sets.
#pragma once

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DeviceFonts.h"
#include "FontText.h"
#include "ModelFixtures.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"

namespace fontfix {

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A sample font description (tools/fdfgen/fonts/<name>.txt) encoded.
inline std::vector<uint8_t> SampleFile(const std::string& name) {
  return fdfgen::BuildFontFile(ReadText(std::string(ZO_FONT_SOURCE_DIR) + "/" + name + ".txt"), name);
}

// A file of one glyph set over 0x20-0x7E and the given font lines.
inline std::vector<uint8_t> FileOf(const std::string& fontLines) {
  return fdfgen::BuildFontFile("glyphset 0 ranges=0x20-0x7E\n" + fontLines, "fixture");
}

// A font line with the usual fields; extra holds further key=value pairs.
inline std::string Font(const std::string& face, const std::string& extra = "") {
  return "font \"" + face + "\" pitchfamily=0x22 glyphset=0 widths=500*95 " + extra + "\n";
}

// The font-file record: one name, or two behind their two entries.
inline modelfix::Rec FontFiles(const std::u16string& first, const std::u16string& second = {}) {
  namespace F = modelrec::FontFiles;
  const bool two = !second.empty();
  const uint32_t firstAt = static_cast<uint32_t>(two ? F::kEntries + 2 * F::kEntrySize : F::SingleName.offset);
  const uint32_t secondAt = firstAt + 2 * static_cast<uint32_t>(first.size() + 1);
  modelfix::Rec r(modelrec::kCatFontFiles, 0, secondAt + (two ? 2 * static_cast<uint32_t>(second.size() + 1) : 0));
  r.set(F::Count, two ? 2 : 1).set(F::FirstNameAt, static_cast<uint8_t>(firstAt));
  r.Put(firstAt, first.c_str(), 2 * (first.size() + 1));
  if (two) r.set(F::SecondNameAt, static_cast<uint8_t>(secondAt)).Put(secondAt, second.c_str(), 2 * (second.size() + 1));
  return r;
}

// Printer data whose model record, font-file record, driver settings, setup data, language
// and driver directory come from the test; device fonts may be fed in as well.
class FakeFontPrinterData : public CPrinterData {
 public:
  FakeFontPrinterData() {
    model.resize(modelrec::Model::PdlIds.offset);
    WriteField(model.data(), modelrec::Head::Category, modelrec::kCatModel);
    WriteField(model.data(), modelrec::Head::Length, static_cast<uint32_t>(model.size()));
  }
  ModelRecord* GetModelInfo() override { return hasModel ? reinterpret_cast<ModelRecord*>(model.data()) : nullptr; }
  ModelCapabilityRecord* FindCapability(uint16_t category, uint16_t item) override {
    if (category != modelrec::kCatFontFiles || item != 0 || fontFiles.empty()) return nullptr;
    return reinterpret_cast<ModelCapabilityRecord*>(fontFiles.data());
  }
  DriverSettingsRecord* GetDriverSettings() override { return hasSettings ? &settings : nullptr; }
  SetupData* GetSetupData() override { return hasSetup ? &setup : nullptr; }
  uint16_t GetUILanguage() override { return language; }
  const WCHAR* GetDriverDirectory() override { return directory.c_str(); }
  CDeviceFonts* GetDeviceFonts() override { return fonts ? fonts.get() : CPrinterData::GetDeviceFonts(); }
  bool SetPrinterDataValue(const char* name, uint32_t type, const void* data, uint32_t size) override {
    return !refuseWrites && CPrinterData::SetPrinterDataValue(name, type, data, size);
  }
  bool SetUserValue(const char* name, const void* data, uint32_t type, uint32_t size) override {
    return !refuseWrites && CPrinterData::SetUserValue(name, data, type, size);
  }

  void SetTwoFontFiles(bool on) {
    WriteField(model.data(), modelrec::Model::FlagsB, on ? modelrec::ModelBit::TwoFontFiles : 0u);
  }
  void SetPdl(uint8_t pdl) { WriteField(&setup, SetupField::PdlId, pdl); }
  void SetFontsDisabled(bool on) {
    hasSettings = true;
    WriteField(&settings, SETTINGS_FIELD(SettingFlags), on ? 0x40000u : 0u);  // bit 18
  }
  // Feeds a database over the given file bytes in place of the printer's.
  void FeedFonts(const std::vector<uint8_t>& file) {
    fonts = std::make_unique<CDeviceFonts>(nullptr);
    fonts->AdoptContents(file.data(), static_cast<uint32_t>(file.size()));
  }

  std::vector<BYTE> model;
  std::vector<BYTE> fontFiles;
  DriverSettingsRecord settings{};
  SetupData setup{};
  bool hasModel = true, hasSettings = false, hasSetup = true, refuseWrites = false;
  uint16_t language = 9;
  std::u16string directory;
  std::unique_ptr<CDeviceFonts> fonts;
};

}  // namespace fontfix
