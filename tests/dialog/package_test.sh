#!/usr/bin/env bash
# The install rules and the .deb: where each file lands, the package's
# control fields and dependencies, and that the unpacked program runs.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# --- cmake --install into a scratch prefix
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
p=$work/prefix
[[ -x $p/libexec/xscreensaver/orinthal && -f $p/libexec/xscreensaver/orinthal ]] || fail "no program in libexec/xscreensaver"
[[ -x $p/libexec/xscreensaver/orinthal-settings && -f $p/libexec/xscreensaver/orinthal-settings ]] ||
    fail "no settings program beside the saver"
[[ -x $p/libexec/xscreensaver/orinthal-idle && -f $p/libexec/xscreensaver/orinthal-idle ]] ||
    fail "no idle watcher beside the saver"
# The watcher's user unit runs the installed program; its autostart entry is
# valid and hidden until the user's own copy turns it on.
unit=$p/lib/systemd/user/orinthal-idle.service
grep -qxF "ExecStart=$p/libexec/xscreensaver/orinthal --idle" "$unit" || { cat "$unit"; fail "the unit runs another command"; }
grep -qxF "WantedBy=graphical-session.target" "$unit" || fail "the unit is not part of the graphical session"
autostart=$p/etc/xdg/autostart/orinthal-idle.desktop
desktop-file-validate "$autostart" || fail "the autostart entry is invalid"
for line in 'Exec=orinthal --idle' 'Hidden=true'; do
    grep -qxF "$line" "$autostart" || fail "the autostart entry lacks $line"
done
cmp -s "$p/share/xscreensaver/config/orinthal.xml" "$source/shell/app/orinthal.xml" || fail "config file not installed"
cmp -s "$p/share/applications/orinthal-settings.desktop" "$source/shell/gtk/orinthal-settings.desktop" ||
    fail "desktop entry not installed"
for doc in README.md CREDITS.md copyright changelog.gz; do
    [[ -f $p/share/doc/orinthal/$doc ]] || fail "$doc not installed"
done
cmp -s "$p/share/doc/orinthal/copyright" "$source/debian/copyright" || fail "copyright file not installed"
for page in man6/orinthal.6 man1/orinthal-settings.1; do
    zcat "$p/share/man/$page.gz" | cmp -s - "$source/docs/man/${page#*/}" || fail "$page not installed gzipped"
done
[[ $(readlink "$p/bin/orinthal") == ../libexec/xscreensaver/orinthal && -x $p/bin/orinthal ]] ||
    fail "bin/orinthal does not lead to the program"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$p/share/applications/orinthal-settings.desktop" || fail "desktop entry invalid"
fi
# mate-screensaver's theme entry, in the form of the GL hacks' entries, and
# xsecurelock's saver module: both run the installed program with the saved
# settings, by its full path (MATE runs nothing from outside its hack folders).
theme=$p/share/applications/screensavers/orinthal.desktop
desktop-file-validate "$theme" || fail "the theme entry is invalid"
for line in "Exec=$p/libexec/xscreensaver/orinthal --saved-root" "TryExec=$p/libexec/xscreensaver/orinthal" \
    'Categories=Screensaver;' 'OnlyShowIn=MATE;' 'Type=Application' 'Name=Orinthal'; do
    grep -qxF "$line" "$theme" || { cat "$theme"; fail "the theme entry lacks $line"; }
done
module=$p/libexec/xsecurelock/saver_orinthal
[[ -x $module && -f $module ]] || fail "no xsecurelock saver module"
sh -n "$module" || fail "the saver module is not a valid shell script"
grep -qxF "exec $p/libexec/xscreensaver/orinthal --saved-root" "$module" || { cat "$module"; fail "the module runs another command"; }
grep -qx 'Exec=orinthal --configure' "$p/share/applications/orinthal-settings.desktop" ||
    fail "desktop entry does not open the dialog"
# The desktop entry's icon, in every hicolor size it is drawn at.
grep -qx 'Icon=orinthal' "$p/share/applications/orinthal-settings.desktop" || fail "desktop entry names another icon"
for size in 16 24 32 48 64 128 256; do
    cmp -s "$p/share/icons/hicolor/${size}x${size}/apps/orinthal.png" "$source/resources/icon/hicolor/$size.png" ||
        fail "icon of $size px not installed"
done

