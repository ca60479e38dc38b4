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

# A picture seed is a control byte (the fit and --invert), then the file.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for format in png jpg gif bmp tga webp tif; do
    convert -size 12x9 radial-gradient:white-black -alpha set "$work/seed.$format"
    { printf '\000'; cat "$work/seed.$format"; } >"$seeds/mkflag-convert/$format"
done
{ printf "\000"; cat "$(dirname "$0")/../mkflag/regressions/defective-lzw.gif"; } >"$seeds/mkflag-convert/defective-lzw-gif"
{ printf '\002<svg xmlns="http://www.w3.org/2000/svg" width="12" height="9">'
  printf '<circle cx="6" cy="4" r="3" fill="#fff"/></svg>'; } >"$seeds/mkflag-convert/svg"

printf -- '--png\nframes' >"$seeds/export-args/png"
printf -- '--flag\nf.bmp\n--gif\na.gif\n--webp\n-\n--scale\n3\n--fps\n50' >"$seeds/export-args/all"
printf -- '--png=frames\n--\n-x' >"$seeds/export-args/operands"
printf -- '--help' >"$seeds/export-args/help"
touch "$seeds/made"
