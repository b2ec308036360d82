// Rendering chosen rows of the show without a display, sound or message boxes:
// the start-up of the program on an offscreen context, with the music row and
// the millisecond clock set by the caller for every frame.
#pragma once
#include <cstdint>

// Start-up at this picture size and monitor aspect (4/3, 1.6 or 16/9), with
// author mode when it was turned on before. Fatal errors go to stderr and end
// the process with status 1.
void quobStartHeadless(int width, int height, float aspect);
// Its first part: the window, the context and the capability checks. Then
// quobLoadShow and quobMusicOpenSilent (shell/startup.h, sync/music.h) finish it.
void quobOpenHeadless(int width, int height, float aspect);
// Renders the frame of this row with the clock at this time (with the author
// readout over it when that is shown) and reads the window's picture into
// rgba (width * height * 4 bytes, top row first).
void quobRenderRow(double row, uint32_t milliseconds, unsigned char* rgba);
// Renders the frame of this row with the clock at this time into the
// window's back buffer, and nothing more: the caller reads and swaps.
void quobDrawRow(double row, uint32_t milliseconds);
// The frame of this row not drawn: what carries over to later frames advances
// as if it had been (demoSkipFrame).
void quobSkipRow(double row, uint32_t milliseconds);
// Whether the frame of this row draws over the previous frame's picture
// instead of a scene of its own (demoFrameKeepsScene).
int quobRowKeepsPicture(double row);
