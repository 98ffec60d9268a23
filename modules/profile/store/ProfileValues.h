// ProfileValues: where one printer's profile values live and how they are read, written and
// deleted. The rule is evaluated at every call: the current user's per-printer values when
// the printer's data is write-protected and the user chose client profiles, else the
// printer's own data. Printer values are deleted through the spooler on the printer data's
// administration handle, so a value of another printer is never touched.
#pragma once

#include <cstdint>
#include <vector>

class CApiPrinterData;

namespace profilevalues {
// The per-user byte that chooses client profiles (non-zero) or shared ones (0).
constexpr char kClientProfile[] = "QvClientProfile";
constexpr char kProfileCount[] = "QvProfileCount";
constexpr char kProfileData[] = "QvProfileData";
constexpr char kAppCount[] = "QvProfileAppCount";
constexpr char kAppData[] = "QvProfileAppData";
}  // namespace profilevalues

class ProfileValues {
 public:
  explicit ProfileValues(CApiPrinterData* printerData) : m_pd(printerData) {}

  // Reads "QvClientProfile": shared profiles when it is 0; when it is absent it is created as
  // one zero byte and profiles are shared. Answers the shared flag, which is kept.
  bool ReadSharedFlag();
  void SetShared(bool shared) { m_shared = shared; }
  bool Shared() const { return m_shared; }
  // True when the values live in the per-user store.
  bool PerUser() const;

  // The value's size, 0 when absent.
  uint32_t Size(const char* name) const;
  // Reads at most capacity bytes; false when absent or larger than capacity.
  bool Read(const char* name, void* data, uint32_t capacity, uint32_t* got) const;
  // The whole value, empty when absent.
  std::vector<uint8_t> ReadAll(const char* name) const;
  bool ReadDword(const char* name, uint32_t* value) const;
  bool Write(const char* name, uint32_t type, const void* data, uint32_t size) const;
  // True when the value is gone afterwards (deleted now or absent before).
  bool Delete(const char* name) const;

  CApiPrinterData* PrinterData() const { return m_pd; }

 private:
  CApiPrinterData* m_pd;
  bool m_shared = true;
};
