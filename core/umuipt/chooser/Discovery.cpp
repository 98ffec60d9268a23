#include "chooser/Discovery.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "chooser/ChooserLayout.h"
#include "chooser/Reachability.h"

namespace chooser {
namespace {

using DiscoverFn = int (*)(HWND, UINT, int, BYTE, const WCHAR*, void*, const WCHAR*, const WCHAR*);
using IsIpv6SupportedFn = BYTE (*)();
using StopFn = int (*)();

constexpr size_t kTextLimit = 259;

// A narrow text of at most kTextLimit characters, else nothing.
std::optional<std::string> Bounded(const char* text) {
  if (!text) return std::nullopt;
  const size_t size = strnlen(text, kTextLimit + 1);
  if (size > kTextLimit) return std::nullopt;
  return std::string(text, size);
}

std::u16string Folded(const std::string& text) {
  std::u16string out;
  for (unsigned char c : text) out += static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

// The address as a key to sort by: an IPv4 address by its four numbers, before anything else
// (IPv6 addresses by their text).
std::pair<std::vector<uint32_t>, std::string> AddressKey(const std::string& address) {
  std::vector<uint32_t> parts;
  uint32_t part = 0;
  size_t digits = 0;
  for (size_t i = 0; i <= address.size(); ++i) {
    if (i == address.size() || address[i] == '.') {
      if (!digits) break;
      parts.push_back(part);
      part = 0;
      digits = 0;
    } else if (address[i] >= '0' && address[i] <= '9' && digits < 3) {
      part = part * 10 + static_cast<uint32_t>(address[i] - '0');
      ++digits;
    } else {
      parts.clear();
      break;
    }
  }
  if (parts.size() == 4) return {parts, std::string()};
  return {{1000}, address};
}

}  // namespace

DiscoveryWorker::DiscoveryWorker(std::u16string libraryPath, std::u16string readCommunity,
                                 std::u16string writeCommunity)
    : path_(std::move(libraryPath)), read_(std::move(readCommunity)), write_(std::move(writeCommunity)) {}

DiscoveryWorker::~DiscoveryWorker() { Stop(); }

uint32_t DiscoveryWorker::Start(HWND window, bool ipv6Allowed) {
  Stop();
  stop_.store(false);
  finished_.store(false);
  const uint32_t generation = ++generation_;
  worker_ = std::thread([this, window, ipv6Allowed, generation] { Run(window, ipv6Allowed, generation); });
  return generation;
}

void DiscoveryWorker::Run(HWND window, bool ipv6Allowed, uint32_t generation) {
  HMODULE library = LoadLibraryW(path_.c_str());
  auto discover = library ? reinterpret_cast<DiscoverFn>(GetProcAddress(library, "DiscoverDevicesByOID")) : nullptr;
  auto ipv6 = library ? reinterpret_cast<IsIpv6SupportedFn>(GetProcAddress(library, "IsIPv6Supported")) : nullptr;
  stopEntry_.store(library ? reinterpret_cast<void*>(GetProcAddress(library, "StopDiscoverSnmp")) : nullptr);
  if (discover) {
    unsigned char work[discoveryrec::kWorkBytes] = {};
    if (ipv6 && ipv6() && ipv6Allowed && !stop_.load())
      discover(window, kFoundIpv6Message, kSearchTimeoutMs, 1, kDeviceDescrOid, work, read_.c_str(), write_.c_str());
    if (!stop_.load())
      discover(window, kFoundIpv4Message, kSearchTimeoutMs, 0, kDeviceDescrOid, work, read_.c_str(), write_.c_str());
  }
  stopEntry_.store(nullptr);
  finished_.store(true);
  if (library) FreeLibrary(library);
  if (IsWindow(window)) PostMessageW(window, kSearchEndedMessage, generation, 0);
}

void DiscoveryWorker::Stop() {
  if (!worker_.joinable()) return;
  stop_.store(true);
  // Told again while it runs: a stop that came before the library's search began is not lost.
  while (!finished_.load()) {
    if (auto entry = reinterpret_cast<StopFn>(stopEntry_.load())) entry();
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // handles the messages sent to this thread
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  worker_.join();
}

std::optional<FoundDevice> FoundDevices::Take(const char* addressText, const char* modelText, bool showUnlisted) {
  const std::optional<std::string> address = Bounded(addressText), model = Bounded(modelText);
  if (!address || !model) return std::nullopt;
  if (!IsAddressLiteral(std::u16string(address->begin(), address->end()))) return std::nullopt;
  for (const FoundDevice& row : rows_)
    if (row.address == *address) return std::nullopt;
  FoundDevice row{*model, *address, false};
  const int colourClass = classOf_ ? classOf_(*model) : 0;
  if (colourClass == 0 && !showUnlisted) return std::nullopt;
  if (colourClass == 1) row.colour = true;
  else if (colourClass == 2) row.colour = false;
  else row.colour = colourOf_ && colourOf_(*address);
  rows_.push_back(row);
  return row;
}

void SortFound(std::vector<FoundDevice>* rows, int column, bool ascending,
               const std::function<std::u16string(bool colour)>& colourText) {
  auto Less = [&](const FoundDevice& a, const FoundDevice& b) {
    if (column == 0 && Folded(a.model) != Folded(b.model)) return Folded(a.model) < Folded(b.model);
    if (column == 2 && a.colour != b.colour) return colourText(a.colour) < colourText(b.colour);
    return AddressKey(a.address) < AddressKey(b.address);
  };
  std::stable_sort(rows->begin(), rows->end(), [&](const FoundDevice& a, const FoundDevice& b) {
    return ascending ? Less(a, b) : Less(b, a);
  });
}

}  // namespace chooser
