// FontDlg: how TrueType fonts are sent to the printer (the DEVMODE's dmTTOption): downloaded
// as outline fonts (DMTT_DOWNLOAD), downloaded as native TrueType fonts (257, ZPDL jobs
// only), printed as bitmaps (DMTT_BITMAP) or replaced by the printer's own fonts through the
// substitution table (DMTT_SUBDEV), whose editor (CFontTableDlg) its table button opens; and
// the check box that keeps substitution off (the settings' TrueTypeHandling bit). The Imaging
// tab opens it from its font button. A dialog of the option-dialog frame (template 1159, 1160
// right to left).
//
// The dialog edits copies: after OK dmTTOption and the check box's bit are written, and when
// substitution is chosen the printer gets its default substitution table if it has none yet
// (so the job has a table to print with); after Cancel or the close box nothing is written.
// Substitution is not offered while the check box is ticked or the printer prints in GDI mode
// (a DMTT_SUBDEV choice then shows as bitmaps on models that print TrueType as bitmaps and in
// Japanese, Korean and Chinese, else as outline download); on models without printer fonts
// its row is removed. Every pick tells the panel (when one is given) that the settings no
// longer match the applied profile.
#pragma once

#include <windows.h>

#include <cstdint>

#include "optiondialogs/frame/OptionDlg.h"

class CPanelDlg;

class FontDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{1159, 1160, 1159, 1159, 1159, 804};
  static constexpr int kCaption = 1835, kOutline = 1041, kNative = 1044, kRaster = 1042, kSubstitute = 1043;
  static constexpr int kTable = 3015, kNoSubstitution = 1836, kRule = 4125;
  // dmTTOption of the native TrueType download.
  static constexpr short kNativeTrueType = 257;

  FontDlg();
  ~FontDlg() override;

  // applicationSheet: the sheet was opened by an application's DocumentProperties (the table
  // stays closed there). panel may be null.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, CPanelDlg* panel,
                  bool applicationSheet);
  short Choice() const { return m_choice; }

  // The caption's width rule by the primary language: an auto-size margin, or the offset of
  // the width estimate (estimate is then true).
  struct CaptionRule {
    bool estimate;
    int amount;
  };
  static CaptionRule CaptionRuleFor(uint32_t primaryLanguage);

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void WriteBack() override;

 private:
  void UpdateChoices();
  void SizeCaption();
  bool AsianLanguage() const;
  bool WriteProtected() const;
  void ReportChange();

  CPanelDlg* m_panel = nullptr;
  bool m_applicationSheet = false;
  short m_choice = 0;
  bool m_noSubstitution = false;
  bool m_noSubstitutionForced = false;
};
