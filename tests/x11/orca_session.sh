#!/bin/sh
# Runs a command in a private desktop with a screen reader, as a blind player in Japan has it:
# Xvfb, IceWM, a session bus with the accessibility bus on it, the ja_JP.UTF-8 locale,
# speech-dispatcher on a null sound device, and Orca with its default settings writing what it
# says to a debug file.
#
# The session keeps to itself: it never ends, replaces or waits for a program it did not start.
# Orca allows one of itself per user (it looks for others with "pgrep -u UID -x orca"): the
# session's Orca looks through a pgrep of the session's own, which finds no other, and renames
# itself, so that no other Orca, the user's own or another session's, finds it.
#
#   orca_session.sh [--orca-later] DIR COMMAND [ARGUMENT...]
#
# DIR is created and holds the session's home, logs and Orca's debug file (DIR/orca.log; the
# spoken lines are its "SPEECH OUTPUT:" lines). COMMAND runs with DISPLAY, the session bus and
# ORCA_DEBUG_FILE set; with --orca-later Orca is not started, and COMMAND starts it when it wants
# by running "$ORCA_START" (which returns once Orca listens). The session is torn down when
# COMMAND ends; its exit status is COMMAND's, or 77 when something needed is missing.
set -u

orca_later=0
if [ "${1:-}" = "--orca-later" ]; then
    orca_later=1
    shift
