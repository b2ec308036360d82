// The show's side of the live link against a scripted editor on a real
// loopback socket: the test listens on a free port as the editor does, and the
// show's link connects to it. The music is the 10-second test tone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "author/link.h"
#include "common/winproc.h"
#include "music_tone.h"
#include "platform/net.h"
#include "platform/sys.h"
#include "platform/window.h"
#include "sync/track.h"

static QuobSocket listenOnFreePort(int* port)
{
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    int first = 20000 + (int)(ticks % 20000);
    for (int p = first; p < first + 200; p++) {
        char why[256];
        QuobSocket s = quobNetListen("127.0.0.1", p, why, sizeof why);
        if (s != QUOB_NO_SOCKET) {
            *port = p;
            return s;
        }
    }
    return QUOB_NO_SOCKET;
}

struct LinkShow : testing::Test {
    HSTREAM stream = 0;
    SyncDevice* device = nullptr;
    QuobNavigation navigation;
    QuobLink link;
    QuobSocket listener = QUOB_NO_SOCKET, editor = QUOB_NO_SOCKET;
    SyncLinkReader fromShow;
    std::vector<SyncLinkMessage> received;  // from the show, in order
    int port = 0;
    uint32_t order = 0;  // the scripted editor's last step of the clock

    void SetUp() override
    {
        stream = openTone();
        ASSERT_NE(stream, 0u);
        quobMusicSetRow(stream, 20);
        quobMusicPause(stream, 0);
        device = sync_device_new("unused");
        sync_add_track(device, "cam.dist");
        sync_add_track(device, "word");
        quobNavigationReset(&navigation);
        listener = listenOnFreePort(&port);
        ASSERT_NE(listener, QUOB_NO_SOCKET);
        quobLinkStart(&link, "127.0.0.1", port, device, stream, &navigation);
        link.retryMs = 100;
        link.timeoutMs = 300;
        link.log = 1;
    }

    void TearDown() override
    {
        quobLinkStop(&link);
        quobNetClose(editor);
        quobNetClose(listener);
        sync_device_free(device);
        quobMusicPause(stream, 1);
    }

    // What the show sent so far, taken apart; a refusal fails the test.
    void receive()
    {
        char bytes[4096];
        long got;
        while (editor != QUOB_NO_SOCKET && (got = quobNetReceive(editor, bytes, sizeof bytes)) > 0) {
            SyncLinkMessage m;
            std::string why;
            int read = sync_link_read(&fromShow, bytes, (size_t)got, &m, &why);
            for (; read == 1; read = sync_link_read(&fromShow, "", 0, &m, &why))
                received.push_back(m);
            EXPECT_EQ(read, 0) << why;
        }
    }

