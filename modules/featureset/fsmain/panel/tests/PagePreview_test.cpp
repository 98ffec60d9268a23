// The page preview as a person sees it: one row for each form of the preview (a single page,
// pages per sheet, booklet, duplex, poster, finishing marks, landscape pages) over the stored
// settings of both sample printers, each drawn by the panel on its sheet and compared with a
// reference picture in reference/ (made with ZO_UPDATE_REFERENCES=1, each looked at).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PanelHost.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "zotest.h"

namespace {

struct PreviewRow {
  const char* name;  // the reference picture's name, without the printer
  std::function<void(DriverSettingsFields*, DEVMODEW*, uint8_t* model)> settings;
  uint32_t posterGrid;  // shown with the poster preview when not one by one
};

// A model with a binding-edge finisher and a stapler (the finishing-marks row).
void GiveBindingFinisher(uint8_t* model) {
  WriteField(model, modelrec::Model::FlagsF, ReadField(model, modelrec::Model::FlagsF) | modelrec::ModelBit::BindingEdges.mask);
}

const std::vector<PreviewRow>& Rows() {
  static const std::vector<PreviewRow> rows = {
      {"single-page", [](DriverSettingsFields*, DEVMODEW*, uint8_t*) {}, 0x00010001},
      {"four-pages-per-sheet",
       [](DriverSettingsFields* s, DEVMODEW*, uint8_t*) {
         s->NupPages = 4;
         s->NupOrder = 1;
         s->NupFlags |= SettingsBit::NupBorders.mask;
       },
       0x00010001},
      {"two-pages-per-sheet", [](DriverSettingsFields* s, DEVMODEW*, uint8_t*) { s->NupPages = 2; }, 0x00010001},
      {"booklet",
       [](DriverSettingsFields* s, DEVMODEW*, uint8_t*) {
         s->BookletFlags = SettingsBit::BookletOn;
         s->NupPages = 2;
       },
       0x00010001},
      {"duplex-long-edge",
       [](DriverSettingsFields* s, DEVMODEW*, uint8_t*) {
         s->DuplexFlags = SettingsBit::DuplexOn;
         s->DuplexBinding = settingsbit::BindingLongEdge;
       },
       0x00010001},
      {"duplex-zoomed",
       [](DriverSettingsFields* s, DEVMODEW*, uint8_t*) {
         s->DuplexFlags = SettingsBit::DuplexOn;
         s->DuplexBinding = settingsbit::BindingLongEdge;
         s->NupPages = 4;
         s->ScalingPercent = 120;
       },
       0x00010001},
      {"poster-two-by-two", [](DriverSettingsFields*, DEVMODEW*, uint8_t*) {}, 0x00020002},
      {"poster-five-by-five", [](DriverSettingsFields*, DEVMODEW*, uint8_t*) {}, 0x00050005},
      {"finishing-marks",
       [](DriverSettingsFields* s, DEVMODEW*, uint8_t* model) {
         GiveBindingFinisher(model);
         s->BindingEdge = SettingsBit::BindingInForce;  // the left edge
         s->Staple = static_cast<uint16_t>(SettingsBit::StapleOn | 3);
         s->Punch = static_cast<uint16_t>(SettingsBit::PunchOn | 3);
       },
       0x00010001},
      {"landscape-shrunk-with-gutter",
       [](DriverSettingsFields* s, DEVMODEW* dm, uint8_t*) {
         dm->dmOrientation = DMORIENT_LANDSCAPE;
         s->ScalingPercent = 80;
         s->GutterA = 0.5;
         s->GutterB = 0.25;
       },
       0x00010001},
  };
  return rows;
}

class PagePreview : public PanelMachine {};

TEST_F(PagePreview, EachFormOnBothSamplePrintersLooksAsItsReference) {
  CPrinterData colour;
  OpenPrinter(colour, testmachine::kColour);
  if (HasFatalFailure()) return;
  struct Printer {
    const char* name;
    CPrinterData* data;
  };
  const Printer printers[] = {{"mono", &pd}, {"colour", &colour}};
  for (const Printer& printer : printers) {
    DEVMODEW* dm = printer.data->GetDevMode();
    ASSERT_NE(dm, nullptr);
    const std::vector<uint8_t> stored(reinterpret_cast<uint8_t*>(dm), reinterpret_cast<uint8_t*>(dm) + dm->dmSize + dm->dmDriverExtra);
    auto* model = reinterpret_cast<uint8_t*>(printer.data->GetModelInfo());
    const std::vector<uint8_t> storedModel(model, model + ReadField(model, modelrec::Head::Length));
    for (const PreviewRow& row : Rows()) {
      std::memcpy(dm, stored.data(), stored.size());
      std::memcpy(model, storedModel.data(), storedModel.size());
      row.settings(reinterpret_cast<DriverSettingsFields*>(printer.data->GetDriverSettings()), dm, model);
      PanelCollection c;
      std::string differs;
      RunSheet(printer.data, c, {
          [&](HWND sheet) {
            CPanelDlg* p = c.tab.panel;
            ASSERT_NE(p, nullptr);
            p->SetPosterLine(row.posterGrid);
            p->ShowPagePreview(row.posterGrid != 0x00010001);
            const std::string name = std::string(row.name) + "-" + printer.name + ".png";
            differs = zotest::CompareWithReference(p->Window(), std::string(ZO_PANEL_REFERENCE_DIR) + "/" + name);
            platform::UserClick(GetDlgItem(sheet, IDCANCEL));
          },
      });
      EXPECT_EQ(differs, "") << row.name << " on the " << printer.name << " printer";
    }
    std::memcpy(dm, stored.data(), stored.size());
    std::memcpy(model, storedModel.data(), storedModel.size());
  }
}

// Painting writes back what the summary and the stored settings read: the painted sheet's
// orientation into the binding word, 0 pages per sheet as 1, the cells-turned bit.
TEST_F(PagePreview, PaintingWritesTheSheetItDrewIntoTheSettings) {
  auto* s = reinterpret_cast<DriverSettingsFields*>(pd.GetDriverSettings());
  s->BindingEdge = SettingsBit::BindingInForce;
  s->NupPages = 0;
  pd.GetDevMode()->dmOrientation = DMORIENT_LANDSCAPE;
  PanelCollection c;
  RunSheet(&pd, c, {
      [&](HWND sheet) {
        CPanelDlg* p = c.tab.panel;
        ASSERT_NE(p, nullptr);
        p->ShowPagePreview(false);
        DeleteObject(platform::RenderWindow(p->Window()));
        platform::UserClick(GetDlgItem(sheet, IDCANCEL));
      },
  });
  EXPECT_EQ((s->BindingEdge >> SettingsBit::BindingClassShift) & SettingsBit::BindingAutoEdgeMask, 2)
      << "a landscape sheet was painted last";
  EXPECT_EQ(s->NupPages, 1);
  EXPECT_EQ(s->NupFlags & SettingsBit::CellsTurned, 0u);
}

}  // namespace
