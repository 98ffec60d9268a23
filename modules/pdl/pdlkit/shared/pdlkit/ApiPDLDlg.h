// CApiPDLDlg: the option dialog a PDL module hands out under the class name "PDLDLG", and the
// base every module's dialog is built on.
//
// The host (the PDL settings dialog of the main feature set) reaches the object only through
// its five virtual operations, whose order is the contract between separately built
// libraries: it asks GetClass("PDLDLG", 14) for the object, runs DoModal once with its own
// window as parent, the module's handle, the settings record it edits and its control-set
// collection, and deletes the object through the destructor before it frees the module. What
// the dialog stores after its OK is in the printer data's setup data at once; saving that is
// the host's business.
//
// The base binds the dialog to the collection and through it to the printer data (model
// record, setup data, DEVMODE, none owned), fixes the code page of its text conversions, the
// UI language, the right-to-left flag and the dialog font, loads control texts and captions
// from the driver's string table and carries the layout helpers every option dialog uses. It
// runs the module's own templates modally, with the object bound to the window by the
// user-interface kit's one binding (two dialogs open at once each reach their own object).
// Everything runs on the caller's thread.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "win/devmode.h"
#include "win/dialog.h"

struct DriverSettingsRecord;
struct SetupData;
struct ModelRecord;
class CApiCtrlSetCollection;
class CApiPrinterData;

class CApiPDLDlg {
 public:
  // A control-text entry of SetControlTexts: the control gets the string.
  struct ControlText {
    uint16_t controlId;
    uint16_t stringId;
  };
  // A caption entry of SetControlTexts: the string goes into the buffer (kTextChars
  // characters), which becomes the window's title.
  struct CaptionText {
    uint16_t stringId;
    WCHAR* buffer;
  };
  // Characters of a loaded text and of a caption buffer.
  static constexpr size_t kTextChars = 400;
  // Characters of a font face.
  static constexpr size_t kFaceChars = 260;
  // The language until Bind chooses one: English.
  static constexpr uint32_t kEnglish = 9;
  // CUIManager::GetApiMode of a host working with ANSI window calls.
  static constexpr int kAnsiApiMode = 3;
  // Strings of the driver's table every dialog loads: OK and Cancel, and the ANSI faces of
  // the Japanese, Simplified Chinese, Traditional Chinese and Korean dialog fonts.
  static constexpr uint16_t kOkString = 915, kCancelString = 916;
  static constexpr uint16_t kJapaneseFaceString = 1885, kSimplifiedChineseFaceString = 1886,
                            kTraditionalChineseFaceString = 1887, kKoreanFaceString = 1888;

  // Code page from GetACP when it is one that needs converting (else 0: low bytes), and the
  // Windows version test.
  CApiPDLDlg();
  // 0: deletes the object; the base part deletes the dialog font it made.
  virtual ~CApiPDLDlg();
  CApiPDLDlg(const CApiPDLDlg&) = delete;
  CApiPDLDlg& operator=(const CApiPDLDlg&) = delete;

  // 1: WM_COMMAND (wParam, lParam of the message); the answer of the dialog procedure.
  virtual INT_PTR OnCommand(WPARAM wParam, LPARAM lParam) = 0;
  // 2: WM_INITDIALOG with the dialog window.
  virtual INT_PTR OnInitDialog(HWND window) = 0;
  // 3: WM_DESTROY: stores the choices when the dialog ended with OK.
  virtual INT_PTR OnDestroy() = 0;
  // 4: binds, picks the template and runs it modally; 1 after OK, 0 after Cancel, -1 when the
  // template cannot be made.
  virtual int DoModal(HWND parent, HINSTANCE instance, DriverSettingsRecord* settings,
                      CApiCtrlSetCollection* collection) = 0;