    // Frames of the show (and the editor's side: accepting, receiving) until
    // done holds, for at most seconds; the show's stderr meanwhile.
    std::string framesUntil(const std::function<bool()>& done, double seconds = 3)
    {
        testing::internal::CaptureStderr();
        auto start = std::chrono::steady_clock::now();
        while (!done() && std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
            quobLinkFrame(&link, quobSysMilliseconds());
            char peer[64];
            if (editor == QUOB_NO_SOCKET && listener != QUOB_NO_SOCKET)
                editor = quobNetAccept(listener, peer, sizeof peer);
            receive();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return testing::internal::GetCapturedStderr();
    }

    void send(const std::string& bytes)
    {
        for (size_t at = 0; at < bytes.size();) {
            long sent = quobNetSend(editor, bytes.data() + at, bytes.size() - at);
            ASSERT_GE(sent, 0);
            at += (size_t)sent;
        }
    }

    // Accepts the show, takes its HELLO and answers it.
    std::string linkUp()
    {
        received.clear();
        fromShow = SyncLinkReader{};
        std::string said = framesUntil([&] { return !received.empty(); });
        EXPECT_FALSE(received.empty()) << "no HELLO from the show";
        if (editor != QUOB_NO_SOCKET)
            send(sync_link_hello({}, false, ""));
        said += framesUntil([&] { return quobLinkIsLinked(&link); });
        return said + framesUntil([&] { return received.size() > 1; });
    }

    // The scripted editor's clock, a step of its own each time.
    std::string row(double at, bool playing) { return sync_link_row(at, playing, ++order); }
    std::string loop(int start, int end) { return sync_link_loop(start, end, ++order); }
    std::string keys(const std::string& name, const std::vector<TrackKey>& k)
    {
        return sync_link_keys(name, (uint32_t)k.size(), 0, k.data(), k.size());
    }

    bool linked()
    {
        linkUp();
        return quobLinkIsLinked(&link);
    }

    // The show's keys as the main loop gives them to it; the show's stderr.
    std::string press(WPARAM key)
    {
        testing::internal::CaptureStderr();
        quobLastMessage.message = WM_KEYDOWN;
        quobLastMessage.wParam = key;
        quobLinkBeforeKey(&link, quobSysMilliseconds());
        quobTransportKeys();
        quobNavigationKey(&navigation, stream, key);
        quobLinkAfterKey(&link, quobNavigationKeyPauses(key), quobSysMilliseconds());
        return testing::internal::GetCapturedStderr();
    }

    std::string peer() const { return "127.0.0.1:" + std::to_string(port); }
};

static bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(LinkShow, HelloBothWaysThenTheEditorsKeysClockAndLoopTakeEffect)
{
    std::string said = linkUp();
    ASSERT_TRUE(quobLinkIsLinked(&link)) << said;
    ASSERT_EQ(received[0].type, SYNC_LINK_HELLO);
    EXPECT_EQ(received[0].names, (std::vector<std::string>{"cam.dist", "word"}));
    EXPECT_FALSE(received[0].keyed);
    EXPECT_TRUE(has(said, "QUOB author: linked to the editor at " + peer() + "\n")) << said;
    EXPECT_TRUE(has(said, "QUOB author: link: HELLO version 2 (0 names)\n")) << said;
    EXPECT_FALSE(quobMusicIsPlaying(stream)) << "the show's own music is paused while linked";

    SyncTrack* dist = device->trackList[0];
    send(row(50, false) + keys("cam.dist", {{0, 1, SYNC_LERP}, {100, 3, SYNC_HOLD}}));
    said = framesUntil([&] { return dist->keyCount == 2; });
    EXPECT_EQ(quobTrackValue(dist, 50), 2.0f);
    EXPECT_NEAR(quobMusicRow(stream), 50, 0.01);
    EXPECT_TRUE(has(said, "QUOB author: link: ROW 50.00 paused\n")) << said;
    EXPECT_TRUE(has(said, "QUOB author: link: KEYS cam.dist (2 keys; 2 at row 50)\n")) << said;

    // Playing, the clock runs on in real time while the show's music stays paused.
    send(row(100, true));
    framesUntil([&] { return quobMusicRow(stream) > 100.5; });
    double first = quobMusicRow(stream);
    uint32_t since = quobSysMilliseconds();
    framesUntil([] { return false; }, 0.4);
    double ran = (quobSysMilliseconds() - since) * 0.025;  // 10 rows, give or take the last frame
    EXPECT_NEAR(quobMusicRow(stream), first + ran, 2.0);
    EXPECT_FALSE(quobMusicIsPlaying(stream));

    send(loop(1536, 1600));
    said = framesUntil([&] { return quobLoopActive(&navigation); });
    EXPECT_EQ(navigation.loopStart, 1536);
    EXPECT_EQ(navigation.loopEnd, 1600);
    EXPECT_TRUE(has(said, "QUOB author: link: LOOP 1536 to 1600\n")) << said;
    send(loop(40, 40));
    said = framesUntil([&] { return !quobLoopActive(&navigation); });
    EXPECT_FALSE(quobLoopActive(&navigation));
    EXPECT_TRUE(has(said, "LOOP 40 to 40 (no loop)")) << said;
}

// The show links where it is, playing on: its row goes to the editor first,
// and the show's clock runs until the editor says otherwise.
TEST_F(LinkShow, TheShowSendsItsRowAndLoopAsItLinksAndPlaysOn)
{
    quobNavigationKey(&navigation, stream, VK_HOME);
    navigation.hasEnd = 1;
    navigation.loopEnd = 240;
    std::string said = linkUp();
    ASSERT_TRUE(quobLinkIsLinked(&link)) << said;
    framesUntil([&] { return received.size() > 2; }, 1);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[1].type, SYNC_LINK_ROW);
    EXPECT_GE(received[1].row, 20);
    EXPECT_LT(received[1].row, 60);
    EXPECT_TRUE(received[1].playing);
    EXPECT_EQ(received[2].type, SYNC_LINK_LOOP);
    EXPECT_EQ(received[2].loopStart, navigation.loopStart);
    EXPECT_EQ(received[2].loopEnd, 240);
    EXPECT_EQ(received[1].order, 1u);
    EXPECT_EQ(received[2].order, 1u) << "one step: the row and the loop";
    double row0 = quobMusicRow(stream);
    framesUntil([] { return false; }, 0.3);
    EXPECT_GT(quobMusicRow(stream), row0 + 3) << "the clock plays on without a word from the editor";
    EXPECT_FALSE(quobMusicIsPlaying(stream));
}

