// The paper-handling features: paper sizes with the free size and its two parameters, the
// printer's user-defined sizes, input bins, media types and output bins, each in the model's
// record order.
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "WriterText.h"
#include "printcaps/PrintCapabilities.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/CustomPaperList.h"
#include "printerdata/CustomPaperListLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printschema/PrintSchemaKeywords.h"

using printschema::kKeywordsNamespace;
using printschema::kPrivateNamespace;
using printschema::kXmlSchemaNamespace;
using printcaps::Number;

namespace {

// Display-name string ids of the features and the free-size option.
constexpr uint32_t kMediaSizeName = 6160;
constexpr uint32_t kCustomMediaSizeName = 1606;
constexpr uint32_t kInputBinName = 6102;
constexpr uint32_t kMediaTypeName = 115;
constexpr uint32_t kOutputBinName = 6103;
// Sizes of the model are 0.1 mm; the document's are microns.
constexpr int kMicronsPerTenthMm = 100;
constexpr float kMicronsPerThousandthInch = 25.4f;
// Media-type codes whose options carry their own scored values.
constexpr uint16_t kTransparency = 2;
constexpr uint16_t kRecycledMedia = 258;
constexpr uint16_t kLetterhead = 261;
constexpr uint16_t kPrePunchedMedia = 263;
constexpr uint16_t kPrePrintedMedia = 277;
// Paper codes of the two default papers.
constexpr uint16_t kLetterCode = 1;
constexpr uint16_t kA4Code = 9;
// Output destinations that stand for a mailbox unit of seven trays.
constexpr uint16_t kMailboxFaceUp = 61;
constexpr uint16_t kMailboxFaceDown = 62;
constexpr uint32_t kMailboxTrays = 7;
// Every bin holds this many sheets as far as the capabilities say.
constexpr char16_t kSheetCapacity[] = u"1000";
constexpr char16_t kUndefined[] = u"_Undefined_";

// The user-interface languages whose default paper is Letter.
bool LetterLanguage(LANGID language) { return language == 1033 || language == 4105 || language == 3084; }

enum class BinClass { Standard, High, Plain };
struct BinName {
  uint16_t first;
  uint16_t last;
  const char16_t* name;
  bool privateName;
  BinClass kind;
};
// Input-bin codes to their option; every other code is psk AutoSelect of the plain class.
constexpr BinName kBinNames[] = {
    {1, 1, u"Cassette", false, BinClass::Standard},
    {14, 14, u"Cassette", false, BinClass::Standard},
    {2, 2, u"Cassette3", true, BinClass::Standard},
    {3, 3, u"Cassette2", true, BinClass::Standard},
    {4, 4, u"Manual", false, BinClass::Plain},
    {5, 5, u"Envelope", true, BinClass::Plain},
    {11, 11, u"LargeCapacityTray", true, BinClass::Standard},
    {257, 257, u"Cassette4", true, BinClass::Standard},
    {258, 258, u"Cassette5", true, BinClass::Standard},
    {259, 259, u"Cassette6", true, BinClass::Standard},
    {261, 261, u"SideDeck", true, BinClass::High},
    {267, 267, u"SideDeck", true, BinClass::High},
    {262, 262, u"BulkFeeder", true, BinClass::Plain},
    {263, 263, u"LargeCapacityFeeder", true, BinClass::High},
    {264, 264, u"LargeCapacity1", true, BinClass::High},
    {265, 265, u"LargeCapacity2", true, BinClass::High},
    {266, 266, u"LargeCapacity3", true, BinClass::High},
    {268, 268, u"Cassette2", true, BinClass::Plain},
    {269, 269, u"Cassette3", true, BinClass::Plain},
    {270, 270, u"Cassette4", true, BinClass::Plain},
    {271, 271, u"Cassette5", true, BinClass::Plain},
    {272, 272, u"Cassette7", true, BinClass::Standard},
    {273, 273, u"LargeCapacity3_Plonder", true, BinClass::High},
    {274, 274, u"LargeCapacity4", true, BinClass::High},
    {275, 275, u"LargeCapacity6", true, BinClass::High},
    {276, 276, u"LargeCapacity7", true, BinClass::High},
};
constexpr BinName kOtherBin = {0, 0, u"AutoSelect", false, BinClass::Plain};

const BinName& BinNameOf(uint16_t code) {
  for (const BinName& b : kBinNames)
    if (code >= b.first && code <= b.last) return b;
  return kOtherBin;
}

}  // namespace

