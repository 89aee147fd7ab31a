#!/usr/bin/env python3
"""The start-up process benchmark: from exec to the first frame of the main screen, for the
diary with an empty diary and with diaries of 10,000 and 50,000 entries (see seed_diary.py),
and, in the same run, for a minimal Qt Quick window in a QWidget host as the floor; with the
peak memory (largest resident set) of each. run_startup_bench.py BUILD_DIR [RUNS]
The diary reads its PIN from the keyring: run it in a private session with an unlocked keyring,
    dbus-run-session -- sh -c 'echo -n pw | gnome-keyring-daemon --unlock --components=secrets \
        >/dev/null; python3 run_startup_bench.py build-release'
with HOME and XDG_RUNTIME_DIR pointing at fresh folders."""
import os, shutil, statistics, subprocess, sys, tempfile, time

build = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
here = os.path.dirname(os.path.abspath(__file__))
env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QT_QUICK_BACKEND="software",
           DIARY_EXIT_AT_FIRST_FRAME="1")
work = tempfile.mkdtemp(dir=build, prefix="startup-bench-")


def seeded(name, entries):
    folder = os.path.join(work, name)
    subprocess.run([sys.executable, os.path.join(here, "seed_diary.py"), folder, str(entries)], check=True)
    return folder


def once(command):
    """Milliseconds to the first frame and the process's peak resident set in MiB."""
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    for line in process.stdout:
        if line.strip() == "first-frame":
            elapsed = time.perf_counter() - start
            break
    else:
        raise RuntimeError("no first frame from " + " ".join(command))
    process.stdout.close()
    # The process's own resource use (Popen.wait would not give it).
    _, _, usage = os.wait4(process.pid, 0)
    process.returncode = 0
    return elapsed * 1000, usage.ru_maxrss / 1024


configs = {
    "floor": [os.path.join(build, "bench", "startup_floor")],
    "empty": [os.path.join(build, "bin", "diary"), "--data-dir", seeded("empty", 0)],
    "10000": [os.path.join(build, "bin", "diary"), "--data-dir", seeded("full", 10000)],
    "50000": [os.path.join(build, "bin", "diary"), "--data-dir", seeded("long", 50000)],
}
times = {name: [] for name in configs}
memory = {name: [] for name in configs}
for name, command in configs.items():  # one warm-up each (disk caches)
    once(command)
for _ in range(runs):  # interleaved, so that a busy moment of the machine falls on all alike
    for name, command in configs.items():
        elapsed, peak = once(command)
        times[name].append(elapsed)
        memory[name].append(peak)
median = {name: statistics.median(values) for name, values in times.items()}
peak = {name: statistics.median(values) for name, values in memory.items()}
for name, values in times.items():
    print(f"{name:>6}: median {median[name]:7.1f} ms, peak memory {peak[name]:6.1f} MiB"
          f"  (runs: {', '.join(f'{v:.0f}' for v in values)})")
print(f"empty / floor  = {median['empty'] / median['floor']:.2f}  (target within 2.5)")
print(f"10000 / empty  = {median['10000'] / median['empty']:.2f}  (target within 1.2)")
print(f"50000 / empty  = {median['50000'] / median['empty']:.2f}  (target within 1.5)")
print(f"peak memory 10000 / empty = {peak['10000'] / peak['empty']:.2f}  (target within 1.2)")
shutil.rmtree(work)
