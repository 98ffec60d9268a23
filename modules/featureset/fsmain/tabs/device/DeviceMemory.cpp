// The Device tab's memory and RAM disk: the model's tables, the two fields' typing and focus
// rules, their up-down steps, the RAM disk's range and the RAM-disk options a memory change
// allows or withholds.
#include <cstdio>
#include <string>
#include <vector>

#include "controlsets/RuleHelpers.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/DebugMessage.h"
#include "tabs/device/DeviceTab.h"

namespace {

namespace MB = modelrec::ModelBit;

// The longest texts read from the fields: the typing rule's and the RAM disk's value.
constexpr int kTypedChars = 7;
constexpr int kValueChars = 9;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A counted list of 16-bit sizes (memory, largest RAM disk per memory size).
std::vector<uint16_t> ReadSizeList(CApiPrinterData* pd, uint16_t category) {
  std::vector<uint16_t> sizes;
  const ModelCapabilityRecord* record = pd ? pd->FindCapability(category, 0) : nullptr;
  if (!record) return sizes;
  const uint16_t count = modelrec::Value(record, modelrec::CountedList::Count);
  for (uint16_t i = 0; i < count; ++i) {
    const TypedField<uint16_t> entry = FieldElement(modelrec::CountedList::Entries, i);
    // The list ends where the record does.
    if (entry.end() > record->dwLength) break;
    sizes.push_back(modelrec::Value(record, entry));
  }
  return sizes;
}

}  // namespace

devicetab::TypedText devicetab::ApplyTypingRule(const std::u16string& text, char16_t unitLetter) {
  devicetab::TypedText r;
  r.text = text;
  r.spaceSeen = text.find(u' ') != std::u16string::npos;
  r.mSeen = text.find(u'M') != std::u16string::npos || text.find(u'm') != std::u16string::npos;
  r.unitSeen = unitLetter && text.find(unitLetter) != std::u16string::npos;
  const size_t d = text.size();
  if (d == 1) {
    if (text[0] < u'1' || text[0] > u'9') r.text.clear();
  } else if (d == 2) {
    if (!IsDigit(text[1])) r.text.resize(1);
  } else if (d >= 3 && d <= 6) {
    if (!IsDigit(text[d - 1]) || r.spaceSeen || r.mSeen || r.unitSeen) r.text.resize(d - 1);
  }
  return r;
}

int devicetab::LeadingNumber(const std::u16string& text) {
  int value = -1;
  for (char16_t c : text) {
    if (c == u' ' || c == u'M' || c == u'm' || !IsDigit(c)) break;
    value = (value < 0 ? 0 : value) * 10 + (c - u'0');
    if (value > 9999999) break;
  }
  return value;
}

int devicetab::SnapToTable(const std::vector<uint16_t>& table, int value) {
  if (table.empty()) return 0;
  if (value <= table.front()) return table.front();
  if (value >= table.back()) return table.back();
  for (size_t i = 0; i + 1 < table.size(); ++i) {
    if (value < table[i] || value >= table[i + 1]) continue;
    return value - table[i] < table[i + 1] - value ? table[i] : table[i + 1];
  }
  return table.back();
}

int devicetab::StepRamDisk(int value, int delta) {
  int v = value + delta;
  if (delta == 1 || delta == -1) return v;
  const int last = (v < 0 ? -v : v) % 10;
  const bool onStep = delta == 5 || delta == -5 ? last == 0 || last == 5 : last == 0;
  if (onStep) return v;
  const int magnitude = ((v < 0 ? -v : v) + 5) / 10 * 10;
  return v < 0 ? -magnitude : magnitude;
}

int devicetab::RamDiskMaximum(int memory, uint16_t reserve, int tableEntry) {
  int maximum;
  if (reserve == devicetab::kReserveFromTable) maximum = tableEntry;
  else maximum = memory - (reserve ? reserve : devicetab::kDefaultReserve);
  return maximum < 1 ? 1 : maximum;
}

bool CControlSetDevice::LoadMemoryTable() {
  m_memoryTable = ReadSizeList(GetPrinterData(), modelrec::kCatMemorySizes);
  return !m_memoryTable.empty();
}

bool CControlSetDevice::LoadRamDiskTable() {
  m_ramDiskTable = ReadSizeList(GetPrinterData(), modelrec::kCatRamSizes);
  return !m_ramDiskTable.empty();
}

