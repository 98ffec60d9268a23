// AdvLayoutDlg2: the gutter dialog the Layout tab opens with its advanced layout button. It
// sets the two gutters (the first along a side edge, the second along the top or bottom edge)
// and whether the page is reduced to make room for them, in millimetres or inches, on the
// option-dialog frame. The settings record keeps each gutter as inches above the minimum
// gutter; the record changes only on OK (answer 1; Cancel answers 0).
#pragma once

#include "win/commctrl.h"

#include <cstdint>

#include "optiondialogs/frame/OptionDlg.h"

class CApiPrinterData;
struct SetupData;

class AdvLayoutDlg2 : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{989, 990, 989, 989, 989, 6240};
  static constexpr int kFirst = 1876, kFirstSpin = 1877, kSecond = 1509, kSecondSpin = 1793;
  static constexpr int kFirstLabel = 1791, kSecondLabel = 1790, kFirstUnit = 1789, kSecondUnit = 1792;
  static constexpr int kReduce = 1825, kNote = 1846, kPicture = 1786;
  static constexpr uint32_t kPictureId = 993;

  // maximum and minimum in the unit in force (millimetres or inches), kept in hundredths.
  AdvLayoutDlg2(double maximum, double minimum);
  // The gutter limits of the unit: 25.4 mm down to 5 mm, or 1 inch down to the minimum gutter.
  explicit AdvLayoutDlg2(bool millimetres)
      : AdvLayoutDlg2(millimetres ? 25.4 : 1.0, millimetres ? 5.0 : 0.20185039370078742) {}

  // The printer value that says the user chose the unit of measure.
  static constexpr char kUnitsChosenValue[] = "IsUserSetChange";
  // The unit the tabs open the dialog in: the setup data's unit (0 inches, else millimetres,
  // answered as 2) once the user chose one, else inches for US English and millimetres
  // otherwise.
  static uint16_t UnitsFor(CApiPrinterData* printer, const SetupData* setup);

  int First() const { return m_first; }
  int Second() const { return m_second; }

 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  void OnNotify(const NMHDR* header) override;
  void OnPaint(HDC dc, const PAINTSTRUCT& paint) override;
  void WriteBack() override;

 private:
  void ShowValue(int edit, int value);
  void OnEdit(int edit, int notification);
  bool Millimetres() const { return m_unit != 0; }

  int m_maximum, m_minimum;
  uint16_t m_unit = 0;
  int m_first = 0, m_second = 0;
  bool m_reduce = true;
  bool m_initialised = false;
  char m_narrow[kNarrowTextBytes] = {};  // the narrow form LoadString also makes
  bool m_settingFirst = false, m_settingSecond = false;
};
