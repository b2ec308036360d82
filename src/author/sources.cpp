/*
 * Polls a folder's choreography text and shader files and puts changed ones into the running show.
 * quobSourcesWatch must come first: it sets up the watches and remembers the shader texts in use,
 * which later reloads are compared with. Each poll then handles the tracks and after them the
 * shaders, while quobSourcesFollowEditor suspends just the tracks. Every source has one standing
 * problem text, replaced or emptied as its state changes. A failed reading or build leaves the
 * tracks or the program in use as they were.
 */
#include "author/sources.h"

#include <cstdio>
#include <filesystem>

#include "author/shader_build.h"
#include "support/file_read.h"
#include "support/printable.h"
#include "sync/text_load.h"

// The texts said hold the sources' own words and paths: each of their lines
// is printed as one printable line.
static void quobAuthorSay(const std::string& text)
{
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        fprintf(stderr, "QUOB author: %s\n", quobPrintable(text.substr(start, end - start)).c_str());
    fprintf(stderr, "QUOB author: %s\n", quobPrintable(text.substr(start)).c_str());
    fflush(stderr);
}

// Replaces a standing problem of a source; a new one goes to stderr once, and
// so does the end of one.
static void quobSetProblem(std::string* standing, const std::string& problem, const std::string& source)
{
    // Comparing with the standing text keeps a source that fails again in the same way from
    // repeating its message.
    if (!problem.empty() && problem != *standing)
        quobAuthorSay(problem);
    if (problem.empty() && !standing->empty())
        quobAuthorSay(source + " is good again");
    *standing = problem;
}

static bool quobReadText(const std::string& path, std::string* text, std::string* problem)
{
    QuobFileError error;
    if (quobTryLoadString(path.c_str(), text, &error))
        return true;
    *problem = error.message;
    return false;
}

void quobSourcesWatch(QuobSources* s, const std::string& folder, SyncDevice* device, const DemoShaderFiles* table,
                      int count)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path text = fs::path(folder) / QUOB_CHOREOGRAPHY_FILE;
    // A null device turns track polling off, so a choreography text added to the folder later is
    // not picked up until the watch is set up again.
    s->device = fs::exists(text, error) ? device : nullptr;
    quobWatchFile(&s->tracks, text.string());
    s->tracksProblem.clear();
    s->tracksNotes.clear();
    s->shaders.clear();
    for (int i = 0; i < count; i++) {
        fs::path vs = fs::path(folder) / fs::path(table[i].vsPath).filename();
        fs::path fs = fs::path(folder) / fs::path(table[i].fsPath).filename();
        // One file of the pair is enough for it to be watched, but a reload needs to read both.
        if (!fs::exists(vs, error) && !fs::exists(fs, error))
            continue;
        QuobShaderSource source = {table[i].program, table[i].name, {}, {}, "", "", ""};
        quobWatchFile(&source.vs, vs.string());
        quobWatchFile(&source.fs, fs.string());
        std::string ignored;
        quobReadText(table[i].vsPath, &source.vsText, &ignored);
        quobReadText(table[i].fsPath, &source.fsText, &ignored);
        s->shaders.push_back(source);
    }
}

// The reading's tracks into the device, once it is done.
static int quobTakeTracks(QuobSources* s)
{
    // Until done is set, the reading's thread may still be writing the other fields, so none of
    // them is looked at before.
    if (!s->reading || !s->reading->done)
        return 0;
    // The move leaves s->reading null, which is what lets quobPollTracks begin the next reading in
    // the same poll.
    std::shared_ptr<QuobTextReading> r = std::move(s->reading);
    s->changed = 1;
    if (r->failed) {
        quobSetProblem(&s->tracksProblem, r->problem, s->tracks.path);
        return 0;
    }
    quobTakeReading(r.get(), s->device);
    quobSetProblem(&s->tracksProblem, "", s->tracks.path);
    // A failed reading returns before this, so the notes of the last good text stay listed beside
    // the new problem.
    s->tracksNotes = r->load.notes;
    quobAuthorSay("tracks read from " + s->tracks.path);
    for (const std::string& note : s->tracksNotes)
        quobAuthorSay(note);
    return 1;
}

