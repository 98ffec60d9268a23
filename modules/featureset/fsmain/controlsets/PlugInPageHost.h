// PlugInPageHost: the modal dialog in which the Plug-ins tab shows the settings page of a
// plug-in module that has a control-set collection of its own. The host places the page's
// panel in its client area, puts OK and Cancel below it in the font of the dialog language,
// gives it the module's title, leaves and applies the page on OK (a page that refuses the
// leaving keeps the host open) and routes help to the resource module.
//
// The caller fills printer data, page (control set 0 of the module's collection for the
// document sheet) and module before DoModal; none of them is owned. One host per settings
// run, on the thread of the sheet.
#pragma once

#include <windows.h>

#include <cstdint>

#include "win/window.h"

class CApiControlSet;
class CApiPlugInModule_110;
class CApiPrinterData;

class PlugInPageHost {
 public:
  // Clears the page and module links and takes the operating system's Vista flag.
  PlugInPageHost();
  ~PlugInPageHost();
  PlugInPageHost(const PlugInPageHost&) = delete;
  PlugInPageHost& operator=(const PlugInPageHost&) = delete;

  // Runs template 3101 of the template module (the tab's resource module) over parent; the
  // dialog's result (always 0) is not used.
  static void DoModal(PlugInPageHost* host, HMODULE templateModule, HWND parent);

  CApiPrinterData* printerData = nullptr;
  CApiControlSet* page = nullptr;
  CApiPlugInModule_110* module = nullptr;

  HWND Window() const { return m_hWnd; }
  uint16_t PointSize() const { return m_nPointSize; }
  uint32_t CharSet() const { return m_nCharSet; }
  const WCHAR* FaceName() const { return m_szFaceName; }

  // The id of the static control the host adds under the page.
  static constexpr int kPictureControl = 5080;

 private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR Dispatch(PlugInPageHost* host, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog();
  uint16_t DialogLanguage();
  void SetupLanguageFont(uint16_t language);
  bool IsSegoeUILanguage(uint16_t language) const;
  bool ShowBigHelp(const HELPINFO* help, int defaultContext);
  void ShowSmallHelp(HWND window, int helpId);

  HWND m_hWnd = nullptr;
  bool m_bVistaOrLater = false;
  HFONT m_hFont = nullptr;
  uint16_t m_nPointSize = 8;
  uint32_t m_nCharSet = DEFAULT_CHARSET;
  WCHAR m_szFaceName[LF_FACESIZE] = {};
};
