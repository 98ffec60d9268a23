// Windows, window classes, messages and their loops, timers, focus and painting: the window
// manager of the platform. Windows live in one process-wide table behind HWND handles; each
// belongs to the thread that created it, and its procedure runs only on that thread.
//
// Threads: SendMessage to a window of the calling thread calls its procedure at once. To a
// window of another thread it queues the message for that thread and waits until the
// thread's message loop (GetMessage, PeekMessage, a modal loop, or a SendMessage of its own
// that waits) has handled it; while waiting, the sender handles messages sent to its own
// windows, so two threads sending to each other do not deadlock. A thread that runs no
// loop cannot answer: after the cross-thread send time (platform/ui.h, 5 s unless set) the
// send gives up, answers 0 with ERROR_TIMEOUT and leaves a debug line. A send to a thread
// that has ended fails at once (ERROR_INVALID_WINDOW_HANDLE). PostMessage queues from any
// thread and never waits.
//
// Loops: GetMessage and PeekMessage first handle the messages sent from other threads,
// then answer posted messages in order, then WM_QUIT (after PostQuitMessage, once the
// posted messages are gone), then WM_PAINT for a window of the thread that needs painting,
// then WM_TIMER for a timer that is due.
//
// Geometry is in pixels of a 96-dpi screen of 1024 x 768. A child's rectangle is kept in
// its parent's client coordinates, a top-level window's in screen coordinates.
#pragma once

#include "win/types.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/resources.h"
#include "win/system.h"

typedef DWORD_PTR* PDWORD_PTR;
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);
typedef BOOL(CALLBACK* PROPENUMPROCW)(HWND, LPCWSTR, HANDLE);

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_NOTIFYFORMAT 0x0055
// WM_NOTIFYFORMAT: a control asks its parent (NF_QUERY) whether it wants the A or the W form
// of the notifications that carry texts; DefWindowProc answers by IsWindowUnicode.
#define NFR_ANSI 1
#define NFR_UNICODE 2
#define NF_QUERY 3
#define NF_REQUERY 4
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define ICON_SMALL 0
#define ICON_BIG 1
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_ENTERIDLE 0x0121
#define WM_CHANGEUISTATE 0x0127
#define WM_UPDATEUISTATE 0x0128
#define WM_QUERYUISTATE 0x0129
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MOUSEWHEEL 0x020A
#define WM_PARENTNOTIFY 0x0210
#define WM_CAPTURECHANGED 0x0215
#define WM_EXITSIZEMOVE 0x0232
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_HOTKEY 0x0312
#define WM_PRINTCLIENT 0x0318
#define WM_USER 0x0400
#define WM_APP 0x8000

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_CHILDWINDOW WS_CHILD
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_MDICHILD 0x00000040L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_RIGHT 0x00001000L
#define WS_EX_RTLREADING 0x00002000L
#define WS_EX_LEFTSCROLLBAR 0x00004000L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_NOINHERITLAYOUT 0x00100000L
#define WS_EX_LAYOUTRTL 0x00400000L
#define WS_EX_NOACTIVATE 0x08000000L

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

// Long slots of a window (Get/SetWindowLongPtr) and of a dialog (the DWLP_ offsets into
// its DLGWINDOWEXTRA bytes).
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
#define GWL_WNDPROC GWLP_WNDPROC
#define GWL_HINSTANCE GWLP_HINSTANCE
#define GWL_ID GWLP_ID
#define GWL_USERDATA GWLP_USERDATA
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16
#define DLGWINDOWEXTRA 30
#define GCLP_HBRBACKGROUND (-10)
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCLP_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCW_ATOM (-32)

// GetWindow relations.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_ENABLEDPOPUP 6
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define SW_FORCEMINIMIZE 11

// SetWindowPos.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define HWND_MESSAGE ((HWND)-3)
#define HWND_BROADCAST ((HWND)0xffff)
#define CW_USEDEFAULT ((int)0x80000000)

// Message loops and queues.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002
#define SMTO_NORMAL 0x0000
#define SMTO_BLOCK 0x0001
#define SMTO_ABORTIFHUNG 0x0002
#define QS_ALLINPUT 0x04FF