TEST_F(LinkShow, TheShowsKeysSetTheClockAndGoToTheEditorWhileItsMusicStaysSilent)
{
    ASSERT_TRUE(linked());
    send(row(200, false));
    framesUntil([&] { return quobMusicRow(stream) > 199; });
    received.clear();
    struct Step {
        WPARAM key;
        int type;
        double row;  // sent, to within a hundredth
        bool playing;
    } steps[] = {
        {VK_DOWN, SYNC_LINK_ROW, 201, false},     // moves the paused clock
        {VK_RIGHT, SYNC_LINK_ROW, 201.5, false},  // a frame step
        {VK_NEXT, SYNC_LINK_ROW, 217, false},     // Page Down
        {VK_SPACE, SYNC_LINK_ROW, 217, true},     // plays the clock, not the show's own music
        {VK_RIGHT, SYNC_LINK_ROW, -1, false},     // a step pauses it a step past where it ran to
        {VK_SPACE, SYNC_LINK_ROW, -1, true},
        {VK_SPACE, SYNC_LINK_ROW, -1, false},
        {VK_HOME, 0, 0, false},                   // the loop's start alone: no loop yet, nothing sent
        {VK_NEXT, SYNC_LINK_ROW, -1, false},
        {VK_END, SYNC_LINK_LOOP, 0, false},       // now a loop: both loop over it
        {VK_DELETE, SYNC_LINK_LOOP, 0, false},
    };
    size_t sent = 0;
    for (const Step& step : steps) {
        std::string said = press(step.key);
        if (step.key == VK_DOWN) {
            EXPECT_EQ(said, "QUOB author: link: sent ROW 201.00 paused\n");
        }
        EXPECT_FALSE(quobMusicIsPlaying(stream)) << "key " << step.key;
        framesUntil([&] { return received.size() > sent; }, step.type ? 3 : 0.2);
        if (!step.type) {
            EXPECT_EQ(received.size(), sent) << "key " << step.key;
            continue;
        }
        ASSERT_EQ(received.size(), sent + 1) << "key " << step.key;
        const SyncLinkMessage& m = received[sent++];
        EXPECT_EQ(m.type, step.type) << "key " << step.key;
        EXPECT_EQ(m.order, order + sent) << "every key a step of the clock's order";
        if (step.type == SYNC_LINK_ROW && step.row >= 0) {
            EXPECT_NEAR(m.row, step.row, 0.01) << "key " << step.key;
        }
        if (step.type == SYNC_LINK_ROW) {
            EXPECT_EQ(m.playing, step.playing) << "key " << step.key;
        }
    }
    EXPECT_GT(received[4].row, 217.4) << "the clock played before the step";
    EXPECT_GT(received[6].row, received[5].row) << "and between the last two Spaces";
    EXPECT_EQ(received[8].loopEnd, (int)floor(received[7].row));
    EXPECT_EQ(received[8].loopStart, (int)floor(received[6].row));
    EXPECT_EQ(received[9].loopEnd, 0) << "Delete removes the loop on both ends";
}

// Space in the show pauses while a ROW of the editor's playing clock is on
// its way: that ROW was sent before the editor knew of the pause, and the
// show stays paused; the editor's next step applies again.
TEST_F(LinkShow, AnEditorsRowSentBeforeItKnewOfTheShowsPauseIsDropped)
{
    ASSERT_TRUE(linked());
    send(row(100, true));
    framesUntil([&] { return link.clock.playing; });
    std::string stale = sync_link_row(108, true, order);  // the editor's clock going on, unaware
    press(VK_SPACE);
    ASSERT_FALSE(link.clock.playing);
    double pausedAt = link.clock.row;
    send(stale);
    std::string said = framesUntil([] { return false; }, 0.3);
    EXPECT_FALSE(link.clock.playing) << said;
    EXPECT_NEAR(quobMusicRow(stream), pausedAt, 0.01);
    EXPECT_TRUE(has(said, "link: ROW 108.00 playing dropped: order ")) << said;
    send(row(120, false));
    framesUntil([&] { return fabs(quobMusicRow(stream) - 120) < 0.01; });
    EXPECT_NEAR(quobMusicRow(stream), 120, 0.01);
}

