// BaseDlg: the common base of the feature set's dialogs (the about box and its pages, the
// option, administrator, user-box and mailbox dialogs, the panel beside the sheet).
//
// A derived dialog constructs the base, calls Init first thing in its DoModal (or before it
// creates a modeless dialog), chooses its template (mirrored ones by IsRightToLeft) and runs
// it from ResourceModule(). In WM_INITDIALOG it calls SetControlTexts and ReLayOutControls;
// on WM_HELP and WM_CONTEXTMENU it calls CallBigHelp and CallSmallHelp with its dialog id (the
// number of its template in the resource module).
//
// The base binds the dialog to its host (the tab's control-set collection, and through it the
// printer data's model record, setup data, DEVMODE and resource module; none of them owned),
// chooses the dialog language, code page and text font, converts texts between UTF-16 and
// that code page, reaches the resource module's help and layout entry points, draws its
// pictures, and carries the job-buffering rule. Everything runs on the dialog's thread.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "printerdata/DataTypes.h"
#include "win/window.h"

class CApiCtrlSetCollection;
class CApiPrinterData;

// A text-table entry of SetControlTexts: the control gets the string.
struct ControlTextEntry {
  uint16_t controlId;
  uint16_t stringId;
};
// A caption-table entry of SetControlTexts: the string is loaded into the buffer (of
// kCaptionTextChars characters), which becomes the dialog's caption.
struct CaptionTextEntry {
  uint16_t stringId;
  WCHAR* buffer;
};
// A "PNGS" resource of the module decoded into a 32-bit DIB section that the caller deletes,
// transparent pixels composed over the background (by default the dialogs' transparent colour
// RGB(0, 128, 128)); null when the module, the resource or the decoding fails.
HBITMAP LoadPngResource(HMODULE module, uint32_t id, COLORREF background = RGB(0, 128, 128));
// Draws the bitmap at (x, y) in width x height over what the DC holds, with the pixels of the
// transparent colour (CLR_INVALID: the colour of its top-left pixel) left out: a monochrome
// mask (white where transparent) and its inverse combine background and image with SRCAND and
// SRCPAINT (rop SRCCOPY), or the image goes with rop.
void BlitTransparent(HDC dc, int x, int y, int width, int height, HBITMAP source, COLORREF transparent, DWORD rop);

// Where a picture is drawn: its resource id, the control's rectangle in the dialog's client
// coordinates, the offset inside it and the size to draw.
struct PicturePlacement {
  uint32_t pictureId;
  RECT target;
  POINT offset;
  SIZE size;
};

class BaseDlg {
 public:
  // Characters of the wide buffer LoadString fills, and of the texts StripMnemonic takes.
  static constexpr size_t kTextChars = 260;
  // Bytes of the narrow buffer LoadString fills: every character of kTextChars in a
  // double-byte code page, and the terminator.
  static constexpr size_t kNarrowTextBytes = 2 * kTextChars;
  // Characters of a control text and of a caption buffer of SetControlTexts.
  static constexpr size_t kControlTextChars = 400;
  static constexpr size_t kCaptionTextChars = 400;
  // The most WideToNarrow writes.
  static constexpr size_t kNarrowLimit = 16384;
  // Characters of a face name.
  static constexpr size_t kFaceChars = 260;
  // English, the dialog language until Init chooses one.
  static constexpr uint32_t kEnglish = 9;

  // Pointers and handles null, code page 0, language English; the operating-system flags
  // from GetVersionEx.
  BaseDlg();
  // Deletes the text font and the dialog font.
  virtual ~BaseDlg();
  BaseDlg(const BaseDlg&) = delete;
  BaseDlg& operator=(const BaseDlg&) = delete;

  // The string of that id through the printer data into wide (kTextChars characters), and its
  // form in the dialog code page into narrow (narrowBytes). False when either buffer is null
  // or the dialog is not bound.
  virtual bool LoadString(uint32_t id, WCHAR* wide, char* narrow, size_t narrowBytes = kNarrowTextBytes);

  // Binds the dialog: stores the record and parent, takes the model record, setup data and
  // DEVMODE from the collection's printer data, the resource module, then chooses code page,
  // language and fonts. Always true. Called again it re-binds; an existing text font stays.
  bool Init(HWND parent, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection);
  void LoadResourceModule();
  // The dialog language (a setup-data override counts except for Japanese, Korean, Chinese
  // and Hebrew, whose override flag is cleared) and its code page.
  uint32_t SelectCodePage();
  // Face, point size and character set for the dialog language.
  void SetupLanguageFonts();

  // Puts the strings of the text table into the controls (in the text font, made once) and
  // the strings of the caption table into their buffers and the dialog's caption. Either
  // table may be null.
  void SetControlTexts(HWND dialog, const ControlTextEntry* controls, int controlCount,
                       const CaptionTextEntry* captions, int captionCount);
  // Text conversions with the dialog code page (with force and no code page: the system ANSI
  // code page); without code page and force, bytes are widened and characters keep their low
  // byte. The output is always terminated within its capacity (characters, bytes).
  WCHAR* NarrowToWide(WCHAR* out, size_t outChars, const char* in, bool force);
  char* WideToNarrow(char* out, size_t outBytes, const WCHAR* in, bool force);
  // Removes the access-key marker of a control text in place (at most kTextChars - 1
  // characters are looked at): "(&X)" as a whole for the languages that write it so, else
  // the first "&"; a text with "&&" is left alone in the other languages.
  void StripMnemonic(WCHAR* text);
  // The 8-point dialog font (Segoe UI from Vista on), made once.
  HFONT CreateDialogFont(HWND window);