// Virtual keys.
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F4 0x73
#define KEYEVENTF_EXTENDEDKEY 0x0001
#define KEYEVENTF_KEYUP 0x0002
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008

// WM_ACTIVATE, WM_SIZE, WM_NCHITTEST, WM_SYSCOMMAND.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
#define SIZE_RESTORED 0
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define SC_CLOSE 0xF060
#define SC_CONTEXTHELP 0xF180
#define MA_ACTIVATE 1
#define MA_NOACTIVATE 3

// System colours (GetSysColor) of the classic look.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DHILIGHT 20
#define COLOR_3DHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28

// System metrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXFIXEDFRAME 7
#define SM_CYFIXEDFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXDRAG 68
#define SM_CYDRAG 69

// Cursors and icons of the system (LoadCursor/LoadIcon with a null instance).
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDC_HELP MAKEINTRESOURCEW(32651)
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

// The error of a window handle that names no window.
#ifndef ERROR_INVALID_WINDOW_HANDLE
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#endif
#define ERROR_INVALID_MENU_HANDLE 1401L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_WINDOW_OF_OTHER_THREAD 1408L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_INVALID_INDEX 1413L
#define ERROR_CONTROL_ID_NOT_FOUND 1421L
#define ERROR_TLW_WITH_WSCHILD 1406L
#define ERROR_INVALID_THREAD_ID 1444L
#define ERROR_INVALID_DWP_HANDLE 1405L

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *PMSG, *LPMSG;

typedef struct tagWNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
} WNDCLASSW, *PWNDCLASSW, *LPWNDCLASSW;

typedef struct tagWNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASSA, *PWNDCLASSA, *LPWNDCLASSA;

typedef struct tagWNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
} WNDCLASSEXW, *PWNDCLASSEXW, *LPWNDCLASSEXW;

typedef struct tagCREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTW, *LPCREATESTRUCTW;

typedef struct tagWINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
} WINDOWPOS, *LPWINDOWPOS, *PWINDOWPOS;

typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

// The head of every WM_NOTIFY record.
typedef struct tagNMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
} NMHDR, *LPNMHDR;

typedef struct tagHELPINFO {
  UINT cbSize;
  int iContextType;
  int iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  POINT MousePos;
} HELPINFO, *LPHELPINFO;
#define HELPINFO_WINDOW 0x0001
#define HELPINFO_MENUITEM 0x0002

typedef struct tagMINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
} MINMAXINFO, *LPMINMAXINFO;

static_assert(sizeof(MSG) == 48 && sizeof(WNDCLASSW) == 72 && sizeof(WNDCLASSEXW) == 80);
static_assert(sizeof(CREATESTRUCTW) == 80 && sizeof(WINDOWPOS) == 40 && sizeof(PAINTSTRUCT) == 72);
static_assert(sizeof(NMHDR) == 24 && sizeof(HELPINFO) == 40);

#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

extern "C" {
// Classes. Atoms of registered classes count from 0xC000; the system's classes (#32770
// for dialogs, BUTTON, EDIT, STATIC, LISTBOX, COMBOBOX, SCROLLBAR and the common controls)
// are always there. Registering a name twice for the same instance fails with
// ERROR_CLASS_ALREADY_EXISTS; unregistering a class that still has windows fails with
// ERROR_CLASS_HAS_WINDOWS. Names compare without case.
PLATAPI ATOM WINAPI RegisterClassW(const WNDCLASSW* wc);
PLATAPI ATOM WINAPI RegisterClassA(const WNDCLASSA* wc);
PLATAPI ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc);
PLATAPI BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE instance);
PLATAPI BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance);
PLATAPI BOOL WINAPI GetClassInfoW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSW wc);
PLATAPI BOOL WINAPI GetClassInfoExW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSEXW wc);
PLATAPI int WINAPI GetClassNameW(HWND window, LPWSTR name, int size);
PLATAPI int WINAPI GetClassNameA(HWND window, LPSTR name, int size);
PLATAPI ULONG_PTR WINAPI GetClassLongPtrW(HWND window, int index);
PLATAPI ULONG_PTR WINAPI SetClassLongPtrW(HWND window, int index, LONG_PTR value);

