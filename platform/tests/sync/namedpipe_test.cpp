/*
 * Checks named pipes in message mode between a server instance and a client in one process, and
 * then thread handles. NewInstance makes the server end, OpenClient attaches to a free instance,
 * and Send writes one message. An instance stays tied to its client until the server disconnects
 * it, even after the client has closed, and most of the busy and broken-pipe answers follow from
 * that. Tests share kName, so each has to close its instances before the next one starts. Where a
 * call must block, a second thread plays the other side and is joined before its results are read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

namespace {

const WCHAR* kName = u"\\\\.\\pipe\\Test\\Channel(0x1)";

// Blocking duplex instance with message type and message reads; every instance of a name made here
// passes the same modes, and only the allowed number of instances varies.
HANDLE NewInstance(DWORD maxInstances = PIPE_UNLIMITED_INSTANCES, const WCHAR* name = kName) {
  return CreateNamedPipeW(name, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                          maxInstances, 512, 512, 0, nullptr);
}

HANDLE OpenClient(const WCHAR* name = kName) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

// True only when the whole message was written. Nothing runs after a failed WriteFile, so the
// caller can still read its error with GetLastError.
bool Send(HANDLE h, const void* data, DWORD size) {
  DWORD written = 0;
  return WriteFile(h, data, size, &written, nullptr) && written == size;
}

TEST(NamedPipe, MessagesKeepTheirBoundsBothWays) {
  HANDLE server = NewInstance();
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  // The client connects while the server is not waiting yet: the server learns it at once.
  HANDLE client = OpenClient(u"\\\\.\\PIPE\\test\\CHANNEL(0x1)");
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  // A client end opens in byte-read mode whatever the pipe's type, so message reads have to be
  // asked for.
  DWORD mode = PIPE_READMODE_MESSAGE;
  EXPECT_TRUE(SetNamedPipeHandleState(client, &mode, nullptr, nullptr));
  // FALSE with ERROR_PIPE_CONNECTED means a client is already attached; callers have to treat it
  // as a connection, not as a failure.
  EXPECT_FALSE(ConnectNamedPipe(server, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_CONNECTED));

  const uint32_t first[4] = {0xFF010310, 302, 0, 0};
  const char second[] = "abc";
  ASSERT_TRUE(Send(client, first, sizeof first));
  // Three bytes leave out the terminator, which is why the matching read expects 3.
  ASSERT_TRUE(Send(client, second, 3));
  uint8_t buffer[64] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(server, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(read, sizeof first);
  EXPECT_EQ(std::memcmp(buffer, first, sizeof first), 0);
  // The 64-byte buffer could hold both messages (16 + 3 bytes), yet each read stops at a message's
  // end.
  ASSERT_TRUE(ReadFile(server, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(read, 3u);
  ASSERT_TRUE(Send(server, "reply", 5));
  ASSERT_TRUE(ReadFile(client, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), read), "reply");

  // The client's close reads as a broken pipe on the server; after the server let the client
  // go, the client's writes fail the same way (and raise no signal).
  CloseHandle(client);
  EXPECT_FALSE(ReadFile(server, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  // The only instance still belongs to the closed client, so the name exists but has no free end:
  // busy, not missing.
  HANDLE again = OpenClient();
  EXPECT_EQ(again, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_BUSY));
  // Disconnecting frees the instance for the next client; without it the open below would stay
  // busy.
  EXPECT_TRUE(DisconnectNamedPipe(server));
  again = OpenClient();
  ASSERT_NE(again, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(ConnectNamedPipe(server, nullptr));
  EXPECT_TRUE(DisconnectNamedPipe(server));
  EXPECT_FALSE(Send(again, first, sizeof first));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  CloseHandle(again);
  CloseHandle(server);
  // The last instance is gone and the name with it, so the error changes from busy to not found.
  EXPECT_EQ(OpenClient(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(NamedPipe, ConnectWaitsForTheClient) {
  HANDLE server = NewInstance();
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  HANDLE client = INVALID_HANDLE_VALUE;
  // The client comes 50 ms late, so ConnectNamedPipe is normally already waiting and answers TRUE
  // instead of ERROR_PIPE_CONNECTED.
  std::thread connector([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    client = OpenClient();
  });
  EXPECT_TRUE(ConnectNamedPipe(server, nullptr));
  // The join has to come before client is read, because the other thread writes it.
  connector.join();
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  CloseHandle(client);
  CloseHandle(server);
}

TEST(NamedPipe, BusyInstancesAndWaiting) {
  // With no instance of the name there is nothing to wait for, and the error is not found rather
  // than a time-out.
  EXPECT_FALSE(WaitNamedPipeW(kName, 5000));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  HANDLE server = NewInstance(1);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  // The limit of one instance is used up, so creating another fails as busy.
  EXPECT_EQ(NewInstance(1), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_BUSY));
  EXPECT_TRUE(WaitNamedPipeW(kName, 0));
  HANDLE first = OpenClient();
  ASSERT_NE(first, INVALID_HANDLE_VALUE);

  EXPECT_EQ(OpenClient(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_BUSY));
  const auto start = std::chrono::steady_clock::now();
  // The instance exists but is taken, so this wait runs its full 100 ms and ends with
  // ERROR_SEM_TIMEOUT.
  EXPECT_FALSE(WaitNamedPipeW(kName, 100));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SEM_TIMEOUT));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));

  // The instance comes free when the server lets its client go.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    DisconnectNamedPipe(server);
  });
  EXPECT_TRUE(WaitNamedPipeW(kName, 5000));
  // Joined before the next open, so the disconnect has returned by then.
  release.join();
  HANDLE second = OpenClient();
  EXPECT_NE(second, INVALID_HANDLE_VALUE);
  CloseHandle(second);
  CloseHandle(first);
  CloseHandle(server);
}

TEST(NamedPipe, RefusedArguments) {
  EXPECT_EQ(CreateNamedPipeW(u"\\\\.\\mailslot\\x", PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE, 1, 0, 0, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  // The name is valid here; the byte type is what gets refused.
  EXPECT_EQ(CreateNamedPipeW(kName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  HANDLE server = NewInstance();
  HANDLE client = OpenClient();
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  DWORD count = 1, mode = PIPE_READMODE_MESSAGE;
  // The mode alone would be accepted, so the error comes from passing a collection count.
  EXPECT_FALSE(SetNamedPipeHandleState(client, &mode, &count, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // An event is a live handle of another kind, which must be refused as firmly as a dead one.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_FALSE(SetNamedPipeHandleState(event, &mode, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  CloseHandle(event);
  CloseHandle(client);
  CloseHandle(server);
}

// The non-blocking mode of a server instance and of a client end: nothing waits for a client
// or a message; a message larger than a socket buffer arrives whole.
TEST(NamedPipe, NoWaitModeAnswersAtOnce) {
  HANDLE server = CreateNamedPipeW(kName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_NOWAIT,
                                   1, 0, 0, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  // In no-wait mode ConnectNamedPipe answers FALSE either way; only the error tells listening from
  // connected.
  EXPECT_FALSE(ConnectNamedPipe(server, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_LISTENING));
  HANDLE client = OpenClient();
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(ConnectNamedPipe(server, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_CONNECTED));
  char buffer[16];
  DWORD read = 0;
  // ERROR_NO_DATA means the client is there but has sent nothing; a closed client gives
  // ERROR_BROKEN_PIPE, as at the end of this test.
  EXPECT_FALSE(ReadFile(server, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_DATA));

  // The writer waits while the reader takes the message, as with a pipe of small buffers.
  std::vector<char> big(11 * 1024 * 1024, 'x');
  // A last byte unlike the rest shows that the end of the message arrived, not just the right
  // length.
  big.back() = 'y';
  bool sent = false;
  std::thread writer([&] { sent = Send(client, big.data(), static_cast<DWORD>(big.size())); });
  // The 16 spare bytes would let a read longer than the message show in the count.
  std::vector<char> in(big.size() + 16);
  BOOL got = FALSE;
  // Within a minute however loaded the machine; a reader that gives up closes its end, so
  // that the writer's wait ends too.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!got && std::chrono::steady_clock::now() < deadline) {
    got = ReadFile(server, in.data(), static_cast<DWORD>(in.size()), &read, nullptr);
    if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!got) CloseHandle(server);
  // Join before any ASSERT can leave the test: destroying a joinable std::thread ends the whole
  // process.
  writer.join();
  EXPECT_TRUE(sent);
  ASSERT_TRUE(got);
  EXPECT_EQ(read, big.size());
  EXPECT_EQ(in[big.size() - 1], 'y');
  // A buffer shorter than the message takes its first bytes; the rest of the message is gone.
  std::thread again([&] { Send(client, big.data(), static_cast<DWORD>(big.size())); });
  // Only ERROR_NO_DATA repeats the read; success or any other error ends the loop, so a shortened
  // read may report either.
  do {
    got = ReadFile(server, buffer, sizeof buffer, &read, nullptr);
  } while (!got && GetLastError() == ERROR_NO_DATA);
  again.join();
  EXPECT_EQ(read, sizeof buffer);
  // If the rest of the big message were still queued, the next read would return its bytes instead
  // of "next".
  ASSERT_TRUE(Send(client, "next", 4));
  do {
    got = ReadFile(server, buffer, sizeof buffer, &read, nullptr);
  } while (!got && GetLastError() == ERROR_NO_DATA);
  EXPECT_EQ(std::string(buffer, read), "next");

  // The client end switches to no-wait on its own; its empty read then fails at once instead of
  // blocking.
  DWORD mode = PIPE_READMODE_MESSAGE | PIPE_NOWAIT;
  ASSERT_TRUE(SetNamedPipeHandleState(client, &mode, nullptr, nullptr));
  EXPECT_FALSE(ReadFile(client, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_DATA));
  CloseHandle(client);
  EXPECT_FALSE(ReadFile(server, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  CloseHandle(server);
}

// Waits on the event behind the pointer, then returns 42 as the exit code. The handle is read
// through the pointer on the new thread, so the caller's variable has to stay alive until then.
DWORD WINAPI Procedure(LPVOID parameter) {
  auto* gate = static_cast<HANDLE*>(parameter);
  WaitForSingleObject(*gate, INFINITE);
  return 42;
}

TEST(Thread, HandleSignalsWhenTheProcedureReturns) {
  HANDLE gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, Procedure, &gate, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  // The gate is still closed, so the thread cannot have ended: the wait times out and the exit
  // code reads STILL_ACTIVE.
  EXPECT_EQ(WaitForSingleObject(thread, 20), static_cast<DWORD>(WAIT_TIMEOUT));
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  SetEvent(gate);
  // Waiting on the handle before asking again is what makes the exit code final.
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  CloseHandle(thread);
  CloseHandle(gate);
  // A null procedure is refused, and CreateThread reports failure as null, not as
  // INVALID_HANDLE_VALUE.
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
}

}  // namespace
