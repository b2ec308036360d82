/*
 * Keeps the document and its file in step. A timed look or a save reads the file and compares it
 * with the text last read or saved: an unedited document takes the new text, an edited one is
 * merged with it, and what cannot be taken becomes a standing problem with its choices. New text
 * enters through editorTakeText, which also clears that problem. A save looks at the disk first,
 * and writes over a problem only when an earlier save was refused with the same one.
 */
#include "disk.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "editor.h"
#include "merge.h"
#include "recovery.h"
#include "support/file_read.h"
#include "support/file_write.h"

void editorSay(EditorView* v, const std::string& line)
{
    v->message = line;
    v->disk.said.push_back(line);
}

void editorWatchDisk(EditorView* v)
{
    quobWatchFile(&v->disk.watch, v->path);
    quobWatchChanged(&v->disk.watch);
}

static void editorDiskProblem(EditorView* v, const std::string& problem, const std::string& choices)
{
    // A problem found again on later looks is said once; clearing it says nothing.
    bool news = problem != v->disk.problem;
    v->disk.problem = problem;
    v->disk.choices = choices;
    if (news && !problem.empty())
        editorSay(v, editorDiskNotice(*v));
}

static std::string editorColumnName(const EditorView& v, int column)
{
    return column >= 0 && column < (int)v.columns.size() ? v.columns[column].name : "";
}

// The column of the named track, or the old index when it is gone.
static int editorColumnOf(const EditorView& v, const std::string& name, int old)
{
    for (size_t c = 0; c < v.columns.size(); c++)
        if (v.columns[c].name == name)
            return (int)c;
    // With three columns left, an old index of 5 becomes 2; with none left it becomes 0.
    return std::min(old, std::max((int)v.columns.size() - 1, 0));
}

bool editorTakeText(EditorView* v, const std::string& text, const std::string& disk, std::string* why)
{
    // The names are taken before the text is replaced, since the same index may be another track
    // afterwards.
    std::string cursor = editorColumnName(*v, v->column), anchor = editorColumnName(*v, v->anchorColumn);
    if (!editReplaceText(&v->session, text, why))
        return false;
    // What counts as saved is the disk's text, not the new one, so a merged document still has
    // unsaved edits.
    editSetSaved(&v->session, disk);
    // Cleared only now because editorTakeDisk passes this very string as both text and disk.
    v->disk.theirs.clear();
    v->disk.confirmed.clear();
    editorDiskProblem(v, "", "");
    editorRefresh(v);
    v->column = editorColumnOf(*v, cursor, v->column);
    v->anchorColumn = editorColumnOf(*v, anchor, v->anchorColumn);
    return true;
}

// The author's edits and the disk's version, both from the text last read
// or saved: merged when they do not overlap, else waiting for a choice.
static void editorMergeDisk(EditorView* v, const std::string& disk)
{
    EditMerge merge = editMerge(v->session.savedText, sync_doc_text(v->session.doc), disk);
    std::string why;
    // A merge can succeed line by line and still not parse; it then waits for a choice like an
    // overlap, with why in the notice.
    if (merge.merged && editorTakeText(v, merge.text, disk, &why))
        return editorSay(v, v->path + " changed on disk: its changes and your edits are merged, not saved yet "
                                      "(Ctrl+Z takes the merge back)");
    v->disk.theirs = disk;
    std::string where = merge.merged  ? " (merged, the text would not parse: " + why + ")"
                        : merge.line ? " (line " + std::to_string(merge.line) + ")"
                                     : " (too many changes to merge)";
    editorDiskProblem(v, v->path + " changed on disk where you edited too" + where,
                      "Ctrl+R takes the disk's version (your edits stay in undo); Ctrl+S twice writes yours over it");
}

