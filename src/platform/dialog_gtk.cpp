// The settings dialog on GTK 3.
#include "platform/dialog.h"

#include <gtk/gtk.h>

// Shows the settings dialog with GTK widgets and drives a Windows-style dialog procedure from GTK
// signals. quobDialogBox builds the widgets into a Dialog on its own stack, sends WM_INITDIALOG
// and runs a GTK main loop, while the signal handlers turn clicks, keys and close requests into
// messages. The procedure reaches the widgets through handles that are plain addresses, of the
// Dialog for the window or of a DialogList for a list, so they are valid only until quobDialogBox
// returns. quobEndDialog stores the result in the Dialog and stops the loop.
enum { COLUMN_TEXT, COLUMN_DATA };

// The address of this struct is the HWND of a list. A dialog's HWND points to a Dialog instead,
// and the casts check nothing, so the two kinds must not be mixed.
struct DialogList {
    GtkListStore* store;
    GtkTreeView* view;
};

struct Dialog {
    GtkWidget* window;
    DialogList modes;
    DialogList aspects;
    GtkWidget* fullscreen;
    GtkWidget* exit;
    GtkWidget* run;
    DLGPROC proc;
    // Set once by quobEndDialog. From then on the handlers send no more messages and the first
    // result stands.
    int ended;
    INT_PTR result;
};

static HWND dialogHandle(Dialog* d)
{
    return (HWND)(void*)d;
}

static Dialog* dialogFrom(HWND handle)
{
    return (Dialog*)(void*)handle;
}

// Sends WM_COMMAND with lParam 0 instead of a control handle; the procedure has to tell controls
// apart by id.
static void dialogCommand(Dialog* d, int id)
{
    if (!d->ended)
        d->proc(dialogHandle(d), WM_COMMAND, (WPARAM)id, 0);
}

static void onRun(GtkButton*, gpointer d)
{
    dialogCommand((Dialog*)d, QUOB_ID_RUN);
}

static void onExit(GtkButton*, gpointer d)
{
    dialogCommand((Dialog*)d, QUOB_ID_EXIT);
}

// Escape does nothing but tell the procedure; Enter presses "Run" unless one
// of the push buttons has the focus (a focused list would take it otherwise).
static gboolean onKey(GtkWidget* window, GdkEventKey* event, gpointer data)
{
    // The window's handler runs before the focused widget gets the key: TRUE keeps the key from
    // it, FALSE lets it through. With "Exit" focused, Enter is therefore passed on and clicks
    // "Exit".
    Dialog* d = (Dialog*)data;
    if (event->keyval == GDK_KEY_Escape) {
        dialogCommand(d, IDCANCEL);
        return TRUE;
    }
    if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) {
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
        if (focus == d->exit || focus == d->run)
            return FALSE;
        dialogCommand(d, QUOB_ID_RUN);
        return TRUE;
    }
    return FALSE;
}

static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    Dialog* d = (Dialog*)data;
    if (!d->ended)
        d->proc(dialogHandle(d), WM_DESTROY, 0, 0);
    // TRUE stops GTK from destroying the window by itself. The widgets must outlive this handler,
    // since quobDialogBox still uses them after the loop.
    return TRUE;
}

static GtkWidget* makeList(DialogList* list, int width, int height)
{
    // The column order must match COLUMN_TEXT and COLUMN_DATA. The 64-bit column holds the item
    // data, which the view does not show.
    list->store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_INT64);
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(list->store));
    list->view = GTK_TREE_VIEW(view);
    gtk_tree_view_set_headers_visible(list->view, FALSE);
    // Otherwise typing in the focused list would open GTK's search box.
    gtk_tree_view_set_enable_search(list->view, FALSE);
    // A list box of single selection always holds one: Ctrl+click and
    // Ctrl+Space on the selected row must not empty it.
    gtk_tree_selection_set_mode(gtk_tree_view_get_selection(list->view), GTK_SELECTION_BROWSE);
    gtk_tree_view_insert_column_with_attributes(list->view, -1, "", gtk_cell_renderer_text_new(), "text",
                                                COLUMN_TEXT, nullptr);
    GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
    // Without a horizontal scroll bar the list grows to fit its widest row, so the given width is
    // a minimum; surplus rows scroll vertically.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroll), GTK_SHADOW_IN);
    gtk_widget_set_size_request(scroll, width, height);
    gtk_container_add(GTK_CONTAINER(scroll), view);
    return scroll;
}

