// Keys for a headless KWin through its fake-input protocol (KWin's virtual
// backend has no keyboard device, and it offers no virtual-keyboard protocol
// to ordinary clients): presses an evdev key code COUNT times (0: until
// ended), PAUSE_MS apart, the first at once. KWin must run with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1, which opens the protocol to any client.
//   fake_input_keys KEYCODE PAUSE_MS COUNT
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fake-input-client-protocol.h>
#include <unistd.h>
#include <wayland-client.h>

namespace {

org_kde_kwin_fake_input* FakeInput = nullptr;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
        FakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    }
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener RegistryListener = {Global, GlobalRemove};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: fake_input_keys KEYCODE PAUSE_MS COUNT\n");
        return 2;
    }
    const uint32_t key = static_cast<uint32_t>(std::atoi(argv[1]));
    const int pauseMs = std::atoi(argv[2]);
    const int count = std::atoi(argv[3]);
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "fake_input_keys: no compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, nullptr);
    wl_display_roundtrip(display);
    if (FakeInput == nullptr) {
        std::fprintf(stderr, "fake_input_keys: no org_kde_kwin_fake_input of version 4\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(FakeInput, "orinthal tests", "keys for the idle tests");
    for (int pressed = 0; count == 0 || pressed < count; ++pressed) {
        if (pressed > 0) {
            usleep(static_cast<useconds_t>(pauseMs) * 1000);
        }
        org_kde_kwin_fake_input_keyboard_key(FakeInput, key, WL_KEYBOARD_KEY_STATE_PRESSED);
        org_kde_kwin_fake_input_keyboard_key(FakeInput, key, WL_KEYBOARD_KEY_STATE_RELEASED);
        if (wl_display_roundtrip(display) < 0) {
            return 1;
        }
    }
    wl_display_disconnect(display);
    return 0;
}