bool CControlSetDevice::IsRamDiskSupported() const { return rules::Model(m_pModel, MB::RamDiskOffered); }

int CControlSetDevice::FindMemoryIndex() const {
  if (!m_pSetup) return -1;
  const uint32_t memory = ReadField(m_pSetup, SetupField::MemorySize);
  for (size_t i = 0; i < m_memoryTable.size(); ++i)
    if (m_memoryTable[i] == memory) return static_cast<int>(i);
  return -1;
}

std::u16string CControlSetDevice::FieldText(int controlId, int chars) const {
  std::vector<WCHAR> text(static_cast<size_t>(chars) + 1, 0);
  if (Page()) GetDlgItemTextW(Page(), controlId, text.data(), chars + 1);
  return std::u16string(text.data());
}

void CControlSetDevice::SetFieldNumber(int controlId, uint32_t value) {
  char narrow[16];
  std::snprintf(narrow, sizeof narrow, "%u", value);
  const std::u16string text(narrow, narrow + std::char_traits<char>::length(narrow));
  if (Page()) SetDlgItemTextW(Page(), controlId, text.c_str());
}

void CControlSetDevice::SetMemorySize(int megabytes) {
  if (m_memoryTable.empty() || !m_pSetup) return;
  int v = megabytes;
  if (v < m_memoryTable.front()) v = m_memoryTable.front();
  if (v > m_memoryTable.back()) v = m_memoryTable.back();
  SetFieldNumber(kMemory, static_cast<uint32_t>(v));
  WriteField(m_pSetup, SetupField::MemorySize, static_cast<uint32_t>(v));
}

int CControlSetDevice::StepMemorySize(int delta) {
  if (m_memoryTable.empty() || delta == 0) return 0;
  const int value = SnapMemorySize(devicetab::LeadingNumber(FieldText(kMemory, kTypedChars)));
  size_t index = 0;
  for (size_t i = 0; i < m_memoryTable.size(); ++i)
    if (m_memoryTable[i] == value) index = i;
  if (delta > 0) return m_memoryTable[index + 1 < m_memoryTable.size() ? index + 1 : index];
  return m_memoryTable[index > 0 ? index - 1 : 0];
}

void CControlSetDevice::SetRamDiskSize(int megabytes) {
  int v = megabytes;
  if (v < m_ramDiskMin) v = m_ramDiskMin;
  if (v > m_ramDiskMax) v = m_ramDiskMax;
  m_ramDiskSize = static_cast<uint32_t>(v);
  SetFieldNumber(kRamDisk, m_ramDiskSize);
}

int CControlSetDevice::GetRamDiskEditValue() {
  const int value = devicetab::LeadingNumber(FieldText(kRamDisk, kValueChars));
  return value < 0 ? 0 : value;
}

void CControlSetDevice::UpdateRamDiskRange() {
  if (!m_pSetup) return;
  const int memory = static_cast<int>(ReadField(m_pSetup, SetupField::MemorySize));
  const uint16_t reserve = rules::Model(m_pModel, modelrec::Model::RamDiskReserve);
  if (reserve == devicetab::kReserveFromTable) {
    const int index = FindMemoryIndex();
    if (m_ramDiskTable.empty()) {
      HideRamDiskControls();
    } else {
      // A memory size outside the memory table has no entry: the RAM disk keeps its range.
      if (index >= 0 && static_cast<size_t>(index) < m_ramDiskTable.size())
        m_ramDiskMax = devicetab::RamDiskMaximum(memory, reserve, m_ramDiskTable[static_cast<size_t>(index)]);
    }
  } else {
    m_ramDiskMax = devicetab::RamDiskMaximum(memory, reserve, -1);
  }
  if (m_ramDiskMax < 1) m_ramDiskMax = 1;
  m_ramDiskMin = 1;
  SendDlgItemMessageW(Page(), kRamDiskSpin, UDM_SETRANGE32, static_cast<WPARAM>(m_ramDiskMin), m_ramDiskMax);
  if (m_ramDiskSize > static_cast<uint32_t>(m_ramDiskMax)) m_ramDiskSize = static_cast<uint32_t>(m_ramDiskMax);
  SendDlgItemMessageW(Page(), kRamDiskSpin, UDM_SETPOS32, 0, static_cast<LPARAM>(m_ramDiskSize));
  SetRamDiskSize(static_cast<int>(m_ramDiskSize));
}

