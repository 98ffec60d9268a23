// Loopback SNMP agents for the tests: each address of the table answers its objects (v1/v2c
// GetRequests with the object's community) on one UDP port the kernel chose, from a thread of
// the agents' own, until the object goes. Only loopback addresses are bound.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SnmpWire.h"

namespace zotest {

struct SnmpObject {
  std::string address;    // 127.x.y.z or ::1
  std::string community;  // the read community it answers
  std::string oid;        // dotted, with or without the leading dot
  zosnmp::Value value;
};

// The objects of a fixture file: one a line, "<address> <community> <oid> <value>", the value
// an integer or a text in double quotes (to the line's last double quote); '#' starts a
// comment.
std::vector<SnmpObject> ReadSnmpFixture(const std::string& path);

class SnmpAgents {
 public:
  // Replaces the encoded answer to a request (for damaged and hostile answers); an empty
  // result sends nothing.
  using Damage = std::function<std::vector<uint8_t>(const zosnmp::Request&, std::vector<uint8_t>)>;

  // Binds every address of objects and of silent (bound, never answering) and sets
  // $ZO_SNMP_PORT to the port; on failure ok() is false and nothing runs.
  explicit SnmpAgents(std::vector<SnmpObject> objects, std::vector<std::string> silent = {});
  ~SnmpAgents();
  SnmpAgents(const SnmpAgents&) = delete;
  SnmpAgents& operator=(const SnmpAgents&) = delete;

  bool ok() const { return !sockets_.empty(); }
  uint16_t port() const { return port_; }
  void SetDamage(Damage damage);
  // The requests each address received so far, as "community oid" texts in their order.
  std::vector<std::string> Requests(const std::string& address) const;

 private:
  bool Bind(uint16_t port);
  void Run();
  void Answer(size_t socketIndex);

  std::vector<SnmpObject> objects_;
  std::vector<std::string> addresses_;
  std::vector<int> sockets_;
  uint16_t port_ = 0;
  int wake_[2] = {-1, -1};
  std::thread thread_;
  mutable std::mutex mutex_;
  Damage damage_;
  std::map<std::string, std::vector<std::string>> requests_;
};

}  // namespace zotest
