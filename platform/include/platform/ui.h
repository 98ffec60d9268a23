// Controls of the user-facing calls for tests and tools: who answers message boxes, the
// log of the boxes shown, and a hook that sees debug output.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win/types.h"

namespace platform {

// Answers a message box: sees its text, caption and MB_ type and returns the ID_ answer.
// Called on the thread that shows the box, one box at a time.
using MessageBoxResponder =
    std::function<int(const std::u16string& text, const std::u16string& caption, UINT type)>;
// Sets the process-wide responder; an empty function removes it. Without a responder
// the answers come from $ZO_MSGBOX_ANSWERS, a comma list of answers ("IDYES,IDOK"; the ID
// prefix may be left out, numbers are accepted) consumed one per box in order (a changed
// value starts again from its first answer); when that is empty or used up, the answer
// is the default button's.
PLATAPI void SetMessageBoxResponder(MessageBoxResponder responder);

struct MessageBoxRecord {
  std::u16string text;
  std::u16string caption;
  UINT type = 0;
  int answer = 0;
};
// The boxes shown since the last clear, oldest first.
PLATAPI std::vector<MessageBoxRecord> MessageBoxLog();
PLATAPI void ClearMessageBoxLog();

// The headless window table that GetActiveWindow, GetParent and GetWindowTextW read: a test
// makes the windows an application would have (a title and an optional parent), makes one
// active (null: none) and destroys them when done.
PLATAPI HWND CreateHeadlessWindow(const std::u16string& title, HWND parent);
PLATAPI void DestroyHeadlessWindow(HWND window);
PLATAPI void SetActiveHeadlessWindow(HWND window);

// Sees every OutputDebugString text (UTF-8, as given), whether or not $ZO_DEBUG is set.
// The sink is called under a lock that serialises debug output: it must not wait for
// another thread that writes debug output. An empty function removes it.
using DebugOutputSink = std::function<void(const std::string& text)>;
PLATAPI void SetDebugOutputSink(DebugOutputSink sink);

}  // namespace platform
