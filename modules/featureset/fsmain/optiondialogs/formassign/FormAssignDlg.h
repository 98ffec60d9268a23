// CFormAssignDlg: which paper form is loaded in each input tray of the device. The Device tab
// makes it on its stack and runs DoModal with its window, its settings record and its
// collection; the answer is 1 after OK (the assignments stored), 0 after Cancel, the close box
// or a failed store, -1 when the dialog cannot be made. The tab reads nothing else back.
//
// A dialog of the option-dialog frame with its departures: one template (375) for every
// language, made as a dialog of narrow texts (its tree and list hold texts in the dialog code
// page), no help and no re-layout. The trays are the model's input bins but the automatic one,
// in capability order; the tree shows one item per installed tray ("tray: <form>"), and the
// list the forms of the selected tray: no form, the model papers of the tray's paper mask, and
// on a model and tray that take custom sizes the custom sizes of the printer's list that fit
// the tray, sorted by name. The assignments live in the printer value "JwFormToTray"
// (PrinterValuesLayout.h); the dialog keeps them in its tray table while it is open and
// writes one entry per tray, installed or not, when its window goes after OK.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "optiondialogs/frame/OptionDlg.h"
#include "printerdata/DataTypes.h"
#include "win/commctrl.h"

class CFormAssignDlg : public COptionDlg {
 public:
  static constexpr uint16_t kTemplate = 375;
  static constexpr uint16_t kTitleString = 98;
  static constexpr uint16_t kNoFormString = 399;
  static constexpr int kTrayTree = 1503, kFormList = 1192;
  static constexpr Numbers kNumbers{kTemplate, kTemplate, 0, 0, 0, kTitleString};

  // One tray: an input bin of the model other than the automatic one.
  struct Tray {
    uint16_t binItem = 0;     // the item number of its input-bin record
    uint16_t nameString = 0;  // the bin record's name string
    // Bit 0: no form; bit i: model paper i - 1 (the bin's paper mask shifted left by one).
    uint32_t formMask = 1;
    // Limits of the custom sizes it takes, tenths of a millimetre.
    uint16_t maxLength = 0, minLength = 0, maxWidth = 0, minWidth = 0;
    bool takesCustom = false;
    bool installed = false;  // by the option state of the setup data's installed options
    uint16_t form = 0;       // the assigned form index (PrinterValuesLayout.h, formtotray)
    HTREEITEM item = nullptr;  // its tree item; null for a tray not installed
  };
  // A custom size of the printer's list, its name in the dialog code page.
  struct CustomForm {
    std::string name;
    uint32_t width = 0, length = 0;
    uint32_t unit = 0;  // 0 thousandths of an inch, else tenths of a millimetre
  };

  CFormAssignDlg();
  ~CFormAssignDlg() override;

  // The modal run; 1 after OK when the assignments were stored (or there was no tray to
  // store), 0 after Cancel or the close box, and after OK when the store refused them (a debug
  // line names it), -1 when the template cannot be made.
  INT_PTR DoModal(HWND owner, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection);

  // Whether the custom size fits the tray's limits: in tenths of a millimetre as they are, or
  // for a size in thousandths of an inch against each limit times 3.937 plus 0.5.
  static bool CustomSizeFitsTray(const CustomForm& size, const Tray& tray);

  const std::vector<Tray>& Trays() const { return m_trays; }
  // The custom sizes in name order (position k is form index P + 1 + k).
  const std::vector<CustomForm>& CustomForms() const { return m_custom; }
  // How often a choice repainted the tree.
  int TreeRepaints() const { return m_treeRepaints; }

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void OnNotify(const NMHDR* header) override;
  void WriteBack() override;

 private:
  bool BuildTrayTable();
  void ReadAssignments(std::vector<uint8_t>* entries);
  void ApplyAssignments(const std::vector<uint8_t>& entries);
  bool BuildFormTable();
  bool LoadCustomSizes();
  void InsertCustomSize(CustomForm size);
  void InsertTrayItems();
  void FillFormList();
  void AddCustomForms();
  void SelectAssignedForm();
  // The narrow name of a form index: no form and the model papers by their strings, the
  // custom sizes by their names; empty for an index the dialog does not know.
  std::string FormName(uint16_t form);
  std::string NarrowString(uint16_t id);
  void OnTraySelected(LPARAM trayIndex);
  void OnFormChosen();
  // The tray of a tree item's parameter; null for none.
  Tray* TrayAt(LPARAM trayIndex);

  std::vector<Tray> m_trays;
  bool m_trayTableBuilt = false;
  // The form table: entry 0 the no-form string, entry i + 1 model paper i's name string.
  std::vector<uint16_t> m_formStrings;
  std::vector<CustomForm> m_custom;
  bool m_modelCustom = false;
  int m_current = -1;  // the tray of the selected tree item
  RECT m_treeRect{};
  int m_treeRepaints = 0;
  bool m_storeFailed = false;
};
