// CLoginDlg: the object behind one policy-manager login. The settings object fills it, runs
// RunLogin and copies the login and the policies back: an automatic connection with stored or
// Windows credentials where that is allowed, else the modal login dialog, in which each Log in
// press is one connection attempt through the server's outside client library.
#pragma once

#include <windows.h>

#include "qvpolicymgr/PolicyClientLayout.h"
#include "settings/QvPolicyMgrDlg.h"

class CLoginDlg : public CQvPolicyMgrDlg {
 public:
  static constexpr size_t kTokenUnits = 260;
  static constexpr size_t kHelpBytes = 260;

  // helpPath: the driver's compiled help file (null: none).
  CLoginDlg(HINSTANCE module, const char* helpPath);
  ~CLoginDlg() override;

  // True when the user is logged in.
  [[nodiscard]] bool RunLogin(HWND parent);
  // One connection attempt: library, input checks, client, token, policies, storing. 0 on
  // success, else a result of policyresult.
  [[nodiscard]] uint32_t ConnectToServer();

 private:
  [[nodiscard]] uint32_t CreateClient(HMODULE library);
  [[nodiscard]] uint32_t ReadServerPolicies(PolicyClient* client);
  [[nodiscard]] bool StoreLogin();
  static void GetWindowsUserName(WCHAR* buffer, size_t capacity);

  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR OnMessage(CLoginDlg* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND window);
  void CenterOnParent();
  void OnCommand(WPARAM wParam);
  void ShowHelp();
  void SaveClientCredentials();
  void WriteDoNotAskAgain();
  void UpdateLoginButton();

  HWND m_parent = nullptr;
  WCHAR m_token[kTokenUnits] = {};
  HMODULE m_library = nullptr;
  PolicyClient* m_client = nullptr;
  DazezezoGetInstanceFn m_entry = nullptr;
  char m_helpPath[kHelpBytes] = {};
};
