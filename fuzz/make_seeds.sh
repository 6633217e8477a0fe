#!/usr/bin/env bash
# Writes the seed corpus of the fuzz target into fuzz/corpus: one file per
# session of steps, in the input format that busolka_fuzz.cpp reads. Each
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
# Sizes: up to 1200, or up to 8000.
small() { byte 0; u16 "$1"; }
large() { byte 7; u16 "$1"; }
# Frame points of stroke text: 16-bit or 32-bit.
p16() { byte 0; u16 $(($1 & 0xFFFF)); }
p32() { byte 1; u32 $(($1 & 0xFFFFFFFF)); }

resize() { byte 0; small "$1"; small "$2"; }
resize_large() { byte 0; large "$1"; large "$2"; }
click() { byte 1; near "$1"; near "$2"; }
click_any() { byte 1; any "$1"; any "$2"; }
down() { byte 2; near "$1"; near "$2"; }
up() { byte 3; near "$1"; near "$2"; }
move() { byte 4; near "$1"; near "$2"; }
button() { byte 5; byte "$1"; }  # 0 resets, 1 about, 2 info
expose() { byte 6; near "$1"; near "$2"; byte 0; u16 "$3"; byte 0; u16 "$4"; }
expose_any() { byte 6; any "$1"; any "$2"; byte 1; u16 "$3"; byte 1; u16 "$4"; }
key() { byte 8; byte "$1"; }  # space Return Tab Escape y
# close HOW: bit 0 asks by alt+F4, bits 1-2 count the box steps that follow,
# then the answer: yes no y n Return space.
close() { byte 7; byte "$1"; }
answer() { byte "$1"; }
box_resize() { byte 0; small "$1"; small "$2"; }
box_expose() { byte 1; near "$1"; near "$2"; byte 0; u16 "$3"; byte 0; u16 "$4"; }
box_click() { byte 2; near "$1"; near "$2"; }
box_key() { byte 3; byte "$1"; }  # Tab Left Right Escape alt+F4
text() { byte 9; }  # then six frame points, u16 length and the bytes

# 424x561: beads 27 wide from x 10, rows 46 high, wire r at y 86 + 46r.
{
    click 334 224
    for r in 1 2 3 4 5 6 7 8 9; do click $((10 + 27 * (r + 5))) $((86 + 46 * r)); done
    click 37 132
    click 415 500
    button 1
    click 5 224
    button 2
    button 0
} >corpus/clicks_and_pages

{
    resize 0 0
    click 10 10
    resize 1 1
    resize 29 31
    click 20 20
    resize 331 77
    click 100 50
    resize_large 8000 40
    click 7000 20
    resize_large 40 8000
    click 20 7000
    resize 800 600
    click_any -32768 -32768
    click_any 32767 32767
} >corpus/sizes

{
    click 334 224
    close 6; box_resize 500 400; box_expose 0 0 200 200; box_key 0; answer 1
    click 100 132
    close 3; box_key 4; answer 3
    close 2; box_key 0; answer 4
    close 4; box_key 2; box_click 200 200; answer 5
    click 334 178
} >corpus/close_no

{
    click 334 224
    close 0; answer 0
} >corpus/close_yes

{
    close 1; answer 2
} >corpus/close_key_yes

{
    text; p16 10; p16 300; p16 400; p16 300; p16 10; p16 200; u16 256
    for c in $(seq 0 255); do byte "$c"; done
    text; p32 -2147483648; p32 -2147483648; p32 2147483647; p32 2147483647; p32 0; p32 -2147483648; u16 8
    printf '0123.456'
    text; p16 100; p16 100; p16 100; p16 100; p16 100; p16 100; u16 4
    printf 'abcd'
    text; p16 100; p16 300; p16 102; p16 300; p16 100; p16 250; u16 3
    printf '\x8e\x8f\xa0'
    text; p32 2000000000; p32 100; p32 -2000000000; p32 400; p32 0; p32 -50; u16 2
    printf '88'
} >corpus/stroke_text

{
    expose 100 200 150 120
    button 1
    expose 100 200 150 120
    expose_any -32768 -32768 32767 32767
    expose_any 30000 30000 32767 32767
} >corpus/exposes

{
    down 70 15
    move 300 300
    up 300 300
    down 210 15
    move 215 16
    up 215 16
    down 334 224
    up 70 15
    button 2
    key 0
    key 2
    key 0
    key 1
    key 3
    key 4
} >corpus/drags_and_keys
echo "wrote $(ls corpus | wc -l) seeds to $(pwd)/corpus"
