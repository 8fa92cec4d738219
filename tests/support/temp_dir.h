// SPDX-License-Identifier: MIT
// Test helper: a fresh directory of the test's own under the system's
// temporary directory, removed with everything in it when the object goes,
// however the test ends (a failed assertion returns through its destructor).
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace velmora::test {

class TempDir {
 public:
  // The directory is named "velmora-<stem>-" and six random characters, so
  // that tests run side by side never share one and a directory left behind
  // says whose it was. It is made for its owner alone (mode 0700). Throws
  // where it cannot be made: a test without its directory has nothing to do.
  explicit TempDir(std::string_view stem = "test") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("velmora-" + std::string(stem) + "-XXXXXX"))
            .string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::system_error(errno, std::generic_category(), "cannot make " + pattern);
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (std::filesystem::remove_all(path_, ec) != static_cast<std::uintmax_t>(-1)) return;
    // A test took its owner's rights away from a directory in it (and failed
    // before it gave them back): give them back, then remove.
    GiveBackRights(path_);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of name inside the directory.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  static void GiveBackRights(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code typeError;
      if (it->symlink_status(typeError).type() == fs::file_type::directory)
        GiveBackRights(it->path());
    }
  }

  std::filesystem::path path_;
};

}  // namespace velmora::test