// Reads the file and acts when it holds another text than the one last read
// or saved; true when the document changed with it.
static bool editorDiskChanged(EditorView* v)
{
    if (!v->loadProblem.empty()) {
        editorRetryLoad(v);
        return false;
    }
    std::string disk, why;
    QuobFileError error;
    if (!quobTryLoadString(v->path.c_str(), &disk, &error)) {
        editorDiskProblem(v, error.missing ? v->path + " is no longer on disk" : error.message,
                          "Ctrl+S twice writes the editor's text there");
        return false;
    }
    // The second test covers a file that already holds the editor's own text: it becomes the saved
    // text, and nothing is left to merge.
    if (disk == v->session.savedText || disk == sync_doc_text(v->session.doc)) {
        editSetSaved(&v->session, disk);
        v->disk.theirs.clear();
        editorDiskProblem(v, "", "");
        return false;
    }
    // Parsed into a document of its own first, so a broken file reaches neither the merge nor the
    // session.
    SyncDocument check;
    if (!sync_doc_parse(disk, v->path, &check, &why)) {
        v->disk.theirs.clear();
        editorDiskProblem(v, v->path + " changed on disk and does not parse (" + why + ")",
                          "the editor keeps its text; Ctrl+S twice writes it over the file");
        return false;
    }
    if (editDirty(v->session)) {
        editorMergeDisk(v, disk);
        // Empty after a merge that was taken; an overlap has left the disk's version here, and the
        // document did not change.
        return v->disk.theirs.empty();
    }
    if (editorTakeText(v, disk, disk, &why))
        editorSay(v, v->path + " changed on disk and is read again (Ctrl+Z takes it back)");
    return true;
}

void editorLookAtDisk(EditorView* v, uint32_t now)
{
    // Unsigned subtraction stays right when the counter wraps: from 4294967200 to 100 is 196 ms,
    // still too soon.
    if (now - v->disk.lastLook < EDITOR_DISK_LOOK_MS)
        return;
    v->disk.lastLook = now;
    if (quobWatchChanged(&v->disk.watch))
        editorDiskChanged(v);
}

std::string editorDiskNotice(const EditorView& v)
{
    std::string notice = v.disk.problem.empty() ? "" : v.disk.problem + ": " + v.disk.choices;
    std::string offer = editorRecoveryOffer(v);
    // When either part is empty, the sum is just the other one.
    return notice.empty() || offer.empty() ? notice + offer : notice + ". " + offer;
}

void editorTakeDisk(EditorView* v)
{
    std::string why;
    if (v->disk.theirs.empty())
        v->message = v->disk.problem.empty() ? "the file on disk holds the text the editor read" : v->disk.problem;
    else if (editorTakeText(v, v->disk.theirs, v->disk.theirs, &why))
        editorSay(v, "took " + v->path + " from disk (Ctrl+Z brings your edits back)");
    else
        v->message = why;
}

// What a save would write over unseen: "" when the file holds the text last
// read or saved and may be written.
static std::string editorSaveProblem(const EditorView& v)
{
    std::string disk;
    QuobFileError error;
    if (!quobTryLoadString(v.path.c_str(), &disk, &error))
        return error.missing ? v.path + " is no longer on disk" : error.message;
    if (disk != v.session.savedText)
        return v.disk.problem.empty() ? v.path + " changed on disk" : v.disk.problem;
    std::error_code ignored;
    using std::filesystem::perms;
    perms mode = std::filesystem::status(v.path, ignored).permissions();
    // Read-only means that nobody may write: mode 0444 is refused, 0644 is not. It is asked here
    // because replacing a file by renaming needs no write permission on the file itself on POSIX
    // systems.
    if ((mode & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none)
        return v.path + " is read-only";
    return "";
}

bool editorSave(EditorView* v)
{
    if (!v->loadProblem.empty()) {
        v->message = "not saved: " + v->path + " does not parse, and stays as it is";
        return false;
    }
    // Looks without waiting for the watch. If the document has just taken or merged the disk's
    // text, the save stops so that the author sees the result before it is written.
    if (editorDiskChanged(v))
        return false;
    std::string problem = editorSaveProblem(*v);
    // The confirmation holds for this problem alone: a file refused as read-only that then
    // disappears gives another text, and is asked about again.
    if (!problem.empty() && problem != v->disk.confirmed) {
        v->disk.confirmed = problem;
        editorSay(v, "not saved: " + problem + "; Ctrl+S again writes the editor's text over it");
        return false;
    }
    std::string text = sync_doc_text(v->session.doc);
    if (int error = quobReplaceFile(v->path, text)) {
        editorSay(v, "cannot write " + v->path + ": " + strerror(error));
        return false;
    }
    // The text written becomes the base that later looks and merges compare with.
    editMarkSaved(&v->session, std::move(text));
    v->disk.theirs.clear();
    v->disk.confirmed.clear();
    editorDiskProblem(v, "", "");
    editorSay(v, "saved " + v->path);
    editorRecoverySaved(v);
    return true;
}
