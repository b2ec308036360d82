#include "author/author.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "author/bitmap_font.h"
#include "author/link.h"
#include "author/navigation.h"
#include "author/readout.h"
#include "author/rebuild_timer.h"
#include "author/sources.h"
#include "author/text_panel.h"
#include "common/display.h"
#include "common/winproc.h"
#include "demo/shaders.h"
#include "platform/sys.h"
#include "platform/window.h"
#include "support/printable.h"
#include "sync/music.h"
#include "sync/track.h"

struct QuobAuthorState {
    int enabled;
    int started;
    int readout;
    std::string folder;
    QuobSources sources;
    QuobNavigation navigation;
    QuobFrameClock clock;
    double renderingFps;
    uint32_t lastFrameStart;
    QuobRebuildTimer rebuildTimer;
    std::string slowRebuild;  // what the last slow frame after a rebuild was
    QuobLink link;            // off unless the interactive show links to the editor
    int live;                 // the interactive show: it rests while nothing changes
    int drawNext;             // a message came since the last frame: the next one is drawn
    int resting;              // this round draws no frame: it waits instead
    int rested;               // rounds waited since the last frame
    int shownWidth;           // the window's drawable size at the last frame drawn
    int shownHeight;
};

static QuobAuthorState quobAuthor;

enum { QUOB_PROBLEM_LINES = 12 };
// While the show rests, the sources are looked at this often.
enum { QUOB_AUTHOR_LOOK_MS = 100 };

void quobAuthorUseFolder(const char* folder)
{
    quobAuthor.enabled = 1;
    quobAuthor.readout = 1;
    quobAuthor.folder = folder;
    quobNavigationReset(&quobAuthor.navigation);
}

void quobAuthorReadSwitch()
{
    const char* folder = getenv("QUOB_AUTHOR");
    if (!folder)
        return;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    quobAuthorUseFolder(!*folder ? "data" : error ? folder : absolute.string().c_str());
}

void quobAuthorStart(int live)
{
    if (!quobAuthor.enabled || quobAuthor.started)
        return;
    quobAuthor.started = 1;
    quobAuthor.live = live;
    quobAuthor.drawNext = 1;
    quobAuthor.sources.readBeside = live;
    if (live)
        quobAllowResize();  // the show beside the editor, at the size that suits them both
    std::error_code error;
    if (!std::filesystem::is_directory(quobAuthor.folder, error)) {
        fprintf(stderr, "QUOB author: %s is not a folder: no source is watched\n",
                quobPrintable(quobAuthor.folder).c_str());
        return;
    }
    fprintf(stderr, "QUOB author: watching %s\n", quobPrintable(quobAuthor.folder).c_str());
    quobSourcesWatch(&quobAuthor.sources, quobAuthor.folder, quobSync, demoShaderTable, DEMO_SHADER_COUNT);
    quobSourcesPoll(&quobAuthor.sources);
}

// The frame after a rebuild is judged at the start of the one after it.
static void quobSaySlowRebuild(uint32_t now)
{
    std::string slow = quobRebuildTimerCheck(&quobAuthor.rebuildTimer, now);
    if (slow.empty())
        return;
    fprintf(stderr, "QUOB author: %s\n", slow.c_str());
    fflush(stderr);
    quobAuthor.slowRebuild = slow;
}

// Shaders the poll rebuilt: the frame starting now is timed against the
// clock's average, or the last frame's time before the clock has one.
static void quobTimeRebuild(uint32_t now, double lastFrameMs)
{
    if (quobAuthor.sources.rebuilt.empty())
        return;
    std::string names;
    for (const std::string& name : quobAuthor.sources.rebuilt)
        names += (names.empty() ? "" : ", ") + name;
    double usual = quobAuthor.clock.msPerFrame > 0 ? quobAuthor.clock.msPerFrame : lastFrameMs;
    quobAuthor.slowRebuild.clear();
    quobRebuildTimerStart(&quobAuthor.rebuildTimer, names, usual, now);
}

void quobAuthorLinkToEditor()
{
    if (!quobAuthor.enabled || !quobSync)
        return;
    const char* editor = getenv("QUOB_EDITOR");
    std::string host = "127.0.0.1";
    int port = SYNC_LINK_DEFAULT_PORT;
    if (editor && !sync_link_address(editor, &host, &port)) {
        fprintf(stderr, "QUOB author: QUOB_EDITOR=\"%s\" is not HOST:PORT: no link to the editor\n",
                quobPrintable(editor).c_str());
        return;
    }
    quobLinkStart(&quobAuthor.link, host, port, quobSync, quobMusic, &quobAuthor.navigation);
}

