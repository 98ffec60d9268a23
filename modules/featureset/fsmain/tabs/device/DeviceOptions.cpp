#include "tabs/device/DeviceOptions.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/OptionDeviceFlags.h"
#include "printerdata/SetupDataLayout.h"
#include "win/registry.h"

namespace {

namespace M = modelrec::Model;
namespace B = modelrec::ModelBit;
namespace O = modelrec::Option;
using modelrec::Value;

// The model classes and subclasses the type rules name.
constexpr uint32_t kOptionClassOne = 1, kOptionClassTwo = 2;
constexpr uint32_t kFeederSubclassOfOne = 18, kFeederSubclassOfTwo = 16;

std::atomic<bool> g_devicePanelReady{false};

bool IsInstalledState(OptionState s) { return s == OptionState::Installed || s == OptionState::Fixed; }

bool HasOptionBit(uint32_t mask, int i) { return i >= 0 && i < CDeviceOptions::kMaxOptions && ((mask >> i) & 1u) != 0; }

bool IsHardDiskType(uint16_t type) { return type == O::kTypeHardDisk || type == O::kTypeHardDiskToo; }

bool IsPunchOptionType(uint16_t type) {
  return type == O::kTypePunchUnit || type == O::kTypeFinisherPunch || type == O::kTypeFeederPunch ||
         type == O::kTypeSecondPunch;
}

template <size_t N>
bool IsOneOf(uint32_t value, const uint32_t (&values)[N]) {
  return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

}  // namespace

CDeviceOptions::~CDeviceOptions() {
  if (m_stateImages) {
    if (m_tree && IsWindow(m_tree)) SendMessageW(m_tree, TVM_SETIMAGELIST, TVSIL_STATE, 0);
    ImageList_Destroy(m_stateImages);
  }
}

void CDeviceOptions::SetPanelReady() { g_devicePanelReady = true; }
bool CDeviceOptions::PanelReady() { return g_devicePanelReady; }

void CDeviceOptions::Bind(CApiPrinterData* printerData, SetupData* setup, const ModelRecord* model, HWND tree,
                          CDeviceOptionsHost* host) {
  m_pd = printerData;
  m_setup = setup;
  m_model = model;
  if (tree) m_tree = tree;
  if (host) m_host = host;
}

uint32_t CDeviceOptions::ModelWord(TypedField<uint32_t> word) const { return Value(m_model, word); }

uint32_t CDeviceOptions::ModelClass() const {
  return (ModelWord(M::FlagsB) >> B::KindShift) & B::KindMask;
}

uint32_t CDeviceOptions::ModelSubclass() const {
  if (ModelWord(M::FlagsC) & B::SubKindAt250) return Value(m_model, M::SubKind);
  return (ModelWord(M::FlagsB) >> B::SubKindShift) & B::SubKindMask;
}

bool CDeviceOptions::IsFeederModel() const {
  const uint32_t cls = ModelClass(), sub = ModelSubclass();
  return (cls == kOptionClassOne && sub == kFeederSubclassOfOne) || (cls == kOptionClassTwo && sub == kFeederSubclassOfTwo);
}

bool CDeviceOptions::RamDiskUsable() const {
  return m_setup && ReadField(m_setup, SetupField::MemorySize) >= Value(m_model, M::RamDiskMinimum);
}

bool CDeviceOptions::IsInstalled(int index) const {
  return index >= 0 && index < m_count && IsInstalledState(m_list[static_cast<size_t>(index)].state);
}

HTREEITEM CDeviceOptions::Item(int index) const {
  for (const TreeEntry& e : m_items)
    if (e.index == index) return e.item;
  return nullptr;
}

OptionState CDeviceOptions::State(int index) const {
  return index >= 0 && index < m_count ? m_list[static_cast<size_t>(index)].state : OptionState::NotInstalled;
}

uint16_t CDeviceOptions::Type(int index) const {
  return index >= 0 && index < m_count ? Value(m_list[static_cast<size_t>(index)].record, O::Type) : 0;
}

uint16_t CDeviceOptions::NameId(int index) const {
  return index >= 0 && index < m_count ? Value(m_list[static_cast<size_t>(index)].record, O::NameId) : 0;
}

uint16_t CDeviceOptions::Kind(int index) const {
  return index >= 0 && index < m_count ? Value(m_list[static_cast<size_t>(index)].record, O::Kind) : 0;
}

uint32_t CDeviceOptions::ConflictMask(int index) const {
  return index >= 0 && index < m_count ? Value(m_list[static_cast<size_t>(index)].record, O::Conflicts) : 0;
}

uint32_t CDeviceOptions::RequirementMask(int index) const {
  return index >= 0 && index < m_count ? Value(m_list[static_cast<size_t>(index)].record, O::Requires) : 0;
}

void CDeviceOptions::SetSetupFlag(uint32_t mask, bool on) {
  if (!m_setup) return;
  const uint32_t flags = ReadField(m_setup, SetupField::Flags);
  WriteField(m_setup, SetupField::Flags, on ? flags | mask : flags & ~mask);
}

void CDeviceOptions::FollowInstalled(uint16_t type, bool installed) {
  if (const uint32_t flag = optionflags::OfType(type)) SetSetupFlag(flag, installed);
  if (type == O::kTypeRamDisk) {
    if (m_host && installed && RamDiskUsable()) m_host->EnableRamDiskControls();
    if (m_host && !installed) m_host->DisableRamDiskControls();
  } else if (type == O::kTypeDuplexUnit) {
    if (m_tree) InvalidateRect(m_tree, nullptr, TRUE);
    PublishDuplexUnit(installed);
  }
}

void CDeviceOptions::PublishDuplexUnit(bool present) {
  // A failed write is reported there and otherwise ignored: it only tells the directory service.
  if (m_pd) (void)printerdata::PublishDuplexSupported(m_pd, present);
}

bool CDeviceOptions::IsFirstOptionFixed() const { return (ModelWord(M::FlagsB) & B::FirstOptionFixed) != 0; }

bool CDeviceOptions::LoadOptionList() {
  m_list.clear();
  m_count = 0;
  m_hasKindThree = false;
  const int records = m_pd ? m_pd->CountCapabilities(modelrec::kCatOption) : 0;
  if (records < 1) return false;
  const int count = std::min(records, kMaxOptions);
  const bool plainHardDisk = (m_setup && ReadField(m_setup, SetupField::PdlId) == PdlLanguage::Zorbitalk) ||
                             (!(ModelWord(M::FlagsA) & B::VirtualMailboxes) && !(ModelWord(M::FlagsE) & B::HardDiskUserBoxes));
  m_list.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    ModelCapabilityRecord* record = m_pd->FindCapability(modelrec::kCatOption, static_cast<uint16_t>(i));
    if (!record) {
      m_count = i;
      return false;
    }
    m_list.push_back({record, OptionState::NotInstalled});
    m_count = i + 1;
    if (Value(record, O::Kind) == O::kKindSettingsButton) m_hasKindThree = true;
    // Written into the record itself, so that every later reader of it names the disk alike.
    if (IsHardDiskType(Value(record, O::Type)) && plainHardDisk)
      WriteFieldIn(record, record->dwLength, O::NameId, kPlainHardDiskName);
  }
  const uint32_t mask = m_setup ? ReadField(m_setup, SetupField::InstalledOptions) : 0;
  const uint32_t codeWord = ModelWord(M::CodeWord);
  for (int i = 0; i < m_count; ++i) {
    Entry& e = m_list[static_cast<size_t>(i)];
    const uint16_t type = Type(i);
    if (HasOptionBit(mask, i)) {
      const bool fixed = (i == 0 && (codeWord & B::FirstOptionFixedWhenInstalled)) ||
                         (codeWord & B::InstalledOptionsFixed) || (i == 0 && IsFirstOptionFixed());
      e.state = fixed ? OptionState::Fixed : OptionState::Installed;
      if (const uint32_t flag = optionflags::OfType(type)) SetSetupFlag(flag, true);
    } else {
      e.state = OptionState::NotInstalled;
      if (type == O::kTypeRamDisk) {
        SetSetupFlag(SetupFlag::RamDisk, false);
        if (m_host) m_host->DisableRamDiskControls();
      }
    }
  }
  return true;
}

