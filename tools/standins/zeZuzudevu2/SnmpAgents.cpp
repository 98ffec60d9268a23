/*
 * Serves SNMP GetRequests from a fixed object table over loopback UDP sockets. The constructor
 * gathers the distinct addresses, binds one socket for each on a shared port, publishes that port
 * in the environment and only then starts the thread. That thread loops in Run, and Answer decodes
 * a datagram with the SnmpWire functions, logs it, looks the object up and sends the encoded
 * reply. The tables and sockets stay unchanged while the thread runs, so the mutex covers just the
 * request log and the damage hook, which callers reach from other threads.
 */
#include "SnmpAgents.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zotest {
namespace {

bool LoopbackAddress(const std::string& text, sockaddr_storage* address, socklen_t* size, uint16_t port) {
  std::memset(address, 0, sizeof *address);
  in_addr v4{};
  in6_addr v6{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127) {
    auto* in = reinterpret_cast<sockaddr_in*>(address);
    in->sin_family = AF_INET;
    in->sin_port = htons(port);
    in->sin_addr = v4;
    *size = sizeof(sockaddr_in);
    return true;
  }
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6)) {
    auto* in = reinterpret_cast<sockaddr_in6*>(address);
    in->sin6_family = AF_INET6;
    in->sin6_port = htons(port);
    in->sin6_addr = v6;
    *size = sizeof(sockaddr_in6);
    return true;
  }
  return false;
}

std::string OidText(const zosnmp::Oid& name) {
  std::string text;
  for (uint32_t arc : name) text += "." + std::to_string(arc);
  return text;
}

}  // namespace

// Lines that do not parse are skipped without a message, and a file that cannot be opened gives an
// empty list.
std::vector<SnmpObject> ReadSnmpFixture(const std::string& path) {
  std::vector<SnmpObject> objects;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    SnmpObject object;
    if (!(fields >> object.address >> object.community >> object.oid)) continue;
    fields >> std::ws;
    if (fields.peek() == '"') {
      // Quotes inside the text survive, since only the first and the last one of the line delimit
      // it. A lone quote makes close equal to open, and the line is dropped.
      const size_t open = line.find('"');
      const size_t close = line.rfind('"');
      if (close <= open) continue;
      object.value.kind = zosnmp::ValueKind::kText;
      object.value.text = line.substr(open + 1, close - open - 1);
    } else {
      if (!(fields >> object.value.integer)) continue;
      object.value.kind = zosnmp::ValueKind::kInteger;
    }
    objects.push_back(object);
  }
  return objects;
}

SnmpAgents::SnmpAgents(std::vector<SnmpObject> objects, std::vector<std::string> silent)
    : objects_(std::move(objects)) {
  for (const SnmpObject& object : objects_)
    if (std::find(addresses_.begin(), addresses_.end(), object.address) == addresses_.end())
      addresses_.push_back(object.address);
  // An address already listed is not added again, as a second bind to the same address and port
  // would fail. If it has objects, it still answers for them.
  for (const std::string& address : silent)
    if (std::find(addresses_.begin(), addresses_.end(), address) == addresses_.end()) addresses_.push_back(address);
  if (addresses_.empty() || pipe(wake_) != 0) return;
  // The first address takes a port of the kernel's choice, the others the same one; another
  // program may hold it on one of them, so a few ports are tried.
  bool bound = false;
  for (int attempt = 0; attempt < 8 && !bound; ++attempt) bound = Bind(0);
  if (!bound) return;
  setenv("ZO_SNMP_PORT", std::to_string(port_).c_str(), 1);
  thread_ = std::thread([this] { Run(); });
}

