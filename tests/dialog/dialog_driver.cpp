// Opens the configuration dialog on its own, as "orinthal --configure" does,
// so the dialog can be driven before and apart from the saver program.
//
// With ORINTHAL_DIALOG_LAYOUT=FILE it also reads, once the dialog has been
// drawn, where GTK put every widget, and writes to FILE one line per widget:
//   type <TAB> x <TAB> y <TAB> width <TAB> height <TAB> natural width
//        <TAB> natural height <TAB> text
// (pixels, from the window's top left corner), then the problems it found,
// each a line starting "FAIL": two widgets that overlap, a label, button or
// check box given less than its natural size, a widget outside the window.
// The last line is "done". ORINTHAL_DIALOG_SCREENSHOT=FILE.png saves the
// window as it was drawn. The dialog stays open for the test to close.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/gtk/config_dialog.h"

namespace {

struct Placed {
    std::string type;
    std::string text;
    GdkRectangle box;
    int naturalWidth;
    int naturalHeight;
    bool holdsText;  // a label, button or check box: must get its natural size
};

std::string TextOf(GtkWidget* widget)
{
    if (GTK_IS_LABEL(widget)) return gtk_label_get_text(GTK_LABEL(widget));
    if (GTK_IS_ENTRY(widget)) return gtk_entry_get_text(GTK_ENTRY(widget));
    if (GTK_IS_BUTTON(widget)) {
        const char* label = gtk_button_get_label(GTK_BUTTON(widget));
        return label != nullptr ? label : "";
    }
    return "";
}

// The widgets a user sees, each whole: labels, buttons and check boxes (their
// own label inside them is not looked at again), sliders and entries.
void Collect(GtkWidget* widget, GtkWidget* window, std::vector<Placed>* placed)
{
    if (!gtk_widget_get_visible(widget)) return;
    const bool leaf = GTK_IS_LABEL(widget) || GTK_IS_BUTTON(widget) || GTK_IS_RANGE(widget) || GTK_IS_ENTRY(widget);
    if (leaf) {
        Placed p;
        p.type = G_OBJECT_TYPE_NAME(widget);
        p.text = TextOf(widget);
        gtk_widget_translate_coordinates(widget, window, 0, 0, &p.box.x, &p.box.y);
        p.box.width = gtk_widget_get_allocated_width(widget);
        p.box.height = gtk_widget_get_allocated_height(widget);
        int minimum = 0;
        gtk_widget_get_preferred_width(widget, &minimum, &p.naturalWidth);
        gtk_widget_get_preferred_height_for_width(widget, p.box.width, &minimum, &p.naturalHeight);
        p.holdsText = GTK_IS_LABEL(widget) || GTK_IS_BUTTON(widget);
        placed->push_back(p);
        return;
    }
    if (GTK_IS_CONTAINER(widget)) {
        struct Walk {
            GtkWidget* window;
            std::vector<Placed>* placed;
        } walk{window, placed};
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer data) {
                auto* w = static_cast<Walk*>(data);
                Collect(child, w->window, w->placed);
            },
            &walk);
    }
}

void Report(GtkWidget* window)
{
    std::vector<Placed> placed;
    Collect(gtk_bin_get_child(GTK_BIN(window)), window, &placed);
    const int width = gtk_widget_get_allocated_width(window);
    const int height = gtk_widget_get_allocated_height(window);

    std::string out;
    char line[512];
    for (const Placed& p : placed) {
        std::snprintf(line, sizeof line, "%s\t%d\t%d\t%d\t%d\t%d\t%d\t%s\n", p.type.c_str(), p.box.x, p.box.y,
                      p.box.width, p.box.height, p.naturalWidth, p.naturalHeight, p.text.c_str());
        out += line;
    }
    const auto name = [](const Placed& p) { return p.type + " \"" + p.text + "\""; };
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& a = placed[i];
        if (a.holdsText && (a.box.width < a.naturalWidth || a.box.height < a.naturalHeight)) {
            std::snprintf(line, sizeof line, "FAIL cut: %s has %dx%d of its natural %dx%d\n", name(a).c_str(),
                          a.box.width, a.box.height, a.naturalWidth, a.naturalHeight);
            out += line;
        }
        if (a.box.x < 0 || a.box.y < 0 || a.box.x + a.box.width > width || a.box.y + a.box.height > height) {
            out += "FAIL outside the window: " + name(a) + "\n";
        }
        for (size_t j = i + 1; j < placed.size(); ++j) {
            GdkRectangle both;
            if (gdk_rectangle_intersect(&a.box, &placed[j].box, &both)) {
                out += "FAIL overlap: " + name(a) + " and " + name(placed[j]) + "\n";
            }
        }
    }
    if (const char* path = std::getenv("ORINTHAL_DIALOG_SCREENSHOT")) {
        GdkPixbuf* picture = gdk_pixbuf_get_from_window(gtk_widget_get_window(window), 0, 0, width, height);
        if (picture == nullptr || !gdk_pixbuf_save(picture, path, "png", nullptr, nullptr)) {
            out += "FAIL no screenshot\n";
        }
        if (picture != nullptr) g_object_unref(picture);
    }
    out += "done\n";
    // Whole or not at all: the test waits for the file to appear.
    const std::string path = std::getenv("ORINTHAL_DIALOG_LAYOUT");
    const std::string partial = path + ".partial";
    if (FILE* file = std::fopen(partial.c_str(), "w")) {
        std::fputs(out.c_str(), file);
        std::fclose(file);
        std::rename(partial.c_str(), path.c_str());
    }
}

// After the first frame the dialog has drawn, once.
void OnAfterPaint(GdkFrameClock* clock, gpointer data)
{
    GtkWidget* window = static_cast<GtkWidget*>(data);
    g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(OnAfterPaint), data);
    // Idle: the frame's drawing is finished before the window is read.
    g_idle_add(
        [](gpointer w) -> gboolean {
            Report(static_cast<GtkWidget*>(w));
            return G_SOURCE_REMOVE;
        },
        window);
}

// Waits for the dialog's window to be shown, then for its first frame.
gboolean FindDialog(gpointer)
{
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* at = windows; at != nullptr; at = at->next) {
        GtkWidget* window = GTK_WIDGET(at->data);
        const char* title = gtk_window_get_title(GTK_WINDOW(window));
        if (title != nullptr && std::string(title) == "Orinthal" && gtk_widget_get_mapped(window)) found = window;
    }
    g_list_free(windows);
    if (found == nullptr) return G_SOURCE_CONTINUE;
    GdkFrameClock* clock = gtk_widget_get_frame_clock(found);
    g_signal_connect(clock, "after-paint", G_CALLBACK(OnAfterPaint), found);
    gtk_widget_queue_draw(found);
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("ORINTHAL_DIALOG_LAYOUT") != nullptr) {
        g_timeout_add(50, FindDialog, nullptr);
    }
    return RunConfigurationDialog(argc, argv);
}
