// Stand-in of the print-preview program for tests. Usage:
//   VZPRPVW [record file] [--sessions n]
// The record file may also come from the environment variable ZO_PREVIEW_RECORD.
// Creates the instancing pipe "\\.\pipe\PrintPreviewInstancingPipe(0xff010310)" with one
// instance, then creates "<record file>.ready". For each client (n of them, 1 by default) it
// appends every message it reads to the record file, bytes as received, and a line per event
// to "<record file>.log": "connect", "message <bytes>", "closed". While a client is
// connected the pipe is busy for every other.
// Exits 0 after the last session; 2 for bad arguments, 3 when the pipe cannot be created.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

void Note(const std::string& log, const std::string& line) {
  std::ofstream(log, std::ios::app) << line << '\n' << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
  std::string record;
  int sessions = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sessions") == 0 && i + 1 < argc) sessions = std::atoi(argv[++i]);
    else record = argv[i];
  }
  if (record.empty())
    if (const char* env = std::getenv("ZO_PREVIEW_RECORD")) record = env;
  if (record.empty() || sessions < 1) return 2;
  const std::string log = record + ".log";

  const char16_t* name = u"\\\\.\\pipe\\PrintPreviewInstancingPipe(0xff010310)";
  HANDLE pipe = CreateNamedPipeW(name, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1,
                                 4096, 4096, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) return 3;
  std::ofstream(record + ".ready").put('\n');

  for (int session = 0; session < sessions; ++session) {
    if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return 4;
    Note(log, "connect");
    unsigned char buffer[256];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr)) {
      std::ofstream(record, std::ios::binary | std::ios::app).write(reinterpret_cast<const char*>(buffer), read);
      Note(log, "message " + std::to_string(read));
    }
    Note(log, "closed");
    DisconnectNamedPipe(pipe);
  }
  CloseHandle(pipe);
  return 0;
}
