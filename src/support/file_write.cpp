/*
 * Replaces a file in three steps: plan where the bytes go, write them there, then rename the
 * result over the target. A QuobReplacement carries the paths between the steps, and equal part
 * and target mean a straight write, for which commit and drop do nothing. quobReplaceFile runs the
 * whole sequence.
 */
#include "support/file_write.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/file_replace.h"

namespace fs = std::filesystem;

// The file a chain of links ends at, whether or not it exists yet; path
// itself when it is no link or the chain is too long (a loop).
static fs::path quobFollowLinks(const fs::path& path)
{
    fs::path target = path;
    std::error_code error;
    // The hop limit ends a loop such as a to b to a; what is still a link afterwards makes the
    // function return path.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(target, error)); hops++) {
        fs::path next = fs::read_symlink(target, error);
        if (error)
            return path;
        // A relative link counts from its own folder: /a/link holding ../b/f leads to /a/../b/f.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return fs::is_symlink(fs::symlink_status(target, error)) ? path : target;
}

QuobReplacement quobPlanReplacement(const std::string& path)
{
    std::error_code error;
    fs::path target = quobFollowLinks(path);
    fs::file_status status = fs::status(target, error);
    bool straight = fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
    return QuobReplacement{target.string(), straight ? target.string() : target.string() + ".part"};
}

int quobWriteReplacement(const QuobReplacement& r, const std::string& bytes)
{
    std::error_code ignored;
    // Checked before opening, so that no part file is created beside a folder that could not be
    // replaced.
    if (fs::is_directory(r.target, ignored))
        return EISDIR;
    FILE* file = fopen(r.part.c_str(), "wb");
    if (!file)
        return errno;
    // EIO stands in when the write falls short but errno is 0, so a failure is not returned as
    // success.
    int error = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() ? 0 : errno ? errno : EIO;
    // Closing flushes buffered bytes, so a full disk may show only here; an earlier error is kept.
    if (fclose(file) != 0 && !error)
        error = errno ? errno : EIO;
    if (error)
        quobDropReplacement(r);
    return error;
}

int quobCommitReplacement(const QuobReplacement& r)
{
    if (r.part == r.target)
        return 0;
    return quobRenameOver(r.part.c_str(), r.target.c_str(), r.modeOf.empty() ? r.target.c_str() : r.modeOf.c_str());
}

void quobDropReplacement(const QuobReplacement& r)
{
    if (r.part != r.target)
        remove(r.part.c_str());
}

int quobReplaceFile(const std::string& path, const std::string& bytes, const std::string& modeOf)
{
    QuobReplacement r = quobPlanReplacement(path);
    r.modeOf = modeOf;
    int error = quobWriteReplacement(r, bytes);
    // A failed write has already dropped its part; only a failed commit leaves one to remove here.
    if (!error && (error = quobCommitReplacement(r)) != 0)
        quobDropReplacement(r);
    return error;
}
