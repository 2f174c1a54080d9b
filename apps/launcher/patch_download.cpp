// The update check, the release page and the patch installer's download.
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>

#include "checked_file.hpp"
#include "common/install/examine.hpp"
#include "common/mpq/archive.hpp"
#include "main_window.hpp"

#ifndef KRV_RELEASE_INFO_URL
#define KRV_RELEASE_INFO_URL ""
#endif
#ifndef KRV_PATCH_DOWNLOAD_URL
#define KRV_PATCH_DOWNLOAD_URL ""
#endif
#ifndef KRV_PATCH_SHA256
#define KRV_PATCH_SHA256 ""
#endif
#ifndef KRV_ALLOW_PLAIN_HTTP
#define KRV_ALLOW_PLAIN_HTTP false
#endif
#ifndef KRV_PATCH_DOWNLOAD_CAP
#define KRV_PATCH_DOWNLOAD_CAP (256 << 20)
#endif

namespace krv::launcher {
namespace {

QString tr(const char* text) { return MainWindow::tr(text); }

constexpr qint64 kReleaseBodyCap = 1 << 20;
constexpr int kMaxRedirects = 5;
constexpr qsizetype kMaxShownTag = 40;

// Every request: few redirects and never from https to http.
QNetworkRequest request_for(const QUrl& url) {
  QNetworkRequest request(url);
  request.setRawHeader("User-Agent", "gatehouse");
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  return request;
}

QString seconds(int ms) { return QString::number(ms / 1000.0); }

// Ends the reply when no byte arrives for stall_ms, and when it is not done after total_ms (when
// positive). A server that trickles or stalls would otherwise hold it open for as long as it
// likes. `ended` hears why just before the abort.
void limit_reply(QNetworkReply* reply, int stall_ms, int total_ms, const std::function<void(const QString&)>& ended) {
  auto end = [reply, ended](const QString& why) {
    if (!reply->isRunning()) return;
    if (ended) ended(why);
    reply->abort();
  };
  auto* stall = new QTimer(reply);
  stall->setSingleShot(true);
  QObject::connect(stall, &QTimer::timeout, reply,
                   [end, stall_ms] { end(MainWindow::tr("the server sent no data for %1 s").arg(seconds(stall_ms))); });
  auto restart = [stall] { stall->start(); };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, stall, restart);
  QObject::connect(reply, &QNetworkReply::downloadProgress, stall, restart);
  QObject::connect(reply, &QNetworkReply::readyRead, stall, restart);
  stall->start(stall_ms);
  if (total_ms > 0) {
    QTimer::singleShot(total_ms, reply, [end, total_ms] {
      end(MainWindow::tr("the server took longer than %1 s").arg(seconds(total_ms)));
    });
  }
}

// The length the server declared; -1 when it declared none.
qint64 declared_length(const QNetworkReply& reply) {
  bool known = false;
  const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
  return known ? length : -1;
}

// A progress bar shows a known length; a length beyond its range shows as busy.
void show_progress(QProgressDialog* dialog, qint64 received, qint64 total) {
  if (dialog == nullptr || total <= 0 || total > INT_MAX) return;
  if (dialog->maximum() != total) dialog->setMaximum(static_cast<int>(total));
  dialog->setValue(static_cast<int>(std::clamp<qint64>(received, 0, total)));
}

// A size limit as a player reads it: "256 MiB", "64 KiB" or a count of bytes.
QString size_words(qint64 bytes) {
  if (bytes > 0 && bytes % (1 << 20) == 0) return tr("%1 MiB").arg(bytes >> 20);
  if (bytes > 0 && bytes % (1 << 10) == 0) return tr("%1 KiB").arg(bytes >> 10);
  return tr("%1 bytes").arg(bytes);
}

QString too_large(qint64 cap) { return tr("the file is larger than %1").arg(size_words(cap)); }

// The server's answer by its status: our own wording of the standard reasons, never the phrase
// the server sent.
QString http_status_words(int status) {
  struct Reason {
    int status;
    const char* words;
  };
  static constexpr Reason kReasons[] = {
      {400, "Bad Request"},           {401, "Unauthorized"},    {403, "Forbidden"},   {404, "Not Found"},
      {405, "Method Not Allowed"},    {408, "Request Timeout"}, {410, "Gone"},        {429, "Too Many Requests"},
      {500, "Internal Server Error"}, {501, "Not Implemented"}, {502, "Bad Gateway"}, {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
  };
  for (const Reason& reason : kReasons) {
    if (reason.status == status) return tr("the server answered %1 %2").arg(status).arg(QLatin1String(reason.words));
  }
  return tr("the server answered %1").arg(status);
}

QString closed_early() { return tr("the connection closed before the download finished"); }

// What went wrong in the network, said without the toolkit's text (which names the address and
// reads like a program's log).
QString network_error_words(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::UnknownNetworkError:
      return closed_early();
    case QNetworkReply::ConnectionRefusedError:
      return tr("the server refused the connection");
    case QNetworkReply::HostNotFoundError:
      return tr("the server's name was not found; is the computer online?");
    case QNetworkReply::TimeoutError:
      return tr("the server did not answer in time");
    case QNetworkReply::OperationCanceledError:
      return tr("the download was stopped before it finished");
    case QNetworkReply::SslHandshakeFailedError:
      return tr("no secure connection to the server could be made");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
      return tr("the network connection was lost");
    case QNetworkReply::TooManyRedirectsError:
      return tr("the server redirected the download too many times");
    case QNetworkReply::InsecureRedirectError:
      return tr("the server redirected the download to an address that is not secure");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
      return tr("the proxy server could not be reached");
    case QNetworkReply::ProxyAuthenticationRequiredError:
      return tr("the proxy server asks for a password");
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
      return tr("the server's answer could not be read");
    default:
      return tr("the connection to the server failed");
  }
}

// A tag as it may be shown: no control characters, at most 40 characters.
QString shown_tag(const QString& tag) {
  QString out;
  for (QChar c : tag) {
    if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format) out += c;
  }
  return out.left(kMaxShownTag);
}

}  // namespace

