// quob-editor: the timeline editor of the show's choreography.
//
//     quob-editor [--listen HOST:PORT] [--key KEY] [CHOREOGRAPHY.txt]
//
// The file is by default the repository's data/choreography.txt. The editor
// listens for the show in author mode on 127.0.0.1:4884 (--listen chooses
// another address and port, 0.0.0.0 for a show on another machine) and keeps
// it in step: the keys as they are edited, the music's clock and the loop.
// With --key (or QUOB_EDITOR_KEY), a show links only once it has proved it
// holds the same key.
//
// One column per track the show reads, one line per row, the keys with their
// interpolation and the values between them, the soundtrack's level and drum
// hits beside the rows, a curve view of the chosen tracks, and the cue lines
// in a side panel. Keys are edited by keyboard (the list is in the side
// panel); Ctrl+S writes the text back, keeping everything else as it was.
// A change another program makes to the file is read or merged; SIGTERM,
// SIGHUP and SIGINT keep unsaved edits in a recovery file beside it.
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "key_help.h"
#include "keys.h"
#include "link_server.h"
#include "platform/signals.h"
#include "platform/sys.h"
#include "recovery.h"
#include "redraw.h"
#include "support/printable.h"
#include "sync/music.h"
#include "window.h"

// A close with unsaved edits is only a warning the first time.
static bool mayQuit(EditorView* v, bool* warned)
{
    if (!editDirty(v->session) || *warned)
        return true;
    *warned = true;
    v->message = "unsaved edits: Ctrl+S saves them; close again to leave without saving";
    return false;
}

// One round of events; false when the editor is to end. input tells
// whether any came.
static bool handleEvents(EditorView* v, bool* warned, bool* input)
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        *input = true;
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_QUIT && mayQuit(v, warned))
            return false;
        if (e.type == SDL_KEYDOWN && !ImGui::GetIO().WantTextInput)
            editorKey(v, e.key.keysym);
    }
    return true;
}

// What happened to the file, on stderr too; told holds the last line said.
static void tellFileEvents(EditorView* v, std::string* told)
{
    for (const std::string& line : v->disk.said)
        fprintf(stderr, "quob-editor: %s\n", quobPrintable(*told = line).c_str());
    v->disk.said.clear();
}

// The message line on stderr too, once each time it changes (a line the
// file's events said already is not said again).
static void tellMessage(const EditorView& v, std::string* told)
{
    if (v.message == *told)
        return;
    *told = v.message;
    if (!v.message.empty())
        fprintf(stderr, "quob-editor: %s\n", quobPrintable(v.message).c_str());
}

static EditorLinkWait linkWait(const EditorLink& link)
{
    if (!link.outgoing.empty() || !link.sending.empty())
        return EDITOR_LINK_BUSY;
    return link.peer != QUOB_NO_SOCKET ? EDITOR_LINK_CONNECTED : EDITOR_LINK_QUIET;
}

// The soundtrack beside the program, played on the default output (silent,
// with a note, when there is none).
static void openMusic(EditorView* v)
{
    if (!quobAudioInit(nullptr, 44100) || !(v->transport.stream = quobAudioStreamCreateFile(QUOB_SOUNDTRACK))) {
        fprintf(stderr, "quob-editor: no music: %s\n", quobAudioError());
        return;
    }
    quobAudioStart();
}

static void openLink(EditorLink* link, const std::string& address, const std::string& key, EditorView* v)
{
    std::string why;
    link->key = key;
    if (!editorLinkListen(link, address, &why)) {
        fprintf(stderr, "quob-editor: no link to the show: %s\n", quobPrintable(why).c_str());
        return;
    }
    fprintf(stderr, "quob-editor: waiting for the show on %s\n", link->address.c_str());
    std::string exposure = editorLinkExposure(*link);
    if (exposure.empty())
        return;
    fprintf(stderr, "quob-editor: %s\n", exposure.c_str());
    v->message = exposure;
}

