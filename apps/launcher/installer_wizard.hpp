// The install wizard: sources, destination, and the copy page that runs the install copy job.
#pragma once

#include <QString>
#include <QStringList>
#include <QWizard>
#include <QWizardPage>

#include <atomic>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;

namespace krv::launcher {

struct CopyJobLink;

// The toolkit's application-local data folder (else home) followed by "/game".
QString default_install_dir();

class SourcePage : public QWizardPage {
  Q_OBJECT
  Q_PROPERTY(QStringList sourcePaths READ sourcePaths)

 public:
  explicit SourcePage(QWidget* parent = nullptr);

  bool isComplete() const override;
  void addIsoFiles();
  void addFolder();
  void addSource(const QString& path);
  // What addIsoFiles and addFolder do with the paths their dialogs return.
  void addIsoPaths(const QStringList& files);
  void addFolderPath(const QString& folder);
  void removeSelected();
  QStringList sourcePaths() const;
  QListWidget* sourceList() const { return list_; }
  // Where its file dialogs start: the folder last added from, else downloads, else home.
  QString dialogStart() const;

 private:
  QListWidget* list_ = nullptr;
  QString lastFolder_;
};

// The destination as typed: trimmed, a leading "~/" taken as the home folder.
QString destination_from_text(const QString& text);

class DestPage : public QWizardPage {
  Q_OBJECT
  Q_PROPERTY(QString destination READ destination)

 public:
  DestPage(const QString& data_path, QWidget* parent = nullptr);

  // True for a full folder path.
  bool isComplete() const override;
  void browse();
  // Where "Browse..." starts: the typed folder or the one it would go into, else home.
  QString browseStart() const;
  // The wizard field "dest": destination_from_text of the line edit.
  QString destination() const;
  QLineEdit* destEdit() const { return edit_; }
  QLabel* hintLabel() const { return hint_; }

 private:
  void updateHint();

  QLineEdit* edit_ = nullptr;
  QLabel* hint_ = nullptr;
};

class CopyPage : public QWizardPage {
  Q_OBJECT

 public:
  explicit CopyPage(QWidget* parent = nullptr);
  ~CopyPage() override;

  void initializePage() override;
  void cleanupPage() override;
  bool isComplete() const override;

  // The job's posts, run on the page's thread. A copy that failed or found nothing does not
  // make Finish the default button, so Enter does not take the destination.
  void showProgress(int percent, const QString& line);
  void finishCopy(bool complete = true);

  QProgressBar* progressBar() const { return progress_; }
  QLabel* statusLabel() const { return status_; }
  QLabel* resultLabel() const { return result_; }

 private:
  // Stops the running job and lets it no longer reach this page.
  void detachJob();

  QProgressBar* progress_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* result_ = nullptr;
  std::atomic<bool> finished_{false};
  std::shared_ptr<CopyJobLink> job_;
};

class InstallerWizard : public QWizard {
  Q_OBJECT

 public:
  InstallerWizard(const QString& data_path, QWidget* parent = nullptr);

  SourcePage* sourcePage() const { return source_; }
  DestPage* destPage() const { return dest_; }
  CopyPage* copyPage() const { return copy_; }

 private:
  SourcePage* source_ = nullptr;
  DestPage* dest_ = nullptr;
  CopyPage* copy_ = nullptr;
};

// The whole copy on a pool thread; it reaches the page only through the link while the page
// holds on to it, and it waits for the job it replaces so two never write at once.
void install_copy_job(std::shared_ptr<CopyJobLink> link, std::shared_ptr<CopyJobLink> previous, QStringList sources,
                      QString destination);

}  // namespace krv::launcher
