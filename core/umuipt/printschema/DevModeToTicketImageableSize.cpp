// The page imageable size: the printable area of the document paper as the Print Schema's
// PageImageableSize property, written into any document the caller names (the capabilities
// writer calls it on the PrintCapabilities it builds). Lengths in micrometres.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "DevModeToTicketWriters.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/CustomPaperList.h"
#include "printerdata/CustomPaperListLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printschema/DevModeToTicket.h"
#include "printschema/PrintSchemaKeywords.h"
#include "win/devmode.h"

using namespace printschema;

namespace {

// The margin of a user-defined size on every side, micrometres.
constexpr long kCustomMargin = 4200;

struct Area {
  long width = 0;
  long height = 0;
  long marginX = 0;
  long marginY = 0;
};

HRESULT SetInteger(QvPTXMLHandler& target, IXMLDOMNode* parent, const WCHAR* name, long value) {
  char narrow[24];
  std::snprintf(narrow, sizeof narrow, "%ld", value);
  WCHAR text[24];
  size_t i = 0;
  for (; narrow[i]; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
  text[i] = 0;
  return target.SetProperty(parent, kKeywordsNamespace, name, kXmlSchemaNamespace, u"integer", text);
}

// A model paper: its size, and the margins of the last paper-margin record of the printer's
// language and the DEVMODE's paper code.
Area ModelPaperArea(CApiPrinterData* printer, const DEVMODEW* dm, uint16_t index) {
  Area area;
  const SetupData* setup = printer->GetSetupData();
  const uint16_t language = setup ? ReadField(setup, SetupField::PdlId) : 0;
  const bool landscape = dm->dmOrientation == DMORIENT_LANDSCAPE;
  for (uint16_t item = 0;; ++item) {
    const ModelCapabilityRecord* margin = printer->FindCapability(modelrec::kCatPaperExtra, item);
    if (!margin) break;
    if (modelrec::Value(margin, modelrec::PaperExtra::Variant) != language ||
        modelrec::Value(margin, modelrec::PaperExtra::PaperCode) != static_cast<uint16_t>(dm->dmPaperSize))
      continue;
    area.marginX = static_cast<long>(modelrec::Value(
                       margin, landscape ? modelrec::PaperExtra::LandscapeLeft : modelrec::PaperExtra::PortraitLeft)) * 100;
    area.marginY = static_cast<long>(modelrec::Value(
                       margin, landscape ? modelrec::PaperExtra::LandscapeTop : modelrec::PaperExtra::PortraitTop)) * 100;
  }
  if (const ModelCapabilityRecord* paper = printer->FindCapability(modelrec::kCatPaper, index)) {
    area.width = static_cast<long>(modelrec::Value(paper, modelrec::Paper::Width)) * 100;
    area.height = static_cast<long>(modelrec::Value(paper, modelrec::Paper::Length)) * 100;
  }
  return area;
}

// A user-defined size of the printer's list; 0 by 0 when the list lacks the entry.
Area CustomPaperArea(CApiPrinterData* printer, uint32_t entry) {
  Area area;
  area.marginX = area.marginY = kCustomMargin;
  custompaperlist::Extent extent;
  if (entry > 0x7FFFFFFF || !custompaperlist::ReadExtent(printer, static_cast<int>(entry), &extent)) return area;
  if (custompaperlist::InTenthMillimetres(extent.unit)) {
    area.width = static_cast<long>(extent.width) * 100;
    area.height = static_cast<long>(extent.length) * 100;
  } else {
    area.width = static_cast<long>(static_cast<float>(extent.width) * 25.4f + 0.5f);
    area.height = static_cast<long>(static_cast<float>(extent.length) * 25.4f + 0.5f);
  }
  return area;
}

}  // namespace

HRESULT IQvDM2PT::WritePageImageableSize(QvPTXMLHandler& target, DEVMODEW* devmode) {
  IXMLDOMElement* property = nullptr;
  HRESULT hr = target.SetProperty(nullptr, kKeywordsNamespace, u"PageImageableSize", nullptr, nullptr, nullptr, &property);
  if (hr != S_OK || !property) {
    if (property) property->Release();
    return FAILED(hr) ? hr : S_FALSE;
  }
  uint8_t* settings = devmode ? dm2pt::SettingsOf(devmode) : nullptr;
  if (!settings || !m_printer) {
    property->Release();
    return S_FALSE;
  }
  dm2pt::ApplyUniversalDefaultPaper(m_printer, settings);
  const int count = m_printer->CountCapabilities(modelrec::kCatPaper);
  const uint32_t papers = count > 0 ? static_cast<uint32_t>(count) : 0;
  const uint16_t index = ReadField(settings, SETTINGS_FIELD(PaperSizeIndex));
  Area area = index < papers ? ModelPaperArea(m_printer, devmode, index) : CustomPaperArea(m_printer, index - papers);
  if (devmode->dmOrientation == DMORIENT_LANDSCAPE) std::swap(area.width, area.height);

  hr = SetInteger(target, property, u"ImageableSizeWidth", area.width);
  if (SUCCEEDED(hr)) hr = SetInteger(target, property, u"ImageableSizeHeight", area.height);
  if (SUCCEEDED(hr)) {
    IXMLDOMElement* imageable = nullptr;
    hr = target.SetProperty(property, kKeywordsNamespace, u"ImageableArea", nullptr, nullptr, nullptr, &imageable);
    if (SUCCEEDED(hr) && imageable) {
      // A paper smaller than its margins (a user-defined size the list lacks is 0 by 0) has
      // no printable area: its extents are 0, never negative.
      hr = SetInteger(target, imageable, u"OriginWidth", area.marginX);
      if (SUCCEEDED(hr)) hr = SetInteger(target, imageable, u"OriginHeight", area.marginY);
      if (SUCCEEDED(hr)) hr = SetInteger(target, imageable, u"ExtentWidth", std::max(0L, area.width - 2 * area.marginX));
      if (SUCCEEDED(hr)) hr = SetInteger(target, imageable, u"ExtentHeight", std::max(0L, area.height - 2 * area.marginY));
    } else if (SUCCEEDED(hr)) {
      hr = E_FAIL;
    }
    if (imageable) imageable->Release();
  }
  property->Release();
  return hr;
}