  // The resource module's entry points, looked up at each call and called when present;
  // true.
  bool CallBigHelp(const HELPINFO* help, int dialogId);
  bool CallSmallHelp(HWND window, int dialogId);
  bool ReLayOutControls(HWND dialog, int dialogId);
  // Context help from the printer's help file (HTML Help popup for a .chm, else WinHelp).
  void ShowHelpFile(HWND window, const HELPINFO* help, UINT message, const DWORD* helpMap);

  // A BITMAP resource centred in the control (top-left pixel's colour transparent). False
  // when the work block or the bitmap cannot be had.
  bool DrawBitmapInControl(HWND dialog, const PAINTSTRUCT* paint, uint32_t bitmapId, int controlId);
  void DrawTransparentBitmap(HWND dialog, HDC dc, const PicturePlacement& placement, DWORD rop);
  // A "PNGS" picture at the control's top-left corner at its own size (RGB(0, 128, 128) and
  // transparent pixels leave the background). False only when the work block cannot be had.
  bool DrawPngInControl(HWND dialog, const PAINTSTRUCT* paint, uint32_t pictureId, int controlId);
  void DrawPng(HWND dialog, HDC dc, const PicturePlacement& placement);

  // Message boxes from resource strings; the answer of the box.
  int ShowMessage(HWND owner, uint32_t textId, uint32_t captionId, UINT type);
  int ShowMessageW(HWND owner, uint32_t textId, uint32_t captionId, UINT type);

  // Layout helpers.
  static void EnableItem(HWND dialog, int id);
  static void DisableItem(HWND dialog, int id);
  static void ShowItem(HWND dialog, int id);
  static void HideItem(HWND dialog, int id);
  // The control's window rectangle in the dialog's client coordinates; false without the
  // control.
  static bool GetDlgItemClientRect(int id, RECT* out, HWND dialog);
  static void ScreenToClientRect(HWND window, RECT* rect);
  static void GrowItem(HWND dialog, int id, int dx, int dy);
  static void MoveItem(HWND dialog, int id, int dx, int dy);
  static void GrowWindow(HWND window, int dx, int dy);
  // The id when the screen point (x in the low 16 bits, y in the next 16) lies in the
  // control's window rectangle, edges included; else 0.
  static int HitTestItem(int id, uint32_t packedPoint, HWND dialog);
  // Width = extra + 3/4 of the width of the text (at most 59 characters, narrow) in the
  // dialog's device context as GetDC gives it, with the stock system font: three quarters
  // of that covers the text in the dialog font. Left edge, top and height stay.
  static void AutoSizeDlgItem(HWND dialog, int id, int extra);
  // Pixels of the first length bytes by character class.
  static int EstimateTextWidth(const char* text, size_t length);
  // Widens a combo box's drop-down list to its widest item; the message's result.
  static LRESULT FitComboDropWidth(HWND dialog, int id);
  // A zeroed movable global block, locked; false for 0 bytes or a failure (nothing kept).
  static bool AllocLockedGlobal(void** out, HGLOBAL* handle, size_t bytes);
  static void FreeLockedGlobal(HGLOBAL handle);

  // The job-buffering rule on the private record's SettingFlags.
  bool NeedsJobBuffering();
  bool IsBufferingRequired();
  void SetJobBuffered();
  void ClearJobBuffered();
  bool CanRotateAnyMedia();
  bool IsRightToLeftLanguage();
  // Sets the dialog language to the user-interface language first (dropping an override).
  bool IsSegoeUILanguage();
  bool IsWin2000OrLater() const { return m_bWin2000OrLater; }
  bool IsVistaOrLater() const { return m_bVistaOrLater; }

  // What Init chose.
  uint32_t CodePage() const { return m_nCodePage; }
  uint32_t DialogLanguage() const { return m_nDialogLanguage; }
  bool IsDoubleByte() const { return m_bDoubleByte; }
  bool IsRightToLeft() const { return m_bRightToLeft; }
  uint16_t PointSize() const { return m_nPointSize; }
  const WCHAR* FaceName() const { return m_szFaceName; }
  uint32_t CharSet() const { return m_nCharSet; }
  HMODULE ResourceModule() const { return m_hResourceModule; }
  HFONT TextFont() const { return m_hTextFont; }
  CApiCtrlSetCollection* Collection() const { return m_pCollection; }
  DriverSettingsRecord* PrivateRecord() const { return m_pPrivateRecord; }

 protected:
  CApiPrinterData* PrinterData() const;
  // The text font of SetControlTexts, made on first use.
  HFONT TextFontFor(HWND dialog);

  CApiCtrlSetCollection* m_pCollection = nullptr;
  DriverSettingsRecord* m_pPrivateRecord = nullptr;
  SetupData* m_pSetupData = nullptr;
  ModelRecord* m_pModelRecord = nullptr;
  DEVMODEW* m_pDevMode = nullptr;
  HMODULE m_hResourceModule = nullptr;
  HWND m_hParent = nullptr;
  uint32_t m_nCodePage = 0;
  uint32_t m_nDialogLanguage = kEnglish;
  bool m_bDoubleByte = false;
  HFONT m_hTextFont = nullptr;
  uint16_t m_nPointSize = 8;
  WCHAR m_szFaceName[kFaceChars] = {};
  uint32_t m_nCharSet = 1;
  bool m_bWin2000OrLater = false;
  bool m_bRightToLeft = false;
  bool m_bVistaOrLater = false;
  HFONT m_hDialogFont = nullptr;
};