// A compact window: the two lists side by side, the check box below them on
// the left and the two buttons bottom right, as the dialog was first laid out.
static void buildDialog(Dialog* d)
{
    d->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(d->window);
    gtk_window_set_title(window, "QUOB");
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_modal(window, TRUE);
    gtk_window_set_keep_above(window, TRUE);
    // This takes away the close button where the window manager agrees. A close request can still
    // come by other ways, so onDelete stays needed.
    gtk_window_set_deletable(window, FALSE);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);

    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 6);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 6);
    gtk_container_add(GTK_CONTAINER(d->window), grid);

    // Three columns: the modes span 0 and 1, the aspects take 2. Below, the check box takes 0 and
    // the buttons span 1 and 2, which lets them reach under both lists.
    gtk_grid_attach(GTK_GRID(grid), makeList(&d->modes, 240, 84), 0, 0, 2, 1);
    gtk_grid_attach(GTK_GRID(grid), makeList(&d->aspects, 64, 84), 2, 0, 1, 1);
    d->fullscreen = gtk_check_button_new_with_mnemonic("_Fullscreen");
    gtk_grid_attach(GTK_GRID(grid), d->fullscreen, 0, 1, 1, 1);

    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_widget_set_halign(buttons, GTK_ALIGN_END);
    d->exit = gtk_button_new_with_mnemonic("E_xit");
    d->run = gtk_button_new_with_mnemonic("_Run");
    gtk_box_pack_start(GTK_BOX(buttons), d->exit, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(buttons), d->run, FALSE, FALSE, 0);
    gtk_grid_attach(GTK_GRID(grid), buttons, 1, 1, 2, 1);

    // GTK accepts a default widget only once it is marked as able to be one, so this goes first.
    gtk_widget_set_can_default(d->run, TRUE);
    gtk_window_set_default(window, d->run);
    g_signal_connect(d->run, "clicked", G_CALLBACK(onRun), d);
    g_signal_connect(d->exit, "clicked", G_CALLBACK(onExit), d);
    g_signal_connect(d->window, "key-press-event", G_CALLBACK(onKey), d);
    g_signal_connect(d->window, "delete-event", G_CALLBACK(onDelete), d);
}

INT_PTR quobDialogBox(DLGPROC proc)
{
    // GTK would switch the C library to the user's locale, and number parsing
    // (track text, OBJ files) and window titles depend on the "C" locale.
    gtk_disable_setlocale();
    // gtk_init_check reports a missing display, where gtk_init would end the process; the caller
    // gets -1 instead.
    if (!proc || !gtk_init_check(nullptr, nullptr))
        return -1;
    Dialog d = {};
    d.proc = proc;
    buildDialog(&d);
    // The widgets exist but are not shown yet, so the procedure can fill the lists unseen. If it
    // ends the dialog here, the loop below is skipped.
    proc(dialogHandle(&d), WM_INITDIALOG, 0, 0);
    gtk_widget_show_all(d.window);
    gtk_widget_grab_focus(GTK_WIDGET(d.modes.view));
    if (!d.ended)
        gtk_main();
    // Sent while the widgets still exist, so the procedure can still read the lists and the check
    // box.
    proc(dialogHandle(&d), WM_DESTROY, 0, 0);
    gtk_widget_destroy(d.window);
    // Handles what the destruction left queued, so that the window goes from the screen before the
    // caller continues.
    while (gtk_events_pending())
        gtk_main_iteration();
    return d.result;
}

