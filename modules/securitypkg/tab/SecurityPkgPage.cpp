// The security watermark page: the panel, the working copy of the document's record, the
// list and the add and edit commands with their name check.
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "controlset/CtrlSetColnSecurityPkg.h"
#include "dialogs/IDTrackPropertiesDlg.h"
#include "dialogs/WmarkPropertiesDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "record/SecurityDataBlock.h"
#include "settings/SPKGSettings.h"
#include "tab/SecurityPkgTab.h"
#include "uikit/Binding.h"
#include "umuipt/ApiUIManager.h"
#include "win/dialog.h"

namespace sb = securityblock;
namespace sr = securityrecords;

namespace {

struct TextEntry {
  int control;
  uint16_t string;
};
// Texts set from the collection's strings when the panel is set up, one pair per control; a
// control left out here keeps whatever its dialog template gives it.
constexpr TextEntry kPanelTexts[] = {
    {ApiCtrlSetSecurityPkg::kCaption, ApiCtrlSetSecurityPkg::kCaptionString},
    {ApiCtrlSetSecurityPkg::kOn, ApiCtrlSetSecurityPkg::kOnString},
    {ApiCtrlSetSecurityPkg::kListCaption, ApiCtrlSetSecurityPkg::kListString},
    {ApiCtrlSetSecurityPkg::kAdd, ApiCtrlSetSecurityPkg::kAddString},
    {ApiCtrlSetSecurityPkg::kEdit, ApiCtrlSetSecurityPkg::kEditString},
    {ApiCtrlSetSecurityPkg::kNote, ApiCtrlSetSecurityPkg::kNoteString},
    {ApiCtrlSetSecurityPkg::kTrackingCaption, ApiCtrlSetSecurityPkg::kTrackingString},
};

// Length of the header in front of the record's own fields. OnKillActive copies only what follows
// it, so nothing below this offset goes from the working copy into the document.
constexpr size_t kHeadSize = sizeof(DevmodePrivateRecord);

// The low byte of a Windows language id tells its primary language: 0x0401 gives 1, Arabic, and
// 0x040D gives 13, Hebrew, while 0x0409 gives 9 and takes the left-to-right template.
bool RightToLeft(uint16_t language) {
  const int primary = language & 0xFF;
  return primary == 1 || primary == 13;
}

// Stops at the first zero or after kNameChars - 1 characters, so a name field filled to its end
// without a terminator is not read past its end.
std::u16string NameOf(const char16_t* name) {
  size_t n = 0;
  while (n < sr::kNameChars - 1 && name[n]) ++n;
  return std::u16string(name, n);
}

// Writes the field to its full length: the text, cut to kNameChars - 1 characters, then zeros.
// "Draft" written over a longer name leaves nothing of the old one behind the terminator.
// ChooseTracking passes the tracking name's field as the target.
void PutName(uint8_t* block, const char16_t* name, TypedField<char16_t[40]> where = sb::EntryName) {
  char16_t field[sr::kNameChars] = {};
  const std::u16string text = NameOf(name);
  std::copy(text.begin(), text.end(), field);
  std::memcpy(FieldBytes(block, where), field, sizeof field);
}

// The settings a dialog hands back, as a new list entry: never a built-in one.
sr::SecurityWatermarkRecord AsUserEntry(const sr::SecurityWatermarkRecord& record) {
  // The add commands start from a copy of the chosen entry, which may be a built-in one; without
  // this its marks could travel into the new entry.
  sr::SecurityWatermarkRecord entry = record;
  entry.builtIn = 0;
  entry.builtInNameId = 0;
  return entry;
}

sr::IDTrackingRecord AsUserEntry(const sr::IDTrackingRecord& record) {
  sr::IDTrackingRecord entry = record;
  entry.readOnly = 0;
  entry.predefinedNameId = 0;
  return entry;
}

}  // namespace

ApiCtrlSetSecurityPkg::~ApiCtrlSetSecurityPkg() = default;

// Null without a collection and also when the collection is of another class; String then gives an
// empty text.
CCtrlSetColnSecurityPkg* ApiCtrlSetSecurityPkg::Owner() const {
  return dynamic_cast<CCtrlSetColnSecurityPkg*>(m_pCollection);
}

