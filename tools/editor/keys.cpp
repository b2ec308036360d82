/*
 * Routes a key press to one action of the editor. editorKey offers it to a chain of handlers that
 * return true when they took it, and the first to do so ends the chain. The order is therefore
 * part of the behaviour: typing a filter comes before everything else, Alt and Ctrl chords before
 * plain moves, and the characters of a number before the letters of the rhythm. What none of them
 * takes falls to the switch in editorKey.
 */
#include "keys.h"

#include <algorithm>

#include "grid_cues.h"
#include "nudge.h"
#include "recovery.h"
#include "sync/music.h"

static bool control(const SDL_Keysym& key)
{
    return (key.mod & KMOD_CTRL) != 0;
}

static bool shift(const SDL_Keysym& key)
{
    return (key.mod & KMOD_SHIFT) != 0;
}

static bool alt(const SDL_Keysym& key)
{
    return (key.mod & KMOD_ALT) != 0;
}

// Alt with an arrow: Up/Down nudge the block's keys or its cues' amount,
// Left/Right the cues' decay; Shift makes the step coarse, Ctrl fine.
static bool nudgeKey(EditorView* v, const SDL_Keysym& key)
{
    // Alt with a key other than an arrow goes on to the later handlers, which do not look at Alt.
    if (!alt(key))
        return false;
    // Shift is tested first, so Shift and Ctrl together give the coarse step.
    int size = shift(key) ? EDIT_NUDGE_COARSE : control(key) ? EDIT_NUDGE_FINE : EDIT_NUDGE_NORMAL;
    switch (key.sym) {
    case SDLK_UP: editorNudge(v, 1, size, false); return true;
    case SDLK_DOWN: editorNudge(v, -1, size, false); return true;
    case SDLK_RIGHT: editorNudge(v, 1, size, true); return true;
    case SDLK_LEFT: editorNudge(v, -1, size, true); return true;
    default: return false;
    }
}

// The first or last column shown.
static int endColumn(const EditorView& v, bool last)
{
    // Folding can hide columns, so the ends come from the visible ones; with none visible the
    // answer is column 0.
    std::vector<int> visible = editorVisibleColumns(v.columns, v.folded);
    return visible.empty() ? 0 : last ? visible.back() : visible.front();
}

// The cursor keys; true when the key was one.
static bool moveKey(EditorView* v, const SDL_Keysym& key)
{
    // A move counts in screen lines: with 4 rows a line, Down goes 4 rows on.
    int row = v->row, column = v->column, line = editorZoomRows(v->viewport);
    switch (key.sym) {
    // With Ctrl the row stays as it is here, and the section step below sets it.
    case SDLK_UP: row -= control(key) ? 0 : line; break;
    case SDLK_DOWN: row += control(key) ? 0 : line; break;
    case SDLK_PAGEUP: row -= EDITOR_PAGE_ROWS * line; break;
    case SDLK_PAGEDOWN: row += EDITOR_PAGE_ROWS * line; break;
    case SDLK_HOME: row = 0; break;
    case SDLK_END: row = EDITOR_LAST_ROW; break;
    case SDLK_LEFT: column = control(key) ? endColumn(*v, false) : editorStepColumn(*v, -1); break;
    case SDLK_RIGHT: column = control(key) ? endColumn(*v, true) : editorStepColumn(*v, 1); break;
    default: return false;
    }
    if (control(key) && (key.sym == SDLK_UP || key.sym == SDLK_DOWN))
        row = musicStripSectionStep(v->music, v->row, key.sym == SDLK_UP ? -1 : 1);
    // A block selected down a section ends on its last row (the last section
    // on the show's).
    if (control(key) && shift(key) && key.sym == SDLK_DOWN) {
        // The search starts one row below the cursor so that a repeated press goes on. With
        // sections at 0, 64 and 128, row 10 extends to 63; from 63 the search starts at 64, finds
        // 128 and extends to 127. Started at 63 it would find 64 again and stay.
        int next = musicStripSectionStep(v->music, v->row + 1, 1);
        row = next > v->row + 1 ? next - 1 : EDITOR_LAST_ROW;
    }
    editorMoveTo(v, row, column, shift(key));
    return true;
}

static bool controlKey(EditorView* v, const SDL_Keysym& key)
{
    // Ctrl with a key not listed here is passed on, which is how Ctrl with the arrows reaches
    // moveKey.
    if (!control(key))
        return false;
    switch (key.sym) {
    case SDLK_s: editorSave(v); return true;
    case SDLK_r: editorTakeDisk(v); return true;
    case SDLK_o: editorOpenRecovery(v); return true;
    case SDLK_d: editorDiscardRecovery(v); return true;
    case SDLK_z: shift(key) ? editorRedo(v) : editorUndo(v); return true;
    case SDLK_y: editorRedo(v); return true;
    case SDLK_c: editorCopy(v); return true;
    case SDLK_x: editorCut(v); return true;
    case SDLK_v: editorPaste(v); return true;
    case SDLK_g: editorStartGoTo(v); return true;
    case SDLK_b: editorToggleBookmark(v); return true;
    case SDLK_DELETE: editorDeleteRow(v); return true;
    // The width moves by 8 within 28 to 160, so a step narrower from 32 stops at 28.
    case SDLK_MINUS: case SDLK_KP_MINUS: v->columnWidth = std::max(28.0f, v->columnWidth - 8); return true;
    case SDLK_EQUALS: case SDLK_KP_PLUS: v->columnWidth = std::min(160.0f, v->columnWidth + 8); return true;
    case SDLK_LEFTBRACKET: editorZoom(v, -1); return true;
    case SDLK_RIGHTBRACKET: editorZoom(v, 1); return true;
    case SDLK_f: editorToggleFollow(v); return true;
    default: return false;
    }
}

