// Stand-in of the print-preview program for tests. Usage:
//   VZPRPVW [record file] [--sessions n]
// The record file may also come from the environment variable ZO_PREVIEW_RECORD.
// Creates the instancing pipe "\\.\pipe\PrintPreviewInstancingPipe(0xff010310)" with one
// instance, then creates "<record file>.ready". For each client (n of them, 1 by default) it
// appends every message it reads to the record file, bytes as received, and a line per event
// to "<record file>.log": "connect", "message <bytes>", "closed". While a client is
// connected the pipe is busy for every other.
//
// A preview: when a client announces a driver pipe (command 202 with its name), the program
// opens that pipe, makes a pipe of its own, names it to the driver (101) and takes the
// pictures the driver sends. Each picture is shown in a window of the program (title, the
// picture, the buttons the mask enables) and saved as "<record file>.sheet-<n>.png" (n from
// 1); then the next answer of $ZO_PREVIEW_SCRIPT (a comma list of first, previous, next,
// last, print, close, silent, hangup; print when the list is used up) goes back to the
// driver. "silent" sends nothing from then on, not even the answers to keep-alive requests,
// and waits for the driver to give up; "hangup" closes the pipes. Every message the driver sends in the session is a line of
// "<record file>.session": the command, the payload type and length, and for the texts
// and values their content ("205 10 8 \"...\"", "204 5 4 0x3c").
// Exits 0 after the last session; 2 for bad arguments, 3 when the pipe cannot be created.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "win/namedpipe.h"
#include "win/dialog.h"
#include "win/window.h"

namespace {

constexpr uint32_t kMagic = 0xFF010310;
constexpr int kFirstButtonId = 100;
constexpr const char* kButtonNames[] = {"First", "Previous", "Next", "Last", "Print", "Close"};

void Note(const std::string& log, const std::string& line) {
  std::ofstream(log, std::ios::app) << line << '\n' << std::flush;
}

struct Head {
  uint32_t magic, command, type, length;
};

bool Send(HANDLE pipe, uint32_t command, uint32_t type = 0, const void* payload = nullptr, uint32_t length = 0) {
  std::vector<uint8_t> block(sizeof(Head) + length);
  const Head head{kMagic, command, type, length};
  std::memcpy(block.data(), &head, sizeof head);
  if (length) std::memcpy(block.data() + sizeof head, payload, length);
  DWORD written = 0;
  return WriteFile(pipe, block.data(), static_cast<DWORD>(block.size()), &written, nullptr);
}

std::string Narrow(const char16_t* text, size_t units) {
  std::string out;
  for (size_t i = 0; i < units && text[i]; ++i) out.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
  return out;
}

// The window that shows one picture: the picture at (30, 30) over black, the buttons below.
struct Picture {
  std::vector<uint8_t> info;  // BITMAPINFO with a grey ramp for 8 bits
  std::vector<uint8_t> bits;
  int width = 0, height = 0;
};
Picture g_picture;

LRESULT CALLBACK PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (!g_picture.bits.empty())
      StretchDIBits(dc, 30, 30, g_picture.width, g_picture.height, 0, 0, g_picture.width, g_picture.height,
                    g_picture.bits.data(), reinterpret_cast<const BITMAPINFO*>(g_picture.info.data()), DIB_RGB_COLORS,
                    SRCCOPY);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void ShowAndSave(const std::u16string& title, uint32_t mask, const std::string& path) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PictureProc;
    wc.lpszClassName = u"PreviewStandInWindow";
    RegisterClassW(&wc);
    registered = true;
  }
  const int width = g_picture.width + 60, height = g_picture.height + 100;
  HWND window = CreateWindowExW(0, u"PreviewStandInWindow", title.c_str(), WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0,
                                width, height + 30, nullptr, nullptr, nullptr, nullptr);
  for (int i = 0; i < 6; ++i) {
    std::u16string text(kButtonNames[i], kButtonNames[i] + std::strlen(kButtonNames[i]));
    HWND button = CreateWindowExW(0, u"BUTTON", text.c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10 + i * 70,
                                  g_picture.height + 50, 64, 24, window, reinterpret_cast<HMENU>(kFirstButtonId + i),
                                  nullptr, nullptr);
    EnableWindow(button, (mask >> i) & 1);
  }
  platform::SaveWindowPng(window, path);
  DestroyWindow(window);
}