// Windows. The class name may be an atom (MAKEINTATOM). A child needs a parent
// (ERROR_TLW_WITH_WSCHILD otherwise); its menu argument is its id. The window gets
// WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE (a -1 answer destroys it and CreateWindowEx answers
// null), then WM_SIZE and WM_MOVE; a child sends its parent WM_PARENTNOTIFY unless
// WS_EX_NOPARENTNOTIFY. WS_VISIBLE shows it at the end. x = CW_USEDEFAULT places a top-level
// window at (64, 64) with a size of 400 x 300 when cx is CW_USEDEFAULT too.
// Right-to-left layout: a window with WS_EX_LAYOUTRTL has its client origin at the top right,
// x growing to the left. Its children are placed in those coordinates (CreateWindowEx,
// SetWindowPos, MoveWindow: x is the distance of the child's right edge from the parent's
// right client edge; a size change keeps that edge), keep them when the parent's width changes,
// and inherit the layout unless the parent has WS_EX_NOINHERITLAYOUT. Its frame is mirrored
// (caption text at the right, a vertical scroll bar at the left) and its paint DCs have
// LAYOUT_RTL. ClientToScreen, ScreenToClient and ChildWindowFromPoint map a point pixel for
// pixel (client x = client width - 1 - pixels from the left edge), so mouse messages carry
// the mirrored coordinates GDI draws at; MapWindowPoints given two points between a mirrored
// and an unmirrored window maps them as a RECT, swapping its left and right.
PLATAPI HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
PLATAPI HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Destroys the window, its owned windows and its children (children after their parent's
// WM_DESTROY, WM_NCDESTROY last); only the owner thread may (ERROR_ACCESS_DENIED).
PLATAPI BOOL WINAPI DestroyWindow(HWND window);
PLATAPI BOOL WINAPI IsWindow(HWND window);
PLATAPI BOOL WINAPI IsChild(HWND parent, HWND window);
PLATAPI BOOL WINAPI IsWindowVisible(HWND window);
PLATAPI BOOL WINAPI IsWindowEnabled(HWND window);
PLATAPI BOOL WINAPI IsWindowUnicode(HWND window);
PLATAPI BOOL WINAPI ShowWindow(HWND window, int command);
PLATAPI BOOL WINAPI EnableWindow(HWND window, BOOL enable);
PLATAPI BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
PLATAPI BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
PLATAPI BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
PLATAPI BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
PLATAPI BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
PLATAPI BOOL WINAPI ScreenToClient(HWND window, LPPOINT point);
PLATAPI BOOL WINAPI ClientToScreen(HWND window, LPPOINT point);
PLATAPI int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
PLATAPI HWND WINAPI WindowFromPoint(POINT point);
PLATAPI HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point);
PLATAPI BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text);
PLATAPI BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
PLATAPI int WINAPI GetWindowTextW(HWND window, LPWSTR text, int size);
PLATAPI int WINAPI GetWindowTextA(HWND window, LPSTR text, int size);
PLATAPI int WINAPI GetWindowTextLengthW(HWND window);
PLATAPI int WINAPI GetWindowTextLengthA(HWND window);
PLATAPI LONG_PTR WINAPI GetWindowLongPtrW(HWND window, int index);
PLATAPI LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index);
PLATAPI LONG_PTR WINAPI SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
PLATAPI LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
PLATAPI LONG WINAPI GetWindowLongW(HWND window, int index);
PLATAPI LONG WINAPI SetWindowLongW(HWND window, int index, LONG value);
PLATAPI LONG WINAPI GetWindowLongA(HWND window, int index);
PLATAPI LONG WINAPI SetWindowLongA(HWND window, int index, LONG value);
PLATAPI DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD process);
// Relations: GetParent answers the parent of a child and the owner of a top-level window.
PLATAPI HWND WINAPI GetParent(HWND window);
PLATAPI HWND WINAPI SetParent(HWND window, HWND newParent);
PLATAPI HWND WINAPI GetAncestor(HWND window, UINT flags);
PLATAPI HWND WINAPI GetWindow(HWND window, UINT relation);
PLATAPI HWND WINAPI GetTopWindow(HWND window);
PLATAPI HWND WINAPI GetNextWindow(HWND window, UINT relation);
PLATAPI HWND WINAPI GetDesktopWindow(void);
PLATAPI HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName);
PLATAPI HWND WINAPI FindWindowExW(HWND parent, HWND after, LPCWSTR className, LPCWSTR windowName);
PLATAPI BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM param);
PLATAPI BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param);
PLATAPI BOOL WINAPI EnumThreadWindows(DWORD thread, WNDENUMPROC proc, LPARAM param);
// Properties: named handles kept with a window until removed or the window is destroyed.
PLATAPI BOOL WINAPI SetPropW(HWND window, LPCWSTR name, HANDLE data);
// The help context a window's WM_HELP carries after a click in context-help mode (0: none).
PLATAPI BOOL WINAPI SetWindowContextHelpId(HWND window, DWORD id);
PLATAPI DWORD WINAPI GetWindowContextHelpId(HWND window);
PLATAPI BOOL WINAPI SetPropA(HWND window, LPCSTR name, HANDLE data);
PLATAPI HANDLE WINAPI GetPropW(HWND window, LPCWSTR name);
PLATAPI HANDLE WINAPI GetPropA(HWND window, LPCSTR name);
PLATAPI HANDLE WINAPI RemovePropW(HWND window, LPCWSTR name);
PLATAPI HANDLE WINAPI RemovePropA(HWND window, LPCSTR name);
PLATAPI int WINAPI EnumPropsW(HWND window, PROPENUMPROCW proc);

