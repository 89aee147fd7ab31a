#!/usr/bin/env python3
"""The start-up process benchmark: from exec to the first frame of the main screen, for the
diary with an empty diary and with diaries of 10,000 and 50,000 entries (see seed_diary.py),
and, in the same run, for a minimal Qt Quick window in a QWidget host as the floor; with the
peak memory (largest resident set) of each at its first frame. The diary then runs on until the
whole diary is read (the earlier days, read after the first frame with their search texts): that
time and the peak memory by then are reported too. run_startup_bench.py BUILD_DIR [RUNS]
The diary reads its PIN from the keyring: run it in a private session with an unlocked keyring,
    dbus-run-session -- sh -c 'echo -n pw | gnome-keyring-daemon --unlock --components=secrets \
        >/dev/null; python3 run_startup_bench.py build-release'
with HOME and XDG_RUNTIME_DIR pointing at fresh folders."""
import os, shutil, statistics, subprocess, sys, tempfile, time

build = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
here = os.path.dirname(os.path.abspath(__file__))
env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QT_QUICK_BACKEND="software",
           DIARY_EXIT_AT_FIRST_FRAME="whole")
work = tempfile.mkdtemp(dir=build, prefix="startup-bench-")


def seeded(name, entries):
    folder = os.path.join(work, name)
    subprocess.run([sys.executable, os.path.join(here, "seed_diary.py"), folder, str(entries)], check=True)
    return folder


def once(command):
    """Milliseconds and peak resident MiB at each mark the process prints ("first-frame" and,
    for the diary, "diary-read"), keyed by the mark."""
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    marks = {}
    for line in process.stdout:
        parts = line.split()
        if len(parts) == 2 and parts[0] in ("first-frame", "diary-read"):
            marks[parts[0]] = ((time.perf_counter() - start) * 1000, int(parts[1]) / 1024)
    process.stdout.close()
    process.wait()
    if "first-frame" not in marks:
        raise RuntimeError("no first frame from " + " ".join(command))
    return marks


configs = {
    "floor": [os.path.join(build, "bench", "startup_floor")],
    "empty": [os.path.join(build, "bin", "diary"), "--data-dir", seeded("empty", 0)],
    "10000": [os.path.join(build, "bin", "diary"), "--data-dir", seeded("full", 10000)],
    "50000": [os.path.join(build, "bin", "diary"), "--data-dir", seeded("long", 50000)],
}
samples = {}  # (config, mark) -> [(ms, MiB)]
for name, command in configs.items():  # one warm-up each (disk caches)
    once(command)
for _ in range(runs):  # interleaved, so that a busy moment of the machine falls on all alike
    for name, command in configs.items():
        for mark, value in once(command).items():
            samples.setdefault((name, mark), []).append(value)


def median(name, mark="first-frame", which=0):
    return statistics.median(v[which] for v in samples[(name, mark)])


print(f"load: {open('/proc/loadavg').read().strip()}")
for (name, mark), values in samples.items():
    times = sorted(v[0] for v in values)
    print(f"{name:>6} {mark:>11}: median {median(name, mark):7.1f} ms (spread {times[0]:.0f}-{times[-1]:.0f}), "
          f"peak memory {median(name, mark, 1):6.1f} MiB  (runs: {', '.join(f'{v[0]:.0f}' for v in values)})")
print(f"empty / floor  = {median('empty') / median('floor'):.2f}  (target within 1.6)")
print(f"10000 / empty  = {median('10000') / median('empty'):.2f}  (target within 1.2)")
print(f"50000 / empty  = {median('50000') / median('empty'):.2f}  (target within 1.5)")
print(f"peak memory 10000 / empty = {median('10000', which=1) / median('empty', which=1):.2f}  (target within 1.2)")
for name in ("10000", "50000"):
    if (name, "diary-read") in samples:
        print(f"{name} whole diary read: {median(name, 'diary-read'):.0f} ms, "
              f"{median(name, 'diary-read') / median('empty'):.2f}x the empty diary's first frame; peak memory "
              f"{median(name, 'diary-read', 1):.1f} MiB = {median(name, 'diary-read', 1) / median('empty', which=1):.2f}x "
              f"the empty diary's")
shutil.rmtree(work)