CApiPrinterData* ApiCtrlSetSecurityPkg::PrinterData() const {
  return m_pCollection ? m_pCollection->GetPrinterData() : nullptr;
}

uint16_t ApiCtrlSetSecurityPkg::Language() const {
  return CCtrlSetColnSecurityPkg::LanguageInForce(PrinterData());
}

std::u16string ApiCtrlSetSecurityPkg::String(uint16_t id) const {
  CCtrlSetColnSecurityPkg* owner = Owner();
  return owner ? owner->Text(PrinterData(), id) : std::u16string();
}

int ApiCtrlSetSecurityPkg::Message(uint16_t text, UINT type, uint16_t caption) {
  const std::u16string t = String(text), c = String(caption);
  return MessageBoxW(Panel(), reinterpret_cast<LPCWSTR>(t.c_str()), reinterpret_cast<LPCWSTR>(c.c_str()), type);
}

// Chooses the template by the same language test as CreatePanel. The two must agree, or the size
// reported would belong to the other template.
SIZE ApiCtrlSetSecurityPkg::GetPanelSize() {
  return m_page.Measure(
      m_hModule, [this] { return RightToLeft(Language()) ? kTemplateRightToLeft : kTemplate; }, PanelProc, this,
      "ApiCtrlSetSecurityPkg::GetPanelSize");
}

bool ApiCtrlSetSecurityPkg::CreatePanel(HWND parent) {
  return m_page.Create(
      parent, m_position, m_hModule, [this] { return RightToLeft(Language()) ? kTemplateRightToLeft : kTemplate; },
      PanelProc, this, [this] { return SetUpPanel(); }, "ApiCtrlSetSecurityPkg::CreatePanel");
}

// Does its work once; later calls return at once. Without printer data it fails before
// m_initialised is set, so a later call can still do the whole set-up.
bool ApiCtrlSetSecurityPkg::SetUpPanel() {
  if (m_initialised) return true;
  if (!PrinterData()) return false;
  for (const TextEntry& e : kPanelTexts) SetDlgItemTextW(Panel(), e.control, reinterpret_cast<LPCWSTR>(String(e.string).c_str()));
  m_initialised = true;
  LoadRecord();
  FillList();
  // The activation that follows the filling finds everything read.
  m_freshlyLoaded = true;
  return true;
}

// Rebuilds the page's state from the lists and the document's record and drops a choice not yet
// written back, which is why Refresh looks at m_changed first. The controls follow only when
// FillList runs.
void ApiCtrlSetSecurityPkg::LoadRecord() {
  CApiPrinterData* pd = PrinterData();
  m_haveBlock = false;
  m_changed = false;
  m_chosen = -1;
  m_trackingChosen = -1;
  if (!pd) return;
  (void)m_list.Load(pd);
  (void)m_tracking.Load(pd);
  const auto* record = reinterpret_cast<const uint8_t*>(pd->FindDevModeRecord(sb::kId, sb::kSubId));
  // With no record, or one that IsCurrent refuses, m_haveBlock stays false: ShowState then
  // disables the controls it manages, and Choose, ChooseTracking, SetMode and OnKillActive change
  // nothing.
  if (!record || !securitydata::IsCurrent(record)) return;
  std::memcpy(m_block.data(), record, sb::kSize);
  m_haveBlock = true;
  // The chosen entry by its place when the name there agrees (or none is stored), else by its
  // name: entries move when others are removed.
  const uint32_t index = ReadField(m_block.data(), sb::EntryIndex);
  char16_t name[sr::kNameChars] = {};
  std::memcpy(name, FieldBytes(m_block.data(), sb::EntryName), sizeof name);
  // The stored field may come without a terminator; its last character is given up so that Find
  // gets a terminated string.
  name[sr::kNameChars - 1] = 0;
  // Clamped before the cast: a stored 0xFFFFFFFF would otherwise become -1, the page's own mark
  // for no choice.
  const securitylist::Entry* at = m_list.At(static_cast<int>(std::min<uint32_t>(index, INT32_MAX)));
  // Example: index 3 and the name "Draft" are stored, but "Draft" now stands at 2. Find returns 2,
  // not 3, so 2 is chosen. With index 3 and an empty name, 3 is kept if the list has such an
  // entry.
  if (at && (!name[0] || m_list.Find(name) == static_cast<int>(index)))
    m_chosen = static_cast<int>(index);
  else
    m_chosen = m_list.Find(name);
  // The ID-tracking definition by its name only.
  std::memcpy(name, FieldBytes(m_block.data(), sb::TrackingName), sizeof name);
  name[sr::kNameChars - 1] = 0;
  m_trackingChosen = name[0] ? m_tracking.Find(name) : -1;
}