// Procedures and messages.
PLATAPI LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// As SendMessage, with a limit of its own (in ms) for a window of another thread; answers 0
// on a timeout (ERROR_TIMEOUT) and nonzero with *result set otherwise.
PLATAPI LRESULT WINAPI SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                                           UINT timeout, PDWORD_PTR result);
// Calls the procedure when the window is the caller's; queues it otherwise, without waiting.
PLATAPI BOOL WINAPI SendNotifyMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A null window posts to the calling thread (as PostThreadMessage).
PLATAPI BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI BOOL WINAPI PostThreadMessageW(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI void WINAPI PostQuitMessage(int exitCode);
// Answers FALSE for WM_QUIT, -1 for a window that is not the caller's or is gone, TRUE
// otherwise. A filter window answers that window's (and its children's) messages only.
PLATAPI BOOL WINAPI GetMessageW(LPMSG msg, HWND window, UINT first, UINT last);
PLATAPI BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT first, UINT last);
PLATAPI BOOL WINAPI PeekMessageW(LPMSG msg, HWND window, UINT first, UINT last, UINT remove);
PLATAPI BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT first, UINT last, UINT remove);
PLATAPI BOOL WINAPI WaitMessage(void);
// Posts WM_CHAR for a WM_KEYDOWN of a key that types a character (the message's own
// character in wParam's high word when a test typed it, else the key for letters, digits
// and space; with Ctrl down a letter types its control character, Ctrl+V 0x16).
PLATAPI BOOL WINAPI TranslateMessage(const MSG* msg);
PLATAPI LRESULT WINAPI DispatchMessageW(const MSG* msg);
PLATAPI LRESULT WINAPI DispatchMessageA(const MSG* msg);
PLATAPI BOOL WINAPI InSendMessage(void);
PLATAPI BOOL WINAPI ReplyMessage(LRESULT result);
PLATAPI DWORD WINAPI GetMessagePos(void);
PLATAPI LONG WINAPI GetMessageTime(void);
PLATAPI DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms,
                                               DWORD wakeMask);
PLATAPI UINT WINAPI RegisterWindowMessageW(LPCWSTR name);

// Timers: WM_TIMER to the window (or the procedure, when one is given) every elapse ms
// (at least 10), from the owner thread's loop. A null window makes a thread timer whose id
// the call answers.
PLATAPI UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
PLATAPI BOOL WINAPI KillTimer(HWND window, UINT_PTR id);

