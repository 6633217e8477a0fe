#!/usr/bin/python3
"""Plays the user on mutter through its RemoteDesktop session (D-Bus), for the
tests. Reads one command a line and answers "ok" once mutter took it:
    rel DX DY     move the pointer by DX,DY (mutter accelerates fast moves:
                  without a screen cast there is no absolute motion)
    down | up     the left button
    key KEYSYM    press and release an X keysym (hex, as 0x79)"""
import sys
import time

import dbus

BTN_LEFT = 0x110
# mutter hands input to a thread of its own: a little time for it to reach
# the client, and slow moves are not accelerated.
SETTLE = 0.03

bus = dbus.SessionBus()
desktop = bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
path = desktop.CreateSession(dbus_interface="org.gnome.Mutter.RemoteDesktop")
session = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", path),
                         "org.gnome.Mutter.RemoteDesktop.Session")
session.Start()
# mutter makes its virtual devices with their first event: make them now,
# so that the program has the keyboard before the first key that counts.
session.NotifyKeyboardKeysym(dbus.UInt32(0xffe1), True)
session.NotifyKeyboardKeysym(dbus.UInt32(0xffe1), False)
session.NotifyPointerMotionRelative(0.0, 0.0)

for line in sys.stdin:
    words = line.split()
    if len(words) == 2 and words[0] == "key":
        keysym = dbus.UInt32(int(words[1], 16))
        session.NotifyKeyboardKeysym(keysym, True)
        session.NotifyKeyboardKeysym(keysym, False)
    elif len(words) == 3 and words[0] == "rel":
        session.NotifyPointerMotionRelative(float(words[1]), float(words[2]))
    elif len(words) == 1 and words[0] in ("down", "up"):
        session.NotifyPointerButton(BTN_LEFT, words[0] == "down")
    else:
        print("mutter_input: cannot read '%s'" % line.strip(), file=sys.stderr)
        sys.exit(2)
    time.sleep(SETTLE)
    print("ok", flush=True)
session.Stop()
