// The print-time prompts run on the sample printers' machine (testmachine::SamplePrinters: the
// rendering library that carries the prompts' dialog templates, the stand-in resource module whose
// strings the dialogs show, the main feature set that keeps the settings record), on its
// monochrome printer; here are readers and writers of the printer values and per-user values
// the prompts use. The prompts' dialogs are driven through the sheet driver
// (sheetdriver::RunDialog).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/SealedSecret.h"
#include "testmachine.h"
#include "sheetdriver.h"
#include "win/dialog.h"
#include "zotest.h"

namespace promptmachine {

// The printer the prompts run for.
constexpr const char16_t* kPrinter = testmachine::kMono;

inline std::string Make() { return testmachine::Make(testmachine::SamplePrinters()); }

inline HANDLE OpenPromptPrinter() {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  std::u16string name = kPrinter;
  OpenPrinterW(name.data(), &h, &all);
  return h;
}

// Moves the printer of the machine in dir from its file port to a port "OUT:" (writing
// C:\out\job.prn) whose name is not a file port's: the Save-PDF prompt asks only for a printer
// that does not print to a file port.
inline void MoveToOutPort(const std::string& dir) {
  const zotest::Result added = zotest::RunZoadmin(dir, {"add-port", "OUT:", "file", "C:\\out\\job.prn"});
  ASSERT_EQ(added.code, 0) << "zoadmin add-port: " << added.err << added.out;
  HANDLE h = OpenPromptPrinter();
  ASSERT_NE(h, nullptr);
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed ? needed : 1);
  ASSERT_TRUE(GetPrinterW(h, 2, buffer.data(), needed, &needed));
  PRINTER_INFO_2W info = *reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
  std::u16string port = u"OUT:";
  info.pPortName = port.data();
  EXPECT_TRUE(SetPrinterW(h, 2, reinterpret_cast<BYTE*>(&info), 0)) << "error " << GetLastError();
  ClosePrinter(h);
}

inline std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

inline std::vector<uint8_t> PrinterBytes(const std::string& name) {
  HANDLE h = OpenPromptPrinter();
  std::u16string wide = Wide(name);
  DWORD needed = 0, type = 0;
  GetPrinterDataW(h, wide.data(), &type, nullptr, 0, &needed);
  std::vector<uint8_t> bytes(needed);
  if (GetPrinterDataW(h, wide.data(), &type, bytes.data(), needed, &needed) != ERROR_SUCCESS) bytes.clear();
  ClosePrinter(h);
  return bytes;
}

inline bool PrinterValueExists(const std::string& name) {
  HANDLE h = OpenPromptPrinter();
  std::u16string wide = Wide(name);
  DWORD needed = 0, type = 0;
  const DWORD status = GetPrinterDataW(h, wide.data(), &type, nullptr, 0, &needed);
  ClosePrinter(h);
  return status == ERROR_SUCCESS || status == ERROR_MORE_DATA;
}

inline void SetPrinterBytes(const std::string& name, DWORD type, const void* data, size_t size) {
  HANDLE h = OpenPromptPrinter();
  std::u16string wide = Wide(name);
  ASSERT_EQ(SetPrinterDataW(h, wide.data(), type, static_cast<BYTE*>(const_cast<void*>(data)), static_cast<DWORD>(size)),
            static_cast<DWORD>(ERROR_SUCCESS))
      << name;
  ClosePrinter(h);
}
inline void SetPrinterBytes(const std::string& name, DWORD type, const std::vector<uint8_t>& bytes) {
  SetPrinterBytes(name, type, bytes.data(), bytes.size());
}

inline void DeletePrinterValue(const std::string& name) {
  HANDLE h = OpenPromptPrinter();
  std::u16string wide = Wide(name);
  DeletePrinterDataW(h, wide.data());
  ClosePrinter(h);
}

// Opens a prompt's dialog as the prompt opens it (DoModal with the rendering library that
// carries its template) and runs user on it through the sheet driver; every action must have
// found its control. Answers the dialog's answer.
template <class Dialog, class Data>
INT_PTR RunDialog(Dialog& dialog, HMODULE module, Data* data, const std::function<void(sheetdriver::Driver&)>& user) {
  INT_PTR answer = -1;
  const sheetdriver::DialogOutcome run =
      sheetdriver::RunDialog([&] { answer = dialog.DoModal(nullptr, module, data); }, user);
  EXPECT_EQ(run.failures, "");
  return answer;
}

constexpr char16_t kPromptKey[] = u"Software\\Zembria Orlo\\M420DN";

// A per-user value of the prompt key: found, type and bytes.
struct UserValue {
  bool found = false;
  DWORD type = 0;
  std::vector<uint8_t> bytes;
  std::u16string Text() const {
    return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
  }
};

inline UserValue ReadUserValue(const char16_t* name, const char16_t* key = kPromptKey) {
  UserValue v;
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return v;
  DWORD size = 0;
  if (RegQueryValueExW(h, name, nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
    v.bytes.resize(size);
    v.found = RegQueryValueExW(h, name, nullptr, &v.type, v.bytes.data(), &size) == ERROR_SUCCESS;
  }
  RegCloseKey(h);
  return v;
}

// The text of a per-user value sealed for the current user (its UTF-16 text, bound to its name);
// "(not sealed)" for a value in another form, "(does not open)" for one that does not open.
inline std::u16string SealedText(const char16_t* name, const char16_t* key = kPromptKey) {
  const UserValue v = ReadUserValue(name, key);
  if (!v.found || !sealedsecret::IsSealed(v.bytes.data(), v.bytes.size())) return u"(not sealed)";
  std::vector<uint8_t> plain;
  if (!sealedsecret::Open(v.bytes.data(), v.bytes.size(), name, &plain, "test")) return u"(does not open)";
  return std::u16string(reinterpret_cast<const char16_t*>(plain.data()), plain.size() / 2);
}

// The library cache's lock, made and removed as the library that carries the printer data does.
struct LibraryCache {
  LibraryCache() { InitLibraryCacheLock(); }
  ~LibraryCache() { DeleteLibraryCacheLock(); }
};

}  // namespace promptmachine
