// The main window's widgets, settings, install list, status line and the start of the game.
#include "main_window.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "checked_file.hpp"
#include "common/install/archives.hpp"
#include "common/install/detect.hpp"
#include "common/install/examine.hpp"
#include "common/install/wine.hpp"
#include "common/mpq/archive.hpp"
#include "config_file.hpp"
#include "game_program.hpp"
#include "installer_wizard.hpp"
#include "known_folders.hpp"
#include "program_check.hpp"
#include "steam_shortcuts.hpp"

#ifndef KRV_CRASH_REPORT_DSN
#define KRV_CRASH_REPORT_DSN ""
#endif

namespace fs = std::filesystem;

// The images live in a static library, whose resource registration the linker would drop.
static void init_launcher_resources() { Q_INIT_RESOURCE(gatehouse); }

namespace krv::launcher {
namespace {

// The crash-report endpoint is fixed when the launcher is built; it is handed to krv only.
constexpr const char* kCrashReportDsn = KRV_CRASH_REPORT_DSN;

QString tr(const char* text) { return MainWindow::tr(text); }

fs::path native_path(const QString& text) { return fs::path(text.toStdU16String()); }

QString path_text(const fs::path& path) { return QString::fromStdU16String(path.u16string()); }

QString text_of(const std::string& utf8) { return QString::fromStdString(utf8); }

bool same_folder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  const bool same = fs::equivalent(a, b, ec);
  return !ec && same;
}

bool usable(const std::optional<install::Install>& found) {
  return found.has_value() && install::is_usable_install(*found);
}

bool lacks_expansion(const install::Install& found) {
  return found.kind != install::kKindRemaster && !found.has_expansion;
}

// The install's fault as the window words it: a missing expansion is said in a sentence, since
// after the edition's name the library's words would read as the expansion's edition.
QString shown_verdict(const install::Install& found) {
  if (lacks_expansion(found)) return tr("The folder lacks the expansion's k7exp.mpq; krv needs Korvan II: Ashmire.");
  return text_of(install::verdict_text(found));
}

// Rewrites krv.cfg with the settings; false after telling the user why it could not, in one box.
// What the window shows is put right before the box appears.
bool write_config(MainWindow* window, const std::vector<ConfigSetting>& settings,
                  const std::function<void()>& put_right = {}) {
  const QString file = config_file_path();
  QString reason;
  if (update_config_file(file, settings, &reason)) return true;
  if (put_right) put_right();
  window->warn(tr("Settings"), tr("Could not write %1: %2.").arg(file, reason));
  return false;
}

void write_one_setting(MainWindow* window, const QByteArray& key, const QByteArray& value) {
  // The option boxes show what krv will read, not a click that could not be saved.
  write_config(window, {{key, value}}, [window] { window->showConfigOptions(window->readConfig()); });
}

// Rows asking for no width of their own are laid out as wide as the list, so a long row is cut
// (in the middle, by the list's elide mode) instead of widening the list and scrolling it.
class FitWidthDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(0);
    return size;
  }
};