// A digit, a point or a minus of either keyboard, or the E of an exponent.
static char typedChar(const SDL_Keysym& key)
{
    // Modifiers are not looked at, so a digit with Shift is still that digit; 0 means the key
    // types no part of a number.
    if (key.sym >= SDLK_0 && key.sym <= SDLK_9)
        return (char)('0' + (key.sym - SDLK_0));
    // SDL orders the keypad codes 1 to 9 and then 0, so the keypad's 0 needs its own case below.
    if (key.sym >= SDLK_KP_1 && key.sym <= SDLK_KP_9)
        return (char)('1' + (key.sym - SDLK_KP_1));
    switch (key.sym) {
    case SDLK_KP_0: return '0';
    case SDLK_PERIOD: case SDLK_KP_PERIOD: return '.';
    case SDLK_MINUS: case SDLK_KP_MINUS: return '-';
    case SDLK_e: return 'e';
    default: return 0;
    }
}

// While the filter is typed: letters, digits and the name's signs type it,
// Enter keeps it, Escape drops it. Other keys act as ever.
static bool filterKey(EditorView* v, const SDL_Keysym& key)
{
    // Ctrl chords pass through, so saving or undoing works in the middle of a filter.
    if (!v->viewport.filtering || control(key))
        return false;
    // SDL's codes for letters, digits and these signs are their ASCII characters, so the cast
    // gives the lower-case letter whatever Shift says. Only the minus heeds Shift, and becomes an
    // underscore.
    SDL_Keycode k = key.sym;
    if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9) || k == SDLK_PERIOD || k == SDLK_MINUS ||
        k == SDLK_UNDERSCORE)
        editorFilterType(v, shift(key) && k == SDLK_MINUS ? '_' : (char)k);
    else if (k == SDLK_BACKSPACE)
        editorFilterBackspace(v);
    else if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_ESCAPE)
        editorEndFilter(v, k != SDLK_ESCAPE);
    else
        return false;
    return true;
}

// The keys of the rhythm: cues from the grid, the drum line, the edit step
// and new keys' interpolation.
static bool rhythmKey(EditorView* v, const SDL_Keysym& key)
{
    switch (key.sym) {
    case SDLK_p: editorMakeCue(v, false, shift(key)); return true;
    // editorMakeCue reads groove only for pulses, so the last argument changes nothing for words.
    case SDLK_w: editorMakeCue(v, true, true); return true;
    // R and the brackets arrive here without Ctrl, as controlKey has already taken those chords.
    case SDLK_r: editorRhythmLine(&v->rhythm, shift(key) ? -1 : 1); return true;
    case SDLK_LEFTBRACKET: editorRhythmStep(&v->rhythm, -1, shift(key)); return true;
    case SDLK_RIGHTBRACKET: editorRhythmStep(&v->rhythm, 1, shift(key)); return true;
    case SDLK_h: v->rhythm.toHit = !v->rhythm.toHit; return true;
    case SDLK_i:
        if (!shift(key))
            return false;
        editorRhythmInterpolation(&v->rhythm);
        return true;
    default: return false;
    }
}

void editorKey(EditorView* v, const SDL_Keysym& key)
{
    if (filterKey(v, key) || nudgeKey(v, key) || controlKey(v, key) || moveKey(v, key))
        return;
    // This stands before rhythmKey and the switch, so a letter that typedChar accepts cannot serve
    // as a command there.
    if (char c = typedChar(key))
        return editorType(v, c);
    if (rhythmKey(v, key))
        return;
    switch (key.sym) {
    case SDLK_RETURN: case SDLK_KP_ENTER: editorEnter(v, shift(key)); break;
    // An open go-to keeps Backspace even with nothing typed; only when neither is under way does
    // it act on the columns. During a filter, filterKey has already taken it.
    case SDLK_BACKSPACE: v->typed.empty() && !v->goingTo ? editorColumnsBack(v) : editorBackspace(v); break;
    case SDLK_SLASH: case SDLK_KP_DIVIDE: editorStartFilter(v); break;
    case SDLK_ESCAPE: editorEscape(v); break;
    // Ctrl+Delete never gets here: controlKey has made it a row's deletion.
    case SDLK_DELETE: editorDelete(v); break;
    case SDLK_INSERT: editorInsertRow(v); break;
    case SDLK_i: editorCycle(v); break;
    case SDLK_f: editorFoldGroup(v); break;
    case SDLK_l: editorToggleLoop(v); break;
    case SDLK_F2: editorNextBookmark(v, shift(key) ? -1 : 1); break;
    case SDLK_SPACE: editorPlayPause(v); break;
    default: break;
    }
}
