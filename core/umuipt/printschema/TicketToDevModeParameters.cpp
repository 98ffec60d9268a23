// Readers of the parameters of the paper, scaling, binding, stapling, poster and job storage.
// Each stores a value only within its field's range and what the model allows; a value
// outside is dropped and the setting keeps what it held.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "TicketToDevModeReaders.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "fsmain/SettingsModelPaper.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printschema/PTPCSupport.h"
#include "win/devmode.h"

namespace pt2dm {

namespace {

// The largest user-defined size without model limits, tenths of a millimetre (what a DEVMODE's
// dmPaperWidth holds).
constexpr int64_t kLargestCustomTenths = 0x7FFF;
// Gutters in micrometres: the parameter counts 0.2 inch more than the record, which holds
// 0 to 1 inch (the record's validation refuses more).
constexpr double kGutterOffset = 5080.0;
constexpr double kMicrometresPerInch = 25400.0;
constexpr double kLargestGutterInches = 1.0;
// Without a model limit the staple count stays within the record's validation (50 sheets).
constexpr int64_t kStapleCountDefaultLimit = 50;
// The storage modes with an access code (stored job, private print), the print box with its
// three-digit selection, and the user box.
constexpr uint32_t kStoredJob = 2, kPrivatePrint = 3, kPrintBox = 8, kUserBox = 10;
constexpr size_t kAccessCodeDigits = 4;
constexpr size_t kPrintBoxDigits = 3;
// User boxes are numbered 1 to 1000 on the device.
constexpr int64_t kLastUserBox = 1000;

// Whether job storage is on, in the storage word the model uses.
bool StorageOn(const Context& c, const uint8_t* s) {
  return ModelFlag(c, modelrec::ModelBit::PrimaryJobStorage)
             ? (ReadField(s, SETTINGS_FIELD(JobStorage)) & SettingsBit::JobStorageOn) != 0
             : (ReadField(s, SETTINGS_FIELD(JobStorageAlt)) & SettingsBit::JobStorageAltOn) != 0;
}
uint32_t StorageMode(const uint8_t* s) { return ReadField(s, SETTINGS_FIELD(JobStorage)) & SettingsBit::JobStorageModeMask; }

uint32_t PaperCount(const Context& c) {
  const int count = c.printer->CountCapabilities(modelrec::kCatPaper);
  return count > 0 ? static_cast<uint32_t>(count) : 0;
}

HRESULT ReadCustomLength(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm, bool height) {
  uint8_t* s = Settings(c, dm);
  if (!element || !s) return S_FALSE;
  // Only a user-defined print size takes the parameter.
  if (dm->dmPaperSize != DMPAPER_USER && ReadField(s, SETTINGS_FIELD(PrintSizeIndex)) < PaperCount(c)) return S_OK;
  double micrometres = 0;
  const HRESULT hr = NumberValue(ticket, element, &micrometres);
  if (hr != S_OK) return hr;
  int64_t low = 1;
  int64_t high = kLargestCustomTenths;
  if (c.model && modelrec::Value(c.model, modelrec::Model::CustomMaxWidth) != 0) {
    low = modelrec::Value(c.model, height ? modelrec::Model::CustomMinLength : modelrec::Model::CustomMinWidth);
    high = std::max<int64_t>(low, modelrec::Value(c.model, height ? modelrec::Model::CustomMaxLength
                                                                  : modelrec::Model::CustomMaxWidth));
  }
  int64_t whole = 0;
  if (!WholeWithin(micrometres, low * 100, high * 100, &whole)) return S_OK;
  const bool tenths = (ReadField(s, CUSTOM_PAPER_FIELD(1, flags)) & SettingsBit::CustomPaperUnitsMask) ==
                      SettingsBit::CustomPaperUnitMillimetre;
  const auto value = static_cast<uint32_t>(tenths ? whole / 100 : static_cast<int64_t>(static_cast<double>(whole) / 25.4));
  if (height) settingsmodel::SetCustomPaperLength(s, false, 1, value);
  else settingsmodel::SetCustomPaperWidth(s, false, 1, value);
  return S_OK;
}

HRESULT ReadGutterInto(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm,
                       TypedField<double> field) {
  uint8_t* s = Settings(c, dm);
  if (!element || !s) return S_FALSE;
  double micrometres = 0;
  const HRESULT hr = NumberValue(ticket, element, &micrometres);
  if (hr != S_OK) return hr;
  const double inches = (micrometres - kGutterOffset) / kMicrometresPerInch;
  if (!(inches >= 0.0 && inches <= kLargestGutterInches)) return S_OK;
  WriteField(s, field, inches);
  return S_OK;
}

// The value of a parameter that applies only in that storage mode. S_OK with applies false
// when storage is off or in another mode.
HRESULT StorageText(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm,
                    std::initializer_list<uint32_t> modes, uint8_t** settings, std::u16string* text, bool* applies) {
  *applies = false;
  *settings = Settings(c, dm);
  if (!element || !*settings) return S_FALSE;
  const uint32_t mode = StorageMode(*settings);
  bool listed = false;
  for (uint32_t m : modes) listed = listed || m == mode;
  if (!StorageOn(c, *settings) || !listed) return S_OK;
  const HRESULT hr = ValueText(ticket, element, text);
  *applies = hr == S_OK;
  return hr;
}

}  // namespace

HRESULT ReadCustomWidth(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  return ReadCustomLength(c, ticket, element, dm, false);
}

HRESULT ReadCustomHeight(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  return ReadCustomLength(c, ticket, element, dm, true);
}

// The scaling offsets and per-axis scales follow from the zoom and the papers: nothing to read.
HRESULT IgnoreParameter(Context& c, QvPTXMLHandler&, IXMLDOMElement* element, DEVMODEW* dm) {
  return element && Settings(c, dm) ? S_OK : S_FALSE;
}

HRESULT ReadScalingScale(Context&, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  if (!element || !dm) return S_FALSE;
  double number = 0;
  const HRESULT hr = NumberValue(ticket, element, &number);
  if (hr != S_OK) return hr;
  int64_t percent = 0;
  if (WholeWithin(number, 1, 500, &percent)) dm->dmScale = static_cast<short>(percent);
  return S_OK;
}

HRESULT ReadScalingValue(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!element || !s) return S_FALSE;
  double number = 0;
  const HRESULT hr = NumberValue(ticket, element, &number);
  if (hr != S_OK) return hr;
  int64_t percent = 0;
  if (WholeWithin(number, 20, 500, &percent)) settingsmodel::SetScalingPercent(s, static_cast<uint16_t>(percent));
  return S_OK;
}

