// Start-up, the main loop, the frame step and the orderly exit.
#pragma once

// The whole run: start-up, the message loop, exit. Returns the exit status.
int quobMain();
// Dialog, bootstrap window, capability checks and the final window.
void quobInit();
// quobInit after the dialog: the windows and the capability checks.
void quobInitDisplay();
// The show's resources with the loading bar, the black pause and the warm-up.
void quobLoadShow();
// quobInit, the demo's resources, the black pause, then the soundtrack.
void quobStartup();
// Until quobQuitCount is non-zero: handles one waiting message at a time, and
// renders a frame only when none is waiting. Messages queued during start-up are
// therefore all handled before the first frame.
void quobMainLoop();
// Renders and presents one frame; in author mode, while the show is paused
// and nothing changes, waits instead (quobAuthorRest).
void quobFrame();
void quobExit();
