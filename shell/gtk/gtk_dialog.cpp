// The configuration dialog on Linux, in GTK 3: the rows of the Windows
// dialog's table (resources/dialog_table.cmake), each a widget of its kind,
// laid out in boxes and grids that size themselves to their text, so that
// nothing is cut or overlaps at any font size or screen resolution. The
// rules for what a control shows and what OK stores live in
// dialog_controls.cpp; this file only moves values in and out of widgets.
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "resources/credits.h"
#include "resources/dialog_table.h"
#include "settings/dialog_controls.h"
#include "util/posix_file_io.h"
#include "util/printable_line.h"
#include "settings/settings_store.h"
#include "shell/gtk/config_dialog.h"
#include "shell/gtk/gtk_idle_start.h"

namespace {

// Spacing in pixels at the default font; GTK's own widgets bring the rest.
constexpr int Border = 12;
constexpr int Gap = 6;

struct Dialog {
    SaverSettings settings = DefaultSettings();  // as loaded; saved with the controls' values
    GtkWidget* window = nullptr;
    GtkWidget* ok = nullptr;
    GtkWidget* cancel = nullptr;
    GtkWidget* number = nullptr;
    GtkWidget* rotateSpeed = nullptr;
    GtkWidget* travelSpeed = nullptr;
    GtkWidget* cycleLength = nullptr;
    GtkWidget* text = nullptr;
    GtkWidget* background = nullptr;
    GtkWidget* textOn = nullptr;
    GtkWidget* rotateX = nullptr;
    GtkWidget* rotateY = nullptr;
    GtkWidget* rotateZ = nullptr;
    GtkWidget* credits = nullptr;  // the credits window while it is open
    IdleStartRow idleStart;        // not a setting of the table: the watcher's own
    // Every row's widget by its place, and the tab stops in template order.
    std::map<std::string, GtkWidget*> places;
    std::vector<GtkWidget*> tabOrder;
    bool finished = false;
};

// The maker's lines, which the Windows template words for Windows: these name
// the team, and lead to the credits with a link where Windows has "press F1".
const char* LinuxNotice(const std::string& place)
{
    if (place == "header.subtitle") return "Galaxies, stars and 3D text";
    if (place == "header.maker") return "Orinthal team";
    return nullptr;
}

GtkWidget* NewLabel(const char* text)
{
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    return label;
}

GtkWidget* NewSlider(SliderRange range, int value)
{
    GtkWidget* slider = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, range.Minimum, range.Maximum, 1);
    // Like a trackbar: no value drawn, whole steps, a page a fifth of the
    // range or one tick interval.
    gtk_scale_set_draw_value(GTK_SCALE(slider), FALSE);
    gtk_scale_set_digits(GTK_SCALE(slider), 0);
    gtk_range_set_round_digits(GTK_RANGE(slider), 0);
    const int page = range.TickFrequency > 0 ? range.TickFrequency : std::max(1, (range.Maximum - range.Minimum) / 5);
    gtk_range_set_increments(GTK_RANGE(slider), 1, page);
    if (range.TickFrequency > 0) {
        for (int mark = range.Minimum; mark <= range.Maximum; mark += range.TickFrequency) {
            gtk_scale_add_mark(GTK_SCALE(slider), mark, GTK_POS_BOTTOM, nullptr);
        }
    }
    gtk_range_set_value(GTK_RANGE(slider), value);
    gtk_widget_set_hexpand(slider, TRUE);
    return slider;
}

GtkWidget* NewCheck(const char* label, bool checked)
{
    GtkWidget* check = gtk_check_button_new_with_label(label);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), checked);
    return check;
}

int SliderValue(GtkWidget* slider)
{
    return static_cast<int>(std::lround(gtk_range_get_value(GTK_RANGE(slider))));
}

bool Checked(GtkWidget* check)
{
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check));
}

gboolean OnCreditsKeyPress(GtkWidget* window, GdkEventKey* event, gpointer)
{
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    gtk_widget_destroy(window);
    return TRUE;
}

