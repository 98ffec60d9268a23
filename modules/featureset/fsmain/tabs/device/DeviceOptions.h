// CDeviceOptions: the Device tab's list of the printer's installable options (model data
// category 2), shown as the check items of the tab's option tree (control 1214). It keeps one
// state per option, resolves conflicts, requirements and fixed options, keeps the setup data's
// device flags in step with what is installed and answers the tree's notifications. The tab
// owns it and tells it what it needs of the tab through CDeviceOptionsHost.
//
// Option i is item i of category 2; bit i of every option mask and of the setup data's
// installed-options mask names it, so at most 32 options are listed. An option's state is also
// the state-image index of its tree item (bits 12-15 of the item state), and the state machine
// reads an option's old state from its item, so the tree and the list agree while every change
// goes through SetOptionState.
//
// Everything runs on the sheet's thread. The records are borrowed from the printer data; the
// state image list is the list's own (DestroyStateImages, or the destructor).
#pragma once

#include <windows.h>

#include "win/commctrl.h"

#include <cstdint>

#include "printerdata/DuplexDirectoryValue.h"
#include <vector>

#include "printerdata/OptionStates.h"
#include "printerdata/RecordField.h"

class CApiPrinterData;
struct SetupData;
struct ModelRecord;
struct ModelCapabilityRecord;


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
  // At most this many options take part in the masks.
  static constexpr int kMaxOptions = 32;
  // Control ids of the tab's page the list uses.
  static constexpr int kOptionTree = 1214, kSettingsButton = 1315;
  // String ids: the plain name of a hard disk without storage dialogs, and the alternative
  // name of an option of type 23.
  static constexpr uint16_t kPlainHardDiskName = 216, kAlternativeName = 1032;
  // The longest option name the list hands the tree, in characters.
  static constexpr uint32_t kMaxNameLength = 400;
  // The tree's text colour of an option whose label opens its dialog (a COLORREF: blue).
  static constexpr COLORREF kLinkColour = 0xFF0000;
  // Bitmaps of the resource module: the images' mask and the state pictures, 14 x 14, in the
  // order of the image list (index 0 the tree's no-state picture, then one per state value).
  static constexpr int kStateImageSize = 14;
  static constexpr uint16_t kStateMaskBitmap = 378;
  static constexpr uint16_t kStateBitmaps[] = {356, 228, 227, 229, 231, 538};
  // The directory-service value of the printer's duplex unit: under HKLM kPrintersKey, the
  // printer's key name and kDsDriverKey; REG_BINARY, one byte 1 or 0.
  static constexpr const char16_t* kPrintersKey = printerdata::kPrintersKey;
  static constexpr const char16_t* kDsDriverKey = printerdata::kDsDriverKey;
  static constexpr const char16_t* kDuplexSupportedValue = printerdata::kDuplexSupportedValue;

  CDeviceOptions() = default;
  ~CDeviceOptions();
  CDeviceOptions(const CDeviceOptions&) = delete;
  CDeviceOptions& operator=(const CDeviceOptions&) = delete;

  // The records, the tree and the host; called by the tab's initialisation before the list is
  // loaded, and again (records only, tree and host null: the ones bound before stay) when the
  // tab takes new records.
  void Bind(CApiPrinterData* printerData, SetupData* setup, const ModelRecord* model, HWND tree,
            CDeviceOptionsHost* host);

  // Process-wide: a Device tab panel of the process has finished its initialisation. Until
  // then OnNotify does nothing; the flag is never cleared. The tab sets it.
  static void SetPanelReady();
  static bool PanelReady();

  // Reads the option records and their first states from the installed-options mask, setting
  // the device flags of the installed ones; false when there is no option or a record is
  // missing (the list then holds the options before it). A hard disk without storage dialogs
  // takes the plain name 216 in its record.
  bool LoadOptionList();
  // Builds the 14 x 14 state image list from the resource module's bitmaps and gives it to the
  // tree; false when a picture is missing (the tree then has none; the states still work).
  bool CreateOptionStateImages();
  // Empties the tree and inserts one item per option, in option order, each with its state
  // picture and its text asked of the list (TVN_GETDISPINFO). Option 0 of a model that fixes it
  // is Fixed, and counts as installed, whatever the stored mask said.
  bool FillOptionTree();
  // The state machine on the option of the tree item: true always (an item that is not one of
  // the list's changes nothing).
  bool SetOptionState(HTREEITEM item, OptionAction operation, bool redraw);
  // Block on every option of the mask, from bit 0.
  void BlockConflictingOptions(uint32_t mask);
  // Lifts the blocks of the mask's options that no installed option but item's still imposes.
  void ReleaseConflictingOptions(uint32_t mask, HTREEITEM item, bool redraw);
  // Makes the item's option available, or Unavailable when a requirement is missing.
  void ApplyOptionRequirements(uint32_t requirementMask, HTREEITEM item, bool redraw);
  // Bit i set when option i is On or Fixed.
  uint32_t GetInstalledOptionMask() const;
  // The state picture of an item (a value outside the states: the option's own state).
  OptionState GetOptionItemState(HTREEITEM item) const;
  // The option index of a tree item, -1 when it is not one of the list's.
  int FindOptionIndex(HTREEITEM item) const;
  // Whether the option's text is drawn as a link: its label opens a settings dialog.
  bool HasOptionDialog(int index) const;
  bool IsFirstOptionFixed() const;
  // Disables the option settings button (1315) of the tree's page.
  void DisableOptionSettingsButton();
  // WM_NOTIFY of the tab's page (dialog: the page, which answers through DWLP_MSGRESULT):
  // the option tree's custom drawing, clicks, double clicks and item texts. Every other
  // notification answers 0.
  LRESULT OnNotify(HWND dialog, WPARAM wParam, const NMHDR* header);
  // Destroys the tree's state image list (the tab's destruction).
  void DestroyStateImages();
  // Writes the printer's directory-service duplex value (kDuplexSupportedValue), as every
  // change of a duplex unit does at once; a sheet that is cancelled puts the value of the
  // restored setup data back with it. A failure is left in the debug output only: the value
  // is the directory service's copy, the setup data's flag is what the driver reads.
  void PublishDuplexUnit(bool present);

  // The list as loaded, in option order.
  int Count() const { return m_count; }
  bool HasKindThreeOption() const { return m_hasKindThree; }
  HTREEITEM Item(int index) const;
  OptionState State(int index) const;
  uint16_t Type(int index) const;
  uint16_t NameId(int index) const;
  uint16_t Kind(int index) const;
  uint32_t ConflictMask(int index) const;
  uint32_t RequirementMask(int index) const;
  // The item whose label was clicked last (null: none).
  HTREEITEM LabelItem() const { return m_labelItem; }
  // Whether a click may change the list (false on a read-only tab).
  void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

 private:
  struct Entry {
    ModelCapabilityRecord* record;
    OptionState state;
  };
  struct TreeEntry {
    HTREEITEM item;
    int index;
    uint16_t kind;
  };

  bool IsInstalled(int index) const;
  uint32_t ModelClass() const;
  uint32_t ModelSubclass() const;
  bool IsFeederModel() const;
  uint32_t ModelWord(TypedField<uint32_t> word) const;
  bool RamDiskUsable() const;
  void SetSetupFlag(uint32_t mask, bool on);
  // The device flag of an option type, installed or not, with what follows it.
  void FollowInstalled(uint16_t type, bool installed);
  void SetItemPicture(HTREEITEM item, OptionState state);
  HTREEITEM InsertOptionItem(OptionState state, int index);
  int ItemText(const NMHDR* header, bool wide);
  HTREEITEM ItemAtMessage(UINT* flags) const;
  bool TypeRule(int index, uint16_t type, bool* available) const;

  CApiPrinterData* m_pd = nullptr;
  SetupData* m_setup = nullptr;
  const ModelRecord* m_model = nullptr;
  HWND m_tree = nullptr;
  CDeviceOptionsHost* m_host = nullptr;
  std::vector<Entry> m_list;
  std::vector<TreeEntry> m_items;
  HIMAGELIST m_stateImages = nullptr;
  HTREEITEM m_labelItem = nullptr;
  HTREEITEM m_lastInserted = nullptr;
  int m_count = 0;
  bool m_hasKindThree = false;
  bool m_readOnly = false;
};
