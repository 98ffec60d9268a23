// AutoConfigDlg: the auto-configuration dialog the Device tab opens with its Auto Configuration
// button on models whose device options can be asked of the printer. The object lives on the
// tab's stack for one DoModal (parent window, settings record, collection); the tab reads the
// answer (1 after OK, 0 after Cancel or the close box, -1 when the template cannot be made) and
// the configured flag it handed to the constructor.
// A dialog of the option-dialog frame (template 276, 277 right to left; help 276).
//
// Configure now asks the printer at once through the device option auto-configuration
// (CZSACT): one object a run, on the collection's printer data; the options and memory it found
// are stored in the setup data as the run ends, whatever the dialog ends with, and the caller's
// configured flag is set. A run that changed nothing tells the user why by message box (caption
// string 1950): the tool's own failure (not installed, not started, no answer in time, a status
// other than 0, answers of another run, cancelled), else, from the model name the device left
// under the per-user result key, that it named no model or is another model than the one the
// driver's name carries (a whole word in its exact letters, in every language).
//
// The wait for the tool handles the thread's messages: the dialog stays live. While a run lasts
// configure now is disabled and no second run starts; Cancel or the close box cancels the run,
// and the dialog ends with 0 once the run has returned; OK waits for the run, then ends with 1.
//
// The automatic-configuration box is the setup data's AutoConfiguration bit; it is written on
// OK only, into the printer data's cached setup data, which the device sheet stores when it
// applies.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "optiondialogs/frame/OptionDlg.h"
#include "printerdata/DataTypes.h"

class CZSACT;

class AutoConfigDlg : public COptionDlg {
 public:
  static constexpr Numbers kNumbers{276, 277, 276, 276, 276, 6900};
  static constexpr int kExplanation = 1074, kAutomaticNote = 1070, kConfigureNow = 1016, kAutomatic = 1069;
  // Strings: configure now, the first explanation, the check box, the second explanation.
  static constexpr uint16_t kConfigureNowString = 6901, kExplanationString = 6902, kAutomaticString = 6903,
                            kAutomaticNoteString = 6904;
  // The longest model name read from the result key, in bytes.
  static constexpr DWORD kModelNameBytes = 260;

  // configured: the caller's flag, set to 1 whenever configure now ran; not owned.
  explicit AutoConfigDlg(bool* configured);
  ~AutoConfigDlg() override;

  // The modal run on the collection's printer data: 1 after OK, 0 after Cancel, the close box
  // or without printer data, -1 when the template cannot be made.
  INT_PTR DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection);
  // The template by the dialog's user-interface language: the setup data's override when it is
  // on, else the printer data's.
  uint16_t GetTemplateID() override;

  uint16_t UiLanguage() const { return m_uiLanguage; }
  bool Automatic() const { return m_automatic; }
  bool Running() const { return m_run != nullptr; }


 protected:
  bool OnInitDialog() override;
  void OnCommand(int controlId, int notification) override;
  bool OnOk() override;
  void OnCancelling() override;
  void WriteBack() override;

 private:
  // One run of the auto-configuration and, when it changed nothing, its message.
  void ConfigureNow();
  // The message that tells why a run whose tool answered changed nothing: 0 for none.
  uint16_t ReasonFromResultKey();
  void ShowReason(uint16_t textId);

  bool* m_configured;
  uint16_t m_uiLanguage = 9;
  bool m_automatic = false;
  // The object of the run that lasts, null between runs.
  CZSACT* m_run = nullptr;
  // OK was pressed while a run lasted: the dialog ends with 1 once it returned.
  bool m_okAfterRun = false;
};
