// The common property-sheet host (compstui): the contract between the printing system's
// sheet host and a printer driver's user-interface entry points (DrvDocumentPropertySheets,
// DrvDevicePropertySheets), in the Windows x64 layout.
//
// CommonPropertySheetUIW calls the driver's function with the reasons, in order:
// PROPSHEETUI_REASON_INIT (the driver adds its pages through pfnComPropSheet), then
// PROPSHEETUI_REASON_GET_INFO_HEADER (it names the sheet), then the sheet runs (a property
// sheet of the pages added), then PROPSHEETUI_REASON_SET_RESULT with CPSUI_OK or
// CPSUI_CANCEL, then PROPSHEETUI_REASON_DESTROY (lParam TRUE after OK). A failed INIT (an
// answer of 0 or less) skips to DESTROY. Each page of a COMPROPSHEETUI is a DLGPAGE with the
// driver's dialog procedure and a template of hInstCaller; its WM_INITDIALOG gets a
// PROPSHEETPAGE whose lParam is the COMPROPSHEETUI's UserData. When the pages have applied
// (OK or Apply), the COMPROPSHEETUI's pfnCallBack gets CPSUICB_REASON_APPLYNOW; an answer of
// CPSUICB_ACTION_NO_APPLY_EXIT keeps the sheet open. A function may add another through
// CPSFUNC_ADD_PFNPROPSHEETUIW (lParam1 the function, lParam2 its lParamInit): that one gets
// INIT at once and adds its pages to the same sheet, is not asked GET_INFO_HEADER, and gets
// SET_RESULT and DESTROY before the function that added it. The caption is the header's
// pTitle, followed by " Default" (PSUIHDRF_DEFTITLE) and " Properties" (PSUIHDRF_PROPTITLE)
// unless PSUIHDRF_EXACT_PTITLE.
#pragma once

#include "win/printui.h"
#include "win/prsht.h"

typedef LONG_PTR(CALLBACK* PFNCOMPROPSHEET)(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2);

struct _PROPSHEETUI_INFO {
  WORD cbSize;
  WORD Version;
  WORD Flags;
  WORD Reason;
  HANDLE hComPropSheet;
  PFNCOMPROPSHEET pfnComPropSheet;
  LPARAM lParamInit;
  ULONG_PTR UserData;
  ULONG_PTR Result;
};
typedef LONG(CALLBACK* PFNPROPSHEETUI)(PPROPSHEETUI_INFO info, LPARAM lParam);

#define PROPSHEETUI_INFO_VERSION 0x0100
#define PROPSHEETUI_REASON_INIT 0
#define PROPSHEETUI_REASON_GET_INFO_HEADER 1
#define PROPSHEETUI_REASON_DESTROY 2
#define PROPSHEETUI_REASON_SET_RESULT 3
#define PROPSHEETUI_REASON_GET_ICON 4
#define PROPSHEETUI_REASON_BEFORE_INIT 5

typedef struct _PROPSHEETUI_INFO_HEADER {
  WORD cbSize;
  WORD Flags;
  LPWSTR pTitle;
  HWND hWndParent;
  HINSTANCE hInst;
  union {
    HICON hIcon;
    ULONG_PTR IconID;
  };
} PROPSHEETUI_INFO_HEADER, *PPROPSHEETUI_INFO_HEADER;
#define PSUIHDRF_OBSOLETE 0x0001
#define PSUIHDRF_NOAPPLYNOW 0x0002
#define PSUIHDRF_PROPTITLE 0x0004
#define PSUIHDRF_USEHICON 0x0008
#define PSUIHDRF_DEFTITLE 0x0010
#define PSUIHDRF_EXACT_PTITLE 0x0020

typedef struct _SETRESULT_INFO {
  WORD cbSize;
  WORD wReserved;
  HANDLE hSetResult;
  LRESULT Result;
} SETRESULT_INFO, *PSETRESULT_INFO;

