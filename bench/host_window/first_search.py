#!/usr/bin/env python3
"""The first search in the real host window: under Xvfb, over a seeded diary of N entries, open
the diary tab's search as soon as the main screen's first frame is on the screen, type one key
DELAY seconds after that frame and time the key to the frame that shows its results; then clear
the query and type the same key again (the later searches, the first one's floor). Sessions of
each delay are interleaved, so that a busy moment of the machine falls on all alike.
    first_search.py BUILD_DIR [ENTRIES] [SESSIONS] [DELAYS]   (10000, 5, "0.3,1,3")
FIRST_SEARCH_SHOT=FILE.png saves the window with the first session's results. Prints, per delay,
the median key-to-frame time of the first search and of the later ones, their
spread and their ratio, with the machine's load. Runs itself in a private D-Bus session with an
unlocked keyring (the diary reads its PIN there). Needs Xvfb and libXtst. The query is "z", which
no seeded entry holds: a search that reads every entry to its end, and a frame ("no results")
that differs from the feed's."""
import ctypes, ctypes.util, os, shutil, signal, statistics, subprocess, sys, tempfile, time

here = os.path.dirname(os.path.abspath(__file__))
build = os.path.abspath(sys.argv[1])
entries = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
sessions = int(sys.argv[3]) if len(sys.argv) > 3 else 5
delays = [float(d) for d in (sys.argv[4] if len(sys.argv) > 4 else "0.3,1,3").split(",")]

if os.environ.get("FIRST_SEARCH_SESSION") != "1":
    work = tempfile.mkdtemp(dir=build, prefix="first-search-")
    home, runtime = os.path.join(work, "home"), os.path.join(work, "run")
    os.makedirs(home)
    os.makedirs(runtime, mode=0o700)
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime, FIRST_SEARCH_SESSION="1", FIRST_SEARCH_WORK=work)
    inner = "echo -n pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; exec \"$@\""
    status = subprocess.call(["dbus-run-session", "--", "sh", "-c", inner, "sh", sys.executable,
                              os.path.abspath(__file__), *sys.argv[1:]], env=env, stderr=subprocess.DEVNULL)
    shutil.rmtree(work, ignore_errors=True)
    sys.exit(status)

work = os.environ["FIRST_SEARCH_WORK"]
display = next(f":{n}" for n in range(141, 199) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
env = dict(os.environ, DISPLAY=display, QT_QUICK_BACKEND="software")
env.pop("QT_QPA_PLATFORM", None)

# The window is 390x844 at the screen's top left corner.
SEARCH_ICON = (356, 30)      # the diary tab header's search icon, without the ad banner above
RESULTS = (0, 130, 390, 700)  # x, y, w, h: the feed or the results under the header
# Rows of RESULTS that the "no results" frame leaves blank (above its picture and below its
# label, with or without the banner) and the feed fills.
BLANK_ROWS = [(0, 200), (470, 650)]
XK_z, XK_BackSpace = 0x7a, 0xff08

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]
x11.XDestroyImage = None  # a macro; the image's own destroy function is called instead
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class XImage(ctypes.Structure):  # the leading fields of Xlib's XImage
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class Screen:
    def __init__(self):
        self.dpy = x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("no display " + display)
        self.root = x11.XDefaultRootWindow(self.dpy)

    def grab(self, box=RESULTS):
        x, y, w, h = box
        pointer = x11.XGetImage(self.dpy, self.root, x, y, w, h, 0xffffffff, 2)  # ZPixmap
        image = ctypes.cast(pointer, ctypes.POINTER(XImage)).contents
        data = ctypes.string_at(image.data, image.bytes_per_line * image.height)
        image.destroy_image(pointer)
        return data

    def key(self, keysym):
        code = x11.XKeysymToKeycode(self.dpy, keysym)
        xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        x11.XSync(self.dpy, 0)
        return time.perf_counter()

    def tap(self, x, y):
        xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        xtst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        xtst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        x11.XSync(self.dpy, 0)

    def until_changed(self, before, timeout=20.0):
        """The time the results area first differs from `before`."""
        end = time.perf_counter() + timeout
        while time.perf_counter() < end:
            now = self.grab()
            if now != before:
                return time.perf_counter(), now
        raise RuntimeError("the window did not change")

    def until_no_results(self, before, timeout=20.0):
        """The time the results area first shows the "no results" frame (not merely a change:
        the banner coming in moves the feed too)."""
        line = RESULTS[2] * 4
        end = time.perf_counter() + timeout
        while time.perf_counter() < end:
            now = self.grab()
            if now != before and all(not now[a * line:b * line:4].strip(b"\xff") and
                                     not now[a * line + 1:b * line:4].strip(b"\xff") and
                                     not now[a * line + 2:b * line:4].strip(b"\xff") for a, b in BLANK_ROWS):
                return time.perf_counter()
        raise RuntimeError("no results frame")

    def search_icon(self, timeout=5.0):
        """Where the search icon is: its dark pixels in the header's right-hand column, lower once
        the ad banner has come."""
        x = SEARCH_ICON[0] + 6
        end = time.perf_counter() + timeout
        while time.perf_counter() < end:
            column = self.grab((x, 0, 1, 120))
            dark = [y for y in range(120) if max(column[4 * y:4 * y + 3]) < 100]
            if dark:
                return x, (dark[0] + dark[-1]) // 2
        raise RuntimeError("no search icon")

    def until_still(self, quiet=0.4, timeout=20.0):
        """Waits until the results area has not changed for `quiet` seconds."""
        end = time.perf_counter() + timeout
        last, since = self.grab(), time.perf_counter()
        while time.perf_counter() < end:
            time.sleep(0.02)
            now = self.grab()
            if now != last:
                last, since = now, time.perf_counter()
            elif time.perf_counter() - since >= quiet:
                return now
        raise RuntimeError("the window did not settle")


