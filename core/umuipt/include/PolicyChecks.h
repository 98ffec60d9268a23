// The printing policies enforced when a document sheet opens: from the policy manager
// (VZPCQX64) after its login, or from the values an administrator placed under the user's
// policies key. Both write the policy block of the DEVMODE's private part (the settings
// record's policy fields) and the setup data, then bend the DEVMODE to the policies.
#pragma once

#include <windows.h>
#include <winspool.h>

class CPrinterData;
struct SetupData;

// The policy manager's login; true lets the sheet open. False without a full-size pdmIn,
// without the policy library, its export or object, and when the login is refused.
bool ShowPolicyPrompt(CPrinterData* printerData, DEVMODEW* pdmIn);
// HKEY_CURRENT_USER\SOFTWARE\Zembria Orlo\<printer>\PolicyManager (the printer's per-user
// key is created); the printer name with every backslash made a comma.
void WritePolicyUserKey(CPrinterData* printerData, WCHAR* out, size_t capacity);
// Takes the per-user policy values under keyPath (HKCU; empty: every value takes its
// default). Does nothing when an argument is missing or pdmIn has no full private part.
void ApplyUserPolicies(CPrinterData* printerData, const WCHAR* keyPath, SetupData* setup, DEVMODEW* pdmIn);