// The editor's messages and the sources take effect. Returns whether the
// picture may have changed: the link began or ended, the editor sent
// something while linked, a source changed, a slow rebuild is to be said.
static int quobAuthorLook(uint32_t now, double lastFrameMs)
{
    QuobLink* link = &quobAuthor.link;
    int linked = quobLinkIsLinked(link);
    uint32_t arrival = link->lastArrival;
    quobLinkFrame(link, now);
    int changed = linked != quobLinkIsLinked(link) || (quobLinkIsLinked(link) && link->lastArrival != arrival);
    if (!quobAuthor.started)
        return changed;
    quobSourcesFollowEditor(&quobAuthor.sources, quobLinkIsLinked(link));
    std::string slow = quobAuthor.slowRebuild;
    quobSaySlowRebuild(now);
    quobSourcesPoll(&quobAuthor.sources);
    quobTimeRebuild(now, lastFrameMs);
    return changed || quobAuthor.sources.changed || slow != quobAuthor.slowRebuild;
}

// The music plays, on its own or on the editor's clock.
static int quobAuthorPlaying()
{
    if (quobLinkIsLinked(&quobAuthor.link))
        return quobAuthor.link.clock.playing;
    return quobMusicIsPlaying(quobMusic);
}

// Whether the window has another size than at the last frame drawn: a resize
// reaches the window procedure without passing the main loop on some systems.
static int quobAuthorResized()
{
    int width, height;
    float letterbox;
    quobWindowShape(&width, &height, &letterbox);
    int resized = width != quobAuthor.shownWidth || height != quobAuthor.shownHeight;
    quobAuthor.shownWidth = width;
    quobAuthor.shownHeight = height;
    return resized;
}

void quobAuthorFrameStart()
{
    uint32_t now = quobSysMilliseconds();
    double lastFrameMs = quobAuthor.clock.started ? (double)(uint32_t)(now - quobAuthor.lastFrameStart) : 0;
    int changed = quobAuthorLook(now, lastFrameMs);
    changed |= quobAuthorResized();
    quobAuthor.resting = quobAuthor.live && !changed && !quobAuthor.drawNext && !quobAuthorPlaying();
    if (quobAuthor.resting) {
        quobAuthor.rested++;
        return;
    }
    quobAuthor.drawNext = 0;
    quobAuthor.lastFrameStart = now;
    if (quobAuthor.rested)
        quobFrameClockResume(&quobAuthor.clock, now);
    else
        quobFrameClockTick(&quobAuthor.clock, now);
    quobAuthor.rested = 0;
    if (quobAuthor.started)
        quobNavigationFrame(&quobAuthor.navigation, quobMusic);
}

// Until the link's next try to connect, or at once while a connection is
// made or bytes wait to be sent; bytes from the editor end the wait early.
static uint32_t quobAuthorRestMs(const QuobLink* l, uint32_t now)
{
    if (l->state == QUOB_LINK_CONNECTING || !l->out.empty())
        return QUOB_WAIT_SLICE_MS;
    uint32_t since = now - l->stateSince;
    if (l->state == QUOB_LINK_WAITING)
        return since >= l->retryMs ? 0 : std::min<uint32_t>(l->retryMs - since, QUOB_AUTHOR_LOOK_MS);
    return QUOB_AUTHOR_LOOK_MS;
}

int quobAuthorRest()
{
    if (!quobAuthor.resting)
        return 0;
    const QuobLink* l = &quobAuthor.link;
    QuobSocket socket = l->state >= QUOB_LINK_GREETING ? l->socket : (QuobSocket)QUOB_NO_SOCKET;
    quobWaitMessage(quobAuthorRestMs(l, quobSysMilliseconds()), socket);
    return 1;
}

void quobAuthorStopBeforeEnd()
{
    if (quobAuthor.enabled)
        quobNavigationStopBefore(&quobAuthor.navigation, quobMusic, QUOB_SHOW_END_ROW);
}