// False without a usable record, so the page then shows the security watermark mode and
// FindEntryByName searches that list.
bool ApiCtrlSetSecurityPkg::Tracking() const {
  return m_haveBlock && ReadField(m_block.data(), sb::Kind) == sb::kKindIDTracking;
}

// Adds the rows in list order. OnCommand takes a row's number as the list index, so both boxes
// must keep this order and must not sort.
void ApiCtrlSetSecurityPkg::FillList() {
  HWND list = GetDlgItem(Panel(), kList);
  if (!list) return;
  // While this is set OnCommand ignores selection changes. Taken for the user's choice, one would
  // switch printing on and mark the record as changed.
  m_loading = true;
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < m_list.Count(); ++i)
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(NameOf(m_list.At(i)->record.name).c_str()));
  // An index of -1 leaves the box without a selection.
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(m_chosen), 0);
  if (HWND tracking = GetDlgItem(Panel(), kTrackingList)) {
    SendMessageW(tracking, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < m_tracking.Count(); ++i)
      SendMessageW(tracking, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(NameOf(m_tracking.At(i)->record.name).c_str()));
    SendMessageW(tracking, CB_SETCURSEL, static_cast<WPARAM>(m_trackingChosen), 0);
  }
  m_loading = false;
  ShowState();
}

