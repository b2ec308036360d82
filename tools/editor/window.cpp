#include "window.h"

#include <algorithm>

#include <GL/gl.h>
#include <cstring>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "draw.h"

// Without an X or Wayland display SDL falls back to a driver that shows
// nothing: a window there is one nobody sees or closes. Only a caller that
// asks for such a driver by name (a benchmark) gets it.
static bool editorHasDisplay()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    bool unseen = driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy"));
    if (!unseen || (asked && !strcmp(asked, driver)))
        return true;
    std::string unseenDriver = driver;
    SDL_Quit();
    SDL_SetError("no display (DISPLAY and WAYLAND_DISPLAY name none that opens; SDL would fall back to its "
                 "\"%s\" driver, which shows nothing)",
                 unseenDriver.c_str());
    return false;
}

bool editorOpenWindow(EditorWindow* w, const std::string& title, int width, int height)
{
    // SIGINT, SIGTERM and SIGHUP are the editor's own (it keeps unsaved
    // edits, then ends): SDL must not turn the first two into a close, which
    // would only warn about them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0)
        return false;
    if (!editorHasDisplay())
        return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // No taller or wider than the desktop leaves room for: a window centred
    // past the top edge would hide the message line.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        width = std::min(width, usable.w);
        height = std::min(height, usable.h);
    }
    w->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!w->window || !(w->context = SDL_GL_CreateContext(w->window)))
        return false;
    SDL_GL_MakeCurrent(w->window, w->context);
    SDL_GL_SetSwapInterval(1);
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    // The editor draws only when something changes: a blinking cursor would
    // have it draw twice a second for nothing else.
    ImGui::GetIO().ConfigInputTextCursorBlink = false;
    ImGui::StyleColorsDark();
    return ImGui_ImplSDL2_InitForOpenGL(w->window, w->context) && ImGui_ImplOpenGL3_Init("#version 130");
}

void editorCloseWindow(EditorWindow* w)
{
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(w->context);
    SDL_DestroyWindow(w->window);
    SDL_Quit();
}

void editorPresent(EditorWindow* w, EditorView* v)
{
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (v)
        editorDraw(v);
    ImGui::Render();
    int width, height;
    SDL_GL_GetDrawableSize(w->window, &width, &height);
    glViewport(0, 0, width, height);
    ImVec4 backdrop = editorBackdrop();
    glClearColor(backdrop.x, backdrop.y, backdrop.z, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(w->window);
}