void CControlSetDevice::EnableRamDiskControls() {
  for (int id : kRamDiskGroup) EnableItem(id, true);
  rules::Put(m_pSetup, SetupFlag::RamDisk, true);
}

void CControlSetDevice::DisableRamDiskControls() {
  for (int id : kRamDiskGroup) EnableItem(id, false);
  rules::Put(m_pSetup, SetupFlag::RamDisk, false);
}

void CControlSetDevice::ShowRamDiskControls() {
  for (int id : kRamDiskGroup) ShowItem(id, true);
}

void CControlSetDevice::HideRamDiskControls() {
  for (int id : kRamDiskGroup) ShowItem(id, false);
}

void CControlSetDevice::BlockRamDiskOptions() {
  for (int i = 0; i < m_options.Count(); ++i) {
    if (m_options.Type(i) != modelrec::Option::kTypeRamDisk) continue;
    const OptionState state = m_options.State(i);
    if (state == OptionState::NotInstalled) {
      (void)m_options.SetOptionState(m_options.Item(i), OptionAction::Disable, true);
    } else if (state == OptionState::Installed || state == OptionState::Fixed) {
      (void)m_options.SetOptionState(m_options.Item(i), OptionAction::Disable, true);
      m_options.ReleaseConflictingOptions(m_options.ConflictMask(i), m_options.Item(i), true);
      DisableRamDiskControls();
    }
  }
}

void CControlSetDevice::RestoreRamDiskOptions() {
  const bool hardDisk = rules::On(m_pSetup, SetupFlag::StorageDevice);
  for (int i = 0; i < m_options.Count(); ++i) {
    if (m_options.Type(i) != modelrec::Option::kTypeRamDisk) continue;
    if (hardDisk) (void)m_options.SetOptionState(m_options.Item(i), OptionAction::Exclude, true);
    else if (m_options.State(i) == OptionState::Unavailable)
      (void)m_options.SetOptionState(m_options.Item(i), OptionAction::Clear, true);
  }
}

bool CControlSetDevice::InitMemory() {
  if (!LoadMemoryTable()) {
    debugmsg::Failure("CControlSetDevice::InitPanel", "the model has no memory sizes");
    return false;
  }
  SendDlgItemMessageW(Page(), kMemorySpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Item(kMemory)), 0);
  SendDlgItemMessageW(Page(), kMemory, EM_LIMITTEXT, kFieldChars, 0);
  SendDlgItemMessageW(Page(), kMemorySpin, UDM_SETRANGE32, 0, static_cast<LPARAM>(m_memoryTable.size() - 1));
  const int index = FindMemoryIndex();
  if (index != -1) SendDlgItemMessageW(Page(), kMemorySpin, UDM_SETPOS32, 0, index);
  SetMemorySize(static_cast<int>(ReadField(m_pSetup, SetupField::MemorySize)));
  return true;
}

void CControlSetDevice::InitRamDisk() {
  m_bRamDiskSupported = IsRamDiskSupported();
  // Leaving stores the size shown; without a RAM disk that is the stored one.
  m_ramDiskSize = ReadField(m_pSetup, SetupField::RamDiskSize);
  if (!m_bRamDiskSupported) {
    HideRamDiskControls();
    return;
  }
  ShowRamDiskControls();
  const int memory = static_cast<int>(ReadField(m_pSetup, SetupField::MemorySize));
  const uint16_t reserve = rules::Model(m_pModel, modelrec::Model::RamDiskReserve);
  if (reserve == devicetab::kReserveFromTable) {
    const int index = FindMemoryIndex();
    if (!LoadRamDiskTable()) {
      HideRamDiskControls();
    } else if (index >= 0 && static_cast<size_t>(index) < m_ramDiskTable.size()) {
      m_ramDiskMax = devicetab::RamDiskMaximum(memory, reserve, m_ramDiskTable[static_cast<size_t>(index)]);
    }
  } else {
    m_ramDiskMax = devicetab::RamDiskMaximum(memory, reserve, -1);
  }
  if (m_ramDiskMax < 1) m_ramDiskMax = 1;
  m_ramDiskMin = 1;
  if (ReadField(m_pSetup, SetupField::RamDiskSize) > static_cast<uint32_t>(m_ramDiskMax))
    WriteField(m_pSetup, SetupField::RamDiskSize, static_cast<uint32_t>(m_ramDiskMax));
  const uint32_t stored = ReadField(m_pSetup, SetupField::RamDiskSize);
  SendDlgItemMessageW(Page(), kRamDiskSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Item(kRamDisk)), 0);
  SendDlgItemMessageW(Page(), kRamDiskSpin, UDM_SETRANGE32, static_cast<WPARAM>(m_ramDiskMin), m_ramDiskMax);
  SendDlgItemMessageW(Page(), kRamDiskSpin, UDM_SETPOS32, 0, static_cast<LPARAM>(stored));
  SendDlgItemMessageW(Page(), kRamDisk, EM_LIMITTEXT, kFieldChars, 0);
  SetRamDiskSize(static_cast<int>(stored));
  const bool enoughMemory = memory >= static_cast<int>(rules::Model(m_pModel, modelrec::Model::RamDiskMinimum));
  if (rules::On(m_pSetup, SetupFlag::RamDisk) && enoughMemory) EnableRamDiskControls();
  else DisableRamDiskControls();
}