bool CDeviceOptions::CreateOptionStateImages() {
  HMODULE module = m_pd ? m_pd->GetResourceModule() : nullptr;
  HIMAGELIST list = ImageList_Create(kStateImageSize, kStateImageSize, ILC_COLOR24 | ILC_MASK,
                                     static_cast<int>(std::size(kStateBitmaps)) - 1, 0);
  if (!list) return false;
  HBITMAP mask = module ? LoadBitmapW(module, MAKEINTRESOURCEW(kStateMaskBitmap)) : nullptr;
  bool complete = module != nullptr;
  for (uint16_t id : kStateBitmaps) {
    if (!complete) break;
    HBITMAP picture = LoadBitmapW(module, MAKEINTRESOURCEW(id));
    complete = picture && ImageList_Add(list, picture, mask) >= 0;
    if (picture) DeleteObject(picture);
  }
  if (mask) DeleteObject(mask);
  if (!complete) {
    ImageList_Destroy(list);
    debugmsg::Failure("CDeviceOptions::CreateOptionStateImages", "a state picture is missing");
    return false;
  }
  if (m_tree) SendMessageW(m_tree, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(list));
  if (m_stateImages) ImageList_Destroy(m_stateImages);
  m_stateImages = list;
  return true;
}

void CDeviceOptions::DestroyStateImages() {
  if (!m_stateImages) return;
  if (m_tree && IsWindow(m_tree)) SendMessageW(m_tree, TVM_SETIMAGELIST, TVSIL_STATE, 0);
  ImageList_Destroy(m_stateImages);
  m_stateImages = nullptr;
}

