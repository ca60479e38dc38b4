#!/bin/bash
# Pictures made to exhaust memory or time, each run in a memory cgroup of
# 300 MB as a container would give (a cgroup v2 or v1 child of this
# process's own, or systemd-run's scope), and the limited rows again
# under RLIMIT_AS alone: never killed, each refused with its message and
# status 1, or made, and no output left by a refusal, no file in TMPDIR.
# Usage: hostile_pictures.sh BIN_DIR SOURCE_DIR
set -u
bin=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
cgroup=""
trap '[ -z "$cgroup" ] || rmdir "$cgroup" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
skipped=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
python3 "$source_dir/tests/mkflag/make_hostile.py" "$work" || { echo "cannot make the pictures" >&2; exit 1; }
vips black "$work/plain.v" 16383 16383 && vips copy "$work/plain.v" "$work/wide.webp[lossless]" \
    && vips black "$work/small.webp" 40 24 && vips black "$work/small.tif" 600 400 --bands 3 \
    || { echo "vips cannot make the pictures" >&2; exit 1; }
rm -f "$work/plain.v"

# A memory cgroup of 300 MB under this process's own: v2 where its
# controller is given to children, else v1's memory hierarchy.
make_cgroup() {
    local own mount
    own=$(sed -n 's/^0:://p' /proc/self/cgroup)
    mount=$(awk '$9 == "cgroup2" {print $5; exit}' /proc/self/mountinfo)
    if [ -n "$mount" ] && grep -qw memory "$mount$own/cgroup.subtree_control" 2>/dev/null \
        && mkdir "$mount$own/flagwave-$$" 2>/dev/null; then
        cgroup=$mount$own/flagwave-$$
        echo 300M >"$cgroup/memory.max" && echo 0 >"$cgroup/memory.swap.max" 2>/dev/null
        return 0
    fi
    own=$(sed -n 's/^[0-9]*:\([^:]*,\)\{0,1\}memory\(,[^:]*\)\{0,1\}:\(.*\)$/\3/p' /proc/self/cgroup)
    mount=$(awk '$9 == "cgroup" && $NF ~ /memory/ {print $5; exit}' /proc/self/mountinfo)
    if [ -n "$mount" ] && mkdir "$mount${own%/}/flagwave-$$" 2>/dev/null; then
        cgroup=$mount${own%/}/flagwave-$$
        echo 300M >"$cgroup/memory.limit_in_bytes" && return 0
    fi
    cgroup=""
    return 1
}

if make_cgroup; then
    limited=(sh -c 'echo $$ > "$0/cgroup.procs" && exec "$@"' "$cgroup")
elif systemd-run --quiet --scope -p MemoryMax=300M true 2>/dev/null; then
    limited=(systemd-run --quiet --scope -p MemoryMax=300M -p MemorySwapMax=0)
else
    limited=()
fi
in_address_space=(prlimit --as=$((600 << 20)))
# A sanitizer's shadow memory takes all the address space there is.
(cd "$work" && "${in_address_space[@]}" "$bin/flagwave-mkflag" small.bmp -o "$work/probe.bmp") \
    >/dev/null 2>&1 || in_address_space=()
rm -f "$work/probe.bmp"

