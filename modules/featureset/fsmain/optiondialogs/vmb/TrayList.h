// The tray-list rule of a virtual mailbox: which texts name the device's virtual output trays
// (numbers 1 to 255 and ranges "a-b" or "a-", joined by commas), and the form a valid text is
// kept in.
#pragma once

namespace traylist {

// Whether text (a zero-terminated narrow text of at most 31 bytes, writable) is a valid tray
// list. A text without a comma is trimmed in place (leading blanks dropped, then cut at its
// first blank); a text whose last item is empty once trimmed loses its last comma and what
// follows it. Other texts, and every invalid one, are left as they were.
bool ValidateTrayList(char* text);

}  // namespace traylist
