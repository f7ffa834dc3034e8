// Keys for a headless mutter, through its RemoteDesktop D-Bus API (no
// keyboard device exists there): one remote session, kept open for as long
// as this runs, pressing an evdev key code COUNT times (0: until ended),
// PAUSE_MS apart, the first at once.
//   remote_keys KEYCODE PAUSE_MS COUNT
// Prints "ready" once the session has started.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>

namespace {

GVariant* Call(GDBusConnection* bus, const char* path, const char* interface, const char* method, GVariant* arguments)
{
    GError* error = nullptr;
    GVariant* answer = g_dbus_connection_call_sync(bus, "org.gnome.Mutter.RemoteDesktop", path, interface, method,
                                                   arguments, nullptr, G_DBUS_CALL_FLAGS_NONE, 30000, nullptr, &error);
    if (answer == nullptr) {
        std::fprintf(stderr, "remote_keys: %s: %s\n", method, error->message);
        std::exit(1);
    }
    return answer;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: remote_keys KEYCODE PAUSE_MS COUNT\n");
        return 2;
    }
    const guint32 key = static_cast<guint32>(std::atoi(argv[1]));
    const int pauseMs = std::atoi(argv[2]);
    const int count = std::atoi(argv[3]);
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) {
        std::fprintf(stderr, "remote_keys: no session bus\n");
        return 1;
    }
    GVariant* created = Call(bus, "/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop",
                             "CreateSession", nullptr);
    const char* session = nullptr;
    g_variant_get(created, "(&o)", &session);
    const char* sessionInterface = "org.gnome.Mutter.RemoteDesktop.Session";
    g_variant_unref(Call(bus, session, sessionInterface, "Start", nullptr));
    std::printf("ready\n");
    std::fflush(stdout);
    for (int pressed = 0; count == 0 || pressed < count; ++pressed) {
        if (pressed > 0) {
            g_usleep(static_cast<gulong>(pauseMs) * 1000);
        }
        g_variant_unref(Call(bus, session, sessionInterface, "NotifyKeyboardKeycode", g_variant_new("(ub)", key, TRUE)));
        g_variant_unref(Call(bus, session, sessionInterface, "NotifyKeyboardKeycode", g_variant_new("(ub)", key, FALSE)));
    }
    g_variant_unref(Call(bus, session, sessionInterface, "Stop", nullptr));
    g_variant_unref(created);
    g_object_unref(bus);
    return 0;
}
