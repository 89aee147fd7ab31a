#!/bin/sh
# Pictures of the start from the real host window under Xvfb: the splash, the PIN screen and the
# main screen with its diary tab, light and dark, English and Japanese, over a seeded diary of
# 50 entries. host_screens.sh BUILD_DIR OUT_DIR, inside a private session with an unlocked
# keyring (see run_startup_bench.py).
set -eu
build=$1
out=$2
here=$(dirname "$0")
mkdir -p "$out"
display=:97
Xvfb $display -screen 0 480x900x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb' EXIT
sleep 1
shoot() { # name delay
    sleep "$2"
    xwd -root -display $display -silent | python3 "$here/xwd_to_png.py" "$out/$1.png" 390 844 0 0
}
for theme in pink pink_dark; do
    for locale in en_US ja_JP; do
        for lock in none pin; do
            data=$(mktemp -d "$build/shots-XXXXXX")
            python3 "$here/seed_diary.py" "$data" 50 "$theme"
            if [ $lock = pin ]; then
                # A PIN of an old version, kept in the preferences, still locks the diary.
                python3 - "$data" <<'PY'
import json, sys
p = sys.argv[1] + "/support/preferences.json"
prefs = json.load(open(p)); prefs["pin"] = "1234"; json.dump(prefs, open(p, "w"))
PY
            fi
            DISPLAY=$display QT_QUICK_BACKEND=software "$build/bin/diary" --data-dir "$data" --locale "$locale" >/dev/null 2>&1 &
            app=$!
            tag=${theme}_${locale}
            if [ $lock = pin ]; then
                shoot "pin_$tag" 4
            else
                shoot "splash_$tag" 0.25
                shoot "main_$tag" 4
            fi
            kill $app; wait $app 2>/dev/null || true
            rm -rf "$data"
        done
    done
done