HRESULT IQvPrintCapabilities::WritePageMediaSize(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kKeywordsNamespace, u"PageMediaSize", &feature);
  if (hr != S_OK) return FinishFeature(document, feature, hr);
  if (!m_pPapers || m_nPapers <= 0) return FinishFeature(document, feature, S_OK);
  hr = NameFeature(document, printerData, feature, kMediaSizeName, true);
  if (hr != S_OK) return FinishFeature(document, feature, hr);

  const LANGID language = CPTPCSupport::GetUILanguage();
  int letter = -1;
  int a4 = -1;
  for (int i = 0; i < m_nPapers; ++i) {
    const ModelCapabilityRecord* paper = m_pPapers[i].record;
    const uint16_t code = modelrec::Value(paper, modelrec::Paper::Code);
    bool privateName = false;
    const uint8_t index = printschema::MediaSizeKeywordIndex(code, &privateName, language);
    const char16_t* name = printschema::kMediaSizeOptions[index];
    IXMLDOMElement* option = nullptr;
    hr = AddOption(document, printerData, feature, privateName ? kPrivateNamespace : kKeywordsNamespace,
                   name ? name : u"", kConstraintNone, modelrec::Value(paper, modelrec::Paper::StringId), false,
                   &option);
    if (hr == S_OK) {
      hr = document->AddScoredPropertyValue(
          option, kKeywordsNamespace, u"MediaSizeWidth", kXmlSchemaNamespace, u"integer",
          Number(modelrec::Value(paper, modelrec::Paper::Width) * kMicronsPerTenthMm).c_str());
      if (hr == S_OK)
        hr = document->AddScoredPropertyValue(
            option, kKeywordsNamespace, u"MediaSizeHeight", kXmlSchemaNamespace, u"integer",
            Number(modelrec::Value(paper, modelrec::Paper::Length) * kMicronsPerTenthMm).c_str());
    }
    if (option) option->Release();
    if (code == kLetterCode) letter = i;
    if (code == kA4Code) a4 = i;
  }

  IXMLDOMElement* custom = nullptr;
  hr = AddOption(document, printerData, feature, kKeywordsNamespace, u"CustomMediaSize", kConstraintNone,
                 kCustomMediaSizeName, false, &custom);
  if (hr == S_OK) {
    hr = document->AddScoredPropertyRef(custom, kKeywordsNamespace, u"MediaSizeWidth", u"PageMediaSizeMediaSizeWidth");
    if (hr == S_OK)
      hr = document->AddScoredPropertyRef(custom, kKeywordsNamespace, u"MediaSizeHeight",
                                          u"PageMediaSizeMediaSizeHeight");
  }
  if (custom) custom->Release();

  int chosen = LetterLanguage(language) ? letter : a4;
  if (chosen < 0) chosen = 0;
  const ModelCapabilityRecord* defaultPaper = m_pPapers[chosen].record;
  const ModelCapabilityRecord* limits =
      printerData->CountCapabilities(modelrec::kCatInputBin) > 0 ? printerData->FindCapability(modelrec::kCatInputBin, 0)
                                                                 : nullptr;
  struct Size {
    const char16_t* name;
    TypedField<uint16_t> paper;
    TypedField<uint16_t> max;
    TypedField<uint16_t> min;
  };
  const Size sizes[] = {
      {u"PageMediaSizeMediaSizeWidth", modelrec::Paper::Width, modelrec::InputBin::ExtentX,
       modelrec::InputBin::MinExtentX},
      {u"PageMediaSizeMediaSizeHeight", modelrec::Paper::Length, modelrec::InputBin::ExtentY,
       modelrec::InputBin::MinExtentY},
  };
  for (const Size& s : sizes) {
    hr = document->CreateParameterDef(
        nullptr, kKeywordsNamespace, s.name, u"integer",
        Number(modelrec::Value(defaultPaper, s.paper) * kMicronsPerTenthMm).c_str(),
        Number(modelrec::Value(limits, s.max) * kMicronsPerTenthMm).c_str(),
        Number(modelrec::Value(limits, s.min) * kMicronsPerTenthMm).c_str(), u"1", nullptr, nullptr, u"Conditional",
        u"microns");
  }
  return FinishFeature(document, feature, hr);
}

