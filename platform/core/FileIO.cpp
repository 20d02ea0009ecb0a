#include "FileIO.h"

#include "Errors.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// QSaveFile is not used here: with Qt 6.4 its buffered write can fail
// without commit() noticing, and the empty file is then renamed over the old
// one. Every step below is a checked system call instead.
//
// A process killed while it writes must leave nothing behind. Where the file
// system offers unnamed files (O_TMPFILE), the new content has no name until
// it is complete and synced: it is linked under a hidden name and renamed over
// the old file at once. Elsewhere it is written under the hidden name. Either
// way the writer holds an flock on its temporary file until the rename, so a
// hidden file of ours that nobody holds is a dead writer's leftover, and the
// next write of the same file removes it. A commit of several files keeps
// each old file under such a name too (a hard link, flocked while in use), so
// a clean-up leaves it while the commit runs and removes a killed one's.

namespace platform {

namespace {

std::string reasonOf(int error) { return std::error_code(error, std::generic_category()).message(); }

// The file the name stands for: a symbolic link is followed, so the link
// stays and its target gets the new content.
std::string resolvedTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char buffer[PATH_MAX];
        if (::realpath(path.c_str(), buffer)) return buffer;
    }
    return path;
}

std::string folderOf(const std::string& path) {
    const std::filesystem::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// A fresh name beside `path`, hidden, that no other writer picks.
std::string temporaryNameFor(const std::string& path, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    const std::filesystem::path p(path);
    const std::string name = "." + p.filename().string() + "." + std::to_string(::getpid()) + "-" +
                             std::to_string(counter++) + "-" + std::to_string(random() % 1000000u + attempt) +
                             ".tmp";
    return (std::filesystem::path(folderOf(path)) / name).string();
}

std::atomic<bool> unnamedTemporariesAllowed{true};
std::atomic<bool> linkedBackupsAllowed{true};
std::function<void(const std::string&)> beforeReplaceHook;

// Hidden temporary files of this process that are in use. The flock already
// keeps other writers off them; this keeps our own threads off them where
// the file system's flock is a per-process lock (NFS).
std::mutex liveTemporariesMutex;
std::set<std::string> liveTemporaries;

void markLive(const std::string& name) {
    std::lock_guard lock(liveTemporariesMutex);
    liveTemporaries.insert(name);
}

void unmarkLive(const std::string& name) {
    std::lock_guard lock(liveTemporariesMutex);
    liveTemporaries.erase(name);
}

bool isLive(const std::string& name) {
    std::lock_guard lock(liveTemporariesMutex);
    return liveTemporaries.count(name) != 0;
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// True for a name temporaryNameFor() gives for the file `fileName`:
// "." fileName "." digits "-" digits "-" digits ".tmp".
bool isTemporaryNameOf(std::string_view name, std::string_view fileName) {
    const std::string head = "." + std::string(fileName) + ".";
    constexpr std::string_view tail = ".tmp";
    if (name.size() <= head.size() + tail.size() || name.substr(0, head.size()) != head ||
        name.substr(name.size() - tail.size()) != tail)
        return false;
    std::string_view middle = name.substr(head.size(), name.size() - head.size() - tail.size());
    for (int part = 0; part < 3; ++part) {
        const size_t dash = middle.find('-');
        if ((part < 2) != (dash != std::string_view::npos)) return false;
        if (!allDigits(middle.substr(0, dash))) return false;
        middle = part < 2 ? middle.substr(dash + 1) : std::string_view();
    }
    return true;
}

// Removes the hidden temporary files of `target` that no writer holds: what a
// writer killed mid-write left behind. A file someone holds, or one we cannot
// open or lock, stays.
void removeStaleTemporaries(const std::string& target) {
    const std::string folder = folderOf(target);
    const std::string fileName = std::filesystem::path(target).filename().string();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryNameOf(entry->d_name, fileName)) continue;
        const std::string name = (std::filesystem::path(folder) / entry->d_name).string();
        if (isLive(name)) continue;
        const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Still the file we locked: a writer that creates a new name
            // checks the same after taking its lock.
            struct stat now {};
            if (::lstat(name.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
                ::unlink(name.c_str());
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// Opens an unnamed file in `folder` that can be linked later; -1 where the
// file system or the kernel has none (errno then says why not).
int openUnnamed(const std::string& folder) {
    if (!unnamedTemporariesAllowed.load()) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    // It is linked through /proc (linkat with AT_EMPTY_PATH needs a
    // privilege); without /proc it could never be given a name.
    if (::access(("/proc/self/fd/" + std::to_string(fd)).c_str(), F_OK) != 0) {
        ::close(fd);
        errno = EOPNOTSUPP;
        return -1;
    }
    return fd;
}

bool unnamedUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

std::string writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, std::min<size_t>(left, size_t{1} << 30));
        if (n < 0) {
            if (errno == EINTR) continue;
            return reasonOf(errno);
        }
        if (n == 0) return "Nothing could be written";
        p += n;
        left -= static_cast<size_t>(n);
    }
    return {};
}

std::string readAll(int fd, std::string& bytes) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return {};
        if (n < 0) {
            if (errno == EINTR) continue;
            return reasonOf(errno);
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

std::string replacedButNotSynced(const std::string& failure) {
    return "The file was replaced, but its folder could not be synced to disk: " + failure;
}

// Syncs the folder so that the rename itself survives a power cut. File
// systems that cannot sync a folder say so with EINVAL; that is no failure.
std::string syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return reasonOf(errno);
    std::string failure;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) failure = reasonOf(errno);
    ::close(fd);
    return failure;
}

} // namespace

