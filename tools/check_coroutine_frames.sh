#!/bin/sh
# Fails when a coroutine in the built libraries or programs keeps its resume function anywhere
# but the start of its frame. GCC 12.2 does that for a coroutine with no local of its own and a
# co_await inside an if (GCC PR 106188); resuming such a coroutine jumps to garbage. The cure is
# to await into a named local first.
# Usage: check_coroutine_frames.sh <file or folder>...   Exit 77 (skipped) when no frame is read,
# as in an optimised build whose set-up code does not have the shape looked for.
status=0
seen=0
for arg in "$@"; do
    if [ -d "$arg" ]; then files=$(find "$arg" -maxdepth 1 -type f \( -name '*.so' -o -perm -u+x \)); else files=$arg; fi
    for f in $files; do
        head -c 4 "$f" 2>/dev/null | grep -q 'ELF' || continue
        out=$(objdump -d -C --no-show-raw-insn "$f" | awk '
            /lea .*\(%rip\),%[a-z0-9]+ .*\[clone \.actor\]>$/ {
                match($0, /,%[a-z0-9]+ /); reg = substr($0, RSTART + 1, RLENGTH - 2)
                name = $0; sub(/.*# [0-9a-f]+ </, "", name); sub(/\(.*/, "", name); next_is = 1; next }
            next_is {
                if ($0 ~ ("mov +" reg ",\\(%")) good++
                else if ($0 ~ ("mov +" reg ",0x[0-9a-f]+\\(%")) { bad++; print "  " name }
                next_is = 0 }
            END { print "#" good + bad }')
        seen=$((seen + $(printf '%s\n' "$out" | sed -n 's/^#//p')))
        wrong=$(printf '%s\n' "$out" | grep -v '^#')
        if [ -n "$wrong" ]; then
            echo "$f: coroutines whose frame does not start with their resume function:"
            echo "$wrong"
            status=1
        fi
    done
done
[ "$status" -ne 0 ] && exit 1
if [ "$seen" -eq 0 ]; then echo "no coroutine frame found to check"; exit 77; fi
echo "$seen coroutine frames start with their resume function"
