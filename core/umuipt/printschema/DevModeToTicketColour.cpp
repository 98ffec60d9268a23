// The collation, duplex, colour and font option choices of the DEVMODE-to-PrintTicket
// converter. The duplex and colour writers edit scored properties of the capabilities
// option they found before the frame copies it.
#include <cstdio>

#include "DevModeToTicketWriters.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"

using namespace printschema;

namespace {

// A null printer or missing setup data reads as a clear bit, so callers take the branch for an
// unset flag.
bool SetupBit(CApiPrinterData* printer, FieldBit<uint32_t> bit) {
  const SetupData* setup = printer ? printer->GetSetupData() : nullptr;
  return setup && (ReadField(setup, bit.field) & bit);
}

// Takes a model record the caller has already looked up; a null record reads as a clear bit.
bool ModelBitSet(const ModelCapabilityRecord* model, FieldBit<uint32_t> bit) {
  return model && (modelrec::Value(model, bit.field) & bit);
}

// Replaces the option's scored property of that name, when it has one, by one of type string
// holding text. S_FALSE when the option carries no such scored property.
HRESULT ReplaceScoredText(QvPTXMLHandler& handler, IXMLDOMElement* option, const WCHAR* nameNamespace,
                          const WCHAR* nameLocal, const WCHAR* text) {
  IXMLDOMElement* old = nullptr;
  HRESULT hr = handler.FindScoredProperty(option, nameNamespace, nameLocal, &old);
  // A lookup that succeeds without handing back an element also counts as not found, so the add
  // below runs only after an old property was there to remove.
  if (hr != S_OK || !old) return FAILED(hr) ? hr : S_FALSE;
  // The old property goes before the new one is added, so the option does not carry two of the
  // same name. The reference from the lookup is released whether or not the removal worked.
  hr = handler.RemoveChild(option, old);
  old->Release();
  if (FAILED(hr)) return hr;
  return handler.AddScoredPropertyValue(option, nameNamespace, nameLocal, kXmlSchemaNamespace, u"string", text);
}

// Widens the digits one by one, which is enough because they are plain ASCII. The capacity must be
// at least 1, since the terminator is written in any case.
void DecimalText(long value, WCHAR* text, size_t capacity) {
  char narrow[24];
  std::snprintf(narrow, sizeof narrow, "%ld", value);
  size_t i = 0;
  // Stopping at capacity - 1 keeps a place for the terminator: with a capacity of 4, 12345 becomes
  // 123.
  for (; narrow[i] && i + 1 < capacity; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
  text[i] = 0;
}

}  // namespace

namespace dm2pt {

HRESULT WriteCollation(const FeatureRequest& request, IXMLDOMElement** option) {
  bool collated = request.devmode->dmCollate != DMCOLLATE_FALSE;
  // With this setup flag the application's dmCollate is ignored and the driver's own setting
  // decides. A DEVMODE without driver settings then counts as collated.
  if (SetupBit(request.printer, SetupFlag::AppCollateIgnored)) {
    const uint8_t* settings = SettingsOf(request.devmode);
    collated = !settings || (ReadField(settings, SETTINGS_FIELD(SettingFlags)) & SettingsBit::Collate);
  }
  return FindOption(request, kKeywordsNamespace, collated ? u"Collated" : u"Uncollated", option);
}

HRESULT WriteOutputColor(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  const ModelCapabilityRecord* model = ModelOf(request.printer);
  if (!settings || !model) return S_FALSE;
  const SetupData* setup = request.printer->GetSetupData();
  // Any one of four reasons is enough: the settings ask for monochrome, the model has no colour,
  // the device is set up as monochrome, or the lock is on. The device setting counts only for
  // models with the MonochromeDeviceRule bit, and the lock only while the document's lifted field
  // is 0.
  const bool monochrome =
      (ReadField(settings, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask) == kColourModeMonochrome ||
      !ModelBitSet(model, modelrec::ModelBit::ColourDevice) ||
      (ModelBitSet(model, modelrec::ModelBit::MonochromeDeviceRule) && SetupBit(request.printer, SetupFlag::MonochromeDevice)) ||
      (setup && (ReadField(setup, SetupUiFlag::MonochromeLock.field) & SetupUiFlag::MonochromeLock) &&
       ReadField(settings, kSettingsColourLockLifted) == 0);
  if (monochrome) return FindOption(request, kKeywordsNamespace, u"Monochrome", option);
  HRESULT hr = FindOption(request, kKeywordsNamespace, u"Color", option);
  // Without a found option there is nothing to attach the bit depths to, so S_FALSE and failures
  // go straight back.
  if (hr != S_OK) return hr;
  WCHAR bits[24];
  DecimalText(static_cast<long>(request.devmode->dmBitsPerPel), bits, 24);
  hr = request.capabilities.AddScoredPropertyValue(*option, kKeywordsNamespace, u"DriverBitsPerPixel",
                                                   kXmlSchemaNamespace, u"integer", bits);
  if (SUCCEEDED(hr) && (ReadField(settings, SETTINGS_FIELD(ColorFlags)) & SettingsBit::ColourOptionFourBits))
    hr = request.capabilities.AddScoredPropertyValue(*option, kKeywordsNamespace, u"DeviceBitsPerPixel",
                                                     kXmlSchemaNamespace, u"integer", u"4");
  // The caller gets either a complete option or none: the reference is released and the pointer
  // cleared, so a half-filled option is not copied.
  if (FAILED(hr)) {
    (*option)->Release();
    *option = nullptr;
  }
  return hr;
}

HRESULT WriteDuplex(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  // These defaults also serve a DEVMODE without driver settings: OneSided, with mode Automatic and
  // instruction None.
  const WCHAR* name = u"OneSided";
  uint16_t flags = 0;
  if (settings) {
    flags = ReadField(settings, SETTINGS_FIELD(DuplexFlags));
    // An edge other than the long one means the short edge. The booklet test must stay after this
    // one, because it overrides both the edge chosen here and OneSided.
    if (settingsmodel::PrintsTwoSided(settings, request.devmode))
      name = settingsmodel::Duplex(settings).edge == settingsbit::BindingLongEdge ? u"TwoSidedLongEdge"
                                                                                 : u"TwoSidedShortEdge";
    // A booklet is always bound on the short edge.
    if (ModelBitSet(ModelOf(request.printer), modelrec::ModelBit::BookletDevice) &&
        (ReadField(settings, SETTINGS_FIELD(BookletFlags)) & SettingsBit::BookletOn))
      name = u"TwoSidedShortEdge";
  }
  HRESULT hr = FindOption(request, kKeywordsNamespace, name, option);
  if (hr != S_OK) return hr;
  hr = ReplaceScoredText(request.capabilities, *option, kKeywordsNamespace, u"DuplexMode",
                         (flags & SettingsBit::ManualDuplex) ? u"Manual" : u"Automatic");
  // S_FALSE passes this test too, so an option without DuplexMode still gets its instruction. The
  // second result then replaces the first: DuplexMode missing but the instruction present ends in
  // S_OK and the option is kept.
  if (SUCCEEDED(hr))
    hr = ReplaceScoredText(request.capabilities, *option, kPrivateNamespace, u"ManualDuplexInstruction",
                           (flags & SettingsBit::DuplexSeparator) ? u"Print" : u"None");
  // The option is written only when the capabilities give it the instruction.
  if (hr != S_OK) {
    (*option)->Release();
    *option = nullptr;
  }
  return hr;
}

HRESULT WriteRenderingIntent(const FeatureRequest& request, IXMLDOMElement** option) {
  // Stands for intent 3 and for any value the switch does not list.
  const WCHAR* name = u"RelativeColorimetric";
  switch (request.devmode->dmICMIntent) {
    case 1: name = u"BusinessGraphics"; break;
    case 2: name = u"Photographs"; break;
    case 4: name = u"AbsoluteColorimetric"; break;
    default: break;
  }
  return FindOption(request, kKeywordsNamespace, name, option);
}

HRESULT WriteColorManagement(const FeatureRequest& request, IXMLDOMElement** option) {
  // Method 1 and unlisted values stay None.
  const WCHAR* name = u"None";
  switch (request.devmode->dmICMMethod) {
    case 2: name = u"System"; break;
    case 3: name = u"Driver"; break;
    case 4: name = u"Device"; break;
    default: break;
  }
  return FindOption(request, kKeywordsNamespace, name, option);
}

HRESULT WriteTrueTypeFontMode(const FeatureRequest& request, IXMLDOMElement** option) {
  const WCHAR* name = nullptr;
  switch (request.devmode->dmTTOption) {
    case 1:
    case 3: name = u"DownloadAsRasterFont"; break;
    case 2:
    case 4: name = u"DownloadAsOutlineFont"; break;
    case 257: name = u"DownloadAsNativeTrueTypeFont"; break;
    // Reached for values outside the list, such as 0 when the field was not filled in; only then
    // does the user's language matter.
    default: {
      // East Asian languages download raster fonts by default.
      const LANGID language = UserLanguage();
      const uint8_t low = static_cast<uint8_t>(language & 0xFF);
      // The low byte drops the region, so 0x0411 matches as 0x11. Chinese is compared by the whole
      // identifier, so only the five listed ones match.
      const bool eastAsian = low == 0x11 || low == 0x12 || low == 0xC0 || low == 0xC1 || language == 0x0804 ||
                             language == 0x0404 || language == 0x0C04 || language == 0x1004 || language == 0x1404;
      name = eastAsian ? u"DownloadAsRasterFont" : u"DownloadAsOutlineFont";
    }
  }
  return FindOption(request, kKeywordsNamespace, name, option);
}

HRESULT WriteDeviceFontSubstitution(const FeatureRequest& request, IXMLDOMElement** option) {
  // DMTT_SUBDEV is 3, which WriteTrueTypeFontMode maps to DownloadAsRasterFont, so On goes
  // together with that choice.
  return FindOption(request, kKeywordsNamespace, request.devmode->dmTTOption == DMTT_SUBDEV ? u"On" : u"Off", option);
}

}  // namespace dm2pt