static int run(const std::string& path, const std::string& address, const std::string& key)
{
    EditorView v;
    editorOpen(&v, path);
    if (!v.loadProblem.empty())
        fprintf(stderr, "quob-editor: %s\n", quobPrintable(v.loadProblem).c_str());
    std::string told;
    tellFileEvents(&v, &told);
    EditorWindow w;
    if (!editorOpenWindow(&w, "QUOB editor - " + path, 1280, 760)) {
        fprintf(stderr, "quob-editor: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    musicStripOpen(&v.music, QUOB_EDITOR_STRUCTURE, QUOB_SOUNDTRACK);
    if (!v.music.problem.empty())
        fprintf(stderr, "quob-editor: no sections or drum hits: %s\n", quobPrintable(v.music.problem).c_str());
    openMusic(&v);
    EditorLink link;
    openLink(&link, address, key, &v);
    told = v.message;  // said by openLink
    bool warned = false, input = false;
    int ending = 0;
    EditorRedraw redraw;
    while (!(ending = quobEndSignal()) && handleEvents(&v, &warned, &input)) {
        editorLookAtDisk(&v, SDL_GetTicks());
        tellFileEvents(&v, &told);
        tellMessage(v, &told);
        editorServeLink(&v, &link, SDL_GetTicks());
        told = v.message;  // the link says its own
        editorFollowMusic(&v);
        v.linkStatus = editorLinkStatus(link);
        if (editorRedrawDue(&redraw, v, input))
            editorPresent(&w, &v);
        input = false;
        if (int wait = editorRedrawWaitMs(redraw, v, linkWait(link)))
            SDL_WaitEventTimeout(nullptr, wait);
    }
    if (ending)
        fprintf(stderr, "quob-editor: %s: %s\n", quobSignalName(ending), quobPrintable(editorKeepUnsaved(&v)).c_str());
    editorLinkClose(&link);
    musicStripClose(&v.music);
    if (v.transport.stream)
        quobAudioStreamFree(v.transport.stream);
    quobAudioFree();
    editorCloseWindow(&w);
    if (ending)
        quobEndBySignal(ending);
    return 0;
}

static const char USAGE[] = "usage: quob-editor [--listen HOST:PORT] [--key KEY] [CHOREOGRAPHY.txt]\n";

static int usage()
{
    fputs(USAGE, stderr);
    fputs("quob-editor --help: the options and the keys\n", stderr);
    return 2;
}

// --help: the usage, the options and the keys, on stdout.
static int help()
{
    printf("%s\n", USAGE);
    printf("The timeline editor of the show's choreography (by default %s).\n\n", QUOB_EDITOR_CHOREOGRAPHY);
    printf("options:\n"
           "  --listen HOST:PORT  where the show in author mode links to the editor\n"
           "                      (default 127.0.0.1:%d; :PORT or PORT alone: the loopback)\n"
           "  --key KEY           a key the show must hold to link (also QUOB_EDITOR_KEY)\n"
           "  --help              this text\n\n",
           (int)SYNC_LINK_DEFAULT_PORT);
    printf("keys:\n");
    for (size_t i = 0; i < editorKeyHelpCount; i++)
        printf("  %-30s %s\n", editorKeyHelp[i].keys, editorKeyHelp[i].effect);
    return 0;
}

int main(int argc, char** argv)
{
    std::string address = "127.0.0.1:" + std::to_string(SYNC_LINK_DEFAULT_PORT), file = QUOB_EDITOR_CHOREOGRAPHY;
    const char* keyVariable = getenv("QUOB_EDITOR_KEY");
    std::string key = keyVariable ? keyVariable : "";
    int files = 0;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h")
            return help();
        if (a == "--listen" && i + 1 < argc)
            address = argv[++i];
        else if (a == "--key" && i + 1 < argc)
            key = argv[++i];
        else if (a.empty() || a[0] == '-' || files++)
            return usage();
        else
            file = a;
    }
    quobCatchEndSignals();
    std::error_code error;
    std::string path = std::filesystem::absolute(file, error).string();
    // The soundtrack is in data/ beside the program.
    if (!quobSysEnterProgramFolder()) {
        fprintf(stderr, "quob-editor: cannot find the program's folder\n");
        return 1;
    }
    return run(path, address, key);
}
