#pragma once
// Whole-file reads and writes. A file that is rewritten goes to a temporary
// file beside it: every write, the sync to disk and the close are checked
// before that file is renamed over the old one, so a failed write (a full
// disk, a size limit, an I/O error) never replaces or empties the old file;
// the failure comes back as a text for the user. A writer killed mid-write
// leaves no file behind where the file system has unnamed files (O_TMPFILE);
// elsewhere its hidden temporary file is removed by the next write of the
// same file. Files that belong together are committed all or nothing.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The file's bytes; nullopt when it cannot be opened.
std::optional<std::string> readFileBytes(const std::string& path);

// Writes `bytes` to `path` atomically. Returns an empty string on success,
// else the reason (for example "Permission denied", "No space left on device").
std::string writeFileAtomically(const std::string& path, std::string_view bytes);

// The same, throwing EFCreateError with the class library's wording,
// 'Cannot create file "<path>". <reason>', so no caller can report a file as
// written when it is not.
void replaceFileContents(const std::string& path, std::string_view bytes);

class StagedFile;

// Why files committed together did not all replace their old ones.
struct CommitFailure {
    std::string path;   // the file that could not replace its old one
    std::string reason; // why, then a line for each old file that could not be put back
};

// Commits staged files in order, all or nothing: when one cannot replace its
// old file, the files already committed are put back as they were (a file
// that was not there before is removed again) and the failure names that
// one. Until all are in place each old file is kept under a hidden name
// beside it (a hard link; a copy in memory where the file system has no hard
// links). Each folder is synced once at the end: a failed sync after every
// file was replaced is reported, but undoes nothing. Every file is committed
// or discarded afterwards.
std::optional<CommitFailure> commitAllOrNothing(const std::vector<StagedFile*>& files);

// A new content for `path`, written in full and synced to disk in a temporary
// file of the same folder, that replaces the old file only on commit(). For
// callers that replace several files together: stage them all, then commit
// them with commitAllOrNothing, so a failure while staging or replacing
// leaves every old file as it was. An uncommitted stage removes its
// temporary file.
class StagedFile {
public:
    StagedFile() = default;
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&& other) noexcept;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    // Writes `bytes` into a temporary file beside `path`. Empty on success,
    // else the reason; nothing is left behind on failure.
    std::string stage(const std::string& path, std::string_view bytes);
    // Renames the staged file over `path` and syncs the folder. Empty on
    // success, else the reason.
    std::string commit();
    const std::string& path() const { return path_; }

private:
    friend std::optional<CommitFailure> commitAllOrNothing(const std::vector<StagedFile*>& files);
    class OldFile;
    void discard();
    // The unnamed file gets its hidden name, then replaces the target;
    // without the folder's sync. Empty on success; discarded on failure.
    std::string replace();
    std::string path_;
    std::string target_;    // path_ with a symbolic link followed
    std::string temporary_; // the hidden name, while the file has one
    int fd_ = -1;           // the staged file, locked until it is renamed
};

// A write past the process's file-size limit (RLIMIT_FSIZE) then fails with
// EFBIG ("File too large") and is reported like a full disk, instead of the
// signal SIGXFSZ ending the program. Both programs call it first thing.
void ignoreFileSizeLimitSignal();

namespace detail {
// Tests take the named-temporary path of file systems without O_TMPFILE.
void allowUnnamedTemporaries(bool allowed);
// Tests take the in-memory copies of file systems without hard links.
void allowLinkedBackups(bool allowed);
// Test only: called with the file about to be replaced just before each
// rename of commitAllOrNothing, so that a test can make that file
// unreplaceable there, as another program could. Empty: no hook.
void setBeforeReplaceHook(std::function<void(const std::string& target)> hook);
} // namespace detail

// 'Cannot create file "<path>". <reason>', the class library's wording.
std::string cannotCreateText(const std::string& path, const std::string& reason);

} // namespace platform
