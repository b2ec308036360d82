/*
 * Checks the window procedure and the parser of the window size setting without opening a window.
 * The procedure is called directly with a null handle; its effects show in the globals
 * quobLastMessage and quobQuitCount and in the message queue, so the order of the calls matters
 * and the test resets what it changes. The parser is driven by a table of texts, each with the
 * kind, size and message it must give.
 */
#include <gtest/gtest.h>

#include "common/winproc.h"
#include "platform/window.h"
#include "shell/settings.h"

// Empties the queue, so each count covers only the messages posted since the previous call.
static int takeQuitMessages()
{
    int quits = 0;
    MSG msg;
    while (quobPeekMessage(&msg))
        quits += msg.message == WM_QUIT;
    return quits;
}

TEST(WindowProc, RecordsMessagesCountsEscapeAndPostsQuitOnDestroy)
{
    quobQuitCount = 0;
    quobWindowProc(nullptr, WM_KEYDOWN, VK_SPACE, 7);
    EXPECT_EQ(quobLastMessage.message, (UINT)WM_KEYDOWN);
    EXPECT_EQ(quobLastMessage.wParam, (WPARAM)VK_SPACE);
    EXPECT_EQ(quobLastMessage.lParam, 7);
    EXPECT_EQ(quobQuitCount, 0);

    quobWindowProc(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
    quobWindowProc(nullptr, WM_KEYUP, VK_ESCAPE, 0);
    EXPECT_EQ(quobQuitCount, 1) << "only the key going down counts";

    quobDestroyingWindow = 1;
    quobWindowProc(nullptr, WM_DESTROY, 0, 0);
    quobDestroyingWindow = 0;
    EXPECT_EQ(takeQuitMessages(), 0) << "the bootstrap window's destruction posts no quit";

    quobWindowProc(nullptr, WM_DESTROY, 0, 0);
    EXPECT_EQ(takeQuitMessages(), 1);
    quobQuitCount = 0;
}

// The bounds are inclusive: 160x90 and 4096x4096 pass, while 159, 89 and 4097 fail.
TEST(Settings, WindowedTakesTheModeOrASizeWithinBounds)
{
    struct Case {
        const char* text;
        int kind, width, height;
        const char* problem;  // a part of the message
    } cases[] = {
        {"1", QUOB_WINDOW_MODE_SIZE, 0, 0, ""},
        {"", QUOB_WINDOW_MODE_SIZE, 0, 0, ""},
        {"960x540", QUOB_WINDOW_OWN_SIZE, 960, 540, ""},
        {"160X90", QUOB_WINDOW_OWN_SIZE, 160, 90, ""},
        {"4096x4096", QUOB_WINDOW_OWN_SIZE, 4096, 4096, ""},
        {"0", QUOB_WINDOW_BAD_SIZE, 0, 0, "QUOB_WINDOWED=\"0\" is not a window size: give WIDTHxHEIGHT"},
        {"960x", QUOB_WINDOW_BAD_SIZE, 0, 0, "is not a window size"},
        {"960 x 540", QUOB_WINDOW_BAD_SIZE, 0, 0, "is not a window size"},
        {"x540", QUOB_WINDOW_BAD_SIZE, 0, 0, "is not a window size"},
        {"960x540x2", QUOB_WINDOW_BAD_SIZE, 0, 0, "is not a window size"},
        {"-960x540", QUOB_WINDOW_BAD_SIZE, 0, 0, "is not a window size"},
        {"96\nx54", QUOB_WINDOW_BAD_SIZE, 0, 0, "QUOB_WINDOWED=\"96\\x0ax54\""},
        {"159x540", QUOB_WINDOW_BAD_SIZE, 0, 0, "QUOB_WINDOWED=159x540 is no size for the show's window: "
                                                 "160x90 to 4096x4096 pixels"},
        {"960x89", QUOB_WINDOW_BAD_SIZE, 0, 0, "is no size"},
        {"4097x540", QUOB_WINDOW_BAD_SIZE, 0, 0, "is no size"},
        {"99999999999999999999999x540", QUOB_WINDOW_BAD_SIZE, 0, 0, "is no size"},
    };
    for (const Case& c : cases) {
        // Starting from 0, a row without a size of its own also checks that no partial result,
        // such as the 960 of "960x", comes out.
        int width = 0, height = 0;
        std::string problem;
        EXPECT_EQ(quobParseWindowSize(c.text, &width, &height, &problem), c.kind) << c.text;
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
        // An empty expected part is found in any message, so the next check is what demands
        // silence from accepted texts.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.text << ": " << problem;
        EXPECT_EQ(problem.empty(), c.kind != QUOB_WINDOW_BAD_SIZE) << c.text;
    }
}
