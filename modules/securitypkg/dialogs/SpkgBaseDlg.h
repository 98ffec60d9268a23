// SpkgBaseDlg: the dialog base of the security watermark module. Its dialogs take their
// templates from the module's own file, every text from the module's own "Strings" resources
// (through a reader the dialog owns), their font from the module's table by language, and F1
// opens topics of the module's HTML Help files.
#pragma once

#include <windows.h>

#include "win/window.h"

#include <cstdint>
#include <memory>
#include <string>

class CApiCtrlSetCollection;
class CApiPrinterData;
class CResourceHandler;
struct DriverSettingsRecord;
struct ModelRecord;
struct SetupData;

class SpkgBaseDlg {
 public:
  struct ControlText {
    uint16_t control;
    uint16_t string;
  };
  // The dialog font by language: face, character set and points.
  struct FontChoice {
    std::u16string face;
    uint8_t charset;
    int points;
  };
  static constexpr int kTextChars = 400;

  SpkgBaseDlg();
  virtual ~SpkgBaseDlg();
  SpkgBaseDlg(const SpkgBaseDlg&) = delete;
  SpkgBaseDlg& operator=(const SpkgBaseDlg&) = delete;

  // Keeps the arguments, takes the Setup data and the model record of the collection's printer
  // data, the module instance from parent (else the given one), makes the text reader and
  // chooses the dialog language and font. Always 1.
  int Init(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, HINSTANCE module);
  // Sets each control's text (and the dialog font on it) and the caption from the module's
  // strings; a text the reader lacks leaves the template's.
  void SetControlTexts(HWND dialog, const ControlText* pairs, size_t count, uint16_t captionString);
  // String id of the module's texts; false (out empty) without a reader or a text.
  bool LoadString(uint32_t id, std::u16string* out);
  // F1: the topic the template and control call for, in the help file of the language; true
  // when handled (also when nothing is shown).
  bool CallBigHelp(const HELPINFO* info, uint32_t templateId);
  // WM_CONTEXTMENU: the resource module's "CallSmallHelp" for the window and the key; nothing
  // when the module or the entry is missing. Always true.
  bool CallSmallHelp(HWND window, uint32_t key);
  // The help file name: "RUVE" (model flag set) or "DIVA" + language code + "29.CHM".
  std::string ChooseHelpFile() const;
  // The primary language of a language id, 192 and 193 for Simplified and Traditional Chinese.
  static uint16_t PrimaryLanguage(uint16_t language);
  // The table of the font by primary language (192 Simplified, 193 Traditional Chinese).
  static FontChoice FontFor(uint16_t language, bool vista);

  uint16_t Language() const { return m_language; }
  bool RightToLeft() const { return m_rightToLeft; }
  const FontChoice& Font() const { return m_font; }
  CApiPrinterData* PrinterData() const { return m_pPrinterData; }
  HINSTANCE Instance() const { return m_hInstance; }
  HFONT DialogFont() const { return m_dialogFont; }
  // The last topic F1 asked for, and the help file it was looked up in.
  const std::string& LastHelpTopic() const { return m_lastTopic; }
  const std::string& LastHelpFile() const { return m_lastHelpFile; }

 protected:
  // Paints again, at once, the inside of a framed control of the dialog (3 pixels in from the
  // frame): a preview after a change.
  static void RepaintInsideFrame(HWND dialog, int frameId);

  CApiCtrlSetCollection* m_pCollection = nullptr;
  DriverSettingsRecord* m_pSettings = nullptr;
  SetupData* m_pSetup = nullptr;
  ModelRecord* m_pModel = nullptr;
  CApiPrinterData* m_pPrinterData = nullptr;
  HINSTANCE m_hInstance = nullptr;
  HWND m_parent = nullptr;
  uint16_t m_language = 9;
  bool m_rightToLeft = false;
  FontChoice m_font;
  HFONT m_dialogFont = nullptr;

 private:
  bool ShowHtmlHelpTopic(const char* topic);

  std::unique_ptr<CResourceHandler> m_reader;
  std::string m_lastTopic, m_lastHelpFile;
};
