// A printer of the tests on a loopback address: a listener on a free port of 127.0.0.1 that
// takes one connection and keeps what it sends until it closes. Every wait is bounded: the
// listener waits at most ten seconds for the connection, and the destructor ends a wait that
// is still open.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <thread>

class LoopbackListener {
 public:
  LoopbackListener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 1) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    reader_ = std::thread([this] {
      pollfd waiting{fd_, POLLIN, 0};
      if (poll(&waiting, 1, kWaitMilliseconds) <= 0 || !(waiting.revents & POLLIN)) return;
      const int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[4096];
      for (ssize_t n; (n = read(c, buf, sizeof buf)) > 0;) received_.append(buf, static_cast<size_t>(n));
      close(c);
    });
  }
  ~LoopbackListener() {
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) close(fd_);
  }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  // The listening port; 0 when no listener could be made.
  uint16_t Port() const { return port_; }
  // What the connection sent, once it closed (empty when none came within the wait).
  std::string Received() {
    if (reader_.joinable()) reader_.join();
    return received_;
  }

 private:
  static constexpr int kWaitMilliseconds = 10000;
  int fd_ = -1;
  uint16_t port_ = 0;
  std::string received_;
  std::thread reader_;
};