# --- cpack -G DEB
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/package/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == orinthal ]] || fail "Package: $(field Package)"
[[ $(field Version) == 1.0.0 ]] || fail "Version: $(field Version)"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] || fail "Architecture: $(field Architecture)"
[[ -n $(field Maintainer) && -n $(field Description) ]] || fail "no Maintainer or Description"
# It starts itself in Wayland sessions: an X11 saver host is suggested only.
[[ $(field Recommends) != *xscreensaver* ]] || fail "Recommends: $(field Recommends)"
[[ $(field Suggests) == *xscreensaver* ]] || fail "Suggests: $(field Suggests)"
[[ $(field Description) == *Wayland* ]] || fail "the description does not speak of Wayland sessions"

# The dependencies name the shared libraries the program loads, and every
# alternative group can be satisfied on this (Debian) system.
depends=$(field Depends)
for library in libc6 libgtk-3-0 libx11-6 libjpeg62-turbo libgif7 libfreetype6 libpng16-16 libegl1; do
    [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
IFS=',' read -ra groups <<<"$depends"
for group in "${groups[@]}"; do
    satisfied=no
    IFS='|' read -ra alternatives <<<"$group"
    for alternative in "${alternatives[@]}"; do
        name=$(awk '{print $1}' <<<"$alternative")
        if dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null | grep -qx installed; then
            satisfied=yes
        fi
    done
    [[ $satisfied == yes ]] || fail "dependency not satisfiable here: $group"
done

# Contents: exactly the installed files, under /usr, owned by root.
dpkg-deb --contents "$deb" >"$work/contents"
for path in ./usr/libexec/xscreensaver/orinthal ./usr/libexec/xscreensaver/orinthal-settings \
    ./usr/share/xscreensaver/config/orinthal.xml \
    ./usr/share/applications/orinthal-settings.desktop ./usr/share/doc/orinthal/README.md \
    ./usr/share/doc/orinthal/CREDITS.md "./usr/bin/orinthal -> ../libexec/xscreensaver/orinthal" \
    ./usr/share/icons/hicolor/48x48/apps/orinthal.png ./usr/share/icons/hicolor/256x256/apps/orinthal.png \
    ./usr/share/applications/screensavers/orinthal.desktop ./usr/libexec/xsecurelock/saver_orinthal \
    ./usr/libexec/xscreensaver/orinthal-idle ./usr/lib/systemd/user/orinthal-idle.service \
    ./etc/xdg/autostart/orinthal-idle.desktop; do
    grep -q -- " $path\$" "$work/contents" || { cat "$work/contents"; fail "$path missing from the package"; }
done
# What Debian asks of every package: its copyright and changelog, and a
# manual page for each program on the PATH, all as plain files.
for path in ./usr/share/doc/orinthal/copyright ./usr/share/doc/orinthal/changelog.gz \
    ./usr/share/man/man6/orinthal.6.gz ./usr/share/man/man1/orinthal-settings.1.gz; do
    grep -q -- "^-rw-r--r-- .* $path\$" "$work/contents" || { cat "$work/contents"; fail "$path missing from the package"; }
done
awk '{print $6}' "$work/contents" | grep -vE '^\./(usr/|etc/$|etc/xdg/$|etc/xdg/autostart/)' && fail "files outside /usr"
[[ $(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles) == /etc/xdg/autostart/orinthal-idle.desktop ]] ||
    fail "the autostart entry is not a conffile"
awk '{print $2}' "$work/contents" | grep -vx root/root && fail "files not owned by root"
grep -q "^-rwxr-xr-x .* ./usr/libexec/xscreensaver/orinthal$" "$work/contents" || fail "program not executable"
grep -q "^-rwxr-xr-x .* ./usr/libexec/xscreensaver/orinthal-settings$" "$work/contents" ||
    fail "settings program not executable"
grep -q "^-rwxr-xr-x .* ./usr/libexec/xsecurelock/saver_orinthal$" "$work/contents" || fail "saver module not executable"

# --- lintian, Debian's package checker: no errors and no warnings, also
# among its pedantic checks.
lintian --pedantic --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 ||
    { cat "$work/lintian.txt"; fail "lintian reports errors or warnings (or did not run)"; }
! grep -E '^[EW]: ' "$work/lintian.txt" || fail "lintian reports errors or warnings"

# --- unpack into a scratch root (not system-wide) and run the program there
dpkg -x "$deb" "$work/root"
# Whether the unpacked program runs is the question here; its leak checks
# under ASan belong to its own suite.
export ASAN_OPTIONS=detect_leaks=0

# The packaged programs are stripped; the build tree keeps its debug
# information for debuggers and sanitizer reports.
for program in orinthal orinthal-settings orinthal-idle; do
    readelf -S "$work/root/usr/libexec/xscreensaver/$program" | grep -qE '\.(symtab|debug_info)' &&
        fail "$program is not stripped in the package"
done
readelf -S "$build/shell/orinthal" | grep -q '\.debug_info' || fail "the build tree's program lost its debug information"

# The changelog parses as a Debian changelog and names this version and the
# package's maintainer; the copyright file parses as machine-readable and
# agrees with CREDITS.md.
zcat "$work/root/usr/share/doc/orinthal/changelog.gz" >"$work/changelog"
[[ $(dpkg-parsechangelog -l "$work/changelog" -S Version) == "$(field Version)" ]] ||
    fail "the changelog's version is not the package's"
[[ $(dpkg-parsechangelog -l "$work/changelog" -S Maintainer) == "$(field Maintainer)" ]] ||
    fail "the changelog's maintainer is not the package's: $(field Maintainer)"
/usr/bin/python3 "$source/tests/dialog/copyright_check.py" "$work/root/usr/share/doc/orinthal/copyright" \
    "$source/CREDITS.md" || fail "debian/copyright"

# The manual pages render without a warning, and orinthal(6) describes every
# option that --help lists.
for page in man6/orinthal.6.gz man1/orinthal-settings.1.gz; do
    MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/$page" >"$work/page.txt" 2>"$work/man.err" ||
        fail "man cannot render $page"
    [[ ! -s $work/man.err && -s $work/page.txt ]] || { cat "$work/man.err"; fail "man warns about $page"; }
done
MANWIDTH=1000 LC_ALL=C man -l "$work/root/usr/share/man/man6/orinthal.6.gz" 2>/dev/null >"$work/orinthal.6.txt"
"$work/root/usr/libexec/xscreensaver/orinthal" --help 2>&1 | grep -oE -- '--[a-z][a-z-]*' | sort -u >"$work/options"
[[ -s $work/options ]] || fail "no options in --help"
while read -r option; do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" "$work/orinthal.6.txt" || fail "orinthal(6) does not describe $option"
done <"$work/options"
# It also tells of SIGHUP and of each host, and who takes settings from where.
for topic in SIGHUP xscreensaver mate-screensaver xsecurelock xautolock xss-lock GNOME KDE sway swayidle \
    orinthal-idle.service \
    /usr/share/applications/screensavers/orinthal.desktop /usr/libexec/xsecurelock/saver_orinthal; do
    grep -qF -- "$topic" "$work/orinthal.6.txt" || fail "orinthal(6) does not tell of $topic"
done
program=$work/root/usr/libexec/xscreensaver/orinthal
"$program" --help >"$work/help.txt" || fail "the unpacked program fails --help"
# Every file --credits names is in the package (the licence's among them).
"$program" --credits >"$work/credits.txt" || fail "--credits"
named=$(grep -oE '/usr/[A-Za-z0-9_./-]*[A-Za-z0-9_]' "$work/credits.txt" | sort -u)
[[ -n $named ]] || fail "--credits names no file for the licence"
for path in $named; do
    [[ -f $work/root$path ]] || fail "--credits names $path, which the package does not hold"
done
grep -q -- "--configure" "$work/help.txt" || fail "unexpected help text"
HOME=$work XDG_CONFIG_HOME=$work/config "$work/root/usr/bin/orinthal" --snapshot "$work/frame.png" --size 32x24 \
    --no-background || fail "the unpacked program cannot render"
[[ -s $work/frame.png ]] || fail "no snapshot written"
# --configure through the link in bin still finds the dialog's program beside
# the saver; with no display the dialog itself answers.
if env -u DISPLAY -u WAYLAND_DISPLAY HOME=$work XDG_CONFIG_HOME=$work/config "$work/root/usr/bin/orinthal" --configure \
    2>"$work/configure.err"; then
    fail "--configure without a display succeeded"
fi
grep -q "no X display" "$work/configure.err" || { cat "$work/configure.err"; fail "--configure did not reach the dialog"; }
cmp -s "$work/root/usr/share/xscreensaver/config/orinthal.xml" "$source/shell/app/orinthal.xml" || fail "config differs"
echo PASS
