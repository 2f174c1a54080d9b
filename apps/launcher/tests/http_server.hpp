// A loopback HTTP server of the tests' own: fixed answers per path, bounded in what it sends.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <map>
#include <utility>

namespace krv::launcher::test {

struct HttpAnswer {
  HttpAnswer(int status_code = 200, QByteArray body_bytes = {}, bool with_length = true, qint64 claimed = -1,
             bool endless_body = false, int delay_ms = 0, QByteArray to = {})
      : status(status_code),
        body(std::move(body_bytes)),
        content_length(with_length),
        claimed_length(claimed),
        endless(endless_body),
        piece_delay_ms(delay_ms),
        location(std::move(to)) {}

  int status;
  QByteArray body;
  bool content_length;         // send "Content-Length" of the body
  qint64 claimed_length;       // a "Content-Length" other than the body's; -1: none
  bool endless;                // body pieces until the client goes or 64 MiB were sent
  int piece_delay_ms;          // between pieces of an endless body
  QByteArray location;         // for redirects
  int piece_bytes = 64 << 10;  // the size of each piece of an endless body
  qint64 stall_after = -1;     // an endless body stops after this many bytes, the connection kept open
  qint64 reset_after = -1;     // the body is cut after this many bytes and the connection reset
};

class HttpServer : public QObject {
 public:
  HttpServer();
  // http://127.0.0.1:<port><path>
  QString url(const QString& path) const;
  void answer(const QByteArray& path, HttpAnswer answer) { answers_[path] = std::move(answer); }
  int requests() const { return requests_; }
  const QByteArray& lastRequest() const { return last_request_; }

 private:
  void serve();

  QTcpServer server_;
  std::map<QByteArray, HttpAnswer> answers_;
  int requests_ = 0;
  QByteArray last_request_;
};

}  // namespace krv::launcher::test
