// The part of GNOME's session manager the watcher reads, for headless
// mutter where no gnome-session runs: org.gnome.SessionManager with its
// InhibitedActions property. Each line on stdin sets it ("8": idle
// inhibited, "0": nothing), with the PropertiesChanged signal gnome-session
// sends. Prints "ready" once the name is owned.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>

namespace {

// One read-only uint32 property and no methods or signals, so the object needs only a property
// getter and answers nothing else.
constexpr const char* Introspection =
    "<node><interface name='org.gnome.SessionManager'>"
    "<property name='InhibitedActions' type='u' access='read'/>"
    "</interface></node>";

// Shared through the user-data pointer by the getter and the stdin handler: inhibited is the value
// both report, and loop lets the handler stop main when input ends.
struct Manager {
    GDBusConnection* bus = nullptr;
    guint32 inhibited = 0;
    GMainLoop* loop = nullptr;
};

GVariant* GetProperty(GDBusConnection*, const char*, const char*, const char*, const char*, GError**, void* data)
{
    // Every property read gets the current value without looking at the name, as only one property
    // is declared.
    return g_variant_new_uint32(static_cast<Manager*>(data)->inhibited);
}

const GDBusInterfaceVTable VTable = {nullptr, GetProperty, nullptr, {}};

gboolean ReadLine(GIOChannel* input, GIOCondition, void* data)
{
    auto* manager = static_cast<Manager*>(data);
    gchar* line = nullptr;
    // End of input or a read error quits the loop and drops the watch, so main returns 0 once
    // stdin closes.
    if (g_io_channel_read_line(input, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
        g_main_loop_quit(manager->loop);
        return G_SOURCE_REMOVE;
    }
    // strtoul reads the leading digits and stops at the newline; a line with no digits gives 0,
    // which reports nothing inhibited.
    manager->inhibited = static_cast<guint32>(std::strtoul(line, nullptr, 10));
    g_free(line);
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&changed, "{sv}", "InhibitedActions", g_variant_new_uint32(manager->inhibited));
    // A null destination broadcasts the signal; the arguments are the interface, the changed
    // property and an empty list of invalidated names.
    g_dbus_connection_emit_signal(manager->bus, nullptr, "/org/gnome/SessionManager", "org.freedesktop.DBus.Properties",
                                  "PropertiesChanged",
                                  g_variant_new("(sa{sv}as)", "org.gnome.SessionManager", &changed, nullptr), nullptr);
    // Flushing before printing "set N" means a reader of stdout knows the signal has already left
    // the process.
    g_dbus_connection_flush_sync(manager->bus, nullptr, nullptr);
    std::printf("set %u\n", manager->inhibited);
    std::fflush(stdout);
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main()
{
    Manager manager;
    manager.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (manager.bus == nullptr) {
        return 1;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(Introspection, nullptr);
    // The object is registered before the name is requested, so anyone who sees the name appear
    // finds the property already there.
    g_dbus_connection_register_object(manager.bus, "/org/gnome/SessionManager", node->interfaces[0], &VTable,
                                      &manager, nullptr, nullptr);
    GVariant* owned = g_dbus_connection_call_sync(
        manager.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.gnome.SessionManager", 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr, nullptr);
    if (owned == nullptr) {
        return 1;
    }
    g_variant_unref(owned);
    std::printf("ready\n");
    std::fflush(stdout);
    manager.loop = g_main_loop_new(nullptr, FALSE);
    // Descriptor 0 is stdin; watching HUP as well as IN sends a closed pipe to ReadLine, where the
    // failed read ends the loop.
    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), ReadLine, &manager);
    g_main_loop_run(manager.loop);
    return 0;
}
