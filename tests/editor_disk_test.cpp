// The editor and its file on disk: three-way merges, another program's
// changes, saves that must ask first, and recovery files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor.h"
#include "merge.h"
#include "recovery.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

// Runs editMerge on small texts, then drives an EditorView against a real file. DiskFixture opens
// the view; a test writes the file from outside, calls look() so that the editor notices, and
// compares the document, the file's bytes and what the editor says. Edits made through setA stay
// in the session until editorSave, so document and file can differ, and the dirty mark and undo
// are checked across that difference. A save or discard that must ask first is expected to change
// nothing on its first call. The recovery tests open a second fixture on the first one's folder to
// act as the next editor.
TEST(EditMerge, TakesChangesThatDoNotOverlapAndRefusesThoseThatDo)
{
    const std::string base = "1\n2\n3\n4\n5\n6\n";
    struct Case {
        const char* name;
        std::string mine, theirs;
        const char* merged;  // null: refused
        int line;            // where, when refused
    } cases[] = {
        {"theirs alone", base, "1\n2\nthree\n4\n5\n6\n", "1\n2\nthree\n4\n5\n6\n", 0},
        {"apart", "one\n2\n3\n4\n5\n6\n", "1\n2\n3\n4\nfive\n6\n", "one\n2\n3\n4\nfive\n6\n", 0},
        {"side by side", "1\ntwo\n3\n4\n5\n6\n", "1\n2\nthree\n4\n5\n6\n", "1\ntwo\nthree\n4\n5\n6\n", 0},
        {"a line added at the end", "one\n2\n3\n4\n5\n6\n", base + "7\n", "one\n2\n3\n4\n5\n6\n7\n", 0},
        {"added after a changed line", "1\ntwo\n3\n4\n5\n6\n", "1\n2\nx\n3\n4\n5\n6\n",
         "1\ntwo\nx\n3\n4\n5\n6\n", 0},
        {"deletions apart", "1\n3\n4\n5\n6\n", "1\n2\n3\n4\n6\n", "1\n3\n4\n6\n", 0},
        {"the same change on both sides", "1\n2\nthree\n4\n5\n6\n", "1\n2\nthree\n4\n5\n6\n",
         "1\n2\nthree\n4\n5\n6\n", 0},
        {"the same insertion on both sides", "1\n2\nx\n3\n4\n5\n6\n", "1\n2\nx\n3\n4\n5\n6\n",
         "1\n2\nx\n3\n4\n5\n6\n", 0},
        {"the final line feed removed", "one\n2\n3\n4\n5\n6\n", "1\n2\n3\n4\n5\n6", "one\n2\n3\n4\n5\n6", 0},
        {"one line changed two ways", "1\n2\nthree\n4\n5\n6\n", "1\n2\nTHREE\n4\n5\n6\n", nullptr, 3},
        {"a line changed where the other deletes it", "1\n2\n4\n5\n6\n", "1\n2\nthree\n4\n5\n6\n", nullptr, 3},
        {"different insertions at one place", "1\n2\nx\n3\n4\n5\n6\n", "1\n2\ny\n3\n4\n5\n6\n", nullptr, 3},
        {"an insertion inside a changed range", "1\n2\nthree\nfour\n5\n6\n", "1\n2\n3\nx\n4\n5\n6\n", nullptr, 3},
    };
    for (const Case& c : cases) {
        EditMerge m = editMerge(base, c.mine, c.theirs);
        EXPECT_EQ(m.merged, c.merged != nullptr) << c.name;
        if (c.merged)
            EXPECT_EQ(m.text, c.merged) << c.name;
        else
            EXPECT_EQ(m.line, c.line) << c.name;
        // Whether a merge is refused must not depend on which side is the editor's. Only the flag
        // is compared here, not the text or the line.
        EditMerge swapped = editMerge(base, c.theirs, c.mine);
        EXPECT_EQ(swapped.merged, m.merged) << c.name << ", the sides swapped";
    }
}

TEST(EditMerge, RefusesMoreChangesThanItSearches)
{
    // No line of mine occurs in base, so the whole text counts as changed, and the extra "end"
    // line gives the other side a change too. Without it the merge would have one changed side and
    // would not have to search.
    std::string base, mine;
    for (int i = 0; i < EDIT_MERGE_MAX_CHANGES; i++) {
        base += "a" + std::to_string(i) + "\n";
        mine += "b" + std::to_string(i) + "\n";
    }
    EditMerge m = editMerge(base, mine, base + "end\n");
    EXPECT_FALSE(m.merged);
    EXPECT_EQ(m.line, 0);
    EXPECT_EQ(editMerge(base, base, mine).text, mine) << "one side's changes alone need no search";
}

