#include <gtest/gtest.h>

#include "common/winproc.h"
#include "platform/window.h"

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
