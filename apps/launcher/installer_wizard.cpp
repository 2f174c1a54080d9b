// The install wizard's pages and the hand-over between the copy job and the copy page.
#include "installer_wizard.hpp"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

#include <condition_variable>
#include <mutex>

#include "install_copy.hpp"
#include "known_folders.hpp"

namespace krv::launcher {

// Shared by a copy page and its job: the stop request, the page while it listens, and the
// job's end for a later job to wait on.
struct CopyJobLink {
  std::atomic<bool> stop{false};
  std::mutex page_mutex;
  CopyPage* page = nullptr;
  std::mutex done_mutex;
  std::condition_variable done_cv;
  bool done = false;

  // Queues f(page) on the page's thread; nothing once the page has let go.
  template <typename F>
  void post(F f) {
    std::lock_guard lock(page_mutex);
    if (page == nullptr) return;
    QMetaObject::invokeMethod(
        page, [target = page, f = std::move(f)] { f(target); }, Qt::QueuedConnection);
  }
  void finish() {
    std::lock_guard lock(done_mutex);
    done = true;
    done_cv.notify_all();
  }
  void wait() {
    std::unique_lock lock(done_mutex);
    done_cv.wait(lock, [this] { return done; });
  }
};

QString default_install_dir() { return app_data_folder() + QStringLiteral("/game"); }

void install_copy_job(std::shared_ptr<CopyJobLink> link, std::shared_ptr<CopyJobLink> previous, QStringList sources,
                      QString destination) {
  if (previous) previous->wait();
  bool stopped = false;
  bool complete = false;
  try {
    const CopyOutcome outcome =
        run_install_copy(sources, destination, link->stop, [&link](int percent, const QString& line) {
          link->post([percent, line](CopyPage* page) { page->showProgress(percent, line); });
        });
    stopped = outcome.stopped;
    complete = outcome.found > 0 && outcome.failed == 0;
  } catch (const std::exception& e) {
    // An exception must not leave the pool thread; the page shows it as the job's last line.
    const QString line = CopyPage::tr("Install failed: %1").arg(QString::fromLocal8Bit(e.what()));
    link->post([line](CopyPage* page) { page->showProgress(0, line); });
  }
  if (!stopped) link->post([complete](CopyPage* page) { page->finishCopy(complete); });
  link->finish();
}

SourcePage::SourcePage(QWidget* parent) : QWizardPage(parent) {
  setTitle(tr("Where is your Korvan II?"));
  setSubTitle(
      tr("Add the four CD ISO files, a folder holding those ISOs, or an existing K7 install (GOG, Fraymesh "
         "Classic, prior install). Any mix works. Every K7*.MPQ found gets installed."));
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("sourceList"));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* add_iso = new QPushButton(tr("Add ISO files..."), this);
  auto* add_folder = new QPushButton(tr("Add folder..."), this);
  auto* remove = new QPushButton(tr("Remove selected"), this);
  connect(add_iso, &QPushButton::clicked, this, &SourcePage::addIsoFiles);
  connect(add_folder, &QPushButton::clicked, this, &SourcePage::addFolder);
  connect(remove, &QPushButton::clicked, this, &SourcePage::removeSelected);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  auto* row = new QHBoxLayout;
  row->addWidget(add_iso);
  row->addWidget(add_folder);
  row->addStretch();
  row->addWidget(remove);
  layout->addLayout(row);
  registerField(QStringLiteral("sources"), this, "sourcePaths", SIGNAL(completeChanged()));
}

bool SourcePage::isComplete() const { return list_->count() > 0; }

QString SourcePage::dialogStart() const {
  return existing_folder_or({lastFolder_, downloads_folder()}, QDir::homePath());
}

void SourcePage::addIsoFiles() {
  const QStringList files = QFileDialog::getOpenFileNames(this, tr("Select ISO files"), dialogStart(),
                                                          tr("ISO images (*.iso *.ISO);;All files (*)"));
  addIsoPaths(files);
}

void SourcePage::addIsoPaths(const QStringList& files) {
  for (const QString& file : files) {
    addSource(file);
    lastFolder_ = QFileInfo(file).absolutePath();
  }
}

void SourcePage::addFolder() {
  QFileDialog dialog(this, tr("Select a folder (K7 install or ISOs)"), dialogStart());
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  addFolderPath(dialog.selectedFiles().front());
}

void SourcePage::addFolderPath(const QString& folder) {
  lastFolder_ = folder;
  const QFileInfoList images =
      QDir(folder).entryInfoList({QStringLiteral("*.iso"), QStringLiteral("*.ISO")}, QDir::Files, QDir::Name);
  if (images.isEmpty()) {
    addSource(folder);
    return;
  }
  for (const QFileInfo& image : images) addSource(image.absoluteFilePath());
}

