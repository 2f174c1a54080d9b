// A small IPv4 TCP layer over POSIX sockets: bounded waits, sends that never block.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace krv::net {

inline constexpr std::size_t kMaxPending = 0x800000;  // 8 MiB of unsent output per connection
inline constexpr std::size_t kReadPiece = 4096;

// An IPv4 TCP connection in non-blocking mode with Nagle's algorithm off. Output that the
// system does not take at once waits in pending and goes out with the next send or receive.
class TcpConnection {
 public:
  TcpConnection() = default;
  explicit TcpConnection(int fd) : fd_(fd) {}
  ~TcpConnection();
  TcpConnection(TcpConnection&& other) noexcept;
  TcpConnection& operator=(TcpConnection&& other) noexcept;
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  std::size_t pending_size() const { return pending_.size(); }
  const std::string& error() const { return error_; }
  // True once a receive has reported that the peer closed its sending side.
  bool peer_closed() const { return peer_closed_; }
  bool sending_shut() const { return send_shut_; }

  struct Received {
    std::vector<std::uint8_t> bytes;  // possibly none
    std::string error;                // empty on success
    bool closed = false;              // the error is the peer's orderly close
  };
  // Flushes, waits up to wait_ms for input and drains what is available (bounded per call).
  // A peer that closed gives "the other side closed the connection" once nothing is left.
  Received receive(int wait_ms);
  // Flushes and, once nothing is pending, shuts the sending side (the peer reads its end);
  // true once it is shut.
  bool shut_down_sending();
  // Queues the bytes and pushes out what the system takes; the error text, or none.
  std::optional<std::string> send(std::span<const std::uint8_t> bytes);
  // Pushes out pending bytes without blocking; true when no error is recorded.
  bool flush();
  // Keeps flushing until nothing is pending, an error is recorded or wait_ms ran out;
  // true when everything went out.
  bool flush_for(int wait_ms);
  // Ends the connection without blocking; true once it is done and closed.
  bool finish();
  // Bounded attempt to deliver pending output, shut down, drain and close.
  void close_gracefully();
  // Closes at once; pending output is dropped.
  void close();

 private:
  int fd_ = -1;
  std::vector<std::uint8_t> pending_;
  std::string error_;
  bool send_shut_ = false;
  bool peer_closed_ = false;
};

class TcpListener {
 public:
  TcpListener() = default;
  explicit TcpListener(int fd) : fd_(fd) {}
  ~TcpListener();
  TcpListener(TcpListener&& other) noexcept;
  TcpListener& operator=(TcpListener&& other) noexcept;
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // The local port (useful after listening on port 0); 0 when not known.
  std::uint16_t port() const;

  struct Accepted {
    std::optional<TcpConnection> connection;  // none and no error: the wait ran out
    std::string error;
  };
  // Waits up to wait_ms for one client; writes its dotted address when peer is given.
  Accepted accept_client(int wait_ms, std::string* peer = nullptr);

 private:
  int fd_ = -1;
};

struct Listening {
  TcpListener listener;
  std::string error;  // empty on success
};
struct Connected {
  TcpConnection connection;
  std::string error;  // empty on success
};

// True when the process can use sockets; broken pipes are made harmless on the first call.
bool sockets_ready();
Listening listen_on(std::uint16_t port, const std::string& bind_address);
Connected connect_to(const std::string& host, std::uint16_t port, int timeout_ms);

bool set_nonblocking(int fd);
// The poll count: above 0 ready, 0 the wait ran out, negative a failure.
int poll_socket(int fd, short events, int wait_ms);
// Waits up to wait_ms until either connection has input (unless its peer has closed), or
// room for output it has pending; the poll count.
int wait_for_traffic(const TcpConnection& a, const TcpConnection& b, int wait_ms);
// The same for pending output only.
int wait_for_output(const TcpConnection& a, const TcpConnection& b, int wait_ms);
bool socket_would_block();
bool connect_in_progress();
// "socket error " followed by the code in decimal.
std::string socket_error_text(int code);
std::string last_socket_error_text();
// The machine's LAN address as dotted text, 127.0.0.1 or 0.0.0.0 when none is found.
std::string local_ipv4_address();
std::string ipv4_text(std::uint32_t address);

}  // namespace krv::net