HRESULT ReadScaleToFit(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!element || !s) return S_FALSE;
  std::u16string text;
  const HRESULT hr = ValueText(ticket, element, &text);
  if (hr != S_OK) return hr;
  // Scaled to fit the gutters, or the pages moved by them.
  SetBits(s, SettingsBit::GutterNoReduce, text != u"True");
  return S_OK;
}

HRESULT ReadGutter(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  return ReadGutterInto(c, ticket, element, dm, SETTINGS_FIELD(GutterA));
}

HRESULT ReadGutterY(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  return ReadGutterInto(c, ticket, element, dm, SETTINGS_FIELD(GutterB));
}

HRESULT ReadBookletBinding(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!element || !s) return S_FALSE;
  std::u16string text;
  const HRESULT hr = ValueText(ticket, element, &text);
  if (hr != S_OK) return hr;
  const uint32_t binding = text == u"BindLeft" ? 0 : 1;
  settingsmodel::SetBookletBinding(s, static_cast<uint16_t>(binding));
  return S_OK;
}

HRESULT ReadStapleCount(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  uint8_t* s = element && dm ? reinterpret_cast<uint8_t*>(CPTPCSupport::FindDevModeRecord(dm, kDriverSettingsId, kDriverSettingsSubId))
                             : nullptr;
  if (!s) return S_FALSE;
  double number = 0;
  const HRESULT hr = NumberValue(ticket, element, &number);
  if (hr != S_OK) return hr;
  const int64_t limit = c.model ? modelrec::Value(c.model, modelrec::Model::StapleCountLimit) : 0;
  int64_t count = 0;
  if (!WholeWithin(number, 0, limit ? limit : kStapleCountDefaultLimit, &count)) return S_OK;
  if (limit) {
    const uint16_t word = ReadField(s, SETTINGS_FIELD(StapleCount));
    WriteField(s, SETTINGS_FIELD(StapleCount),
               static_cast<uint16_t>((word & ~SettingsBit::StapleCountLowMask) | (count & SettingsBit::StapleCountLowMask)));
  } else {
    const uint16_t word = ReadField(s, SETTINGS_FIELD(Staple));
    const uint32_t mask = SettingsBit::StapleCountMask << SettingsBit::StapleCountShift;
    WriteField(s, SETTINGS_FIELD(Staple),
               static_cast<uint16_t>((word & ~mask) | (static_cast<uint32_t>(count) << SettingsBit::StapleCountShift)));
  }
  return S_OK;
}

