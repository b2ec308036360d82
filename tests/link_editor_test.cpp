// The editor's end of the live link against scripted shows on real loopback
// sockets: the test connects to the editor's port as the show does, and
// drives the editor's link once a frame as its main loop does. The editor's
// clock is given to it, so that a test may jump past a timeout. The music is
// the 10-second test tone.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

#include "author/link.h"
#include "editor.h"
#include "link_server.h"
#include "music_tone.h"
#include "platform/sys.h"
#include "sync/track.h"
#include "temp_dir.h"

static bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

static const char* const CHOREOGRAPHY = "track cam.dist\n    0:00  420  lerp\n   24:00  100\ntrack word\n    0  1\n";

// A show as the test plays it: it connects, greets and takes the editor's
// messages apart.
struct ScriptedShow {
    QuobSocket socket = QUOB_NO_SOCKET;
    SyncLinkReader reader;
    std::vector<SyncLinkMessage> got;
    std::string refused;  // why the reader refused the editor's bytes
    bool closed = false;

    ~ScriptedShow() { quobNetClose(socket); }

    void send(const std::string& bytes)
    {
        for (size_t at = 0; at < bytes.size();) {
            long sent = quobNetSend(socket, bytes.data() + at, bytes.size() - at);
            ASSERT_GE(sent, 0);
            at += (size_t)sent;
        }
    }

    void receive()
    {
        char bytes[65536];
        long count;
        while (!closed && (count = quobNetReceive(socket, bytes, sizeof bytes)) != 0) {
            closed = count < 0;
            SyncLinkMessage m;
            int read = sync_link_read(&reader, bytes, count > 0 ? (size_t)count : 0, &m, &refused);
            for (; read == 1; read = sync_link_read(&reader, "", 0, &m, &refused))
                got.push_back(m);
        }
    }

    int count(int type) const
    {
        int n = 0;
        for (const SyncLinkMessage& m : got)
            n += m.type == type;
        return n;
    }
    const SyncLinkMessage* last(int type) const
    {
        for (size_t i = got.size(); i-- > 0;)
            if (got[i].type == type)
                return &got[i];
        return nullptr;
    }
};

struct LinkEditor : testing::Test {
    std::filesystem::path dir;
    EditorView v;
    EditorLink link;
    int port = 0;
    uint32_t skew = 0;  // added to the editor's clock
    std::vector<std::unique_ptr<ScriptedShow>> shows;

    void SetUp() override
    {
        dir = runTestDir();
        writeText(CHOREOGRAPHY);
        editorOpen(&v, (dir / "choreography.txt").string());
        ASSERT_TRUE(v.loadProblem.empty()) << v.loadProblem;
        auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        std::string why;
        for (port = 20000 + (int)(ticks % 20000); !editorLinkListen(&link, "127.0.0.1:" + std::to_string(port), &why);)
            ASSERT_LT(++port, 45000) << why;
        link.log = true;
    }

    void TearDown() override
    {
        editorLinkClose(&link);
        if (v.transport.stream)
            quobMusicPause(v.transport.stream, 1);
        std::filesystem::remove_all(dir);
    }

    void writeText(const std::string& text) { std::ofstream(dir / "choreography.txt", std::ios::binary) << text; }

    uint32_t now() { return quobSysMilliseconds() + skew; }