void SourcePage::addSource(const QString& path) {
  if (list_->findItems(path, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) list_->addItem(path);
  emit completeChanged();
}

void SourcePage::removeSelected() {
  qDeleteAll(list_->selectedItems());
  emit completeChanged();
}

QStringList SourcePage::sourcePaths() const {
  QStringList paths;
  for (int i = 0; i < list_->count(); ++i) paths.push_back(list_->item(i)->text());
  return paths;
}

DestPage::DestPage(const QString& data_path, QWidget* parent) : QWizardPage(parent) {
  setTitle(tr("Choose install location"));
  setSubTitle(
      tr("MPQs will be written here. About 2 GB free needed for a full install. Re-running is safe — MPQs "
         "already present are skipped."));
  edit_ = new QLineEdit(data_path.isEmpty() ? default_install_dir() : data_path, this);
  edit_->setObjectName(QStringLiteral("destEdit"));
  auto* browse_button = new QPushButton(tr("Browse..."), this);
  connect(browse_button, &QPushButton::clicked, this, &DestPage::browse);
  hint_ = new QLabel(tr("Enter a full folder path."), this);
  hint_->setObjectName(QStringLiteral("destHint"));
  connect(edit_, &QLineEdit::textChanged, this, [this] {
    updateHint();
    emit completeChanged();
  });

  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(edit_);
  row->addWidget(browse_button);
  layout->addLayout(row);
  layout->addWidget(hint_);
  layout->addStretch();
  registerField(QStringLiteral("dest*"), this, "destination", SIGNAL(completeChanged()));
  updateHint();
}

QString destination_from_text(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.startsWith(QLatin1String("~/"))) return QDir::homePath() + trimmed.mid(1);
  return trimmed;
}

QString DestPage::destination() const { return destination_from_text(edit_->text()); }

// A relative path would land wherever the launcher happens to run from.
bool DestPage::isComplete() const {
  const QString dest = destination();
  return !dest.isEmpty() && QDir::isAbsolutePath(dest);
}

void DestPage::updateHint() { hint_->setVisible(!destination().isEmpty() && !isComplete()); }

QString DestPage::browseStart() const {
  // A relative text names no folder yet.
  const QString typed = destination();
  const QString parent = QDir::isAbsolutePath(typed) ? QFileInfo(typed).absolutePath() : QString();
  return existing_folder_or({typed, parent}, QDir::homePath());
}

void DestPage::browse() {
  QFileDialog dialog(this, tr("Destination"), browseStart());
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  edit_->setText(dialog.selectedFiles().front());
  emit completeChanged();
}

CopyPage::CopyPage(QWidget* parent) : QWizardPage(parent) {
  setTitle(tr("Installing"));
  setSubTitle(tr("Copying K7 MPQ files into the destination."));
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 100);
  status_ = new QLabel(tr("Preparing..."), this);
  status_->setWordWrap(true);
  result_ = new QLabel(this);
  result_->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(progress_);
  layout->addWidget(status_);
  layout->addWidget(result_);
  layout->addStretch();
}

CopyPage::~CopyPage() { detachJob(); }

void CopyPage::detachJob() {
  if (!job_) return;
  job_->stop.store(true);
  std::lock_guard lock(job_->page_mutex);
  job_->page = nullptr;
}

void CopyPage::initializePage() {
  finished_.store(false);
  emit completeChanged();
  if (wizard() != nullptr) {
    if (auto* finish = qobject_cast<QPushButton*>(wizard()->button(QWizard::FinishButton)))
      finish->setAutoDefault(true);
  }
  const QStringList sources = field(QStringLiteral("sources")).toStringList();
  const QString dest = field(QStringLiteral("dest")).toString();
  std::shared_ptr<CopyJobLink> previous = job_;
  detachJob();
  job_ = std::make_shared<CopyJobLink>();
  job_->page = this;
  QThreadPool::globalInstance()->start(
      [link = job_, previous, sources, dest] { install_copy_job(link, previous, sources, dest); }, 0);
}

void CopyPage::cleanupPage() {
  // Going back ends the job; entering the page again starts a new one.
  detachJob();
  QWizardPage::cleanupPage();
}

bool CopyPage::isComplete() const { return finished_.load(); }

void CopyPage::showProgress(int percent, const QString& line) {
  progress_->setValue(percent);
  status_->setText(line);
}

void CopyPage::finishCopy(bool complete) {
  result_->setText(tr("Install directory: %1").arg(field(QStringLiteral("dest")).toString()));
  finished_.store(true);
  emit completeChanged();
  if (complete || wizard() == nullptr) return;
  // The wizard makes Finish the default once the page is complete; after a failed or empty
  // copy Enter must not take the destination.
  if (auto* finish = qobject_cast<QPushButton*>(wizard()->button(QWizard::FinishButton))) {
    finish->setDefault(false);
    finish->setAutoDefault(false);
  }
}

InstallerWizard::InstallerWizard(const QString& data_path, QWidget* parent) : QWizard(parent) {
  setWindowTitle(tr("Install Korvan II"));
  source_ = new SourcePage(this);
  dest_ = new DestPage(data_path, this);
  copy_ = new CopyPage(this);
  addPage(source_);
  addPage(dest_);
  addPage(copy_);
  resize(720, 520);
}

}  // namespace krv::launcher
