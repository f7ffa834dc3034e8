#pragma once
// The seat's keyboard and pointer, for closing the saver: any key or
// button pressed on one of its surfaces, or the pointer moved past the
// close rule from where it entered. Its events come on a queue of their
// own, so that they can be read during a frame without touching the
// surfaces or the outputs.
#include <cstdint>

struct wl_event_queue;
struct wl_keyboard;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_surface;

struct WaylandInput {
    uint32_t id = 0;  // the registry's name for the seat
    wl_seat* seat = nullptr;
    uint32_t version = 0;
    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointer = nullptr;
    bool hideCursor = false;         // full screen: no cursor over our surfaces
    wl_surface* pointerOn = nullptr;  // the surface the pointer entered last
    int enteredX = 0;                // where, in that surface's coordinates
    int enteredY = 0;
    const char* closeReason = nullptr;  // "key", "button" or "motion" once one came
};

// Binds the seat global id on queue; the keyboard and pointer follow its capabilities.
void BindWaylandInput(WaylandInput* input, wl_registry* registry, uint32_t id, uint32_t version,
                      wl_event_queue* queue);
// Releases the seat and its devices.
void ReleaseWaylandInput(WaylandInput* input);