  // Stores the caller's objects, takes the model record, setup data and DEVMODE from the
  // collection's printer data, the API mode from its UI manager, then the font and the
  // right-to-left flag. Always 1; without printer data the records stay null.
  int Bind(HWND parent, HINSTANCE instance, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection);
  // uiLanguage (the setup data's override while it is on, else the printer data's), the
  // charset, the point size and the face for that language.
  void ChooseDialogFont();
  // Arabic (1) or Hebrew (13) by the low byte of uiLanguage.
  bool IsRightToLeftLanguage() const;
  // GetVersionExA (the 148-byte structure) answers a major version of 6 or more.
  static bool IsVistaOrLater();
  // Reads the printer data's UI language afresh into uiLanguage (the override no longer
  // counts afterwards); true for German, English, Spanish, Italian, Dutch, French but not
  // French (Canada) and Portuguese but not Portuguese (Portugal).
  bool IsEuropeanUiLanguage();
  // The strings into the controls and the captions into their buffers and the window's
  // title, in the dialog font (made on first use); with a 9-point font every control grows
  // by 2 pixels in height. Either table may be null.
  void SetControlTexts(HWND window, const ControlText* controls, int controlCount, const CaptionText* captions,
                       int captionCount);
  // Text conversions with codePage (with force and no code page: the system ANSI code page);
  // without a code page and force, a character keeps its low byte and a byte becomes a
  // character. The output is cleared first and always terminated within its capacity (bytes,
  // characters); a conversion that fails leaves it empty.
  char* ToMultiByte(char* out, size_t outBytes, const WCHAR* text, bool force) const;
  WCHAR* ToWide(WCHAR* out, size_t outChars, const char* text, bool force) const;

  // The language in force for the dialog's own rules: the setup data's override while it is
  // on, else the printer data's UI language (English without printer data).
  uint16_t LanguageInForce() const;

  // Layout helpers, in the dialog's client coordinates, each repainting what it changes. A
  // control that does not exist is left alone.
  static bool ControlClientRect(HWND dialog, int id, RECT* out);
  static void ScreenToClientRect(HWND window, RECT* rect);
  static void GrowControl(HWND dialog, int id, int dx, int dy);  // right and bottom edges move
  static void MoveControl(HWND dialog, int id, int dx, int dy);  // the whole control moves
  static void GrowDialog(HWND dialog, int dx, int dy);           // the top-left corner stays
  static void EnableItem(HWND dialog, int id);
  static void DisableItem(HWND dialog, int id);
  static void ShowItem(HWND dialog, int id);
  static void HideItem(HWND dialog, int id);

  // What Bind took, for the derived dialogs and their tests.
  CApiPrinterData* PrinterData() const;
  uint32_t CodePage() const { return codePage; }
  uint32_t UiLanguage() const { return uiLanguage; }
  int Charset() const { return charset; }
  uint16_t PointSize() const { return pointSize; }
  bool RightToLeft() const { return rightToLeft != 0; }
  bool AnsiMode() const { return ansiMode != 0; }
  const WCHAR* WideFontFace() const { return wideFontFace; }
  const char* NarrowFontFace() const { return narrowFontFace; }
  HFONT DialogFont() const { return dialogFont; }
  uint8_t DialogResult() const { return dialogResult; }

 protected:
  // Runs the module's template modally with the derived object bound to it through its own
  // dialog procedure (uikit::DialogProc over D::OnMessage); the ANSI call in ANSI mode, else
  // the wide one.
  template <class D>
  INT_PTR RunTemplate(D* self, uint16_t templateId, DLGPROC procedure) {
    const LPARAM object = reinterpret_cast<LPARAM>(self);
    return ansiMode ? DialogBoxParamA(instance, MAKEINTRESOURCEA(templateId), parentWindow, procedure, object)
                    : DialogBoxParamW(instance, MAKEINTRESOURCEW(templateId), parentWindow, procedure, object);
  }
  // The caption's text as the window's title: narrow (in codePage) in ANSI mode, else wide.
  void SetTitle(HWND window, const WCHAR* wideText);

  CApiCtrlSetCollection* collection = nullptr;
  DriverSettingsRecord* settings = nullptr;
  SetupData* setupData = nullptr;
  ModelRecord* modelInfo = nullptr;
  DEVMODEW* devMode = nullptr;
  HINSTANCE instance = nullptr;
  HWND parentWindow = nullptr;
  uint32_t codePage = 0;
  char narrowFontFace[kFaceChars] = {};
  WCHAR wideFontFace[kFaceChars] = {};
  int32_t charset = DEFAULT_CHARSET;
  int32_t ansiMode = 0;
  uint16_t pointSize = 8;
  int32_t rightToLeft = 0;
  uint32_t uiLanguage = kEnglish;
  uint8_t dialogResult = 0;
  uint8_t isVistaOrLater = 0;
  HFONT dialogFont = nullptr;

 private:
  HFONT FontFor(HWND window);
};
