// The stand-alone printer chooser (CUpdSelectDlg): a modal dialog in which the user takes the
// printer used last, types an address or host name, or picks a device a search found. OK
// checks that the device answers, makes its Standard TCP/IP port when the spooler has none of
// that name, switches the printer to it, and, when the user ticked Add, adds a printer of its
// own for the device's model. A binding the spooler refuses is told and the dialog stays open
// on the printer's old port; every search is stopped and joined before the dialog ends.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chooser/ChooserUtil.h"
#include "chooser/DeviceQueries.h"
#include "chooser/Discovery.h"
#include "chooser/ModelLists.h"
#include "uikit/DialogBinding.h"

class CPrinterData;

namespace selectdlg {
// Templates: before Windows Vista, from Vista on, right to left.
constexpr int kTemplateOlder = 134, kTemplate = 135, kTemplateRtl = 827;
// Controls.
constexpr int kHeading = 1008, kSubheading = 1009, kLastKnownRadio = 1014, kLastKnownLabel = 1037;
constexpr int kTypedRadio = 1010, kAddressEdit = 1013, kSearchRadio = 1011, kFoundList = 1019;
constexpr int kAddPrinter = 1036, kProgress = 1025, kRefresh = 3, kInformationFrame = 1021, kLogo = 1942;
constexpr int kInfoLines[6] = {1020, 1022, 1024, 1026, 1027, 1028};
// The maker's logo beside OK and Cancel (the chooser's own, drawn over the dialog's colour).
constexpr int kLogoPicture = 150;
// The help topics' kind of this dialog (chooser::HelpTopic).
constexpr int kHelpKind = 6;
// Selection modes.
constexpr int kModeTyped = 0, kModeSearch = 1, kModeLastKnown = 2;
// What the caller passes as its mode when a Cancel is not to be recorded.
constexpr int kCallerKeepsCancel = 1;
// The user value a Cancel records.
constexpr char kCancelValue[] = "UniversalDriverCancel";
// Resource strings.
constexpr uint32_t kHeadingText = 8400, kSubheadingText = 8401, kLastKnownText = 8425, kAddPrinterText = 8417;
constexpr uint32_t kPortChangeJapanese = 8431;
// The vendor objects asked for a device's host name, serial number and model (under the
// maker's enterprise number; the host name also under the second one).
constexpr char kHostNameObject[] = ".40.10.1.1.5.1", kSecondHostNameObject[] = ".1.3.5.4.2.0";
constexpr char kSerialObject[] = ".43.5.1.1.28.1", kModelObject[] = ".43.5.1.1.1.1";
}  // namespace selectdlg

class CUpdSelectDlg : public CBoundDialog {
 public:
  CUpdSelectDlg();
  ~CUpdSelectDlg() override;

  // 1 after OK (the printer bound to the device), 0 after Cancel, -1 when the dialog cannot be
  // made.
  int DoModal(HWND parent, HINSTANCE module, CPrinterData* printer, int callerMode);
  static int TemplateFor(uint16_t language, bool vistaOrLater);
  // The port name of a device address: the address itself from Windows Vista on; before it
  // "IP_" and a dotted IPv4 address, a host name unchanged.
  static std::u16string PortNameFor(const std::u16string& address, bool vistaOrLater);
  // The address of the last known port: from Vista on the port text; before it the address
  // after a leading "IP_" when that is a dotted IPv4 address, else the port text.
  static std::u16string AddressOfPort(const std::u16string& port, bool vistaOrLater);
  // The name of the printer added for the device (empty when none was added).
  const std::u16string& AddedPrinter() const { return m_added; }
  int Mode() const { return m_mode; }

 private:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInitDialog();
  void ReadLastKnown();
  INT_PTR OnCommand(int id, int code);
  void OnNotify(const NMHDR* header);
  void SetMode(int mode);
  void StartDiscovery();
  void StopDiscovery();
  void StartProgress();
  void StopProgress();
  void OnFound(WPARAM wParam, LPARAM lParam);
  void OnColumnClick(int column);
  void ClearInformation();
  void ShowDeviceInfo(const std::string& name, const std::string& address, bool bySnmp);
  std::u16string SelectedAddress() const;
  // Whether the typed text can be an address and, when echoes can be sent, answers one; else
  // the user is told and the edit emptied.
  bool CheckTyped(const std::u16string& text);
  bool Answers(const std::u16string& address) const;
  void Warn(uint32_t text) const;
  // The end work of OK: port, binding, the printer of its own; false (the user told) when the
  // printer could not be bound.
  bool BindChosen(const std::u16string& address);
  bool AddPrinterForDevice(const std::u16string& address, const std::u16string& port);
  // The host address the spooler's port monitor keeps for a port (HostName, else IPAddress).
  std::u16string PortHostAddress(const std::u16string& port) const;
  void OnPaint();
  void EnableOk(bool on) const;
  std::u16string Text(uint32_t id) const;
  std::string Narrow(const std::u16string& text) const;
  std::u16string Wide(const std::string& text) const;

  HWND m_parent = nullptr;
  HINSTANCE m_module = nullptr;
  CPrinterData* m_printer = nullptr;
  int m_callerMode = 0;
  int m_result = 0;
  uint32_t m_codePage = 0;
  uint16_t m_language = 0;
  bool m_rightToLeft = false;
  bool m_vista = true;
  bool m_oem = false;
  std::u16string m_title, m_hint, m_libraryPath;
  chooser::Communities m_communities;
  int m_mode = selectdlg::kModeTyped;
  bool m_addPrinter = false;
  bool m_searchStarted = false;
  bool m_running = false;
  bool m_reachable = false;
  bool m_cancelled = false;
  std::u16string m_lastName, m_lastPort, m_lastAddress;
  std::vector<modellists::ListedModel> m_models;
  std::unique_ptr<chooser::DiscoveryWorker> m_worker;
  std::unique_ptr<chooser::FoundDevices> m_found;
  bool m_descending[3] = {false, false, false};
  HFONT m_font = nullptr;
  HBITMAP m_logo = nullptr;
  std::u16string m_added;
};