    // Frames of the editor until done holds, for at most seconds of real
    // time; the editor's stderr meanwhile.
    std::string framesUntil(const std::function<bool()>& done, double seconds = 3)
    {
        testing::internal::CaptureStderr();
        auto start = std::chrono::steady_clock::now();
        while (!done() && std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
            editorServeLink(&v, &link, now());
            editorFollowMusic(&v);
            for (auto& show : shows)
                show->receive();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return testing::internal::GetCapturedStderr();
    }

    // A new connection to the editor's port, up.
    ScriptedShow* connect()
    {
        shows.push_back(std::make_unique<ScriptedShow>());
        ScriptedShow* show = shows.back().get();
        char why[256];
        show->socket = quobNetConnect("127.0.0.1", port, why, sizeof why);
        EXPECT_NE(show->socket, QUOB_NO_SOCKET) << why;
        for (int i = 0; i < 1000 && quobNetConnected(show->socket, why, sizeof why) == 0; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return show;
    }

    // A show that greets as the real one does (every track it reads; a key
    // when given), linked once the editor says so.
    ScriptedShow* linkShow(std::string* said = nullptr)
    {
        ScriptedShow* show = connect();
        show->send(sync_link_hello(quobShowTrackNames(), false, std::string(16, 's')));
        std::string text = framesUntil([&] { return link.stage == EDITOR_LINK_LINKED; });
        if (said)
            *said = text;
        EXPECT_EQ(link.stage, EDITOR_LINK_LINKED) << text;
        return show;
    }

    // The editor's keys of a track, as the show last took them from KEYS.
    static std::vector<TrackKey> keysOf(const ScriptedShow& show, const std::string& name)
    {
        std::vector<TrackKey> keys;
        for (const SyncLinkMessage& m : show.got)
            if (m.type == SYNC_LINK_KEYS && m.name == name)
                keys = m.keys;
        return keys;
    }

    void openMusic()
    {
        v.transport.stream = openTone();
        ASSERT_NE(v.transport.stream, 0u);
        quobMusicPause(v.transport.stream, 1);
    }
};

// While the text does not parse the show keeps the last keys it was sent: no
// KEYS go out (not even empty ones), and the status line says so; the text
// parsing again sends what changed.
TEST_F(LinkEditor, ABrokenTextSendsNoKeysAndTheShowHoldsTheLastGoodOnes)
{
    ScriptedShow* show = linkShow();
    framesUntil([&] { return show->count(SYNC_LINK_KEYS) == 31; });
    ASSERT_EQ(show->count(SYNC_LINK_KEYS), 31) << "every track the show reads";
    EXPECT_EQ(keysOf(*show, "cam.dist").size(), 2u);

    writeText("track cam.dist\n    0:00  zero\n");
    editorRetryLoad(&v);
    ASSERT_FALSE(v.loadProblem.empty());
    framesUntil([] { return false; }, 0.2);
    EXPECT_EQ(show->count(SYNC_LINK_KEYS), 31) << "nothing sent while the text does not parse";
    EXPECT_TRUE(has(editorLinkStatus(link), "the text does not parse: the show holds the last good keys"))
        << editorLinkStatus(link);

    writeText("track cam.dist\n    0:00  7\n");
    editorRetryLoad(&v);
    framesUntil([&] { return show->count(SYNC_LINK_KEYS) > 31; });
    framesUntil([] { return false; }, 0.1);
    EXPECT_EQ(show->count(SYNC_LINK_KEYS), 33) << "cam.dist and word changed; the rest the show has";
    ASSERT_EQ(keysOf(*show, "cam.dist").size(), 1u);
    EXPECT_EQ(keysOf(*show, "cam.dist")[0].value, 7.0f);
    EXPECT_TRUE(keysOf(*show, "word").empty());
    EXPECT_FALSE(has(editorLinkStatus(link), "holds"));
}

// An editor started on a text that does not parse sends no keys at all.
TEST_F(LinkEditor, AnEditorOpenedOnABrokenTextSendsNoKeys)
{
    writeText("track cam.dist\n    0:00  zero\n");
    editorRetryLoad(&v);
    ScriptedShow* show = linkShow();
    framesUntil([] { return false; }, 0.2);
    EXPECT_EQ(show->count(SYNC_LINK_KEYS), 0);
    EXPECT_TRUE(has(editorLinkStatus(link), "the show holds the last good keys"));
}

// A peer that says nothing holds the editor only until the link's timeout;
// a show that tries meanwhile is told who holds it, and links after.
TEST_F(LinkEditor, ASilentPeerIsDroppedAfterTheTimeoutAndTheNextShowLinks)
{
    ScriptedShow* silent = connect();
    framesUntil([&] { return link.stage == EDITOR_LINK_GREETING; });
    ScriptedShow* waiting = connect();
    std::string said = framesUntil([&] { return waiting->last(SYNC_LINK_REFUSE) != nullptr; });
    ASSERT_NE(waiting->last(SYNC_LINK_REFUSE), nullptr) << said;
    EXPECT_TRUE(has(waiting->last(SYNC_LINK_REFUSE)->text, "another show, at " + link.peerName + ", holds the editor"))
        << waiting->last(SYNC_LINK_REFUSE)->text;
    EXPECT_TRUE(has(said, "quob-editor: turned away the show at 127.0.0.1:")) << said;

    skew += EDITOR_LINK_REFUSALS_EVERY_MS;  // past the timeout, and the refusal said in full
    said = framesUntil([&] { return link.peer == QUOB_NO_SOCKET; });
    EXPECT_TRUE(has(said, "quob-editor: no link with the show at 127.0.0.1:")) << said;
    EXPECT_TRUE(has(said, ": the show did not greet within 5.0 s\n")) << said;
    framesUntil([&] { return silent->last(SYNC_LINK_REFUSE) != nullptr; });
    ASSERT_NE(silent->last(SYNC_LINK_REFUSE), nullptr) << "told why";
    EXPECT_EQ(silent->last(SYNC_LINK_REFUSE)->text, "the show did not greet within 5.0 s");

    std::string linkedSaid;
    linkShow(&linkedSaid);
    EXPECT_TRUE(has(linkedSaid, "quob-editor: linked to the show at 127.0.0.1:")) << linkedSaid;
}

// Refused connections are said once, then counted now and then.
TEST_F(LinkEditor, RefusalsAreSaidWithoutFlooding)
{
    linkShow();
    std::string said;
    for (int i = 0; i < 30; i++) {
        connect();
        said += framesUntil([] { return false; }, 0.01);
    }
    said += framesUntil([&] { return link.refusals.unsaid == 29; });
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    skew += EDITOR_LINK_REFUSALS_EVERY_MS;
    said = framesUntil([] { return false; }, 0.05);
    EXPECT_TRUE(has(said, "quob-editor: 29 more connections refused (the last: turned away the show at")) << said;
    EXPECT_LE(link.closing.size(), (size_t)EDITOR_LINK_MAX_CLOSING);
}

// Ten cues on one track that may make 99,998 keys each, as many as the cue
// limits allow a text: nearly a million keys reach the real show's track,
// in parts.
TEST_F(LinkEditor, TheLargestTextTheCuesMayMakeReachesTheShow)
{
    std::string text = "track cam.dist\n    0  1  lerp\n";
    for (int i = 0; i < 10; i++)
        text += "pulse cam.dist " + std::to_string(i * 533312) + ".." + std::to_string((i + 1) * 533312) +
                " 2 4 XXXX\n";
    writeText(text);
    editorRetryLoad(&v);
    ASSERT_TRUE(v.expandedGood) << v.message;
    SyncDevice* device = sync_device_new("unused");
    for (const std::string& name : quobShowTrackNames())
        sync_add_track(device, name.c_str());
    quobAudioInit(nullptr, 44100);
    HSTREAM showMusic = quobAudioStreamCreateFile(QUOB_TEST_TONE);
    QuobNavigation navigation;
    quobNavigationReset(&navigation);
    QuobLink show;
    quobLinkStart(&show, "127.0.0.1", port, device, showMusic, &navigation);
    SyncTrack* dist = device->trackList[sync_find_track(device, "cam.dist")];
    std::string said = framesUntil(
        [&] {
            quobLinkFrame(&show, quobSysMilliseconds());
            return dist->keyCount > 1;
        },
        60);
    const std::vector<TrackKey>* expected = nullptr;
    for (const SyncTextTrack& t : editorExpanded(v))
        if (t.name == "cam.dist")
            expected = &t.keys;
    ASSERT_NE(expected, nullptr);
    EXPECT_GT(expected->size(), 999000u);
    ASSERT_EQ((size_t)dist->keyCount, expected->size()) << said;
    for (size_t i = 0; i < expected->size(); i++)
        ASSERT_TRUE(dist->keyList[i].row == (*expected)[i].row && dist->keyList[i].value == (*expected)[i].value &&
                    dist->keyList[i].interpolation == (*expected)[i].interpolation)
            << "key " << i;
    EXPECT_TRUE(quobLinkIsLinked(&show));
    quobLinkStop(&show);
    quobAudioStreamFree(showMusic);
    sync_device_free(device);
}

// Playing, the editor pauses while a ROW of the show's is on its way, sent
// before the show knew of the pause: it is dropped, and the music stays
// paused; the show's next step is applied.
TEST_F(LinkEditor, AShowsRowSentBeforeItKnewOfThePauseIsIgnored)
{
    openMusic();
    editorMoveTo(&v, 50, 0, false);
    ScriptedShow* show = linkShow();
    editorPlayPause(&v);
    framesUntil([&] { return show->last(SYNC_LINK_ROW) && show->last(SYNC_LINK_ROW)->playing; });
    uint32_t playOrder = show->last(SYNC_LINK_ROW)->order;
    editorPlayPause(&v);
    framesUntil([&] { return !show->last(SYNC_LINK_ROW)->playing; });
    ASSERT_FALSE(editorTransportPlaying(v.transport));
    ASSERT_EQ(show->last(SYNC_LINK_ROW)->order, playOrder + 1);
    int pausedAt = v.row;

    struct Case {
        uint32_t order;
        bool applied;
    } cases[] = {{playOrder, false}, {playOrder + 1, false}, {playOrder + 2, true}};
    for (const Case& c : cases) {
        show->send(sync_link_row(pausedAt + 40, true, c.order));
        std::string said = framesUntil([] { return false; }, 0.2);
        EXPECT_EQ(editorTransportPlaying(v.transport), c.applied) << "order " << c.order << ": " << said;
        EXPECT_EQ(has(said, "dropped"), !c.applied) << said;
    }
    EXPECT_GE(v.row, pausedAt + 40);
}

// A newly started editor takes the show's row and loop; once the author has
// moved it, the editor's own win and the show's greeting is dropped.
TEST_F(LinkEditor, ANewEditorTakesTheShowsRowAndAMovedOneKeepsItsOwn)
{
    ScriptedShow* show = linkShow();
    show->send(sync_link_row(1000, false, 1) + sync_link_loop(990, 1010, 1));
    framesUntil([&] { return v.row == 1000 && v.transport.loopEnd == 1010; });
    EXPECT_EQ(v.row, 1000);
    EXPECT_EQ(v.transport.loopStart, 990);
    EXPECT_EQ(v.transport.loopEnd, 1010);
    framesUntil([] { return false; }, 0.1);
    EXPECT_EQ(show->count(SYNC_LINK_ROW), 0) << "the editor sends nothing back";
    EXPECT_EQ(show->count(SYNC_LINK_LOOP), 0);

    shows.clear();
    framesUntil([&] { return link.peer == QUOB_NO_SOCKET; });
    editorMoveTo(&v, 300, 0, false);
    show = linkShow();
    show->send(sync_link_row(1000, false, 1));
    framesUntil([&] { return show->count(SYNC_LINK_ROW) > 0; });
    std::string said = framesUntil([] { return false; }, 0.1);
    EXPECT_EQ(v.row, 300) << said;
    ASSERT_NE(show->last(SYNC_LINK_ROW), nullptr);
    EXPECT_EQ(show->last(SYNC_LINK_ROW)->row, 300);
    EXPECT_EQ(show->last(SYNC_LINK_ROW)->order, 1u);
    EXPECT_EQ(show->last(SYNC_LINK_LOOP)->loopEnd, 1010) << "the loop as the editor has it";
    EXPECT_TRUE(has(said, "link: ROW 1000.000000 paused from the show dropped")) << said;
}

// The show's Home/End/Delete loop the editor too, without an echo; the
// editor's L goes to the show.
TEST_F(LinkEditor, TheShowsLoopIsTheEditorsAndTheEditorsTheShows)
{
    openMusic();
    editorMoveTo(&v, 64, 0, false);
    ScriptedShow* show = linkShow();
    framesUntil([&] { return show->count(SYNC_LINK_LOOP) > 0; });
    size_t loops = show->count(SYNC_LINK_LOOP);
    show->send(sync_link_loop(128, 192, 2));
    framesUntil([&] { return v.transport.loopEnd == 192; });
    EXPECT_EQ(v.transport.loopStart, 128);
    EXPECT_TRUE(has(v.message, "the show loops over rows 128 to 191")) << v.message;
    framesUntil([] { return false; }, 0.1);
    EXPECT_EQ((size_t)show->count(SYNC_LINK_LOOP), loops) << "no echo";
    editorTransportFollow(&v.transport, 190, true);  // the editor's music loops over it too
    editorFollowMusic(&v);
    framesUntil([&] { return v.row < 190; });
    EXPECT_TRUE(v.row >= 128 && v.row < 190) << v.row;  // wrapped, however late the frame
    editorTransportFollow(&v.transport, v.row, false);

    editorMoveTo(&v, 10, 0, false);
    editorMoveTo(&v, 20, 0, true);
    editorToggleLoop(&v);
    framesUntil([&] { return (size_t)show->count(SYNC_LINK_LOOP) > loops; });
    ASSERT_NE(show->last(SYNC_LINK_LOOP), nullptr);
    EXPECT_EQ(show->last(SYNC_LINK_LOOP)->loopStart, 10);
    EXPECT_EQ(show->last(SYNC_LINK_LOOP)->loopEnd, 21);
    EXPECT_GT(show->last(SYNC_LINK_LOOP)->order, 2u);
}

// A peer's words reach the terminal escaped, on one line.
TEST_F(LinkEditor, APeersEscapesArePrintedEscaped)
{
    ScriptedShow* show = connect();
    show->send(sync_link_hello({"cam.dist", "\x1b[2J\x1b[31mred\nquob-editor: saved everything"}, false, ""));
    std::string said = framesUntil([&] { return show->last(SYNC_LINK_REFUSE) != nullptr; });
    EXPECT_FALSE(has(said, "\x1b")) << said;
    EXPECT_TRUE(has(said, "bad track name \"\\x1b[2J\\x1b[31mred\\x0aquob-editor: saved everything\"")) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// With a key, a show must prove it holds the same one before anything goes
// to it; one without it, or with another, is refused and sent no keys.
TEST_F(LinkEditor, APeerWithoutTheKeyIsRefusedBeforeAnyKeyIsSent)
{
    link.key = "sesame";
    std::string showChallenge(16, 's');
    struct Case {
        const char* what;
        bool keyed;
        std::string key;
        const char* refusal;  // "" when it links
    } cases[] = {
        {"no key", false, "", "the show holds no key, and this editor asks for one"},
        {"another key", true, "open", "the show's key is not this editor's"},
        {"the key", true, "sesame", ""},
    };
    for (const Case& c : cases) {
        ScriptedShow* show = connect();
        show->send(sync_link_hello(quobShowTrackNames(), c.keyed, showChallenge));
        std::string said = framesUntil([&] { return show->count(SYNC_LINK_HELLO) > 0 || show->closed; });
        ASSERT_EQ(show->count(SYNC_LINK_HELLO), 1) << c.what;
        const SyncLinkMessage hello = *show->last(SYNC_LINK_HELLO);
        EXPECT_TRUE(hello.keyed);
        if (c.keyed)
            show->send(sync_link_proof(sync_link_prove(c.key, SYNC_LINK_SHOW, showChallenge, hello.challenge)));
        said += framesUntil([&] { return show->last(SYNC_LINK_REFUSE) || show->count(SYNC_LINK_KEYS) == 31; });
        if (*c.refusal) {
            ASSERT_NE(show->last(SYNC_LINK_REFUSE), nullptr) << c.what << ": " << said;
            EXPECT_TRUE(has(show->last(SYNC_LINK_REFUSE)->text, c.refusal)) << c.what;
            EXPECT_EQ(show->count(SYNC_LINK_KEYS) + show->count(SYNC_LINK_PROOF), 0) << c.what;
            EXPECT_TRUE(has(said, std::string("no link with the show at 127.0.0.1:")));
            skew += EDITOR_LINK_REFUSALS_EVERY_MS;  // each said in full
        } else {
            EXPECT_EQ(show->count(SYNC_LINK_KEYS), 31) << c.what << ": " << said;
            EXPECT_EQ(link.stage, EDITOR_LINK_LINKED);
            ASSERT_EQ(show->got[1].type, SYNC_LINK_PROOF) << "the editor's proof before anything else";
            EXPECT_EQ(show->got[1].proof, sync_link_prove("sesame", SYNC_LINK_EDITOR, showChallenge, hello.challenge));
        }
    }
}

// The editor ends a show that reads nothing of what waits for it only after
// the link's timeout without progress, however much waits.
TEST_F(LinkEditor, AShowThatReadsNothingIsDroppedAfterTheTimeoutAlone)
{
    std::string text = "track cam.dist\n    0  1  lerp\n";
    for (int i = 0; i < 10; i++)
        text += "pulse cam.dist " + std::to_string(i * 533312) + ".." + std::to_string((i + 1) * 533312) + " 2 4 XXXX\n";
    writeText(text);
    editorRetryLoad(&v);
    ScriptedShow show;  // reads nothing
    char why[256];
    show.socket = quobNetConnect("127.0.0.1", port, why, sizeof why);
    show.send(sync_link_hello(quobShowTrackNames(), false, ""));
    testing::internal::CaptureStderr();
    for (int i = 0; i < 200 && (link.stage != EDITOR_LINK_LINKED || link.outgoing.empty() || i < 50); i++) {
        editorServeLink(&v, &link, now());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(link.stage, EDITOR_LINK_LINKED) << "still linked, however much waits";
    ASSERT_FALSE(link.outgoing.empty());
    EXPECT_LE(link.outgoing.size(), (size_t)SYNC_LINK_MAX_QUEUED);
    skew += SYNC_LINK_TIMEOUT_MS + 1;
    editorServeLink(&v, &link, now());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(link.peer, QUOB_NO_SOCKET);
    EXPECT_TRUE(has(said, "the link to the show at 127.0.0.1:")) << said;
    EXPECT_TRUE(has(said, "ended: the show read nothing for 5.0 s")) << said;
}

// Listening where other machines reach the editor is said, with or without a
// key; on the loopback nothing is.
TEST_F(LinkEditor, ListeningBeyondTheLoopbackIsSaid)
{
    EXPECT_EQ(editorLinkExposure(link), "");
    EXPECT_EQ(editorLinkStatus(link), "waiting for the show on 127.0.0.1:" + std::to_string(port));
    for (const char* key : {"", "sesame"}) {
        EditorLink open;
        open.key = key;
        std::string why;
        ASSERT_TRUE(editorLinkListen(&open, "0.0.0.0:" + std::to_string(port + 1), &why)) << why;
        EXPECT_TRUE(has(editorLinkExposure(open), "listening on 0.0.0.0:" + std::to_string(port + 1) +
                                                      ", which other machines reach: a show there may link"));
        EXPECT_TRUE(has(editorLinkExposure(open), *key ? "it must prove it holds the key first" : "--key makes"));
        EXPECT_TRUE(has(editorLinkStatus(open), *key ? "(open to other machines, with a key)"
                                                      : "(open to other machines, without a key)"));
        editorLinkClose(&open);
    }
}
