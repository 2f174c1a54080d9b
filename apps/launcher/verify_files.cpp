// "Verify files...": the check of the data folder's archives as a pool job, its progress dialog
// and the result box.
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QThreadPool>

#include <system_error>

#include "common/install/archives.hpp"
#include "common/install/files.hpp"
#include "main_window.hpp"
#include "verify_archive.hpp"

namespace fs = std::filesystem;

namespace krv::launcher {
namespace {

QString tr(const char* text) { return MainWindow::tr(text); }

QString name_of(const fs::path& path) { return QString::fromStdU16String(path.filename().u16string()); }

QString joined(const QStringList& names) { return names.join(QStringLiteral(", ")); }

}  // namespace

void MainWindow::verifyFiles() {
  const std::optional<install::Install> found = examine_data_folder(dataPath, QStringLiteral("manual"));
  if (!found) return;
  VerifyOutcome outcome;
  std::vector<fs::path> paths;
  for (std::string_view name : install::kGameArchives) {
    if (std::optional<fs::path> file = install::find_file_nocase(found->folder, name)) {
      paths.push_back(*file);
    } else {
      // Sound, music and video may be left out at install time; only a required one is a fault.
      const QString shown = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
      (install::is_required_archive(name) ? outcome.missing : outcome.absent).push_back(shown);
    }
  }
  if (!found->patch_mpq.empty()) paths.push_back(found->patch_mpq);
  const fs::path chosen(patchPath.toStdU16String());
  // A chosen layer that is there but no file (a pipe, a folder) is checked too, and said.
  if (!patchPath.isEmpty() && QFileInfo::exists(patchPath) && chosen.compare(found->patch_mpq) != 0) {
    paths.push_back(chosen);
  }
  std::uint64_t total = 0;
  for (const fs::path& path : paths) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec) total += size;
  }

  auto* dialog = new QProgressDialog(tr("Verifying..."), tr("Cancel"), 0, 1000, this);
  dialog->setObjectName(QStringLiteral("verifyDialog"));
  dialog->setWindowTitle(tr("Verify files"));
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setMinimumDuration(0);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  dialog->setValue(0);
  dialog->show();
  cancelFlag = std::make_shared<std::atomic<bool>>(false);
  connect(dialog, &QProgressDialog::canceled, this, [stop = cancelFlag, dialog] {
    stop->store(true);
    dialog->deleteLater();
  });
  QThreadPool::globalInstance()->start(
      [this, paths = std::move(paths), outcome = std::move(outcome), total, stop = cancelFlag,
       guarded = QPointer<QProgressDialog>(dialog), step = hooks.verifyStep]() mutable {
        verify_files_job(this, std::move(paths), std::move(outcome), total, stop, guarded, step);
      },
      0);
}

void verify_files_job(MainWindow* window, std::vector<fs::path> paths, VerifyOutcome outcome, std::uint64_t total,
                      std::shared_ptr<std::atomic<bool>> stop, QPointer<QProgressDialog> dialog,
                      const std::function<void(std::size_t)>& step) {
  for (const QString& name : outcome.missing) {
    outcome.report += tr("%1: missing\n").arg(name);
    outcome.problems.push_back(name);
  }
  for (const QString& name : outcome.absent) outcome.report += tr("%1: not installed (optional)\n").arg(name);
  std::uint64_t done = 0;
  int shown = -1;
  auto post = [window](auto f) { QMetaObject::invokeMethod(window, std::move(f), Qt::QueuedConnection); };
  const VerifyProgress verify_progress = [&](std::uint64_t bytes) {
    done += bytes;
    std::uint64_t per_mille = 0;
    if (total != 0)
      per_mille = done > ~std::uint64_t{0} / 1000 ? 1000 : std::min<std::uint64_t>(done * 1000 / total, 1000);
    const int value = static_cast<int>(per_mille);
    if (value != shown) {
      shown = value;
      post([dialog, value] {
        if (dialog) dialog->setValue(value);
      });
    }
    return !stop->load();
  };
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const QString name = name_of(paths[i]);
    const QString label = tr("Verifying %1 (%2 of %3)...").arg(name).arg(i + 1).arg(paths.size());
    post([dialog, label] {
      if (dialog) dialog->setLabelText(label);
    });
    if (step) step(i);
    try {
      const ArchiveCheck check = verify_archive(paths[i], verify_progress);
      if (check.unreadable) {
        // Its header counts files, but the game could not read one of them.
        outcome.report += tr("%1: no file of it can be read\n").arg(name);
        outcome.unopened.push_back(name);
        outcome.problems.push_back(name);
      } else if (check.damaged.empty()) {
        outcome.report += tr("%1: %2 files OK\n").arg(name).arg(check.count);
      } else {
        outcome.report += tr("%1: %2 of %3 files damaged\n").arg(name).arg(check.damaged.size()).arg(check.count);
        outcome.damaged.emplace_back(name, check.damaged.size());
        for (const std::string& file : check.damaged) {
          outcome.problems.push_back(name + QStringLiteral(": ") + QString::fromUtf8(file.c_str()));
        }
      }
    } catch (const std::exception& e) {
      outcome.report += tr("%1: won't open (%2)\n").arg(name, QString::fromUtf8(e.what()));
      outcome.unopened.push_back(name);
      outcome.problems.push_back(name);
    }
    if (stop->load()) return;
  }
  // What checked the files comes last: the user reads about the game's files first.
  const std::string_view version = archive_library_version();
  outcome.report +=
      QStringLiteral("StormLib %1\n").arg(QString::fromLatin1(version.data(), static_cast<qsizetype>(version.size())));
  post([window, outcome = std::move(outcome), dialog]() mutable { show_verify_result(window, outcome, dialog); });
}

void show_verify_result(MainWindow* window, const VerifyOutcome& outcome, QPointer<QProgressDialog> dialog) {
  // A window-modal dialog's setValue runs the event loop, so this may run inside it: the
  // dialog goes away once that call has returned.
  if (dialog) {
    dialog->hide();
    dialog->deleteLater();
  }
  const bool intact = outcome.problems.isEmpty();
  QString text = intact
                     ? tr("The game files are intact.")
                     : tr("Some game files are damaged or missing. Copy those MPQs again from the CDs or installer.");
  // Each archive at fault, and each optional one left out, is named where the user reads first.
  QStringList faults;
  if (!outcome.damaged.empty()) {
    QStringList parts;
    for (const auto& [name, count] : outcome.damaged) {
      parts.push_back(count == 1 ? tr("%1 (1 file)").arg(name) : tr("%1 (%2 files)").arg(name).arg(count));
    }
    faults.push_back(tr("Damaged: %1").arg(joined(parts)));
  }
  faults += archive_fault_lines({outcome.unopened, outcome.missing});
  if (!outcome.absent.isEmpty()) faults.push_back(tr("Not installed (optional): %1").arg(joined(outcome.absent)));
  if (!faults.isEmpty()) text += QStringLiteral("\n\n") + faults.join(QStringLiteral("\n"));

  QMessageBox box(intact ? QMessageBox::Information : QMessageBox::Warning, tr("Verify files"), text, QMessageBox::Ok,
                  window);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  box.setInformativeText(outcome.report.trimmed());
  if (!intact) box.setDetailedText(outcome.problems.join(QStringLiteral("\n")));
  window->runBox(box);
}

}  // namespace krv::launcher
