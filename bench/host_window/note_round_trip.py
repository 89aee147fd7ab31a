#!/usr/bin/env python3
"""An entry written in the real host window survives a restart: under Xvfb, over a returning
user's diary, tap the add button, pick a mood, write a title and text, add a photo through the
scripted picker (--pick-photos), tap Done, quit the app, start it again and open the entry.
Checks the store ("notes" row, photo and thumbnail files) and the reopened page's pixels, and
saves the steps' pictures as note_round_trip_*.png.
    note_round_trip.py BUILD_DIR [OUT_DIR]     (OUT_DIR: BUILD_DIR/shots)
Runs itself in a private D-Bus session with an unlocked keyring, with HOME and XDG_RUNTIME_DIR in
a fresh folder under BUILD_DIR. Needs Xvfb, xdotool and xwd. Exit status 0 when every check holds.
The taps are places in the 390x844 window of the pink theme in English."""
import json, os, shutil, signal, sqlite3, subprocess, sys, tempfile, time, zlib, struct

here = os.path.dirname(os.path.abspath(__file__))
startup = os.path.join(here, "..", "startup")
build = os.path.abspath(sys.argv[1])
out = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.path.join(build, "shots")

if os.environ.get("NOTE_ROUND_TRIP_SESSION") != "1":
    work = tempfile.mkdtemp(dir=build, prefix="round-trip-")
    home, runtime = os.path.join(work, "home"), os.path.join(work, "run")
    os.makedirs(home)
    os.makedirs(runtime, mode=0o700)
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime, NOTE_ROUND_TRIP_SESSION="1",
               NOTE_ROUND_TRIP_WORK=work)
    inner = "echo -n pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; exec \"$@\""
    status = subprocess.call(["dbus-run-session", "--", "sh", "-c", inner, "sh", sys.executable,
                              os.path.abspath(__file__), build, out], env=env, stderr=subprocess.DEVNULL)
    if status == 0:
        shutil.rmtree(work, ignore_errors=True)
    else:
        print("kept for a look:", work)
    sys.exit(status)

work = os.environ["NOTE_ROUND_TRIP_WORK"]
os.makedirs(out, exist_ok=True)
display = next(f":{n}" for n in range(91, 140) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
env = dict(os.environ, DISPLAY=display, QT_QUICK_BACKEND="software")
failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)


def shot(name):
    dump = subprocess.run(["xwd", "-root", "-display", display, "-silent"], capture_output=True, check=True).stdout
    path = os.path.join(out, f"note_round_trip_{name}.png")
    subprocess.run([sys.executable, os.path.join(startup, "xwd_to_png.py"), path, "390", "844", "0", "0"],
                   input=dump, check=True)
    return dump


def pixel_rows(dump):
    """The 390x844 window as rows of (r, g, b), read from an xwd dump of a 24-bit screen."""
    fields = struct.unpack(">25I", dump[:100])
    header, bpp, bpl, ncolors = fields[0], fields[11], fields[12], fields[19]
    step, pixels = bpp // 8, dump[header + ncolors * 12:]
    return lambda x, y: tuple(reversed(pixels[y * bpl + x * step:y * bpl + x * step + 3]))


def colourful(dump, x0, y0, x1, y1):
    """How many pixels of the box are neither near white nor grey: the photo, the mood face."""
    at, n = pixel_rows(dump), 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            r, g, b = at(x, y)
            n += max(r, g, b) - min(r, g, b) > 40
    return n


def dark(dump, x0, y0, x1, y1):
    at = pixel_rows(dump)
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if sum(at(x, y)) < 200)


def tap(x, y, wait=1.0):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=env, check=True)
    time.sleep(wait)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "30", text], env=env, check=True)
    time.sleep(0.5)


def start_app(data, photo):
    log = open(os.path.join(work, "app.log"), "a")
    app = subprocess.Popen([os.path.join(build, "bin", "diary"), "--data-dir", data, "--pick-photos", photo],
                           env=env, stdout=log, stderr=log)
    time.sleep(4)
    return app


def quit_app(app):
    app.send_signal(signal.SIGTERM)
    return app.wait(timeout=15)


def write_photo(path):
    """An 800x600 PNG of coloured squares."""
    w, h = 800, 600
    rows = b"".join(b"\0" + bytes(v for x in range(w) for v in (
        (x * 255) // w, (y * 255) // h, 160 if (x // 100 + y // 100) % 2 else 60)) for y in range(h))
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


data = os.path.join(work, "data")
subprocess.run([sys.executable, os.path.join(startup, "seed_diary.py"), data, "3", "pink"], check=True)
prefs_path = os.path.join(data, "support", "preferences.json")
prefs = json.load(open(prefs_path))
prefs["templateTutorialMode"] = "none"  # the template tutorial was seen on an earlier day
json.dump(prefs, open(prefs_path, "w"))
photo = os.path.join(work, "harbour.png")
write_photo(photo)
database = os.path.join(data, "databases", "database.db")
media = os.path.join(data, "documents", "media")
title, text, mood = "Harbour walk", "Gulls over the water, tea at the kiosk.", 4

xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "480x900x24"], stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL)
try:
    time.sleep(1)
    app = start_app(data, photo)
    shot("1_main")
    tap(195, 788, 1.5)          # the add button; the mood pop-up opens by itself
    shot("2_mood_popup")
    tap(267, 328)               # mood 4
    tap(60, 258, 0.3)           # title
    type_text(title)
    tap(80, 300, 0.3)           # body
    type_text(text)
    tap(102, 816)               # the toolbar's photo button: the source choice
    shot("3_photo_source")
    tap(120, 799, 2.0)          # "Choose image": the scripted picker answers
    shot("4_written")
    tap(326, 78, 2.0)           # Done
    shot("5_after_done")
    check(quit_app(app) == 0, "the app quits cleanly on SIGTERM")

    rows = sqlite3.connect(database).execute(
        "SELECT title, mood, images, content FROM notes WHERE title = ?", (title,)).fetchall()
    check(len(rows) == 1, "one stored row with the title")
    if rows:
        stored_title, stored_mood, images, content = rows[0]
        check(stored_mood == mood, f"mood {mood} stored (is {stored_mood})")
        check("".join(op["insert"] for op in json.loads(content) if isinstance(op["insert"], str)).strip() == text,
              "the text stored")
        names = [n for n in images.split(",") if n]
        check(len(names) == 1, f"one photo name stored ({images!r})")
        for name in names:
            check(os.path.getsize(os.path.join(media, "images", name)) > 0, f"media/images/{name} written")
            check(os.path.getsize(os.path.join(media, "thumbnails", name)) > 0, f"media/thumbnails/{name} written")

    app = start_app(data, photo)
    feed = shot("6_main_after_restart")
    check(colourful(feed, 84, 440, 134, 490) > 100, "the feed shows the photo's thumbnail")
    tap(200, 362, 1.5)          # the new entry, first in the feed
    page = shot("7_reopened")
    check(colourful(page, 18, 180, 64, 226) > 50, "the reopened entry shows its mood")
    check(dark(page, 16, 245, 170, 272) > 100, "the reopened entry shows its title")
    check(dark(page, 16, 288, 330, 310) > 100, "the reopened entry shows its text")
    check(colourful(page, 32, 338, 130, 436) > 500, "the reopened entry shows its photo")
    check(quit_app(app) == 0, "the app quits cleanly again")
finally:
    xvfb.terminate()
    xvfb.wait()

print("pictures in", out)
sys.exit(1 if failures else 0)