// Focus, activation and input state. SetFocus answers the window that had the focus; the
// old focus gets WM_KILLFOCUS, the new WM_SETFOCUS. A disabled window cannot take it.
PLATAPI HWND WINAPI SetFocus(HWND window);
PLATAPI HWND WINAPI GetFocus(void);
PLATAPI HWND WINAPI GetActiveWindow(void);
PLATAPI HWND WINAPI SetActiveWindow(HWND window);
PLATAPI HWND WINAPI GetForegroundWindow(void);
PLATAPI BOOL WINAPI SetForegroundWindow(HWND window);
PLATAPI BOOL WINAPI BringWindowToTop(HWND window);
PLATAPI HWND WINAPI SetCapture(HWND window);
PLATAPI BOOL WINAPI ReleaseCapture(void);
PLATAPI HWND WINAPI GetCapture(void);
PLATAPI SHORT WINAPI GetKeyState(int key);
PLATAPI SHORT WINAPI GetAsyncKeyState(int key);
// A key pressed by a program: WM_KEYDOWN/WM_KEYUP posted to the focus window; a key press
// that is a registered hot key with the modifier keys held now is taken by it (RegisterHotKey).
PLATAPI void WINAPI keybd_event(BYTE key, BYTE scan, DWORD flags, ULONG_PTR extra);
PLATAPI BOOL WINAPI MessageBeep(UINT type);
PLATAPI HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name);
PLATAPI HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
PLATAPI HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name);
PLATAPI HCURSOR WINAPI SetCursor(HCURSOR cursor);
PLATAPI HCURSOR WINAPI GetCursor(void);
PLATAPI int WINAPI ShowCursor(BOOL show);
PLATAPI BOOL WINAPI GetCursorPos(LPPOINT point);
PLATAPI BOOL WINAPI SetCursorPos(int x, int y);
// The cursor confined to a rectangle of screen coordinates (right and bottom exclusive, cut to
// the screen; the cursor is moved into it at once), or freed with null. While it is set, every
// cursor position (SetCursorPos, the test layer's mouse input) is held inside it. GetClipCursor
// answers the rectangle, the screen's when the cursor is free. A rectangle that misses the
// screen, or an empty one, fails with ERROR_INVALID_PARAMETER and keeps the previous one.
PLATAPI BOOL WINAPI ClipCursor(const RECT* rect);
PLATAPI BOOL WINAPI GetClipCursor(LPRECT rect);
PLATAPI BOOL WINAPI DestroyIcon(HICON icon);
// Hot keys, system-wide: a key combination registered by one thread is taken from every
// key press of the process (keybd_event, the test layer's user keys) before any focus window
// sees it, and WM_HOTKEY (wParam the id, lParam the modifiers in the low word and the virtual
// key in the high word) is posted to the registering window, or to the registering thread
// (window null) when none was given. A combination registered twice, or an id a window
// (thread) already uses, fails with ERROR_HOTKEY_ALREADY_REGISTERED; a window of another
// thread with ERROR_WINDOW_OF_OTHER_THREAD. A window's hot keys go with the window. Only
// the registering thread can unregister (ERROR_HOTKEY_NOT_REGISTERED otherwise).
#define MOD_ALT 0x0001
#define MOD_CONTROL 0x0002
#define MOD_SHIFT 0x0004
#define MOD_WIN 0x0008
#define MOD_NOREPEAT 0x4000
#define ERROR_HOTKEY_ALREADY_REGISTERED 1409L
#define ERROR_HOTKEY_NOT_REGISTERED 1419L
PLATAPI BOOL WINAPI RegisterHotKey(HWND window, int id, UINT modifiers, UINT key);

// The clipboard, one for the process: a thread opens it (FALSE while another thread has it
// open), EmptyClipboard frees what it held, SetClipboardData hands it a GlobalAlloc block
// (its own from then on) and GetClipboardData answers the block of a format (null when the
// clipboard is not open or holds none). CF_UNICODETEXT is what an edit control pastes.
#define CF_TEXT 1
#define CF_UNICODETEXT 13
PLATAPI BOOL WINAPI OpenClipboard(HWND owner);
PLATAPI BOOL WINAPI CloseClipboard(void);
PLATAPI BOOL WINAPI EmptyClipboard(void);
PLATAPI HANDLE WINAPI SetClipboardData(UINT format, HANDLE data);
PLATAPI HANDLE WINAPI GetClipboardData(UINT format);
PLATAPI BOOL WINAPI IsClipboardFormatAvailable(UINT format);
PLATAPI BOOL WINAPI UnregisterHotKey(HWND window, int id);

