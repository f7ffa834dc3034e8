/*
 * Builds the dialog row for starting on idle, a check box and a minutes spin button seeded from
 * the stored idle settings, and later applies it. The row keeps the loaded settings as the
 * baseline. ApplyIdleStartRow reads the widgets and saves only when the values differ from that
 * baseline. When the on/off state itself changed, it also runs systemctl for the user unit and
 * writes or removes the user's autostart entry.
 */
#include "shell/gtk/gtk_idle_start.h"

#include <cmath>
#include <cstdio>

#include <glib/gstdio.h>

#include "util/printable_line.h"

namespace {

constexpr const char* UnitName = "orinthal-idle.service";
constexpr const char* AutostartName = "orinthal-idle.desktop";

// The user's own autostart entry: it overrides the hidden system-wide one.
// Sessions run by systemd skip it and run the unit instead.
constexpr const char* AutostartEntry =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=Orinthal when idle\n"
    "Comment=Starts the Orinthal screen saver when the session is idle\n"
    "Exec=orinthal --idle\n"
    "TryExec=orinthal\n"
    "Icon=orinthal\n"
    "NoDisplay=true\n"
    "Terminal=false\n"
    "X-systemd-skip=true\n";

// Keeps the minutes usable only while the check box is on; the spin button arrives as the signal's
// user data.
void ToggledMinutes(GtkToggleButton* check, gpointer minutes)
{
    gtk_widget_set_sensitive(GTK_WIDGET(minutes), gtk_toggle_button_get_active(check));
}

// systemctl --user enable --now (or disable --now) the unit; where no user
// manager runs this fails, and the autostart entry is what starts it.
void TurnUnit(bool on)
{
    const char* argv[] = {"systemctl", "--user", on ? "enable" : "disable", "--now", UnitName, nullptr};
    // No error or exit status is asked for, so a failing or missing systemctl goes unreported.
    g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr,
                 static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void TurnAutostart(bool on)
{
    gchar* folder = g_build_filename(g_get_user_config_dir(), "autostart", nullptr);
    gchar* path = g_build_filename(folder, AutostartName, nullptr);
    if (on) {
        // A failure here shows up as the error from writing the file below.
        g_mkdir_with_parents(folder, 0700);
        GError* error = nullptr;
        if (!g_file_set_contents(path, AutostartEntry, -1, &error)) {
            std::fprintf(stderr, "orinthal: %s\n", PrintableLine(error->message).c_str());
            g_error_free(error);
        }
    } else {
        g_unlink(path);
    }
    g_free(path);
    g_free(folder);
}

}  // namespace

IdleStartRow NewIdleStartRow()
{
    IdleStartRow row;
    // Kept in the row as the baseline that ApplyIdleStartRow compares against.
    row.loaded = LoadIdleSettings();
    row.check = gtk_check_button_new_with_mnemonic("Start _after");
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(row.check), row.loaded.start == IdleSwitch::On);
    row.minutes = gtk_spin_button_new_with_range(MinIdleMinutes, MaxIdleMinutes, 1);
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(row.minutes), row.loaded.minutes);
    // Set by hand because the toggled handler is connected only afterwards.
    gtk_widget_set_sensitive(row.minutes, row.loaded.start == IdleSwitch::On);
    g_signal_connect(row.check, "toggled", G_CALLBACK(ToggledMinutes), row.minutes);
    row.box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_box_pack_start(GTK_BOX(row.box), row.check, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row.box), row.minutes, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row.box), gtk_label_new("minutes when idle"), FALSE, FALSE, 0);
    return row;
}

bool ApplyIdleStartRow(const IdleStartRow& row, std::string* problem)
{
    IdleSettings chosen = row.loaded;
    const bool on = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(row.check)) != FALSE;
    // Left off as it was never set: nothing to store or turn.
    if (!(row.loaded.start == IdleSwitch::Unset && !on)) {
        chosen.start = on ? IdleSwitch::On : IdleSwitch::Off;
    }
    // The spin button gives a double; lround makes 4.6 into 5.
    chosen.minutes = static_cast<int>(std::lround(gtk_spin_button_get_value(GTK_SPIN_BUTTON(row.minutes))));
    if (chosen == row.loaded) {
        return true;
    }
    if (!SaveIdleSettings(chosen, problem)) {
        return false;
    }
    // A change of minutes alone is saved without touching the unit or the autostart entry.
    if (chosen.start != row.loaded.start) {
        TurnUnit(on);
        TurnAutostart(on);
    }
    return true;
}