HTREEITEM CDeviceOptions::InsertOptionItem(OptionState state, int index) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = m_lastInserted ? m_lastInserted : TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_STATE | TVIF_PARAM;
  insert.item.pszText = LPSTR_TEXTCALLBACKW;
  insert.item.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(state));
  insert.item.stateMask = TVIS_STATEIMAGEMASK;
  insert.item.lParam = index;
  HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(m_tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  if (item) m_lastInserted = item;
  return item;
}

bool CDeviceOptions::FillOptionTree() {
  m_items.clear();
  m_labelItem = nullptr;
  m_lastInserted = nullptr;
  if (!m_tree) return true;
  // A rebuilt list replaces the items of the one before.
  SendMessageW(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  for (int i = 0; i < m_count; ++i) {
    Entry& e = m_list[static_cast<size_t>(i)];
    if (i == 0 && IsFirstOptionFixed() && e.state != OptionState::Fixed) {
      // The model always has option 0: it is installed, whatever the stored mask said.
      e.state = OptionState::Fixed;
      FollowInstalled(Type(0), true);
    }
    HTREEITEM item = InsertOptionItem(e.state, i);
    m_items.push_back({item, i, Value(e.record, O::Kind)});
  }
  return true;
}

int CDeviceOptions::FindOptionIndex(HTREEITEM item) const {
  if (!item) return -1;
  for (const TreeEntry& e : m_items)
    if (e.item == item) return e.index;
  return -1;
}

OptionState CDeviceOptions::GetOptionItemState(HTREEITEM item) const {
  const int index = FindOptionIndex(item);
  if (m_tree && item) {
    TVITEMW t{};
    t.mask = TVIF_STATE | TVIF_HANDLE;
    t.hItem = item;
    t.stateMask = TVIS_STATEIMAGEMASK;
    if (SendMessageW(m_tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&t))) {
      const UINT picture = (t.state & TVIS_STATEIMAGEMASK) >> 12;
      if (picture >= static_cast<UINT>(OptionState::NotInstalled) && picture <= static_cast<UINT>(OptionState::Fixed))
        return static_cast<OptionState>(picture);
    }
  }
  return State(index);
}

void CDeviceOptions::SetItemPicture(HTREEITEM item, OptionState state) {
  if (!m_tree || !item) return;
  TVITEMW t{};
  t.mask = TVIF_STATE | TVIF_HANDLE;
  t.hItem = item;
  t.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(state));
  t.stateMask = TVIS_STATEIMAGEMASK;
  SendMessageW(m_tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&t));
}

