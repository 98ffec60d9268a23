// Named pipes of this machine, "\\.\pipe\<name>" (names compare without regard to case).
//
// Each pipe instance is a Unix-domain sequenced-packet socket in the runtime folder (see
// win/mailslot.h: only the machine's user can enter it), so every WriteFile is one message
// and a ReadFile takes one whole message (a buffer shorter than the message takes its first
// bytes; the rest is lost); a message may be of any size the system lets a socket buffer
// take. Only message-type pipes are supported, without overlapped calls; remote pipes
// ("\\server\pipe\...") are not. In PIPE_NOWAIT mode ConnectNamedPipe answers FALSE with
// ERROR_PIPE_LISTENING while no client has come, and ReadFile FALSE with ERROR_NO_DATA while
// no message waits.
//
// Server: CreateNamedPipeW makes one instance; ConnectNamedPipe waits for a client (FALSE
// with ERROR_PIPE_CONNECTED when one connected before the call); DisconnectNamedPipe drops
// the client so the instance can take the next; CloseHandle ends the instance.
// Client: CreateFileW (name, GENERIC_READ and/or GENERIC_WRITE, OPEN_EXISTING) takes a free
// instance: ERROR_FILE_NOT_FOUND when the pipe has no instance, ERROR_PIPE_BUSY when every
// instance has a client. An instance stays busy after its client closed until the server
// disconnects it. Reading from an end whose other end closed fails with ERROR_BROKEN_PIPE,
// writing to it with ERROR_BROKEN_PIPE too (never a signal). Zero-length messages are not
// sent.
#pragma once

#include "win/types.h"
#include "win/error.h"
#include "win/files.h"

#define ERROR_SEM_TIMEOUT 121L
#define ERROR_BAD_PIPE 230L
#define ERROR_PIPE_BUSY 231L
#define ERROR_NO_DATA 232L
#define ERROR_PIPE_NOT_CONNECTED 233L
#define ERROR_PIPE_CONNECTED 535L
#define ERROR_PIPE_LISTENING 536L

#define PIPE_ACCESS_INBOUND 0x00000001
#define PIPE_ACCESS_OUTBOUND 0x00000002
#define PIPE_ACCESS_DUPLEX 0x00000003
#define PIPE_TYPE_BYTE 0x00000000
#define PIPE_TYPE_MESSAGE 0x00000004
#define PIPE_READMODE_BYTE 0x00000000
#define PIPE_READMODE_MESSAGE 0x00000002
#define PIPE_WAIT 0x00000000
#define PIPE_NOWAIT 0x00000001
#define PIPE_UNLIMITED_INSTANCES 255
#define NMPWAIT_USE_DEFAULT_WAIT 0x00000000
#define NMPWAIT_WAIT_FOREVER 0xFFFFFFFF

extern "C" {

// openMode: PIPE_ACCESS_* (other flags: ERROR_INVALID_PARAMETER). pipeMode must be
// PIPE_TYPE_MESSAGE with PIPE_WAIT or PIPE_NOWAIT (either read mode). ERROR_PIPE_BUSY when the name already
// has maxInstances (1-255) instances, ERROR_INVALID_NAME for a name that is not a local pipe
// name. The buffer sizes and the default time-out are not used.
PLATAPI HANDLE WINAPI CreateNamedPipeW(LPCWSTR name, DWORD openMode, DWORD pipeMode, DWORD maxInstances,
                                       DWORD outBufferSize, DWORD inBufferSize, DWORD defaultTimeout,
                                       LPSECURITY_ATTRIBUTES security);
// overlapped must be null. Blocks until a client connects.
PLATAPI BOOL WINAPI ConnectNamedPipe(HANDLE pipe, LPOVERLAPPED overlapped);
PLATAPI BOOL WINAPI DisconnectNamedPipe(HANDLE pipe);
// Waits until an instance of the pipe is free: ERROR_FILE_NOT_FOUND at once when the pipe has
// no instance, ERROR_SEM_TIMEOUT after timeout ms (NMPWAIT_USE_DEFAULT_WAIT: 50 ms here,
// the server's own default being unknown to the client).
PLATAPI BOOL WINAPI WaitNamedPipeW(LPCWSTR name, DWORD timeout);
// mode: PIPE_READMODE_BYTE or PIPE_READMODE_MESSAGE with PIPE_WAIT or PIPE_NOWAIT (both read
// modes read one message at a time here); the collection count and time-out apply to remote pipes only and must be
// null. ERROR_INVALID_HANDLE for a handle that is not a pipe end.
PLATAPI BOOL WINAPI SetNamedPipeHandleState(HANDLE pipe, LPDWORD mode, LPDWORD maxCollectionCount,
                                            LPDWORD collectDataTimeout);
}
