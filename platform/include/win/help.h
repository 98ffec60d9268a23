// Help viewers: HTML Help and WinHelp. This system shows no help; every call is recorded
// (platform::HelpCallLog in platform/ui.h) and answered as a help viewer that took the
// request: HtmlHelp answers no window, WinHelp answers TRUE.
#pragma once

#include "win/window.h"

// HtmlHelp commands.
#define HH_DISPLAY_TOPIC 0x0000
#define HH_HELP_FINDER 0x0000
#define HH_DISPLAY_TOC 0x0001
#define HH_DISPLAY_INDEX 0x0002
#define HH_DISPLAY_SEARCH 0x0003
#define HH_DISPLAY_TEXT_POPUP 0x000E
#define HH_HELP_CONTEXT 0x000F
#define HH_TP_HELP_CONTEXTMENU 0x0010
#define HH_TP_HELP_WM_HELP 0x0011
#define HH_CLOSE_ALL 0x0012

// The popup of HH_DISPLAY_TEXT_POPUP (72 bytes on 64-bit Windows).
typedef struct tagHH_POPUP {
  int cbStruct;
  HINSTANCE hinst;
  UINT idString;
  LPCSTR pszText;
  POINT pt;
  COLORREF clrForeground;
  COLORREF clrBackground;
  RECT rcMargins;
  LPCSTR pszFont;
} HH_POPUP;
static_assert(sizeof(HH_POPUP) == 72, "HH_POPUP is 72 bytes on 64-bit Windows");

// WinHelp commands.
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
#define HELP_HELPONHELP 0x0004
#define HELP_CONTEXTPOPUP 0x0008
#define HELP_CONTEXTMENU 0x000A
#define HELP_FINDER 0x000B
#define HELP_WM_HELP 0x000C

PLATAPI HWND WINAPI HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);
PLATAPI HWND WINAPI HtmlHelpA(HWND caller, LPCSTR file, UINT command, DWORD_PTR data);
PLATAPI BOOL WINAPI WinHelpW(HWND window, LPCWSTR file, UINT command, ULONG_PTR data);
PLATAPI BOOL WINAPI WinHelpA(HWND window, LPCSTR file, UINT command, ULONG_PTR data);