// The full credits in a small window of their own beside the dialog. It
// holds no settings: closing it, or the dialog ending, just destroys it.
void ShowCredits(Dialog& dialog)
{
    if (dialog.credits != nullptr) {
        gtk_window_present(GTK_WINDOW(dialog.credits));
        return;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Orinthal credits");
    gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(dialog.window));
    gtk_window_set_destroy_with_parent(GTK_WINDOW(window), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_default_size(GTK_WINDOW(window), 660, 460);

    // The text is laid out in lines for a fixed-width font; shown as it is.
    GtkWidget* text = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(text), FALSE);
    gtk_text_view_set_monospace(GTK_TEXT_VIEW(text), TRUE);
    gtk_text_view_set_left_margin(GTK_TEXT_VIEW(text), 8);
    gtk_text_view_set_top_margin(GTK_TEXT_VIEW(text), 8);
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(text)), CreditsText(), -1);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(scrolled), text);
    gtk_widget_set_vexpand(scrolled, TRUE);

    GtkWidget* close = gtk_button_new_with_label("Close");
    gtk_widget_set_halign(close, GTK_ALIGN_END);
    gtk_widget_set_margin_end(close, 8);
    gtk_widget_set_margin_top(close, 6);
    gtk_widget_set_margin_bottom(close, 6);
    g_signal_connect_swapped(close, "clicked", G_CALLBACK(gtk_widget_destroy), window);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(box), scrolled, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(box), close, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);

    g_signal_connect(window, "key-press-event", G_CALLBACK(OnCreditsKeyPress), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_widget_destroyed), &dialog.credits);
    dialog.credits = window;
    gtk_widget_show_all(window);
    gtk_widget_grab_focus(text);
}

gboolean OnCreditsLink(GtkLabel*, gchar*, gpointer data)
{
    ShowCredits(*static_cast<Dialog*>(data));
    return TRUE;  // handled here, not opened as a URI
}

// The maker's notice on where the credits are: a link that shows them, and
// the folder where the package keeps them. It is not a tab stop, so the
// keyboard path through the dialog stays as it was.
GtkWidget* NewCreditsLink(Dialog& dialog)
{
    GtkWidget* label = NewLabel(nullptr);
    gtk_label_set_markup(GTK_LABEL(label), "<a href=\"credits\">Credits</a> (also in /usr/share/doc/orinthal)");
    gtk_widget_set_can_focus(label, FALSE);
    g_signal_connect(label, "activate-link", G_CALLBACK(OnCreditsLink), &dialog);
    return label;
}

// A slider's section's value and range, by the section's name.
struct SliderBinding {
    const char* section;
    SliderRange range;
    int DialogControlsRecord::*value;
    GtkWidget* Dialog::*widget;
};
constexpr SliderBinding SliderBindings[] = {
    {"stars", NumberRange, &DialogControlsRecord::Number, &Dialog::number},
    {"rotate", RotateSpeedRange, &DialogControlsRecord::RotateSpeed, &Dialog::rotateSpeed},
    {"travel", TravelSpeedRange, &DialogControlsRecord::TravelSpeed, &Dialog::travelSpeed},
    {"cycle", CycleLengthRange, &DialogControlsRecord::CycleLength, &Dialog::cycleLength},
};

struct CheckBinding {
    const char* place;
    bool DialogControlsRecord::*value;
    GtkWidget* Dialog::*widget;
};
constexpr CheckBinding CheckBindings[] = {
    {"background.check", &DialogControlsRecord::Background, &Dialog::background},
    {"text.on", &DialogControlsRecord::TextOn, &Dialog::textOn},
    {"text.x", &DialogControlsRecord::RotateX, &Dialog::rotateX},
    {"text.y", &DialogControlsRecord::RotateY, &Dialog::rotateY},
    {"text.z", &DialogControlsRecord::RotateZ, &Dialog::rotateZ},
};

std::string SectionOf(const std::string& place)
{
    return place.substr(0, place.find('.'));
}

