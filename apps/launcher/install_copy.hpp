// The install copy: finds the game's archives and program files in CD images and folders and
// copies those missing from the destination.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "iso9660.hpp"

namespace krv::launcher {

inline constexpr std::uint64_t kUnknownSize = ~std::uint64_t{0};
// Files are copied in pieces of this size so that a stop request is seen within one piece.
inline constexpr std::uint32_t kCopyChunk = 4u << 20;

struct ImageExtent {
  std::uint32_t sector = 0;
  std::uint32_t size = 0;
};

struct InstallFile {
  std::string destination_name;            // "k7data.mpq" or "bin/game.exe"
  std::uint64_t size = 0;                  // kUnknownSize when a folder file's size cannot be read
  std::shared_ptr<iso9660::Reader> image;  // empty for folder files
  std::string image_path;
  // Where an image file's bytes lie, in order: a file recorded in several extents has one each.
  std::vector<ImageExtent> extents;
  bool directory = false;
  std::filesystem::path source_path;  // empty for image files
};

// The lower-case name of a "K7*.MPQ" archive, else empty.
std::string mpq_install_name(std::string_view name);
// "bin/" + the lower-case name of one of the game's program files, else empty.
std::string game_program_install_name(std::string_view name);
// The destination name for a bare file name ("patch_k7.mpq" for the patch archive in any
// letter case), else empty (also for unsafe names).
std::string install_name_for(std::string_view name);
// True when the file name's suffix after its last "." is "iso" in any letter case.
bool is_iso_path(const QString& path);

// Appends the folder's installable files, walking it depth first; stops early on request.
void scan_source_folder(const std::filesystem::path& folder, std::vector<InstallFile>& found,
                        const std::atomic<bool>& stop);
// Appends the image's installable files; nothing when it is no readable image.
void scan_iso_image(const std::filesystem::path& image, std::vector<InstallFile>& found);

// Writes the file through a temporary beside the target, renamed over it only when every byte
// was read, written and flushed; on_piece hears the bytes copied so far after each piece.
// Empty on success, else why it failed (the system's words, "short read from the image",
// "changed while being copied", "stopped"); then no part of it is left behind.
std::string copy_install_file(const InstallFile& file, const std::filesystem::path& target,
                              const std::atomic<bool>& stop,
                              const std::function<void(std::uint64_t copied)>& on_piece = {});

// done * 100 / total, 0 when total is 0.
int copy_percent(std::uint64_t done, std::uint64_t total);

struct CopyOutcome {
  std::uint64_t found = 0;  // kept files
  std::uint64_t copied = 0;
  std::uint64_t skipped = 0;
  std::uint64_t failed = 0;
  bool stopped = false;  // a stop request ended it early; nothing more was reported
};

using CopyProgress = std::function<void(int percent, const QString& line)>;

// The whole copy from the sources into the destination, reporting each step.
CopyOutcome run_install_copy(const QStringList& sources, const QString& destination, const std::atomic<bool>& stop,
                             const CopyProgress& progress);

}  // namespace krv::launcher