bool CDeviceOptions::SetOptionState(HTREEITEM item, OptionAction operation, bool redraw) {
  const int index = FindOptionIndex(item);
  if (index < 0) return true;
  const OptionState old = GetOptionItemState(item);
  OptionState now = old;
  bool userChange = false;
  switch (operation) {
    case OptionAction::Install:
      if (IsInstalledState(old)) return true;
      if (old == OptionState::NotInstalled) now = OptionState::Installed;
      break;
    case OptionAction::Clear:
      if (old == OptionState::NotInstalled) return true;
      if (old != OptionState::Fixed) now = OptionState::NotInstalled;
      break;
    case OptionAction::Toggle:
      if (old == OptionState::Fixed) return true;
      if (old == OptionState::NotInstalled || old == OptionState::Installed) {
        now = old == OptionState::NotInstalled ? OptionState::Installed : OptionState::NotInstalled;
        userChange = true;
      }
      break;
    case OptionAction::Exclude:
      if (old == OptionState::Unavailable) return true;
      now = OptionState::Excluded;
      break;
    case OptionAction::Disable:
      if (old == OptionState::Unavailable) return true;
      now = OptionState::Unavailable;
      break;
    case OptionAction::Fix:
      now = OptionState::Fixed;
      break;
    default:
      return true;
  }
  m_list[static_cast<size_t>(index)].state = now;
  const uint16_t type = Type(index);
  // The device flags follow what is installed: an option that is blocked or made unavailable
  // is no longer installed, so it gives its flag up as a removed one does.
  if (IsInstalledState(now)) FollowInstalled(type, true);
  else if (now == OptionState::NotInstalled || IsInstalledState(old)) FollowInstalled(type, false);

  const uint32_t conflicts = ConflictMask(index);
  bool released = false;
  if (userChange && IsInstalledState(now)) {
    BlockConflictingOptions(conflicts);
  } else if (userChange && now == OptionState::NotInstalled) {
    ReleaseConflictingOptions(conflicts, item, redraw);
    released = true;
  }
  const bool leftForBlock = IsFeederModel() ? (now == OptionState::Excluded || now == OptionState::Unavailable)
                                            : now == OptionState::Excluded;
  if (leftForBlock && old == OptionState::Installed) {
    ReleaseConflictingOptions(conflicts, item, redraw);
    released = true;
  }
  if (redraw) SetItemPicture(item, now);
  if (userChange) {
    for (int j = 0; j < m_count; ++j) {
      HTREEITEM other = Item(j);
      ApplyOptionRequirements(RequirementMask(j), other, redraw);
      if (IsInstalled(j)) BlockConflictingOptions(ConflictMask(j));
    }
  }
  if (m_pd) m_model = m_pd->GetModelInfo();
  const uint32_t subclassesReleasedTwice[] = {3, 4, 12};
  if (released && ModelClass() == kOptionClassOne && IsOneOf(ModelSubclass(), subclassesReleasedTwice))
    ReleaseConflictingOptions(conflicts, item, redraw);
  return true;
}

void CDeviceOptions::BlockConflictingOptions(uint32_t mask) {
  for (int i = 0; i < kMaxOptions && i < m_count; ++i)
    if (HasOptionBit(mask, i)) SetOptionState(Item(i), OptionAction::Exclude, true);
}

void CDeviceOptions::ReleaseConflictingOptions(uint32_t mask, HTREEITEM item, bool redraw) {
  const bool exceptionModel = (ModelWord(M::FlagsC) & B::EitherOfFirstTwo) != 0;
  for (int i = 0; i < kMaxOptions && i < m_count; ++i) {
    if (!HasOptionBit(mask, i)) continue;
    bool stillBlocked = false;
    for (int j = 0; j < m_count && !stillBlocked; ++j) {
      if (Item(j) == item || !IsInstalled(j)) continue;
      // An installed option of type 28 imposes nothing on the release of exactly option 1.
      if (Type(j) == O::kTypeConflictException && mask == 2 && exceptionModel) continue;
      stillBlocked = HasOptionBit(ConflictMask(j), i);
    }
    if (stillBlocked) continue;
    if (Type(i) == O::kTypeRamDisk && !RamDiskUsable())
      SetOptionState(Item(i), OptionAction::Disable, redraw);
    else
      SetOptionState(Item(i), OptionAction::Clear, redraw);
  }
}

