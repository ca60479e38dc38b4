#!/bin/sh
# Makes the fuzz targets' seed corpora: make_seeds.sh SEEDS_DIR SHIPPED_FLAG
set -eu
seeds=$1
shipped=$2
mkdir -p "$seeds/load-and-draw" "$seeds/mkflag-convert" "$seeds/export-args"

cp "$shipped" "$seeds/load-and-draw/shipped"
head -c 1078 "$shipped" >"$seeds/load-and-draw/headers-only"
head -c 9000 "$shipped" >"$seeds/load-and-draw/short"
printf B >"$seeds/load-and-draw/one-byte"

# A picture seed is a control byte (bit 0: named as a TGA), then the file.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for format in png jpg gif bmp tga; do
    convert -size 12x9 radial-gradient:white-black -alpha set "$work/seed.$format"
    if [ "$format" = tga ]; then control='\001'; else control='\000'; fi
    { printf "$control"; cat "$work/seed.$format"; } >"$seeds/mkflag-convert/$format"
done

printf -- '--png\nframes' >"$seeds/export-args/png"
printf -- '--flag\nf.bmp\n--gif\na.gif\n--webp\n-\n--scale\n3\n--fps\n50' >"$seeds/export-args/all"
printf -- '--png=frames\n--\n-x' >"$seeds/export-args/operands"
printf -- '--help' >"$seeds/export-args/help"
touch "$seeds/made"