// The widget of one row of the table, bound to its setting.
GtkWidget* NewRowWidget(Dialog& dialog, const DialogControlRow& row, const DialogControlsRecord& controls)
{
    const std::string place = row.Place;
    switch (row.Kind) {
    case DialogControlKind::DefaultButton:
        dialog.ok = gtk_button_new_with_label(row.Text);
        return dialog.ok;
    case DialogControlKind::Button:
        dialog.cancel = gtk_button_new_with_label(row.Text);
        return dialog.cancel;
    case DialogControlKind::Notice:
        if (place == "header.credits") return NewCreditsLink(dialog);
        return NewLabel(LinuxNotice(place) != nullptr ? LinuxNotice(place) : row.Text);
    case DialogControlKind::Label:
        return NewLabel(row.Text);
    case DialogControlKind::Slider:
    case DialogControlKind::TickedSlider:
        for (const SliderBinding& binding : SliderBindings) {
            if (SectionOf(place) == binding.section) {
                dialog.*binding.widget = NewSlider(binding.range, controls.*binding.value);
                return dialog.*binding.widget;
            }
        }
        break;
    case DialogControlKind::Check:
        for (const CheckBinding& binding : CheckBindings) {
            if (place == binding.place) {
                dialog.*binding.widget = NewCheck(row.Text, controls.*binding.value);
                return dialog.*binding.widget;
            }
        }
        break;
    case DialogControlKind::Group:
        return gtk_frame_new(row.Text);
    case DialogControlKind::Edit:
        dialog.text = gtk_entry_new();
        gtk_entry_set_max_length(GTK_ENTRY(dialog.text), TextEditLimit);
        gtk_entry_set_text(GTK_ENTRY(dialog.text), controls.Text.c_str());
        gtk_entry_set_width_chars(GTK_ENTRY(dialog.text), 24);
        gtk_widget_set_hexpand(dialog.text, TRUE);
        return dialog.text;
    }
    return NewLabel(row.Text);
}

// The widget at a place; an empty label where the table has none.
GtkWidget* At(Dialog& dialog, const char* place)
{
    const auto found = dialog.places.find(place);
    return found != dialog.places.end() ? found->second : NewLabel(nullptr);
}

GtkWidget* NewBox(GtkOrientation orientation, int spacing, std::initializer_list<GtkWidget*> children)
{
    GtkWidget* box = gtk_box_new(orientation, spacing);
    for (GtkWidget* child : children) {
        gtk_box_pack_start(GTK_BOX(box), child, FALSE, TRUE, 0);
    }
    return box;
}

// A slider under its caption, with the words for its two ends beneath its
// two ends.
GtkWidget* SliderSection(Dialog& dialog, const std::string& section)
{
    GtkWidget* high = At(dialog, (section + ".high").c_str());
    gtk_widget_set_halign(high, GTK_ALIGN_END);
    gtk_widget_set_hexpand(high, TRUE);
    GtkWidget* ends = NewBox(GTK_ORIENTATION_HORIZONTAL, Gap, {At(dialog, (section + ".low").c_str()), high});
    return NewBox(GTK_ORIENTATION_VERTICAL, 2,
                  {At(dialog, (section + ".caption").c_str()), At(dialog, (section + ".slider").c_str()), ends});
}

// The title and the maker's lines at the left, OK and CANCEL at the right.
GtkWidget* Header(Dialog& dialog)
{
    GtkWidget* title = At(dialog, "header.title");
    gtk_style_context_add_class(gtk_widget_get_style_context(title), "title");
    PangoAttrList* bold = pango_attr_list_new();
    pango_attr_list_insert(bold, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    gtk_label_set_attributes(GTK_LABEL(title), bold);
    pango_attr_list_unref(bold);
    GtkWidget* maker =
        NewBox(GTK_ORIENTATION_HORIZONTAL, Gap, {At(dialog, "header.maker"), At(dialog, "header.version")});
    GtkWidget* notices = NewBox(GTK_ORIENTATION_VERTICAL, 2,
                                {title, At(dialog, "header.subtitle"), maker, At(dialog, "header.credits")});
    gtk_widget_set_hexpand(notices, TRUE);

    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_VERTICAL, Gap);
    gtk_box_set_homogeneous(GTK_BOX(buttons), TRUE);
    gtk_box_pack_start(GTK_BOX(buttons), At(dialog, "buttons.ok"), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(buttons), At(dialog, "buttons.cancel"), FALSE, FALSE, 0);
    gtk_widget_set_valign(buttons, GTK_ALIGN_START);

    return NewBox(GTK_ORIENTATION_HORIZONTAL, Border, {notices, buttons});
}

