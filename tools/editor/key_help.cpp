/*
 * Holds the editor's key list as constant text, with its length beside it for readers that see
 * only the unsized declaration. Nothing here binds a key: editorKey and its helpers decide what a
 * press does, so a change there needs its line here changed by hand.
 */
#include "key_help.h"

const EditorKeyHelp editorKeyHelp[] = {
    {"arrows, PgUp/PgDn, Home/End", "move"},
    {"Shift + move, mouse drag", "select a block"},
    {"digits . - e then Enter", "set a key"},
    {"I", "hold, lerp, ease, square"},
    {"Delete", "remove the key (or block's)"},
    {"Ctrl+C / X / V", "copy / cut / paste"},
    {"Insert / Ctrl+Delete", "insert / delete a row"},
    {"Ctrl+G, digits, Enter", "go to a pattern"},
    {"Ctrl+Up / Ctrl+Down", "previous / next section"},
    {"Ctrl+B; F2 / Shift+F2", "bookmark; next / previous"},
    {"F", "fold or open the group"},
    {"/ name Enter (Esc: none)", "filter the columns"},
    {"Backspace", "take back filter, fold"},
    {"Ctrl+[ / Ctrl+], Ctrl+wheel", "rows a line: 1 to 64"},
    {"wheel; overview click", "scroll the view only"},
    {"Ctrl+F", "view follows music"},
    {"curve: click a name", "that curve alone"},
    {"curve: drag a key", "row, value (Shift: hit)"},
    {"Ctrl+Minus / Ctrl+Equals", "narrower / wider columns"},
    {"Space", "play / pause the music"},
    {"L", "loop the block's rows (none)"},
    {"Ctrl+Z / Ctrl+Y", "undo / redo"},
    {"Ctrl+S", "save"},
    {"Ctrl+R", "take the file's version on disk"},
    {"Ctrl+O / Ctrl+D twice", "open / remove a recovery file"},
};

// Taken from the array, so it follows added lines; it has to stand where the array's size is
// known.
const size_t editorKeyHelpCount = sizeof editorKeyHelp / sizeof editorKeyHelp[0];
