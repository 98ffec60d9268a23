// The search page's discovery: a worker thread that runs the discovery library's searches
// (IPv6, then IPv4) and posts the end to the page, and the table of devices found from the
// answers the library delivers to the page's window.
#pragma once

#include <windows.h>

#include "win/window.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace chooser {

// The page's messages: a device found by the IPv4 or the IPv6 search (wParam its address,
// lParam its model text, both narrow), and the end of a search (wParam the generation of the
// worker that ended, so the end of a worker that was stopped is told apart from the next one's).
constexpr UINT kFoundIpv4Message = 1125;
constexpr UINT kSearchEndedMessage = 1126;
constexpr UINT kFoundIpv6Message = 1127;
constexpr int kSearchTimeoutMs = 5000;
constexpr const char16_t* kDeviceDescrOid = u".1.3.6.1.2.1.25.3.2.1.3.1";

// One worker at a time. The library is loaded from libraryPath for each search and released
// when it ends; a missing library or export finds nothing and the end is still posted.
class DiscoveryWorker {
 public:
  DiscoveryWorker(std::u16string libraryPath, std::u16string readCommunity, std::u16string writeCommunity);
  ~DiscoveryWorker();  // stops and joins the worker
  DiscoveryWorker(const DiscoveryWorker&) = delete;
  DiscoveryWorker& operator=(const DiscoveryWorker&) = delete;

  // Starts a search reporting to window (a running one is stopped first); ipv6Allowed gates
  // the IPv6 run (Windows Vista or later). Answers the new generation.
  uint32_t Start(HWND window, bool ipv6Allowed);
  // Ends a running search: the stop flag and StopDiscoverSnmp, then the worker is joined while
  // this thread handles the messages sent to it (the library delivers its answers with
  // SendMessage, so waiting without them could wait for a worker that waits on this thread).
  // No thread is ever ended forcibly.
  void Stop();
  bool running() const { return worker_.joinable() && !finished_.load(); }
  uint32_t generation() const { return generation_; }

 private:
  void Run(HWND window, bool ipv6Allowed, uint32_t generation);

  std::u16string path_, read_, write_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::atomic<void*> stopEntry_{nullptr};
  uint32_t generation_ = 0;
};

// The devices a search found, one row per address.
struct FoundDevice {
  std::string model, address;
  bool colour = false;
};

class FoundDevices {
 public:
  // colourClass: 0 not listed, 1 colour, 2 monochrome, 3 open (ModelLists' ColourClassOf).
  using ClassOf = std::function<int(const std::string& model)>;
  using ColourOf = std::function<bool(const std::string& address)>;
  FoundDevices(ClassOf classOf, ColourOf colourOf) : classOf_(std::move(classOf)), colourOf_(std::move(colourOf)) {}

  // Takes one answer of the library: a new row, or nothing for a null or over-long text, an
  // address that is not one whole address literal, an address already found, or an unlisted
  // model without showUnlisted. The colour query is asked only when the list leaves it open.
  std::optional<FoundDevice> Take(const char* address, const char* model, bool showUnlisted);
  const std::vector<FoundDevice>& rows() const { return rows_; }
  void Clear() { rows_.clear(); }

 private:
  ClassOf classOf_;
  ColourOf colourOf_;
  std::vector<FoundDevice> rows_;
};

// The order of the list by a column (0 model, 1 address, 2 colour text): addresses by their
// numeric value (IPv4 before IPv6), texts without regard to case, ties by address.
void SortFound(std::vector<FoundDevice>* rows, int column, bool ascending,
               const std::function<std::u16string(bool colour)>& colourText);

}  // namespace chooser