// Derives the state of the controls from the working record and the chosen indexes and changes
// neither, so it has to run after each change to them. A record with On set whose entry is no
// longer in the list shows an unchecked box.
void ApiCtrlSetSecurityPkg::ShowState() {
  const bool tracking = Tracking();
  const int chosen = tracking ? m_trackingChosen : m_chosen;
  const int count = tracking ? m_tracking.Count() : m_list.Count();
  const bool on = m_haveBlock && chosen >= 0 && ReadField(m_block.data(), sb::On) != 0;
  CheckDlgButton(Panel(), kOn, on ? BST_CHECKED : BST_UNCHECKED);
  // With an empty list there is nothing to switch on. Add stays enabled in that case, so the list
  // can get its first entry.
  EnableWindow(GetDlgItem(Panel(), kOn), m_haveBlock && count > 0);
  // The mode buttons choose the list Add... and Edit... work on, also while nothing is printed.
  CheckDlgButton(Panel(), kListCaption, tracking ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(Panel(), kTrackingCaption, tracking ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(Panel(), kListCaption), m_haveBlock);
  EnableWindow(GetDlgItem(Panel(), kTrackingCaption), m_haveBlock);
  // Each list can be used only in its own mode and while printing is on.
  EnableWindow(GetDlgItem(Panel(), kList), on && !tracking);
  EnableWindow(GetDlgItem(Panel(), kTrackingList), on && tracking);
  EnableWindow(GetDlgItem(Panel(), kAdd), m_haveBlock);
  EnableWindow(GetDlgItem(Panel(), kEdit), m_haveBlock && chosen >= 0);
}

// A click on the mode already in force returns early and does not mark the record as changed. The
// other mode's chosen index is kept, so switching back finds it again.
void ApiCtrlSetSecurityPkg::SetMode(bool tracking) {
  if (!m_haveBlock || tracking == Tracking()) return;
  // Kind 2 is the ID-tracking mode; leaving it gives the security watermark's kind 0 (another
  // kind, set elsewhere, stays).
  WriteField(m_block.data(), sb::Kind, tracking ? sb::kKindIDTracking : 0u);
  m_changed = true;
  // While printing is off only the kind changes; the entry fields wait until an entry is chosen.
  if (ReadField(m_block.data(), sb::On) == 0) return;
  // On: the mode's chosen entry (its first when none is), nothing without one.
  const int chosen = tracking ? m_trackingChosen : m_chosen;
  // Example: printing is on, the new mode's list has three entries and none is chosen, so entry 0
  // is taken and printing stays on. With no entries the switch is cleared instead.
  const int count = tracking ? m_tracking.Count() : m_list.Count();
  if (count == 0)
    WriteField(m_block.data(), sb::On, 0u);
  else if (tracking)
    ChooseTracking(chosen >= 0 ? chosen : 0, true);
  else
    Choose(chosen >= 0 ? chosen : 0, true);
}

// Makes a definition the record's choice by name; EntryIndex is left alone, as LoadRecord finds
// definitions by name only. An index without an entry changes nothing. The caller passes the
// switch, because saving an edited definition must not turn printing on.
void ApiCtrlSetSecurityPkg::ChooseTracking(int index, bool on) {
  const securitylist::TrackingEntry* entry = m_tracking.At(index);
  if (!m_haveBlock || !entry) return;
  m_trackingChosen = index;
  PutName(m_block.data(), entry->record.name, sb::TrackingName);
  WriteField(m_block.data(), sb::Kind, sb::kKindIDTracking);
  WriteField(m_block.data(), sb::On, on ? 1u : 0u);
  m_changed = true;
}

// Stores both the place and the name, the pair LoadRecord compares at the next reading. An index
// without an entry, or a missing record, leaves everything as it was.
void ApiCtrlSetSecurityPkg::Choose(int index, bool on) {
  const securitylist::Entry* entry = m_list.At(index);
  if (!m_haveBlock || !entry) return;
  m_chosen = index;
  WriteField(m_block.data(), sb::EntryIndex, static_cast<uint32_t>(index));
  PutName(m_block.data(), entry->record.name);
  // Only the ID-tracking kind is set back to 0; another kind survives the choice.
  if (Tracking()) WriteField(m_block.data(), sb::Kind, 0u);
  WriteField(m_block.data(), sb::On, on ? 1u : 0u);
  m_changed = true;
}

bool ApiCtrlSetSecurityPkg::OnSetActive() {
  if (!m_initialised) return true;
  // Reading the flag also clears it, so only the first activation after the set-up skips the
  // reload; later ones pick up what changed in the document or the lists meanwhile.
  if (std::exchange(m_freshlyLoaded, false)) return true;
  LoadRecord();
  FillList();
  return true;
}

// Counts each call, also one it then ignores. A change not yet written back wins over the reload,
// because LoadRecord would discard it.
void ApiCtrlSetSecurityPkg::Refresh(CApiPrinterData*) {
  ++m_refreshes;
  if (!m_initialised || m_changed) return;
  LoadRecord();
  FillList();
}

// Also runs for OnApply, so the page may stay open afterwards. The document's record is looked up
// again here instead of keeping a pointer from LoadRecord.
bool ApiCtrlSetSecurityPkg::OnKillActive() {
  CApiPrinterData* pd = PrinterData();
  if (!pd || !m_haveBlock || !m_changed) return true;
  auto* record = reinterpret_cast<uint8_t*>(pd->FindDevModeRecord(sb::kId, sb::kSubId));
  if (!record || !securitydata::IsCurrent(record)) {
    debugmsg::Failure("ApiCtrlSetSecurityPkg::OnKillActive", "the document has no security watermark record");
    return true;
  }
  // Must be read before the copy below overwrites the document's switch; afterwards, turning on
  // could not be told from staying on.
  const bool wasOn = ReadField(record, sb::On) != 0;
  // The head stays the document's.
  std::memcpy(record + kHeadSize, m_block.data() + kHeadSize, sb::kSize - kHeadSize);
  m_changed = false;
  // Switched on here: the basic feature set fits the settings to it, so that the sheet's rules
  // keep it on afterwards (as they keep one the security settings force on).
  CApiUIManager* owner = m_pCollection ? m_pCollection->GetUIManager() : nullptr;
  // Comes after the copy, so a collection that reads the document finds the switch already set.
  // Going from 0 to 1 notifies; 1 to 1 and 1 to 0 do not.
  if (!wasOn && ReadField(record, sb::On) != 0 && owner) (void)owner->NotifyCollections(kNotifySecurityWatermarkOn, m_pCollection);
  const DWORD one = 1;
  if (pd->IsPrinterDataWriteProtected())
    (void)pd->SetUserValue(kChangedValue, &one, REG_DWORD, sizeof one);
  else
    (void)pd->SetPrinterDataValue(kChangedValue, REG_DWORD, &one, sizeof one);
  return true;
}

// The value is the address of the caller's buffer, which must hold the returned number of bytes,
// or 0 to ask for the size alone. Another id gives -1, another code -2.
int ApiCtrlSetSecurityPkg::FindItemIndex(uint32_t id, intptr_t value, uint32_t code) {
  if (id != sb::kId) return -1;
  if (code != 1) return -2;
  CApiPrinterData* pd = PrinterData();
  const securitydata::Block block = securitydata::DefaultRecord(
      securitydata::DefaultEntryName(String(CCtrlSetColnSecurityPkg::kDefaultNameString), Language()));
  // Without printer data the size is still returned, but nothing is copied.
  if (value && pd) std::memcpy(reinterpret_cast<void*>(value), block.data(), block.size());
  return static_cast<int>(block.size());
}

// A failed save is only logged: the entry stays in the list in memory and the caller goes on to
// choose it.
void ApiCtrlSetSecurityPkg::SaveList() {
  if (!m_list.Save(PrinterData())) debugmsg::Failure("ApiCtrlSetSecurityPkg::SaveList", "the list was not stored");
}

bool ApiCtrlSetSecurityPkg::RunDialog(int mode, CSPKGSettings** holder) {
  CApiPrinterData* pd = PrinterData();
  CSecurityWmarkPropertiesDlg dialog(pd, m_pCollection, Panel(), m_hModule, mode,
                                     m_pCollection ? m_pCollection->GetUIManager() : nullptr,
                                     pd ? pd->GetDevMode() : nullptr, pd ? pd->GetDriverSettings() : nullptr, holder);
  return dialog.DoModal();
}

// A name still belonging to the edited entry overwrites it in place, one belonging to another
// entry is refused or replaces that entry after a question, and a free one is added. Each false
// return comes before the list or the record is touched, so the dialog can simply run again.
// Without printer data the true ends that loop.
bool ApiCtrlSetSecurityPkg::PlaceReturned(const CSPKGSettings& returned, int edited) {
  CApiPrinterData* pd = PrinterData();
  if (!pd) return true;
  const bool protectedData = pd->IsPrinterDataWriteProtected();
  const sr::SecurityWatermarkRecord& record = returned.Watermark();
  const bool wasOn = m_haveBlock && ReadField(m_block.data(), sb::On) != 0;
  const int found = m_list.Find(record.name);
  securitylist::Entry* old = m_list.At(edited);
  // An entry this user may change: not the driver's, and the user's own when the printer's
  // data may not be written.
  auto mayChange = [&](const securitylist::Entry* e) {
    return e && !securitylist::IsBuiltIn(e->record) && (e->user || !protectedData);
  };
  // For an added entry with a free name, found and edited are both -1; testing old keeps that case
  // from passing as the same entry.
  if (old && found == edited) {
    if (protectedData && !old->user) {
      // A printer entry this user cannot store.
      Message(kTakenName, MB_OK | MB_ICONWARNING);
      return false;
    }
    // The same entry (a built-in one keeps what makes it built in).
    old->record = record;
    SaveList();
    // Editing keeps the switch as it was: changing an entry while printing is off does not turn it
    // on.
    Choose(edited, wasOn);
    FillList();
    return true;
  }
  if (found >= 0) {
    securitylist::Entry* other = m_list.At(found);
    if (!mayChange(other)) {
      Message(kTakenName, MB_OK | MB_ICONWARNING);
      return false;
    }
    if (Message(kReplaceQuestion, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return false;
    // The edited entry of the user's goes under the other's name: both places are taken by it.
    const bool renamed = old && mayChange(old);
    // The higher index goes first, because a removal moves the later entries down. With found 2
    // and edited 5, entry 5 is removed, then 2; removing 2 first would leave the edited entry at
    // 4. When the edited entry may not be changed it stays, and second is -1.
    const int first = renamed ? std::max(found, edited) : found, second = renamed ? std::min(found, edited) : -1;
    m_list.Remove(first);
    if (second >= 0) m_list.Remove(second);
  } else if (old && mayChange(old)) {
    // A renamed entry of the user's replaces itself.
    m_list.Remove(edited);
  }
  // An edited entry this user may not change was not removed above, so under a new name its
  // changed copy is added beside it.
  const int at = m_list.Add(AsUserEntry(record), protectedData);
  SaveList();
  // An added entry, with edited at -1, is switched on at once; an edited one keeps the earlier
  // state.
  Choose(at, edited < 0 ? true : wasOn);
  FillList();
  return true;
}

void ApiCtrlSetSecurityPkg::AddWatermark() {
  CApiPrinterData* pd = PrinterData();
  if (!pd || !m_haveBlock) return;
  auto base = std::make_unique<CSPKGSettings>(nullptr, CSPKGSettings::kKindWatermark);
  // Entry 0 serves as the model when none is chosen; an empty list has none, and the defaults are
  // used.
  if (const securitylist::Entry* e = m_list.At(m_chosen >= 0 ? m_chosen : 0))
    base->Watermark() = e->record;
  else
    base->SetWatermarkDefaults(nullptr);
  CSPKGSettings* holder = base.get();
  const bool ok = RunDialog(CSecurityWmarkPropertiesDlg::kModeAdd, &holder);
  // After OK the dialog hands over a new holder, the caller's own then deleted.
  std::unique_ptr<CSPKGSettings> added(ok && holder != base.get() ? holder : nullptr);
  // The null name tells the re-edit that no list entry is being edited, so a later round still
  // counts as an add and switches the entry on.
  if (added && !PlaceReturned(*added, -1)) ReEditWatermark(added.get(), nullptr);
  SetFocus(GetDlgItem(Panel(), kAdd));
}

// The Edit button passes two nulls and gets the chosen entry; a given holder supplies the settings
// instead. The dialog works on a copy, so Cancel leaves the list's entry as it was.
void ApiCtrlSetSecurityPkg::EditWatermark(CSPKGSettings* holder, const char16_t* name) {
  const securitylist::Entry* chosen = m_list.At(m_chosen);
  if (!PrinterData() || (!holder && !chosen)) return;
  // The name before the dialog, where the user may change it. The index is looked up from it only
  // after the dialog closes, because a Refresh in between can reload the list and move the entry.
  const std::u16string remembered = name ? NameOf(name) : NameOf(chosen->record.name);
  auto copy = std::make_unique<CSPKGSettings>(nullptr, CSPKGSettings::kKindWatermark);
  copy->Watermark() = holder ? holder->Watermark() : chosen->record;
  CSPKGSettings* edited = copy.get();
  if (RunDialog(CSecurityWmarkPropertiesDlg::kModeEdit, &edited) &&
      !PlaceReturned(*copy, m_list.Find(remembered.c_str())))
    ReEditWatermark(copy.get(), remembered.c_str());
  SetFocus(GetDlgItem(Panel(), kEdit));
}

void ApiCtrlSetSecurityPkg::ReEditWatermark(CSPKGSettings* holder, const char16_t* name) {
  if (!holder) return;
  const std::u16string remembered = name ? NameOf(name) : std::u16string();
  auto copy = std::make_unique<CSPKGSettings>(nullptr, CSPKGSettings::kKindWatermark);
  copy->Watermark() = holder->Watermark();
  // Until the user picks a name the list takes, or cancels.
  for (;;) {
    // The copy is made outside the loop, so each round opens on what the last one returned and the
    // user does not start over.
    CSPKGSettings* edited = copy.get();
    if (!RunDialog(CSecurityWmarkPropertiesDlg::kModeEdit, &edited)) return;
    if (PlaceReturned(*copy, name ? m_list.Find(remembered.c_str()) : -1)) return;
  }
}

bool ApiCtrlSetSecurityPkg::RunTrackingDialog(int mode, CSPKGSettings** holder) {
  CApiPrinterData* pd = PrinterData();
  CSecurityIDTrackPropertiesDlg dialog(pd, m_pCollection, Panel(), m_hModule, mode,
                                       m_pCollection ? m_pCollection->GetUIManager() : nullptr,
                                       pd ? pd->GetDevMode() : nullptr, pd ? pd->GetDriverSettings() : nullptr, holder);
  return dialog.DoModal();
}

// Follows the same order of checks as PlaceReturned on the tracking list; the caption titles the
// messages, so that they match the command that ran the dialog.
bool ApiCtrlSetSecurityPkg::PlaceReturnedTracking(const CSPKGSettings& returned, int edited, uint16_t caption) {
  CApiPrinterData* pd = PrinterData();
  if (!pd) return true;
  // The user-definition mode: a user who may not write the printer's data defines entries of
  // the user's own.
  const bool protectedData = pd->IsPrinterDataWriteProtected();
  const sr::IDTrackingRecord& record = returned.IDTracking();
  // Both modes share the record's one switch, so it counts as on here only when the kind is ID
  // tracking.
  const bool wasOn = m_haveBlock && ReadField(m_block.data(), sb::On) != 0 && Tracking();
  const int found = m_tracking.Find(record.name);
  securitylist::TrackingEntry* old = m_tracking.At(edited);
  auto mayChange = [&](const securitylist::TrackingEntry* e) {
    return e && !securitylist::IsBuiltIn(e->record) && (e->user || !protectedData);
  };
  if (old && found == edited) {
    if (protectedData && !old->user) {
      Message(kTakenTrackingName, MB_OK | MB_ICONWARNING, caption);
      return false;
    }
    // The same entry (a predefined one stays predefined).
    const bool predefined = securitylist::IsBuiltIn(old->record);
    // Both marks are saved first, because assigning the returned record replaces the whole entry.
    const uint8_t readOnly = old->record.readOnly;
    const uint32_t nameId = old->record.predefinedNameId;
    old->record = record;
    if (predefined) old->record.readOnly = readOnly, old->record.predefinedNameId = nameId;
    if (!m_tracking.Save(pd)) debugmsg::Failure("ApiCtrlSetSecurityPkg::PlaceReturnedTracking", "the list was not stored");
    ChooseTracking(edited, wasOn);
    FillList();
    return true;
  }
  if (found >= 0) {
    securitylist::TrackingEntry* other = m_tracking.At(found);
    if (!mayChange(other)) {
      Message(kTakenTrackingName, MB_OK | MB_ICONWARNING, caption);
      return false;
    }
    if (Message(kReplaceTrackingQuestion, MB_OKCANCEL | MB_ICONWARNING, caption) != IDOK) return false;
    const bool renamed = old && mayChange(old);
    // Higher index first, as in PlaceReturned: with found 4 and edited 1, entry 4 is removed, then
    // 1, and neither index has moved before its use.
    const int first = renamed ? std::max(found, edited) : found, second = renamed ? std::min(found, edited) : -1;
    m_tracking.Remove(first);
    if (second >= 0) m_tracking.Remove(second);
  } else if (old && mayChange(old)) {
    m_tracking.Remove(edited);
  }
  const int at = m_tracking.Add(AsUserEntry(record), protectedData);
  if (!m_tracking.Save(pd)) debugmsg::Failure("ApiCtrlSetSecurityPkg::PlaceReturnedTracking", "the list was not stored");
  ChooseTracking(at, edited < 0 ? true : wasOn);
  FillList();
  return true;
}

void ApiCtrlSetSecurityPkg::AddIDTracking() {
  CApiPrinterData* pd = PrinterData();
  if (!pd || !m_haveBlock) return;
  auto base = std::make_unique<CSPKGSettings>(nullptr, CSPKGSettings::kKindIDTracking);
  if (const securitylist::TrackingEntry* e = m_tracking.At(m_trackingChosen >= 0 ? m_trackingChosen : 0))
    base->IDTracking() = e->record;
  else
    base->SetIDTrackingDefaults(nullptr);
  CSPKGSettings* holder = base.get();
  const bool ok = RunTrackingDialog(CSecurityIDTrackPropertiesDlg::kModeAdd, &holder);
  std::unique_ptr<CSPKGSettings> added(ok && holder != base.get() ? holder : nullptr);
  if (added && !PlaceReturnedTracking(*added, -1, kTrackingCaptionString)) ReEditIDTracking(added.get(), nullptr);
  SetFocus(GetDlgItem(Panel(), kAdd));
}

// Same course as EditWatermark: a copy for the dialog, and the entry found again by its earlier
// name afterwards.
void ApiCtrlSetSecurityPkg::EditIDTracking(CSPKGSettings* holder, const char16_t* name) {
  const securitylist::TrackingEntry* chosen = m_tracking.At(m_trackingChosen);
  if (!PrinterData() || (!holder && !chosen)) return;
  const std::u16string remembered = name ? NameOf(name) : NameOf(chosen->record.name);
  auto copy = std::make_unique<CSPKGSettings>(nullptr, CSPKGSettings::kKindIDTracking);
  copy->IDTracking() = holder ? holder->IDTracking() : chosen->record;
  CSPKGSettings* edited = copy.get();
  if (RunTrackingDialog(CSecurityIDTrackPropertiesDlg::kModeEdit, &edited) &&
      !PlaceReturnedTracking(*copy, m_tracking.Find(remembered.c_str()), kTrackingEditCaption))
    ReEditIDTracking(copy.get(), remembered.c_str());
  SetFocus(GetDlgItem(Panel(), kEdit));
}

// With a null name each round is placed as an added definition; otherwise the entry is looked up
// anew by the remembered name. Cancel ends the loop with the list unchanged.
void ApiCtrlSetSecurityPkg::ReEditIDTracking(CSPKGSettings* holder, const char16_t* name) {
  if (!holder) return;
  const std::u16string remembered = name ? NameOf(name) : std::u16string();
  auto copy = std::make_unique<CSPKGSettings>(nullptr, CSPKGSettings::kKindIDTracking);
  copy->IDTracking() = holder->IDTracking();
  for (;;) {
    CSPKGSettings* edited = copy.get();
    if (!RunTrackingDialog(CSecurityIDTrackPropertiesDlg::kModeEdit, &edited)) return;
    if (PlaceReturnedTracking(*copy, name ? m_tracking.Find(remembered.c_str()) : -1, kTrackingCaptionString)) return;
  }
}

void ApiCtrlSetSecurityPkg::OnCommand(int id, int code) {
  switch (id) {
    case kOn:
      if (code != BN_CLICKED) return;
      if (IsDlgButtonChecked(Panel(), kOn) == BST_CHECKED && Tracking())
        ChooseTracking(m_trackingChosen >= 0 ? m_trackingChosen : 0, true);
      else if (IsDlgButtonChecked(Panel(), kOn) == BST_CHECKED)
        Choose(m_chosen >= 0 ? m_chosen : 0, true);
      else if (m_haveBlock) {
        WriteField(m_block.data(), sb::On, 0u);
        m_changed = true;
      }
      // Shows the box as the record now has it: if no entry could be chosen, the check mark the
      // user just set goes away again.
      FillList();
      return;
    case kList:
      if (code != CBN_SELCHANGE || m_loading) return;
      // CB_GETCURSEL gives -1 when nothing is selected; no entry has that index, so Choose leaves
      // the record alone.
      Choose(static_cast<int>(SendDlgItemMessageW(Panel(), kList, CB_GETCURSEL, 0, 0)), true);
      ShowState();
      return;
    case kListCaption:
    case kTrackingCaption:
      if (code != BN_CLICKED) return;
      SetMode(id == kTrackingCaption);
      FillList();
      return;
    case kTrackingList:
      if (code != CBN_SELCHANGE || m_loading) return;
      ChooseTracking(static_cast<int>(SendDlgItemMessageW(Panel(), kTrackingList, CB_GETCURSEL, 0, 0)), true);
      ShowState();
      return;
    case kAdd:
      if (code != BN_CLICKED) return;
      // Add and Edit serve both lists; the mode in the record decides which one.
      Tracking() ? AddIDTracking() : AddWatermark();
      return;
    case kEdit:
      if (code != BN_CLICKED) return;
      Tracking() ? EditIDTracking(nullptr, nullptr) : EditWatermark(nullptr, nullptr);
      return;
    default: return;
  }
}

INT_PTR CALLBACK ApiCtrlSetSecurityPkg::PanelProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return uikit::DialogProc<ApiCtrlSetSecurityPkg, &ApiCtrlSetSecurityPkg::OnPanelMessage>(page, message, wParam, lParam);
}

// Commands that arrive before the set-up is done are left unhandled, since the lists and the
// record have not been read yet.
INT_PTR ApiCtrlSetSecurityPkg::OnPanelMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && m_initialised) {
    OnCommand(LOWORD(wParam), HIWORD(wParam));
    return 1;
  }
  return 0;
}