// Relative luminance of a colour as the contrast rules of WCAG 2 define it.
double relative_luminance(const QColor& colour) {
  auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// Why the program did not start. The system's own words ("execv: No such file or directory")
// would blame a file that is there, so what the program needs and lacks is said instead.
QString start_failure(const QString& program, const QProcess& process) {
  const ProgramCheck check = program_start_problem(native_path(program));
  const QString helper = QString::fromStdString(check.helper);
  switch (check.problem) {
    case StartProblem::none:
      return process.errorString();
    case StartProblem::absent:
      return tr("the program is no longer there.");
    case StartProblem::not_a_file:
      return tr("its name is taken by something that is not a file.");
    case StartProblem::not_executable:
      return tr("the program is there but not marked executable.");
    case StartProblem::unreadable:
      return tr("the program is there but cannot be read.");
    case StartProblem::no_interpreter_named:
      return tr("the program is there but cannot be run: it is a script whose first line names no interpreter.");
    case StartProblem::interpreter_missing:
      return tr("the program is there but cannot be run: its interpreter %1 is missing.").arg(helper);
    case StartProblem::interpreter_not_executable:
      return tr("the program is there but cannot be run: its interpreter %1 is not executable.").arg(helper);
    case StartProblem::loader_missing:
      return tr("the program is there but cannot be run: its loader %1 is missing (is it built for another "
                "system?).")
          .arg(helper);
    case StartProblem::loader_not_executable:
      return tr("the program is there but cannot be run: its loader %1 is not executable.").arg(helper);
    case StartProblem::not_a_program:
      return tr("the file is there but is not a program this system can run.");
  }
  return process.errorString();
}

// The check made when a patch installer program is chosen, and again on each status update: its
// archive opens and lists its entries. A pipe or anything else that is no regular file fails.
bool opens_as_patch_installer(const QString& path) {
  try {
    mpq::open_patch_installer(native_path(path));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The chosen patch layer as krv will find it: an .mpq is read as an archive, anything else as a
// patch installer program, so one that would not open is said.
enum class PatchLayer { none, ready, missing, unopenable };

PatchLayer patch_layer(const QString& path) {
  if (path.isEmpty()) return PatchLayer::none;
  if (!QFileInfo::exists(path)) return PatchLayer::missing;
  const bool opens = path.endsWith(QLatin1String(".mpq"), Qt::CaseInsensitive)
                         ? mpq::opens_as_archive(native_path(path))
                         : opens_as_patch_installer(path);
  return opens ? PatchLayer::ready : PatchLayer::unopenable;
}

}  // namespace

std::optional<install::Install> examine_data_folder(const QString& folder, const QString& tag) {
  if (folder.isEmpty()) return std::nullopt;
  return install::examine_folder(native_path(folder), tag.toStdString(), {});
}

QString app_bundle_resources(const QString& path) {
  const QFileInfo info(path);
  if (info.suffix().compare(QLatin1String("app"), Qt::CaseInsensitive) == 0) {
    const QString resources = info.absoluteFilePath() + QStringLiteral("/Contents/Resources");
    if (examine_data_folder(resources, QStringLiteral("manual"))) return resources;
    return info.absolutePath();
  }
  if (info.isFile()) return info.absolutePath();
  return info.absoluteFilePath();
}

double contrast_ratio(const QColor& a, const QColor& b) {
  const double la = relative_luminance(a);
  const double lb = relative_luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

StatusState status_state(bool found, bool usable, bool archives_missing, bool patch_missing, bool launchable) {
  if (!found) return StatusState::NoData;
  if (!usable) return StatusState::Unusable;
  if (archives_missing) return StatusState::ArchivesMissing;
  if (patch_missing) return StatusState::PatchMissing;
  if (!launchable) return StatusState::NoGameProgram;
  return StatusState::Ready;
}

ArchiveFaults archive_faults(const install::Install& found) {
  auto names = [](const std::vector<std::string_view>& list) {
    QStringList out;
    for (std::string_view name : list)
      out.push_back(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    return out;
  };
  const install::RequiredArchiveFaults faults = install::required_archive_faults(found);
  return {names(faults.unopenable), names(faults.missing)};
}

QString missing_archives_text(const QStringList& names) {
  return tr("Missing: %1").arg(names.join(QStringLiteral(", ")));
}

QString unopened_archives_text(const QStringList& names) {
  return tr("Could not open: %1").arg(names.join(QStringLiteral(", ")));
}

QStringList archive_fault_lines(const ArchiveFaults& faults) {
  QStringList lines;
  if (!faults.unopened.isEmpty()) lines.push_back(unopened_archives_text(faults.unopened));
  if (!faults.missing.isEmpty()) lines.push_back(missing_archives_text(faults.missing));
  return lines;
}

QColor status_colour(bool warning, const QColor& background) {
  // Plain green and orange are too faint on a light window (orange about 1.7:1); these keep
  // at least 4.5:1 on light and on dark backgrounds.
  const bool dark = relative_luminance(background) < 0.18;
  if (warning) return dark ? QColor(0xff, 0xaa, 0x44) : QColor(0xa8, 0x48, 0x00);
  return dark ? QColor(0x66, 0xcc, 0x66) : QColor(0x00, 0x70, 0x00);
}

namespace {

QColor blend(const QColor& from, const QColor& to, double t) {
  return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                          static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                          static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
}

// The colour as it shows over the background, its transparency mixed in.
QColor over(const QColor& colour, const QColor& background) { return blend(background, colour, colour.alphaF()); }

// The style draws a selection a shade lighter than the palette's highlight.
constexpr double kReadableOnSelection = 5.2;

}  // namespace

QColor readable_text_colour(const QColor& colour, const QColor& strong, const QColor& background, double ratio) {
  const QColor shown = over(colour, background);
  if (contrast_ratio(shown, background) >= ratio) return shown;
  for (int step = 1; step <= 64; ++step) {
    const QColor c = blend(shown, strong, step / 64.0);
    if (contrast_ratio(c, background) >= ratio) return c;
  }
  return strong;
}

QColor muted_text_colour(const QColor& text, const QColor& background) {
  return readable_text_colour(background, text, background);
}

void make_text_readable(QWidget* widget) {
  QPalette palette = widget->palette();
  const QColor strong = palette.color(QPalette::Active, QPalette::Text);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    // A disabled field may be drawn on the window's colour instead of its base.
    QColor placeholder = palette.color(group, QPalette::PlaceholderText);
    for (QPalette::ColorRole ground : {QPalette::Base, QPalette::Window}) {
      placeholder = readable_text_colour(placeholder, strong, palette.color(group, ground));
    }
    palette.setColor(group, QPalette::PlaceholderText, placeholder);
    if (group == QPalette::Disabled) continue;  // a disabled control may look faint
    // The selected row: the highlight is moved, so its text keeps the colour the style gave it.
    const QColor selected_text = palette.color(group, QPalette::HighlightedText);
    const QColor away = relative_luminance(selected_text) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    palette.setColor(
        group, QPalette::Highlight,
        readable_text_colour(palette.color(group, QPalette::Highlight), away, selected_text, kReadableOnSelection));
  }
  widget->setPalette(palette);
}

QIcon check_mark_icon(const QColor& selected) {
  auto draw = [](const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = QApplication::font();
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("✓"));
    painter.end();
    return pixmap;
  };
  QIcon icon(draw(QColor(0, 160, 0, 255)));
  // On the selection highlight the green mark would vanish; it takes the highlighted text's colour.
  if (selected.isValid()) icon.addPixmap(draw(selected), QIcon::Selected);
  return icon;
}

QCheckBox* make_setting_check_box(MainWindow* window, const QString& text, const QByteArray& key, const QByteArray& on,
                                  const QByteArray& off) {
  auto* box = new QCheckBox(text, window);
  QObject::connect(box, &QCheckBox::toggled, window,
                   [window, key, on, off](bool checked) { store_check_box_setting(window, key, on, off, checked); });
  return box;
}

void store_check_box_setting(MainWindow* window, const QByteArray& key, const QByteArray& on, const QByteArray& off,
                             bool checked) {
  write_one_setting(window, key, checked ? on : off);
}

void store_scale_mode(MainWindow* window) {
  write_one_setting(window, "scalemode", window->scaleBox->currentData().toString().toUtf8());
}

void save_crash_report_choice(MainWindow* window, bool checked) {
  QSettings settings;
  settings.setValue(QStringLiteral("privacy/sendCrashReports"), checked);
  settings.sync();
  window->crashNotesEdit->setEnabled(checked);
  if (settings.status() != QSettings::NoError) {
    window->warn(tr("Crash reports"), tr("Could not save the crash-reporting preference."));
  }
}

void use_selected_install(MainWindow* window) {
  const int row = window->installList->currentRow();
  if (row < 0 || static_cast<std::size_t>(row) >= window->installs.size()) return;
  const install::Install chosen = window->installs[static_cast<std::size_t>(row)];
  if (!install::is_usable_install(chosen)) return;
  window->useInstall(chosen, QStringLiteral("detected:") + text_of(chosen.source));
}

void choose_data_folder(MainWindow* window) {
  QFileDialog dialog(window, tr("Game data directory"), window->dialogStart({window->dataPath}));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (window->runFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  window->useFolder(dialog.selectedFiles().front());
}

MainWindow::MainWindow(LauncherHooks given) : QWidget(nullptr), hooks(std::move(given)) {
  init_launcher_resources();
  setWindowTitle(tr("Krvworks Launcher"));
  make_text_readable(this);

  statusLabel = new QLabel(this);
  statusLabel->setObjectName(QStringLiteral("statusLabel"));
  statusLabel->setWordWrap(true);

  fixPatchButton = new QPushButton(tr("Fix: use ASHPatch_114d.exe..."), this);
  fixPatchButton->setObjectName(QStringLiteral("fixPatchButton"));
  fixPatchButton->setToolTip(tr("krv reads the 1.14d tables from the patch installer; your install stays as it is."));
  connect(fixPatchButton, &QPushButton::clicked, this, &MainWindow::choosePatchInstaller);

  installButton = new QPushButton(tr("Install / Reinstall..."), this);
  installButton->setObjectName(QStringLiteral("installButton"));
  connect(installButton, &QPushButton::clicked, this, &MainWindow::runInstaller);

  installsPanel = new QWidget(this);
  installList = new QListWidget(installsPanel);
  installList->setObjectName(QStringLiteral("installList"));
  installList->setIconSize(QSize(16, 16));
  // Long prefix paths keep both ends readable; the tooltip holds the whole path.
  installList->setTextElideMode(Qt::ElideMiddle);
  installList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  installList->setItemDelegate(new FitWidthDelegate(installList));
  {
    // Disabled rows still say something: the empty list's message and why an install is refused.
    QPalette list_palette = installList->palette();
    list_palette.setColor(QPalette::Disabled, QPalette::Text,
                          readable_text_colour(list_palette.color(QPalette::Disabled, QPalette::Text),
                                               list_palette.color(QPalette::Active, QPalette::Text),
                                               list_palette.color(QPalette::Active, QPalette::Base)));
    installList->setPalette(list_palette);
  }

  auto* use_button = new QPushButton(tr("Use selected"), installsPanel);
  use_button->setObjectName(QStringLiteral("useSelectedButton"));
  connect(use_button, &QPushButton::clicked, this, [this] { use_selected_install(this); });
  connect(installList, &QListWidget::itemDoubleClicked, use_button, [use_button] { use_button->click(); });

  auto* search_button = new QPushButton(tr("Search more places..."), installsPanel);
  connect(search_button, &QPushButton::clicked, this, [this] { choose_data_folder(this); });
  auto* rescan_button = new QPushButton(tr("Rescan"), installsPanel);
  rescan_button->setObjectName(QStringLiteral("rescanButton"));
  connect(rescan_button, &QPushButton::clicked, this, &MainWindow::startSearch);

  auto* panel_layout = new QVBoxLayout(installsPanel);
  panel_layout->setContentsMargins(0, 0, 0, 0);
  panel_layout->addWidget(new QLabel(tr("Korvan II installs found:"), installsPanel));
  panel_layout->addWidget(installList);
  auto* list_row = new QHBoxLayout;
  list_row->addWidget(use_button);
  list_row->addWidget(installButton);
  list_row->addStretch();
  list_row->addWidget(search_button);
  list_row->addWidget(rescan_button);
  panel_layout->addLayout(list_row);

  fullscreenBox = make_setting_check_box(this, tr("Fullscreen"), "fullscreen", "1", "0");
  fullscreenBox->setObjectName(QStringLiteral("fullscreenBox"));
  fullscreenBox->setToolTip(tr("Borderless fullscreen (Alt+Enter switches in game)"));
  widescreenBox = make_setting_check_box(this, tr("Widescreen"), "widescreen", "1", "0");
  widescreenBox->setObjectName(QStringLiteral("widescreenBox"));
  widescreenBox->setToolTip(
      tr("Widen the in-game view to the window's aspect ratio; menus and panels keep their 800x600 layout."));

  scaleBox = new QComboBox(this);
  scaleBox->setObjectName(QStringLiteral("scaleBox"));
  scaleBox->addItem(tr("Pixel art"), QStringLiteral("pixelart"));
  scaleBox->addItem(tr("Nearest"), QStringLiteral("nearest"));
  scaleBox->addItem(tr("Smooth"), QStringLiteral("linear"));
  scaleBox->setToolTip(
      tr("Upscaling: Pixel art keeps pixels sharp without uneven sizes, Nearest is hard blocks, Smooth blurs."));
  connect(scaleBox, &QComboBox::currentIndexChanged, this, [this] { store_scale_mode(this); });

  skipIntroBox = make_setting_check_box(this, tr("Skip intro movies"), "video", "0", "1");
  skipIntroBox->setObjectName(QStringLiteral("skipIntroBox"));
  skipIntroBox->setToolTip(tr("Start at the main menu without the logo and intro cinematics."));

  crashReportBox = new QCheckBox(tr("Automatically send crash reports and the last game frame to Sentry"), this);
  crashReportBox->setObjectName(QStringLiteral("crashReportBox"));
  crashReportBox->setEnabled(true);
  crashReportBox->setToolTip(
      tr("When enabled, a crash report may include a crash dump, hardware and OS details, the GPU model when "
         "reported by its driver, graphics backend, recent warning/error messages, optional notes, and the latest "
         "game frame (up to 1400x600) captured about once per second. The image shows only the game framebuffer, "
         "not your desktop, and may include names or other visible game information. Crash dumps may contain "
         "sensitive data from the game's memory. These items are sent to Sentry only if the game crashes. You can "
         "turn this off at any time."));
  connect(crashReportBox, &QCheckBox::toggled, this, [this](bool checked) { save_crash_report_choice(this, checked); });

  crashNotesEdit = new QLineEdit(this);
  crashNotesEdit->setObjectName(QStringLiteral("crashNotesEdit"));
  crashNotesEdit->setMaxLength(2048);
  crashNotesEdit->setPlaceholderText(tr("Optional context for this run; sent only if it crashes"));
  crashNotesEdit->setEnabled(crashReportBox->isChecked());

  fetchPatchButton = new QPushButton(tr("Fetch patch..."), this);
  fetchPatchButton->setObjectName(QStringLiteral("fetchPatchButton"));
  fetchPatchButton->setVisible(!networkSettings().patchDownloadUrl.isEmpty());
  connect(fetchPatchButton, &QPushButton::clicked, this, &MainWindow::downloadPatchInstaller);

  steamButton = new QPushButton(tr("Add to Steam"), this);
  steamButton->setObjectName(QStringLiteral("steamButton"));
  steamButton->setToolTip(
      tr("Adds Krvworks to Steam's library with its artwork, or updates it if it's already there."));
  connect(steamButton, &QPushButton::clicked, this, &MainWindow::addToSteam);
  // Offered only where there is a Steam account to add it to.
  steamButton->setVisible(!find_steam_config_dirs(native_path(homeDir())).config_dirs.empty());

  verifyButton = new QPushButton(tr("Verify files..."), this);
  verifyButton->setObjectName(QStringLiteral("verifyButton"));
  verifyButton->setToolTip(tr("Reads every file in the game's MPQs to check the install isn't damaged."));
  connect(verifyButton, &QPushButton::clicked, this, &MainWindow::verifyFiles);

  launchButton = new QPushButton(tr("Launch"), this);
  launchButton->setObjectName(QStringLiteral("launchButton"));
  launchButton->setDefault(true);
  connect(launchButton, &QPushButton::clicked, this, [this] { launchGame(); });

  versionLabel = new QLabel(QString::fromLatin1(kLauncherVersion), this);
  versionLabel->setObjectName(QStringLiteral("versionLabel"));
  // Gray, but as dark as reading it on the window's colour needs.
  versionLabel->setStyleSheet(
      QStringLiteral("color: %1;")
          .arg(muted_text_colour(palette().color(QPalette::WindowText), palette().color(QPalette::Window)).name()));

  updateButton = new QPushButton(tr("Update available"), this);
  updateButton->setObjectName(QStringLiteral("updateButton"));
  updateButton->hide();
  connect(updateButton, &QPushButton::clicked, this, [this] { open_release_page(this); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* header = new QLabel(this);
  header->setObjectName(QStringLiteral("headerLabel"));
  QPixmap hero = QPixmap(QStringLiteral(":/hero.png")).scaledToWidth(1120, Qt::SmoothTransformation);
  hero.setDevicePixelRatio(2.0);
  header->setPixmap(hero);
  layout->addWidget(header);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(11, 8, 11, 11);
  body->addWidget(installsPanel);
  auto* status_row = new QHBoxLayout;
  status_row->addWidget(statusLabel, 1);
  status_row->addWidget(fixPatchButton);
  body->addLayout(status_row);
  body->addSpacing(6);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  body->addWidget(line);
  auto* options_row = new QHBoxLayout;
  options_row->addWidget(fullscreenBox);
  options_row->addSpacing(12);
  options_row->addWidget(widescreenBox);
  options_row->addSpacing(12);
  options_row->addWidget(skipIntroBox);
  options_row->addStretch();
  options_row->addWidget(new QLabel(tr("Scaling:"), this));
  options_row->addWidget(scaleBox);
  body->addLayout(options_row);
  auto* buttons_row = new QHBoxLayout;
  buttons_row->addWidget(fetchPatchButton);
  buttons_row->addWidget(steamButton);
  buttons_row->addWidget(verifyButton);
  buttons_row->addStretch();
  buttons_row->addWidget(launchButton);
  body->addLayout(buttons_row);
  body->addWidget(crashReportBox);
  body->addWidget(crashNotesEdit);
  body->addStretch();
  auto* version_row = new QHBoxLayout;
  version_row->addWidget(versionLabel);
  version_row->addStretch();
  version_row->addWidget(updateButton);
  body->addLayout(version_row);
  layout->addLayout(body);

  setFixedWidth(560);
  resize(560, 490);

  loadSettings();
  updateStatus();
  if (usable(examine_data_folder(dataPath, QStringLiteral("manual")))) writeDataConfig();
  startSearch();
  checkForUpdate();
}

MainWindow::~MainWindow() {
  searchStop->store(true);
  if (cancelFlag) cancelFlag->store(true);
  QThreadPool::globalInstance()->waitForDone();
  saveSettings();
}

void MainWindow::warn(const QString& title, const QString& text) {
  if (hooks.warn) {
    hooks.warn(this, title, text);
  } else {
    QMessageBox::warning(this, title, text);
  }
}

int MainWindow::runBox(QMessageBox& box) { return hooks.runBox ? hooks.runBox(box) : box.exec(); }

int MainWindow::runFileDialog(QFileDialog& dialog) {
  return hooks.runFileDialog ? hooks.runFileDialog(dialog) : dialog.exec();
}

QString MainWindow::dialogStart(const QStringList& folders) const { return existing_folder_or(folders, homeDir()); }

QString MainWindow::homeDir() const { return hooks.home.isEmpty() ? QDir::homePath() : hooks.home; }

QString MainWindow::launcherDir() const {
  return hooks.launcherDir.isEmpty() ? QCoreApplication::applicationDirPath() : hooks.launcherDir;
}

void MainWindow::loadSettings() {
  QSettings settings;
  dataPath = settings.value(QStringLiteral("game/dataPath")).toString();
  patchPath = settings.value(QStringLiteral("game/patchPath")).toString();

  const ConfigValues values = readConfig();
  if (patchPath.isEmpty()) patchPath = QString::fromUtf8(config_value(values, "patch"));
  showConfigOptions(values);
  source = settings.value(QStringLiteral("game/source"), QStringLiteral("manual")).toString();
  {
    const QSignalBlocker block_crash(crashReportBox);
    crashReportBox->setChecked(settings.value(QStringLiteral("privacy/sendCrashReports"), false).toBool());
    crashNotesEdit->setEnabled(crashReportBox->isEnabled() && crashReportBox->isChecked());
  }
}

ConfigValues MainWindow::readConfig() const {
  ConfigValues values;
  const QString program = find_game_program(launcherDir());
  if (!program.isEmpty()) read_config_file(QFileInfo(program).absolutePath() + QStringLiteral("/krv.cfg"), values);
  read_config_file(config_file_path(), values);
  return values;
}

void MainWindow::showConfigOptions(const ConfigValues& values) {
  auto value = [&values](const char* key) { return config_value(values, key); };
  {
    const QSignalBlocker block_fullscreen(fullscreenBox);
    const QSignalBlocker block_widescreen(widescreenBox);
    const QSignalBlocker block_intro(skipIntroBox);
    const QSignalBlocker block_scale(scaleBox);
    fullscreenBox->setChecked(value("fullscreen") == "1");
    widescreenBox->setChecked(value("widescreen") == "1");
    skipIntroBox->setChecked(value("video") == "0");
    const int index = scaleBox->findData(QString::fromUtf8(value("scalemode")), Qt::UserRole,
                                         Qt::MatchExactly | Qt::MatchCaseSensitive);
    scaleBox->setCurrentIndex(index < 0 ? 0 : index);
  }
}

void MainWindow::saveSettings() {
  QSettings settings;
  settings.setValue(QStringLiteral("game/dataPath"), dataPath);
  settings.setValue(QStringLiteral("game/patchPath"), patchPath);
  settings.setValue(QStringLiteral("game/source"), source);
  settings.sync();
}

void MainWindow::setStatusColour(StatusState state) {
  const QColor background = palette().color(QPalette::Window);
  QColor colour;
  if (state == StatusState::Searching) {
    colour = muted_text_colour(palette().color(QPalette::WindowText), background);
  } else {
    colour = status_colour(state != StatusState::Ready, background);
  }
  statusLabel->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

void MainWindow::startSearch() {
  statusLabel->setText(tr("Looking for Korvan II..."));
  setStatusColour(StatusState::Searching);
  std::function<std::vector<install::Install>()> search = hooks.search;
  if (!search) {
    search = [install_dir = native_path(default_install_dir())] {
      install::Environment env = install::environment_from_process();
      // Where the install wizard puts the game by default.
      env.game_folders.push_back({install_dir, "install folder " + install::wine_prefix_label(install_dir, env.home)});
      return install::detect(env);
    };
  }
  QThreadPool::globalInstance()->start(
      [this, search, stop = searchStop] {
        std::vector<install::Install> found;
        try {
          found = search();
        } catch (const std::exception&) {
          // A failed search finds nothing; the list then says so.
          found.clear();
        }
        if (stop->load()) return;
        QMetaObject::invokeMethod(
            this, [this, found = std::move(found)]() mutable { onSearchFinished(std::move(found)); },
            Qt::QueuedConnection);
      },
      0);
}

void MainWindow::onSearchFinished(std::vector<install::Install> found) {
  installs = std::move(found);
  if (!usable(examine_data_folder(dataPath, QStringLiteral("manual")))) {
    const install::Install* pick = nullptr;
    int count = 0;
    for (const install::Install& candidate : installs) {
      if (install::is_usable_install(candidate) && candidate.version_status == install::kVersion114d) {
        if (count++ == 0) pick = &candidate;
      }
    }
    if (count == 1) {
      const install::Install chosen = *pick;
      useInstall(chosen, QStringLiteral("detected:") + text_of(chosen.source));
    }
  }
  refreshInstallList();
  updateStatus();
  const bool launch = launchAfterSearch;
  launchAfterSearch = false;
  if (launch && launchButton->isEnabled()) launchGame();
}

void MainWindow::refreshInstallList() {
  const std::optional<install::Install> current = examine_data_folder(dataPath, QStringLiteral("manual"));
  if (current) {
    bool listed = false;
    for (const install::Install& i : installs) listed = listed || same_folder(i.folder, current->folder);
    if (!listed) installs.push_back(*current);
  }
  installList->clear();
  const bool patch_ready = patch_layer(patchPath) == PatchLayer::ready;
  for (const install::Install& i : installs) {
    const bool is_current = current && same_folder(i.folder, current->folder);
    const bool is_usable = install::is_usable_install(i);
    const QString verdict = shown_verdict(i);
    const ArchiveFaults faults = is_usable ? archive_faults(i) : ArchiveFaults();
    auto* item = new QListWidgetItem(text_of(install::edition_label(i)) + QStringLiteral("  —  ") + path_text(i.folder),
                                     installList);
    // The row may be cut in the middle; its tooltip starts with the whole path. The chosen
    // install's row says what the status line says of it.
    QString tip = path_text(i.folder) + QStringLiteral("\n");
    const bool answered = is_current && is_usable && patch_ready;
    if (!verdict.isEmpty() && !answered) tip += verdict + QStringLiteral("\n");
    if (answered) tip += tr("Patch layer: %1").arg(patchPath) + QStringLiteral("\n");
    for (const QString& line : archive_fault_lines(faults)) tip += line + QStringLiteral("\n");
    item->setToolTip(tip + text_of(i.source));
    if (is_current) {
      item->setIcon(check_mark_icon(installList->palette().color(QPalette::HighlightedText)));
      installList->setCurrentItem(item);
    }
    if (is_usable) {
      if ((!verdict.isEmpty() || faults.count() > 0) && !is_current) {
        item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
      }
    } else {
      item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
  }
  if (installs.empty()) {
    auto* item = new QListWidgetItem(tr("No Korvan II install found. Search more places, or install from the discs."),
                                     installList);
    item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
  }
}

void MainWindow::useFolder(const QString& chosen) {
  const QString folder = app_bundle_resources(chosen);
  const std::optional<install::Install> found = examine_data_folder(folder, QStringLiteral("manual"));
  if (found && install::is_usable_install(*found)) {
    useInstall(*found, QStringLiteral("manual"));
    return;
  }
  if (found) {
    warn(tr("Can't use this install"),
         lacks_expansion(*found)
             ? tr("%1 lacks the expansion's k7exp.mpq; krv needs Korvan II: Ashmire.").arg(path_text(found->folder))
             : text_of(install::edition_label(*found)) + QStringLiteral(": ") + text_of(install::verdict_text(*found)));
    return;
  }
  source = QStringLiteral("manual");
  patchPath.clear();
  dataPath = folder;
  saveSettings();
  refreshInstallList();
  updateStatus();
}

void MainWindow::useInstall(const install::Install& chosen, const QString& given_source) {
  source = given_source;
  // Taking the folder already in use again keeps the patch layer the user chose for it.
  const bool same = !dataPath.isEmpty() && same_folder(native_path(dataPath), chosen.folder);
  if (!same) {
    // A patch archive inside the data folder itself is read from there and needs no patch layer.
    const bool outside = !chosen.patch_mpq.empty() && chosen.patch_mpq.parent_path() != chosen.folder;
    patchPath = outside ? path_text(chosen.patch_mpq) : QString();
  }
  dataPath = path_text(chosen.folder);
  writeDataConfig();
  refreshInstallList();
  updateStatus();
}

bool MainWindow::writeDataConfig() {
  saveSettings();
  const std::optional<install::Install> found = examine_data_folder(dataPath, QStringLiteral("manual"));
  if (!usable(found)) return true;
  // An empty value removes a "patch" line left from an install that needed one.
  const QByteArray patch = patchPath.isEmpty() ? QByteArray() : QFile::encodeName(QDir::toNativeSeparators(patchPath));
  const std::vector<ConfigSetting> settings = {{"data", QByteArray::fromStdString(found->folder.string())},
                                               {"patch", patch}};
  return write_config(this, settings);
}

void MainWindow::choosePatchInstaller() {
  // Where a downloaded installer is: the folder of this run's download, else the user's download
  // folder.
  const QString downloaded = downloadedPatch.isEmpty() ? QString() : QFileInfo(downloadedPatch).absolutePath();
  QFileDialog dialog(this, tr("ASHPatch_114d.exe"), dialogStart({downloaded, downloads_folder(), dataPath}));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(tr("Patch installer (*.exe *.mpq)"));
  if (runFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  usePatchFile(dialog.selectedFiles().front());
}

void MainWindow::usePatchFile(const QString& path) {
  if (!path.endsWith(QLatin1String(".mpq"), Qt::CaseInsensitive) && !opens_as_patch_installer(path)) {
    warn(tr("Cannot open"),
         tr("%1 is not a patch installer, or it is damaged. Choose ASHPatch_114d.exe, the 1.14d patch program "
            "with its MPQ archive inside, or a patch_k7.mpq.")
             .arg(path));
    return;
  }
  patchPath = path;
  writeDataConfig();
  refreshInstallList();
  updateStatus();
}

void MainWindow::updateStatus() {
  const std::optional<install::Install> found = examine_data_folder(dataPath, QStringLiteral("manual"));
  const bool is_usable = usable(found);
  const QString verdict = found ? shown_verdict(*found) : QString();
  const bool needs_patch = is_usable && !verdict.isEmpty();
  // Usable as far as the install's kind goes, yet krv cannot load the game without these.
  const ArchiveFaults faults = is_usable ? archive_faults(*found) : ArchiveFaults();

  const PatchLayer patch = patch_layer(patchPath);
  const bool patch_ready = patch == PatchLayer::ready;
  const QString program = find_game_program(launcherDir());
  const bool can_launch = is_usable && !program.isEmpty();
  // A patch layer the install needs, or one named for it, that is not there or will not open.
  const bool patch_missing = (needs_patch || !patchPath.isEmpty()) && !patch_ready;
  const StatusState state = status_state(found.has_value(), is_usable, faults.count() > 0, patch_missing, can_launch);
  // The mark says what the colour says: a tick only where nothing is left to do.
  const QString mark = state == StatusState::Ready ? tr("✓ ") : tr("⚠ ");

  QString text;
  if (found) {
    text = mark + text_of(install::edition_label(*found));
    if (source.startsWith(QLatin1String("detected:"))) text += tr("  (found: %1)").arg(source.mid(9));
    // A verdict asking for the patch is answered once a patch layer that opens is chosen.
    if (!verdict.isEmpty() && !(needs_patch && patch_ready)) text += QStringLiteral("\n") + verdict;
    if (faults.count() > 0) {
      text += QStringLiteral("\n") + archive_fault_lines(faults).join(QStringLiteral("\n")) + QStringLiteral("\n") +
              (faults.count() == 1 ? tr("krv cannot load the game without it. Click Install to copy it from the discs.")
                                   : tr("krv cannot load the game without them. Click Install to copy them from the "
                                        "discs."));
    }
  } else if (dataPath.isEmpty()) {
    text = tr("⚠ No game data chosen. Pick an install, Search more places, or click Install.");
  } else {
    text = tr("⚠ No game data at this path. Click Install to set it up.");
  }
  if (is_usable && patch != PatchLayer::none) {
    text += QStringLiteral("\n");
    if (patch == PatchLayer::ready) {
      text += tr("Patch layer: %1").arg(patchPath);
    } else if (patch == PatchLayer::missing) {
      text += tr("⚠ Patch layer missing: %1").arg(patchPath);
    } else {
      text += tr("⚠ Could not open the patch layer: %1").arg(patchPath);
    }
  }
  QString launch_tip;
  if (!is_usable) {
    launch_tip = tr("Install the game first.");
  } else {
    launch_tip = program.isEmpty() ? tr("krv not found beside the launcher.") : tr("Launch %1").arg(program);
  }
  // A disabled button shows no tooltip on touch screens or to keyboard users, so a usable install
  // that cannot start says why in the status too (missing archives are said above).
  if (is_usable && !can_launch) text += QStringLiteral("\n") + launch_tip;

  statusLabel->setText(text);
  setStatusColour(state);
  fixPatchButton->setVisible(needs_patch && !patch_ready);

  launchButton->setEnabled(can_launch);
  launchButton->setToolTip(launch_tip);
  verifyButton->setEnabled(found.has_value());
}

bool MainWindow::launchGame() {
  if (!writeDataConfig()) return false;
  const QString program = find_game_program(launcherDir());
  auto* process = new QProcess(qApp);
  process->setProgram(program);
  process->setWorkingDirectory(QFileInfo(program).absolutePath());
  if (crashReportBox->isChecked()) {
    process->setArguments({QStringLiteral("--send-crash-reports")});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SENTRY_DSN"), QString::fromUtf8(kCrashReportDsn));
    environment.insert(QStringLiteral("KRV_CRASH_NOTES"), crashNotesEdit->text());
    process->setProcessEnvironment(environment);
  }
  const bool gaming = is_gaming_mode();
  bool started = false;
  if (!program.isEmpty()) {
    if (gaming) {
      process->setProcessChannelMode(QProcess::ForwardedChannels);
      connect(process, &QProcess::finished, qApp, &QCoreApplication::quit);
      process->start(QIODevice::ReadWrite);
      started = process->waitForStarted(30000);
    } else {
      started = process->startDetached();
    }
  }
  const QString why = program.isEmpty() ? tr("krv not found beside the launcher.") : start_failure(program, *process);
  if (!started || !gaming) process->deleteLater();
  if (!started) {
    warn(tr("Launch"), tr("Could not start %1: %2").arg(program, why));
    return false;
  }
  if (gaming) {
    hide();
  } else {
    close();
  }
  return true;
}

void MainWindow::runInstaller() {
  InstallerWizard wizard(dataPath, this);
  if (wizard.exec() != QDialog::Accepted) return;
  const QString destination = wizard.field(QStringLiteral("dest")).toString();
  // A copy that left nothing usable must not take the place of an install that works.
  const std::optional<install::Install> installed = examine_data_folder(destination, QStringLiteral("manual"));
  if (!usable(installed) && usable(examine_data_folder(dataPath, QStringLiteral("manual")))) {
    const QString why = installed ? text_of(install::verdict_text(*installed)) : tr("no game data");
    warn(tr("Install"), tr("%1 cannot be used: %2.\nThe game keeps using %3.").arg(destination, why, dataPath));
    return;
  }
  // Installing into the folder already in use (missing archives copied from the discs) keeps the
  // patch layer chosen for it; another folder starts without one.
  const bool same = !dataPath.isEmpty() && same_folder(native_path(dataPath), native_path(destination));
  source = QStringLiteral("installed");
  if (!same) patchPath.clear();
  dataPath = destination;
  writeDataConfig();
  refreshInstallList();
  updateStatus();
}

bool steam_artwork(const fs::path& config, std::uint32_t id) {
  const fs::path grid = config / "grid";
  std::error_code ec;
  fs::create_directories(grid, ec);
  if (ec) return false;
  for (const SteamArtwork& art : kSteamArtwork) {
    QFile resource(QString::fromLatin1(art.resource));
    if (!resource.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = resource.readAll();
    const fs::path target = grid / (std::to_string(id) + art.suffix);
    // Each picture is replaced whole or not at all; a new one is readable by all, as Steam's are.
    if (!write_file_checked(target, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), 0644)
             .empty()) {
      return false;
    }
  }
  return true;
}

void MainWindow::addToSteam() {
  const QString title = tr("Add to Steam");
  auto message = [this, &title](QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, this);
    runBox(box);
  };
  const QString flatpak_id = qEnvironmentVariable("FLATPAK_ID");
  // The id goes into the command Steam runs; anything but a plain application id is refused.
  if (!flatpak_id.isEmpty() && !is_flatpak_app_id(flatpak_id.toStdString())) {
    message(QMessageBox::Warning, tr("FLATPAK_ID is not a Flatpak application id: %1").arg(flatpak_id));
    return;
  }
  {
    QMessageBox question(QMessageBox::Question, title,
                         tr("Close Steam first (Steam → Exit): a running Steam would undo this when it quits.\n\n"
                            "Add Krvworks to Steam now?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    if (runBox(question) != QMessageBox::Yes) return;
  }

  SteamShortcut shortcut;
  if (flatpak_id.isEmpty()) {
    shortcut.exe = "\"" + QCoreApplication::applicationFilePath().toStdString() + "\"";
    shortcut.start_dir = "\"" + QCoreApplication::applicationDirPath().toStdString() + "\"";
  } else {
    shortcut.exe = "\"/usr/bin/flatpak\"";
    shortcut.start_dir = "\"/usr/bin/\"";
    shortcut.launch_options = "run " + flatpak_id.toStdString();
    shortcut.flatpak_app_id = flatpak_id.toStdString();
  }

  const QString home = homeDir();
  SteamAccounts accounts;
  try {
    accounts = find_steam_config_dirs(native_path(home));
  } catch (const std::exception& e) {
    accounts.errors.push_back(e.what());
  }
  QStringList failures;
  for (const std::string& error : accounts.errors) failures.push_back(QString::fromStdString(error));
  int done = 0;
  for (const fs::path& config : accounts.config_dirs) {
    const QString folder = path_text(config);
    std::uint32_t id = 0;
    try {
      id = update_steam_shortcuts(config, shortcut);
    } catch (const std::exception& e) {
      failures.push_back(folder + QStringLiteral(": ") + QString::fromUtf8(e.what()));
      continue;
    }
    if (steam_artwork(config, id)) {
      ++done;
    } else {
      failures.push_back(
          folder + QStringLiteral(": ") +
          tr("the shortcut is in, but its artwork couldn't be written to %1").arg(path_text(config / "grid")));
    }
  }
  if (!failures.isEmpty()) {
    message(QMessageBox::Warning, tr("Could not update:\n%1").arg(failures.join(QStringLiteral("\n"))));
  } else if (done > 0) {
    message(QMessageBox::Information,
            tr("Krvworks is in Steam's library. Start Steam (or switch to Gaming Mode) to see it."));
  } else {
    message(QMessageBox::Warning, tr("No Steam account found under %1.").arg(home));
  }
}

}  // namespace krv::launcher
