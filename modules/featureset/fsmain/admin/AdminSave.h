// The save of the administrator settings at the frame's end (the general page's Save, which the
// frame runs first of the pages).
//
// After OK: the pages' members go into the printer data's in-memory setup data (the general
// page's flag-word bits and panel message, the black-and-white lock it shares with the lock
// page, the tab layout and the two printer values "QvTabOptions" and "QvQPDefault" where they
// exist), the settings locks (the lock page's, so that the settings record follows the locks
// the dialog ends with), the policy manager's settings; then, last and on their own, the steps
// on the current settings record: pages per sheet under the pages-per-sheet lock and the
// colour mode under the black-and-white lock (from the printer's default settings record when
// the lock is off). A missing settings record stops only those steps.
//
// After Cancel nothing of the members is stored.
#pragma once

#include <cstdint>

#include "admin/AdminPages.h"

class CAdminDlg2;
class CGeneralPage;
struct DriverSettingsRecord;
struct ModelRecord;

namespace adminlogin {
// The user-login page's flags and specific login into the setup data's fields the model names.
void StoreLogin(SetupData* setup, const ModelRecord* model, const CUserLoginPage::State& login);
}  // namespace adminlogin

namespace adminsave {

void SaveSettings(CAdminDlg2& frame, const CGeneralPage& general, bool accepted);

// The colour-mode flags of the record brought in line with its colour mode, by the model's
// colour class.
void ApplyColourModeFlags(DriverSettingsRecord* settings, const ModelRecord* model);

// The steps on the current settings record (after the setup data holds the locks).
void SaveSettingsRecord(CAdminDlg2& frame);

}  // namespace adminsave