// The editor's own loop wraps the playing clock without a message.
TEST_F(LinkShow, TheEditorsLoopWrapsThePlayingClockWithoutAMessage)
{
    ASSERT_TRUE(linked());
    received.clear();
    send(loop(100, 104));
    send(row(103, true));
    framesUntil([] { return false; }, 0.5);
    EXPECT_GE(quobMusicRow(stream), 100);
    EXPECT_LT(quobMusicRow(stream), 104.1);
    EXPECT_TRUE(received.empty());
}

// A track too large for one message comes in parts: the show keeps its keys
// until the last part is there, and takes them all at once.
TEST_F(LinkShow, ATrackInPartsIsTakenWhenItsLastPartComes)
{
    ASSERT_TRUE(linked());
    SyncTrack* dist = device->trackList[0];
    std::vector<TrackKey> k;
    for (int i = 0; i < 150000; i++)
        k.push_back({i * 2, (float)i, SYNC_LERP});
    TrackKey old = {0, 9.0f, SYNC_HOLD};
    sync_set_keys(dist, &old, 1);
    std::string parts[3];
    for (int p = 0; p < 3; p++) {
        size_t first = (size_t)p * SYNC_LINK_KEYS_PER_PART, count = std::min(k.size() - first, (size_t)SYNC_LINK_KEYS_PER_PART);
        parts[p] = sync_link_keys("cam.dist", (uint32_t)k.size(), (uint32_t)first, k.data() + first, count);
    }
    send(parts[0] + parts[1] + row(10, false));
    framesUntil([&] { return fabs(quobMusicRow(stream) - 10) < 0.01; });
    EXPECT_EQ(dist->keyCount, 1) << "the track waits for its last part";
    send(parts[2]);
    std::string said = framesUntil([&] { return dist->keyCount > 1; });
    ASSERT_EQ(dist->keyCount, 150000) << said;
    EXPECT_EQ(dist->keyList[149999].row, 299998);
    EXPECT_EQ(quobTrackValue(dist, 299997), 149998.5f);
    EXPECT_TRUE(has(said, "link: KEYS cam.dist (150000 keys;")) << said;
}

// Each fault ends the connection with one line naming the editor and the
// fault; the show keeps its music where it was, and links again at once.
TEST_F(LinkShow, HostileEditorsEndTheLinkWithOneLineEachAndTheLinkComesBack)
{
    const std::string ended = "QUOB author: link to " + peer() + " ended: ";
    std::string wrongMagic = sync_link_hello({}, false, ""), oldVersion = wrongMagic;
    wrongMagic[12] = 'X';
    oldVersion[13] = 1;
    std::vector<TrackKey> two = {{0, 1, SYNC_HOLD}, {5, 2, SYNC_HOLD}};
    struct Case {
        const char* what;
        bool hello;          // the editor answers the show's HELLO first
        std::string bytes;   // then sends these; "close" closes the connection
        std::string line;
    } cases[] = {
        {"bad message", true, sync_link_row(std::nan(""), false, 9), ended + "ROW at row nan (0 to 16777216)"},
        {"unknown track", true, sync_link_keys("x", 0, 0, nullptr, 0), ended + "KEYS for unknown track \"x\""},
        {"wrong magic", false, wrongMagic, ended + "HELLO without the magic \"QUOBLINK\""},
        {"an editor of another version", false, oldVersion,
         ended + "HELLO of link version 1, and this end speaks version 2: run a show and an editor of the same build"},
        {"keys first", false, sync_link_keys("word", 0, 0, nullptr, 0), ended + "KEYS before HELLO"},
        {"a second hello", true, sync_link_hello({}, false, ""), ended + "a second HELLO"},
        {"a proof unasked", true, sync_link_proof(""), ended + "a PROOF out of turn"},
        {"a part out of turn", true, sync_link_keys("cam.dist", 4, 2, two.data(), 2),
         ended + "KEYS cam.dist from key 2 of 4 out of turn"},
        {"a track before the last part of another", true,
         sync_link_keys("cam.dist", 4, 0, two.data(), 2) + sync_link_keys("word", 2, 0, two.data(), 2),
         ended + "KEYS word began before the last part of cam.dist"},
        {"parts whose rows fall", true,
         sync_link_keys("cam.dist", 4, 0, two.data(), 2) + sync_link_keys("cam.dist", 4, 2, two.data(), 2),
         ended + "KEYS cam.dist: rows not increasing from one part to the next (row 0 after 5)"},
        {"stalls mid-message", true, sync_link_row(7, true, 9).substr(0, 6), ended + "a message left incomplete for 0.3 s"},
        {"says nothing", false, "", ended + "no HELLO from the editor within 0.3 s"},
        {"closes", true, "close", ended + "the editor closed the connection"},
    };
    for (const Case& c : cases) {
        std::string said = c.hello ? linkUp() : framesUntil([&] { return editor != QUOB_NO_SOCKET; });
        ASSERT_NE(editor, QUOB_NO_SOCKET) << c.what;
        ASSERT_EQ(quobLinkIsLinked(&link), c.hello) << c.what << ": " << said;
        double row = quobMusicRow(stream);
        if (c.bytes == "close") {
            quobNetClose(editor);
            editor = QUOB_NO_SOCKET;
        } else if (!c.bytes.empty()) {
            send(c.bytes);
        }
        said = framesUntil([&] { return link.state < QUOB_LINK_GREETING; });
        EXPECT_EQ(said, c.line + "\n") << c.what;
        EXPECT_FALSE(quobLinkIsLinked(&link)) << c.what;
        if (c.hello) {
            EXPECT_FALSE(quobMusicIsPlaying(stream)) << c.what;
            EXPECT_NEAR(quobMusicRow(stream), row, 0.01) << c.what << ": the show stays where it was";
        }
        quobNetClose(editor);
        editor = QUOB_NO_SOCKET;
    }
}

