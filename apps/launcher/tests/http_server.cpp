// The tests' loopback HTTP server.
#include "http_server.hpp"

#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

#include <algorithm>
#include <memory>

namespace krv::launcher::test {
namespace {

constexpr int kMaxRequests = 64;
constexpr qint64 kMaxEndless = 64 << 20;
constexpr int kPiece = 64 << 10;

}  // namespace

HttpServer::HttpServer() {
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, &HttpServer::serve);
}

QString HttpServer::url(const QString& path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
}

void HttpServer::serve() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    socket->setParent(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (++requests_ > kMaxRequests) {
      socket->abort();
      continue;
    }
    auto request = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
      *request += socket->readAll();
      if (request->size() > 65536) {
        socket->abort();
        return;
      }
      if (!request->contains("\r\n\r\n")) return;
      last_request_ = *request;
      const QByteArray path = request->split(' ').value(1);
      const auto it = answers_.find(path);
      const HttpAnswer answer = it == answers_.end() ? HttpAnswer{404, "no such page"} : it->second;
      QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\nConnection: close\r\n";
      if (!answer.location.isEmpty()) head += "Location: " + answer.location + "\r\n";
      if (answer.claimed_length >= 0) {
        head += "Content-Length: " + QByteArray::number(answer.claimed_length) + "\r\n";
      } else if (answer.content_length && !answer.endless) {
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
      }
      socket->write(head + "\r\n");
      if (answer.reset_after >= 0 && !answer.endless) {
        socket->write(answer.body.left(answer.reset_after));
        // Once the client has had the bytes, a close without lingering resets the connection.
        QTimer::singleShot(200, socket, [socket] {
          const linger no_linger{1, 0};
          ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &no_linger,
                       sizeof no_linger);
          socket->abort();
        });
        return;
      }
      if (!answer.endless) {
        socket->write(answer.body);
        socket->disconnectFromHost();
        return;
      }
      auto sent = std::make_shared<qint64>(0);
      auto* timer = new QTimer(socket);
      const qint64 piece = std::clamp<qint64>(answer.piece_bytes, 1, kPiece);
      const qint64 stall_after = answer.stall_after;
      connect(timer, &QTimer::timeout, socket, [socket, sent, timer, piece, stall_after] {
        if (socket->state() != QAbstractSocket::ConnectedState || *sent >= kMaxEndless) {
          timer->stop();
          socket->disconnectFromHost();
          return;
        }
        if (stall_after >= 0 && *sent >= stall_after) {
          timer->stop();  // silent from here on; the client has to give up
          return;
        }
        if (socket->bytesToWrite() > 4 * kPiece) return;
        const qint64 size = stall_after >= 0 ? std::min(piece, stall_after - *sent) : piece;
        socket->write(QByteArray(static_cast<qsizetype>(size), 'e'));
        *sent += size;
      });
      timer->start(answer.piece_delay_ms);
    });
  }
}

}  // namespace krv::launcher::test