std::optional<std::string> readFileBytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray data = f.readAll();
    return std::string(data.constData(), static_cast<size_t>(data.size()));
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : path_(std::move(other.path_)), target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, {})), fd_(std::exchange(other.fd_, -1)) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
    if (this != &other) {
        discard();
        path_ = std::move(other.path_);
        target_ = std::move(other.target_);
        temporary_ = std::exchange(other.temporary_, {});
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

StagedFile::~StagedFile() { discard(); }

void StagedFile::discard() {
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        unmarkLive(temporary_);
    }
    temporary_.clear();
    // Closing also drops the lock, and an unnamed file with it.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::string StagedFile::stage(const std::string& path, std::string_view bytes) {
    discard();
    path_ = path;
    if (path.empty()) return reasonOf(ENOENT);
    const std::string target = resolvedTarget(path);
    // A folder of that name could never be replaced by the rename.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) return reasonOf(EISDIR);

    removeStaleTemporaries(target);

    int fd = openUnnamed(folderOf(target));
    if (fd >= 0) {
        (void)::flock(fd, LOCK_EX);
    } else {
        if (!unnamedUnsupported(errno)) return reasonOf(errno);
        std::string temporary;
        for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temporary = temporaryNameFor(target, attempt);
            markLive(temporary);
            fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) {
                const int error = errno;
                unmarkLive(temporary);
                if (error != EEXIST) return reasonOf(error);
                continue;
            }
            // Another writer's clean-up may have taken the name away before
            // the lock was ours; then take a new one. Where the file system
            // has no flock, no clean-up takes anything, and the file goes on
            // without a lock.
            (void)::flock(fd, LOCK_EX);
            struct stat mine {}, named {};
            if (::fstat(fd, &mine) != 0 || ::lstat(temporary.c_str(), &named) != 0 || mine.st_dev != named.st_dev ||
                mine.st_ino != named.st_ino) {
                ::close(fd);
                fd = -1;
                unmarkLive(temporary);
            }
        }
        if (fd < 0) return reasonOf(EEXIST);
        temporary_ = temporary;
    }
    fd_ = fd;

    // The new file keeps the permissions of the one it replaces.
    if (::stat(target.c_str(), &existing) == 0) (void)::fchmod(fd, existing.st_mode & 07777);

    std::string failure = writeAll(fd, bytes);
    if (failure.empty() && ::fsync(fd) != 0) failure = reasonOf(errno);
    if (!failure.empty()) {
        discard();
        return failure;
    }
    target_ = target;
    return {};
}

