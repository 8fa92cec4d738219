// SPDX-License-Identifier: MIT
// Writing the eight files of a catalogue into a directory all or nothing, on
// the directory's own file system, and safe against the signals that end a
// program from the terminal.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/read_only_file.h"
#include "tools/catalogue_builder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Writes go out in pieces of this size, so that an interruption is noticed
// within one piece of a large file.
constexpr size_t kWritePiece = 1 << 20;

std::string Failure(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

// SIGINT, SIGTERM and SIGHUP are held back while a write is in progress, so
// that none of them can end the program between two steps. Each step asks
// whether one has come; the destructor lets a held-back signal act at last,
// after the temporaries are gone and the target is either as it was or whole.
// A signal that was blocked or ignored already (under nohup, say) stays
// pending while held, but it is no interruption.
class HeldSignals {
 public:
  HeldSignals() {
    sigemptyset(&held_);
    for (int s : kSignals) sigaddset(&held_, s);
    ::pthread_sigmask(SIG_BLOCK, &held_, &previous_);
    sigemptyset(&ignored_);
    for (int s : kSignals) {
      struct sigaction action {};
      if (::sigaction(s, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
        sigaddset(&ignored_, s);
    }
  }
  ~HeldSignals() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  bool Arrived() const {
    sigset_t pending;
    if (::sigpending(&pending) != 0) return false;
    for (int s : kSignals)
      if (sigismember(&pending, s) == 1 && sigismember(&previous_, s) == 0 &&
          sigismember(&ignored_, s) == 0)
        return true;
    return false;
  }

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  sigset_t held_;
  sigset_t previous_;
  sigset_t ignored_;
};

const char kInterrupted[] = "interrupted; nothing was changed";

bool WriteFileSynced(const std::string& path, const std::string& bytes, const HeldSignals& signals,
                     std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Failure("cannot create", path, errno);
    return false;
  }
  auto fail = [&](std::string message) {
    ::close(fd);
    error = std::move(message);
    return false;
  };
  size_t done = 0;
  while (done < bytes.size()) {
    if (signals.Arrived()) return fail(kInterrupted);
    ssize_t n = ::write(fd, bytes.data() + done, std::min(bytes.size() - done, kWritePiece));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(Failure("cannot write", path, errno));
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return fail(Failure("cannot sync", path, errno));
  if (::close(fd) != 0) {
    error = Failure("cannot close", path, errno);
    return false;
  }
  return true;
}

void SyncDirectory(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The temporary directory, made with the usual permissions (mkdtemp makes it
// private, and a new catalogue directory is this directory renamed).
bool MakeTemporary(const fs::path& pattern, fs::path& made, std::string& error) {
  std::string name = pattern.string();
  if (::mkdtemp(name.data()) == nullptr) {
    error = Failure("cannot create a temporary directory", name, errno);
    return false;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(name.c_str(), 0777 & ~mask);
  made = name;
  return true;
}

// The eight files are written into a fresh hidden directory first, on the file
// system that will hold them: beside a target that does not exist yet, so
// that the new directory appears whole in one rename, and inside one that
// exists, which may be a mount point of its own.
bool WriteFiles(const CatalogueImage& image, const fs::path& temp, const HeldSignals& signals,
                const WriteStep& afterStep, std::string& error) {
  const auto& names = CatalogueFileNames();
  const auto files = ImageFiles(image);
  for (size_t i = 0; i < names.size(); ++i) {
    if (!WriteFileSynced((temp / names[i]).string(), *files[i], signals, error)) return false;
    if (afterStep) afterStep(static_cast<int>(i));
  }
  SyncDirectory(temp.string());
  if (signals.Arrived()) {
    error = kInterrupted;
    return false;
  }
  return true;
}

// Into an existing directory the files move one by one, each under the name
// of the file the browser would read there (which may be spelled in another
// case), or under its own name where there is none. Each file replaced is
// first kept as a hard link in the temporary directory, so that a failed move
// can put every earlier one back. Signals stay held until every move is done.
bool MoveIntoPlace(const fs::path& temp, const fs::path& target, const WriteStep& afterStep,
                   std::string& error) {
  const auto& names = CatalogueFileNames();
  const fs::path kept = temp / "previous";
  if (::mkdir(kept.c_str(), 0700) != 0) {
    error = Failure("cannot create", kept.string(), errno);
    return false;
  }
  std::vector<fs::path> places(names.size());
  std::vector<bool> existed(names.size(), false);
  std::error_code ec;
  for (size_t i = 0; i < names.size(); ++i) {
    std::string found = FindFileIgnoringCase(target.string(), names[i]);
    places[i] = found.empty() ? target / names[i] : fs::path(found);
    if (::link(places[i].c_str(), (kept / names[i]).c_str()) == 0) {
      existed[i] = true;
    } else if (errno != ENOENT && !(errno == EPERM && fs::is_directory(places[i], ec))) {
      // A directory in the way cannot be kept; its move below fails and
      // puts the earlier files back.
      error = Failure("cannot replace", places[i].string(), errno);
      return false;
    }
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (::rename((temp / names[i]).c_str(), places[i].c_str()) == 0) {
      if (afterStep) afterStep(static_cast<int>(names.size() + i));
      continue;
    }
    error = Failure("cannot move the new file to", places[i].string(), errno);
    for (size_t j = 0; j < i; ++j) {
      if (existed[j])
        ::rename((kept / names[j]).c_str(), places[j].c_str());
      else
        ::unlink(places[j].c_str());
    }
    return false;
  }
  SyncDirectory(target.string());
  return true;
}

}  // namespace

bool WriteCatalogue(const CatalogueImage& image, const std::string& dir, std::string& error,
                    const WriteStep& afterStep) {
  fs::path target = fs::path(dir).lexically_normal();
  if (target.filename().empty()) target = target.parent_path();
  fs::path parent = target.parent_path();
  if (parent.empty()) parent = ".";

  HeldSignals signals;
  std::error_code ec;
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno == ENOTDIR) {
    error = target.string() + ": not a directory";
    return false;
  }
  if (!exists && errno != ENOENT) {
    error = Failure("cannot use", target.string(), errno);
    return false;
  }
  if (exists && !S_ISDIR(st.st_mode)) {
    error = target.string() + ": not a directory";
    return false;
  }
  // The directories made for a new target are removed again if it is not
  // written, each only while it is empty.
  std::vector<fs::path> made;
  if (!exists) {
    for (fs::path p = parent; !p.empty() && !fs::exists(p, ec) && p != p.parent_path();
         p = p.parent_path())
      made.push_back(p);
    fs::create_directories(parent, ec);
  }

  fs::path temp;
  auto removeMade = [&] {
    for (const fs::path& p : made) fs::remove(p, ec);
  };
  const fs::path pattern = exists ? target / ".velmora-new-XXXXXX"
                                  : parent / ("." + target.filename().string() + ".new-XXXXXX");
  if (!MakeTemporary(pattern, temp, error)) {
    removeMade();
    return false;
  }
  auto cleanUp = [&] {
    fs::remove_all(temp, ec);
    removeMade();
  };

  if (!WriteFiles(image, temp, signals, afterStep, error)) {
    cleanUp();
    return false;
  }
  if (!exists) {
    if (::rename(temp.c_str(), target.c_str()) != 0) {
      error = Failure("cannot move the new files to", target.string(), errno);
      cleanUp();
      return false;
    }
    SyncDirectory(parent.string());
    return true;
  }
  const bool moved = MoveIntoPlace(temp, target, afterStep, error);
  cleanUp();
  return moved;
}

}  // namespace velmora