fi
if [ $# -lt 2 ]; then
    echo "usage: $0 [--orca-later] DIR COMMAND [ARGUMENT...]" >&2
    exit 2
fi
dir=$1
shift
if [ -z "$dir" ] || [ "$dir" = "/" ]; then
    echo "$0: the session's folder must be a folder of its own" >&2
    exit 2
fi

for program in Xvfb icewm dbus-daemon orca speech-dispatcher xdotool python3 localedef gdbus; do
    if ! command -v "$program" >/dev/null 2>&1; then
        echo "SKIP: $program is not installed" >&2
        exit 77
    fi
done
if [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
    echo "SKIP: at-spi2-core is not installed" >&2
    exit 77
fi

# Every session starts from an empty home: the desktop's settings of an earlier one (the
# accessibility bus keeps "a screen reader runs" in the home's dconf database) would be this one's.
rm -rf "$dir/home" "$dir/runtime" "$dir/orca-prefs"
mkdir -p "$dir/home" "$dir/runtime" "$dir/orca-prefs" "$dir/locale"
rm -f "$dir/orca.log" "$dir/orca.pid"
chmod 700 "$dir/runtime"
dir=$(cd "$dir" && pwd)
export HOME="$dir/home"
export XDG_RUNTIME_DIR="$dir/runtime"
export XDG_CONFIG_HOME="$dir/home/.config"
export XDG_DATA_HOME="$dir/home/.local/share"
export XDG_CACHE_HOME="$dir/home/.cache"
unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS LC_ALL LANGUAGE

# A Japanese desktop, from a locale made for the session alone: nothing of the system's changes.
if ! localedef -i ja_JP -f UTF-8 "$dir/locale/ja_JP.UTF-8" >"$dir/localedef.log" 2>&1 &&
    [ ! -f "$dir/locale/ja_JP.UTF-8/LC_CTYPE" ]; then
    echo "SKIP: the ja_JP.UTF-8 locale cannot be made (is the locales package installed?)" >&2
    exit 77
fi
export LOCPATH="$dir/locale" LANG=ja_JP.UTF-8

# The session's own programs come first: a pgrep that finds no other Orca.
mkdir -p "$dir/bin"
cat >"$dir/bin/pgrep" <<'PGREP'
#!/bin/sh
# Orca asks "pgrep -u UID -x orca" for other Orcas of the user, to refuse to start beside them;
# in this session there is only the session's own.
if [ $# -eq 4 ] && [ "$1" = "-u" ] && [ "$3" = "-x" ] && [ "$4" = "orca" ]; then
    exit 1
fi
exec /usr/bin/pgrep "$@"
PGREP
chmod +x "$dir/bin/pgrep"
export PATH="$dir/bin:$PATH"

# Sound goes nowhere: ALSA's default device is the null device.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'EOF'
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
Timeout 10
EOF

pids=""
cleanup() {
    for pid in $pids; do
        kill "$pid" 2>/dev/null
    done
    for pid in $pids; do
        wait "$pid" 2>/dev/null
    done
    if [ -n "${DBUS_SESSION_BUS_PID:-}" ]; then
        kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The X server picks a free display and writes its number to a pipe.
rm -f "$dir/display.fifo"
mkfifo "$dir/display.fifo"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dir/display.fifo" \
    >"$dir/xvfb.log" 2>&1 &
pids="$!"
read -r display <"$dir/display.fifo"
rm -f "$dir/display.fifo"
if [ -z "$display" ]; then
    echo "Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$display"

eval "$(dbus-daemon --session --fork --print-address=1 --print-pid=1 |
    { read -r address; read -r pid
      echo "DBUS_SESSION_BUS_ADDRESS='$address'; DBUS_SESSION_BUS_PID='$pid'"; })"
export DBUS_SESSION_BUS_ADDRESS
if [ -z "${DBUS_SESSION_BUS_PID:-}" ]; then
    echo "the session bus did not start" >&2
    exit 1
fi

icewm >"$dir/icewm.log" 2>&1 &
pids="$pids $!"
# Started without the display, the bus is not published on the X root window, as on desktops
# that start it before X or apart from it: a program finds it through the session bus alone.
env -u DISPLAY /usr/libexec/at-spi-bus-launcher --launch-immediately >"$dir/at-spi.log" 2>&1 &
pids="$pids $!"

export ORCA_DEBUG_FILE="$dir/orca.log"
# Orca writes its debug file through a block buffer; what it says must be readable as it says it,
# so the private home's Python opens that one file line-buffered.
site=$(/usr/bin/python3 -c 'import site; print(site.getusersitepackages())')
mkdir -p "$site"
cat >"$site/usercustomize.py" <<'PYTHON'
import builtins
import os

_open = builtins.open


def _line_buffered_debug_file(file, mode="r", *arguments, **options):
    if isinstance(file, str) and file == os.environ.get("ORCA_DEBUG_FILE") and "w" in mode:
        options["buffering"] = 1
    return _open(file, mode, *arguments, **options)


builtins.open = _line_buffered_debug_file
PYTHON
# Orca names its process "orca" through setproctitle when it finds it; the session's Orca finds
# this one, which gives it a name no Orca looks for.
cat >"$site/setproctitle.py" <<'PYTHON'
import ctypes


def setproctitle(title):
    name = ctypes.create_string_buffer(b"zivo-test-orca")
    ctypes.cdll.LoadLibrary("libc.so.6").prctl(15, ctypes.byref(name), 0, 0, 0)
PYTHON
# Starts Orca and returns once it has started listening: its debug file says so. Then the desktop
# says that a screen reader runs, as a desktop that starts one does. Orca is started through
# Python, so that its process is never named "orca", not even for a moment.
cat >"$dir/start-orca" <<EOF
#!/bin/sh
/usr/bin/python3 /usr/bin/orca --user-prefs "$dir/orca-prefs" --debug-file "$dir/orca.log" \
    >"$dir/orca.out" 2>&1 &
echo \$! >"$dir/orca.pid"
tries=0
while ! grep -q "ORCA: Starting registry" "$dir/orca.log" 2>/dev/null; do
    tries=\$((tries + 1))
    if [ \$tries -gt 600 ]; then
        echo "Orca did not start; see $dir/orca.out" >&2
        exit 1
    fi
    sleep 0.1
done
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status ScreenReaderEnabled "<true>" \
    >/dev/null
EOF
chmod +x "$dir/start-orca"
export ORCA_START="$dir/start-orca"

if [ $orca_later -eq 0 ]; then
    "$ORCA_START" || exit 1
fi

"$@"
status=$?
if [ -f "$dir/orca.pid" ]; then
    pids="$(cat "$dir/orca.pid") $pids"
fi
# Speech-dispatcher was started by Orca's client and left on its own; it wrote its id.
for file in "$XDG_RUNTIME_DIR"/speech-dispatcher/pid/*.pid; do
    [ -f "$file" ] && pids="$pids $(cat "$file")"
done
exit $status
