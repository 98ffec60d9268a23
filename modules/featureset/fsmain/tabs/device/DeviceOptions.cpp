// The Device tab's option list: placeholder bodies until the list is written.
#include "tabs/device/DeviceOptions.h"

CDeviceOptions::~CDeviceOptions() = default;
void CDeviceOptions::Bind(CApiPrinterData*, SetupData*, const ModelRecord*, HWND, CDeviceOptionsHost*) {}
bool CDeviceOptions::LoadOptionList() { return false; }
bool CDeviceOptions::CreateOptionStateImages() { return false; }
bool CDeviceOptions::FillOptionTree() { return true; }
bool CDeviceOptions::SetOptionState(HTREEITEM, OptionOperation, bool) { return true; }
void CDeviceOptions::BlockConflictingOptions(uint32_t) {}
void CDeviceOptions::ReleaseConflictingOptions(uint32_t, HTREEITEM, bool) {}
void CDeviceOptions::ApplyOptionRequirements(uint32_t, HTREEITEM, bool) {}
uint32_t CDeviceOptions::GetInstalledOptionMask() const { return 0; }
void CDeviceOptions::DisableOptionSettingsButton() {}
LRESULT CDeviceOptions::OnNotify(HWND, WPARAM, const NMHDR*) { return 0; }
void CDeviceOptions::DestroyStateImages() {}
HTREEITEM CDeviceOptions::Item(int) const { return nullptr; }
OptionState CDeviceOptions::State(int) const { return OptionState::Off; }
uint16_t CDeviceOptions::Type(int) const { return 0; }
uint32_t CDeviceOptions::ConflictMask(int) const { return 0; }
uint32_t CDeviceOptions::RequirementMask(int) const { return 0; }
