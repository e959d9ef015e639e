#!/usr/bin/env bash
# The icon files made at build time: a Windows icon with the six sizes, each
# upright with a transparent surround, and a 256 px PNG for the Linux desktop.
set -euo pipefail
ico=$1 png=$2
command -v identify >/dev/null || { echo "skipped: ImageMagick is not installed"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

sizes=$(identify -format '%wx%h ' "$ico")
[[ "$sizes" == "16x16 24x24 32x32 48x48 64x64 256x256 " ]] || fail "icon sizes: $sizes"
for i in 0 1 2 3 4 5; do
    size=$(identify -format '%w' "$ico[$i]")
    alpha() { convert "$ico[$i]" -format "%[fx:int(255*p{$1,$2}.a)]" info:; }
    # The corner lies outside the egg; the left button is yellow only if
    # the rows are stored the right way up.
    (($(alpha 0 0) == 0)) || fail "entry $i: the corner is not transparent"
    button=$(convert "$ico[$i]" -format "%[fx:p{$((size * 34 / 100)),$((size * 72 / 100))}.r > 0.8 && p{$((size * 34 / 100)),$((size * 72 / 100))}.b < 0.5]" info:)
    [[ "$button" == 1 ]] || fail "entry $i ($size px): no yellow button below the screen; upside down?"
done
echo "ok: $ico holds $sizes"

[[ "$(identify -format '%m %wx%h %[channels]' "$png")" == "PNG 256x256 srgba"* ]] ||
    fail "the PNG is $(identify -format '%m %wx%h %[channels]' "$png")"
echo "ok: $png is a 256 px PNG with alpha"