// Painting. InvalidateRect marks the rectangle (null: the client area) for the next
// WM_PAINT; UpdateWindow sends it at once when needed. BeginPaint answers a DC whose origin
// is the client area's top-left over the window's own pixels, clipped to the client area,
// and validates the window; WM_ERASEBKGND is sent first when the invalidation asked for it.
// GetSysColor and GetSysColorBrush answer the colours of the classic look.
PLATAPI BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
PLATAPI BOOL WINAPI ValidateRect(HWND window, const RECT* rect);
PLATAPI BOOL WINAPI UpdateWindow(HWND window);
PLATAPI BOOL WINAPI RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
PLATAPI BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
PLATAPI HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint);
PLATAPI BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint);
PLATAPI HDC WINAPI GetWindowDC(HWND window);
PLATAPI BOOL WINAPI RectVisible(HDC hdc, const RECT* rect);
PLATAPI DWORD WINAPI GetSysColor(int index);
PLATAPI HBRUSH WINAPI GetSysColorBrush(int index);
PLATAPI int WINAPI GetSystemMetrics(int index);

// System parameters: SPI_GETNONCLIENTMETRICS only (cbSize and the size argument 504, the
// structure with iPaddedBorderWidth): the metrics of GetSystemMetrics and the fonts of the
// classic look (captions bold, the menu, status and message fonts regular; "Segoe UI",
// 9 points at 96 pixels per inch). Any other action, or a wrong size, fails with
// ERROR_INVALID_PARAMETER; an action that is not built is named once on the debug output.
#define SPI_GETNONCLIENTMETRICS 0x0029
typedef struct tagNONCLIENTMETRICSW {
  UINT cbSize;
  int iBorderWidth;
  int iScrollWidth;
  int iScrollHeight;
  int iCaptionWidth;
  int iCaptionHeight;
  LOGFONTW lfCaptionFont;
  int iSmCaptionWidth;
  int iSmCaptionHeight;
  LOGFONTW lfSmCaptionFont;
  int iMenuWidth;
  int iMenuHeight;
  LOGFONTW lfMenuFont;
  LOGFONTW lfStatusFont;
  LOGFONTW lfMessageFont;
  int iPaddedBorderWidth;
} NONCLIENTMETRICSW, *LPNONCLIENTMETRICSW;
static_assert(sizeof(NONCLIENTMETRICSW) == 504);
PLATAPI BOOL WINAPI SystemParametersInfoW(UINT action, UINT size, PVOID data, UINT flags);
PLATAPI BOOL WINAPI DrawFocusRect(HDC hdc, const RECT* rect);
PLATAPI BOOL WINAPI DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags);
PLATAPI BOOL WINAPI FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
PLATAPI BOOL WINAPI InvertRect(HDC hdc, const RECT* rect);

// Rectangles.
PLATAPI BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom);
PLATAPI BOOL WINAPI SetRectEmpty(LPRECT rect);
PLATAPI BOOL WINAPI IsRectEmpty(const RECT* rect);
PLATAPI BOOL WINAPI CopyRect(LPRECT to, const RECT* from);
PLATAPI BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy);
PLATAPI BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy);
PLATAPI BOOL WINAPI PtInRect(const RECT* rect, POINT point);
PLATAPI BOOL WINAPI IntersectRect(LPRECT out, const RECT* a, const RECT* b);
PLATAPI BOOL WINAPI UnionRect(LPRECT out, const RECT* a, const RECT* b);
PLATAPI BOOL WINAPI EqualRect(const RECT* a, const RECT* b);
}

#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_ADJUST 0x2000
#define RDW_INVALIDATE 0x0001
#define RDW_ERASE 0x0004
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define MAKEINTATOM(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
