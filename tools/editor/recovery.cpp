/*
 * Keeps unsaved edits in numbered files beside the text and brings them back. A file found at
 * start is named in disk.recovery and offered; opening it moves the name to disk.recovered, and a
 * later save removes that file. Discarding works on the offered file alone and takes two calls,
 * with disk.discarding set between them. When edits must be kept, editorKeepUnsaved writes over
 * the file the document took, or else picks a free number.
 */
#include "recovery.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "editor.h"
#include "support/file_read.h"
#include "support/file_write.h"

std::string editorRecoveryName(const std::string& path, int number)
{
    // Number 1 has no suffix of its own: a text "a" gives "a.unsaved", then "a.unsaved.2".
    return path + ".unsaved" + (number > 1 ? "." + std::to_string(number) : "");
}

static bool editorExists(const std::string& path)
{
    std::error_code ignored;
    // The link itself is looked at, not its target, so a dangling link also counts as a name
    // taken.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

void editorFindRecovery(EditorView* v)
{
    for (int n = 1; n <= EDITOR_RECOVERY_FILES && v->disk.recovery.empty(); n++)
        if (editorExists(editorRecoveryName(v->path, n)))
            v->disk.recovery = editorRecoveryName(v->path, n);
    if (!v->disk.recovery.empty())
        editorSay(v, editorRecoveryOffer(*v));
}

std::string editorRecoveryOffer(const EditorView& v)
{
    if (v.disk.recovery.empty())
        return "";
    return v.disk.recovery + " holds edits that were not saved: Ctrl+O opens them in place of the text, " +
           (v.disk.discarding ? "Ctrl+D again removes the file" : "Ctrl+D twice removes the file");
}

// The file the document's unsaved edits go to: the recovery file it took,
// else the first name no other holds; "" when all are taken.
static std::string editorRecoveryTarget(const EditorView& v)
{
    // The document began from this file's text, so its newer edits may replace it without using up
    // another number.
    if (!v.disk.recovered.empty())
        return v.disk.recovered;
    // The lowest free number wins: with 1 and 3 taken, the edits go to 2.
    for (int n = 1; n <= EDITOR_RECOVERY_FILES; n++)
        if (!editorExists(editorRecoveryName(v.path, n)))
            return editorRecoveryName(v.path, n);
    return "";
}

std::string editorKeepUnsaved(EditorView* v)
{
    // After a failed load the document does not stand for the file's text, so it is not kept.
    if (!v->loadProblem.empty() || !editDirty(v->session))
        return "nothing was unsaved";
    std::string target = editorRecoveryTarget(*v);
    if (target.empty())
        return "the unsaved edits are lost: " + std::to_string((int)EDITOR_RECOVERY_FILES) +
               " recovery files of " + v->path + " wait already";
    if (int error = quobReplaceFile(target, sync_doc_text(v->session.doc), v->path))
        return "the unsaved edits are lost: cannot write " + target + ": " + strerror(error);
    return "the unsaved edits are in " + target;
}

// The recovery file's text in place of the file's; the reason when it cannot
// be read or does not parse. A file that did not parse is left for it.
static bool editorTakeRecovery(EditorView* v, std::string* why)
{
    std::string text, disk = v->session.savedText, problem = v->loadProblem;
    QuobFileError error;
    if (!quobTryLoadString(v->disk.recovery.c_str(), &text, &error)) {
        *why = error.message;
        return false;
    }
    // After a failed load savedText is not what the file holds, so the file is read again; one
    // that cannot be read counts as empty.
    if (!problem.empty() && !quobTryLoadString(v->path.c_str(), &disk, &error))
        disk.clear();
    v->session.doc.source = v->path;
    v->loadProblem.clear();
    if (editorTakeText(v, text, disk, why))
        return true;
    // The load problem was cleared before the attempt, so a failed one must put it back.
    v->loadProblem = problem;
    *why = v->disk.recovery + " does not parse (" + *why + "); it stays as it is";
    return false;
}

void editorOpenRecovery(EditorView* v)
{
    std::string why;
    if (v->disk.recovery.empty()) {
        v->message = "no recovery file to open";
    } else if (!editorTakeRecovery(v, &why)) {
        v->message = why;
    } else {
        // Copied before recovery is cleared: from here a save removes the file, and Ctrl+O or
        // Ctrl+D no longer find an offer.
        v->disk.recovered = v->disk.recovery;
        v->disk.recovery.clear();
        editorSay(v, "the text of " + v->disk.recovered + " is open, not saved (Ctrl+Z goes back to the file's); "
                     "a save removes " + v->disk.recovered);
    }
}

void editorDiscardRecovery(EditorView* v)
{
    if (v->disk.recovery.empty()) {
        v->message = "no recovery file to remove";
        return;
    }
    if (!v->disk.discarding) {
        v->disk.discarding = true;
        v->message = "Ctrl+D again removes " + v->disk.recovery + " and the edits it holds";
        return;
    }
    std::error_code error;
    std::filesystem::remove(v->disk.recovery, error);
    // A file already gone is no error here and counts as removed. On a real error the offer and
    // discarding stay, so another Ctrl+D tries again.
    if (error) {
        v->message = "cannot remove " + v->disk.recovery + ": " + error.message();
        return;
    }
    editorSay(v, "removed " + v->disk.recovery);
    v->disk.recovery.clear();
    v->disk.discarding = false;
}

void editorRecoverySaved(EditorView* v)
{
    std::error_code error;
    // When nothing was removed, recovered keeps its name, and the next save tries again.
    if (v->disk.recovered.empty() || !std::filesystem::remove(v->disk.recovered, error))
        return;
    editorSay(v, "removed " + v->disk.recovered + ", whose edits are saved");
    v->disk.recovered.clear();
}
