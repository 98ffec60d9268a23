// CBinReassignDlg: the bin numbers and output options of the printer as a whole. The Device
// tab opens it from one of its buttons: the object lives on the tab's stack for one DoModal
// (parent window, settings record, collection), and the tab takes nothing back but the answer
// (1 after OK, 0 after Cancel or the close box, -1 when the template cannot be made).
// A dialog of the option-dialog frame (template 205, 231 right to left; help 601).
//
// The bin numbers: each input bin of the model (its category-5 record at position i) answers
// to a number of the administrator's choosing, which applications see as the bin's paper
// source. The table is the printer value "BinReassign" (entry i = {i, number}, exactly one
// entry per input bin), in force while the setup data's BinReassignment bit is set; a value
// of any other size counts as none. The model's own numbers (each bin's code) are the default
// table, which is never stored: OK with no number changed clears the bit and leaves the value
// as it is. Numbers are 0-65535 and no two bins share one: Set is offered only for a number no
// bin has, and OK refuses a typed number another bin has or a text that is no number (the
// user is told and the dialog stays open). The table is written at the end of an OK run, and
// the bit is set only when that write succeeded (a failed write leaves the bit as it was).
//
// The output options are bits of the setup data's device flags: face-up and face-down reverse
// order off (not on models without reverse-order options; face-down is never shown and is
// forced on by a device duplex, booklet or inserted-sheet job the model cannot reverse),
// monochrome only (colour models with the switch), the application's collation ignored,
// duplex on a network port (models whose duplex depends on the port; disabled on a local
// port), combine paper sources (models that offer it; elsewhere the bit is cleared as the
// dialog opens, also when it is then cancelled). They are written after OK only, into the
// printer data's cached setup data, which the device sheet stores when it applies; after a
// change of the face-up option the settings record's job buffering follows, and page inserts
// are switched off when the face-up tray would no longer reverse them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "optiondialogs/frame/OptionDlg.h"
#include "printerdata/DataTypes.h"

class CBinReassignDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{205, 231, 601, 601, 601, 106};
  static constexpr int kHeading = 1744, kListLabel = 1030, kNumberLabel = 1745, kList = 1192, kNumber = 1508,
                       kSet = 1016, kReset = 1339;
  static constexpr int kFaceUpReverseOff = 1803, kMonochrome = 1804, kFaceDownReverseOff = 1805,
                       kIgnoreCollation = 1806, kNetworkDuplex = 1807, kCombineSources = 4104;
  // Template controls that only some languages resize.
  static constexpr int kFrameA = 1031, kFrameB = 1032;
  // Characters of the number field.
  static constexpr int kNumberChars = 6;
  // The most a bin number can be.
  static constexpr uint32_t kMaxNumber = 65535;
  // Strings: the title, the heading and list label, the number label, Set, Reset, the
  // options; the suffix of the optional feeders' names, the name of the large-capacity
  // feeder; the two refusals of OK.
  static constexpr uint16_t kTitleString = 106, kHeadingString = 107, kNumberString = 108, kSetString = 919,
                            kResetString = 547, kMonochromeString = 278, kFaceUpString = 279, kFaceDownString = 292,
                            kCollationString = 287, kNetworkDuplexString = 288, kCombineString = 293;
  static constexpr uint16_t kOptionalSuffixString = 95, kLargeFeederString = 6800;
  static constexpr uint16_t kNotANumberString = 6801, kNumberTakenString = 6802;
  // Bin codes the row texts treat apart: the optional feeders and the large-capacity feeder;
  // the code of the bin the duplex unit may take away.
  static constexpr uint16_t kFirstOptionalFeeder = 264, kLastOptionalFeeder = 266, kLargeFeeder = 267;
  static constexpr uint16_t kDuplexTakesBinCode = 14;

  struct Entry {
    uint16_t position;
    uint16_t number;
    bool operator==(const Entry&) const = default;
  };

  CBinReassignDlg();
  ~CBinReassignDlg() override;

  // The modal run on the collection's printer data: 1 after OK, 0 after Cancel, the close box
  // or without printer data, -1 when the template cannot be made.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection);
  // The template by the dialog's user-interface language: the setup data's override when it is
  // on, else the printer data's.
  uint16_t GetTemplateID() override;

  uint16_t UiLanguage() const { return m_uiLanguage; }
  const std::vector<Entry>& Table() const { return m_table; }
  const std::vector<Entry>& DefaultTable() const { return m_default; }
  bool Active() const { return m_active; }

  // Whether a port of that name is local: one of the fixed local names, or a port of the
  // machine described as "Local Port" or with "USB" in its description.
  static bool IsLocalPortName(const std::u16string& port);

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  bool OnOk() override;
  void WriteBack() override;

 private:
  // The flag words of the model record: A (+190) and C (+198); zero without a model.
  bool ModelA(uint32_t mask) const;
  bool ModelC(uint32_t mask) const;
  bool SetupBit(uint32_t mask) const;
  void PutSetupBit(uint32_t mask, bool on);

  void LoadTables();
  void FillList(bool leaveNoneOut);
  void AddRow(int at, int position);
  std::u16string FormatEntry(const Entry& entry, HDC dc);
  void ShowSelectedNumber();
  // The field's text as a number: false for an empty text or one that is no number; above
  // kMaxNumber is kMaxNumber.
  bool FieldNumber(uint32_t* number, bool* clipped);
  bool NumberTaken(uint16_t number, int except) const;
  // Whether some bin's number is not the model's.
  bool NumbersDiffer() const;
  void ApplyNumber(uint16_t number);
  void InitOptions();
  void ArrangeOptions();
  void AdjustForLanguage();
  void Check(int id, bool on);

  bool IsDuplexPossible();
  bool IsBookletPossible();
  bool IsLocalPort();
  bool FaceDownReverseForced();

  uint16_t m_uiLanguage = 1033;
  int m_duplexBinPosition = -1;
  bool m_active = false;
  bool m_storedActive = false;
  int m_count = 0;
  int m_selected = -1;
  bool m_faceUpOff = false, m_monochrome = false, m_faceDownOff = false, m_ignoreCollation = false,
       m_networkDuplex = false, m_combine = false;
  bool m_settingField = false;
  std::vector<Entry> m_table;
  std::vector<Entry> m_default;
};