// The text, its switch and the three axes it spins about, in their frame.
GtkWidget* TextSection(Dialog& dialog)
{
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), Gap);
    gtk_grid_set_column_spacing(GTK_GRID(grid), Border);
    gtk_grid_set_column_homogeneous(GTK_GRID(grid), TRUE);
    gtk_container_set_border_width(GTK_CONTAINER(grid), Gap);
    gtk_grid_attach(GTK_GRID(grid), At(dialog, "text.on"), 0, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), At(dialog, "text.entry"), 1, 0, 2, 1);
    gtk_grid_attach(GTK_GRID(grid), At(dialog, "text.x"), 0, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), At(dialog, "text.y"), 1, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), At(dialog, "text.z"), 2, 1, 1, 1);
    GtkWidget* frame = At(dialog, "text.frame");
    gtk_container_add(GTK_CONTAINER(frame), grid);
    return frame;
}

// Every row of the table as a widget, then the sections: the header; the
// background and the cycle; the two speeds side by side; the stars; the text.
GtkWidget* BuildControls(Dialog& dialog, const DialogControlsRecord& controls)
{
    for (const DialogControlRow& row : DialogControlRows) {
        GtkWidget* widget = NewRowWidget(dialog, row, controls);
        dialog.places.emplace(row.Place, widget);
        if (row.Kind != DialogControlKind::Label && row.Kind != DialogControlKind::Notice &&
            row.Kind != DialogControlKind::Group) {
            dialog.tabOrder.push_back(widget);
        }
    }

    GtkWidget* settings = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(settings), Border);
    gtk_grid_set_column_spacing(GTK_GRID(settings), Border * 2);
    gtk_grid_set_column_homogeneous(GTK_GRID(settings), TRUE);
    GtkWidget* background = At(dialog, "background.check");
    gtk_widget_set_valign(background, GTK_ALIGN_CENTER);
    gtk_grid_attach(GTK_GRID(settings), background, 0, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(settings), SliderSection(dialog, "cycle"), 1, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(settings), SliderSection(dialog, "rotate"), 0, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(settings), SliderSection(dialog, "travel"), 1, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(settings), SliderSection(dialog, "stars"), 0, 2, 2, 1);

    dialog.idleStart = NewIdleStartRow();
    dialog.tabOrder.push_back(dialog.idleStart.check);
    dialog.tabOrder.push_back(dialog.idleStart.minutes);
    GtkWidget* content = NewBox(GTK_ORIENTATION_VERTICAL, Border,
                                {Header(dialog), settings, TextSection(dialog), dialog.idleStart.box});
    gtk_container_set_border_width(GTK_CONTAINER(content), Border);
    return content;
}

// Tab and Shift+Tab follow the template's order, not the layout's geometry.
bool MoveFocus(Dialog& dialog, bool forward)
{
    const std::vector<GtkWidget*>& order = dialog.tabOrder;
    if (order.empty()) return false;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog.window));
    const auto at = std::find(order.begin(), order.end(), focus);
    size_t next = 0;
    if (at == order.end()) {
        next = forward ? 0 : order.size() - 1;
    } else {
        const size_t index = static_cast<size_t>(at - order.begin());
        next = forward ? (index + 1) % order.size() : (index + order.size() - 1) % order.size();
    }
    gtk_widget_grab_focus(order[next]);
    return true;
}

DialogControlsRecord ReadControls(const Dialog& dialog)
{
    DialogControlsRecord controls{};
    controls.Number = SliderValue(dialog.number);
    controls.RotateSpeed = SliderValue(dialog.rotateSpeed);
    controls.TravelSpeed = SliderValue(dialog.travelSpeed);
    controls.CycleLength = SliderValue(dialog.cycleLength);
    controls.Text = gtk_entry_get_text(GTK_ENTRY(dialog.text));
    controls.Background = Checked(dialog.background);
    controls.TextOn = Checked(dialog.textOn);
    controls.RotateX = Checked(dialog.rotateX);
    controls.RotateY = Checked(dialog.rotateY);
    controls.RotateZ = Checked(dialog.rotateZ);
    return controls;
}

