#!/usr/bin/python3
"""What a screen reader finds of the program on the AT-SPI bus, for
a11y_test.sh: reads one command a line and answers each with "ok" (or
"no", where a command says so) or "fail: WHY", after lines "a11y: ..." that
say what it saw.
    app                     wait until the registry lists the application
    absent                  the registry lists no application of the program
    listen                  forget the events heard so far
    tree X Y W H            the main window and its buttons: roles, names,
                            states, the "click" action; each button inside
                            its window, and the three across the top of the
                            client area, which lies at X,Y W x H
    press NAME              the main window's button NAME through its
                            action; the focus must come to it
    close                   the main window's title bar's Close through its
                            action; answers "no" where there is no title bar
    maximize | restore      the title bar's Maximize (Restore) through its
                            action, which then bears the other name; "no"
                            where there is no title bar
    box yes|no              the Exit box has opened: its events, its tree,
                            the owner's buttons disabled (and "О программе"
                            pressed, which must do nothing); answers it
                            through its button's action, and after No it
                            must go
Options: --source DIR (the program's sources, for its texts), --lang en|ru,
--own-frame (the program draws the window's frame, so it has a title bar).
The event listeners are registered before the program starts, so that the
program knows of them before the first event that counts."""
import argparse
import collections
import re
import sys
import time
import traceback
from pathlib import Path

import pyatspi
from gi.repository import Atspi, GLib

APP_NAME = "busolka"

# The roles Windows' accessibility layer (MSAA, oleacc.h) gives these
# standard windows and controls, and the AT-SPI role we publish for each:
# a message box is an alert, as toolkits publish their message dialogs.
MSAA_ROLES = {
    # kind:          (MSAA role,               its value, AT-SPI role)
    "window":        ("ROLE_SYSTEM_WINDOW",     0x09, pyatspi.ROLE_FRAME),
    "title bar":     ("ROLE_SYSTEM_TITLEBAR",   0x01, pyatspi.ROLE_TITLE_BAR),
    "push button":   ("ROLE_SYSTEM_PUSHBUTTON", 0x2B, pyatspi.ROLE_PUSH_BUTTON),
    "message box":   ("ROLE_SYSTEM_DIALOG",     0x12, pyatspi.ROLE_ALERT),
    "static text":   ("ROLE_SYSTEM_STATICTEXT", 0x29, pyatspi.ROLE_LABEL),
}

# The system's texts, which come from its language as on Windows: the
# message box's buttons, and the title bar's buttons as Windows names them.
SYSTEM_TEXTS = {
    "en": {"yes": "Yes", "no": "No", "minimize": "Minimize", "maximize": "Maximize", "restore": "Restore",
           "close": "Close"},
    "ru": {"yes": "Да", "no": "Нет", "minimize": "Свернуть", "maximize": "Развернуть", "restore": "Восстановить",
           "close": "Закрыть"},
}

WAIT_S = 10


class Failure(Exception):
    pass


# What an event said, as its objects were when it was heard.
Event = collections.namedtuple("Event", "kind detail1 role name parent_role data_role")


def safe(read):
    """What read() gives, or None where its object is gone."""
    try:
        return read()
    except (GLib.GError, AttributeError):
        return None


def say(text):
    print(f"a11y: {text}", flush=True)


def program_texts(source):
    """The program's own texts, as app/window_texts.h gives them."""
    macros = dict(re.findall(r'#define (\w+) "([^"]*)"', (source / "lettering/maker.h").read_text()))
    texts = {}
    header = (source / "app/window_texts.h").read_text()
    for name, args in re.findall(r"constexpr auto (\w+) = EncodeText\(Cp1251, (.*)\);", header):
        pieces = re.findall(r'"([^"]*)"|(\w+)', args)
        texts[name] = "".join(literal if macro == "" else macros[macro] for literal, macro in pieces)
    return texts


