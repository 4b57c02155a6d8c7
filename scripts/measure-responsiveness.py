#!/usr/bin/python3
"""Measures how well the game answers while it waits (not run by the tests).

    python3 scripts/measure-responsiveness.py [path/to/zivo]

Starts the built game on a private Xvfb with IceWM and the accessibility bus, plays one whole
game by keyboard (level 下, every answer " 1"), and meanwhile:
  - asks for the panel text line's accessible name every 20 ms and prints the latency of those
    queries per state of the game (told apart by the text the line shows);
  - in every answer check (the 2 s wait with the line-up shown again) moves another program's
    window over the panel and away, and times how long the panel stays damaged: from the move
    away until its pixels are the game's again.
Needs Xvfb, icewm, xdotool, xmessage, dbus-daemon, at-spi2-core and python3-pyatspi.
"""
import ctypes
import faulthandler
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

faulthandler.dump_traceback_later(400, exit=True)
here = os.path.dirname(os.path.abspath(__file__))
game_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "zivo")
work = tempfile.mkdtemp(prefix="zivo-measure.")
processes = []


def start(arguments, environment=None, log="log"):
    output = open(os.path.join(work, log), "ab")
    process = subprocess.Popen(arguments, env=environment, stdout=output, stderr=output,
                               stdin=subprocess.DEVNULL)
    processes.append(process)
    return process


def stop_all():
    for process in reversed(processes):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(3)
            except subprocess.TimeoutExpired:
                process.kill()


# The X server, the session bus, the accessibility bus, the window manager -------------------
read_end, write_end = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
                         "-dpi", "96", "-nolisten", "tcp"], pass_fds=[write_end],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
processes.append(xvfb)
os.close(write_end)
display = ":" + os.read(read_end, 32).decode().split()[0]
runtime = os.path.join(work, "runtime")
os.mkdir(runtime, 0o700)
env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=runtime, HOME=work,
           DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(work, "bus"))
start(["dbus-daemon", "--session", "--nofork", "--address=" + env["DBUS_SESSION_BUS_ADDRESS"]],
      env, "dbus.log")
time.sleep(0.3)
start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env, "at-spi.log")
start(["icewm"], env, "icewm.log")
time.sleep(1.5)
os.environ.update(env)
import pyatspi  # noqa: E402  (after the bus address is known)

# The window that is moved over the game; it is mapped first, as the game takes the focus only at
# its own start.
start(["xmessage", "-geometry", "200x120+0+0", "a window that moves"], env, "xmessage.log")
time.sleep(0.5)
game = start([game_path], dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
             "zivo.log")


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], env=env, capture_output=True,
                          text=True).stdout.strip()


# Pixels straight from the X server ----------------------------------------------------------
xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XGetImage.restype = ctypes.c_void_p
xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
xlib.XDestroyImage = None


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]


connection = xlib.XOpenDisplay(display.encode())
root = xlib.XDefaultRootWindow(connection)


def grab(x, y, width, height):
    image = xlib.XGetImage(connection, root, x, y, width, height, 0xFFFFFFFF, 2)
    ximage = XImage.from_address(image)
    data = ctypes.string_at(ximage.data, ximage.bytes_per_line * height)
    xlib.XFree(ximage.data)
    xlib.XFree(ctypes.c_void_p(image))
    return data


# The game over AT-SPI -----------------------------------------------------------------------
def find_label():
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None or app.get_process_id() != game.pid:
                continue
            for window in app:
                if window.getRoleName() == "frame":
                    for child in window:
                        if child.getRole() == pyatspi.ROLE_LABEL:
                            return child
        time.sleep(0.2)
    raise SystemExit("the panel's text line never appeared over AT-SPI")


QUESTIONS = ("並忍", "太忍", "細忍", "黒忍", "赤忍", "灰忍")


def state_of(text):
    if text.startswith(" 第"):
        return "init (line-up)"
    if any(text.startswith(q) for q in QUESTIONS):
        return "game (countdown)"
    if text.startswith(" 回答"):
        return "kaitou (answer)"
    if "正解率" in text:
        return "over (rate, verdict)"
    if "正解" in text:
        return "check (judgement)"
    return "select/mstart"


label = find_label()
time.sleep(1.0)
xdotool("key", "Return")  # level 下
panel_geometry = None
blocker = None
latencies = {}
damage = []
covered = []
answered = 0
checked_rounds = set()
last_state = None
deadline = time.monotonic() + 400
while time.monotonic() < deadline and game.poll() is None:
    started = time.monotonic()
    try:
        text = label.name
    except Exception:
        text = ""
    elapsed = (time.monotonic() - started) * 1000.0
    state = state_of(text)
    latencies.setdefault(state, []).append(elapsed)
    if state != last_state:
        if state == "kaitou (answer)":
            time.sleep(0.3)
            xdotool("key", "--delay", "80", "Down", "Down", "Return")
            answered += 1
        if state == "check (judgement)" and answered not in checked_rounds:
            checked_rounds.add(answered)
            if panel_geometry is None:
                focus = xdotool("getwindowfocus")
                shape = dict(line.split("=") for line in
                             xdotool("getwindowgeometry", "--shell", focus).split())
                panel_geometry = tuple(int(shape[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
            x, y, width, height = panel_geometry
            before = grab(x, y, width, height)
            window = xdotool("search", "--sync", "--class", "Xmessage").split()[0]
            xdotool("windowmove", window, str(x - 20), str(y - 20))
            time.sleep(0.15)
            covered.append(grab(x, y, width, height) != before)
            xdotool("windowmove", window, "0", "0")
            moved = time.monotonic()
            while grab(x, y, width, height) != before and time.monotonic() - moved < 3:
                time.sleep(0.002)
            damage.append((time.monotonic() - moved) * 1000.0)
        last_state = state
    if state == "select/mstart" and answered >= 10:
        break  # the game is over and the level buttons are back
    time.sleep(max(0.0, 0.020 - (time.monotonic() - started)))

stop_all()


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


print("AT-SPI query of the text line's name, every 20 ms (milliseconds)")
print("| state | queries | median | 95 % | max |")
print("|---|---|---|---|---|")
every = []
for state, values in latencies.items():
    every += values
    print("| %s | %d | %.2f | %.2f | %.2f |" % (state, len(values), statistics.median(values),
                                               percentile(values, 0.95), max(values)))
print("| all | %d | %.2f | %.2f | %.2f |" % (len(every), statistics.median(every),
                                           percentile(every, 0.95), max(every)))
if damage:
    print("\nPanel damaged by a window moved over it during the 2 s check wait (milliseconds)")
    print("| moves | covered the panel | median | max |")
    print("|---|---|---|---|")
    print("| %d | %d | %.1f | %.1f |" % (len(damage), sum(covered), statistics.median(damage),
                                         max(damage)))
shutil.rmtree(work, ignore_errors=True)
