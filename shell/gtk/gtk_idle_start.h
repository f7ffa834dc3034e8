#pragma once
// The settings dialog's "Start after N minutes when idle": a check box and
// the minutes, stored beside the saver's ten settings (not among them: the
// Windows module has no watcher), and the watcher's user unit and autostart
// entry turned on or off with the check box.
#include <string>

#include <gtk/gtk.h>

#include "shell/options/idle_settings.h"

struct IdleStartRow {
    IdleSettings loaded;
    GtkWidget* box = nullptr;
    GtkWidget* check = nullptr;
    GtkWidget* minutes = nullptr;
};

// The row, showing what is stored (the check box on only where it was
// turned on here).
IdleStartRow NewIdleStartRow();

// After OK: stores the row's values when they changed, then turns the user
// unit (systemctl --user) and the user's autostart entry on or off. False,
// with a one-line reason, when the values could not be stored.
bool ApplyIdleStartRow(const IdleStartRow& row, std::string* problem);