// With a key on either end, each proves it holds the same one before the show
// takes anything; any other pairing is refused with one line, and the
// editor's keys never reach the tracks.
TEST_F(LinkShow, AKeyIsProvedBothWaysBeforeTheShowTakesAnything)
{
    const std::string refused = "QUOB author: link to " + peer() + " refused: ";
    std::string editorChallenge(16, 'e');
    struct Case {
        const char* what;
        std::string showKey, editorKey;  // the editor proves with editorKey
        bool editorKeyed;
        std::string line;  // "" when they link
    } cases[] = {
        {"the same key", "sesame", "sesame", true, ""},
        {"another key", "sesame", "open", true, refused + "the editor's key is not QUOB_EDITOR_KEY"},
        {"an editor without a key", "sesame", "", false,
         refused + "the editor holds no key, and this show has QUOB_EDITOR_KEY (start the editor with --key)"},
        {"a show without a key", "", "sesame", true, refused + "the editor asks for a key (set QUOB_EDITOR_KEY to its --key)"},
    };
    SyncTrack* dist = device->trackList[0];
    link.log = 0;
    for (const Case& c : cases) {
        link.key = c.showKey;
        received.clear();
        fromShow = SyncLinkReader{};
        std::string said = framesUntil([&] { return !received.empty(); });
        ASSERT_FALSE(received.empty()) << c.what << ": " << said;
        EXPECT_EQ(received[0].keyed, !c.showKey.empty()) << c.what;
        std::string proof = sync_link_prove(c.editorKey, SYNC_LINK_EDITOR, received[0].challenge, editorChallenge);
        send(sync_link_hello({}, c.editorKeyed, editorChallenge) + sync_link_proof(proof) +
             keys("cam.dist", {{0, 42, SYNC_HOLD}}));
        said = framesUntil([&] { return received.size() > 1 || link.state < QUOB_LINK_GREETING; });
        if (c.line.empty()) {
            said += framesUntil([&] { return dist->keyCount == 1; });
            EXPECT_TRUE(quobLinkIsLinked(&link)) << c.what << ": " << said;
            ASSERT_EQ(received[1].type, SYNC_LINK_PROOF) << c.what;
            EXPECT_EQ(received[1].proof,
                      sync_link_prove(c.showKey, SYNC_LINK_SHOW, received[0].challenge, editorChallenge));
            EXPECT_EQ(quobTrackValue(dist, 5), 42.0f) << c.what;
            sync_set_keys(dist, nullptr, 0);
            quobLinkStop(&link);
            quobLinkStart(&link, "127.0.0.1", port, device, stream, &navigation);
            link.retryMs = 100;
            link.timeoutMs = 300;
        } else {
            EXPECT_EQ(said, c.line + "\n") << c.what;
            EXPECT_EQ(dist->keyCount, 0) << c.what << ": nothing taken";
        }
        quobNetClose(editor);
        editor = QUOB_NO_SOCKET;
    }
}