#define CPSUI_CANCEL 0
#define CPSUI_OK 1
#define CPSUI_RESTARTWINDOWS 2
#define CPSUI_REBOOTSYSTEM 3
#define ERR_CPSUI_GETLASTERROR (-1)
#define ERR_CPSUI_NO_PROPSHEETPAGE (-16)
#define ERR_CPSUI_TOO_MANY_PROPSHEETPAGES (-17)
#define ERR_CPSUI_INVALID_DLGPAGEIDX (-26)

#define CPSFUNC_ADD_HPROPSHEETPAGE 0
#define CPSFUNC_ADD_PROPSHEETPAGEW 1
#define CPSFUNC_ADD_PCOMPROPSHEETUIA 2
#define CPSFUNC_ADD_PCOMPROPSHEETUIW 3
#define CPSFUNC_ADD_PFNPROPSHEETUIA 4
#define CPSFUNC_ADD_PFNPROPSHEETUIW 5
#define CPSFUNC_DELETE_HCOMPROPSHEET 6
#define CPSFUNC_SET_HSTARTPAGE 7
#define CPSFUNC_GET_PAGECOUNT 8
#define CPSFUNC_SET_RESULT 9
#define CPSFUNC_GET_HPSUIPAGES 10
#define CPSFUNC_LOAD_CPSUI_STRINGA 11
#define CPSFUNC_LOAD_CPSUI_STRINGW 12
#define CPSFUNC_LOAD_CPSUI_ICON 13
#define CPSFUNC_GET_PFNPROPSHEETUI_ICON 14
#define CPSFUNC_ADD_PROPSHEETPAGEA 15
#define CPSFUNC_INSERT_PSUIPAGEA 16
#define CPSFUNC_INSERT_PSUIPAGEW 17
#define CPSFUNC_SET_PSUIPAGE_TITLEA 18
#define CPSFUNC_SET_PSUIPAGE_TITLEW 19
#define CPSFUNC_SET_PSUIPAGE_ICON 20
#define CPSFUNC_SET_DATABLOCK 21
#define CPSFUNC_QUERY_DATABLOCK 22
#define CPSFUNC_SET_DMPUB_HIDEBITS 23
#define CPSFUNC_IGNORE_CPSUI_PSN_APPLY 24
#define CPSFUNC_DO_APPLY_CPSUI 25
#define CPSFUNC_SET_FUSION_CONTEXT 26

// One page of a COMPROPSHEETUI: the driver's dialog procedure and template.
typedef struct _DLGPAGE {
  WORD cbSize;
  WORD Flags;
  DLGPROC DlgProc;
  LPWSTR pTabName;
  ULONG_PTR IconID;
  union {
    WORD DlgTemplateID;
    HANDLE hDlgTemplate;
  };
} DLGPAGE, *PDLGPAGE;
#define DPF_ICONID_AS_HICON 0x0001
#define DPF_USE_HDLGTEMPLATE 0x0002

typedef struct _OPTITEM {
  WORD cbSize;
  BYTE Level;
  BYTE DlgPageIdx;
  DWORD Flags;
  ULONG_PTR UserData;
  LPWSTR pName;
  union {
    LONG Sel;
    LPWSTR pSel;
  };
  union {
    void* pExtChkBox;
    void* pExtPush;
  };
  void* pOptType;
  DWORD HelpIndex;
  BYTE DMPubID;
  BYTE UserItemID;
  WORD wReserved;
  void* pOIExt;
  ULONG_PTR dwReserved[3];
} OPTITEM, *POPTITEM;
#define OPTIF_COLLAPSE 0x00000001
#define OPTIF_HIDE 0x00000002
#define OPTIF_CALLBACK 0x00000004
#define OPTIF_CHANGED 0x00000008
#define OPTIF_CHANGEONCE 0x00000010
#define OPTIF_DISABLED 0x00000020

