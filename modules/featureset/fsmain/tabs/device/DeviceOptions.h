// CDeviceOptions: the Device tab's list of the printer's installable options (model data
// category 2), shown as the check items of the tab's option tree (control 1214). It keeps one
// state per option, resolves conflicts, requirements and fixed options, keeps the setup data's
// device flags in step with what is installed and answers the tree's notifications. The tab
// owns it and tells it what it needs of the tab through CDeviceOptionsHost.
//
// Everything runs on the sheet's thread. The records are borrowed from the printer data.
#pragma once

#include <windows.h>

#include "win/commctrl.h"

#include <cstdint>

class CApiPrinterData;
struct SetupData;
struct ModelRecord;

// The state of one option; also the state-image index of its tree item.
enum class OptionState : uint16_t { Off = 1, On = 2, Blocked = 3, Unavailable = 4, Fixed = 5 };

// What SetOptionState does to an option.
enum class OptionOperation : int { Install = 0, Remove = 1, Toggle = 2, Block = 4, MakeUnavailable = 5, Fix = 6 };

// What the option list asks of the tab that shows it.
class CDeviceOptionsHost {
 public:
  virtual void EnableRamDiskControls() = 0;
  virtual void DisableRamDiskControls() = 0;
  // A click changed what is installed: the tab's picture follows the list.
  virtual void OnOptionsClicked() = 0;
  // The settings dialog of an option (afterTicking: it was just ticked; else its label was
  // double-clicked while installed).
  virtual void OpenOptionDialog(int optionIndex, bool afterTicking) = 0;

 protected:
  ~CDeviceOptionsHost() = default;
};

class CDeviceOptions {
 public:
  CDeviceOptions() = default;
  ~CDeviceOptions();
  CDeviceOptions(const CDeviceOptions&) = delete;
  CDeviceOptions& operator=(const CDeviceOptions&) = delete;

  // The records, the tree and the host; called by the tab's initialisation before the list is
  // loaded, and again (records only, tree null) when the tab takes new records.
  void Bind(CApiPrinterData* printerData, SetupData* setup, const ModelRecord* model, HWND tree,
            CDeviceOptionsHost* host);

  bool LoadOptionList();
  bool CreateOptionStateImages();
  bool FillOptionTree();
  bool SetOptionState(HTREEITEM item, OptionOperation operation, bool redraw);
  void BlockConflictingOptions(uint32_t mask);
  void ReleaseConflictingOptions(uint32_t mask, HTREEITEM item, bool redraw);
  void ApplyOptionRequirements(uint32_t requirementMask, HTREEITEM item, bool redraw);
  uint32_t GetInstalledOptionMask() const;
  void DisableOptionSettingsButton();
  // WM_NOTIFY of the tab's page (dialog: the page).
  LRESULT OnNotify(HWND dialog, WPARAM wParam, const NMHDR* header);
  // Destroys the tree's state image list (the tab's destruction).
  void DestroyStateImages();

  // The list as loaded, in option order.
  int Count() const { return m_count; }
  bool HasKindThreeOption() const { return m_hasKindThree; }
  HTREEITEM Item(int index) const;
  OptionState State(int index) const;
  uint16_t Type(int index) const;
  uint32_t ConflictMask(int index) const;
  uint32_t RequirementMask(int index) const;
  // Whether a click may change the list (false on a read-only tab).
  void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

 private:
  int m_count = 0;
  bool m_hasKindThree = false;
  bool m_readOnly = false;
};