// Only the lists have a handle; other ids give null, which quobSendItemMessage answers with
// LB_ERR.
HWND quobGetDlgItem(HWND dialog, int id)
{
    Dialog* d = dialogFrom(dialog);
    if (!d)
        return nullptr;
    if (id == QUOB_ID_MODES)
        return (HWND)(void*)&d->modes;
    if (id == QUOB_ID_ASPECTS)
        return (HWND)(void*)&d->aspects;
    return nullptr;
}

// Finds the row at a zero-based index. An index of (WPARAM)-1 becomes -1 and is refused, as is one
// past the end.
static int listRow(DialogList* list, WPARAM index, GtkTreeIter* iter)
{
    return (int)index >= 0 &&
           gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(list->store), iter, nullptr, (gint)index);
}

LRESULT quobSendItemMessage(HWND item, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogList* list = (DialogList*)(void*)item;
    GtkTreeIter iter;
    if (!list)
        return LB_ERR;
    switch (message) {
    case LB_ADDSTRING:
        gtk_list_store_append(list->store, &iter);
        // The store copies the text, so the caller may reuse its buffer. The gint64 cast matters:
        // the variable arguments are read at the column's width.
        gtk_list_store_set(list->store, &iter, COLUMN_TEXT, (const char*)lParam, COLUMN_DATA, (gint64)0, -1);
        // The new row is the last: with three rows before, the count is now 4 and the index 3.
        return gtk_tree_model_iter_n_children(GTK_TREE_MODEL(list->store), nullptr) - 1;
    case LB_SETITEMDATA:
        if (!listRow(list, wParam, &iter))
            return LB_ERR;
        gtk_list_store_set(list->store, &iter, COLUMN_DATA, (gint64)lParam, -1);
        return TRUE;
    case LB_SETCURSEL: {
        if (!listRow(list, wParam, &iter))
            return LB_ERR;
        GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(list->store), &iter);
        // Moving the cursor also selects the row, so the arrow keys go on from it.
        gtk_tree_view_set_cursor(list->view, path, nullptr, FALSE);
        gtk_tree_path_free(path);
        return (LRESULT)wParam;
    }
    case LB_GETCURSEL: {
        GtkTreeModel* model = nullptr;
        if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(list->view), &model, &iter))
            return LB_ERR;
        GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
        // The index array belongs to the path, so the number is taken out before the path is
        // freed. In a flat list the first index is the row.
        LRESULT index = gtk_tree_path_get_indices(path)[0];
        gtk_tree_path_free(path);
        return index;
    }
    case LB_GETITEMDATA: {
        if (!listRow(list, wParam, &iter))
            return LB_ERR;
        gint64 data = 0;
        gtk_tree_model_get(GTK_TREE_MODEL(list->store), &iter, COLUMN_DATA, &data, -1);
        return (LRESULT)data;
    }
    default:
        return LB_ERR;
    }
}

// Any state but BST_CHECKED clears the box, BST_INDETERMINATE included; other ids are ignored.
void quobCheckDlgButton(HWND dialog, int id, UINT state)
{
    Dialog* d = dialogFrom(dialog);
    if (d && id == QUOB_ID_FULLSCREEN)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d->fullscreen), state == BST_CHECKED);
}

UINT quobIsDlgButtonChecked(HWND dialog, int id)
{
    Dialog* d = dialogFrom(dialog);
    if (!d || id != QUOB_ID_FULLSCREEN)
        return BST_UNCHECKED;
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(d->fullscreen)) ? BST_CHECKED : BST_UNCHECKED;
}

void quobEndDialog(HWND dialog, INT_PTR result)
{
    Dialog* d = dialogFrom(dialog);
    if (!d || d->ended)
        return;
    d->ended = 1;
    d->result = result;
    // During WM_INITDIALOG this dialog's loop has not started, and quitting without a running loop
    // is an error in GTK. The ended flag then makes quobDialogBox skip the loop.
    if (gtk_main_level() > 0)
        gtk_main_quit();
}