# Each row: a name, what it runs in (cgroup or rlimit-as), what the shell
# gives the tool (its arguments and redirections; $m is the tool), then 0
# for a flag made, or the status and an extended pattern its message matches;
# a pattern after 0 is a refusal that may stand instead of the flag.
row() {
    local name=$1 within=$2 command=$3 status=$4 message=${5:-}
    local dir="$work/$within-$name" runner=()
    case $within in
        cgroup) [ ${#limited[@]} -gt 0 ] || { echo "SKIP: $name: no memory cgroup here"; skipped=$((skipped + 1)); return; }
                runner=("${limited[@]}") ;;
        rlimit-as) [ ${#in_address_space[@]} -gt 0 ] || { echo "SKIP: $name: RLIMIT_AS leaves this build no room"; skipped=$((skipped + 1)); return; }
                   runner=("${in_address_space[@]}") ;;
    esac
    mkdir -p "$dir/tmp"
    (cd "$work" && TMPDIR="$dir/tmp" m="$bin/flagwave-mkflag" out="$dir/flag.bmp" \
        "${runner[@]}" bash -c "$command" >"$dir/out" 2>"$dir/err")
    local got=$?
    [ "$status" = 0 ] && [ "$got" = 1 ] && [ -n "$message" ] && status=1
    if [ "$got" != "$status" ]; then
        fail "$name: status $got, not $status: $(cat "$dir/err")"
    elif [ "$status" != 0 ] && ! grep -qE "^flagwave-mkflag: ($message)" "$dir/err"; then
        fail "$name: said $(cat "$dir/err")"
    elif [ "$status" != 0 ] && [ -e "$dir/flag.bmp" ]; then
        fail "$name: left a flag"
    elif [ "$status" = 0 ] && [ "$(stat -c %s "$dir/flag.bmp" 2>/dev/null)" != 25078 ]; then
        fail "$name: no whole flag"
    elif [ -n "$(ls -A "$dir/tmp")" ]; then
        fail "$name: left $(ls -A "$dir/tmp") in TMPDIR"
    else
        echo "ok: $name ($within): $(head -c 200 "$dir/err" | head -1)"
    fi
}

memory="not enough memory to read"
time_limit="cannot read [^:]*: reading it takes more than 10 s of processor time"
for within in cgroup rlimit-as; do
    row "svg-with-a-30000x30000-png" $within '"$m" embedded.svg -o "$out"' 1 "$memory embedded.svg"
    row "lossless-webp-16383x16383" $within '"$m" wide.webp -o "$out"' 1 "$memory wide.webp"
    row "rle8-bmp-16000x16000" $within '"$m" rle.bmp -o "$out"' 1 "$memory rle.bmp \\(16000×16000\\)"
    row "gif-1x1-screen-20000x20000-frame" $within '"$m" frame.gif -o "$out"' 1 "$memory frame.gif"
    row "svg-then-endless-zeros" $within '(cat small.svg; cat /dev/zero) | "$m" - -o "$out"' 0
    row "bmp-then-endless-zeros" $within '(cat small.bmp; cat /dev/zero) | "$m" - -o "$out"' 0
    row "webp-then-endless-zeros" $within '(cat small.webp; cat /dev/zero) | "$m" - -o "$out"' 0
    row "tiff-then-endless-zeros" $within '(cat small.tif; cat /dev/zero) | "$m" - -o "$out"' 0
    row "png-of-999-text-chunks" $within '"$m" texts.png -o "$out"' 0
    row "png-of-999-text-chunks-piped" $within '"$m" - -o "$out" < texts.png' 0
    row "jpeg-of-400-mb-of-comments" $within '"$m" comments.jpg -o "$out"' 0
    row "jpeg-of-400-mb-of-comments-piped" $within '"$m" - -o "$out" < comments.jpg' 0
    row "jpeg-of-2000-profile-blocks" $within '"$m" profiles.jpg -o "$out"' 0
    row "jpeg-of-2000-profile-blocks-piped" $within '"$m" - -o "$out" < profiles.jpg' 0
    row "jpeg-of-4000-xmp-blocks" $within '"$m" xmp.jpg -o "$out"' 0
    row "jpeg-then-endless-zeros" $within '(cat small.jpg; cat /dev/zero) | "$m" - -o "$out"' 0
done
row "turbulence-of-100000-octaves" cgroup '"$m" turbulence.svg -o "$out"' 1 "$time_limit"
# About 220 MB of its threads' surfaces: made, or where a loaded machine's
# threads hold more at once, refused for memory; never killed.
row "2000-chained-blurs" cgroup '"$m" blurs.svg -o "$out"' 0 "$memory blurs.svg"

[ "$failures" = 0 ] || { echo "$failures rows failed" >&2; exit 1; }
[ "$skipped" = 0 ] || { echo "every row run passed; $skipped skipped"; exit 77; }
echo "every row passed"
