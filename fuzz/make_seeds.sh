#!/usr/bin/env bash
# Writes the seed corpus of the fuzz target into fuzz/corpus: one file per
# session of steps, in the input format that busolka_fuzz.cpp reads; that
# of stroke_text_fuzz.cpp into fuzz/stroke_corpus; and those of the event
# targets into fuzz/x11_corpus, fuzz/wayland_corpus and fuzz/web_corpus. Each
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
# The wayland events target's seeds: a setup byte (1 a box, 2 activated,
# 4 our frame), then events, each a kind (its number modulo 22) and its
# fields; a coordinate is a byte (fraction; on a surface where the event
# needs one, else 0x80 for anywhere) and a 16-bit value.
mkdir -p wayland_corpus
rm -f wayland_corpus/*
at() { byte 0; u16 "$1"; }
w_enter() { byte 0; byte "$1"; at "$2"; at "$3"; }  # window: 0 main, 2 the box, 3 none
w_leave() { byte 1; }
w_move() { byte 2; at "$1"; at "$2"; }
w_button() { byte 3; byte "$1"; }  # left right middle side; down, or up if down
w_wheel() { byte 4; byte "$1"; u16 "$2"; }
w_key_enter() { byte 5; byte "$1"; byte "$2"; }
w_key_leave() { byte 6; }
w_key() { byte 7; byte "$1"; }  # space Return Tab Escape y n Left Right F4 Alt Shift 1 KP_Enter F10
w_mods() { byte 8; byte "$1"; byte "$2"; byte "$3"; }
w_touch_down() { byte 9; byte "$1"; byte "$2"; at "$3"; at "$4"; }
w_touch_move() { byte 10; byte "$1"; at "$2"; at "$3"; }
w_touch_up() { byte 11; byte "$1"; }
w_touch_cancel() { byte 12; }
w_configure() { byte 13; byte "$1"; byte 1; u16 $(($2 - 1)); u16 $(($3 - 1)); byte "$4"; }  # states: 1 maximized, 8 activated
w_close() { byte 14; byte "$1"; }
w_decoration() { byte 15; byte "$1"; byte "$2"; }  # 0 ours, 1 the compositor's
w_caps() { byte 16; byte "$1"; }
w_scale() { byte 17; byte "$1"; byte $(($2 - 1)); }
w_output() { byte 18; byte "$1"; byte "$2"; }
w_frames() { byte 19; }
w_new_seat() { byte 20; byte "$1"; }
w_keymap() { byte 21; byte "$1"; }  # the default, one that does not compile, none
{ byte 0; w_enter 0 60 70; w_button 0; w_move 80 90; w_button 0; w_wheel 0 2560; w_leave; w_frames; } >wayland_corpus/click
{
    byte 6; w_enter 0 30 10; w_button 0; w_button 0; w_enter 0 0 0; w_button 0; w_button 0
    w_enter 0 60 80; w_button 1; w_button 0; w_leave; w_enter 0 100 60; w_button 1
    w_configure 0 400 300 8; w_frames; w_configure 0 0 0 9; w_move 5 5; w_button 0; w_button 0; w_close 0
} >wayland_corpus/own_frame
{
    byte 5; w_enter 2 40 50; w_button 0; w_button 0; w_enter 0 50 50; w_button 0
    w_key_enter 2 0; w_key 1; w_key 1; w_mods 8 0 0; w_key 8; w_key 8; w_key_leave; w_close 2
} >wayland_corpus/box
{
    byte 2; w_touch_down 0 0 50 60; w_touch_move 0 70 80; w_touch_up 0; w_touch_down 1 0 40 40
    w_touch_down 2 2 10 10; w_enter 0 20 20; w_button 0; w_touch_cancel; w_button 0
} >wayland_corpus/touch
{
    byte 4; w_caps 0; w_caps 7; w_scale 0 2; w_output 0 0; w_frames; w_output 0 0; w_decoration 0 1
    w_new_seat 0; w_key_enter 0 1; w_key 0; w_keymap 0; w_key 0; w_keymap 1; w_keymap 2; w_enter 0 10 10; w_caps 6
} >wayland_corpus/seats_and_outputs
echo "wrote $(ls wayland_corpus | wc -l) seeds to $(pwd)/wayland_corpus"

# The web events target's seeds: the page's size (each 120 more than a
# 16-bit value), a byte whose bit 0 shows a box, then DOM events, each a
# kind (its number modulo 9) and its fields, coordinates on the canvas.
mkdir -p web_corpus
rm -f web_corpus/*
page() { u16 $(($1 - 120)); u16 $(($2 - 120)); byte "$3"; }
d_move() { byte 0; u16 "$1"; u16 "$2"; }
d_button() { byte 1; byte "$1"; u16 "$2"; u16 "$3"; }  # 0 left, 1 middle, 2 right; down, or up if down
d_touch() { byte $((2 + $1)); byte "$2"; u16 "${3:-0}"; u16 "${4:-0}"; }  # start move end cancel, then the finger
d_key() { byte 6; byte "$1"; byte "$2"; }  # modifiers: 1 Ctrl, 2 Meta, 4 Alt, 8 Shift, 16 up
d_resize() { byte 7; u16 $(($1 - 120)); u16 $(($2 - 120)); }
d_poll() { byte 8; }
{ page 400 300 0; d_button 0 50 60; d_poll; d_move 90 80; d_button 0 90 80; d_poll; d_button 2 50 60; d_button 2 50 60; d_poll; } >web_corpus/click
{ page 400 300 0; d_button 0 50 10; d_button 0 50 60; d_poll; d_button 0 392 10; d_button 0 392 10; d_poll; d_button 0 392 10; d_move 100 100; d_button 0 100 100; d_poll; } >web_corpus/title_bar
{ page 400 300 1; d_button 0 200 150; d_button 0 200 150; d_poll; d_key 1 0; d_key 1 16; d_key 3 0; d_key 0 4; d_key 9 1; d_poll; } >web_corpus/box
{ page 400 300 0; d_touch 0 0 50 60; d_touch 1 0 70 80; d_poll; d_touch 0 1 90 90; d_touch 2 0; d_touch 2 1; d_poll; d_button 0 50 60; d_touch 0 2 60 60; d_touch 3 2; d_button 0 60 60; d_poll; } >web_corpus/touch
{ page 400 300 0; d_resize 800 600; d_poll; d_button 0 700 500; d_resize 200 150; d_poll; d_button 0 700 500; d_poll; byte 6; byte 240; byte 65; byte 3; printf 'abc'; d_poll; } >web_corpus/resize_and_keys
echo "wrote $(ls web_corpus | wc -l) seeds to $(pwd)/web_corpus"
# The window paint target's seeds (paint_scene.h reads them): a scene like the
# program's, then bytes from a fixed generator, which read as scenes too.
mkdir -p window_paint_corpus
rm -f window_paint_corpus/*
# Points as the scene reads them, on the clear: x byte b is b * width / 200,
# y byte b is top + b * (height - top) / 200; here 150x100 under a band of 20.
ax() { byte $(($1 * 200 / 150 + 1)); }
ay() { byte $((($1 - 20) * 200 / 80 + 1)); }
bead() {  # a polygon in a made pen and brush of one colour, then its black middle line
    byte 3; byte 0; byte 0; byte "$3"; byte "$3"; byte 2
    ax "$1"; ay "$2"; ax $(($1 + 8)); ay $(($2 - 5)); ax $(($1 + 16)); ay "$2"; ax $(($1 + 8)); ay $(($2 + 5)); byte 0
    byte 2; byte 4; byte 5; byte 0; byte 0; byte 0; ax $(($1 + 8)); ay $(($2 - 5)); ax $(($1 + 8)); ay $(($2 + 5)); byte 0
}
{
    byte 142; byte 92; byte 20; byte 7; byte 0; byte 1; byte 1; byte 6
    bead 20 40 3; bead 40 40 4; bead 60 70 3
    byte 10                                                # the whole again
    byte 13; ax 0; ay 30; ax 149; ay 50                    # a part: one row of beads
    byte 5; byte 1; byte 0; byte 4; byte 10; byte 10       # a point of a line moved
    byte 2; byte 1; byte 10                                # that line removed
    byte 0; byte 0; byte 6; byte 0; byte 0; byte 0; byte 0; ax 30; ay 40; byte 0; byte 2; byte 10  # a read
    byte 15; byte 142; byte 60                             # resized
} >window_paint_corpus/beads
seed=1
for name in generated_1 generated_2 generated_3 generated_4; do
    for _ in $(seq 600); do
        seed=$(((seed * 1103515245 + 12345) % 2147483648))
        byte $((seed >> 16))
    done >"window_paint_corpus/$name"
done
echo "wrote $(ls window_paint_corpus | wc -l) seeds to $(pwd)/window_paint_corpus"
echo "wrote $(ls corpus | wc -l) seeds to $(pwd)/corpus"
