// The game program's candidate folders: beside the launcher first, then development layouts.
#include "game_program.hpp"

#include <QDir>
#include <QFileInfo>

namespace krv::launcher {

QString find_game_program(const QString& launcher_dir) {
  static const char* const kFolders[] = {".",      "../../..",          "../../../../krv",
                                         "../krv", "../../krv/Release", "../../krv/Debug"};
  const QDir base(launcher_dir);
  for (const char* folder : kFolders) {
    const QFileInfo info(base.filePath(QString::fromLatin1(folder) + "/" + QString::fromLatin1(kGameProgramName)));
    if (info.isFile() && info.isExecutable()) return info.canonicalFilePath();
  }
  return {};
}

bool is_gaming_mode() { return qEnvironmentVariableIsSet("SteamGamepadUI"); }

}  // namespace krv::launcher
