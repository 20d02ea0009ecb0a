#include "FileIO.h"

#include "Errors.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// QSaveFile is not used here: with Qt 6.4 its buffered write can fail
// without commit() noticing, and the empty file is then renamed over the old
// one. Every step below is a checked system call instead.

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
      temporary_(std::exchange(other.temporary_, {})) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
    if (this != &other) {
        discard();
        path_ = std::move(other.path_);
        target_ = std::move(other.target_);
        temporary_ = std::exchange(other.temporary_, {});
    }
    return *this;
}

StagedFile::~StagedFile() { discard(); }

void StagedFile::discard() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

std::string StagedFile::stage(const std::string& path, std::string_view bytes) {
    discard();
    path_ = path;
    if (path.empty()) return reasonOf(ENOENT);
    const std::string target = resolvedTarget(path);
    // A folder of that name could never be replaced by the rename.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) return reasonOf(EISDIR);

    int fd = -1;
    std::string temporary;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryNameFor(target, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return reasonOf(errno);
    }
    if (fd < 0) return reasonOf(EEXIST);

    // The new file keeps the permissions of the one it replaces.
    if (::stat(target.c_str(), &existing) == 0) (void)::fchmod(fd, existing.st_mode & 07777);

    std::string failure = writeAll(fd, bytes);
    if (failure.empty() && ::fsync(fd) != 0) failure = reasonOf(errno);
    if (::close(fd) != 0 && failure.empty() && errno != EINTR) failure = reasonOf(errno);
    if (!failure.empty()) {
        ::unlink(temporary.c_str());
        return failure;
    }
    temporary_ = temporary;
    target_ = target;
    return {};
}

std::string StagedFile::commit() {
    if (temporary_.empty()) return "Nothing was staged";
    const std::string target = target_;
    if (::rename(temporary_.c_str(), target.c_str()) != 0) {
        const std::string failure = reasonOf(errno);
        discard();
        return failure;
    }
    temporary_.clear();
    const std::string failure = syncFolder(folderOf(target));
    return failure.empty() ? failure : "The file was replaced, but its folder could not be synced to disk: " + failure;
}

std::string writeFileAtomically(const std::string& path, std::string_view bytes) {
    StagedFile file;
    std::string failure = file.stage(path, bytes);
    if (failure.empty()) failure = file.commit();
    return failure;
}

std::string cannotCreateText(const std::string& path, const std::string& reason) {
    return "Cannot create file \"" + path + "\". " + reason;
}

void replaceFileContents(const std::string& path, std::string_view bytes) {
    const std::string failure = writeFileAtomically(path, bytes);
    if (!failure.empty()) throw EFCreateError(cannotCreateText(path, failure));
}

} // namespace platform
