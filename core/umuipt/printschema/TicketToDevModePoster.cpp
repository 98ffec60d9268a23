// Readers of the poster and watermark features into the plug-ins' records: the tile grid of
// the sheets per page with its print format and marks, the watermark switch, its printing on
// covers and its page selection.
#include <cmath>
#include <string>

#include "TicketToDevModeReaders.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printschema/PTPCSupport.h"
#include "printschema/PrintSchemaKeywords.h"

using namespace printschema;

namespace pt2dm {

namespace {

// The most sheets a ticket may spread one page over (16 by 16 tiles).
constexpr double kMostSheets = 256;
// Value of the record's PrintFormat for the proof sheet alone. ReadPoster also stores 2 for poster
// and proof, and 0 for any other private name.
constexpr uint16_t kProofSheet = 1;

}  // namespace

HRESULT ReadPoster(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  uint8_t* s = Settings(c, dm);
  if (!s) return S_FALSE;
  // Switched off first, so the poster is on afterwards only if this ticket gives a usable sheet
  // count and the plug-in's record exists.
  settingsmodel::SetPosterOn(s, false);
  auto* poster = reinterpret_cast<uint8_t*>(CPTPCSupport::FindDevModeRecord(dm, posterblock::kId, 0));
  if (!poster) return S_OK;
  const ChosenOption chosen(ticket, feature);
  if (FAILED(chosen.hr)) return chosen.hr;
  std::u16string text;
  double sheets = 0;
  if (chosen.option && ScoredText(ticket, chosen.option, kKeywordsNamespace, u"SheetsPerPage", &text) == S_OK &&
      ToNumber(text, &sheets) && sheets >= 1 && sheets <= kMostSheets) {
    const uint32_t count = static_cast<uint32_t>(sheets);
    // Tiles per side, the square root rounded down: 9 sheets give 3 and the limit of 256 gives 16.
    const uint32_t tiles = static_cast<uint32_t>(std::sqrt(static_cast<double>(count)));
    // The grid holds the same number in its low and high halves: 3 tiles per side are 0x00030003.
    settingsmodel::SetPosterGrid(poster, tiles | (tiles << 16), count);
    // Counts of 1 to 3 give a single tile, which is no poster, so the switch stays off.
    if (tiles > 1) settingsmodel::SetPosterOn(s, true);
  }
  // Catches every way of ending without a poster and clears the dependent fields, so no marks or
  // overlap remain from earlier settings.
  if (!(ReadField(s, SETTINGS_FIELD(SettingFlags)) & SettingsBit::PosterOn)) {
    settingsmodel::SetPosterOverlap(poster, 0u);
    settingsmodel::SetPosterCropMarks(poster, 0u);
    settingsmodel::SetPosterAssemblyMarks(poster, 0u);
    settingsmodel::SetPosterFormat(poster, uint16_t{0});
    settingsmodel::SetPosterOverlapSize(poster, 0u);
    return S_OK;
  }
  HRESULT hr = SubOptionOf(ticket, feature, u"PrintFormat", [&](const Name& n) {
    if (!n.Private()) return;
    settingsmodel::SetPosterFormat(poster, uint16_t(n.local == u"ProofSheet" ? kProofSheet : n.local == u"PosterAndProof" ? 2 : 0));
  });
  if (FAILED(hr)) return hr;
  // Turning the overlap off also clears its size. ReadPosterOverlap ignores its parameter while
  // OverlapEdges is 0, so this feature has to be read before that parameter.
  hr = SubOptionOf(ticket, feature, u"OverlapEdges", [&](const Name& n) {
    if (!n.Keyword()) return;
    settingsmodel::SetPosterOverlap(poster, n.local == u"On" ? 1u : 0u);
    if (n.local != u"On") settingsmodel::SetPosterOverlapSize(poster, 0u);
  });
  if (FAILED(hr)) return hr;
  // Read back from the record, so a format that was already there counts when the ticket names
  // none. The proof sheet has fixed marks, and the ticket's own mark options are not consulted.
  if (ReadField(poster, posterblock::PrintFormat) == kProofSheet) {
    settingsmodel::SetPosterCropMarks(poster, 1u);
    settingsmodel::SetPosterAssemblyMarks(poster, 0u);
    return S_OK;
  }
  // Builds the callback for one mark. The field is captured by value because the parameter is gone
  // by the time the callback runs.
  const auto mark = [&](TypedField<uint32_t> field) {
    return [&, field](const Name& n) {
      if (n.Keyword()) WriteField(poster, field, n.local == u"On" ? 1u : 0u);
    };
  };
  hr = SubOptionOf(ticket, feature, u"CropMarks", mark(posterblock::CropMarks));
  if (FAILED(hr)) return hr;
  hr = SubOptionOf(ticket, feature, u"AssemblyMarks", mark(posterblock::AssemblyMarks));
  // An absent sub-feature answers S_FALSE, which is normal here and becomes S_OK.
  return FAILED(hr) ? hr : S_OK;
}

HRESULT ReadWatermark(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  if (!Settings(c, dm)) return S_FALSE;
  auto* watermark = reinterpret_cast<uint8_t*>(CPTPCSupport::FindDevModeRecord(dm, watermarkblock::kId, 0));
  if (!watermark) return S_OK;
  const ChosenOption chosen(ticket, feature);
  // Without a readable option the watermark is switched off, even when a DOM failure is then
  // returned.
  if (chosen.hr != S_OK) {
    WriteField(watermark, watermarkblock::Enabled, 0);
    return FAILED(chosen.hr) ? chosen.hr : S_OK;
  }
  // Of the public names only "Text" switches it on. A private name leaves the switch as it was.
  if (chosen.name.Keyword()) WriteField(watermark, watermarkblock::Enabled, chosen.name.local == u"Text" ? 1 : 0);
  const HRESULT hr = SubOptionOf(ticket, feature, u"PrintOnCover", [&](const Name& n) {
    if (n.Keyword()) WriteField(watermark, watermarkblock::PrintOnCover, n.local == u"On" ? 1 : 0);
  });
  return FAILED(hr) ? hr : S_OK;
}

HRESULT ReadWatermarkPageSelection(Context& c, QvPTXMLHandler& ticket, IXMLDOMElement* feature, DEVMODEW* dm) {
  if (!Settings(c, dm)) return S_FALSE;
  auto* watermark = reinterpret_cast<uint8_t*>(CPTPCSupport::FindDevModeRecord(dm, watermarkblock::kId, 0));
  if (!watermark) return S_OK;
  const ChosenOption chosen(ticket, feature);
  if (chosen.hr != S_OK || !chosen.name.Private()) return FAILED(chosen.hr) ? chosen.hr : S_OK;
  // The position in this list is the value stored, so the order must not change: "ExceptFirstPage"
  // is 2. An unknown name leaves the record untouched.
  static constexpr const char16_t* kSelections[] = {u"AllPages", u"FirstPageOnly", u"ExceptFirstPage",
                                                    u"OnlyOnSpecifiedPages"};
  for (int32_t i = 0; i < 4; ++i)
    if (chosen.name.local == kSelections[i]) WriteField(watermark, watermarkblock::PageSelection, i);
  return S_OK;
}

}  // namespace pt2dm
