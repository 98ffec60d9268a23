// The Basic tab's keys and language layout: Enter on its dialog buttons, the key letters that
// press them, and the dropped widths of its lists.
#include "tabs/basic/BasicTab.h"
#include "win/dialog.h"

using namespace basictab;

void CControlSetBasic::SubclassButtons() {
  for (int id : {kCustomSize, kMailbox}) (void)SubclassPageButton(Item(id));
  if (m_bRestoreAllowed) (void)SubclassPageButton(Item(kRestore));
  if (UnlockButton()) (void)SubclassPageButton(UnlockButton());
}

void CControlSetBasic::OnHotKey(LPARAM lParam) {
  const basicrules::KeyLetters keys = basicrules::ButtonKeyLetters(m_wUiLanguage);
  const HotKeyButton rows[] = {{keys.customSize, kCustomSize}, {keys.mailbox, kMailbox}, {keys.restore, kRestore}};
  (void)PressHotKeyButton(lParam, rows, 3);
}

void CControlSetBasic::SetDroppedWidths() {
  const basicrules::DroppedWidths widths = basicrules::ListDroppedWidths(m_wUiLanguage);
  const struct {
    int id, width;
  } lists[] = {{kSource, widths.source}, {kMedia, widths.media}, {kOutputBin, widths.outputBin}};
  for (const auto& list : lists)
    if (list.width) SendMessageW(Item(list.id), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(list.width), 0);
}
