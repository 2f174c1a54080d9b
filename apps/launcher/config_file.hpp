// "krv.cfg": setting lines of key " = " value, read from several folders and rewritten in place.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <map>
#include <vector>

namespace krv::launcher {

using ConfigValues = std::map<QByteArray, QByteArray>;
// The key's value; empty when absent.
QByteArray config_value(const ConfigValues& values, const char* key);

struct ConfigSetting {
  QByteArray key;
  QByteArray value;  // empty removes the key
};

// Larger files are not taken for a configuration file.
inline constexpr qint64 kMaxConfigFileSize = 1 << 20;

// The text without leading and trailing blanks, tabs, carriage returns and line feeds.
QByteArrayView trim_blanks(QByteArrayView text);

// Adds the file's setting lines to the map, later lines winning; nothing for a missing,
// unreadable or oversized file.
void read_config_file(const QString& path, ConfigValues& values);

// Rewrites the file's setting lines for these keys and keeps every other line. The new file
// replaces the old one only once it is written completely and flushed to disk; a file that
// exists but cannot be read is left alone. True when the new file is in place; else the
// reason, in words a player reads, goes to reason when given.
bool update_config_file(const QString& path, const std::vector<ConfigSetting>& settings, QString* reason = nullptr);

// KRV_USER_DIR when set and not empty, else documents/"My Games"/name, else "./name".
QString user_dir(const QString& name);
// user_dir("krv") + "/krv.cfg".
QString config_file_path();

}  // namespace krv::launcher
