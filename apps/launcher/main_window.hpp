// The launcher's only window: installs, data folder and patch layer, game options, and "Launch".
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/install/records.hpp"
#include "config_file.hpp"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QIcon;
class QLabel;
class QLineEdit;
class QListWidget;
class QMessageBox;
class QNetworkReply;
class QProgressDialog;
class QUrl;
class QPushButton;

namespace krv::launcher {

// The addresses of the update check and the patch download, fixed when the launcher is built.
struct NetworkSettings {
  QString releaseInfoUrl;    // empty: no update check
  QString patchDownloadUrl;  // empty: no "Fetch patch..."
  QString patchSha256;       // the installer's SHA-256 in hex
  bool allowPlainHttp = false;
  qint64 downloadCap = 256 << 20;
  int updateDeadlineMs = 10000;  // the whole update check
  int updateStallMs = 5000;      // the update check without a byte
  int downloadStallMs = 30000;   // the download without a byte
};
NetworkSettings built_network_settings();

// What the window takes from its surroundings; empty members take the real ones.
struct LauncherHooks {
  // The install search, run on a pool thread (default: detection over the process environment).
  std::function<std::vector<install::Install>()> search;
  // The folder of the launcher's own program, where "krv" is looked for.
  QString launcherDir;
  // A modal warning box.
  std::function<void(QWidget* parent, const QString& title, const QString& text)> warn;
  // Runs a built message box and gives the button pressed (default: its exec()).
  std::function<int(QMessageBox& box)> runBox;
  // Runs a built file dialog and gives its result (default: its exec()).
  std::function<int(QFileDialog& dialog)> runFileDialog;
  // The user's home folder, where Steam's accounts are looked for (default: the real one).
  QString home;
  // Called on the verification's thread before each archive (tests hold a check there).
  std::function<void(std::size_t index)> verifyStep;
  // Addresses, hash and limits instead of the built ones.
  std::optional<NetworkSettings> network;
  // The save dialog: the path chosen, empty when cancelled.
  std::function<QString(QWidget* parent, const QString& caption, const QString& suggested)> saveFileName;
  // Opens an address with the desktop's handler.
  std::function<bool(const QUrl& url)> openUrl;
};

// What the status line reports; its mark and colour follow from this alone.
enum class StatusState { Searching, NoData, Unusable, ArchivesMissing, PatchMissing, NoGameProgram, Ready };
StatusState status_state(bool found, bool usable, bool archives_missing, bool patch_missing, bool launchable);

// The required archives krv cannot load the game without, as the status and Verify name them.
struct ArchiveFaults {
  QStringList unopened;  // there, but not an archive
  QStringList missing;   // not there
  qsizetype count() const { return unopened.size() + missing.size(); }
};
// What the install's folder lacks of the required archives, or holds of them that will not open.
ArchiveFaults archive_faults(const install::Install& install);
// "Missing: " and the names: the same words in the status line and in Verify's box.
QString missing_archives_text(const QStringList& names);
// "Could not open: " and the names, likewise.
QString unopened_archives_text(const QStringList& names);
// One line per kind of fault, in the order Verify's box has them; none when there is none.
QStringList archive_fault_lines(const ArchiveFaults& faults);

// What a verification found, handed from its job to the result box.
struct VerifyOutcome {
  QString report;                                        // one line per archive, the library's first
  QStringList problems;                                  // the result box's details
  QStringList missing;                                   // required archives not in the data folder
  QStringList absent;                                    // optional archives not installed
  QStringList unopened;                                  // archives that would not open
  std::vector<std::pair<QString, std::size_t>> damaged;  // archive and its count of damaged files
};

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(LauncherHooks hooks = {});
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  void loadSettings();
  // The values of the krv.cfg files krv reads, the user's own last.
  ConfigValues readConfig() const;
  // Fullscreen, Widescreen, Skip intro movies and Scaling as the values have them; writes nothing.
  void showConfigOptions(const ConfigValues& values);
  void saveSettings();
  void updateStatus();
  // Good only when Ready; muted while searching; the warning colour otherwise.
  void setStatusColour(StatusState state);
  void startSearch();
  void onSearchFinished(std::vector<install::Install> found);
  void refreshInstallList();
  void useFolder(const QString& chosen);
  void useInstall(const install::Install& install, const QString& given_source);
  // False only when "krv.cfg" could not be written.
  bool writeDataConfig();
  void choosePatchInstaller();
  // What choosePatchInstaller does with the file the dialog returns.
  void usePatchFile(const QString& path);
  // True when "krv" was started.
  bool launchGame();
  void runInstaller();
  // Puts the launcher into every Steam account's library (or updates its entry there).
  void addToSteam();
  // Checks the data folder's archives on a pool thread behind a progress dialog.
  void verifyFiles();
  // Asks the release service for the latest tag; a reply that names another shows updateButton.
  void checkForUpdate();
  void onUpdateReply(QNetworkReply* reply);
  // Fetches the patch installer into a file the user picks; it is put there only once it is
  // complete, within the size limit, of the expected SHA-256 and a patch installer.
  void downloadPatchInstaller();
  NetworkSettings networkSettings() const;

