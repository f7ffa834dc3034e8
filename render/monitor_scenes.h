#pragma once
// A whole scene on every monitor. The scene's records (SceneState's
// counters, the galaxy set, the random stream, the text's colour) stay
// process-wide, as one scene has them: they are the first monitor's. Each
// further monitor keeps its own copy of them, and while that monitor draws
// its copy is swapped into the process-wide places. The textures and the
// font are shared by all.
#include <span>

#include "render/monitor_layout.h"

// Divides a drawable of width x height among the given monitor areas. Two
// or more give each its own scene; fewer give one scene over the whole
// drawable, as if no monitors had been given. Called after InitScene, and
// again whenever the monitors or the drawable change: a monitor in the same
// place on the screen as before keeps its sky (the one that stays alone
// too), the others take the skies left over in order, and only a monitor
// beyond those gets a new sky, seeded apart from every sky shown so far, at
// the same point of the picture cycle as the first.
void SetMonitorAreas(int width, int height, std::span<const MonitorArea> areas);

// How many scenes a frame draws: 1, or the number of monitor areas.
int MonitorSceneCount();

// Runs step once per scene with that scene's records in place. With one
// scene it only runs step. With several it sets each monitor's viewport
// and projection first when placeViewport is set, and afterwards leaves the
// first monitor's viewport in place (the --fps overlay goes in its corner).
void ForEachMonitorScene(void (*step)(float), float timeScale, bool placeViewport);

// For scenes that each have a drawable of their own (a surface per
// output): from now on a frame draws only scene number `scene` (an index
// into the areas last given), at the current drawable's origin and at its
// area's size, and moves only that scene on; -1 goes back to drawing every
// scene into the one drawable. With one scene it changes nothing.
void DrawMonitorSceneAlone(int scene);

// Frees the further monitors' galaxies and forgets the areas: one scene again.
void ForgetMonitorScenes();
