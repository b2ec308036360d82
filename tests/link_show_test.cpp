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
            send(sync_link_hello({}));
        return said + framesUntil([&] { return quobLinkIsLinked(&link); });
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
    EXPECT_TRUE(has(said, "QUOB author: linked to the editor at " + peer() + "\n")) << said;
    EXPECT_TRUE(has(said, "QUOB author: link: HELLO version 1 (0 names)\n")) << said;
    EXPECT_FALSE(quobMusicIsPlaying(stream)) << "the show's own music is paused while linked";

    SyncTrack* dist = device->trackList[0];
    send(sync_link_row(50, false) + sync_link_keys("cam.dist", {{0, 1, SYNC_LERP}, {100, 3, SYNC_HOLD}}));
    said = framesUntil([&] { return dist->keyCount == 2; });
    EXPECT_EQ(quobTrackValue(dist, 50), 2.0f);
    EXPECT_NEAR(quobMusicRow(stream), 50, 0.01);
    EXPECT_TRUE(has(said, "QUOB author: link: ROW 50.00 paused\n")) << said;
    EXPECT_TRUE(has(said, "QUOB author: link: KEYS cam.dist (2 keys; 2 at row 50)\n")) << said;

    // Playing, the clock runs on in real time while the show's music stays paused.
    send(sync_link_row(100, true));
    framesUntil([&] { return quobMusicRow(stream) > 100.5; });
    double first = quobMusicRow(stream);
    uint32_t since = quobSysMilliseconds();
    framesUntil([] { return false; }, 0.4);
    double ran = (quobSysMilliseconds() - since) * 0.025;  // 10 rows, give or take the last frame
    EXPECT_NEAR(quobMusicRow(stream), first + ran, 2.0);
    EXPECT_FALSE(quobMusicIsPlaying(stream));

    send(sync_link_loop(1536, 1600));
    said = framesUntil([&] { return quobLoopActive(&navigation); });
    EXPECT_EQ(navigation.loopStart, 1536);
    EXPECT_EQ(navigation.loopEnd, 1600);
    EXPECT_TRUE(has(said, "QUOB author: link: LOOP 1536 to 1600\n")) << said;
    send(sync_link_loop(40, 40));
    said = framesUntil([&] { return !quobLoopActive(&navigation); });
    EXPECT_FALSE(quobLoopActive(&navigation));
    EXPECT_TRUE(has(said, "LOOP 40 to 40 (no loop)")) << said;
}

TEST_F(LinkShow, TheShowsKeysSetTheClockAndGoToTheEditorWhileItsMusicStaysSilent)
{
    ASSERT_TRUE(linked());
    send(sync_link_row(200, false));
    framesUntil([&] { return quobMusicRow(stream) > 199; });
    received.clear();
    struct Step {
        WPARAM key;
        double row;  // sent, to within a hundredth
        bool playing;
    } steps[] = {
        {VK_DOWN, 201, false},      // moves the paused clock
        {VK_RIGHT, 201.5, false},   // a frame step
        {VK_NEXT, 217, false},      // Page Down
        {VK_SPACE, 217, true},      // plays the clock, not the show's own music
        {VK_RIGHT, -1, false},      // a step pauses it a step past where it ran to
        {VK_SPACE, -1, true},
        {VK_SPACE, -1, false},
        {VK_HOME, -1, false},       // sets the loop: nothing moves, nothing is sent
    };
    size_t sent = 0;
    for (const Step& step : steps) {
        std::string said = press(step.key);
        if (step.key == VK_DOWN) {
            EXPECT_EQ(said, "QUOB author: link: sent ROW 201.00 paused\n");
        }
        EXPECT_FALSE(quobMusicIsPlaying(stream)) << "key " << step.key;
        framesUntil([&] { return received.size() > sent; }, step.key == VK_HOME ? 0.2 : 3);
        if (step.key == VK_HOME) {
            EXPECT_EQ(received.size(), sent) << "the loop's start alone sends nothing";
            continue;
        }
        ASSERT_EQ(received.size(), sent + 1) << "key " << step.key;
        const SyncLinkMessage& m = received[sent++];
        EXPECT_EQ(m.type, SYNC_LINK_ROW);
        if (step.row >= 0) {
            EXPECT_NEAR(m.row, step.row, 0.01) << "key " << step.key;
        }
        EXPECT_EQ(m.playing, step.playing) << "key " << step.key;
    }
    EXPECT_GT(received[4].row, 217.4) << "the clock played before the step";
    EXPECT_GT(received[6].row, received[5].row) << "and between the last two Spaces";
}

// The editor's own loop wraps the clock on both sides without a message; a
// loop of the show's own keys, which the editor does not know, is sent.
TEST_F(LinkShow, TheLoopWrapsThePlayingClockAndOnlyTheShowsOwnLoopIsSent)
{
    ASSERT_TRUE(linked());
    send(sync_link_loop(100, 104) + sync_link_row(103, true));
    framesUntil([] { return false; }, 0.5);
    EXPECT_GE(quobMusicRow(stream), 100);
    EXPECT_LT(quobMusicRow(stream), 104.1);
    EXPECT_EQ(received.size(), 1u) << "the show's HELLO alone";

    navigation.loopEnd = 110;
    framesUntil([&] { return received.size() > 1; }, 1);
    ASSERT_GT(received.size(), 1u);
    EXPECT_EQ(received[1].type, SYNC_LINK_ROW);
    EXPECT_GE(received[1].row, 100);
    EXPECT_LT(received[1].row, 101);
    EXPECT_TRUE(received[1].playing);
}

// Each fault ends the connection with one line naming the editor and the
// fault; the show keeps its music where it was, and links again at once.
TEST_F(LinkShow, HostileEditorsEndTheLinkWithOneLineEachAndTheLinkComesBack)
{
    const std::string ended = "QUOB author: link to " + peer() + " ended: ";
    std::string wrongMagic = sync_link_hello({});
    wrongMagic[12] = 'X';
    struct Case {
        const char* what;
        bool hello;          // the editor answers the show's HELLO first
        std::string bytes;   // then sends these; "close" closes the connection
        std::string line;
    } cases[] = {
        {"bad message", true, sync_link_row(std::nan(""), false), ended + "ROW at row nan (0 to 16777216)"},
        {"unknown track", true, sync_link_keys("x", {}), ended + "KEYS for unknown track \"x\""},
        {"wrong magic", false, wrongMagic, ended + "HELLO without the magic \"QUOBLINK\""},
        {"keys first", false, sync_link_keys("word", {}), ended + "KEYS before HELLO"},
        {"a second hello", true, sync_link_hello({}), ended + "a second HELLO"},
        {"stalls mid-message", true, sync_link_row(7, true).substr(0, 6), ended + "a message left incomplete for 0.3 s"},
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