HRESULT ReadPosterOverlap(Context&, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  auto* poster = element && dm ? reinterpret_cast<uint8_t*>(CPTPCSupport::FindDevModeRecord(dm, posterblock::kId, 0)) : nullptr;
  if (!poster) return S_FALSE;
  if (ReadField(poster, posterblock::OverlapEdges) == 0) return S_OK;
  double number = 0;
  const HRESULT hr = NumberValue(ticket, element, &number);
  if (hr != S_OK) return hr;
  int64_t overlap = 0;
  if (WholeWithin(number, 0, INT32_MAX, &overlap)) settingsmodel::SetPosterOverlapSize(poster, static_cast<uint32_t>(overlap));
  return S_OK;
}

HRESULT ReadStorageCode(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  uint8_t* s = nullptr;
  std::u16string text;
  bool applies = false;
  const HRESULT hr = StorageText(c, ticket, element, dm, {kStoredJob, kPrivatePrint, kPrintBox}, &s, &text, &applies);
  if (!applies) return hr;
  const bool box = StorageMode(s) == kPrintBox;
  if (text.size() != (box ? kPrintBoxDigits : kAccessCodeDigits)) return S_OK;
  for (char16_t ch : text)
    if (ch < u'0' || ch > u'9') return S_OK;
  // The access code as the digits' values, the box selection as digit characters: the forms
  // the job header and the writer read.
  constexpr size_t kBytes = sizeof(decltype(kSettingsStorageText)::type);
  uint8_t code[kBytes] = {};
  for (size_t i = 0; i < text.size(); ++i) code[i] = static_cast<uint8_t>(box ? text[i] : text[i] - u'0');
  settingsmodel::SetJobStorageText(s, code, kBytes);
  return S_OK;
}

HRESULT ReadUseAccessCode(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  uint8_t* s = nullptr;
  std::u16string text;
  bool applies = false;
  const HRESULT hr = StorageText(c, ticket, element, dm, {kStoredJob}, &s, &text, &applies);
  if (applies) settingsmodel::SetJobStoragePrivate(s, text == u"On");
  return hr;
}

HRESULT ReadUserBoxNumber(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  uint8_t* s = nullptr;
  std::u16string text;
  bool applies = false;
  const HRESULT hr = StorageText(c, ticket, element, dm, {kUserBox}, &s, &text, &applies);
  if (!applies) return hr;
  double number = 0;
  int64_t box = 0;
  if (ToNumber(text, &number) && WholeWithin(number, 1, kLastUserBox, &box))
    settingsmodel::SetUserBoxNumber(s, static_cast<uint16_t>(box));
  return S_OK;
}

HRESULT ReadUserBoxPassword(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* element, DEVMODEW* dm) {
  uint8_t* s = nullptr;
  std::u16string text;
  bool applies = false;
  const HRESULT hr = StorageText(c, ticket, element, dm, {kUserBox}, &s, &text, &applies);
  if (!applies) return hr;
  // The device takes printable ASCII; a password that does not fit its field is dropped, not cut.
  constexpr size_t kBytes = sizeof(decltype(SETTINGS_FIELD(UserBoxPassword))::type);
  if (text.size() >= kBytes) return S_OK;
  for (char16_t ch : text)
    if (ch < 0x20 || ch > 0x7E) return S_OK;
  char* field = FieldText(s, SETTINGS_FIELD(UserBoxPassword));
  std::memset(field, 0, kBytes);
  for (size_t i = 0; i < text.size(); ++i) field[i] = static_cast<char>(text[i]);
  return S_OK;
}

}  // namespace pt2dm
