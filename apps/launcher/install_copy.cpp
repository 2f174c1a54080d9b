// Scanning sources for the game's files and copying them without leaving partial files.
#include "install_copy.hpp"

#include <QCoreApplication>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <system_error>

#include "checked_file.hpp"
#include "common/mpq/archive.hpp"
#include "common/platform/text.hpp"

namespace fs = std::filesystem;

namespace krv::launcher {
namespace {

// The game installation's program files that belong in "bin".
constexpr std::string_view kProgramFiles[] = {
    "GAME.EXE",    "K7SETUP.EXE",    "K7CLIENT.DLL",   "K7COMMON.DLL",   "K7GAME.DLL",   "K7GFX.DLL",   "K7SOUND.DLL",
    "K7NET.DLL",   "K7LANG.DLL",     "K7ARCHIVE.DLL",  "K7FONT.DLL",     "K7INPUT.DLL",  "K7MOVIE.DLL", "K7MULTI.DLL",
    "K7NETCL.DLL", "K7RENDER2D.DLL", "K7RENDER3D.DLL", "K7RENDERSW.DLL", "K7SCRIPT.DLL", "K7WINDOW.DLL"};
static_assert(std::size(kProgramFiles) == 20);

QString tr(const char* text) { return QCoreApplication::translate("CopyPage", text); }

std::string base_name(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

fs::path path_from_text(const QString& text) { return fs::path(text.toStdU16String()); }

std::string utf8_of(const fs::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

fs::path path_of_utf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

// Unknown sizes are the all-ones value; sums of them stay there instead of wrapping.
std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) { return a > kUnknownSize - b ? kUnknownSize : a + b; }

std::string system_reason(int code) { return std::error_code(code, std::generic_category()).message(); }

// Reads a file piece by piece, from an image or from a folder; each failure says why.
class PieceSource {
 public:
  explicit PieceSource(const InstallFile& file) : file_(file) {
    if (file.image) {
      for (const ImageExtent& e : file.extents) image_size_ += e.size;
      return;
    }
    fd_ = ::open(file.source_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) error_ = system_reason(errno);
  }
  ~PieceSource() {
    if (fd_ >= 0) ::close(fd_);
  }
  PieceSource(const PieceSource&) = delete;
  PieceSource& operator=(const PieceSource&) = delete;

  const std::string& error() const { return error_; }
  // Bytes still to come, or kUnknownSize for a folder file read to its end.
  std::uint64_t remaining() const {
    if (file_.image) return image_size_ - offset_;
    return kUnknownSize;
  }
  // The count read into the buffer; 0 at the end; nothing on an error.
  std::optional<std::size_t> next(std::vector<char>& buffer) {
    if (!error_.empty()) return std::nullopt;
    if (file_.image) {
      // A piece never spans two extents: the next call goes on in the next one.
      while (extent_ < file_.extents.size() && extent_offset_ == file_.extents[extent_].size) {
        ++extent_;
        extent_offset_ = 0;
      }
      if (extent_ == file_.extents.size()) return 0;
      const ImageExtent& e = file_.extents[extent_];
      const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(e.size - extent_offset_, buffer.size()));
      const std::uint64_t start = std::uint64_t{e.sector} * iso9660::kSectorSize + extent_offset_;
      if (!file_.image->readAt(start, n, buffer.data())) {
        error_ = tr("short read from the image").toStdString();
        return std::nullopt;
      }
      extent_offset_ += n;
      offset_ += n;
      return n;
    }
    std::size_t got = 0;
    while (got < buffer.size()) {
      const ssize_t n = ::read(fd_, buffer.data() + got, buffer.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error_ = system_reason(errno);
        return std::nullopt;
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    offset_ += got;
    return got;
  }
  std::uint64_t offset() const { return offset_; }

 private:
  const InstallFile& file_;
  int fd_ = -1;
  std::uint64_t offset_ = 0;
  std::uint64_t image_size_ = 0;
  std::size_t extent_ = 0;
  std::uint32_t extent_offset_ = 0;
  std::string error_;
};

}  // namespace

std::string mpq_install_name(std::string_view name) {
  const std::string upper = ascii_upper(name);
  if (upper.size() > 4 && upper.starts_with("K7") && upper.ends_with(".MPQ")) return ascii_lower(name);
  return {};
}

std::string game_program_install_name(std::string_view name) {
  const std::string upper = ascii_upper(name);
  for (std::string_view program : kProgramFiles) {
    if (upper == program) return "bin/" + ascii_lower(name);
  }
  return {};
}

std::string install_name_for(std::string_view name) {
  // Only a plain base name may become a path under the destination.
  if (!iso9660::is_safe_name(std::string(name))) return {};
  // The 1.14d patch archive of an existing install comes along, so its copy is ready to play.
  if (ascii_upper(name) == "PATCH_K7.MPQ") return "patch_k7.mpq";
  std::string result = mpq_install_name(name);
  if (result.empty()) result = game_program_install_name(name);
  return result;
}

bool is_iso_path(const QString& path) {
  const QString name = path.section(QLatin1Char('/'), -1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot >= 0 && name.mid(dot + 1).compare(QLatin1String("iso"), Qt::CaseInsensitive) == 0;
}

void scan_source_folder(const fs::path& folder, std::vector<InstallFile>& found, const std::atomic<bool>& stop) {
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  // An error while walking ends the walk; what was found so far is kept.
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (stop.load()) return;
    std::error_code entry_ec;
    if (!it->is_regular_file(entry_ec)) continue;
    const std::string name = install_name_for(base_name(utf8_of(it->path().filename())));
    if (name.empty()) continue;
    InstallFile file;
    file.destination_name = name;
    const std::uintmax_t size = it->file_size(entry_ec);
    file.size = entry_ec ? kUnknownSize : size;
    file.source_path = it->path();
    found.push_back(std::move(file));
  }
}

void scan_iso_image(const fs::path& image, std::vector<InstallFile>& found) {
  std::optional<iso9660::Reader> opened = iso9660::Reader::open(image);
  if (!opened) return;
  auto reader = std::make_shared<iso9660::Reader>(std::move(*opened));
  const std::size_t first = found.size();
  for (const iso9660::Entry& entry : reader->entries()) {
    if (entry.directory) continue;
    const std::string name = install_name_for(base_name(entry.path));
    if (name.empty()) continue;
    // The records of a file in several extents follow each other under one name; the file is
    // their bytes joined, not the last of them.
    if (found.size() > first && found.back().image_path == entry.path) {
      found.back().extents.push_back({entry.extent, entry.size});
      found.back().size += entry.size;
      continue;
    }
    InstallFile file;
    file.destination_name = name;
    file.size = entry.size;
    file.image = reader;
    file.image_path = entry.path;
    file.extents.push_back({entry.extent, entry.size});
    found.push_back(std::move(file));
  }
}

std::string copy_install_file(const InstallFile& file, const fs::path& target, const std::atomic<bool>& stop,
                              const std::function<void(std::uint64_t copied)>& on_piece) {
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);

  PieceSource source(file);
  if (!source.error().empty()) return source.error();
  CheckedFile out(target);
  if (!out.error().empty()) return out.error();
  std::vector<char> buffer(std::min<std::uint64_t>(kCopyChunk, std::max<std::uint64_t>(source.remaining(), 1)));
  while (true) {
    if (stop.load()) return tr("stopped").toStdString();
    const std::optional<std::size_t> n = source.next(buffer);
    if (!n) return source.error();
    if (*n == 0) break;
    if (!out.write(buffer.data(), *n)) return out.error();
    if (on_piece) on_piece(source.offset());
  }
  // A folder file whose size is not the one listed was being written by someone else.
  if (!file.image && file.size != kUnknownSize && source.offset() != file.size) {
    return tr("changed while being copied").toStdString();
  }
  if (!out.commit()) return out.error();
  return {};
}

int copy_percent(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return 0;
  // Sizes near the 64-bit limit (unknown sizes) must not wrap when multiplied.
  if (done > ~std::uint64_t{0} / 100) return static_cast<int>(done / (total / 100 == 0 ? 1 : total / 100));
  return static_cast<int>(done * 100 / total);
}

CopyOutcome run_install_copy(const QStringList& sources, const QString& destination, const std::atomic<bool>& stop,
                             const CopyProgress& progress) {
  CopyOutcome outcome;
  const fs::path dest = path_from_text(destination);
  std::error_code ec;
  fs::create_directories(dest, ec);

  std::vector<InstallFile> found;
  for (const QString& source : sources) {
    if (stop.load()) {
      outcome.stopped = true;
      return outcome;
    }
    const fs::path path = path_from_text(source);
    std::error_code dir_ec;
    if (!is_iso_path(source) && fs::is_directory(path, dir_ec)) {
      scan_source_folder(path, found, stop);
    } else {
      scan_iso_image(path, found);
    }
  }
  if (stop.load()) {
    outcome.stopped = true;
    return outcome;
  }
  if (found.empty()) {
    progress(copy_percent(0, 1), tr("No K7*.MPQ files found in the selected sources."));
    return outcome;
  }

  std::vector<InstallFile> kept;
  std::set<std::string> names;
  for (InstallFile& file : found) {
    if (names.insert(file.destination_name).second) kept.push_back(std::move(file));
  }
  found.clear();
  outcome.found = kept.size();

  std::uint64_t total = 0;
  for (const InstallFile& file : kept) total = add_saturating(total, file.size);
  std::uint64_t done = 0;
  QStringList failures;
  // The bar and the line move with each piece, but only changes are posted.
  int shown_percent = -1;
  QString shown_line;
  auto report = [&](int percent, const QString& line) {
    if (percent == shown_percent && line == shown_line) return;
    shown_percent = percent;
    shown_line = line;
    progress(percent, line);
  };
  auto copy_line = [&](const QString& name, std::uint64_t at) {
    return tr("copy %1  (%2 / %3 MB)")
        .arg(name)
        .arg(QString::number(at / 1048576))
        .arg(QString::number(total / 1048576));
  };
  for (const InstallFile& file : kept) {
    if (stop.load()) {
      outcome.stopped = true;
      return outcome;
    }
    const fs::path target = dest / path_of_utf8(file.destination_name);
    std::error_code st_ec;
    const auto status = fs::status(target, st_ec);
    std::uintmax_t target_size = 0;
    bool installed = false;
    if (!st_ec && fs::exists(status)) {
      target_size = fs::file_size(target, st_ec);
      installed = !st_ec && target_size == file.size;
    }
    // An archive of the right size is installed only when it would open: a copy whose end was
    // never written has the size but not the tables. Only its header and tables are read.
    if (installed && file.destination_name.ends_with(".mpq")) installed = mpq::opens_as_archive(target);
    const QString name = QString::fromStdString(file.destination_name);
    if (installed) {
      report(copy_percent(done, total), tr("skip %1 (already installed)").arg(name));
      ++outcome.skipped;
    } else {
      report(copy_percent(done, total), copy_line(name, done));
      const std::string error = copy_install_file(file, target, stop, [&](std::uint64_t copied) {
        const std::uint64_t at = add_saturating(done, std::min(copied, file.size));
        report(copy_percent(at, total), copy_line(name, at));
      });
      if (error.empty()) {
        ++outcome.copied;
      } else if (stop.load()) {
        outcome.stopped = true;
        return outcome;
      } else {
        ++outcome.failed;
        const QString why = QString::fromStdString(error);
        failures.push_back(tr("%1: %2").arg(name, why));
        report(copy_percent(done, total), tr("could not copy %1: %2").arg(name, why));
      }
    }
    done = add_saturating(done, file.size);
  }
  if (outcome.failed == 0) {
    report(copy_percent(total, total), tr("Done. Copied %1, skipped %2 (already installed).")
                                           .arg(QString::number(outcome.copied))
                                           .arg(QString::number(outcome.skipped)));
  } else {
    // The last line is all the user keeps of the run: it names every file that is missing.
    report(copy_percent(total, total), tr("Done. Copied %1, skipped %2 (already installed), failed %3:")
                                               .arg(QString::number(outcome.copied))
                                               .arg(QString::number(outcome.skipped))
                                               .arg(QString::number(outcome.failed)) +
                                           QStringLiteral("\n") + failures.join(QStringLiteral("\n")));
  }
  return outcome;
}

}  // namespace krv::launcher
