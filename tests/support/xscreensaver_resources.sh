# Sourced by the xscreensaver tests.
# write_xscreensaver_resources FILE PROGRAMS: a ~/.xscreensaver that runs the
# one entry PROGRAMS (the value of the programs: resource) and nothing else,
# with no timeout, cycling, lock, fade or splash to get in the test's way.
write_xscreensaver_resources() {
    cat >"$1" <<RESOURCES
mode:		one
selected:	0
timeout:	0:30:00
cycle:		0:00:00
lock:		False
fade:		False
unfade:		False
splash:		False
dpmsEnabled:	False
grabDesktopImages: False
programs:	$2
RESOURCES
}
