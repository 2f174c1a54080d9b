// The TCP layer on loopback: bounded waits, queued sends and the error texts.
#include "common/platform/socket.hpp"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <thread>

namespace krv::net {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Pair {
  TcpConnection a;  // the connecting side
  TcpConnection b;  // the accepted side
  std::string peer;
};

Pair connected_pair() {
  Listening l = listen_on(0, "127.0.0.1");
  EXPECT_EQ(l.error, "");
  Pair p;
  Connected c = connect_to("127.0.0.1", l.listener.port(), 2000);
  EXPECT_EQ(c.error, "");
  p.a = std::move(c.connection);
  TcpListener::Accepted acc = l.listener.accept_client(2000, &p.peer);
  EXPECT_EQ(acc.error, "");
  if (acc.connection) p.b = std::move(*acc.connection);
  return p;
}

// Receives until n bytes came, an error, or about two seconds passed.
Bytes receive_n(TcpConnection& c, std::size_t n) {
  Bytes got;
  for (int i = 0; i < 200 && got.size() < n; ++i) {
    TcpConnection::Received r = c.receive(10);
    if (!r.error.empty()) break;
    got.insert(got.end(), r.bytes.begin(), r.bytes.end());
  }
  return got;
}

TEST(TcpSockets, RelaysBytesAndReportsTheCloseAfterTheData) {
  Pair p = connected_pair();
  ASSERT_TRUE(p.b.is_open());
  EXPECT_EQ(p.peer, "127.0.0.1");
  Bytes data(20000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 13);
  EXPECT_EQ(p.a.send(data), std::nullopt);
  p.a.flush_for(2000);
  p.a.close();
  Bytes got = receive_n(p.b, data.size());
  EXPECT_EQ(got, data);
  TcpConnection::Received last{};
  for (int i = 0; i < 100 && last.error.empty(); ++i) last = p.b.receive(10);
  EXPECT_EQ(last.error, "the other side closed the connection");
}

TEST(TcpSockets, HalfCloseLetsTheOtherDirectionGoOn) {
  Pair p = connected_pair();
  const Bytes request(13000, 0x6D);
  EXPECT_EQ(p.a.send(request), std::nullopt);
  // The end goes out behind the queued bytes, however many wait.
  for (int i = 0; i < 200 && !p.a.shut_down_sending(); ++i) poll_socket(p.a.fd(), POLLOUT, 10);
  EXPECT_TRUE(p.a.sending_shut());
  EXPECT_EQ(receive_n(p.b, request.size()), request);
  TcpConnection::Received end{};
  for (int i = 0; i < 100 && end.error.empty(); ++i) end = p.b.receive(10);
  EXPECT_TRUE(end.closed);
  EXPECT_TRUE(p.b.peer_closed());
  EXPECT_FALSE(p.a.peer_closed());
  // A side whose peer has closed is not waited on for input.
  EXPECT_EQ(wait_for_traffic(p.b, p.b, 20), 0);
  EXPECT_EQ(p.b.send(Bytes{1, 2, 3}), std::nullopt);
  EXPECT_EQ(receive_n(p.a, 3), (Bytes{1, 2, 3}));
}

TEST(TcpSockets, ReceiveWaitRunsOut) {
  Pair p = connected_pair();
  TcpConnection::Received r = p.b.receive(20);
  EXPECT_EQ(r.error, "");
  EXPECT_TRUE(r.bytes.empty());
  Listening l = listen_on(0, "127.0.0.1");
  TcpListener::Accepted none = l.listener.accept_client(20);
  EXPECT_FALSE(none.connection.has_value());
  EXPECT_EQ(none.error, "");
}

TEST(TcpSockets, WaitForTrafficWakesOnEitherSide) {
  Pair p = connected_pair();
  Pair q = connected_pair();
  EXPECT_EQ(wait_for_traffic(p.b, q.b, 20), 0);
  EXPECT_EQ(q.a.send(Bytes{7}), std::nullopt);
  EXPECT_GT(wait_for_traffic(p.b, q.b, 2000), 0);
  EXPECT_EQ(receive_n(q.b, 1), Bytes{7});
  EXPECT_EQ(wait_for_traffic(p.b, q.b, 20), 0);
}

TEST(TcpSockets, ListenAndConnectErrors) {
  EXPECT_EQ(listen_on(0, "localhost").error, "not an IPv4 address to listen on: localhost");
  Listening taken = listen_on(0, "127.0.0.1");
  const std::uint16_t port = taken.listener.port();
  EXPECT_EQ(listen_on(port, "127.0.0.1").error,
            "bind port " + std::to_string(port) + ": " + socket_error_text(EADDRINUSE));
  // A port that nobody listens on any more refuses.
  std::uint16_t closed_port = 0;
  {
    Listening gone = listen_on(0, "127.0.0.1");
    closed_port = gone.listener.port();
  }
  EXPECT_EQ(connect_to("127.0.0.1", closed_port, 2000).error,
            "connect: " + socket_error_text(ECONNREFUSED));
  EXPECT_EQ(connect_to("no host here", 4000, 100).error, "can't resolve no host here");
}

TEST(TcpSockets, SendQueueIsBoundedAndTheErrorSticks) {
  Pair p = connected_pair();
  // Nobody reads b: the system buffers fill and the rest waits in pending.
  const Bytes chunk(1 << 20, 0x55);
  std::optional<std::string> error;
  for (int i = 0; i < 64 && !error; ++i) error = p.a.send(chunk);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, "send: the other side isn't reading");
  EXPECT_EQ(p.a.receive(0).error, "send: the other side isn't reading");
  EXPECT_EQ(p.a.send(Bytes{1}), "send: the other side isn't reading");
}

TEST(TcpSockets, PeerThatClosesDoesNotKillTheProcess) {
  Pair p = connected_pair();
  p.b.close();
  const Bytes chunk(65536, 0x11);
  std::optional<std::string> error;
  for (int i = 0; i < 200 && !error; ++i) {
    error = p.a.send(chunk);
    if (!error) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->rfind("send: socket error ", 0), 0u) << *error;
}

TEST(TcpSockets, ConnectTimesOutWhenNobodyAnswers) {
  // A listener that never accepts: once its queue is full, new handshakes go unanswered.
  Listening l = listen_on(0, "127.0.0.1");
  std::vector<TcpConnection> held;
  std::string last;
  for (int i = 0; i < 64; ++i) {
    Connected c = connect_to("127.0.0.1", l.listener.port(), 100);
    if (!c.error.empty()) {
      last = c.error;
      break;
    }
    held.push_back(std::move(c.connection));
  }
  EXPECT_EQ(last, "no answer from 127.0.0.1 within 100 ms");
}

TEST(TcpSockets, FinishAndGracefulClose) {
  Pair p = connected_pair();
  EXPECT_EQ(p.a.send(Bytes{1, 2, 3}), std::nullopt);
  EXPECT_FALSE(p.a.finish());  // the peer has not closed yet
  EXPECT_EQ(receive_n(p.b, 3), (Bytes{1, 2, 3}));
  p.b.close_gracefully();
  EXPECT_FALSE(p.b.is_open());
  bool done = false;
  for (int i = 0; i < 200 && !done; ++i) {
    done = p.a.finish();
    if (!done) poll_socket(p.a.fd(), POLLIN, 10);
  }
  EXPECT_TRUE(done);
  EXPECT_FALSE(p.a.is_open());
  EXPECT_FALSE(local_ipv4_address().empty());
}

}  // namespace
}  // namespace krv::net