// One preview session with the driver whose pipe is named.
void Preview(const std::u16string& driverPipe, const std::string& record, int* sheet) {
  const std::string log = record + ".session";
  HANDLE driver = CreateFileW(driverPipe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (driver == INVALID_HANDLE_VALUE) return Note(log, "driver pipe cannot be opened");
  static int serial = 0;
  std::u16string own = u"\\\\.\\pipe\\PrintPreviewProgramPipe" + std::u16string(1, static_cast<char16_t>(u'A' + serial++ % 26));
  HANDLE mine = CreateNamedPipeW(own.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                                 1, 0, 0, 0, nullptr);
  if (mine == INVALID_HANDLE_VALUE) {
    CloseHandle(driver);
    return Note(log, "own pipe cannot be made");
  }
  Send(driver, 101, 10, own.c_str(), static_cast<uint32_t>((own.size() + 1) * 2));
  if (!ConnectNamedPipe(mine, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) {
    CloseHandle(mine);
    CloseHandle(driver);
    return Note(log, "the driver did not connect");
  }
  const char* script = std::getenv("ZO_PREVIEW_SCRIPT");
  std::vector<std::string> answers;
  std::stringstream list(script ? script : "");
  for (std::string item; std::getline(list, item, ',');) answers.push_back(item);
  size_t next = 0;
  std::vector<uint8_t> buffer(16 * 1024 * 1024);
  std::u16string title;
  uint32_t mask = 0;
  DWORD read = 0;
  bool ending = false;
  bool silent = false;
  while (ReadFile(mine, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
    if (read < sizeof(Head)) continue;
    Head head;
    std::memcpy(&head, buffer.data(), sizeof head);
    const uint8_t* payload = buffer.data() + sizeof head;
    std::ostringstream line;
    line << head.command << ' ' << head.type << ' ' << head.length;
    if (head.type == 10) {
      const std::u16string text(reinterpret_cast<const char16_t*>(payload), head.length / 2);
      line << " \"" << Narrow(text.c_str(), text.size()) << '"';
      if (head.command == 205) title = text.c_str();
    } else if (head.type == 5 && head.length == 4) {
      uint32_t value;
      std::memcpy(&value, payload, 4);
      line << " 0x" << std::hex << value;
      if (head.command == 204) mask = value;
    } else if (head.command == 207 && head.length == 20) {
      uint32_t info[5];
      std::memcpy(info, payload, sizeof info);
      line << ' ' << info[0] << 'x' << info[1] << 'x' << info[2] << " row " << info[3] << " size " << info[4];
      g_picture.width = static_cast<int>(info[0]);
      g_picture.height = static_cast<int>(info[1]);
      g_picture.bits.assign(info[4], 0);
      g_picture.info.assign(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
      auto* h = reinterpret_cast<BITMAPINFOHEADER*>(g_picture.info.data());
      h->biSize = sizeof *h;
      h->biWidth = g_picture.width;
      h->biHeight = g_picture.height;
      h->biPlanes = 1;
      h->biBitCount = static_cast<WORD>(info[2]);
      h->biSizeImage = info[4];
      auto* colours = reinterpret_cast<RGBQUAD*>(g_picture.info.data() + sizeof *h);
      for (int i = 0; i < 256; ++i) colours[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    } else if (head.command == 208 && head.length >= 8) {
      uint32_t at[2];
      std::memcpy(at, payload, 8);
      line << " at " << at[0] << " bytes " << at[1];
      if (uint64_t{at[0]} + at[1] <= g_picture.bits.size() && at[1] <= head.length - 8)
        std::memcpy(g_picture.bits.data() + at[0], payload + 8, at[1]);
    }
    Note(log, line.str());
    if (head.command == 301 && !silent) Send(driver, 302);
    if (head.command == 206) break;
    if (head.command != 211 || ending) continue;
    ++*sheet;
    ShowAndSave(title, mask, record + ".sheet-" + std::to_string(*sheet) + ".png");
    const std::string answer = next < answers.size() ? answers[next++] : "print";
    Note(log, "user " + answer);
    if (answer == "silent") {
      silent = true;
      continue;
    }
    if (answer == "hangup") break;
    const char* names[] = {"first", "previous", "next", "last", "print", "close"};
    for (uint32_t i = 0; i < 6; ++i)
      if (answer == names[i]) Send(driver, 102 + i);
    ending = answer == "print" || answer == "close";
  }
  Note(log, "end");
  CloseHandle(mine);
  CloseHandle(driver);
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

  int sheet = 0;
  for (int session = 0; session < sessions; ++session) {
    if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return 4;
    Note(log, "connect");
    unsigned char buffer[1024];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr)) {
      std::ofstream(record, std::ios::binary | std::ios::app).write(reinterpret_cast<const char*>(buffer), read);
      Note(log, "message " + std::to_string(read));
      Head head{};
      if (read >= sizeof head) std::memcpy(&head, buffer, sizeof head);
      if (head.magic == kMagic && head.command == 202 && head.type == 10 && read >= sizeof head + 2) {
        const auto* text = reinterpret_cast<const char16_t*>(buffer + sizeof head);
        const size_t units = std::min<size_t>(head.length, read - sizeof head) / 2;
        Preview(std::u16string(text, std::char_traits<char16_t>::length(text) < units ? std::char_traits<char16_t>::length(text) : units),
                record, &sheet);
      }
    }
    Note(log, "closed");
    DisconnectNamedPipe(pipe);
  }
  CloseHandle(pipe);
  return 0;
}