std::string StagedFile::replace() {
    if (fd_ < 0) return "Nothing was staged";
    std::string failure;
    if (temporary_.empty()) {
        // The unnamed file gets its hidden name only now, locked and complete.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (unsigned attempt = 0; attempt < 100 && temporary_.empty(); ++attempt) {
            const std::string temporary = temporaryNameFor(target_, attempt);
            markLive(temporary);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                temporary_ = temporary;
                break;
            }
            const int error = errno;
            unmarkLive(temporary);
            if (error != EEXIST) {
                failure = reasonOf(error);
                break;
            }
        }
        if (temporary_.empty()) {
            if (failure.empty()) failure = reasonOf(EEXIST);
            discard();
            return failure;
        }
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        failure = reasonOf(errno);
        discard();
        return failure;
    }
    unmarkLive(temporary_);
    temporary_.clear();
    // A failed close after the synced write and the rename loses nothing.
    ::close(fd_);
    fd_ = -1;
    return {};
}

std::string StagedFile::commit() {
    const std::string target = target_;
    std::string failure = replace();
    if (!failure.empty()) return failure;
    failure = syncFolder(folderOf(target));
    return failure.empty() ? failure : replacedButNotSynced(failure);
}

// What a target held before a commit of several files replaced it, kept
// until all are in place so that it can be put back.
class StagedFile::OldFile {
public:
    OldFile() = default;
    OldFile(const OldFile&) = delete;
    OldFile& operator=(const OldFile&) = delete;
    ~OldFile() { drop(); }

    // Keeps what `target` holds now (nothing when it is not there). Empty on
    // success, else the reason.
    std::string keep(const std::string& target) {
        target_ = target;
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT ? std::string() : reasonOf(errno);
        // A folder of that name could never be replaced by the rename.
        if (S_ISDIR(st.st_mode)) return reasonOf(EISDIR);
        existed_ = true;
        bool copy = !linkedBackupsAllowed.load();
        for (unsigned attempt = 0; attempt < 100 && !copy; ++attempt) {
            const std::string backup = temporaryNameFor(target, attempt);
            markLive(backup);
            if (::link(target.c_str(), backup.c_str()) != 0) {
                const int error = errno;
                unmarkLive(backup);
                if (error == EEXIST) continue;
                // No hard link here (vfat, an immutable file): a copy.
                copy = error == EPERM || error == EOPNOTSUPP || error == EMLINK;
                if (copy) break;
                return reasonOf(error);
            }
            // Held like a writer's temporary file, so that no clean-up takes
            // it; one that cannot be opened cannot be taken either.
            const int fd = ::open(backup.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 && errno != ENOENT) {
                backup_ = backup;
                return {};
            }
            if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
                // A clean-up holds it this moment: a copy instead.
                ::close(fd);
                ::unlink(backup.c_str());
                unmarkLive(backup);
                copy = true;
                break;
            }
            // A clean-up may have taken the name before the lock was ours.
            struct stat mine {}, named {};
            if (fd >= 0 && ::fstat(fd, &mine) == 0 && ::lstat(backup.c_str(), &named) == 0 &&
                mine.st_dev == named.st_dev && mine.st_ino == named.st_ino) {
                backup_ = backup;
                fd_ = fd;
                return {};
            }
            if (fd >= 0) ::close(fd);
            unmarkLive(backup);
        }
        if (!copy) return reasonOf(EEXIST);
        const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return reasonOf(errno);
        std::string bytes;
        const std::string failure = readAll(fd, bytes);
        ::close(fd);
        if (failure.empty()) bytes_ = std::move(bytes);
        return failure;
    }

    // Puts the old file back over the new one, or removes the new one where
    // there was none. Empty on success, else a line for the user.
    std::string putBack() {
        std::string line;
        if (!existed_) {
            if (::unlink(target_.c_str()) != 0 && errno != ENOENT)
                line = "The new file \"" + target_ + "\" could not be removed: " + reasonOf(errno) + ".";
        } else if (!backup_.empty()) {
            if (::rename(backup_.c_str(), target_.c_str()) != 0)
                line = "The old file \"" + target_ + "\" could not be put back: " + reasonOf(errno) +
                       ". Its old content is kept as \"" + backup_ + "\" until that file is written again.";
            // Put back, or kept for the user: drop() leaves it.
            unmarkLive(backup_);
            backup_.clear();
        } else if (bytes_) {
            StagedFile copy;
            std::string failure = copy.stage(target_, *bytes_);
            if (failure.empty()) failure = copy.replace();
            if (!failure.empty()) line = "The old file \"" + target_ + "\" could not be put back: " + failure + ".";
        }
        drop();
        return line;
    }

    // Lets the old file go: the new one stays.
    void drop() {
        if (!backup_.empty()) {
            ::unlink(backup_.c_str());
            unmarkLive(backup_);
            backup_.clear();
        }
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        bytes_.reset();
    }