// A refusal is printed with the editor's control bytes escaped, once however
// often the show tries again.
TEST_F(LinkShow, AnEditorsRefusalIsSaidOnceAndEscaped)
{
    std::string said;
    for (int tries = 0; tries < 3; tries++) {
        said += framesUntil([&] { return editor != QUOB_NO_SOCKET; });
        send(sync_link_refuse("another show, at 10.0.0.9:5000, holds the editor\x1b[2J\n"));
        said += framesUntil([&] { return link.state < QUOB_LINK_GREETING; });
        quobNetClose(editor);
        editor = QUOB_NO_SOCKET;
    }
    EXPECT_EQ(said, "QUOB author: the editor at " + peer() +
                        " refused the link: another show, at 10.0.0.9:5000, holds the editor\\x1b[2J\\x0a\n");
}

// The editor quits; the show tries on without a word until it listens again.
TEST_F(LinkShow, TheLinkComesBackWhenTheEditorListensAgain)
{
    ASSERT_TRUE(linked());
    quobNetClose(editor);
    quobNetClose(listener);
    editor = listener = QUOB_NO_SOCKET;
    std::string said = framesUntil([] { return false; }, 0.5);
    EXPECT_EQ(said, "QUOB author: link to " + peer() + " ended: the editor closed the connection\n");

    char why[256];
    listener = quobNetListen("127.0.0.1", port, why, sizeof why);
    ASSERT_NE(listener, QUOB_NO_SOCKET) << why;
    said = linkUp();
    EXPECT_TRUE(quobLinkIsLinked(&link));
    EXPECT_TRUE(has(said, "QUOB author: linked to the editor at " + peer())) << said;
}

// The editor's name is looked up once, at the first try: one that does not
// resolve is said once, and the show goes on unlinked without looking it up
// again every second.
TEST_F(LinkShow, ANameThatDoesNotResolveIsSaidOnceAndNotLookedUpAgain)
{
    quobLinkStop(&link);
    quobLinkStart(&link, "no-such-host.invalid", port, device, stream, &navigation);
    link.retryMs = 100;
    std::string said = framesUntil([] { return false; }, 0.5);
    EXPECT_TRUE(has(said, "QUOB author: no link to no-such-host.invalid:" + std::to_string(port) + ": ")) << said;
    EXPECT_TRUE(has(said, "; author mode goes on without the editor\n")) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(link.state, QUOB_LINK_OFF);
}

// The show at rest waits on its messages and on the link's socket: either
// ends the wait at once, and only with neither does it run out. (A wait that
// missed them would last its whole ten seconds, and return 0.)
TEST(RestingWait, EndsForBytesOnTheSocketItsEndOrAMessage)
{
    int port;
    QuobSocket listener = listenOnFreePort(&port);
    ASSERT_NE(listener, QUOB_NO_SOCKET);
    char why[256], peerName[64];
    QuobSocket show = quobNetConnect("127.0.0.1", port, why, sizeof why);
    ASSERT_NE(show, QUOB_NO_SOCKET) << why;
    ASSERT_EQ(quobNetWaitReadable(listener, 10000), 1) << "the connection waits on the listener";
    QuobSocket editor = quobNetAccept(listener, peerName, sizeof peerName);
    ASSERT_NE(editor, QUOB_NO_SOCKET);
    while (quobNetConnected(show, why, sizeof why) == 0)
        quobNetWaitReadable(QUOB_NO_SOCKET, 1);

    EXPECT_EQ(quobWaitMessage(30, show), 0) << "nothing came";
    ASSERT_EQ(quobNetSend(editor, "x", 1), 1);
    EXPECT_EQ(quobWaitMessage(10000, show), 1);
    char byte;
    ASSERT_EQ(quobNetReceive(show, &byte, 1), 1);
    EXPECT_EQ(quobWaitMessage(30, show), 0) << "the byte was taken";

    quobPostMessage(nullptr, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(quobWaitMessage(10000, show), 1);
    MSG msg;
    ASSERT_TRUE(quobPeekMessage(&msg));
    EXPECT_EQ(msg.message, (UINT)WM_KEYDOWN);
    EXPECT_EQ(quobWaitMessage(30, QUOB_NO_SOCKET), 0);

    quobNetClose(editor);
    EXPECT_EQ(quobWaitMessage(10000, show), 1) << "the end of the connection";
    EXPECT_EQ(quobNetReceive(show, &byte, 1), -1);
    quobNetClose(show);
    quobNetClose(listener);
}