// The type rules of the requirements: true when the option's type has a rule on this model,
// with its verdict in *available.
bool CDeviceOptions::TypeRule(int index, uint16_t type, bool* available) const {
  const uint32_t installed = GetInstalledOptionMask();
  auto either = [&](int a, int b) { return HasOptionBit(installed, a) || HasOptionBit(installed, b); };
  const uint32_t cls = ModelClass(), sub = ModelSubclass();
  if (type == O::kTypeRamDisk) {
    *available = RamDiskUsable();
    return true;
  }
  if ((type == O::kTypeFeederPunch || type == O::kTypeFeederRule26) && IsFeederModel()) {
    *available = either(3, 4);
    return true;
  }
  if (type == O::kTypeFeederRule27 && IsFeederModel()) {
    *available = either(6, 7);
    return true;
  }
  const uint32_t subclassesA[] = {25, 28};
  if ((type == O::kTypeFinisherPunch || type == O::kTypeSubclassRule31 || type == O::kTypeSubclassRule35) &&
      cls == kOptionClassTwo && IsOneOf(sub, subclassesA)) {
    *available = HasOptionBit(installed, 3);
    return true;
  }
  const uint32_t byNameOfOne[] = {33, 34, 35, 40}, byNameOfTwo[] = {40, 48};
  if ((type == O::kTypeByNameRule33 || type == O::kTypeByNameRule34) &&
      ((cls == kOptionClassOne && IsOneOf(sub, byNameOfOne)) || (cls == kOptionClassTwo && IsOneOf(sub, byNameOfTwo)))) {
    const uint32_t name = NameId(index);
    const uint32_t firstPair[] = {1033, 6803}, secondPair[] = {1034, 6804}, thirdPair[] = {1049, 6805};
    if (IsOneOf(name, firstPair)) *available = either(1, 2);
    else if (IsOneOf(name, secondPair)) *available = either(3, 4);
    else if (IsOneOf(name, thirdPair)) *available = either(5, 6);
    else return false;
    return true;
  }
  const uint32_t subclassesB[] = {39, 42, 43, 44};
  if ((type == O::kTypeSubclassRule15 || type == O::kTypeSubclassRule39 || type == O::kTypeSubclassRule40) &&
      cls == kOptionClassTwo && IsOneOf(sub, subclassesB)) {
    *available = either(1, 2);
    return true;
  }
  return false;
}

void CDeviceOptions::ApplyOptionRequirements(uint32_t requirementMask, HTREEITEM item, bool redraw) {
  const int index = FindOptionIndex(item);
  if (index < 0) return;
  const OptionState current = GetOptionItemState(item);
  if (m_pd) m_model = m_pd->GetModelInfo();
  const bool duplexUnit = m_setup && (ReadField(m_setup, SetupField::Flags) & SetupFlag::DeviceFlag);
  if (index == 0 && IsFeederModel() && !duplexUnit) SetOptionState(item, OptionAction::Fix, redraw);

  const uint32_t installed = GetInstalledOptionMask();
  bool available = true;
  if (requirementMask == 3 && (ModelWord(M::FlagsC) & B::EitherOfFirstTwo)) {
    available = HasOptionBit(installed, 0) || HasOptionBit(installed, 1);
  } else {
    for (int i = 0; i < kMaxOptions; ++i)
      if (HasOptionBit(requirementMask, i) && !HasOptionBit(installed, i)) available = false;
  }
  const uint16_t type = Type(index);
  const uint32_t fixedSubclasses[] = {39, 44};
  if ((type == O::kTypeFixedRule36 || type == O::kTypeFixedRule38) && ModelClass() == kOptionClassTwo &&
      IsOneOf(ModelSubclass(), fixedSubclasses))
    SetOptionState(item, OptionAction::Fix, redraw);
  else
    TypeRule(index, type, &available);

  if (!available) SetOptionState(item, OptionAction::Disable, redraw);
  else if (current == OptionState::Unavailable) SetOptionState(item, OptionAction::Clear, redraw);
}

uint32_t CDeviceOptions::GetInstalledOptionMask() const {
  uint32_t mask = 0;
  for (int i = 0; i < m_count && i < kMaxOptions; ++i)
    if (IsInstalledState(m_list[static_cast<size_t>(i)].state)) mask |= 1u << i;
  return mask;
}

bool CDeviceOptions::HasOptionDialog(int index) const {
  const uint16_t type = Type(index);
  if (index < 0 || index >= m_count) return false;
  if (IsHardDiskType(type)) {
    const bool plain = m_setup && ReadField(m_setup, SetupField::PdlId) == PdlLanguage::Zorbitalk;
    return !plain && ((ModelWord(M::FlagsA) & B::VirtualMailboxes) || (ModelWord(M::FlagsE) & B::HardDiskUserBoxes));
  }
  if (IsPunchOptionType(type)) return (ModelWord(M::FlagsC) & B::OptionDialogs) != 0;
  return false;
}

void CDeviceOptions::DisableOptionSettingsButton() {
  HWND page = m_tree ? GetParent(m_tree) : nullptr;
  if (HWND button = page ? GetDlgItem(page, kSettingsButton) : nullptr) EnableWindow(button, FALSE);
}

