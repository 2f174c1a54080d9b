// POSIX implementation of the TCP layer.
#include "common/platform/socket.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>

namespace krv::net {
namespace {

// Bounds one receive so a peer that writes without pause cannot hold the caller forever.
constexpr std::size_t kMaxReceive = 0x40000;
// A documentation address: the probe only "connects" a UDP socket and sends nothing.
constexpr const char* kProbeAddress = "192.0.2.1";

void set_no_delay(int fd) {
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

bool is_loopback(std::uint32_t address) { return (address >> 24) == 127; }

}  // namespace

bool sockets_ready() {
  static std::once_flag once;
  // A peer that closes must not end the process: sends also pass MSG_NOSIGNAL.
  std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
  return true;
}

std::string socket_error_text(int code) { return "socket error " + std::to_string(code); }

std::string last_socket_error_text() { return socket_error_text(errno); }

bool socket_would_block() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

bool connect_in_progress() { return errno == EINPROGRESS || errno == EWOULDBLOCK; }

bool set_nonblocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL, 0);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

int poll_socket(int fd, short events, int wait_ms) {
  pollfd p{};
  p.fd = fd;
  p.events = events;
  return ::poll(&p, 1, std::max(wait_ms, 0));
}

namespace {

int wait_for_either(const TcpConnection& a, const TcpConnection& b, bool input, int wait_ms) {
  pollfd p[2] = {};
  const TcpConnection* both[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    const bool reading = input && !both[i]->peer_closed();
    const bool writing = both[i]->pending_size() > 0;
    p[i].events = static_cast<short>((reading ? POLLIN : 0) | (writing ? POLLOUT : 0));
    // poll skips a negative descriptor; one with nothing to wait for would still wake it
    // for a hang-up.
    p[i].fd = p[i].events != 0 ? both[i]->fd() : -1;
  }
  return ::poll(p, 2, std::max(wait_ms, 0));
}

}  // namespace

int wait_for_traffic(const TcpConnection& a, const TcpConnection& b, int wait_ms) {
  return wait_for_either(a, b, true, wait_ms);
}

int wait_for_output(const TcpConnection& a, const TcpConnection& b, int wait_ms) {
  return wait_for_either(a, b, false, wait_ms);
}

std::string ipv4_text(std::uint32_t a) {
  return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." +
         std::to_string((a >> 8) & 0xFF) + "." + std::to_string(a & 0xFF);
}

// ---------------------------------------------------------------- TcpConnection

TcpConnection::~TcpConnection() { close(); }

TcpConnection::TcpConnection(TcpConnection&& other) noexcept
    : fd_(other.fd_),
      pending_(std::move(other.pending_)),
      error_(std::move(other.error_)),
      send_shut_(other.send_shut_),
      peer_closed_(other.peer_closed_) {
  other.fd_ = -1;
  other.pending_.clear();
  other.error_.clear();
  other.send_shut_ = false;
  other.peer_closed_ = false;
}

TcpConnection& TcpConnection::operator=(TcpConnection&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    pending_ = std::move(other.pending_);
    error_ = std::move(other.error_);
    send_shut_ = other.send_shut_;
    peer_closed_ = other.peer_closed_;
    other.fd_ = -1;
    other.pending_.clear();
    other.error_.clear();
    other.send_shut_ = false;
    other.peer_closed_ = false;
  }
  return *this;
}

void TcpConnection::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pending_.clear();
}

bool TcpConnection::flush() {
  if (!error_.empty()) return false;
  if (fd_ < 0) {
    if (!pending_.empty()) error_ = "send: not connected";
    return error_.empty();
  }
  std::size_t sent = 0;
  while (sent < pending_.size()) {
    const ssize_t n = ::send(fd_, pending_.data() + sent, pending_.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && !socket_would_block()) error_ = "send: " + last_socket_error_text();
    break;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(sent));
  return error_.empty();
}

bool TcpConnection::flush_for(int wait_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  while (flush() && !pending_.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    poll_socket(fd_, POLLOUT, static_cast<int>(std::min<long long>(left, 50)));
  }
  return error_.empty() && pending_.empty();
}

std::optional<std::string> TcpConnection::send(std::span<const std::uint8_t> bytes) {
  if (pending_.size() + bytes.size() > kMaxPending) {
    error_ = "send: the other side isn't reading";
    return error_;
  }
  if (error_.empty()) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    if (flush()) return std::nullopt;
  }
  return error_;
}

TcpConnection::Received TcpConnection::receive(int wait_ms) {
  Received r;
  if (!flush()) {
    r.error = error_;
    return r;
  }
  if (fd_ < 0) {
    r.error = "receive: not connected";
    return r;
  }
  if (poll_socket(fd_, POLLIN, wait_ms) <= 0) return r;
  std::uint8_t piece[kReadPiece];
  while (r.bytes.size() < kMaxReceive) {
    const ssize_t n = ::recv(fd_, piece, sizeof piece, 0);
    if (n > 0) {
      r.bytes.insert(r.bytes.end(), piece, piece + n);
      continue;
    }
    if (n == 0) {
      if (r.bytes.empty()) {
        r.error = "the other side closed the connection";
        r.closed = true;
        peer_closed_ = true;
      }
    } else if (!socket_would_block() && r.bytes.empty()) {
      r.error = "receive: " + last_socket_error_text();
    }
    break;
  }
  return r;
}

bool TcpConnection::shut_down_sending() {
  if (!send_shut_ && fd_ >= 0 && flush() && pending_.empty()) {
    ::shutdown(fd_, SHUT_WR);
    send_shut_ = true;
  }
  return send_shut_;
}