// A save the store refused (the old settings stay): the user learns why
// before the dialog closes.
void ShowSaveProblem(const Dialog& dialog, const std::string& problem)
{
    std::fprintf(stderr, "orinthal: %s\n", PrintableLine(problem).c_str());
    GtkWidget* message = gtk_message_dialog_new(GTK_WINDOW(dialog.window), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                                GTK_BUTTONS_OK, "%s", SaveProblemHeadline);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(message), "%s", problem.c_str());
    gtk_window_set_title(GTK_WINDOW(message), SaveProblemTitle);
    gtk_dialog_run(GTK_DIALOG(message));
    gtk_widget_destroy(message);
}

// Ends the dialog once; only a confirmed end touches the record and the store.
void Finish(Dialog& dialog, bool confirmed)
{
    if (dialog.finished) return;
    dialog.finished = true;
    if (confirmed) {
        SettingsFromControls(ReadControls(dialog), dialog.settings);
        // A closing signal waits until the file is replaced or left as it
        // was (the file's replacement holds it).
        std::string problem;
        if (!SaveSettings(dialog.settings, &problem) || !ApplyIdleStartRow(dialog.idleStart, &problem)) {
            ShowSaveProblem(dialog, problem);
        }
    }
    gtk_main_quit();
}

void OnOk(GtkButton*, gpointer data)
{
    Finish(*static_cast<Dialog*>(data), true);
}

void OnCancel(GtkButton*, gpointer data)
{
    Finish(*static_cast<Dialog*>(data), false);
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    Finish(*static_cast<Dialog*>(data), false);
    return TRUE;  // the window is destroyed after the main loop ends
}

// Tab moves through the template order. Escape cancels. Enter presses the
// focused push button and otherwise the default one, OK, wherever the focus
// is: a check box or slider with the focus does not take Enter for itself.
gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data)
{
    Dialog& dialog = *static_cast<Dialog*>(data);
    switch (event->keyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_ISO_Left_Tab:
        if ((event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0) return FALSE;
        return MoveFocus(dialog, event->keyval != GDK_KEY_ISO_Left_Tab && (event->state & GDK_SHIFT_MASK) == 0);
    case GDK_KEY_Escape:
        Finish(dialog, false);
        return TRUE;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        Finish(dialog, gtk_window_get_focus(GTK_WINDOW(dialog.window)) != dialog.cancel);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

int RunConfigurationDialog(int argc, char** argv)
{
    // A warning GTK cannot write (stderr at the file size limit, a closed
    // pipe) is lost, never the end of the dialog.
    LetWritesFail();
    if (!gtk_init_check(&argc, &argv)) {
        const char* display = g_getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            std::fprintf(stderr, "orinthal: cannot open the settings dialog: no X display (DISPLAY is not set)\n");
        } else {
            std::fprintf(stderr, "orinthal: cannot open the settings dialog: no X display at \"%s\"\n",
                         PrintableLine(display).c_str());
        }
        return 1;
    }

    Dialog dialog;
    LoadSettings(dialog.settings);
    const DialogControlsRecord controls = ControlsFromSettings(dialog.settings);

    dialog.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(dialog.window);
    gtk_window_set_title(window, DialogCaption);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);

    gtk_container_add(GTK_CONTAINER(window), BuildControls(dialog, controls));

    gtk_widget_set_can_default(dialog.ok, TRUE);
    gtk_window_set_default(window, dialog.ok);

    g_signal_connect(dialog.ok, "clicked", G_CALLBACK(OnOk), &dialog);
    g_signal_connect(dialog.cancel, "clicked", G_CALLBACK(OnCancel), &dialog);
    g_signal_connect(dialog.window, "delete-event", G_CALLBACK(OnDelete), &dialog);
    g_signal_connect(dialog.window, "key-press-event", G_CALLBACK(OnKeyPress), &dialog);

    gtk_widget_show_all(dialog.window);
    // The focus starts on OK, the first tab stop, as in the template.
    gtk_widget_grab_focus(dialog.ok);
    gtk_main();
    gtk_widget_destroy(dialog.window);
    return 0;
}