def seeded(name, count):
    folder = os.path.join(work, name)
    subprocess.run([sys.executable, os.path.join(here, "..", "startup", "seed_diary.py"), folder, str(count)],
                   check=True)
    return folder


def session(template, delay, shot=None):
    """Key-to-frame milliseconds of the first search typed `delay` seconds after the first frame,
    and of three later searches."""
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    shutil.copytree(template, data)
    log = open(os.path.join(work, "app.log"), "a")
    screen = Screen()
    blank = screen.grab()
    app = subprocess.Popen([os.path.join(build, "bin", "diary"), "--data-dir", data], env=env, stdout=log, stderr=log)
    try:
        frame, _ = screen.until_changed(blank, 60)  # the first frame: the splash has no feed here
        screen.tap(*screen.search_icon())
        time.sleep(max(0.0, frame + delay - time.perf_counter()))
        before = screen.grab()
        typed = screen.key(XK_z)  # the key first, then the wait for its frame
        first = screen.until_no_results(before) - typed
        # The "no results" picture moves on and on: its frame is given a moment, not a wait for
        # stillness.
        time.sleep(0.5)
        if shot:
            subprocess.run(f"xwd -root -display {display} | {sys.executable} "
                           f"{os.path.join(here, '..', 'startup', 'xwd_to_png.py')} {shot} 390 844 0 0",
                           shell=True, check=True)
        later = []
        for i in range(3):
            if i:
                time.sleep(0.5)
            screen.key(XK_BackSpace)
            before = screen.until_still()
            typed = screen.key(XK_z)
            later.append(screen.until_no_results(before) - typed)
        return first * 1000, [t * 1000 for t in later]
    finally:
        app.send_signal(signal.SIGTERM)
        try:
            app.wait(timeout=20)
        except subprocess.TimeoutExpired:
            app.kill()
            app.wait()


xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "480x900x24"], stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL)
try:
    time.sleep(1)
    template = seeded("diary", entries)
    firsts, laters = {d: [] for d in delays}, {d: [] for d in delays}
    for run in range(sessions):
        for delay in delays:
            # FIRST_SEARCH_SHOT=FILE.png keeps a picture of the first session's results.
            shot = os.environ.get("FIRST_SEARCH_SHOT") if run == 0 and delay == delays[0] else None
            try:
                first, later = session(template, delay, shot)
            except RuntimeError as failure:  # a session that missed its frame is left out, said
                print(f"session {run + 1}, typed {delay} s after the first frame: {failure}", flush=True)
                continue
            firsts[delay].append(first)
            laters[delay].extend(later)
    print(f"load: {open('/proc/loadavg').read().strip()}")
    print(f"{entries} entries, {sessions} sessions per delay; key to results frame in ms")
    for delay in delays:
        if not firsts[delay]:
            continue
        f, l = sorted(firsts[delay]), sorted(laters[delay])
        print(f"typed {delay:4.1f} s after the first frame: first {statistics.median(f):7.1f} "
              f"({f[0]:.0f}-{f[-1]:.0f}), later {statistics.median(l):7.1f} ({l[0]:.0f}-{l[-1]:.0f}), "
              f"first / later {statistics.median(f) / statistics.median(l):.2f}  (target within 1.5)")
finally:
    xvfb.terminate()
    xvfb.wait()
