// Author mode: the show keeps playing while its choreography and shaders are
// edited on disk, with an on-screen readout of where the music is and keys to
// loop, jump and step.
//
// The switch is the environment variable QUOB_AUTHOR, naming the folder of the
// sources (choreography.txt and the shader files); an empty value means the
// data folder beside the program. The keys, after the transport keys: Tab
// shows or hides the readout, Home and End set the loop, Delete removes it,
// digits and Return jump to a pattern, Left and Right step a frame.
#pragma once

// Reads the switch. Call before the program moves to its own folder, so that
// a relative folder counts from where the program was started.
void quobAuthorReadSwitch();
// Turns author mode on for a folder of sources (headless rendering).
void quobAuthorUseFolder(const char* folder);
// After start-up, once the tracks are bound and the shaders loaded: starts
// watching, and takes every source that differs from what was loaded. live:
// the interactive show, which reads the choreography's text beside its frames
// (a headless render reads it before its next frame) and rests while nothing
// changes (quobAuthorRest).
void quobAuthorStart(int live);
// The interactive show, after quobAuthorStart: in author mode, links to the
// timeline editor (QUOB_EDITOR=HOST:PORT, else 127.0.0.1 on the link's
// default port; see author/link.h). Headless renders never link.
void quobAuthorLinkToEditor();
// Before every frame: the link to the editor is served, changed sources take
// effect, the loop is kept. In the interactive show it also tells whether
// the frame is to be drawn or the show rests (quobAuthorRest).
void quobAuthorFrameStart();
// In the interactive show, after quobAuthorFrameStart: in author mode, with
// the music paused and nothing changed since the last frame (no window
// message, nothing from the editor, no source changed), waits instead of
// drawing the same picture again and returns 1: until a message comes, the
// editor sends something, or it is time to look at the sources (ten times a
// second) or to try the editor again. Returns 0 when the frame is to be drawn.
int quobAuthorRest();
// Before every frame of the interactive show, after quobAuthorFrameStart: in
// author mode the music pauses on the last frame before the show's end
// instead of letting the show end (Escape still ends it).
void quobAuthorStopBeforeEnd();
// After every frame, over the picture: the readout when shown, and the
// problems with the sources. Draws nothing when there is nothing to show.
void quobAuthorFrameEnd();
// After every window message, before the transport keys: linked to the
// editor, the music is put at the editor's clock for the keys to act on.
void quobAuthorBeforeKeys();
// After every window message and the transport keys: the author keys; linked
// to the editor, what the keys did to the music is sent to it. The frame
// after any message is drawn.
void quobAuthorKeys();
// Shows or hides the readout (shown when author mode starts).
void quobAuthorShowReadout(int show);
// A headless render of this many frames a second on the virtual clock: the
// readout says "rendering" at that rate instead of the silent music's state
// and a rate measured on the clock.
void quobAuthorRenderingAt(double framesPerSecond);
