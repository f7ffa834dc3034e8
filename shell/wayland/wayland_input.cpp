/*
 * Follows the seat's keyboard and pointer and records in closeReason the first key press, button
 * press or closing pointer move. Each listener gets the WaylandInput as its data, so the record
 * must stay in place until ReleaseWaylandInput. Entering a surface stores that surface and the
 * entry point, and later motion is measured from that point through IsClosingPointerMove. The
 * keyboard and pointer proxies are made and released as the seat's capability events come and go.
 * Events that play no part get empty handlers, so that every listener slot is filled.
 */
#include "shell/wayland/wayland_input.h"

#include <algorithm>

#include <unistd.h>
#include <wayland-client.h>

#include "shell/driver/pointer_close_rule.h"

namespace {

// The compositor sends a new descriptor with each keymap event, and closing it unread stops them
// piling up.
void OnKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t)
{
    // Which key it was does not matter: the map is not read.
    close(fd);
}

void OnKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*)
{
    // Keys already down when the surface got the focus (the one that
    // started us) are not presses on it.
}

void OnKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*)
{
}

// Only the first reason is kept, and key releases never set one.
void OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state)
{
    auto* input = static_cast<WaylandInput*>(data);
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED && input->closeReason == nullptr) {
        input->closeReason = "key";
    }
}

void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t)
{
}

void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t)
{
}

const wl_keyboard_listener KeyboardListener = {
    .keymap = OnKeymap,
    .enter = OnKeyboardEnter,
    .leave = OnKeyboardLeave,
    .key = OnKey,
    .modifiers = OnModifiers,
    .repeat_info = OnRepeatInfo,
};

// A null cursor surface hides the cursor, and the request must carry this enter event's serial.
void OnPointerEnter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y)
{
    auto* input = static_cast<WaylandInput*>(data);
    // The rule counts from where the pointer was first seen on a surface:
    // entering one (ours mapped under it, or crossed onto) is no move.
    input->pointerOn = surface;
    // Fixed-point coordinates become whole surface units, so the close rule compares integers.
    input->enteredX = wl_fixed_to_int(x);
    input->enteredY = wl_fixed_to_int(y);
    if (input->hideCursor) {
        wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    }
}

// Only a leave for the surface last entered clears it, so a late leave from the previous surface
// does not drop a newer enter.
void OnPointerLeave(void* data, wl_pointer*, uint32_t, wl_surface* surface)
{
    auto* input = static_cast<WaylandInput*>(data);
    if (input->pointerOn == surface) {
        input->pointerOn = nullptr;
    }
}

// While no surface is entered, motion never closes. The distance is always taken from the entry
// point, not from the previous motion event.
void OnMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y)
{
    auto* input = static_cast<WaylandInput*>(data);
    if (input->pointerOn != nullptr && input->closeReason == nullptr &&
        IsClosingPointerMove(input->enteredX, input->enteredY, wl_fixed_to_int(x), wl_fixed_to_int(y))) {
        input->closeReason = "motion";
    }
}

void OnButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state)
{
    auto* input = static_cast<WaylandInput*>(data);
    if (state == WL_POINTER_BUTTON_STATE_PRESSED && input->closeReason == nullptr) {
        input->closeReason = "button";
    }
}

void OnAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t)
{
}

void OnFrame(void*, wl_pointer*)
{
}

void OnAxisSource(void*, wl_pointer*, uint32_t)
{
}

void OnAxisStop(void*, wl_pointer*, uint32_t, uint32_t)
{
}

void OnAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t)
{
}

void OnAxisValue120(void*, wl_pointer*, uint32_t, int32_t)
{
}

const wl_pointer_listener PointerListener = {
    .enter = OnPointerEnter,
    .leave = OnPointerLeave,
    .motion = OnMotion,
    .button = OnButton,
    .axis = OnAxis,
    .frame = OnFrame,
    .axis_source = OnAxisSource,
    .axis_stop = OnAxisStop,
    .axis_discrete = OnAxisDiscrete,
    .axis_value120 = OnAxisValue120,
};

// Release exists only from a certain seat version on. An older binding can only destroy its client
// proxy. The devices carry the seat's bound version.
void ReleaseKeyboard(WaylandInput* input)
{
    if (input->keyboard != nullptr) {
        if (input->version >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
            wl_keyboard_release(input->keyboard);
        } else {
            wl_keyboard_destroy(input->keyboard);
        }
        input->keyboard = nullptr;
    }
}

void ReleasePointer(WaylandInput* input)
{
    if (input->pointer != nullptr) {
        if (input->version >= WL_POINTER_RELEASE_SINCE_VERSION) {
            wl_pointer_release(input->pointer);
        } else {
            wl_pointer_destroy(input->pointer);
        }
        input->pointer = nullptr;
        // No leave will come from a released pointer, so the entered surface is forgotten with it.
        input->pointerOn = nullptr;
    }
}

// Capabilities may be sent again at any time. A device already held is kept, and one missing from
// the mask is released, so repeats neither duplicate nor leak proxies.
void OnCapabilities(void* data, wl_seat* seat, uint32_t capabilities)
{
    auto* input = static_cast<WaylandInput*>(data);
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && input->keyboard == nullptr) {
        input->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(input->keyboard, &KeyboardListener, input);
    } else if (!(capabilities & WL_SEAT_CAPABILITY_KEYBOARD)) {
        ReleaseKeyboard(input);
    }
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && input->pointer == nullptr) {
        input->pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(input->pointer, &PointerListener, input);
    } else if (!(capabilities & WL_SEAT_CAPABILITY_POINTER)) {
        ReleasePointer(input);
    }
}

void OnSeatName(void*, wl_seat*, const char*)
{
}

const wl_seat_listener SeatListener = {
    .capabilities = OnCapabilities,
    .name = OnSeatName,
};

}  // namespace

void BindWaylandInput(WaylandInput* input, wl_registry* registry, uint32_t id, uint32_t version,
                      wl_event_queue* queue)
{
    input->id = id;
    // Bound at no more than version 5, and the release checks compare against this value.
    input->version = std::min<uint32_t>(version, 5);
    input->seat = static_cast<wl_seat*>(wl_registry_bind(registry, id, &wl_seat_interface, input->version));
    // Done right after binding, before any event for it is read. The keyboard and pointer made
    // from the seat then share this queue.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(input->seat), queue);
    wl_seat_add_listener(input->seat, &SeatListener, input);
}

void ReleaseWaylandInput(WaylandInput* input)
{
    // The devices go before the seat they were made from.
    ReleaseKeyboard(input);
    ReleasePointer(input);
    if (input->seat != nullptr) {
        if (input->version >= WL_SEAT_RELEASE_SINCE_VERSION) {
            wl_seat_release(input->seat);
        } else {
            wl_seat_destroy(input->seat);
        }
        input->seat = nullptr;
    }
}
