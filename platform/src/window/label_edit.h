// The edit control of a list or tree view's label editing.
#pragma once

#include <functional>
#include <string>

#include "window/window_internal.h"
#include "win/window.h"

namespace wnd {

// Called once when the edit ends, while the edit still holds the typed text; `cancelled`
// when Escape or the control's cancel ended it. The edit is destroyed after it returns.
using LabelEditEnd = std::function<void(HWND edit, bool cancelled)>;

// Makes a bordered edit over `label` (client coordinates of `control`, widened to the
// text) with the control's font, holding `text` all selected; the focus is not moved.
// Return or the focus leaving the edit ends it with the text, Escape without; the edit
// asks a dialog for every key (DLGC_WANTALLKEYS), so Return and Escape are its own.
HWND MakeLabelEdit(HWND control, RECT label, const std::u16string& text, LabelEditEnd end);

// Ends the edit as the control's own messages ask (TVM_ENDEDITLABELNOW, LVM_CANCELEDITLABEL,
// another item's edit): `end` runs, the focus goes back to the control when the edit had it,
// and the edit is destroyed. Nothing for an edit already ended.
void EndLabelEdit(HWND edit, bool cancel);

// The edit's text.
std::u16string LabelEditText(HWND edit);

// Sends a label edit's notification (NMLVDISPINFO, NMTVDISPINFO) in the parent's form: the
// A record with the text in the ANSI code page when `ansi`, else the W one; `describe`
// fills the item's other fields (a generic lambda: it gets the A or W item); `text` null
// (a cancelled edit) sends no text. Answers the parent's answer.
template <class RecordA, class RecordW, class Describe>
LRESULT NotifyLabelEdit(HWND control, bool ansi, UINT codeA, UINT codeW, const std::u16string* text,
                        Describe describe) {
  auto send = [&](auto& info, auto& buffer, UINT code) {
    describe(info.item);
    info.item.pszText = text ? buffer.data() : nullptr;
    info.item.cchTextMax = text ? static_cast<int>(buffer.size() + 1) : 0;
    return NotifyParentRecord(control, &info.hdr, code);
  };
  if (ansi) {
    std::string narrow = text ? Narrow(*text) : std::string();
    RecordA info{};
    return send(info, narrow, codeA);
  }
  std::u16string wide = text ? *text : std::u16string();
  RecordW info{};
  return send(info, wide, codeW);
}

}  // namespace wnd