static const std::string TEXT =
    "track a\n"
    "    0:00  1\n"
    "    1:00  2\n"
    "\n"
    "track b\n"
    "    0:00  5\n"
    "    1:00  6\n";

static std::string readFile(const fs::path& path)
{
    // Binary, so that the comparison is byte for byte, line feeds included. A file that cannot be
    // opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

static std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // Replaces the first occurrence, and `from` must be in the text: otherwise find gives npos and
    // replace throws. The text is a copy, so TEXT itself stays as it is.
    return text.replace(text.find(from), from.size(), to);
}

// A view of a fresh copy of TEXT (or of the text another fixture's folder
// holds), and the clock of its looks at the disk.
struct DiskFixture {
    // Members are initialised in the order declared here: dir needs owner, and path needs dir. A
    // fixture on a shared folder neither writes the text nor removes the folder, so it opens the
    // file just as the earlier fixture left it.
    bool owner;
    fs::path dir;
    std::string path;
    EditorView v;
    uint32_t now = 0;

    explicit DiskFixture(const fs::path& shared = {})
        : owner(shared.empty()), dir(owner ? runTestDir() : shared), path((dir / "text.txt").string())
    {
        if (owner)
            writeFile(path, TEXT);
        editorOpen(&v, path);
    }
    ~DiskFixture()
    {
        if (owner)
            fs::remove_all(dir);
    }
    // Moves the clock on by a whole look interval each time, so a test need not sleep between two
    // looks.
    void look() { editorLookAtDisk(&v, now += EDITOR_DISK_LOOK_MS); }
    std::string doc() const { return sync_doc_text(v.session.doc); }
    // Edits the session directly, so the view has to be refreshed afterwards. A failed ASSERT here
    // returns from setA alone; the calling test goes on.
    void setA(float value)
    {
        std::string why;
        ASSERT_TRUE(editSetValue(&v.session, "a", 0, value, &why)) << why;
        editorRefresh(&v);
    }
    // Searches all the messages still held, so a test that wants to see new ones alone clears the
    // list first.
    bool said(const std::string& part) const
    {
        for (const std::string& line : v.disk.said)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
};

static int columnOf(const EditorView& v, const std::string& name)
{
    for (size_t c = 0; c < v.columns.size(); c++)
        if (v.columns[c].name == name)
            return (int)c;
    // The tests here use the result as an index without checking it, so the name they ask for must
    // exist.
    return -1;
}

TEST(EditorDisk, AChangeOnDiskIsReadAgainAsOneUndoStepKeepingThePlace)
{
    DiskFixture f;
    f.v.row = 64;
    f.v.column = columnOf(f.v, "b");
    f.v.selecting = true;
    f.v.anchorRow = 0;
    f.v.anchorColumn = f.v.column;
    f.v.folded.insert(f.v.columns[0].group);
    // A new track ahead of the others can move the columns. The cursor and the anchor are
    // therefore checked by column name below, since an unchanged index could point at another
    // track.
    std::string theirs = "track a0\n    0:00  7\n\n" + TEXT;
    writeFile(f.path, theirs);
    f.look();
    EXPECT_EQ(f.doc(), theirs);
    EXPECT_TRUE(f.said("changed on disk and is read again"));
    EXPECT_FALSE(editDirty(f.v.session));
    EXPECT_EQ(f.v.columns[f.v.column].name, "b");
    EXPECT_EQ(f.v.columns[f.v.anchorColumn].name, "b");
    EXPECT_EQ(f.v.row, 64);
    EXPECT_TRUE(f.v.selecting);
    EXPECT_EQ(f.v.folded.count(f.v.columns[0].group), 1u);
    ASSERT_TRUE(editUndo(&f.v.session));
    EXPECT_EQ(f.doc(), TEXT);
    // The undo brings back TEXT while the file still holds the other version, so the document now
    // counts as unsaved.
    EXPECT_TRUE(editDirty(f.v.session));

    // A save of the editor's own is no change on disk.
    ASSERT_TRUE(editorSave(&f.v));
    f.v.disk.said.clear();
    f.look();
    EXPECT_TRUE(f.v.disk.said.empty());
    // The undo above used up the one step that the reading made, and this look must not add
    // another.
    EXPECT_EQ(f.v.session.undo.size(), 0u);
    EXPECT_EQ(readFile(f.path), TEXT);
}

// Another program writing the saved text again changes nothing: undoing the
// edits still brings the saved text, and the mark, back.
TEST(EditorDisk, TheSavedTextWrittenAgainLeavesTheUnsavedMarkAsItWas)
{
    DiskFixture f;
    f.setA(9);
    writeFile(f.path, TEXT);
    f.look();
    // The file again equals the text that was loaded, but the document still holds the 9, so it
    // stays dirty.
    EXPECT_TRUE(editDirty(f.v.session));
    ASSERT_TRUE(editUndo(&f.v.session));
    EXPECT_FALSE(editDirty(f.v.session));
}

TEST(EditorDisk, EditsThatDoNotOverlapTheDisksAreMergedAndLeftUnsaved)
{
    DiskFixture f;
    f.setA(9);
    std::string mine = f.doc(), theirs = TEXT + "pulse b 0..64 1 8 X...\n";
    writeFile(f.path, theirs);
    f.look();
    EXPECT_TRUE(f.said("merged, not saved yet"));
    EXPECT_EQ(f.doc(), mine + "pulse b 0..64 1 8 X...\n");
    EXPECT_EQ(readFile(f.path), theirs);
    EXPECT_TRUE(editDirty(f.v.session));
    ASSERT_TRUE(editorSave(&f.v)) << f.v.message;
    EXPECT_EQ(readFile(f.path), mine + "pulse b 0..64 1 8 X...\n");
    ASSERT_TRUE(editUndo(&f.v.session));
    // The merge is an undo step of its own, so one undo drops the added cue and keeps the author's
    // 9, even after a save.
    EXPECT_EQ(f.doc(), mine);
}

TEST(EditorDisk, OverlappingEditsWaitForTheAuthorsChoice)
{
    for (bool takeDisk : {true, false}) {
        DiskFixture f;
        f.setA(9);
        std::string mine = f.doc(), theirs = replaced(TEXT, "0:00  1", "0:00  7");
        writeFile(f.path, theirs);
        f.look();
        EXPECT_NE(editorDiskNotice(f.v).find("changed on disk where you edited too (line 2)"), std::string::npos)
            << editorDiskNotice(f.v);
        EXPECT_EQ(f.doc(), mine);
        // Both branches start from this refused save, so taking the disk's version must still be
        // possible after it.
        EXPECT_FALSE(editorSave(&f.v)) << "the first save only says why";
        EXPECT_EQ(readFile(f.path), theirs);
        if (takeDisk) {
            editorTakeDisk(&f.v);
            EXPECT_EQ(f.doc(), theirs);
            EXPECT_FALSE(editDirty(f.v.session));
            EXPECT_EQ(editorDiskNotice(f.v), "");
            ASSERT_TRUE(editUndo(&f.v.session));
            EXPECT_EQ(f.doc(), mine) << "the author's edits stay in undo";
        } else {
            EXPECT_TRUE(editorSave(&f.v)) << "the second writes the editor's over it";
            EXPECT_EQ(readFile(f.path), mine);
            EXPECT_EQ(editorDiskNotice(f.v), "");
        }
    }
}

TEST(EditorDisk, AVersionOnDiskThatDoesNotParseIsSaidAndNotWrittenOverInSilence)
{
    DiskFixture f;
    f.setA(9);
    std::string mine = f.doc(), broken = "track a\n    0:00 zero\n";
    writeFile(f.path, broken);
    f.look();
    EXPECT_NE(editorDiskNotice(f.v).find("changed on disk and does not parse (" + f.path + ":2: bad value"),
              std::string::npos)
        << editorDiskNotice(f.v);
    EXPECT_EQ(f.doc(), mine);
    EXPECT_FALSE(editorSave(&f.v));
    EXPECT_EQ(readFile(f.path), broken);

    // Mended by hand before the author chose: merged as any change.
    writeFile(f.path, TEXT + "\n");
    f.look();
    EXPECT_EQ(f.doc(), mine + "\n");
    EXPECT_EQ(editorDiskNotice(f.v), "");
}

TEST(EditorDisk, AReadOnlyFileIsReplacedOnlyWhenTheAuthorAsksAgainAndStaysReadOnly)
{
    DiskFixture f;
    fs::permissions(f.path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    f.setA(9);
    EXPECT_FALSE(editorSave(&f.v));
    EXPECT_TRUE(f.said(f.path + " is read-only; Ctrl+S again writes"));
    EXPECT_EQ(readFile(f.path), TEXT);
    EXPECT_TRUE(editorSave(&f.v)) << f.v.message;
    EXPECT_EQ(readFile(f.path), f.doc());
    // The mask keeps the read, write and execute bits and drops the set-id and sticky bits.
    EXPECT_EQ(fs::status(f.path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    f.setA(10);
    // The confirmation given above is used up by that save and does not carry over to the next
    // edit.
    EXPECT_FALSE(editorSave(&f.v)) << "every save of a read-only file asks twice";
}

TEST(EditorDisk, UnsavedEditsGoToARecoveryFileThatTheNextEditorOffers)
{
    DiskFixture f;
    EXPECT_EQ(editorKeepUnsaved(&f.v), "nothing was unsaved");
    EXPECT_FALSE(fs::exists(f.path + ".unsaved"));
    // Sets a known mode, so that the check on the recovery file does not depend on the umask.
    fs::permissions(f.path, fs::perms::owner_read | fs::perms::owner_write);
    f.setA(9);
    std::string first = f.doc();
    EXPECT_EQ(editorKeepUnsaved(&f.v), "the unsaved edits are in " + f.path + ".unsaved");
    EXPECT_EQ(readFile(f.path + ".unsaved"), first);
    EXPECT_EQ(fs::status(f.path + ".unsaved").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write) << "the recovery file is as private as the text";

    // The next editor offers it; its own unsaved edits go beside it while the
    // author has not chosen.
    DiskFixture next(f.dir);
    EditorView& v = next.v;
    EXPECT_EQ(v.disk.recovery, f.path + ".unsaved");
    EXPECT_TRUE(next.said(f.path + ".unsaved holds edits that were not saved: Ctrl+O opens them"));
    // This editor loaded TEXT from disk, so its document differs from `first`. Writing it to the
    // same recovery file would lose the edits still on offer there.
    next.setA(10);
    EXPECT_EQ(editorKeepUnsaved(&v), "the unsaved edits are in " + f.path + ".unsaved.2");
    EXPECT_EQ(readFile(f.path + ".unsaved"), first);

    editorOpenRecovery(&v);
    EXPECT_EQ(next.doc(), first);
    EXPECT_EQ(editorRecoveryOffer(v), "");
    EXPECT_TRUE(fs::exists(f.path + ".unsaved")) << "kept until the document is saved";
    ASSERT_TRUE(editorSave(&v)) << v.message;
    // Saving removes the recovery file that was opened and leaves ".unsaved.2" in place, which is
    // why the next fixture finds that one.
    EXPECT_EQ(readFile(f.path), first);
    EXPECT_FALSE(fs::exists(f.path + ".unsaved"));

    // The one left is offered next, and removed when the author asks twice.
    DiskFixture last(f.dir);
    EXPECT_EQ(last.v.disk.recovery, f.path + ".unsaved.2");
    editorDiscardRecovery(&last.v);
    EXPECT_TRUE(fs::exists(f.path + ".unsaved.2"));
    editorDiscardRecovery(&last.v);
    EXPECT_FALSE(fs::exists(f.path + ".unsaved.2"));
    EXPECT_EQ(readFile(f.path), first);
}

TEST(EditorDisk, ARecoveryFileOpensInPlaceOfATextThatDoesNotParse)
{
    DiskFixture f;
    f.setA(9);
    std::string mine = f.doc();
    ASSERT_EQ(editorKeepUnsaved(&f.v), "the unsaved edits are in " + f.path + ".unsaved");
    writeFile(f.path, "track a\n    0:00 zero\n");
    DiskFixture next(f.dir);
    ASSERT_FALSE(next.v.loadProblem.empty());
    editorOpenRecovery(&next.v);
    EXPECT_EQ(next.v.loadProblem, "");
    EXPECT_EQ(next.doc(), mine);
    // One call is enough here: the text that does not parse was already on disk when this editor
    // opened it, and did not change under its edits.
    EXPECT_TRUE(editorSave(&next.v)) << next.v.message;
    EXPECT_EQ(readFile(f.path), mine);
}