  void warn(const QString& title, const QString& text);
  // Shows the box through the hooks; the button pressed.
  int runBox(QMessageBox& box);
  int runFileDialog(QFileDialog& dialog);
  // The first of the folders that exists, else the home folder.
  QString dialogStart(const QStringList& folders) const;
  QString homeDir() const;
  QString launcherDir() const;

  QString dataPath;
  QLabel* statusLabel = nullptr;
  QPushButton* fixPatchButton = nullptr;
  QListWidget* installList = nullptr;
  QWidget* installsPanel = nullptr;
  std::vector<install::Install> installs;
  QString patchPath;
  QString source = QStringLiteral("manual");
  QLabel* versionLabel = nullptr;
  QPushButton* installButton = nullptr;
  QPushButton* fetchPatchButton = nullptr;
  QPushButton* steamButton = nullptr;
  QPushButton* verifyButton = nullptr;
  // The stop request of the running verification; null before the first.
  std::shared_ptr<std::atomic<bool>> cancelFlag;
  QPushButton* launchButton = nullptr;
  QCheckBox* fullscreenBox = nullptr;
  QCheckBox* widescreenBox = nullptr;
  QComboBox* scaleBox = nullptr;
  QCheckBox* skipIntroBox = nullptr;
  QCheckBox* crashReportBox = nullptr;
  QLineEdit* crashNotesEdit = nullptr;
  QPushButton* updateButton = nullptr;
  QString releaseUrl;
  // The patch installer saved by the last download of this run; empty before one.
  QString downloadedPatch;
  bool launchAfterSearch = false;
  // Set when the window goes away; a search still running then posts nothing.
  std::shared_ptr<std::atomic<bool>> searchStop = std::make_shared<std::atomic<bool>>(false);
  LauncherHooks hooks;
};

inline constexpr const char* kLauncherVersion = "v0.16.0";

// Nothing for an empty text; else the folder examined with an empty game-program folder.
std::optional<install::Install> examine_data_folder(const QString& folder, const QString& tag);
// The resources folder of an ".app" bundle that holds the data, else the path's folder.
QString app_bundle_resources(const QString& path);
// The chosen row's mark; on a selected row it is drawn in the selected colour when one is given.
QIcon check_mark_icon(const QColor& selected = QColor());
// The status line's colour, at least 4.5:1 against the background (light or dark).
QColor status_colour(bool warning, const QColor& background);
// The contrast of two colours as WCAG 2 defines it, from 1 to 21.
double contrast_ratio(const QColor& a, const QColor& b);
// Text a little above the 4.5:1 the contrast rules ask for, so rounding never drops below it.
inline constexpr double kReadable = 4.6;
// The colour (its transparency mixed over the background), moved toward strong until it reads
// at the ratio on the background; unchanged when it already does.
QColor readable_text_colour(const QColor& colour, const QColor& strong, const QColor& background,
                            double ratio = kReadable);
// The faintest blend of the text colour into the background that still reads at 4.5:1.
QColor muted_text_colour(const QColor& text, const QColor& background);
// Placeholder texts of the widget's palette made readable on their field in every state, and
// the selection's highlight under its text.
void make_text_readable(QWidget* widget);
QCheckBox* make_setting_check_box(MainWindow* window, const QString& text, const QByteArray& key, const QByteArray& on,
                                  const QByteArray& off);
void store_check_box_setting(MainWindow* window, const QByteArray& key, const QByteArray& on, const QByteArray& off,
                             bool checked);
void store_scale_mode(MainWindow* window);
void save_crash_report_choice(MainWindow* window, bool checked);
void use_selected_install(MainWindow* window);

// The verification's body on a pool thread; it reaches the window only through queued calls.
void verify_files_job(MainWindow* window, std::vector<std::filesystem::path> paths, VerifyOutcome outcome,
                      std::uint64_t total, std::shared_ptr<std::atomic<bool>> stop, QPointer<QProgressDialog> dialog,
                      const std::function<void(std::size_t)>& step);
// Closes the dialog and shows what the verification found.
void show_verify_result(MainWindow* window, const VerifyOutcome& outcome, QPointer<QProgressDialog> dialog);

// Opens releaseUrl when it is a web address (https; http only where the settings allow it).
void open_release_page(MainWindow* window);
struct Download;
// The end of a download: the file is put in place, or the user is told why not.
void download_finished(MainWindow* window, Download& download, const QString& sha256);

// One picture for Steam's artwork folder and the end of its file name after the id.
struct SteamArtwork {
  const char* resource;
  const char* suffix;
};
inline constexpr SteamArtwork kSteamArtwork[] = {{":/steam-capsule.png", "p.png"},
                                                 {":/steam-wide.png", ".png"},
                                                 {":/steam-hero.png", "_hero.png"},
                                                 {":/steam-logo.png", "_logo.png"},
                                                 {":/krv.png", "_icon.png"}};
// Writes the five pictures into config/"grid" as "<id><suffix>", each replaced whole; stops at
// the first that fails. True when all five are in place.
bool steam_artwork(const std::filesystem::path& config, std::uint32_t id);
void choose_data_folder(MainWindow* window);

}  // namespace krv::launcher
