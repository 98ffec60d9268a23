// The mailbox dialog (MailboxDlg.h).
#include "optiondialogs/mailbox/MailboxDlg.h"

#include <iterator>

#include "fsmain/DriverSettingsLayout.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "tabs/basic/BasicRules.h"
#include "win/dialog.h"

namespace {

// Runs the mailbox choice for one output bin, working on a copy of the switch and the number until
// OK. Opening reads both from the settings' mailbox word, builds the model's mailbox list, and
// fills the list box with those the bin's mask allows. Commands then change only the members and
// notify the panel, and WriteBack merges the members into the word. The position of an entry in
// m_mailboxes is the mailbox number throughout, so list item data, the member and the stored bits
// all speak of the same number.
constexpr ControlTextEntry kMailboxTexts[] = {{CMailboxDlg::kSwitch, CMailboxDlg::kSwitchText}};
// Pixels the switch gets beyond its text.
constexpr int kMailboxSwitchMargin = 20;
// Characters of a mailbox's name.
constexpr uint32_t kMailboxNameChars = 400;
// The bits of the mailbox word that belong to neither the switch nor the number.
constexpr uint16_t kMailboxOtherBits =
    static_cast<uint16_t>(~(SettingsBit::MailboxOn.mask | SettingsBit::MailboxNumberMask));

}  // namespace

CMailboxDlg::CMailboxDlg(uint16_t binCode, uint16_t mailboxMask)
    : COptionDlg(kNumbers, kMailboxTexts, static_cast<int>(std::size(kMailboxTexts))),
      m_binCode(binCode),
      m_mailboxMask(mailboxMask) {}

CMailboxDlg::~CMailboxDlg() = default;

INT_PTR CMailboxDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                             CPanelDlg* panel) {
  // Set before the modal loop starts, because OnCommand reaches the panel through MarkProfile
  // while the dialog is still open.
  m_panel = panel;
  return COptionDlg::DoModal(parent, settings, collection);
}

// Points into the record itself, so a write through it changes the settings at once.
uint16_t* CMailboxDlg::Word() const {
  auto* s = reinterpret_cast<DriverSettingsFields*>(PrivateRecord());
  return s ? &s->MailBox : nullptr;
}

// Hidden mailboxes are stored too, since leaving one out would shift the numbers of those behind
// it.
void CMailboxDlg::LoadMailboxes() {
  m_mailboxes.clear();
  CApiPrinterData* pd = PrinterData();
  const int count = pd->CountCapabilities(modelrec::kCatMailbox);
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* record = pd->FindCapability(modelrec::kCatMailbox, static_cast<uint16_t>(i));
    if (!record) {
      debugmsg::Failure("CMailboxDlg::LoadMailboxes", "a mailbox record is missing; the list ends before it");
      break;
    }
    // Bit i of the bin's mask offers mailbox i; mailboxes past bit 15 are never offered.
    m_mailboxes.push_back({record, i < 16 && ((m_mailboxMask >> i) & 1u) != 0});
  }
}

void CMailboxDlg::FillList() {
  HWND list = GetDlgItem(Window(), kList);
  if (!list) return;
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < m_mailboxes.size(); ++i) {
    if (!m_mailboxes[i].shown) continue;
    WCHAR name[kMailboxNameChars] = {};
    PrinterData()->LoadString(modelrec::Value(m_mailboxes[i].record, modelrec::Mailbox::StringId), name,
                              kMailboxNameChars, nullptr, false);
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // List positions skip hidden mailboxes, so the number travels as item data: with mask 0x5,
    // position 1 holds mailbox 2.
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
  }
}

bool CMailboxDlg::OnInitDialog() {
  uint16_t* word = Word();
  if (!word) {
    debugmsg::Failure("CMailboxDlg::OnInitDialog", "no settings record; the dialog ends with 0");
    return false;
  }
  HWND w = Window();
  if (TextFont()) SendDlgItemMessageW(w, kList, WM_SETFONT, reinterpret_cast<WPARAM>(TextFont()), FALSE);
  AutoSizeDlgItem(w, kSwitch, kMailboxSwitchMargin);
  m_mailboxOn = (*word & SettingsBit::MailboxOn.mask) != 0;
  m_mailbox = static_cast<uint16_t>(*word & SettingsBit::MailboxNumberMask);
  LoadMailboxes();
  // A bin that always delivers into a mailbox: the switch is on and stays on.
  if (basicrules::MailboxEffectOf(m_binCode) == basicrules::MailboxEffect::kOn) {
    *word = static_cast<uint16_t>(*word | SettingsBit::MailboxOn.mask);
    // The member was read before the bit was forced on, so it has to follow here.
    m_mailboxOn = true;
    DisableItem(w, kSwitch);
  }
  FillList();
  // Needs the filled list. A stored number the bin does not offer is replaced: with mask 0x5, a
  // stored 1 becomes 0, the first offered.
  m_mailbox = SelectByData(kList, m_mailbox);
  CheckDlgButton(w, kSwitch, m_mailboxOn ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(w, kList), m_mailboxOn);
  return true;
}

void CMailboxDlg::MarkProfile() {
  if (m_panel) m_panel->UpdateProfileName(false);
}

void CMailboxDlg::OnCommand(int controlId, int notification) {
  HWND w = Window();
  if (controlId == kList && notification == CBN_SELENDOK) {
    if (SendDlgItemMessageW(w, kList, CB_GETCURSEL, 0, 0) == CB_ERR) return;
    const uint16_t chosen = SelectedData(kList);
    // Picking the current mailbox again is no change and must not mark the profile.
    if (chosen == m_mailbox) return;
    m_mailbox = chosen;
    MarkProfile();
  } else if (controlId == kSwitch && notification == BN_CLICKED) {
    // The member holds the state and the box is set from it, so the two cannot drift apart.
    m_mailboxOn = !m_mailboxOn;
    CheckDlgButton(w, kSwitch, m_mailboxOn ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(w, kList), m_mailboxOn);
    // Off resets the number but leaves the list's selection, so on again restores it: 3 becomes 0,
    // then 3.
    if (!m_mailboxOn)
      m_mailbox = 0;
    else if (SendDlgItemMessageW(w, kList, CB_GETCURSEL, 0, 0) != CB_ERR)
      m_mailbox = SelectedData(kList);
    MarkProfile();
  }
}

// For example, word 0xE001 with the switch on and mailbox 2 becomes 0xE000 | 0x1000 | 2 = 0xF002.
void CMailboxDlg::WriteBack() {
  uint16_t* word = Word();
  if (!word) return;
  *word = static_cast<uint16_t>((*word & kMailboxOtherBits) | (m_mailboxOn ? SettingsBit::MailboxOn.mask : 0) |
                                (m_mailbox & SettingsBit::MailboxNumberMask));
}
