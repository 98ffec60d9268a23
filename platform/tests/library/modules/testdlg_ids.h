// Ids of the test dialog of ZoTestDlg.dll (testdlg.rc), shared with the window tests.
#pragma once

#define IDD_JOBSETTINGS 100
#define IDD_PAGE_ONE 110
#define IDD_PAGE_TWO 111
#define IDD_PAGE_THREE 112
#define IDD_SIXTY 120
#define IDD_COMMON 130
#define IDC_SPIN 1301
#define IDC_SLIDER 1302
#define IDC_PROGRESS 1303
#define IDC_NAME 1001
#define IDC_COPIES 1002
#define IDC_COLLATE 1003
#define IDC_STAPLE 1004
#define IDC_PORTRAIT 1005
#define IDC_LANDSCAPE 1006
#define IDC_PAPER 1007
#define IDC_TRAYS 1008
#define IDC_PAGE_CHECK 1101
#define IDC_PAGE_EDIT 1102