HRESULT IQvPrintCapabilities::AddCustomPaperSizes(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  if (!document || !printerData) return E_INVALIDARG;
  if (custompaperlist::ReadCount(printerData) == 0) return S_OK;
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = document->FindFeature(nullptr, kKeywordsNamespace, u"PageMediaSize", &feature);
  if (hr != S_OK || !feature) return hr == S_OK ? S_FALSE : hr;
  // The shared reader takes the entries in the form of the user-interface language and only
  // the whole entries the stored value holds.
  custompaperlist::StoredList list;
  if (!custompaperlist::Read(printerData, &list)) {
    feature->Release();
    return S_OK;
  }
  const uint32_t codePage = CPTPCSupport::CodePageForLanguage(CPTPCSupport::GetUILanguage());
  hr = S_OK;
  // The entries are numbered by a 16-bit counter.
  const size_t count = list.Count() < 0x10000 ? list.Count() : 0x10000;
  for (size_t n = 0; n < count; ++n) {
    char number[8];
    std::snprintf(number, sizeof number, "%.3X", static_cast<unsigned>(n & 0xFFFF));
    std::u16string name = u"CustomPaper";
    name.append(number, number + std::char_traits<char>::length(number));
    IXMLDOMElement* option = nullptr;
    hr = document->CreateOption(feature, kPrivateNamespace, name.c_str(), &option);
    if (hr == S_OK && option) hr = SetConstrained(document, option, kConstraintNone);
    if (hr == S_OK && option) hr = SetDisplayText(document, option, list.Name(n, codePage).c_str());
    if (hr == S_OK && option) {
      const bool metric = custompaperlist::InTenthMillimetres(list.Unit(n));
      auto microns = [&](uint32_t value) -> long long {
        if (metric) return static_cast<long long>(value) * kMicronsPerTenthMm;
        return static_cast<long long>(static_cast<float>(value) * kMicronsPerThousandthInch + 0.5f);
      };
      hr = document->AddScoredPropertyValue(option, kKeywordsNamespace, u"MediaSizeWidth", kXmlSchemaNamespace,
                                            u"integer", Number(microns(list.Width(n))).c_str());
      if (hr == S_OK)
        hr = document->AddScoredPropertyValue(option, kKeywordsNamespace, u"MediaSizeHeight", kXmlSchemaNamespace,
                                              u"integer", Number(microns(list.Length(n))).c_str());
    }
    if (option) option->Release();
  }
  feature->Release();
  return hr;
}

