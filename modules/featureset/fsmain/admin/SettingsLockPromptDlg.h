// CIDTrkPsdConfDlg: the settings-lock password prompt. A dialog of the option-dialog frame
// (template 254, 653 in the right-to-left form) with one edit of at most 16 characters, in one
// of two modes chosen by the sheet page that is active when it closes with OK:
// - hand-back (a page of the main tabs, title ids 5999 to 6006, or no sheet owner): the typed
//   text is handed back in memory (Entered) after OK and is empty after Cancel; it is never
//   written into a record that is stored. The caller compares it with the stored password and
//   clears it (Clear) when done.
// - removal (any other page, such as the Device tab from which the administrator settings
//   open): the prompt checks the text itself; the right text removes the settings-lock
//   password, a wrong one shows message 3424 over the prompt's parent and changes nothing. The
//   caller asks lockpassword::IsSet afterwards. Nothing is handed back.
#pragma once

#include <windows.h>

#include <string>

#include "optiondialogs/frame/OptionDlg.h"

class CIDTrkPsdConfDlg : public COptionDlg {
 public:
  static constexpr uint16_t kTemplate = 254;
  static constexpr uint16_t kRightToLeftTemplate = 653;
  static constexpr int kLabel = 1251, kPasswordEdit = 1061;
  static constexpr int kPasswordLimit = 16;
  static constexpr uint16_t kTitleString = 8957, kLabelString = 984;
  // The removal mode's messages (caption: the title): a wrong text; a removal that failed.
  static constexpr uint16_t kWrongString = 3424, kNotStoredString = 9741;
  // The title ids of the main tabs' pages, which hand the text back.
  static constexpr int kFirstTabTitle = 5999, kLastTabTitle = 6006;

  enum class Mode { HandBack, Removal };

  CIDTrkPsdConfDlg();
  ~CIDTrkPsdConfDlg() override;

  // The text typed before OK in hand-back mode; empty after Cancel and in removal mode.
  const std::string& Entered() const { return m_entered; }
  // Overwrites and empties the text.
  void Clear();
  // The mode the prompt closed in (hand-back until it closed with OK).
  Mode ClosedIn() const { return m_mode; }

 protected:
  bool OnInitDialog() override;
  void WriteBack() override;

 private:
  Mode ModeNow();
  void Remove(std::string& typed);

  std::string m_entered;
  Mode m_mode = Mode::HandBack;
};
