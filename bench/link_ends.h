// The live link's two ends in one process over loopback, each polled as its
// program polls it once a frame: the editor's, on a view the caller opened,
// and the show's (author mode's client) on the show's tracks.
#pragma once
#include "author/link.h"
#include "author/navigation.h"
#include "editor.h"
#include "link_server.h"
#include "sync/music.h"

struct BenchLinkEnds {
    EditorView* editor = nullptr;
    EditorLink server;
    SyncDevice* device = nullptr;
    DemoTracks tracks;
    QuobNavigation navigation;
    QuobLink show;
};

// Opens the show's silent music and polls both ends until the show is linked
// and holds every track; false (said on stderr) when they do not link.
bool benchLinkEnds(BenchLinkEnds* e, EditorView* editor, int port);
// Polls both ends until everything the editor has to send is in the show's
// tracks (after its text changed).
void benchLinkSettle(BenchLinkEnds* e);
// One edit of cam.dist at row 1536 to value, sent in the editor's frame of
// the edit, and the show's frames until its track holds it: wall ms.
double benchEditToShow(BenchLinkEnds* e, float value);
// A port of its own for each run, so that runs side by side do not collide.
int benchLinkPort();
