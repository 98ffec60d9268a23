// CEditQuickPrintDlg: the modal dialog in which the user chooses which settings the Quick Print
// icon bar shows (at most five) and in which order. It copies the page's top-level items of
// the control tree (xmlgui/GuiReader.h) into entries of its own, lets the user move them
// between the list of available settings (1192) and the list of the bar (1117) with Add,
// Remove, Up and Down (picture buttons), or go back to the description's default bar (Reset),
// and on OK writes the entries back into the items (shown ones first, in bar order) and the
// bar's order into the settings record (its twenty 16-bit entries, 0xFFFF after the last).
// Cancel changes nothing. The settings record reaches the stored settings only when the sheet
// is left with OK, as every change of the page does.
//
// An item is known by its StringID: two items of one StringID are one to the lists (every
// action reaches the first of them). Everything runs on the sheet's thread.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <vector>

#include "controlsets/BaseDlg.h"
#include "uikit/DialogBinding.h"
#include "xmlgui/GuiReader.h"

// One top-level item as the dialog edits it.
struct QuickPrintItemRecord {
  int32_t position = -1;         // place on the bar, -1 not on it
  int32_t defaultPosition = -1;  // the description's place, -1 none
  int32_t shown = 0;
  int32_t stringID = 0;
  int32_t kind = 0;
  int32_t available = 0;
  int32_t style = 0;
};

class CEditQuickPrintDlg : public BaseDlg, public CBoundDialog {
 public:
  // The template, and its mirrored form for the right-to-left language classes 1, 13 and 41;
  // also the help context.
  static constexpr uint16_t kTemplate = 11182, kTemplateRightToLeft = 11197;
  static constexpr int kAvailableList = 1192, kBarList = 1117;
  static constexpr int kAdd = 1016, kRemove = 1017, kUp = 1018, kDown = 1019, kReset = 3;
  static constexpr int kAvailableLabel = 5125, kBarLabel = 5123;
  // Texts: the caption, the two labels, Reset, OK and Cancel.
  static constexpr uint16_t kCaptionText = 5931, kAvailableLabelText = 5932, kBarLabelText = 5933;
  static constexpr uint16_t kResetText = 5903, kOkText = 915, kCancelText = 916;
  // The arrow buttons in the order the dialog keeps them, and their pictures (bitmap
  // resources) when enabled and when disabled.
  enum Arrow { kArrowUp = 0, kArrowDown, kArrowAdd, kArrowRemove, kArrowCount };
  static constexpr int kArrowIds[kArrowCount] = {kUp, kDown, kAdd, kRemove};
  static constexpr uint16_t kEnabledPictures[kArrowCount] = {2512, 2513, 2515, 2514};
  static constexpr uint16_t kDisabledPictures[kArrowCount] = {2516, 2517, 2519, 2518};

  CEditQuickPrintDlg() = default;
  ~CEditQuickPrintDlg() override = default;

  // Runs the dialog over the page: 1 after OK (items and order written), 0 after Cancel, -1
  // when there are no items or the dialog cannot be made (nothing written).
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection, GuiTree* items);

 protected:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  uint16_t SelectTemplate();
  void OnInitDialog();
  void OnCommand(int id, int notification);
  void FillAvailableList();
  void FillShownList();
  void RenumberShown();
  void OnListUsed(int id);
  void OnAdd();
  void OnRemove();
  void MoveSelected(bool up);
  void OnReset();
  void OnOk();
  bool IsDefaultOrder() const;
  // The entry an item of either list stands for (by the StringID in its data), -1 none.
  int EntryOfItem(HWND list, int item) const;
  int ItemOfEntry(HWND list, int entry) const;
  std::vector<int> SelectedItems(HWND list) const;
  bool AddItem(HWND list, int entry, int at, uint16_t low);
  // An arrow enabled or greyed, with its picture.
  void SetArrow(Arrow arrow, bool enabled);
  void FocusOk();
  // The picture resource composed over the button face (null when it cannot be loaded), shown
  // on the arrow button; the pictures are the dialog's and go with its window.
  HBITMAP ButtonPicture(int id);
  void ShowButtonPicture(Arrow arrow);
  void ReleaseButtonPictures();

  GuiTree* m_items = nullptr;
  std::vector<QuickPrintItemRecord> m_entries;
  int m_shownCount = 0;
  HWND m_availableList = nullptr, m_barList = nullptr;
  std::array<int, kArrowCount> m_pictures{-1, -1, -1, -1};
  uint32_t m_language = kEnglish;
  std::array<WCHAR, kCaptionTextChars> m_caption{};
};