// One running download: the reply, the temporary it fills, the dialog and what it has seen.
struct Download {
  QPointer<QNetworkReply> reply;
  std::unique_ptr<CheckedFile> file;
  QPointer<QProgressDialog> dialog;
  QString path;
  QCryptographicHash hash{QCryptographicHash::Sha256};
  qint64 written = 0;
  qint64 cap = 0;
  QString failure;         // why the download was ended from here; empty otherwise
  bool cancelled = false;  // by the user, who needs no box to hear it

  void abort(const QString& why) {
    if (!failure.isEmpty()) return;
    failure = why;
    if (reply && reply->isRunning()) reply->abort();
  }
  void take(const QByteArray& bytes) {
    if (!failure.isEmpty() || bytes.isEmpty()) return;
    if (written + bytes.size() > cap) {
      abort(too_large(cap));
      return;
    }
    if (!file->write(bytes.constData(), static_cast<std::size_t>(bytes.size()))) {
      abort(QString::fromStdString(plain_write_reason(file->code())));
      return;
    }
    hash.addData(bytes);
    written += bytes.size();
  }
};

namespace {

void close_dialog(QPointer<QProgressDialog> dialog) {
  // A window-modal dialog's setValue runs the event loop, so this may run inside it.
  if (dialog) {
    dialog->hide();
    dialog->deleteLater();
  }
}

// Why the finished download may not be used; empty when it may.
QString download_fault(Download& download, const QString& sha256) {
  QNetworkReply& reply = *download.reply;
  if (!download.failure.isEmpty()) return download.failure;
  const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status >= 400) return http_status_words(status);
  if (reply.error() != QNetworkReply::NoError) return network_error_words(reply.error());
  const qint64 length = declared_length(reply);
  if (length >= 0 && length != download.written) return closed_early();
  if (download.written == 0) return tr("the server sent nothing");
  if (QString::fromLatin1(download.hash.result().toHex()).compare(sha256, Qt::CaseInsensitive) != 0) {
    return tr("the file is not the expected installer (its SHA-256 differs)");
  }
  return {};
}

}  // namespace