// All or nothing: either every address has a socket, with sockets_[i] belonging to addresses_[i],
// or sockets_ ends up empty, which is what makes ok() false.
bool SnmpAgents::Bind(uint16_t port) {
  for (int s : sockets_) close(s);
  sockets_.clear();
  for (const std::string& text : addresses_) {
    sockaddr_storage address;
    socklen_t size = 0;
    if (!LoopbackAddress(text, &address, &size, port)) break;
    const int s = socket(address.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) break;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), size) != 0) {
      close(s);
      break;
    }
    sockets_.push_back(s);
    // Runs for the first address only: once the kernel's choice is read back, port is no longer 0
    // and the remaining addresses bind to that same number.
    if (port == 0) {
      sockaddr_storage local{};
      socklen_t localSize = sizeof local;
      getsockname(s, reinterpret_cast<sockaddr*>(&local), &localSize);
      port = ntohs(local.ss_family == AF_INET ? reinterpret_cast<sockaddr_in&>(local).sin_port
                                              : reinterpret_cast<sockaddr_in6&>(local).sin6_port);
    }
  }
  if (sockets_.size() == addresses_.size()) {
    port_ = port;
    return true;
  }
  for (int s : sockets_) close(s);
  sockets_.clear();
  return false;
}

SnmpAgents::~SnmpAgents() {
  // The thread must be joined before the descriptors are closed, because it polls and reads them.
  // The byte in the pipe wakes its poll at once.
  if (thread_.joinable()) {
    const char stop = 1;
    (void)!write(wake_[1], &stop, 1);
    thread_.join();
  }
  for (int s : sockets_) close(s);
  for (int fd : wake_)
    if (fd >= 0) close(fd);
  unsetenv("ZO_SNMP_PORT");
}

void SnmpAgents::SetDamage(Damage damage) {
  std::lock_guard<std::mutex> lock(mutex_);
  damage_ = std::move(damage);
}

std::vector<std::string> SnmpAgents::Requests(const std::string& address) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = requests_.find(address);
  return found == requests_.end() ? std::vector<std::string>() : found->second;
}

void SnmpAgents::Run() {
  std::vector<pollfd> polls;
  // The pipe takes slot 0, so the socket at polls[i] is sockets_[i - 1].
  polls.push_back({wake_[0], POLLIN, 0});
  for (int s : sockets_) polls.push_back({s, POLLIN, 0});
  for (;;) {
    for (pollfd& p : polls) p.revents = 0;
    if (poll(polls.data(), polls.size(), 1000) < 0) return;
    if (polls[0].revents) return;
    for (size_t i = 1; i < polls.size(); ++i)
      if (polls[i].revents & POLLIN) Answer(i - 1);
  }
}

void SnmpAgents::Answer(size_t index) {
  uint8_t datagram[zosnmp::kMaxDatagram];
  sockaddr_storage from{};
  socklen_t fromSize = sizeof from;
  const ssize_t got =
      recvfrom(sockets_[index], datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
  zosnmp::Request request;
  if (got <= 0 || !zosnmp::ReadGet(datagram, static_cast<size_t>(got), &request)) return;
  const std::string& address = addresses_[index];
  // The hook is copied and later called outside the lock, so it may itself call Requests() without
  // a deadlock. The request is logged before the reply goes out, so a client holding its answer
  // already finds it in the log.
  Damage damage;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_[address].push_back(request.community + " " + OidText(request.name));
    damage = damage_;
  }
  const SnmpObject* answer = nullptr;
  bool known = false;
  for (const SnmpObject& object : objects_) {
    zosnmp::Oid name;
    if (object.address != address || object.community != request.community) continue;
    known = true;
    // With duplicate entries for one name the last one wins. A known community without the object
    // still gets a reply, built from a default Value.
    if (zosnmp::ParseOid(object.oid, &name) && name == request.name) answer = &object;
  }
  if (!known) return;  // a silent address, or a community it does not know: no answer
  std::vector<uint8_t> reply = zosnmp::EncodeResponse(request, answer ? answer->value : zosnmp::Value{});
  if (damage) reply = damage(request, std::move(reply));
  if (!reply.empty()) sendto(sockets_[index], reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), fromSize);
}

}  // namespace zotest
