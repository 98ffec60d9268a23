// CIDTrkPsdConfDlg: the settings-lock password prompt a tab runs when its unlock button is
// pressed. A dialog of the option-dialog frame (template 254, 653 in the right-to-left form)
// with one edit of at most 16 characters. The typed text is handed back in memory (Entered)
// after OK and is empty after Cancel; it is never written into a record that is stored. The
// caller compares it with the stored password and clears it (Clear) when done.
#pragma once

#include <windows.h>

#include <string>

#include "optiondialogs/frame/OptionDlg.h"

class CIDTrkPsdConfDlg : public COptionDlg {
 public:
  static constexpr uint16_t kTemplate = 254;
  static constexpr uint16_t kRightToLeftTemplate = 653;
  static constexpr int kPasswordEdit = 1061;
  static constexpr int kPasswordLimit = 16;
  static constexpr uint16_t kTitleString = 8957;

  CIDTrkPsdConfDlg();
  ~CIDTrkPsdConfDlg() override;

  // The text typed before OK; empty after Cancel.
  const std::string& Entered() const { return m_entered; }
  // Overwrites and empties the text.
  void Clear();

 protected:
  bool OnInitDialog() override;
  void WriteBack() override;

 private:
  std::string m_entered;
};
