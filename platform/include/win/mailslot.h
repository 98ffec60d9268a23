// Mailslots: one-way datagram channels between processes of this machine, named
// "\\.\mailslot\<path>" (names compare without regard to case).
//
// A mailslot is a Unix datagram socket in the runtime folder ($ZO_RUNTIME_DIR, else ".run"
// in the folder of platform::WindowsRoot()), which only the machine's user can enter; the
// socket file itself is the creator's alone. So, as with the default security of a
// mailslot on Windows, only processes of the same user write into it. Remote mailslots
// ("\\server\mailslot\...") and broadcasts ("\\*\...") are not supported.
//
// The reading end is the handle CreateMailslotW answers (ReadFile takes one whole message;
// a buffer shorter than the message takes its first bytes); writers open the name with
// CreateFileW(GENERIC_WRITE, OPEN_EXISTING), and each WriteFile sends one message. The
// mailslot disappears with the last handle of its creator.
#pragma once

#include "win/types.h"
#include "win/error.h"

#define MAILSLOT_WAIT_FOREVER ((DWORD)-1)
#define MAILSLOT_NO_MESSAGE ((DWORD)-1)

extern "C" {

// Fails with ERROR_ALREADY_EXISTS while another mailslot of that name is open,
// ERROR_INVALID_NAME for a name that is not a local mailslot name. readTimeout:
// milliseconds a ReadFile waits for a message (0 none, MAILSLOT_WAIT_FOREVER).
PLATAPI HANDLE WINAPI CreateMailslotW(LPCWSTR name, DWORD maxMessageSize, DWORD readTimeout,
                                      LPSECURITY_ATTRIBUTES security);
// The mailslot's limits and what waits in it: nextSize is the size of the next message
// (MAILSLOT_NO_MESSAGE when none); messageCount is 1 while a message waits, else 0 (the
// number of further messages is not known here). Any pointer may be null.
PLATAPI BOOL WINAPI GetMailslotInfo(HANDLE mailslot, LPDWORD maxMessageSize, LPDWORD nextSize,
                                    LPDWORD messageCount, LPDWORD readTimeout);
}