// One reading at a time: a text that changes while it is read is read again
// once the tracks of the reading are taken.
static int quobPollTracks(QuobSources* s)
{
    if (!s->device)
        return 0;
    if (s->followingEditor) {
        // The thread holds a reference of its own, so letting go here neither waits for it nor
        // frees what it is writing.
        s->reading.reset();
        s->readAgain = 0;
        return 0;
    }
    if (quobWatchChanged(&s->tracks) || s->rereadTracks)
        s->readAgain = s->changed = 1;
    s->rereadTracks = 0;
    // A finished reading is taken before a new one begins. While one is still under way, readAgain
    // stays set, and a later poll starts the next; several changes in that time lead to one more
    // reading.
    int taken = quobTakeTracks(s);
    if (!s->readAgain || s->reading)
        return taken;
    s->readAgain = 0;
    s->reading = quobReadText(s->tracks.path, sync_track_names(s->device), s->readBeside);
    // Without readBeside the new reading is already done and is taken in this same poll. With it,
    // the tracks wait for a later poll even if the thread is quick.
    return s->readBeside ? taken : quobTakeTracks(s);
}

static std::string quobShaderSourceName(const QuobShaderSource* source)
{
    return std::string("shader ") + source->name + " (" + source->vs.path + ", " + source->fs.path + ")";
}

static int quobReloadShader(QuobShaderSource* source)
{
    std::string vsText, fsText, problem;
    if (!quobReadText(source->vs.path, &vsText, &problem) || !quobReadText(source->fs.path, &fsText, &problem)) {
        quobSetProblem(&source->problem, problem, quobShaderSourceName(source));
        return 0;
    }
    // The texts compared with are those of the last successful build, so undoing a broken edit
    // clears its problem without compiling anything.
    if (vsText == source->vsText && fsText == source->fsText) {
        quobSetProblem(&source->problem, "", quobShaderSourceName(source));  // back to what runs
        return 0;
    }
    ShaderProgram program = quobBuildProgram(source->name, source->vs.path.c_str(), vsText,
                                             source->fs.path.c_str(), fsText, &problem);
    if (!program) {
        quobSetProblem(&source->problem, problem, quobShaderSourceName(source));
        return 0;
    }
    quobSetProblem(&source->problem, "", quobShaderSourceName(source));
    // The old program is deleted only once its successor has linked. The new handle is written
    // through the pointer from the table, so whoever reads the program there gets the new one.
    glDeleteObjectARB(*source->program);
    *source->program = program;
    source->vsText = vsText;
    source->fsText = fsText;
    quobAuthorSay(quobShaderSourceName(source) + " rebuilt");
    return 1;
}

int quobSourcesPoll(QuobSources* s)
{
    s->rebuilt.clear();
    s->changed = 0;
    int applied = quobPollTracks(s);
    for (QuobShaderSource& source : s->shaders) {
        int changed = quobWatchChanged(&source.vs);
        // Both watches are asked, without a short circuit, so that saving the two files together
        // leads to one rebuild and not to a second at the next poll.
        changed |= quobWatchChanged(&source.fs);
        s->changed |= changed;
        if (changed && quobReloadShader(&source)) {
            s->rebuilt.push_back(source.name);
            applied++;
        }
    }
    return applied;
}

void quobSourcesFollowEditor(QuobSources* s, int follow)
{
    // Only a change of state speaks or asks for a reread, so this can be called every frame with
    // the current state.
    if (follow && !s->followingEditor && s->device)
        quobAuthorSay(std::string(QUOB_CHOREOGRAPHY_FILE) + " follows the editor while linked");
    if (!follow && s->followingEditor && s->device) {
        quobAuthorSay("the link to the editor ended: the tracks go back to the saved " +
                      std::string(QUOB_CHOREOGRAPHY_FILE));
        s->rereadTracks = 1;
    }
    s->followingEditor = follow;
}

std::vector<std::string> quobSourcesProblems(const QuobSources* s)
{
    std::vector<std::string> problems;
    if (!s->tracksProblem.empty())
        problems.push_back(s->tracksProblem);
    for (const QuobShaderSource& source : s->shaders)
        if (!source.problem.empty())
            problems.push_back(source.problem);
    problems.insert(problems.end(), s->tracksNotes.begin(), s->tracksNotes.end());
    return problems;
}
