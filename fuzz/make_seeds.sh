#!/usr/bin/env bash
# Writes the seed corpus of the fuzz target into fuzz/corpus: one file per
# session of steps, in the input format that busolka_fuzz.cpp reads; and
# that of stroke_text_fuzz.cpp into fuzz/stroke_corpus. Each
# step is a byte (its number modulo 10), then its operands, 16- and 32-bit
# values big-endian.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p corpus

byte() { printf "\\x$(printf %02x $(($1 & 255)))"; }
u16() { byte $(($1 >> 8)); byte "$1"; }
u32() { u16 $((($1 >> 16) & 0xFFFF)); u16 $(($1 & 0xFFFF)); }
# Coordinates: near the client area (-8 up to 8 beyond it) or any 16-bit value.
near() { byte 0; u16 $(($1 + 8)); }
any() { byte 1; u16 $(($1 & 0xFFFF)); }
# Sizes: exactly up to 1200 (kind 200); steps of the layout's rounding
# (widths 12 + 15k, heights 51 + 11k, k < 16) a pixel either side (-1..1).
exact() { byte 200; u16 "$1"; }
width_step() { byte $((34 + $2)); u16 "$1"; }
height_step() { byte $((34 + $2)); u16 "$1"; }

resize() { byte 0; exact "$1"; exact "$2"; }
resize_steps() { byte 0; width_step "$1" "$2"; height_step "$3" "$4"; }
click() { byte 1; near "$1"; near "$2"; }
click_any() { byte 1; any "$1"; any "$2"; }
down() { byte 2; near "$1"; near "$2"; }
up() { byte 3; near "$1"; near "$2"; }
move() { byte 4; near "$1"; near "$2"; }
button() { byte 5; byte "$1"; }  # 0 resets, 1 about, 2 info
expose() { byte 6; near "$1"; near "$2"; byte 0; u16 "$3"; byte 0; u16 "$4"; }
expose_any() { byte 6; any "$1"; any "$2"; byte 1; u16 "$3"; byte 1; u16 "$4"; }
# close HOW: bit 0 asks by alt+F4, bits 1-2 count the box steps that follow,
# then the answer: yes no y n Return space.
close() { byte 7; byte "$1"; }
key() { byte 8; byte "$1"; }  # space Return Tab Escape y
answer() { byte "$1"; }
box_resize() { byte 0; exact "$1"; exact "$2"; }
box_expose() { byte 1; near "$1"; near "$2"; byte 0; u16 "$3"; byte 0; u16 "$4"; }
box_click() { byte 2; near "$1"; near "$2"; }
box_key() { byte 3; byte "$1"; }  # Tab Left Right Escape alt+F4

rm -f corpus/*
# No seed is larger than 424x561: every input made from a seed would repeat
# its slow paints. The fuzzer still reaches up to 8000 (size kind 137).
# Inputs start at 132x150: beads 8 wide from x 10, rows 9 high, wire r at
# y 49 + 9r, the bar's buttons 43 wide.
{
    click 90 94
    for r in 1 2 3 4 5 6 7 8 9; do click $((10 + 8 * (r + 5))) $((49 + 9 * r)); done
    click 18 67
    click 120 130
    button 1
    click 5 94
    button 2
    button 0
} >corpus/clicks_and_pages

{
    resize 0 0
    click 10 10
    resize 1 1
    resize 29 31
    click 20 20
    resize_steps 8 0 3 1
    click 50 50
    resize_steps 15 -1 15 -1
    click 200 200
    resize 424 561
    click 334 224
    click_any -32768 -32768
    click_any 32767 32767
} >corpus/sizes

{
    click 90 94
    close 6; box_resize 500 400; box_expose 0 0 200 200; box_key 0; answer 1
    click 30 67
    close 3; box_key 4; answer 3
    close 2; box_key 0; answer 4
    close 4; box_key 2; box_click 100 100; answer 5
    click 90 76
} >corpus/close_no

{
    click 90 94
    close 0; answer 0
} >corpus/close_yes

{
    close 1; answer 2
} >corpus/close_key_yes

{
    expose 30 60 50 40
    button 1
    expose 30 60 50 40
    expose_any -32768 -32768 32767 32767
    expose_any 30000 30000 32767 32767
} >corpus/exposes

{
    down 20 15
    move 100 100
    up 100 100
    down 65 15
    move 66 16
    up 66 16
    down 90 94
    move 60 94
    up 20 15
    button 2
    key 0
    key 2
    key 0
    key 1
    key 3
    key 4
} >corpus/drags_and_keys

# The stroke text target's seeds: six frame points, then the text's bytes.
p16() { byte 0; u16 $(($1 & 0xFFFF)); }
p32() { byte 1; u32 $(($1 & 0xFFFFFFFF)); }
mkdir -p stroke_corpus
rm -f stroke_corpus/*
{ p16 10; p16 300; p16 400; p16 300; p16 10; p16 200; for c in $(seq 0 255); do byte "$c"; done; } >stroke_corpus/all_codes
{ p32 -2147483648; p32 -2147483648; p32 2147483647; p32 2147483647; p32 0; p32 -2147483648; printf '0123.456'; } >stroke_corpus/extremes
{ p16 100; p16 100; p16 100; p16 100; p16 100; p16 100; printf 'abcd'; } >stroke_corpus/one_point
{ p16 100; p16 300; p16 102; p16 300; p16 100; p16 250; printf '\x8e\x8f\xa0'; } >stroke_corpus/narrow
{ p32 2000000000; p32 100; p32 -2000000000; p32 400; p32 0; p32 -50; printf '88'; } >stroke_corpus/backwards
echo "wrote $(ls stroke_corpus | wc -l) seeds to $(pwd)/stroke_corpus"
# The x11 events target's seed: an expose burst, a configure, a drag with
# the left button and a close request, each a kind, a window, then fields.
mkdir -p x11_corpus
{
    byte 0; byte 0; u16 0; u16 0; u16 50; u16 40; byte 1
    byte 0; byte 0; u16 50; u16 0; u16 60; u16 40; byte 0
    byte 1; byte 0; byte 1; u16 100; u16 80; u16 300; u16 200; byte 1
    byte 5; byte 0; byte 1; u16 20; u16 40
    byte 7; byte 0; u16 30; u16 45
    byte 6; byte 0; byte 1; u16 30; u16 45
    byte 4; byte 0; byte 1; byte 1; byte 1
} >x11_corpus/session
echo "wrote $(ls x11_corpus | wc -l) seeds to $(pwd)/x11_corpus"
echo "wrote $(ls corpus | wc -l) seeds to $(pwd)/corpus"
