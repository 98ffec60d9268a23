// The entry points of the outside resource module (VZRcQX64.dll) that the tabs, panels and
// dialogs look up by name each time they need one, and call only when present. The callers
// use no result. The collection passed is the caller's, through which the module may reach
// the printer data.
#pragma once

#include <windows.h>

class CApiCtrlSetCollection;

// Moves and resizes the controls of a dialog or panel for the user-interface language, once
// its controls exist.
constexpr char kReLayOutDlgControls[] = "ReLayOutDlg_Controls";
using ReLayOutDlgControlsFn = BOOL (*)(HWND dialog, int dialogId, CApiCtrlSetCollection* collection);
// The context help of a control (WM_CONTEXTMENU).
constexpr char kCallSmallHelp[] = "CallSmallHelp";
using CallSmallHelpFn = BOOL (*)(HWND window, int helpId, CApiCtrlSetCollection* collection);
// The help of a dialog or panel (WM_HELP): the help information's item window and control id.
constexpr char kCallBigHelp[] = "CallBigHelp";
using CallBigHelpFn = BOOL (*)(HWND item, int helpContext, int controlId, CApiCtrlSetCollection* collection);