bool TcpConnection::finish() {
  if (fd_ < 0) return true;
  if (!shut_down_sending() && error_.empty()) return false;
  if (error_.empty()) {
    Received r = receive(0);
    if (r.error.empty()) return false;
  }
  close();
  return true;
}

void TcpConnection::close_gracefully() {
  if (fd_ < 0) return;
  for (int i = 0; i < 40 && !pending_.empty() && error_.empty(); ++i) {
    poll_socket(fd_, POLLOUT, 50);
    flush();
  }
  ::shutdown(fd_, SHUT_WR);
  send_shut_ = true;
  for (int i = 0; i < 4; ++i) {
    if (!receive(50).error.empty()) break;
  }
  close();
}

// ---------------------------------------------------------------- TcpListener

TcpListener::~TcpListener() {
  if (fd_ >= 0) ::close(fd_);
}

TcpListener::TcpListener(TcpListener&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

TcpListener& TcpListener::operator=(TcpListener&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

std::uint16_t TcpListener::port() const {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return ntohs(a.sin_port);
}

TcpListener::Accepted TcpListener::accept_client(int wait_ms, std::string* peer) {
  Accepted r;
  if (fd_ < 0 || poll_socket(fd_, POLLIN, wait_ms) <= 0) return r;
  sockaddr_in a{};
  socklen_t len = sizeof a;
  const int fd = ::accept(fd_, reinterpret_cast<sockaddr*>(&a), &len);
  if (fd < 0) {
    // The client may have gone between the poll and the accept: nothing to report.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
      return r;
    r.error = "accept: " + last_socket_error_text();
    return r;
  }
  TcpConnection connection(fd);
  if (peer) *peer = ipv4_text(ntohl(a.sin_addr.s_addr));
  if (!set_nonblocking(fd)) {
    r.error = "nonblocking: " + last_socket_error_text();
    return r;
  }
  set_no_delay(fd);
  r.connection = std::move(connection);
  return r;
}

// ---------------------------------------------------------------- listen and connect

Listening listen_on(std::uint16_t port, const std::string& bind_address) {
  Listening r;
  if (!sockets_ready()) {
    r.error = "couldn't start the socket library";
    return r;
  }
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    r.error = "socket: " + last_socket_error_text();
    return r;
  }
  TcpListener listener(fd);
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  if (::inet_pton(AF_INET, bind_address.c_str(), &a.sin_addr) != 1) {
    r.error = "not an IPv4 address to listen on: " + bind_address;
    return r;
  }
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    r.error = "bind port " + std::to_string(port) + ": " + last_socket_error_text();
    return r;
  }
  if (::listen(fd, 4) != 0) {
    r.error = "listen: " + last_socket_error_text();
    return r;
  }
  // Accepting polls first; a non-blocking listener keeps a vanished client from blocking.
  set_nonblocking(fd);
  r.listener = std::move(listener);
  return r;
}

Connected connect_to(const std::string& host, std::uint16_t port, int timeout_ms) {
  Connected r;
  if (!sockets_ready()) {
    r.error = "couldn't start the socket library";
    return r;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) {
    if (found) ::freeaddrinfo(found);
    r.error = "can't resolve " + host;
    return r;
  }
  const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
  if (fd < 0) {
    ::freeaddrinfo(found);
    r.error = "socket: " + last_socket_error_text();
    return r;
  }
  TcpConnection connection(fd);
  if (!set_nonblocking(fd)) {
    ::freeaddrinfo(found);
    r.error = "nonblocking: " + last_socket_error_text();
    return r;
  }
  const int rc = ::connect(fd, found->ai_addr, found->ai_addrlen);
  ::freeaddrinfo(found);
  if (rc != 0) {
    if (!connect_in_progress()) {
      r.error = "connect: " + last_socket_error_text();
      return r;
    }
    if (poll_socket(fd, POLLOUT, timeout_ms) <= 0) {
      r.error = "no answer from " + host + " within " + std::to_string(timeout_ms) + " ms";
      return r;
    }
    int pending_error = 0;
    socklen_t len = sizeof pending_error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending_error, &len) != 0) {
      r.error = "connect: " + last_socket_error_text();
      return r;
    }
    if (pending_error != 0) {
      r.error = "connect: " + socket_error_text(pending_error);
      return r;
    }
  }
  set_no_delay(fd);
  r.connection = std::move(connection);
  return r;
}

std::string local_ipv4_address() {
  if (!sockets_ready()) return "127.0.0.1";
  std::uint32_t kept = 0;
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) == 0) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &found) == 0) {
      for (addrinfo* p = found; p; p = p->ai_next) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(p->ai_addr);
        const std::uint32_t a = ntohl(in->sin_addr.s_addr);
        if (a == 0) continue;
        if (kept == 0 || (is_loopback(kept) && !is_loopback(a))) kept = a;
        if (!is_loopback(kept)) break;
      }
      ::freeaddrinfo(found);
    }
  }
  if (kept != 0 && !is_loopback(kept)) return ipv4_text(kept);
  std::uint32_t probed = 0;
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd >= 0) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(7);
    if (::inet_pton(AF_INET, kProbeAddress, &a.sin_addr) == 1 &&
        ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
      sockaddr_in local{};
      socklen_t len = sizeof local;
      if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0)
        probed = ntohl(local.sin_addr.s_addr);
    }
    ::close(fd);
  }
  if (probed != 0 && !is_loopback(probed)) return ipv4_text(probed);
  return kept != 0 ? "127.0.0.1" : "0.0.0.0";
}

}  // namespace krv::net
