// A file in the chooser tests' driver directory for one test.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "printerdata/PrinterData.h"

// A file in the driver directory for one test; a file it replaces comes back afterwards.
class DriverFile {
 public:
  DriverFile(CPrinterData& pd, const std::string& name, const std::string& bytes) {
    char dir[600] = {};
    WideCharToMultiByte(CP_ACP, 0, pd.GetDriverDirectory(), -1, dir, sizeof dir, nullptr, nullptr);
    path_ = std::string(dir) + name;
    had_ = Read(&before_);
    DeleteFileA(path_.c_str());  // a shared read-only copy is replaced, never written through
    EXPECT_TRUE(Write(bytes)) << path_;
  }
  ~DriverFile() {
    DeleteFileA(path_.c_str());
    if (had_) Write(before_);
  }

 private:
  bool Read(std::string* out) {
    HANDLE f = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got) out->append(buffer, got);
    CloseHandle(f);
    return true;
  }
  bool Write(const std::string& bytes) {
    HANDLE f = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(f);
    return ok;
  }
  std::string path_, before_;
  bool had_ = false;
};