void download_finished(MainWindow* window, Download& download, const QString& sha256) {
  if (download.reply) {
    if (download.reply->isOpen()) download.take(download.reply->readAll());
    download.reply->deleteLater();
  }
  close_dialog(download.dialog);
  if (download.cancelled) {
    download.file->discard();
    return;
  }
  QString fault = download.reply ? download_fault(download, sha256) : tr("the download was stopped before it finished");
  if (fault.isEmpty()) {
    // Only a patch installer the archive reader accepts is put in place; it is never run here.
    try {
      mpq::Archive installer = mpq::open_patch_installer(download.file->temporary());
    } catch (const std::exception&) {
      fault = tr("the file is not a patch installer");
    }
  }
  if (fault.isEmpty() && !download.file->commit()) {
    fault = QString::fromStdString(plain_write_reason(download.file->code()));
  }
  if (!fault.isEmpty()) {
    download.file->discard();
    QMessageBox box(QMessageBox::Warning, MainWindow::tr("Download failed"),
                    // The reason is read as part of the sentence, the advice after it.
                    MainWindow::tr("Could not download the installer: %1.\n\nTry a manual download.").arg(fault),
                    QMessageBox::Ok, window);
    window->runBox(box);
    return;
  }
  window->downloadedPatch = download.path;
  // The box names only a button the window shows at this moment.
  QString next;
  if (!window->fixPatchButton->isHidden()) {
    next = MainWindow::tr("Saved to %1.\n\nNow click \"Fix: use ASHPatch_114d.exe...\" and pick this file.");
  } else if (!install::is_usable_install(
                 examine_data_folder(window->dataPath, QStringLiteral("manual")).value_or(install::Install{}))) {
    next = MainWindow::tr(
        "Saved to %1.\n\nChoose your Korvan II install first (\"Use selected\" or \"Search more "
        "places...\"); if it needs the patch, the window then offers a button to use this file.");
  } else {
    next = MainWindow::tr("Saved to %1.\n\nThe chosen install does not need it.");
  }
  QMessageBox box(QMessageBox::Information, MainWindow::tr("Download complete"), next.arg(download.path),
                  QMessageBox::Ok, window);
  window->runBox(box);
}

NetworkSettings built_network_settings() {
  NetworkSettings settings;
  settings.releaseInfoUrl = QString::fromUtf8(KRV_RELEASE_INFO_URL);
  settings.patchDownloadUrl = QString::fromUtf8(KRV_PATCH_DOWNLOAD_URL);
  settings.patchSha256 = QString::fromUtf8(KRV_PATCH_SHA256);
  settings.downloadCap = KRV_PATCH_DOWNLOAD_CAP;
  settings.allowPlainHttp = KRV_ALLOW_PLAIN_HTTP;
  return settings;
}

NetworkSettings MainWindow::networkSettings() const {
  return hooks.network ? *hooks.network : built_network_settings();
}

void MainWindow::checkForUpdate() {
  const NetworkSettings settings = networkSettings();
  if (settings.releaseInfoUrl.isEmpty()) return;
  auto* manager = new QNetworkAccessManager(this);
  connect(manager, &QNetworkAccessManager::finished, this, &MainWindow::onUpdateReply);
  QNetworkRequest request = request_for(QUrl(settings.releaseInfoUrl));
  request.setRawHeader("Accept", "application/vnd.github+json");
  QNetworkReply* reply = manager->get(request);
  // The release information is small; a longer answer is no release information.
  connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
    if (declared_length(*reply) > kReleaseBodyCap) reply->abort();
  });
  connect(reply, &QNetworkReply::readyRead, reply, [reply] {
    if (reply->bytesAvailable() > kReleaseBodyCap) reply->abort();
  });
  // Ended like any failed check: nothing is shown.
  limit_reply(reply, settings.updateStallMs, settings.updateDeadlineMs, {});
}

void MainWindow::onUpdateReply(QNetworkReply* reply) {
  reply->deleteLater();
  if (reply->error() != QNetworkReply::NoError) return;
  const QByteArray body = reply->read(kReleaseBodyCap + 1);
  if (body.size() > kReleaseBodyCap) return;
  const QJsonObject object = QJsonDocument::fromJson(body).object();
  const QString tag = object.value(QStringLiteral("tag_name")).toString();
  releaseUrl = object.value(QStringLiteral("html_url")).toString();
  const QString own = QString::fromLatin1(kLauncherVersion);
  // A shorter tag (v0.16) counts as the launcher's own version.
  if (tag.isEmpty() || tag == own || own.startsWith(tag)) return;
  updateButton->setText(tr("Update available: %1").arg(shown_tag(tag)));
  updateButton->show();
}

