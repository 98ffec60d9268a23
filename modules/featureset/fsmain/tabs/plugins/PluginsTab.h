// CControlSetPlugins: the Plug-ins tab of the document sheet, on the tab page frame. The page
// shows a picture button for every plug-in module of the printer (a module named in a
// "FeatureSet%d" record that serves a plug-in description object); a click, or Enter, on one
// shows the module's settings page in the plug-in page host, with OK and Cancel. Below the
// buttons: EMF spooling with the button that takes it back from the printer's default, the
// per-user ("client") profile switch for users who may not write the printer's data, and the
// status monitor button.
//
// The modules are loaded once, when the page is filled, and stay loaded while the tab lives,
// so that every description object stays valid for its button. A module record that names a
// path, a link out of the driver directory, a file outside the driver's module pattern or a
// library without "GetClass" is refused: nothing of it is loaded and the user is told once,
// when the page is filled. The tab never frees the records it holds (the printer data owns
// them). Everything runs on the sheet's thread.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "colour/ColourList.h"
#include "printerdata/TransparentBitmap.h"
#include "tabs/frame/TabPage.h"
#include "tabs/plugins/PlugInTable.h"
#include "tabs/plugins/PluginsIds.h"

class CControlSetPlugins : public CTabPage, protected PluginsIds {
 public:
  static constexpr int kTitleId = PluginsIds::kTitle;

  CControlSetPlugins() = default;
  // Takes the buttons' paint procedure off them; the frame destroys the page, then the modules
  // are freed.
  ~CControlSetPlugins() override;

  int GetTitleID() override { return kTitleId; }
  int GetSubID() override { return 0; }
  bool OnSetActive() override;
  // Stores the client-profile switch per user (write-protected printer data), runs the rules
  // over the settings and answers true: the tab never keeps the page.
  bool OnKillActive() override;
  // Takes the settings record again; the next activation refreshes the panel's preview.
  void Refresh(CApiPrinterData* printerData) override;
  SummaryTree* BuildSummary() override { return nullptr; }
  // The item queries of the security plug-ins' records (60000 the security watermark's, 60003
  // the security package's): answered by the plug-in's own page (control set 0 of its
  // collection), the modules loaded for the one query when the page was never filled; -1 for
  // every other id.
  int FindItemIndex(uint32_t id, intptr_t value, uint32_t code) override;

  // One button of the page.
  struct Button {
    plugins::PlugInEntry* plugIn = nullptr;  // the plug-in it runs (an entry of the tab's table)
    HWND window = nullptr;
    bool enabled = true;
    std::u16string title;
    CTransparentBitmap picture;
  };

  const plugins::PlugInTable& Table() const { return m_table; }
  int ButtonCount() const { return static_cast<int>(m_buttons.size()); }
  const Button* ButtonAt(int i) const { return i >= 0 && i < ButtonCount() ? m_buttons[static_cast<size_t>(i)].get() : nullptr; }

  // Where the n-th button (from 0) of a page W pixels wide goes: its left edge and top.
  // secondWatermark: the disabled copy of the watermark button was made before it, on the
  // place of the one before it. width: the button's width.
  static POINT ButtonPlace(int n, int pageWidth, int width, bool rightToLeft, bool secondWatermark);
  // The button width for a language number.
  static int ButtonWidth(uint16_t language);

 protected:
  TabTemplates Templates() override;
  // While the colour optimiser runs, help is its own.
  int PageHelpId() const override { return m_colorOptimizerRunning ? kColorOptimizerHelpId : kHelpId; }
  bool FillPage() override;
  void OnPageCommand(int controlId, int notification, HWND control) override;
  INT_PTR OnPageMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPageDestroyed() override;
  void OnButtonEnter(HWND button) override;

 private:
  // Modules and buttons (PluginsButtons.cpp).
  void LoadPlugIns();
  void TellRefusedModules();
  bool RightToLeftGeometry() const;
  bool PassesFilter(const plugins::PlugInEntry& entry) const;
  void AddFixedButtons();
  void AddRemainingButtons();
  bool AddButton(plugins::PlugInEntry* entry, int controlId);
  void AddButtonByName(const char* name, int controlId);
  void PlaceWatermarkButtons();
  // The "ColorOptimizer" button's state: its button (and enabled flag) disabled while the
  // colour settings or the security lock leave it nothing to do. Run at every activation and
  // whenever the security watermark package's button takes the focus.
  bool ColorOptimizerBlocked() const;
  void EnablePlugInButton(const char* name, bool enable);
  void UpdateColorOptimizerButton();
  bool IsSecurityPkgOn();
  Button* ButtonOf(HWND window);
  void PaintButton(Button* button);
  static LRESULT CALLBACK ButtonPaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                          DWORD_PTR refData);
  void ReleaseButtons();
  // The tooltip of the watermark, security package, Zorbitalk and colour optimiser buttons,
  // registered for the button under the cursor at every WM_SETCURSOR of the page.
  bool CreateToolTip();
  void UpdateToolTip();
  std::u16string ToolTipText(int controlId);

  // Running a plug-in (PluginsRun.cpp).
  void RunPlugIn(Button* button);
  void ExecutePlugIn(plugins::PlugInEntry* entry);
  // The colour optimiser's choice of a stored colour preset (the settings' selected preset id)
  // copied into the settings' colour adjustment. Nothing happens without a chosen id; a list
  // without the preset, or no list, leaves the adjustment of a preset in its initial state; a
  // stored list whose size disagrees with its count of whole entries is refused and nothing
  // of it is copied.
  void ApplyColorListEntry();
  enum class ColorListRead { kFound, kNone, kRefused };
  ColorListRead ReadColorListEntry(uint32_t id, CColorListEntry& entry);
  void CopyColorAdjustment(const CColorListEntry& entry);
  void WritePlugInChanged(uint32_t value);
  uint32_t ReadPlugInChanged();

  // The page's own controls (PluginsTab.cpp).
  void SetPanelTexts();
  void SetEmfControls();
  void OnEmfSpooling();
  void Restore();
  bool IsSameAsPrinterDefault();
  bool DefaultEmfBit(bool* bit);
  void InitClientProfile();
  void OnClientProfile();
  void StoreClientProfile();
  void CheckProfileUpdate();
  void LayoutStatusMonitorControls();
  bool IsStatusMonitorPort();
  bool IsDriverFilePresent(const char* name);
  void RunStatusMonitorDialog();
  int ApiMode();
  bool OwnerIsApplicationSheet();

  HWND Item(int id) const { return GetDlgItem(Page(), id); }
  void ShowItem(int id, bool show);
  void Enable(int id, bool enable);

  CApiPrinterData* m_pPrinterData = nullptr;
  plugins::PlugInTable m_table;
  std::vector<std::unique_ptr<Button>> m_buttons;
  bool m_rightToLeft = false;
  bool m_secondWatermark = false;
  bool m_applicationSheet = false;
  bool m_restoreAllowed = false;
  bool m_clientProfile = false;
  bool m_refreshPreview = false;
  bool m_colorOptimizerRunning = false;
  HWND m_toolTip = nullptr;
  int m_toolTipControl = 0;
};
