// PDLSettingDlg: the printer language of a printer, opened from the Device tab's PDL button.
//
// It lists the PDL modules that are installed and active ("PDL%d" module records) for the
// languages the model offers, in the model's order (the entry "XPS" when none is), opens the
// chosen module's own option dialog (its "PDLDLG" object, run over this dialog) and edits the
// printer-wide option bit that goes with the language. A dialog of the option-dialog frame
// (template 200, 11094 right to left; help and re-layout number 947; caption string 269).
//
// The caller constructs it on its stack and runs DoModal(owner, settings record, collection):
// 1 after OK, 0 after Cancel or the close box, -1 when the template cannot be made. After OK
// the setup data takes the language (its PDL number and id) and the option bit, the DEVMODE's
// TrueType handling follows the rules of the language, a new language gets its font
// substitution table, and a security watermark that only PCL XL prints is switched off or its
// list entry updated; after Cancel nothing of this dialog is written, while what the module's
// own dialog stored on its OK stays stored. Saving the setup data is the caller's business.
//
// A module is bound only by a plain file name of the module pattern "VZ??QX64.dll", loaded by
// its full path in the driver directory and only when its real place is there (links
// followed); any other record is refused and nothing is loaded. The module's objects are
// deleted before its library is freed: on another choice and when the dialog ends.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "optiondialogs/frame/OptionDlg.h"
#include "printerdata/RecordField.h"

class CApiPDL;
class CApiPDLDlg;
struct ModuleEntryRecord;

class PDLSettingDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{200, 11094, 947, 947, 947, 269};
  // Controls.
  static constexpr int kListLabel = 1021, kPdlList = 1046, kSettings = 1016, kOption = 1255, kFrame = 1045;
  // Strings of the controls.
  static constexpr uint16_t kListLabelString = 263, kSettingsString = 266, kOptionString = 264;
  // The entry of a model without any module: "XPS", PDL number 1 with the language id 11.
  static constexpr uint32_t kFallbackEntry = 0xB0001;
  // The message of a module that cannot be bound.
  static constexpr char kLoadFailedText[] = "Cannot Load PDL Module!!";
  static constexpr char kLoadFailedCaption[] = "Load Module Error";
  // The version the modules' GetClass is asked with, and the option dialog's class.
  static constexpr unsigned kHostVersion = 14;
  static constexpr char kOptionDialogClass[] = "PDLDLG";

  PDLSettingDlg();
  ~PDLSettingDlg() override;

  // The template for the language in force; sets whether language 4 is left out.
  uint16_t GetTemplateID() override;

  // What the dialog holds now (for its tests).
  uint16_t EntryCount() const { return m_entryCount; }
  uint16_t PdlNumber() const { return m_pdlNumber; }
  uint16_t PdlId() const { return m_pdlId; }
  bool OptionChecked() const { return m_optionChecked != 0; }
  bool SkipsPdl4() const { return m_skipPdl4; }
  bool ModuleBound() const { return m_module != nullptr; }

  // Whether a module record's file name may be loaded: a plain name of the module pattern.
  static bool IsModuleFileName(const char* name);

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void WriteBack() override;
  void OnDestroy() override;

 private:
  uint16_t FillPdlList();
  void SelectCurrentPdl();
  bool FindPdlRecord(ModuleEntryRecord* record);
  bool LoadPdlModule(const ModuleEntryRecord& record);
  bool CreatePdlObject();
  void ReleaseModule();
  void OpenPdlOptions();
  void UpdateOptionEnable();
  void UpdateOptionCheck(bool initial);
  void ShowOption();
  void UpdateSettingsButton();
  void AdjustForLanguage();
  bool SinglePdl() const;
  void LayoutSinglePdl();
  void OnBindFailed(bool atInit);
  void OnSelectionChange();
  bool ModelHas(FieldBit<uint32_t> bit) const;
  void ApplyTrueTypeDefault();
  void UpdateSecurityWatermarks();
  void UpdateSecurityList(bool package, uint32_t inTemp, uint32_t index);

  HMODULE m_module = nullptr;
  CApiPDLDlg* m_optionDialog = nullptr;
  CApiPDL* m_pdlObject = nullptr;
  uint16_t m_entryCount = 0;
  uint16_t m_pdlNumber = 0;
  uint16_t m_pdlId = 0;
  uint32_t m_originalPdlId = 0;
  uint8_t m_optionChecked = 0;
  bool m_skipPdl4 = false;
};