void open_release_page(MainWindow* window) {
  if (window->releaseUrl.isEmpty()) return;
  const QUrl url(window->releaseUrl, QUrl::TolerantMode);
  // Only a web page: never a local file, a program or another scheme the desktop would run.
  const bool plain_ok = window->networkSettings().allowPlainHttp && url.scheme() == QLatin1String("http");
  if (!url.isValid() || (url.scheme() != QLatin1String("https") && !plain_ok) || url.host().isEmpty()) {
    QMessageBox box(QMessageBox::Warning, MainWindow::tr("Release page"),
                    MainWindow::tr("The release service named a page that is not a web address, so nothing was "
                                   "opened:\n%1")
                        .arg(shown_tag(window->releaseUrl.left(200))),
                    QMessageBox::Ok, window);
    window->runBox(box);
    return;
  }
  if (window->hooks.openUrl) {
    window->hooks.openUrl(url);
  } else {
    QDesktopServices::openUrl(url);
  }
}

void MainWindow::downloadPatchInstaller() {
  const NetworkSettings settings = networkSettings();
  if (settings.patchDownloadUrl.isEmpty()) return;
  const QUrl url(settings.patchDownloadUrl);
  const QString name = url.fileName(QUrl::FullyDecoded);
  // The user's download folder, where a browser would have put it; home when there is none.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  const QString suggested = folder + QStringLiteral("/") + (name.isEmpty() ? QStringLiteral("patch.exe") : name);
  const QString path = hooks.saveFileName
                           ? hooks.saveFileName(this, tr("Save downloaded installer"), suggested)
                           : QFileDialog::getSaveFileName(this, tr("Save downloaded installer"), suggested);
  if (path.isEmpty()) return;

  auto download = std::make_shared<Download>();
  download->path = path;
  download->cap = settings.downloadCap;
  // Written beside the chosen file and put in its place only once it checks out.
  download->file = std::make_unique<CheckedFile>(std::filesystem::path(QFile::encodeName(path).toStdString()));
  if (!download->file->error().empty()) {
    const QString why = QString::fromStdString(plain_write_reason(download->file->code()));
    QMessageBox box(QMessageBox::Warning, tr("Cannot write"), tr("Cannot open %1 for writing: %2.").arg(path, why),
                    QMessageBox::Ok, this);
    runBox(box);
    return;
  }
  auto* manager = new QNetworkAccessManager(this);
  QNetworkReply* reply = manager->get(request_for(url));
  download->reply = reply;
  auto* dialog = new QProgressDialog(tr("Downloading patch installer..."), tr("Cancel"), 0, 0, this);
  dialog->setObjectName(QStringLiteral("downloadDialog"));
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  dialog->setMinimumDuration(0);
  dialog->show();
  download->dialog = dialog;

  connect(reply, &QNetworkReply::metaDataChanged, this, [download] {
    if (!download->reply) return;
    const qint64 length = declared_length(*download->reply);
    if (length > download->cap) {
      download->abort(too_large(download->cap));
      return;
    }
    // The bar shows the fraction from the moment the length is known.
    show_progress(download->dialog, download->written, length);
  });
  connect(reply, &QNetworkReply::downloadProgress, dialog,
          [dialog](qint64 received, qint64 total) { show_progress(dialog, received, total); });
  limit_reply(reply, settings.downloadStallMs, 0, [download](const QString& why) { download->abort(why); });
  connect(reply, &QNetworkReply::readyRead, this, [download] {
    if (!download->reply || !download->reply->isOpen()) return;
    download->take(download->reply->readAll());
    // The toolkit's progress signal comes at most every 100 ms and not at all while a server
    // stalls, so the bar follows what was written.
    show_progress(download->dialog, download->written, declared_length(*download->reply));
  });
  connect(dialog, &QProgressDialog::canceled, this, [download] {
    if (!download->failure.isEmpty()) return;
    download->cancelled = true;
    download->abort(tr("the download was cancelled"));
  });
  connect(reply, &QNetworkReply::finished, this, [this, download, manager, sha256 = settings.patchSha256] {
    download_finished(this, *download, sha256);
    manager->deleteLater();
  });
}

}  // namespace krv::launcher