static const char* quobTransportName()
{
    if (quobLinkIsLinked(&quobAuthor.link))
        return quobAuthor.link.clock.playing ? "playing (editor)" : "paused (editor)";
    switch (quobAudioIsActive(quobMusic)) {
    case QUOB_AUDIO_PLAYING: return "playing";
    case QUOB_AUDIO_PAUSED: return "paused";
    case QUOB_AUDIO_STALLED: return "stalled";
    default: return "stopped";
    }
}

static std::vector<QuobTextLine> quobReadoutPanel()
{
    double row = quobMusicRow(quobMusic);
    QuobReadoutState state = {row,
                              quobTransportName(),
                              &quobAuthor.clock,
                              quobTrackInt(quobTracks.fxnum, row),
                              quobTrackInt(quobTracks.leiska, row),
                              &quobAuthor.navigation,
                              quobSync,
                              quobAuthor.renderingFps};
    std::vector<QuobTextLine> lines;
    for (const std::string& text : quobReadoutLines(state))
        lines.push_back(QuobTextLine{text, 1.0f, 1.0f, 1.0f});
    for (size_t i = 0; i < 3 && i < lines.size(); i++)
        lines[i].b = 0.55f;  // position, speed and loop in yellow above the white tracks
    return lines;
}

// The sources' problems and notes, then the last slow frame after a rebuild.
static std::vector<std::string> quobAuthorProblems()
{
    std::vector<std::string> problems = quobSourcesProblems(&quobAuthor.sources);
    if (!quobAuthor.slowRebuild.empty())
        problems.push_back(quobAuthor.slowRebuild);
    return problems;
}

// Every line of the standing problems, cut to the width of the picture.
static std::vector<QuobTextLine> quobProblemPanel(int columns)
{
    std::vector<QuobTextLine> lines;
    for (const std::string& problem : quobAuthorProblems()) {
        std::istringstream text(problem);
        std::string line;
        while (std::getline(text, line))
            lines.push_back(QuobTextLine{line.substr(0, (size_t)std::max(columns, 8)), 1.0f, 0.45f, 0.35f});
    }
    if (lines.size() > QUOB_PROBLEM_LINES) {
        lines.resize(QUOB_PROBLEM_LINES);
        lines.back() = QuobTextLine{"... (the rest on stderr)", 1.0f, 0.45f, 0.35f};
    }
    return lines;
}

// The readout at the top left of the picture, the problems at its bottom; the
// letters grow with the picture, one pixel for every 360 lines.
void quobAuthorFrameEnd()
{
    int typing = quobAuthor.navigation.typed[0] != 0;
    int troubled = quobAuthor.started && !quobAuthorProblems().empty();
    if (!quobAuthor.readout && !typing && !troubled)
        return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    int scale = std::max(1, viewport[3] / 360);
    std::vector<QuobTextLine> readout;
    if (quobAuthor.readout)
        readout = quobReadoutPanel();
    else if (typing)
        readout.push_back(QuobTextLine{std::string("pattern ") + quobAuthor.navigation.typed + "_", 1, 1, 0.55f});
    quobDrawTextPanel(readout, 0, 0, scale);
    if (!troubled)
        return;
    std::vector<QuobTextLine> problems = quobProblemPanel(viewport[2] / (QUOB_CELL_WIDTH * scale) - 2);
    int width, height;
    quobTextPanelSize(problems, scale, &width, &height);
    quobDrawTextPanel(problems, 0, viewport[3] - height, scale);
}

void quobAuthorBeforeKeys()
{
    if (quobAuthor.enabled && quobLastMessage.message == WM_KEYDOWN)
        quobLinkBeforeKey(&quobAuthor.link, quobSysMilliseconds());
}

void quobAuthorKeys()
{
    quobAuthor.drawNext = 1;
    if (!quobAuthor.enabled || quobLastMessage.message != WM_KEYDOWN)
        return;
    WPARAM key = quobLastMessage.wParam;
    if (key == VK_TAB)
        quobAuthor.readout = !quobAuthor.readout;
    else
        quobNavigationKey(&quobAuthor.navigation, quobMusic, key);
    quobLinkAfterKey(&quobAuthor.link, quobNavigationKeyPauses(key), quobSysMilliseconds());
}

void quobAuthorShowReadout(int show)
{
    quobAuthor.readout = show;
}

void quobAuthorRenderingAt(double framesPerSecond)
{
    quobAuthor.renderingFps = framesPerSecond;
}
