// The update check, the release page and the patch installer's download.
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

#include <memory>

#include "checked_file.hpp"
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
constexpr int kTransferTimeoutMs = 30000;
constexpr int kMaxRedirects = 5;
constexpr qsizetype kMaxShownTag = 40;

// Every request: few redirects and never from https to http, and an end after 30 s of silence.
QNetworkRequest request_for(const QUrl& url) {
  QNetworkRequest request(url);
  request.setRawHeader("User-Agent", "gatehouse");
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  request.setTransferTimeout(kTransferTimeoutMs);
  return request;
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
  QString failure;  // why the download was ended from here; empty otherwise

  void abort(const QString& why) {
    if (!failure.isEmpty()) return;
    failure = why;
    if (reply && reply->isRunning()) reply->abort();
  }
  void take(const QByteArray& bytes) {
    if (!failure.isEmpty() || bytes.isEmpty()) return;
    if (written + bytes.size() > cap) {
      abort(tr("the server sent more than %1 bytes").arg(cap));
      return;
    }
    if (!file->write(bytes.constData(), static_cast<std::size_t>(bytes.size()))) {
      abort(QString::fromStdString(file->error()));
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
  if (reply.error() != QNetworkReply::NoError) return reply.errorString();
  bool known = false;
  const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
  if (known && length != download.written) {
    return tr("the server sent %1 of %2 bytes").arg(download.written).arg(length);
  }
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
  QString fault = download.reply ? download_fault(download, sha256) : tr("cancelled");
  if (fault.isEmpty()) {
    // Only a patch installer the archive reader accepts is put in place; it is never run here.
    try {
      mpq::Archive installer = mpq::open_patch_installer(download.file->temporary());
    } catch (const std::exception&) {
      fault = tr("the file is not a patch installer");
    }
  }
  if (fault.isEmpty() && !download.file->commit()) fault = QString::fromStdString(download.file->error());
  if (!fault.isEmpty()) {
    download.file->discard();
    QMessageBox box(QMessageBox::Warning, MainWindow::tr("Download failed"),
                    MainWindow::tr("Could not download the installer. Try a manual download.") + QStringLiteral("\n") + fault,
                    QMessageBox::Ok, window);
    window->runBox(box);
    return;
  }
  QMessageBox box(QMessageBox::Information, MainWindow::tr("Download complete"),
                  MainWindow::tr("Saved to %1.\n\nNow click \"Fix: use ASHPatch_114d.exe...\" and pick this file.")
                      .arg(download.path),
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
  connect(reply, &QNetworkReply::readyRead, reply, [reply] {
    if (reply->bytesAvailable() > kReleaseBodyCap) reply->abort();
  });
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
  if (!url.isValid() || (url.scheme() != QLatin1String("https") && !plain_ok) || url.host().isEmpty()) return;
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
  const QString suggested = QDir::homePath() + QStringLiteral("/") + (name.isEmpty() ? QStringLiteral("patch.exe") : name);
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
    QMessageBox box(QMessageBox::Warning, tr("Cannot write"), tr("Cannot open %1 for writing.").arg(path),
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
    bool known = false;
    const qint64 length = download->reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > download->cap) {
      download->abort(tr("the installer would be %1 bytes, more than the %2 allowed").arg(length).arg(download->cap));
    }
  });
  connect(reply, &QNetworkReply::downloadProgress, dialog, [dialog](qint64 received, qint64 total) {
    if (total <= 0 || total > INT_MAX) return;
    dialog->setMaximum(static_cast<int>(total));
    dialog->setValue(static_cast<int>(std::min(received, total)));
  });
  connect(reply, &QNetworkReply::readyRead, this, [download] {
    if (download->reply && download->reply->isOpen()) download->take(download->reply->readAll());
  });
  connect(dialog, &QProgressDialog::canceled, this, [download] { download->abort(tr("cancelled")); });
  connect(reply, &QNetworkReply::finished, this, [this, download, manager, sha256 = settings.patchSha256] {
    download_finished(this, *download, sha256);
    manager->deleteLater();
  });
}

}  // namespace krv::launcher
