#include "key_help.h"

const EditorKeyHelp editorKeyHelp[] = {
    {"arrows, PgUp/PgDn, Home/End", "move"},
    {"Shift + move, mouse drag", "select a block"},
    {"digits . - e then Enter", "set a key"},
    {"I", "hold, lerp, ease, square"},
    {"Shift+I", "new keys' interpolation"},
    {"[ / ] (Shift: halve / double); H", "edit step; to the next hit"},
    {"R / Shift+R, click the strip", "drum line of new cues"},
    {"P / Shift+P; W", "pulse (groove only); words"},
    {"Alt+Up / Alt+Down", "nudge keys or cue amount"},
    {"Alt+Left / Alt+Right", "nudge cue decay"},
    {"  with Shift / Ctrl", "coarse / fine step"},
    {"Delete", "remove the key (or block's); a cue: twice"},
    {"Ctrl+C / X / V", "copy / cut / paste"},
    {"Insert / Ctrl+Delete", "insert / delete a row"},
    {"Ctrl+G, digits, Enter", "go to a pattern"},
    {"Ctrl+G, digits, Shift+Enter", "select through the pattern"},
    {"Ctrl+Shift+Down", "select to the section's end"},
    {"Ctrl+Left / Ctrl+Right", "first / last column"},
    {"Ctrl+Up / Ctrl+Down", "previous / next section"},
    {"Ctrl+B; F2 / Shift+F2", "bookmark; next / previous"},
    {"F", "fold or open the group"},
    {"Ctrl+Minus / Ctrl+Equals", "narrower / wider columns"},
    {"Space", "play / pause the music"},
    {"L", "loop the block's rows (none)"},
    {"Ctrl+Z / Ctrl+Y", "undo / redo"},
    {"Ctrl+S", "save"},
    {"Ctrl+R", "take the file's version on disk"},
    {"Ctrl+O / Ctrl+D twice", "open / remove a recovery file"},
};

const size_t editorKeyHelpCount = sizeof editorKeyHelp / sizeof editorKeyHelp[0];