HRESULT IQvPrintCapabilities::WritePageInputBin(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kKeywordsNamespace, u"PageInputBin", &feature);
  if (hr != S_OK) return FinishFeature(document, feature, hr);
  if (!m_pInputBins || m_nInputBins <= 0) return FinishFeature(document, feature, S_OK);
  hr = NameFeature(document, printerData, feature, kInputBinName, true);
  if (hr != S_OK) return FinishFeature(document, feature, hr);
  for (int i = 0; i < m_nInputBins; ++i) {
    const ModelCapabilityRecord* bin = m_pInputBins[i].record;
    const BinName& name = BinNameOf(modelrec::Value(bin, modelrec::InputBin::Value));
    IXMLDOMElement* option = nullptr;
    hr = AddOption(document, printerData, feature, name.privateName ? kPrivateNamespace : kKeywordsNamespace,
                   name.name, m_pInputBins[i].flag ? kConstraintNone : kConstraintDeviceSettings,
                   modelrec::Value(bin, modelrec::InputBin::StringId), false, &option);
    if (hr == S_OK) {
      const bool sheetFeed = name.kind != BinClass::Plain;
      struct Scored {
        const char16_t* name;
        const char16_t* type;
        const char16_t* value;
      };
      const Scored scored[] = {
          {u"BinType", u"string", sheetFeed ? u"SheetFeed" : kUndefined},
          {u"FeedType", u"string", sheetFeed ? u"Automatic" : kUndefined},
          {u"MediaCapacity", u"string", name.kind == BinClass::High ? u"High" : u"Standard"},
          {u"MediaSizeAutoSense", u"string", sheetFeed ? u"Supported" : kUndefined},
          {u"MediaTypeAutoSense", u"string", sheetFeed ? u"Supported" : kUndefined},
          {u"MediaSheetCapacity", u"integer", kSheetCapacity},
          {u"MediaPath", u"string", kUndefined},
      };
      for (const Scored& s : scored)
        hr = document->AddScoredPropertyValue(option, kKeywordsNamespace, s.name, kXmlSchemaNamespace, s.type, s.value);
      for (const char16_t* property : {u"FeedFace", u"FeedDirection"})
        hr = document->SetProperty(option, kKeywordsNamespace, property, kXmlSchemaNamespace, u"string", kUndefined);
    }
    if (option) option->Release();
  }
  return FinishFeature(document, feature, hr);
}

uint8_t IQvPrintCapabilities::MediaTypeKeywordIndex(uint16_t mediaTypeCode, bool* privateName,
                                                    CApiPrinterData* printerData) {
  const ModelCapabilityRecord* model = printerData ? printerData->FindCapability(modelrec::kCatModel, 0) : nullptr;
  const SetupData* setup = printerData ? printerData->GetSetupData() : nullptr;
  return printschema::MediaTypeKeywordIndex(mediaTypeCode, privateName, model, setup);
}

HRESULT IQvPrintCapabilities::WritePageMediaType(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kKeywordsNamespace, u"PageMediaType", &feature);
  if (hr != S_OK) return FinishFeature(document, feature, hr);
  if (!m_pMediaTypes || m_nMediaTypes <= 0) return FinishFeature(document, feature, S_OK);
  hr = NameFeature(document, printerData, feature, kMediaTypeName, true);
  if (hr != S_OK) return FinishFeature(document, feature, hr);
  for (int i = 0; i < m_nMediaTypes; ++i) {
    const uint8_t* media = m_pMediaTypes[i].bytes;
    const uint16_t code = ReadField(media, modelrec::MediaType::Value);
    bool privateName = false;
    const char16_t* name = printschema::kMediaTypeOptions[MediaTypeKeywordIndex(code, &privateName, printerData)];
    if (!name) name = u"AutoSelect";
    IXMLDOMElement* option = nullptr;
    hr = AddOption(document, printerData, feature, privateName ? kPrivateNamespace : kKeywordsNamespace, name,
                   kConstraintNone, ReadField(media, modelrec::MediaType::StringId), false, &option);
    const std::u16string_view named(name);
    if (hr == S_OK && named != u"AutoSelect" && named != u"Unspecified") {
      const char16_t* material = code == kTransparency ? u"Transparency" : u"Paper";
      const char16_t* prePrinted = code == kLetterhead ? u"Letterhead" : code == kPrePrintedMedia ? u"PrePrinted" : u"None";
      const char16_t* prePunched = code == kPrePunchedMedia ? u"PrePunched" : u"None";
      const char16_t* recycled = code == kRecycledMedia ? u"Recycled" : u"None";
      const std::pair<const char16_t*, const char16_t*> scored[] = {
          {u"BackCoating", u"None"}, {u"FrontCoating", u"None"}, {u"Material", material},
          {u"PrePrinted", prePrinted}, {u"PrePunched", prePunched}, {u"Recycled", recycled},
      };
      for (const auto& [property, value] : scored)
        hr = document->AddScoredPropertyValue(option, kKeywordsNamespace, property, kXmlSchemaNamespace, u"string",
                                              value);
    }
    if (option) option->Release();
  }
  return FinishFeature(document, feature, hr);
}