typedef struct _CPSUICBPARAM {
  WORD cbSize;
  WORD Reason;
  HWND hDlg;
  POPTITEM pOptItem;
  WORD cOptItem;
  WORD Flags;
  POPTITEM pCurItem;
  union {
    LONG OldSel;
    LPWSTR pOldSel;
  };
  ULONG_PTR UserData;
  ULONG_PTR Result;
} CPSUICBPARAM, *PCPSUICBPARAM;
typedef LONG(CALLBACK* _CPSUICALLBACK)(PCPSUICBPARAM param);
#define CPSUICB_REASON_SEL_CHANGED 0
#define CPSUICB_REASON_PUSHBUTTON 1
#define CPSUICB_REASON_ECB_CHANGED 2
#define CPSUICB_REASON_DLGPROC 3
#define CPSUICB_REASON_UNDO_CHANGES 4
#define CPSUICB_REASON_EXTPUSH 5
#define CPSUICB_REASON_APPLYNOW 6
#define CPSUICB_REASON_OPTITEM_SETFOCUS 7
#define CPSUICB_REASON_ITEMS_REVERTED 8
#define CPSUICB_REASON_ABOUT 9
#define CPSUICB_REASON_SETACTIVE 10
#define CPSUICB_REASON_KILLACTIVE 11
#define CPSUICB_ACTION_NONE 0
#define CPSUICB_ACTION_OPTIF_CHANGED 1
#define CPSUICB_ACTION_REINIT_ITEMS 2
#define CPSUICB_ACTION_NO_APPLY_EXIT 3
#define CPSUICB_ACTION_ITEMS_APPLIED 4

typedef struct _COMPROPSHEETUI {
  WORD cbSize;
  WORD Flags;
  HINSTANCE hInstCaller;
  LPWSTR pCallerName;
  ULONG_PTR UserData;
  LPWSTR pHelpFile;
  _CPSUICALLBACK pfnCallBack;
  POPTITEM pOptItem;
  PDLGPAGE pDlgPage;
  WORD cOptItem;
  WORD cDlgPage;
  ULONG_PTR IconID;
  LPWSTR pOptItemName;
  WORD CallerVersion;
  WORD OptItemVersion;
  ULONG_PTR dwReserved[4];
} COMPROPSHEETUI, *PCOMPROPSHEETUI;
#define CPSUIF_UPDATE_PERMISSION 0x0001
#define CPSUIF_ICONID_AS_HICON 0x0002
#define CPSUIF_ABOUT_CALLBACK 0x0004

static_assert(sizeof(PROPSHEETUI_INFO) == 48 && sizeof(PROPSHEETUI_INFO_HEADER) == 40);
static_assert(sizeof(SETRESULT_INFO) == 24 && sizeof(DLGPAGE) == 40 && sizeof(OPTITEM) == 88);
static_assert(sizeof(CPSUICBPARAM) == 64 && sizeof(COMPROPSHEETUI) == 128);
static_assert(offsetof(COMPROPSHEETUI, cOptItem) == 64 && offsetof(COMPROPSHEETUI, IconID) == 72);

extern "C" {
// Runs the sheet of the driver's function as the printing system does (above). *result
// receives CPSUI_OK, CPSUI_CANCEL or a restart code; answers it, or an ERR_CPSUI_ value.
PLATAPI LONG WINAPI CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI function, LPARAM lParam, LPDWORD result);
}

namespace platform {
// Opens a driver's printing-preferences sheet (document true: driverFunction is its
// DrvDocumentPropertySheets, driverHeader a DOCUMENTPROPERTYHEADER*) or printer-properties
// sheet (DrvDevicePropertySheets, a DEVICEPROPERTYHEADER*) as the printing system opens them:
// its own sheet function adds the driver's (CPSFUNC_ADD_PFNPROPSHEETUIW), so the driver's
// header is not asked, the sheet has an Apply button, and the caption is "<printer name>
// Printing Preferences" or "<printer name> Properties". Answers as CommonPropertySheetUIW.
PLATAPI LONG OpenPrinterSheet(HWND owner, PFNPROPSHEETUI driverFunction, LPARAM driverHeader, bool document,
                              LPDWORD result);
}  // namespace platform
