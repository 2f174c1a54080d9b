// Reading and rewriting "krv.cfg" without losing the lines the launcher does not own.
#include "config_file.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "checked_file.hpp"
#include "common/platform/regular_file.hpp"
#include "known_folders.hpp"

namespace krv::launcher {
namespace {

bool is_trim_char(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The whole file, or nothing (and why) when it cannot be opened or read or is too large.
std::optional<QByteArray> read_whole(const QString& path, QString* reason = nullptr) {
  auto failed = [reason](const char* why) -> std::optional<QByteArray> {
    if (reason) *reason = QCoreApplication::translate("MainWindow", why);
    return std::nullopt;
  };
  // The toolkit's own texts ("file to open is a directory") are not said to the player.
  if (QFileInfo(path).isDir()) return failed("a folder of that name is in its place");
  // Only a regular file is read: a pipe of that name would hold the launcher until a writer came.
  int error = 0;
  const std::optional<RegularFile> file = RegularFile::open(QFile::encodeName(path).toStdString(), &error);
  const char* unreadable = "it cannot be read";
  if (!file) return failed(error == EACCES || error == EPERM ? "you are not allowed to read it" : unreadable);
  const char* too_large = "the file is larger than 1 MiB";
  if (file->size() > static_cast<std::uint64_t>(kMaxConfigFileSize)) return failed(too_large);
  const std::optional<std::string> data = file->read_up_to(0, static_cast<std::size_t>(kMaxConfigFileSize) + 1);
  if (!data) return failed(unreadable);
  if (data->size() > static_cast<std::size_t>(kMaxConfigFileSize)) return failed(too_large);
  return QByteArray::fromStdString(*data);
}

std::vector<QByteArray> split_lines(const QByteArray& data) {
  std::vector<QByteArray> lines;
  qsizetype from = 0;
  while (from < data.size()) {
    qsizetype end = data.indexOf('\n', from);
    if (end < 0) end = data.size();
    lines.push_back(data.mid(from, end - from));
    from = end + 1;
  }
  return lines;
}

// The key of a setting line as the writer sees it; empty when the line has none.
QByteArray line_key(const QByteArray& line) {
  qsizetype start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  if (start == line.size() || line[start] == '#') return {};
  const qsizetype eq = line.indexOf('=');
  if (eq < 0 || eq < start) return {};
  qsizetype end = eq;
  while (end > start && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  return line.mid(start, end - start);
}

}  // namespace

QByteArray config_value(const ConfigValues& values, const char* key) {
  const auto it = values.find(QByteArray(key));
  return it == values.end() ? QByteArray() : it->second;
}

QByteArrayView trim_blanks(QByteArrayView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && is_trim_char(text[begin])) ++begin;
  while (end > begin && is_trim_char(text[end - 1])) --end;
  return text.sliced(begin, end - begin);
}

void read_config_file(const QString& path, ConfigValues& values) {
  const std::optional<QByteArray> data = read_whole(path);
  if (!data) return;
  for (const QByteArray& raw : split_lines(*data)) {
    const QByteArrayView line = trim_blanks(raw);
    if (line.empty() || line.front() == '#') continue;
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) continue;
    const QByteArrayView key = trim_blanks(line.first(eq));
    if (key.empty()) continue;
    values[key.toByteArray()] = trim_blanks(line.sliced(eq + 1)).toByteArray();
  }
}

bool update_config_file(const QString& path, const std::vector<ConfigSetting>& settings, QString* reason) {
  std::vector<QByteArray> lines;
  if (QFileInfo::exists(path)) {
    // Rewriting from nothing would lose every line the unreadable file holds.
    const std::optional<QByteArray> data = read_whole(path, reason);
    if (!data) return false;
    lines = split_lines(*data);
  }

  std::vector<bool> done(settings.size(), false);
  std::vector<QByteArray> out;
  out.reserve(lines.size() + settings.size());
  for (const QByteArray& line : lines) {
    const QByteArray key = line_key(line);
    std::size_t match = settings.size();
    if (!key.isEmpty()) {
      for (std::size_t i = 0; i < settings.size(); ++i) {
        if (settings[i].key == key) {
          match = i;
          break;
        }
      }
    }
    if (match == settings.size()) {
      out.push_back(line);
      continue;
    }
    if (done[match] || settings[match].value.isEmpty()) continue;
    out.push_back(settings[match].key + " = " + settings[match].value);
    done[match] = true;
  }
  for (std::size_t i = 0; i < settings.size(); ++i) {
    if (!done[i] && !settings[i].value.isEmpty()) out.push_back(settings[i].key + " = " + settings[i].value);
  }

  QDir().mkpath(QFileInfo(path).absolutePath());
  QByteArray bytes;
  for (const QByteArray& line : out) bytes += line + '\n';
  // Every write and the flush to disk are checked, so a full disk leaves the old file whole.
  CheckedFile file(std::filesystem::path(QFile::encodeName(path).toStdString()));
  if (file.write(bytes.constData(), static_cast<std::size_t>(bytes.size())) && file.commit()) return true;
  if (reason) *reason = QString::fromStdString(plain_write_reason(file.code()));
  return false;
}

QString user_dir(const QString& name) {
  const QString env = qEnvironmentVariable("KRV_USER_DIR");
  if (!env.isEmpty()) return env;
  if (const std::optional<QString> documents = documents_folder()) {
    return QDir(*documents).filePath(QStringLiteral("My Games/") + name);
  }
  return QStringLiteral("./") + name;
}

QString config_file_path() { return QDir(user_dir(QStringLiteral("krv"))).filePath(QStringLiteral("krv.cfg")); }

}  // namespace krv::launcher
