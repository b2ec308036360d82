// The editor's actions on its view, as the keys, the side panel and the curve
// view call them: the notes on names, the cue panel, the curve's drag, the
// music's pause and loop, going to a pattern and typing values.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "cue_panel.h"
#include "editor.h"
#include "keys.h"
#include "sync/text_load.h"
#include "editor_text.h"

static bool hasNote(const std::vector<std::string>& notes, const std::string& part)
{
    for (const std::string& note : notes)
        if (note.find(part) != std::string::npos)
            return true;
    return false;
}

// The notes are those the show makes of the same file: a cue on a misspelled
// track is noted at its line, and a track only a cue writes is not missing.
TEST(EditorNotes, AreTheShowsOwnOnTheTracksCuesWrite)
{
    struct Case {
        const char* text;
        const char* noted;   // in a note, or null
        const char* unnoted;  // in no note, or null
    } cases[] = {
        {"track cam.fov\n    0  1\n\npulse cam.fvo 1:00..2:00 1 8 X...\n",
         "notes.txt:4: track \"cam.fvo\" is read by nothing in the show; did you mean \"cam.fov\"?", nullptr},
        {"track cam.fov\n    0  1\nwords 0 3 1:00..2:00\n", "the text leaves out (they read 0): cam.rot", ", word,"},
        {"track cam.fvo\n    0  1\n", "notes.txt:1: track \"cam.fvo\"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EditorView v;
        openText(&v, c.text);
        if (c.noted) {
            EXPECT_TRUE(hasNote(v.notes, c.noted)) << testing::PrintToString(v.notes);
        }
        if (c.unnoted) {
            EXPECT_FALSE(hasNote(v.notes, c.unnoted)) << testing::PrintToString(v.notes);
        }
        SyncDevice* show = sync_device_new("unused");
        for (const std::string& name : quobShowTrackNames())
            sync_add_track(show, name.c_str());
        std::string error;
        std::vector<std::string> showNotes;
        ASSERT_EQ(sync_load_text(show, v.path.c_str(), &error, &showNotes), 0) << error;
        sync_device_free(show);
        const size_t folder = std::filesystem::path(v.path).parent_path().string().size() + 1;
        for (const std::string& note : showNotes)
            EXPECT_TRUE(hasNote(v.notes, note.substr(folder))) << note;
        EXPECT_EQ(v.notes.size(), showNotes.size() + 1) << "and the one on the tracks left out";
    }
}

// Cursor on the cue of cam.fov at 1:00, the panel following it.
static void openCues(EditorView* v)
{
    openText(v, "track cam.fov\n    0  1\n\ntrack cam.rot\n    0  2\n    1:00 3\n\n"
                "pulse cam.fov 1:00..2:00 1 8 X...\n");
    editorMoveTo(v, 64, columnOf(*v, "cam.fov"), false);
    editorFollowCue(v);
    EXPECT_EQ(v->cue, 0);
}

TEST(EditorCuePanel, SaysTheNotesOfACueAsItIsApplied)
{
    EditorView v;
    openCues(&v);
    v.cueText = "pulse cam.fvo 1:00..2:00 1 8 X...";
    editorApplyCue(&v);
    EXPECT_EQ(v.message, "cue on line 8 changed; notes.txt:8: track \"cam.fvo\" is read by nothing in the show; "
                         "did you mean \"cam.fov\"?");
    EXPECT_TRUE(editorCell(v, columnOf(v, "cam.fvo"), 64).cued) << "the cue's track has its column";
}

// The panel holds the document's text of the cue the cursor's track has:
// after an undo, a redo or a move to another track, never a stale one.
TEST(EditorCuePanel, ShowsTheDocumentsCueAfterUndoAndAMove)
{
    EditorView v;
    openCues(&v);
    const std::string written = v.cueText;
    v.cueText = "pulse cam.fov 1:00..2:00 2 8 X...";
    editorApplyCue(&v);
    editorUndo(&v);
    editorFollowCue(&v);
    EXPECT_EQ(v.cueText, written);
    editorApplyCue(&v);
    EXPECT_EQ(v.session.doc.cues[0].text, written) << "Enter does not apply the undone text again";
    EXPECT_EQ(v.session.redo.size(), 1u);
    editorRedo(&v);
    editorFollowCue(&v);
    EXPECT_EQ(v.cueText, "pulse cam.fov 1:00..2:00 2 8 X...");

    editorMoveTo(&v, 70, columnOf(v, "cam.rot"), false);
    editorFollowCue(&v);
    EXPECT_EQ(v.cue, -1);
    EXPECT_EQ(v.cueText, "");
    editorChooseCue(&v, 0);
    EXPECT_EQ(v.cue, -1) << "a cue of another track is not chosen";
}

TEST(EditorCurveDrag, IsOneEditWhenDroppedAndNoneOnAChangedDocument)
{
    EditorView v;
    openCues(&v);
    int rot = columnOf(v, "cam.rot"), fov = columnOf(v, "cam.fov");
    editorGrabKey(&v, fov, 64);
    EXPECT_LT(v.drag.row, 0) << "a key a cue writes is not dragged";
    editorGrabKey(&v, rot, 64);
    EXPECT_EQ(v.row, 64);
    for (float value : {3.5f, 4.0f, 4.5f})
        editorDragKey(&v, value, 64);
    editorDropKey(&v);
    EXPECT_EQ(editorCell(v, rot, 64).value, 4.5f);
    EXPECT_EQ(v.session.undo.size(), 1u);
    editorUndo(&v);
    EXPECT_EQ(editorCell(v, rot, 64).value, 3.0f);

    editorGrabKey(&v, rot, 64);
    editorDragKey(&v, 9.0f, 64);
    editorRedo(&v);
    editorDropKey(&v);
    EXPECT_EQ(editorCell(v, rot, 64).value, 4.5f);
    EXPECT_EQ(v.message, "the key was not moved: the keys changed while it was dragged");
}

TEST(EditorGoTo, ClampsAPatternOfManyDigitsToTheLastRow)
{
    struct Case {
        const char* digits;
        int row;
    } cases[] = {{"3", 192}, {"119", 7616}, {"120", EDITOR_LAST_ROW}, {"999999999999999999999999", EDITOR_LAST_ROW}};
    for (const Case& c : cases) {
        EditorView v;
        openText(&v, "track a\n    0  1\n");
        editorStartGoTo(&v);
        for (const char* d = c.digits; *d; d++)
            editorType(&v, *d);
        editorEnter(&v);
        EXPECT_EQ(v.row, c.row) << c.digits;
    }
}

static SDL_Keysym keyOf(char c)
{
    SDL_Keysym key = {};
    key.sym = c >= '0' && c <= '9' ? (int)SDLK_0 + (c - '0') : c == '.' ? (int)SDLK_PERIOD : c == '-' ? (int)SDLK_MINUS : c;
    return key;
}

// Every value the grid writes, typed back on the keys, sets that value.
TEST(EditorValues, WrittenAsTheGridShowsThemTypeBack)
{
    for (float value : {0.5f, -3.25f, 2.295e-05f, -1.5e10f, 123456.0f, 1e-30f, 3e38f}) {
        std::string text = editorValueText(value);
        EditorView v;
        openText(&v, "track a\n    0  1\n");
        editorMoveTo(&v, 10, columnOf(v, "a"), false);
        for (char c : text)
            editorKey(&v, keyOf(c));
        EXPECT_EQ(v.typed, text) << "every character of it is typed";
        SDL_Keysym enter = {};
        enter.sym = SDLK_RETURN;
        editorKey(&v, enter);
        EditorCell cell = editorCell(v, columnOf(v, "a"), 10);
        EXPECT_TRUE(cell.key) << text << ": " << v.message;
        EXPECT_EQ(cell.value, strtof(text.c_str(), nullptr)) << text;
        EXPECT_NEAR(cell.value, value, fabs(value) * 1e-3) << text;
    }
}

// The soundtrack's stand-in, the test tone, on the silent device: its clock
// runs in real time.
struct EditorMusic : testing::Test {
    EditorView v;
    void SetUp() override
    {
        openText(&v, "track a\n    0  1\n");
        ASSERT_TRUE(quobAudioInitSilent(44100));
        v.transport.stream = quobAudioStreamCreateFile(QUOB_TEST_TONE);
        ASSERT_NE(v.transport.stream, 0u) << quobAudioError();
    }
    void TearDown() override
    {
        quobAudioStreamFree(v.transport.stream);
        quobAudioFree();
    }
};

TEST_F(EditorMusic, APauseLeavesTheCursorOnTheMusicsRow)
{
    editorMoveTo(&v, 10, 0, false);
    editorPlayPause(&v);
    ASSERT_TRUE(editorTransportPlaying(v.transport));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    editorPlayPause(&v);
    EXPECT_FALSE(editorTransportPlaying(v.transport));
    EXPECT_GE(v.row, 16);
    EXPECT_EQ(v.row, (int)quobMusicRow(v.transport.stream));
}

// The loop is the music's own: it goes round whether or not the editor looks.
TEST_F(EditorMusic, TheLoopWrapsTheMusicBetweenFrames)
{
    editorMoveTo(&v, 20, 0, false);
    editorMoveTo(&v, 24, 0, true);
    editorToggleLoop(&v);
    EXPECT_EQ(v.transport.loopStart, 20);
    EXPECT_EQ(v.transport.loopEnd, 25);
    editorMoveTo(&v, 20, 0, false);
    editorPlayPause(&v);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    double row = quobMusicRow(v.transport.stream);
    EXPECT_GE(row, 20);
    EXPECT_LT(row, 25);
    editorToggleLoop(&v);
    EXPECT_EQ(v.transport.loopEnd, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GE(quobMusicRow(v.transport.stream), 25) << "without the loop the music plays on";
}
