/*
 * Drives the settings dialog's procedure without a window: a table of function pointers is
 * replaced by fakes that keep the two lists, the check box and the result in one static struct. A
 * test resets that struct, sends messages as Windows would and then looks at the lists, the stored
 * display settings or the captured error reports. One chosen list operation can be made to fail at
 * its nth call. The last test takes the default settings without the dialog, on a virtual display.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/display.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "report_capture.h"
#include "shell/dialog_proc.h"
#include "shell/settings.h"
#include "test_env.h"

// The dialog's controls in memory, with one list operation set to fail.
struct FakeList {
    std::vector<std::string> texts;
    std::vector<LRESULT> data;
    // LB_ERR is also what Windows returns for a list with nothing selected.
    LRESULT selected = LB_ERR;
};

static struct {
    FakeList lists[2];  // modes, aspects
    UINT fullscreen;
    INT_PTR ended;
    std::vector<DisplayMode> modes;
    DisplayMode desktop;  // zero: the desktop's mode is unknown
    int failId;        // control whose operation fails, 0 for none
    UINT failMessage;  // 0: getting the control itself
    int failAt;        // which call of that kind fails (1 = the first)
    // Counts just the calls that match failId and failMessage, so failAt is relative to that one
    // operation.
    int calls;
} fake;

static void fakeReset(std::vector<DisplayMode> modes)
{
    fake.lists[0] = fake.lists[1] = FakeList{};
    fake.fullscreen = BST_UNCHECKED;
    // Stands for a dialog that has not ended, as it differs from both 0 and IDOK.
    fake.ended = -2;
    fake.modes = modes;
    fake.desktop = DisplayMode{};
    // Enough to switch failures off: fakeFails tests the control first, so the old message and
    // position no longer matter.
    fake.failId = 0;
    fake.calls = 0;
}

static bool fakeFails(int id, UINT message)
{
    // The order of the tests matters, as the count must rise only for matching calls. Exactly one
    // call fails: with failAt 2 the first and third succeed.
    return fake.failId == id && fake.failMessage == message && ++fake.calls == fake.failAt;
}

static HWND fakeGetItem(HWND, int id)
{
    if ((id != QUOB_ID_MODES && id != QUOB_ID_ASPECTS) || fakeFails(id, 0))
        return nullptr;
    // The list's address serves as the window handle, and fakeSend casts it back.
    return (HWND)(void*)&fake.lists[id == QUOB_ID_ASPECTS];
}

static LRESULT fakeSend(HWND item, UINT message, WPARAM wParam, LPARAM lParam)
{
    FakeList* list = (FakeList*)(void*)item;
    // A null handle fails too, so a control that could not be found makes the later messages to it
    // fail as well.
    if (!list || fakeFails(list == &fake.lists[0] ? QUOB_ID_MODES : QUOB_ID_ASPECTS, message))
        return LB_ERR;
    LRESULT count = (LRESULT)list->texts.size();
    // WPARAM is unsigned, so LB_ERR passed on as an index becomes a huge number and counts as out
    // of range.
    bool inRange = wParam < (WPARAM)count;
    switch (message) {
    case LB_ADDSTRING:
        list->texts.push_back((const char*)lParam);
        // Keeps data the same length as texts, so that an index valid for one is valid for the
        // other.
        list->data.push_back(0);
        // The count from before the push is the index of the new entry, which is what LB_ADDSTRING
        // returns.
        return count;
    // The comma operator stores the value first and then yields TRUE as the message's result.
    case LB_SETITEMDATA: return inRange ? (list->data[wParam] = lParam, (LRESULT)TRUE) : (LRESULT)LB_ERR;
    case LB_SETCURSEL: return inRange ? (list->selected = (LRESULT)wParam) : (LRESULT)LB_ERR;
    case LB_GETCURSEL: return list->selected;
    case LB_GETITEMDATA: return inRange ? list->data[wParam] : (LRESULT)LB_ERR;
    default: return LB_ERR;
    }
}

static void fakeCheck(HWND, int id, UINT state)
{
    if (id == QUOB_ID_FULLSCREEN)
        fake.fullscreen = state;
}
static UINT fakeIsChecked(HWND, int id)
{
    return id == QUOB_ID_FULLSCREEN ? fake.fullscreen : 0;
}
static void fakeEnd(HWND, INT_PTR result)
{
    fake.ended = result;
}
static int fakeEnum(int index, DisplayMode* mode)
{
    // Returning 0 past the last mode is what ends the caller's enumeration.
    if (index < 0 || index >= (int)fake.modes.size())
        return 0;
    *mode = fake.modes[index];
    return 1;
}

static int fakeDesktop(DisplayMode* mode)
{
    *mode = fake.desktop;
    return fake.desktop.dmPelsWidth > 0;
}

struct DialogTest : testing::Test {
    void SetUp() override
    {
        // In the order of the table's members; TearDown puts the real functions back, so tests
        // outside this fixture do not meet the fakes.
        quobDialogOps = {fakeGetItem, fakeSend, fakeCheck, fakeIsChecked, fakeEnd, fakeEnum, fakeDesktop};
        fakeReset(standardModes());
    }
    void TearDown() override { quobDialogOpsReset(); }

    static std::vector<DisplayMode> standardModes()
    {
        // One mode for each side of the filter: 16 and 24 bpp are left out in both settings, while
        // 1920 x 1200 and the width of 639, one below the limit, appear for the developer only.
        return {{"DISPLAY1", 32, 1920, 1200, 60}, {"DISPLAY1", 16, 800, 600, 60}, {"DISPLAY1", 32, 1280, 720, 60},
                {"DISPLAY1", 32, 1280, 720, 75},  {"DISPLAY1", 32, 640, 360, 60}, {"DISPLAY1", 32, 639, 480, 60},
                {"DISPLAY1", 24, 1024, 768, 60}};
    }
    static INT_PTR send(UINT message, WPARAM wParam = 0)
    {
        return quobDialogProc((HWND)(void*)&fake, message, wParam, 0);
    }
};

TEST_F(DialogTest, ModeListFollowsTheFilterInEnumerationOrder)
{
    struct Case {
        bool developer;
        std::vector<std::string> texts;
        // The item data is the mode's index in the enumeration, not its place in the list: the
        // first normal entry is mode 2.
        std::vector<LRESULT> data;
    } cases[] = {
        {false,
         {"DISPLAY1: 1280 x 720, 32 bpp 60 Hz", "DISPLAY1: 1280 x 720, 32 bpp 75 Hz", "DISPLAY1: 640 x 360, 32 bpp 60 Hz"},
         {2, 3, 4}},
        {true,
         {"DISPLAY1: 1920 x 1200, 32 bpp 60 Hz", "DISPLAY1: 1280 x 720, 32 bpp 60 Hz",
          "DISPLAY1: 1280 x 720, 32 bpp 75 Hz", "DISPLAY1: 640 x 360, 32 bpp 60 Hz",
          "DISPLAY1: 639 x 480, 32 bpp 60 Hz"},
         {0, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        fakeReset(standardModes());
        ReportCapture reports;  // sets the developer switch; clear it for the normal case
        // Has to follow the construction of reports, which turns the switch on.
        if (!c.developer)
            testUnsetEnv("FUCK_QUOB");
        EXPECT_EQ(send(WM_INITDIALOG), TRUE);
        EXPECT_EQ(fake.lists[0].texts, c.texts);
        EXPECT_EQ(fake.lists[0].data, c.data);
        EXPECT_EQ(fake.lists[0].selected, 0);
        EXPECT_EQ(fake.lists[1].texts, (std::vector<std::string>{"4:3", "16:10", "16:9"}));
        EXPECT_EQ(fake.lists[1].data, (std::vector<LRESULT>{0, 1, 2}));
        EXPECT_EQ(fake.lists[1].selected, 0);
        EXPECT_EQ(fake.fullscreen, (UINT)BST_CHECKED);
        EXPECT_TRUE(reports.fatals.empty());
    }
}

TEST_F(DialogTest, RunStoresTheChoice)
{
    // The mode column is a list position, modeIndex the enumeration index behind it: position 1
    // leads to mode 3. The letterbox is the aspect divided by 16:9, so 4:3 gives 0.75.
    struct Case {
        UINT fullscreen;
        LRESULT mode, aspect;
        int modeIndex;
        float storedAspect, letterbox;
    } cases[] = {
        {BST_UNCHECKED, 1, 1, 3, 1.6f, 0.90000004f},
        {BST_CHECKED, 0, 0, 2, 1.3333334f, 0.75f},
        {BST_CHECKED, 2, 2, 4, 1.7777778f, 1.0f},
    };
    for (const Case& c : cases) {
        fakeReset(standardModes());
        send(WM_INITDIALOG);
        fake.fullscreen = c.fullscreen;
        // Written straight into the fake, as if the user had clicked the entries.
        fake.lists[0].selected = c.mode;
        fake.lists[1].selected = c.aspect;
        EXPECT_EQ(send(WM_COMMAND, QUOB_ID_RUN), TRUE);
        EXPECT_EQ(fake.ended, IDOK);
        EXPECT_EQ(quobDisplay.fullscreen, c.fullscreen == BST_CHECKED);
        EXPECT_EQ(quobDisplay.modeIndex, c.modeIndex);
        EXPECT_EQ(quobDisplay.aspect, c.storedAspect);
        EXPECT_EQ(quobDisplay.letterbox, c.letterbox);
    }
    EXPECT_GT(0.90000004f, 0.9f) << "16:10 stores the float just above 0.9";
}

TEST_F(DialogTest, ExitEscapeAndDestroy)
{
    send(WM_INITDIALOG);
    EXPECT_EQ(send(WM_COMMAND, IDCANCEL), TRUE);
    EXPECT_EQ(fake.ended, -2) << "Escape does not leave the dialog";
    EXPECT_EQ(send(WM_COMMAND, QUOB_ID_EXIT), TRUE);
    EXPECT_EQ(fake.ended, 0);
    // Set back, so that the 0 checked below must come from WM_DESTROY and not from the exit button
    // before it.
    fake.ended = -2;
    EXPECT_EQ(send(WM_DESTROY), TRUE);
    EXPECT_EQ(fake.ended, 0);
    EXPECT_EQ(send(WM_KEYDOWN), FALSE);
}

TEST_F(DialogTest, EveryFailingListOperationReportsItsNumber)
{
    struct Case {
        bool run;
        int id;
        UINT message;
        // Which of the matching calls fails. The aspects are added one by one, so 1, 2 and 3 stand
        // for 4:3, 16:10 and 16:9, each with its own error numbers.
        int at;
        const char* error;
    } cases[] = {
        {false, QUOB_ID_MODES, 0, 1, "Error 7251"},
        {false, QUOB_ID_MODES, LB_ADDSTRING, 2, "Error 5127"},
        {false, QUOB_ID_MODES, LB_SETITEMDATA, 3, "Error 1189"},
        {false, QUOB_ID_MODES, LB_SETCURSEL, 1, "Error 8812"},
        {false, QUOB_ID_ASPECTS, 0, 1, "Error 6109"},
        {false, QUOB_ID_ASPECTS, LB_ADDSTRING, 1, "Error 7989"},
        {false, QUOB_ID_ASPECTS, LB_SETITEMDATA, 1, "Error 7619"},
        {false, QUOB_ID_ASPECTS, LB_SETCURSEL, 1, "Error 1231"},
        {false, QUOB_ID_ASPECTS, LB_ADDSTRING, 2, "Error 8661"},
        {false, QUOB_ID_ASPECTS, LB_SETITEMDATA, 2, "Error 6561"},
        {false, QUOB_ID_ASPECTS, LB_ADDSTRING, 3, "Error 8491"},
        {false, QUOB_ID_ASPECTS, LB_SETITEMDATA, 3, "Error 9914"},
        {true, QUOB_ID_MODES, 0, 1, "Error 9456"},
        {true, QUOB_ID_MODES, LB_GETCURSEL, 1, "Error 7678"},
        {true, QUOB_ID_MODES, LB_GETITEMDATA, 1, "Error 3256"},
        {true, QUOB_ID_ASPECTS, 0, 1, "Error 4589"},
        {true, QUOB_ID_ASPECTS, LB_GETCURSEL, 1, "Error 9822"},
        {true, QUOB_ID_ASPECTS, LB_GETITEMDATA, 1, "Error 6123"},
    };
    for (const Case& c : cases) {
        fakeReset(standardModes());
        ReportCapture reports;
        // Filled before the failure is armed, so that Run starts from a complete dialog.
        if (c.run)
            send(WM_INITDIALOG);
        fake.failId = c.id;
        fake.failMessage = c.message;
        fake.failAt = c.at;
        fake.calls = 0;
        send(c.run ? WM_COMMAND : WM_INITDIALOG, c.run ? QUOB_ID_RUN : 0);
        ASSERT_FALSE(reports.fatals.empty()) << c.error;
        // Just the first report is compared, because one failure can bring others after it.
        EXPECT_EQ(reports.fatals.front(), c.error);
    }
}

TEST_F(DialogTest, BadAspectDataAndNoModes)
{
    ReportCapture reports;
    send(WM_INITDIALOG);
    // The valid values are 0 to 2, so this one has no aspect to stand for.
    fake.lists[1].data[0] = 5;
    quobDisplay.aspect = 1.6f;
    send(WM_COMMAND, QUOB_ID_RUN);
    EXPECT_EQ(reports.fatals, std::vector<std::string>{"Error 9218"});
    EXPECT_EQ(quobDisplay.aspect, 1.6f) << "the aspect keeps its previous value";

    // 16 bpp passes neither filter, so the list stays empty. The expected single message also
    // shows that no list error follows it.
    fakeReset({{"DISPLAY1", 16, 800, 600, 60}});
    reports.fatals.clear();
    send(WM_INITDIALOG);
    EXPECT_EQ(reports.fatals, std::vector<std::string>{"Could not find any suitable display modes"});
}

// In the developer mode every box returns: "Run" goes on through its steps
// after a failure and reports each later one.
TEST_F(DialogTest, DeveloperRunReportsEveryLaterFailure)
{
    struct Case {
        int id;
        UINT message;
        // Failures cascade: without the control, the selection and then its data cannot be read
        // either. For the aspects the bad value then matches no aspect, which adds Error 9218.
        std::vector<std::string> errors;
    } cases[] = {
        {QUOB_ID_MODES, 0, {"Error 9456", "Error 7678", "Error 3256"}},
        {QUOB_ID_MODES, LB_GETCURSEL, {"Error 7678", "Error 3256"}},
        {QUOB_ID_ASPECTS, 0, {"Error 4589", "Error 9822", "Error 6123", "Error 9218"}},
        {QUOB_ID_ASPECTS, LB_GETCURSEL, {"Error 9822", "Error 6123", "Error 9218"}},
    };
    for (const Case& c : cases) {
        fakeReset(standardModes());
        ReportCapture reports;
        send(WM_INITDIALOG);
        // An index that none of the seven modes has, so a kept value can be told from a stored
        // one.
        quobDisplay.modeIndex = 7;
        quobDisplay.aspect = 1.6f;
        fake.failId = c.id;
        fake.failMessage = c.message;
        fake.failAt = 1;
        fake.calls = 0;
        send(WM_COMMAND, QUOB_ID_RUN);
        EXPECT_EQ(reports.fatals, c.errors);
        EXPECT_EQ(fake.ended, IDOK) << "the developer mode still runs";
        EXPECT_EQ(quobDisplay.modeIndex, c.id == QUOB_ID_MODES ? 7 : 0) << "a failed read keeps the mode";
        EXPECT_EQ(quobDisplay.aspect, c.id == QUOB_ID_ASPECTS ? 1.6f : 1.3333334f);
        // Computed from whichever aspect is in force at the end: the kept 1.6 gives 0.9, the newly
        // read 4:3 gives 0.75.
        EXPECT_EQ(quobDisplay.letterbox, c.id == QUOB_ID_ASPECTS ? 0.90000004f : 0.75f);
    }
}

// The aspect entry that fits the desktop's shape is preselected, in the
// dialog and in the defaults taken without it; the list itself keeps its order.
static const struct {
    int width, height;
    // Index into quobAspects, in the order 4:3, 16:10, 16:9. The nearest shape wins: 1280 / 1024 =
    // 1.25 lies closest to 1.333, entry 0.
    int entry;
} desktopShapes[] = {
    {1280, 720, 2},   // 16:9
    {1920, 1200, 1},  // 16:10
    {1024, 768, 0},   // 4:3
    {2560, 1080, 2},  // wider than 16:9: 16:9 stretches it least
    {1366, 768, 2},   // 16:9 give or take a pixel
    {1280, 1024, 0},  // 5:4
    {0, 0, 0},        // unknown
};

TEST_F(DialogTest, AspectFitsTheDesktop)
{
    for (const auto& shape : desktopShapes) {
        fakeReset(standardModes());
        fake.desktop = DisplayMode{"DISPLAY1", 32, shape.width, shape.height, 60};
        send(WM_INITDIALOG);
        EXPECT_EQ(fake.lists[1].texts, (std::vector<std::string>{"4:3", "16:10", "16:9"}));
        EXPECT_EQ(fake.lists[1].data, (std::vector<LRESULT>{0, 1, 2}));
        EXPECT_EQ(fake.lists[1].selected, shape.entry) << shape.width << "x" << shape.height;
        // Run without touching the lists, so the stored aspect is the preselected one.
        send(WM_COMMAND, QUOB_ID_RUN);
        EXPECT_EQ(quobDisplay.aspect, quobAspects[shape.entry]);
    }
}

TEST(DefaultSettings, AspectFitsTheDesktop)
{
    ReportCapture reports;  // the developer mode accepts every size
    // Makes quobChooseSettings take its defaults without opening the dialog, so no fakes are
    // needed here.
    testSetEnv("QUOB_NODIALOG", "1");
    for (const auto& shape : desktopShapes) {
        if (shape.width == 0)
            continue;  // a virtual display always has a size
        quobUseVirtualDisplay(shape.width, shape.height);
        ASSERT_EQ(quobChooseSettings(), 1);
        EXPECT_EQ(quobDisplay.aspect, quobAspects[shape.entry]) << shape.width << "x" << shape.height;
        EXPECT_EQ(quobDisplay.modeIndex, 0);
    }
    EXPECT_TRUE(reports.fatals.empty());
    // The virtual display and the variable are process-wide, so both are undone for the tests that
    // follow.
    quobUseVirtualDisplay(0, 0);
    testUnsetEnv("QUOB_NODIALOG");
}
