/*
 * Turns one-bar text strings into NoteEvents appended to the caller's vector. Melody and bass
 * lines share writeTokens, which splits the bar evenly among the tokens and differs only in the
 * function that maps a token to a pitch. Drum lines go character by character instead. Events come
 * out in row order within one call, but nothing here sorts across calls.
 */
#include "notation.h"

#include <cstring>
#include <sstream>
#include <string>

#include "timing.h"

// Semitones are counted so that A4 is 69. "Eb5" gives 4 for E, minus 1 for the flat, plus 12 * 6,
// which is 75. Just one accidental and one octave digit are accepted, and whatever follows the
// digit makes the result -1.
int musicParseNote(const char* name)
{
    static const int LETTER_OFFSETS[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name[0] < 'A' || name[0] > 'G')
        return -1;
    int note = LETTER_OFFSETS[name[0] - 'A'];
    const char* p = name + 1;
    if (*p == 'b' || *p == '#')
        note += *p++ == 'b' ? -1 : 1;
    if (*p < '0' || *p > '9' || p[1] != '\0')
        return -1;
    return note + 12 * (*p - '0' + 1);
}

// Runs of spaces yield no empty tokens, so lines may be padded to align their columns.
static std::vector<std::string> tokens(const char* line)
{
    std::vector<std::string> out;
    std::istringstream words(line);
    std::string word;
    while (words >> word)
        out.push_back(word);
    return out;
}

static void add(std::vector<NoteEvent>* out, int row, int instrument, float note, float velocity, float bright, int glide)
{
    // The length starts at 0, and the callers set it once they know how many rows a step takes.
    out->push_back({row, 0, instrument, note, velocity, bright, glide});
}

// Notes from tokens; `pitch` maps a starting token to a note number (-1 for a
// token that is not a note).
template <typename Pitch>
static void writeTokens(std::vector<NoteEvent>* out, int row, const char* line, int instrument, float velocity, float bright, Pitch pitch)
{
    std::vector<std::string> steps = tokens(line);
    // The line needs at least one token, as their number is the divisor. In a 64-row pattern, 16
    // tokens give 4 rows each.
    int stepRows = MUSIC_PATTERN_ROWS / (int)steps.size();
    NoteEvent* open = nullptr;
    // A bar starts with glide on, so its first note can tie to one held over from the bar before.
    // A rest turns it off for just the next note.
    int glide = 1;
    for (size_t i = 0; i < steps.size(); i++) {
        int at = row + (int)i * stepRows;
        if (steps[i] == "-") {
            if (open)
                open->length += stepRows;
            continue;
        }
        // Cleared before add() can grow the vector, because growth would leave the pointer
        // dangling. It also keeps a "-" after a rest from lengthening the earlier note.
        open = nullptr;
        if (steps[i] == ".") {
            glide = 0;
            continue;
        }
        add(out, at, instrument, (float)pitch(steps[i].c_str()), velocity, bright, glide);
        open = &out->back();
        open->length = stepRows;
        glide = 1;
    }
}

void musicWriteMelody(std::vector<NoteEvent>* out, int row, const char* line, int instrument, float velocity, float bright, int transpose)
{
    writeTokens(out, row, line, instrument, velocity, bright, [transpose](const char* name) { return musicParseNote(name) + transpose; });
}

void musicWriteBass(std::vector<NoteEvent>* out, int row, const char* line, int instrument, int root, float velocity, float bright)
{
    writeTokens(out, row, line, instrument, velocity, bright, [root](const char* degree) {
        // Just the first character counts. With root 41, "O" gives 53, "F" gives 48 and other
        // starting tokens give 41.
        return root + (degree[0] == 'O' ? 12 : degree[0] == 'F' ? 7 : 0);
    });
}

void musicWriteDrums(std::vector<NoteEvent>* out, int row, const char* line, int instrument, float velocity, float bright)
{
    int count = (int)strlen(line);
    int stepRows = MUSIC_PATTERN_ROWS / count;
    for (int i = 0; i < count; i++) {
        // The accent scales the velocity: at 0.8 an "x" plays at 0.6. Characters outside the three
        // hit marks take a step but add no event.
        float accent = line[i] == 'X' ? 1.0f : line[i] == 'x' ? 0.75f : line[i] == 'o' ? 0.4f : 0.0f;
        if (accent > 0.0f) {
            add(out, row + i * stepRows, instrument, 0.0f, velocity * accent, bright, 0);
            out->back().length = stepRows;
        }
    }
}
