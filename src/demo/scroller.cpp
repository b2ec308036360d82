/*
 * Splits the text into fixed slots once, then shows two neighbouring slots at a time, chosen and
 * placed by the "word" track.
 */
#include "demo/scroller.h"

#include <cmath>
#include <cstring>

#include "render/flags.h"
#include "render/state.h"
#include "sync/music.h"
#include "sync/track.h"
#include "text/outline_font.h"

char scrollerWords[DEMO_WORD_SLOTS][DEMO_WORD_SIZE];

void demoSplitWords(const char* text)
{
    memset(scrollerWords, 0, sizeof scrollerWords);
    int w = 0, p = 0;
    for (const char* c = text; *c && w < DEMO_WORD_SLOTS - 1; c++) {
        // A word is finished only by its space: "AB CD " fills slots 0 and 1, while without the
        // final space the closing line below would blank "CD".
        if (*c == ' ') {
            scrollerWords[w][p] = 0;
            w++;
            p = 0;
        } else if (p < DEMO_WORD_SIZE - 1) {
            scrollerWords[w][p++] = *c;
        }
    }
    scrollerWords[w][0] = 0;
}

static const char* demoWord(int w)
{
    return w >= 0 && w < DEMO_WORD_SLOTS ? scrollerWords[w] : "";
}

void demoScrollerLayer(double rows)
{
    double value = quobTrackValue(quobTracks.word, rows);
    int w = quobTrackInt(quobTracks.word, rows);
    // At 5.25 x is 0.5: word 5 sits 0.5 left of the middle and word 6 at 1.5. The distance of 2 is
    // the full width of the view.
    float x = (float)(2.0 * fmod(value, 1.0));
    quobResetStateLight(nullptr);
    quobBegin2D(QUOB_INVMUL | QUOB_NODEPTH);
    quobDisableTexUnits();
    if (w < 0)
        return;
    if (w > DEMO_WORD_SLOTS)
        w = DEMO_WORD_SLOTS;  // past the last slot every word is empty; w + 1 stays in range
    glPushMatrix();
    glTranslatef(-x, 0, 0);
    demoDrawOutlineText(demoWord(w), 1);
    glTranslatef(2, 0, 0);
    demoDrawOutlineText(demoWord(w + 1), 1);
    glPopMatrix();
}
