#!/bin/bash
# flagwave-mkflag against libvips' own thumbnailer, vipsthumbnail -s
# 200x120, on the same pictures in the same run: a photo-like picture of
# 200 megapixels (16384x12288) as a JPEG and as a PNG, and one of 12
# megapixels (4096x3072) as a JPEG, each made here with vips. Each is run
# ROUNDS times (default 3) by each program in turn; the best time and the
# largest peak memory are kept. The last lines, one a picture:
#   <picture>: mkflag <s> s <MB> MB, vipsthumbnail <s> s <MB> MB: <ratio>x the time
# Usage: [ROUNDS=N] bench/picture_reading.sh BIN_DIR [FOLDER_FOR_THE_PICTURES]
set -euo pipefail
bin=$1
rounds=${ROUNDS:-3}
command -v vips >/dev/null && command -v vipsthumbnail >/dev/null \
    || { echo "vips and vipsthumbnail are needed (libvips-tools)" >&2; exit 1; }
if [ -n "${2:-}" ]; then
    work=$2
    mkdir -p "$work"
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi

# Smooth colour in three bands, each noise enlarged eight times, with a
# fine grain on top: a JPEG of it is about as large as a camera's.
make_photo() {
    [ -s "$work/photo200.v" ] && return
    local band
    for band in r g b; do
        vips gaussnoise "$work/coarse-$band.v" 2048 1536 --sigma 60 --mean 128
        vips resize "$work/coarse-$band.v" "$work/smooth-$band.v" 8 --kernel cubic
        vips gaussnoise "$work/grain-$band.v" 16384 12288 --sigma 6 --mean 0
        vips add "$work/smooth-$band.v" "$work/grain-$band.v" "$work/band-$band.v"
        rm "$work/coarse-$band.v" "$work/smooth-$band.v" "$work/grain-$band.v"
    done
    vips bandjoin "$work/band-r.v $work/band-g.v $work/band-b.v" "$work/joined.v"
    vips cast "$work/joined.v" "$work/photo200.v" uchar
    rm "$work"/band-?.v "$work/joined.v"
}
[ -s "$work/photo200.jpg" ] || { make_photo; vips copy "$work/photo200.v" "$work/photo200.jpg[Q=85]"; }
[ -s "$work/photo200.png" ] || { make_photo; vips copy "$work/photo200.v" "$work/photo200.png"; }
[ -s "$work/photo12.jpg" ] \
    || vips thumbnail "$work/photo200.jpg" "$work/photo12.jpg[Q=90]" 4096 --height 3072
rm -f "$work/photo200.v"

# Seconds and peak kilobytes of one run, on one line.
measure() {
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1 \
        || { echo "failed: $*" >&2; exit 1; }
    cat "$work/time"
}

for picture in photo200.jpg photo200.png photo12.jpg; do
    best_mine=999999 best_theirs=999999 peak_mine=0 peak_theirs=0
    for _ in $(seq "$rounds"); do
        read -r seconds kb < <(measure "$bin/flagwave-mkflag" "$work/$picture" -o "$work/flag.bmp" --force)
        best_mine=$(echo "$seconds $best_mine" | awk '{print ($1 < $2) ? $1 : $2}')
        peak_mine=$((kb > peak_mine ? kb : peak_mine))
        read -r seconds kb < <(measure vipsthumbnail "$work/$picture" -s 200x120 -o "$work/thumbnail.png")
        best_theirs=$(echo "$seconds $best_theirs" | awk '{print ($1 < $2) ? $1 : $2}')
        peak_theirs=$((kb > peak_theirs ? kb : peak_theirs))
    done
    awk -v p="$picture" -v m="$best_mine" -v t="$best_theirs" -v pm="$peak_mine" -v pt="$peak_theirs" \
        'BEGIN { printf "%s: mkflag %.2f s %d MB, vipsthumbnail %.2f s %d MB: %.2fx the time\n",
                 p, m, pm / 1024, t, pt / 1024, (t > 0 ? m / t : 0) }'
done
