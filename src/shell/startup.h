// Start-up, the main loop, the frame step and the orderly exit.
#pragma once

// The whole run: start-up, the message loop, exit. Returns the exit status.
int quobMain();
// Dialog, bootstrap window, capability checks and the final window.
void quobInit();
// quobInit, the demo's resources, the black pause, then the soundtrack.
void quobStartup();
// Renders and presents one frame.
void quobFrame();
void quobExit();