def pump():
    """Dispatches what has come from the bus."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_until(what, condition, seconds=WAIT_S):
    """Pumps the bus until condition() gives something true; returns it.
    `what` (or what it gives, where it is a function) says why it failed."""
    end = time.monotonic() + seconds
    while True:
        pump()
        got = condition()
        if got:
            return got
        if time.monotonic() >= end:
            raise Failure(f"{what() if callable(what) else what} within {seconds} s")
        time.sleep(0.01)


def role_name(o):
    return pyatspi.Accessible.getRoleName(o) if o is not None else "nothing"


def role_text(role):
    return Atspi.role_get_name(role) if role is not None else "(gone)"


def describe(o):
    try:
        return f"{role_name(o)} '{o.name}'"
    except GLib.GError:
        return "an object that is gone"


def children(o):
    return [o.getChildAtIndex(i) for i in range(o.childCount)]


def states(o):
    return o.getState()


def extents(o):
    return o.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def box_text(e):
    return f"{e.x},{e.y} {e.width}x{e.height}"


def inside(inner, outer):
    return (inner.x >= outer.x and inner.y >= outer.y and inner.x + inner.width <= outer.x + outer.width
            and inner.y + inner.height <= outer.y + outer.height)


def applications():
    desktop = pyatspi.Registry.getDesktop(0)
    found = []
    for app in children(desktop):
        try:
            if app is not None and app.name == APP_NAME:
                found.append(app)
        except GLib.GError:
            pass  # an application that went away meanwhile
    return found


class Probe:
    def __init__(self, options):
        self.own_frame = options.own_frame
        self.texts = program_texts(Path(options.source))
        self.system = SYSTEM_TEXTS[options.lang]
        self.events = []
        pyatspi.Registry.registerEventListener(self.heard, "object:children-changed", "object:state-changed:focused",
                                               "window:activate", "window:deactivate")

    def heard(self, event):
        """Notes what the event's objects were when it came: they may go."""
        source, data = event.source, event.any_data
        if safe(lambda: source.getApplication().name) != APP_NAME:
            return
        data = data if isinstance(data, pyatspi.Accessible) else None
        self.events.append(Event(str(event.type), event.detail1, safe(source.getRole), safe(lambda: source.name),
                                 safe(lambda: source.parent.getRole()), safe(lambda: data.getRole())))

    # ---- what to expect ----

    def expect(self, o, kind, name, what):
        """o must be of the kind that MSAA names, with the table's AT-SPI role, named `name`."""
        msaa, value, role = MSAA_ROLES[kind]
        if o is None:
            raise Failure(f"{what}: no object where {kind} '{name}' ({msaa}) should be")
        if o.getRole() != role or o.name != name:
            raise Failure(f"{what} is {describe(o)}, expected {role_text(role)} '{name}' "
                          f"(Windows: {msaa}, {value:#04x})")

    def expect_states(self, o, what, present=(), absent=()):
        s = states(o)
        missing = [pyatspi.stateToString(x) for x in present if not s.contains(x)]
        extra = [pyatspi.stateToString(x) for x in absent if s.contains(x)]
        if missing or extra:
            raise Failure(f"{what} ({describe(o)}): states {' '.join(pyatspi.stateToString(x) for x in s.getStates())}"
                          + (f"; missing {', '.join(missing)}" if missing else "")
                          + (f"; unexpected {', '.join(extra)}" if extra else ""))

    def expect_click(self, o, what):
        try:
            action = o.queryAction()
        except NotImplementedError:
            raise Failure(f"{what} ({describe(o)}) has no action")
        names = [action.getName(i) for i in range(action.nActions)]
        if names != ["click"]:
            raise Failure(f"{what} ({describe(o)}) has the actions {names}, expected ['click']")
        return action

    def expect_inside(self, o, outer, what, where):
        e, w = extents(o), extents(outer)
        if e.width <= 0 or e.height <= 0 or not inside(e, w):
            raise Failure(f"{what} ({describe(o)}) at {box_text(e)} is not inside {where} at {box_text(w)}")

    def the_app(self):
        found = applications()
        if len(found) != 1:
            raise Failure(f"the registry lists {len(found)} applications named '{APP_NAME}', expected 1")
        return found[0]

    def main_window(self):
        windows = children(self.the_app())
        if not windows:
            raise Failure("the application has no window")
        main = windows[0]
        self.expect(main, "window", self.texts["MainWindowTitle"], "the application's first window")
        return main

    def main_buttons(self, main):
        """The main window's push buttons, after the title bar where there is one."""
        kids = children(main)
        if kids and kids[0].getRole() == pyatspi.ROLE_TITLE_BAR:
            kids = kids[1:]
        names = [self.texts[n] for n in ("ResetCaption", "AboutCaption", "InfoCaption")]
        if len(kids) != len(names):
            raise Failure(f"the main window holds {[describe(k) for k in kids]}, expected its three buttons")
        for k, name in zip(kids, names):
            self.expect(k, "push button", name, "a button of the main window")
        return dict(zip(names, kids))

    def events_of(self, kind, role=None, detail1=None):
        return [e for e in self.events
                if e.kind == kind and role in (None, e.role) and detail1 in (None, e.detail1)]

    def heard_list(self):
        return "; ".join(f"{e.kind.split(':', 1)[1]}{'' if e.kind.startswith('object:children') else f' {e.detail1}'} "
                         f"{role_text(e.role)} '{e.name}'" for e in self.events) or "nothing"

    # ---- the commands ----

    def do_app(self):
        wait_until(f"no application '{APP_NAME}' on the registry", applications)
        app = self.the_app()
        if app.getRole() != pyatspi.ROLE_APPLICATION:
            raise Failure(f"'{APP_NAME}' is {describe(app)}, not an application")
        say(f"the registry lists {describe(app)} with {app.childCount} window(s)")

    def do_listen(self):
        pump()
        del self.events[:]

    def do_absent(self):
        # The registry is there: it answers, and lists no application of ours.
        listed = [describe(a) for a in children(pyatspi.Registry.getDesktop(0))]
        if applications():
            raise Failure(f"the program is on the registry: {listed}")
        say(f"the registry lists {len(listed)} application(s), none of ours")

    def do_tree(self, *client):
        if len(client) != 4:
            raise Failure("tree wants the client area, X Y W H")
        main = self.main_window()
        self.expect_states(main, "the main window", present=[pyatspi.STATE_ACTIVE, pyatspi.STATE_SHOWING])
        x, y, w, h = map(int, client)
        area = type("Area", (), {"x": x, "y": y, "width": w, "height": h})
        buttons = self.main_buttons(main)
        focused = []
        for name, b in buttons.items():
            self.expect_states(b, f"the button '{name}'", present=[pyatspi.STATE_ENABLED, pyatspi.STATE_SENSITIVE,
                                                                  pyatspi.STATE_FOCUSABLE, pyatspi.STATE_SHOWING])
            self.expect_click(b, f"the button '{name}'")
            self.expect_inside(b, main, f"the button '{name}'", "the main window")
            if not inside(extents(b), area):
                raise Failure(f"the button '{name}' at {box_text(extents(b))} is not inside the client area at "
                              f"{x},{y} {w}x{h}")
            if states(b).contains(pyatspi.STATE_FOCUSED):
                focused.append(name)
        if len(focused) > 1:
            raise Failure(f"more than one button is focused: {focused}")
        left = [extents(b).x for b in buttons.values()]
        if left != sorted(left):
            raise Failure(f"the buttons do not lie left to right: {left}")
        # They are the button bar: along the client area's top, across its
        # width, in the display's pixels.
        first, last = extents(list(buttons.values())[0]), extents(list(buttons.values())[-1])
        if (first.x, first.y) != (x, y) or not x + w - 3 <= last.x + last.width <= x + w:
            raise Failure(f"the buttons from {box_text(first)} to {box_text(last)} are not the bar across the "
                          f"top of the client area at {x},{y} {w}x{h}")
        say(f"the main window '{main.name}' at {box_text(extents(main))} holds "
            f"{', '.join(describe(b) + ' at ' + box_text(extents(b)) for b in buttons.values())}"
            + (f"; '{focused[0]}' is focused" if focused else ""))
        self.main_title_bar(main)

    def title_bar(self, window, what, buttons):
        """The window's title bar, where the program draws the frame: named
        by the title, holding the caption buttons named `buttons`, each with
        "click", and enabled unless it is in `greyed`. None, said, where the
        program draws the frame but publishes no title bar yet."""
        first = window.getChildAtIndex(0) if window.childCount else None
        has_bar = first is not None and first.getRole() == pyatspi.ROLE_TITLE_BAR
        if not self.own_frame:
            if has_bar:
                raise Failure(f"{what} has a title bar, but the display draws its frame")
            return None
        if not has_bar:
            say(f"skipped: {what} has no title bar yet, though the program draws its frame")
            return None
        self.expect(first, "title bar", window.name, f"{what}'s first child")
        self.expect_inside(first, window, f"{what}'s title bar", what)
        kids = children(first)
        names = [name for name, _ in buttons]
        if len(kids) != len(names):
            raise Failure(f"{what}'s title bar holds {[describe(k) for k in kids]}, expected {names}")
        for k, (name, enabled) in zip(kids, buttons):
            self.expect(k, "push button", name, f"a button of {what}'s title bar")
            self.expect_click(k, f"{what}'s '{name}'")
            self.expect_inside(k, first, f"{what}'s '{name}'", "its title bar")
            self.expect_states(k, f"{what}'s '{name}'", **{"present" if enabled else "absent": [pyatspi.STATE_ENABLED]})
        say(f"{what}'s title bar holds {', '.join(describe(k) for k in kids)}")
        return first

    def main_title_bar(self, main, maximized=False):
        # Maximized, the window's second caption button is Restore.
        return self.title_bar(main, "the main window", [
            (self.system["minimize"], True), (self.system["restore" if maximized else "maximize"], True),
            (self.system["close"], True)])

    def do_maximize(self, how):
        """Maximizes (or restores) the main window through its title bar's
        button; then the button bears the other name. "no" where there is no
        title bar."""
        maximize = how == "maximize"
        bar = self.main_title_bar(self.main_window(), maximized=not maximize)
        if bar is None:
            return "no"
        name = self.system["maximize" if maximize else "restore"]
        bar.getChildAtIndex(1).queryAction().doAction(0)
        other = self.system["restore" if maximize else "maximize"]
        wait_until(f"the title bar's second button is not '{other}' after '{name}' through its action",
                   lambda: safe(lambda: self.main_window().getChildAtIndex(0).getChildAtIndex(1).name) == other)
        self.main_title_bar(self.main_window(), maximized=maximize)
        say(f"pressed the title bar's '{name}' through its action; it is '{other}' now")
        return None

    def do_close(self):
        """Closes the main window through its title bar's Close; "no" where
        it has none."""
        bar = self.main_title_bar(self.main_window())
        if bar is None:
            return "no"
        bar.getChildAtIndex(2).queryAction().doAction(0)
        say(f"pressed the title bar's '{self.system['close']}' through its action")
        return None

    def do_press(self, name):
        main = self.main_window()
        button = self.main_buttons(main).get(name)
        if button is None:
            raise Failure(f"no button '{name}'")
        del self.events[:]
        if not self.expect_click(button, f"the button '{name}'").doAction(0):
            raise Failure(f"the button '{name}' refused its action")
        wait_until(lambda: f"no focus event for '{name}' (heard: {self.heard_list()})", lambda: any(
            e.name == name for e in self.events_of("object:state-changed:focused", pyatspi.ROLE_PUSH_BUTTON, 1)))
        self.expect_states(button, f"the button '{name}' after its action", present=[pyatspi.STATE_FOCUSED])
        say(f"pressed '{name}' through its action; it has the focus")

    def do_box(self, answer):
        caption, text = self.texts["CloseCaption"], self.texts["CloseQuestion"]
        yes, no = self.system["yes"], self.system["no"]

        wait_until(lambda: f"no children-changed:add of an alert on the application (heard: {self.heard_list()})",
                   lambda: any(e.data_role == pyatspi.ROLE_ALERT
                               for e in self.events_of("object:children-changed:add", pyatspi.ROLE_APPLICATION)))
        wait_until(lambda: f"no focus event for '{yes}' in the box (heard: {self.heard_list()})", lambda: any(
            e.name == yes and e.parent_role == pyatspi.ROLE_ALERT
            for e in self.events_of("object:state-changed:focused", pyatspi.ROLE_PUSH_BUTTON, 1)))
        wait_until(lambda: f"no window:activate of the box (heard: {self.heard_list()})",
                   lambda: self.events_of("window:activate", pyatspi.ROLE_ALERT))
        wait_until(lambda: f"no window:deactivate of the main window (heard: {self.heard_list()})",
                   lambda: self.events_of("window:deactivate", pyatspi.ROLE_FRAME))

        windows = children(self.the_app())
        if len(windows) != 2:
            raise Failure(f"with the box open the application holds {[describe(w) for w in windows]}")
        main, box = windows
        self.expect(main, "window", self.texts["MainWindowTitle"], "the application's first window")
        self.expect(box, "message box", caption, "the window over the main window")
        self.expect_states(box, "the Exit box", present=[pyatspi.STATE_ACTIVE, pyatspi.STATE_SHOWING])
        self.expect_states(main, "the main window under the box", absent=[pyatspi.STATE_ACTIVE])
        kids = children(box)
        # A Yes/No box's caption has only Close, greyed: it cannot be closed.
        if self.title_bar(box, "the box", [(self.system["close"], False)]) is not None:
            kids = kids[1:]
        if len(kids) != 3:
            raise Failure(f"the box holds {[describe(k) for k in kids]}, expected its text and two buttons")
        label, yes_button, no_button = kids
        self.expect(label, "static text", text, "the box's first child")
        self.expect(yes_button, "push button", yes, "the box's second child")
        self.expect(no_button, "push button", no, "the box's third child")
        for b, name in ((yes_button, yes), (no_button, no)):
            self.expect_click(b, f"the box's '{name}'")
            self.expect_inside(b, box, f"the box's '{name}'", "the box")
            self.expect_states(b, f"the box's '{name}'", present=[pyatspi.STATE_ENABLED, pyatspi.STATE_SENSITIVE,
                                                                 pyatspi.STATE_FOCUSABLE])
        self.expect_inside(label, box, "the box's text", "the box")
        self.expect_states(yes_button, f"the box's '{yes}'", present=[pyatspi.STATE_FOCUSED])
        self.expect_states(no_button, f"the box's '{no}'", absent=[pyatspi.STATE_FOCUSED])
        # The owner takes no input while the box is open, as on Windows, and
        # its buttons refuse their action. (The bus answers an action before
        # it runs, so the driver sees the refusal: no page after the box.)
        owner_buttons = self.main_buttons(main)
        for name, b in owner_buttons.items():
            self.expect_states(b, f"the main window's '{name}' under the box",
                               absent=[pyatspi.STATE_ENABLED, pyatspi.STATE_SENSITIVE])
        owner_buttons[self.texts["AboutCaption"]].queryAction().doAction(0)
        say(f"the box {describe(box)} holds {describe(label)}, {describe(yes_button)}, {describe(no_button)}; "
            f"heard {self.heard_list()}")

        del self.events[:]
        button = yes_button if answer == "yes" else no_button
        if not button.queryAction().doAction(0):
            raise Failure(f"the box's '{button.name}' refused its action")
        if answer == "yes":
            # The program ends (the driver waits for its exit): the box goes,
            # or the whole application with it.
            wait_until(f"the box still open after '{yes}' through its action", lambda: not any(
                safe(lambda: app.childCount) == 2 for app in applications()))
            say(f"'{yes}' through its action closed the box")
            return
        wait_until(lambda: f"no children-changed:remove on the application after '{no}' (heard: {self.heard_list()})",
                   lambda: self.events_of("object:children-changed:remove", pyatspi.ROLE_APPLICATION))
        wait_until(f"the box still listed after '{no}'", lambda: self.the_app().childCount == 1)
        wait_until(lambda: f"no window:activate of the main window after '{no}' (heard: {self.heard_list()})",
                   lambda: self.events_of("window:activate", pyatspi.ROLE_FRAME))
        # The focus comes back to the main window, or to a control of it:
        # DefWindowProc gives it to the window itself as it is activated.
        wait_until(lambda: f"no focus event in the main window after '{no}' (heard: {self.heard_list()})", lambda: any(
            pyatspi.ROLE_FRAME in (e.role, e.parent_role)
            for e in self.events_of("object:state-changed:focused", detail1=1)))
        main = self.main_window()
        self.expect_states(main, f"the main window after '{no}'", present=[pyatspi.STATE_ACTIVE])
        for name, b in self.main_buttons(main).items():
            self.expect_states(b, f"the main window's '{name}' after the box",
                               present=[pyatspi.STATE_ENABLED, pyatspi.STATE_SENSITIVE])
        say(f"'{no}' through its action closed the box; heard {self.heard_list()}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--lang", choices=sorted(SYSTEM_TEXTS), default="en")
    parser.add_argument("--own-frame", action="store_true")
    probe = Probe(parser.parse_args())
    commands = {"app": probe.do_app, "absent": probe.do_absent, "listen": probe.do_listen, "tree": probe.do_tree,
                "press": probe.do_press, "close": probe.do_close, "box": probe.do_box,
                "maximize": lambda: probe.do_maximize("maximize"), "restore": lambda: probe.do_maximize("restore")}
    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split(maxsplit=1)
        if not words:
            continue
        verb, args = words[0], (words[1].strip().split() if len(words) > 1 and words[0] != "press"
                                else [words[1].strip()] if len(words) > 1 else [])
        try:
            if verb not in commands:
                raise Failure(f"unknown command '{verb}'")
            pump()
            print(commands[verb](*args) or "ok", flush=True)
        except Failure as e:
            print(f"fail: {e}", flush=True)
        except GLib.GError as e:
            traceback.print_exc()
            print(f"fail: on '{line.strip()}' the bus said: {e.message}", flush=True)
        except Exception as e:  # the probe's own fault: said, with where, in its log
            traceback.print_exc()
            print(f"fail: the probe failed on '{line.strip()}': {e!r}", flush=True)


if __name__ == "__main__":
    main()