void IQvPrintCapabilities::OutputBinFeedFace(uint16_t direction, WCHAR* text, size_t capacity) {
  if (!text || capacity == 0) return;
  text[0] = 0;
  const char16_t* face = nullptr;
  if (direction == 1 || direction == 4 || direction == 5) face = u"FaceDown";
  if (direction == 2 || direction == 3) face = u"FaceUp";
  if (!face) return;
  const size_t length = std::char_traits<char16_t>::length(face);
  if (length + 1 > capacity) return;
  std::char_traits<char16_t>::copy(text, face, length + 1);
}

HRESULT IQvPrintCapabilities::WritePageOutputBin(QvPTXMLHandler* document, CApiPrinterData* printerData) {
  IXMLDOMElement* feature = nullptr;
  HRESULT hr = ReplaceFeature(document, kKeywordsNamespace, u"PageOutputBin", &feature);
  if (hr != S_OK) return FinishFeature(document, feature, hr);
  if (!m_pOutputBins || m_nOutputBins <= 0) return FinishFeature(document, feature, S_OK);
  hr = NameFeature(document, printerData, feature, kOutputBinName, true);
  if (hr != S_OK) return FinishFeature(document, feature, hr);
  uint32_t faceUpTray = 0;
  uint32_t faceDownTray = 0;
  for (int i = 0; i < m_nOutputBins; ++i) {
    const ModelCapabilityRecord* bin = m_pOutputBins[i].record;
    const uint16_t code = modelrec::Value(bin, modelrec::OutputBin::Value);
    uint32_t* tray = code == kMailboxFaceUp ? &faceUpTray : code == kMailboxFaceDown ? &faceDownTray : nullptr;
    // A mailbox unit gives one option per tray; a second bin of the same code gets one more.
    do {
      uint32_t ordinal = 0;
      if (tray) ordinal = (*tray)++;
      uint8_t kind = 0;
      bool privateName = true;
      const char16_t* name =
          printschema::kOutputBinOptions[printschema::OutputBinKeywordIndex(code, &kind, &privateName,
                                                                            tray ? &ordinal : nullptr)];
      IXMLDOMElement* option = nullptr;
      hr = AddOption(document, printerData, feature, privateName ? kPrivateNamespace : kKeywordsNamespace,
                     name ? name : u"DestPrinterDefault",
                     m_pOutputBins[i].flag ? kConstraintNone : kConstraintDeviceSettings,
                     modelrec::Value(bin, modelrec::OutputBin::StringId), false, &option);
      if (hr == S_OK) {
        const char16_t* type = kind == 0 ? kUndefined : printschema::kBinTypeValues[kind];
        hr = document->AddScoredPropertyValue(option, kKeywordsNamespace, u"BinType", kXmlSchemaNamespace, u"string",
                                              type ? type : kUndefined);
        hr = document->AddScoredPropertyValue(option, kKeywordsNamespace, u"MediaSheetCapacity", kXmlSchemaNamespace,
                                              u"integer", kSheetCapacity);
        WCHAR face[16];
        OutputBinFeedFace(modelrec::Value(bin, modelrec::OutputBin::Direction), face, 16);
        if (face[0])
          hr = document->SetProperty(option, kKeywordsNamespace, u"FeedFace", kXmlSchemaNamespace, u"string", face);
      }
      if (option) option->Release();
    } while (tray && *tray < kMailboxTrays);
  }
  return FinishFeature(document, feature, hr);
}