// The option's name into the request's buffer: the wide text, or the text in the tab's code
// page, cut to the buffer. Answers 0.
int CDeviceOptions::ItemText(const NMHDR* header, bool wide) {
  if (m_list.empty() || !m_setup || !m_pd) return 0;
  // Both requests carry the item at the same place; only the text's width differs.
  const auto* w = reinterpret_cast<const NMTVDISPINFOW*>(header);
  const auto* a = reinterpret_cast<const NMTVDISPINFOA*>(header);
  const UINT mask = wide ? w->item.mask : a->item.mask;
  const HTREEITEM handle = wide ? w->item.hItem : a->item.hItem;
  const int capacity = wide ? w->item.cchTextMax : a->item.cchTextMax;
  if (!(mask & TVIF_TEXT) || capacity <= 0) return 0;
  int index = FindOptionIndex(handle);
  if (index < 0) return 0;
  uint32_t id = NameId(index);
  const bool duplexUnit = (ReadField(m_setup, SetupField::Flags) & SetupFlag::DeviceFlag) != 0;
  if (Type(index) == O::kTypeAltName && (ModelWord(M::FlagsC) & B::AltOptionName) && duplexUnit) id = kAlternativeName;
  WCHAR text[kMaxNameLength + 1] = {};
  if (m_pd->LoadString(id, text, kMaxNameLength + 1, nullptr, false) < 0) text[0] = 0;
  text[kMaxNameLength] = 0;
  if (wide) {
    WCHAR* out = w->item.pszText;
    if (!out) return 0;
    const size_t n = std::min(std::char_traits<char16_t>::length(text), static_cast<size_t>(capacity - 1));
    std::copy(text, text + n, out);
    out[n] = 0;
    return 0;
  }
  char* out = a->item.pszText;
  if (!out) return 0;
  const UINT codePage = m_pd->GetCodePage();
  int units = static_cast<int>(std::char_traits<char16_t>::length(text));
  // The longest run of whole characters whose bytes fit the buffer.
  for (; units > 0; --units) {
    const int bytes = WideCharToMultiByte(codePage, 0, text, units, nullptr, 0, nullptr, nullptr);
    if (bytes > 0 && bytes < capacity) {
      WideCharToMultiByte(codePage, 0, text, units, out, bytes, nullptr, nullptr);
      out[bytes] = 0;
      return 0;
    }
  }
  out[0] = 0;
  return 0;
}

HTREEITEM CDeviceOptions::ItemAtMessage(UINT* flags) const {
  const DWORD at = GetMessagePos();
  TVHITTESTINFO hit{};
  hit.pt = POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  ScreenToClient(m_tree, &hit.pt);
  HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(m_tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  *flags = hit.flags;
  return item;
}

LRESULT CDeviceOptions::OnNotify(HWND dialog, WPARAM, const NMHDR* header) {
  if (!PanelReady() || !header || !m_tree || header->hwndFrom != m_tree) return 0;
  switch (header->code) {
    case NM_CUSTOMDRAW: {
      auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(const_cast<NMHDR*>(header));
      if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, CDRF_NOTIFYITEMDRAW);
        return CDRF_NOTIFYITEMDRAW;
      }
      if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        const int index = FindOptionIndex(reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec));
        if (!(draw->nmcd.uItemState & CDIS_SELECTED) && HasOptionDialog(index)) draw->clrText = kLinkColour;
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, CDRF_DODEFAULT);
      }
      return CDRF_DODEFAULT;
    }
    case NM_CLICK: {
      if (m_readOnly) return 0;
      UINT flags = 0;
      HTREEITEM item = ItemAtMessage(&flags);
      const int index = FindOptionIndex(item);
      if (index < 0) return 0;
      if (flags & TVHT_ONITEMLABEL) {
        m_labelItem = item;
      } else if (flags & (TVHT_ONITEMICON | TVHT_ONITEMSTATEICON)) {
        m_labelItem = item;
        const OptionState before = State(index);
        SetOptionState(item, OptionAction::Toggle, true);
        if (m_host) m_host->OnOptionsClicked();
        if (m_host && before == OptionState::NotInstalled && State(index) == OptionState::Installed) m_host->OpenOptionDialog(index, true);
      }
      return 0;
    }
    case NM_DBLCLK: {
      if (m_readOnly) return 0;
      UINT flags = 0;
      HTREEITEM item = ItemAtMessage(&flags);
      const int index = FindOptionIndex(item);
      if (index < 0 || !(flags & TVHT_ONITEMLABEL) || item != m_labelItem) return 0;
      if (m_host && IsInstalledState(GetOptionItemState(item))) m_host->OpenOptionDialog(index, false);
      return 0;
    }
    case TVN_GETDISPINFOW:
      return ItemText(header, true);
    case TVN_GETDISPINFOA:
      return ItemText(header, false);
    default:
      return 0;
  }
}