private:
    std::string target_;
    bool existed_ = false;
    std::string backup_;               // a hidden hard link to the old file
    int fd_ = -1;                      // the backup, locked while it is in use
    std::optional<std::string> bytes_; // the old content where there is no hard link
};

std::optional<CommitFailure> commitAllOrNothing(const std::vector<StagedFile*>& files) {
    std::optional<CommitFailure> failure;
    std::vector<std::unique_ptr<StagedFile::OldFile>> replaced;
    std::vector<std::pair<std::string, std::string>> folders; // each once, with the first file in it
    for (StagedFile* file : files) {
        auto old = std::make_unique<StagedFile::OldFile>();
        const std::string target = file->target_;
        std::string why = file->fd_ < 0 ? "Nothing was staged" : old->keep(target);
        if (why.empty()) {
            if (beforeReplaceHook) beforeReplaceHook(target);
            why = file->replace();
        }
        if (!why.empty()) {
            failure = CommitFailure{file->path(), why};
            break;
        }
        replaced.push_back(std::move(old));
        const std::string folder = folderOf(target);
        if (std::none_of(folders.begin(), folders.end(), [&](const auto& f) { return f.first == folder; }))
            folders.emplace_back(folder, file->path());
    }
    if (failure) {
        // Last replaced, first put back: each name ends with what it held before.
        for (auto old = replaced.rbegin(); old != replaced.rend(); ++old) {
            const std::string line = (*old)->putBack();
            if (!line.empty()) failure->reason += "\n" + line;
        }
        for (StagedFile* file : files) file->discard();
    }
    replaced.clear(); // after a success the old files go
    for (const auto& [folder, path] : folders) {
        const std::string synced = syncFolder(folder);
        if (!failure && !synced.empty()) failure = CommitFailure{path, replacedButNotSynced(synced)};
    }
    return failure;
}

std::string writeFileAtomically(const std::string& path, std::string_view bytes) {
    StagedFile file;
    std::string failure = file.stage(path, bytes);
    if (failure.empty()) failure = file.commit();
    return failure;
}

void ignoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

namespace detail {
void allowUnnamedTemporaries(bool allowed) { unnamedTemporariesAllowed = allowed; }
void allowLinkedBackups(bool allowed) { linkedBackupsAllowed = allowed; }
void setBeforeReplaceHook(std::function<void(const std::string& target)> hook) { beforeReplaceHook = std::move(hook); }
} // namespace detail

std::string cannotCreateText(const std::string& path, const std::string& reason) {
    return "Cannot create file \"" + path + "\". " + reason;
}

void replaceFileContents(const std::string& path, std::string_view bytes) {
    const std::string failure = writeFileAtomically(path, bytes);
    if (!failure.empty()) throw EFCreateError(cannotCreateText(path, failure));
}

} // namespace platform