void CControlSetDevice::ApplyTyping(int controlId) {
  const std::u16string text = FieldText(controlId, kTypedChars);
  WCHAR unit[8] = {};
  CApiPrinterData* pd = GetPrinterData();
  if (pd) (void)pd->LoadString(kUnitText, unit, 8, nullptr, false);
  devicetab::TypedText typed = devicetab::ApplyTypingRule(text, unit[0]);
  (controlId == kMemory ? m_memoryTyping : m_ramDiskTyping) = typed;
  if (typed.text == text) return;
  // Setting the shorter text runs the rule again on it.
  SetDlgItemTextW(Page(), controlId, typed.text.c_str());
  SendDlgItemMessageW(Page(), controlId, EM_SETSEL, typed.text.size(), static_cast<LPARAM>(typed.text.size()));
}

void CControlSetDevice::OnMemoryEdit(int notification) {
  if (notification == kTextChanged) {
    ApplyTyping(kMemory);
    return;
  }
  if (!m_pSetup) return;
  const std::u16string text = FieldText(kMemory, kTypedChars);
  const int typed = devicetab::LeadingNumber(text);
  // An empty field, or one without a number, shows the stored size again.
  if (text.empty() || typed < 0) {
    SetFieldNumber(kMemory, ReadField(m_pSetup, SetupField::MemorySize));
    return;
  }
  const int snapped = SnapMemorySize(typed);
  SetFieldNumber(kMemory, static_cast<uint32_t>(snapped));
  WriteField(m_pSetup, SetupField::MemorySize, static_cast<uint32_t>(snapped));
  SendDlgItemMessageW(Page(), kMemorySpin, UDM_SETPOS32, 0, snapped);
}

void CControlSetDevice::OnRamDiskEdit(int notification) {
  if (notification == kTextChanged) {
    ApplyTyping(kRamDisk);
    return;
  }
  const std::u16string text = FieldText(kRamDisk, kTypedChars);
  const int typed = devicetab::LeadingNumber(text);
  if (text.empty() || typed < 0) {
    SetFieldNumber(kRamDisk, m_ramDiskSize);
    return;
  }
  int v = typed;
  if (v < m_ramDiskMin) v = m_ramDiskMin;
  if (v > m_ramDiskMax) v = m_ramDiskMax;
  m_ramDiskSize = static_cast<uint32_t>(v);
  SetFieldNumber(kRamDisk, m_ramDiskSize);
  SendDlgItemMessageW(Page(), kRamDiskSpin, UDM_SETPOS32, 0, v);
}

void CControlSetDevice::OnRamDiskStep(const NMUPDOWN* step) {
  SetRamDiskSize(devicetab::StepRamDisk(GetRamDiskEditValue(), step->iDelta));
}

void CControlSetDevice::OnMemoryStep(const NMUPDOWN* step) {
  SetMemorySize(StepMemorySize(step->iDelta));
  // A model without a RAM disk keeps its stored size as it is.
  if (!m_bRamDiskSupported || !m_pModel || !m_pSetup) return;
  UpdateRamDiskRange();
  const uint32_t memory = ReadField(m_pSetup, SetupField::MemorySize);
  if (memory < rules::Model(m_pModel, modelrec::Model::RamDiskMinimum)) BlockRamDiskOptions();
  else RestoreRamDiskOptions();
}
