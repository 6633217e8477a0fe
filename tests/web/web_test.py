#!/usr/bin/python3
"""The browser build in headless Chromium, played as a person would: the
mouse, touch and keys, browser resizes, pixel ratios of 2, 1.25, 1.5 and
2.625, the close box, and the page without a network. After each step the
canvas must have exactly the device pixels of its box, and equal, pixel for
pixel, the headless build's screen after the same steps (its main window
maximized on a screen of the device pixels over the whole scale), each pixel
a whole scale x scale block, the device pixels left over showing the desktop.

usage: web_test.py --page DIR --program BUSOLKA --out DIR [CASE...]

Each state prints 'web: <state> <W>x<H> differing pixels <n>'; a mismatch
leaves <state>.expected.png, .actual.png and .diff.png in DIR/<case>/."""
import argparse
import fractions
import math
import os
import shutil
import subprocess
import sys
import time

import cdp

# The main window's title bar above its client area, as the headless
# `maximize` places it.
CAPTION = 23
# The desktop's colour, where the device pixels left over past the screen show it.
DESKTOP = (0x3A, 0x6E, 0xA5)

# The device pixels of the canvas's box, as the browser gives them.
DEVICE_PIXELS = r"""new Promise(resolve => {
  const observer = new ResizeObserver(entries => {
    observer.disconnect();
    const size = entries[0].devicePixelContentBoxSize[0];
    resolve([size.inlineSize, size.blockSize]);
  });
  observer.observe(document.getElementById('canvas'), {box: 'device-pixel-content-box'});
})"""

COMPARE = r"""(async (expected, scale, W, H, desktop) => {
  const image = new Image();
  image.src = 'data:image/png;base64,' + expected;
  await image.decode();
  const w = image.width, h = image.height;
  const decoded = document.createElement('canvas');
  decoded.width = w; decoded.height = h;
  decoded.getContext('2d').drawImage(image, 0, 0);
  const e = decoded.getContext('2d').getImageData(0, 0, w, h).data;
  const canvas = document.getElementById('canvas');
  if (canvas.width !== W || canvas.height !== H) return {differing: -1, size: canvas.width + 'x' + canvas.height};
  const a = canvas.getContext('2d').getImageData(0, 0, W, H).data;
  const diff = new ImageData(W, H);
  let differing = 0;
  for (let y = 0; y < H; ++y)
    for (let x = 0; x < W; ++x) {
      const i = (y * W + x) * 4, j = ((Math.floor(y / scale)) * w + Math.floor(x / scale)) * 4;
      const want = x < w * scale && y < h * scale ? [e[j], e[j + 1], e[j + 2]] : desktop;
      const same = a[i] === want[0] && a[i + 1] === want[1] && a[i + 2] === want[2] && a[i + 3] === 255;
      if (!same) ++differing;
      diff.data.set(same ? [a[i] >> 2, a[i + 1] >> 2, a[i + 2] >> 2, 255] : [255, 0, 255, 255], i);
    }
  if (!differing) return {differing};
  const out = document.createElement('canvas');
  out.width = W; out.height = H;
  out.getContext('2d').putImageData(diff, 0, 0);
  return {differing, actual: canvas.toDataURL('image/png'), diff: out.toDataURL('image/png')};
})"""

# The box of pixels that changed since `busolkaBefore` was taken: where a
# message box came up.
SNAPSHOT = "window.busolkaBefore = document.getElementById('canvas').getContext('2d').getImageData(0, 0, " \
           "document.getElementById('canvas').width, document.getElementById('canvas').height).data, true"
CHANGED_BOX = r"""(() => {
  const c = document.getElementById('canvas'), W = c.width, H = c.height;
  const a = c.getContext('2d').getImageData(0, 0, W, H).data, b = window.busolkaBefore;
  let l = W, t = H, r = -1, btm = -1;
  for (let y = 0; y < H; ++y)
    for (let x = 0; x < W; ++x) {
      const i = (y * W + x) * 4;
      if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2])
        l = Math.min(l, x), r = Math.max(r, x), t = Math.min(t, y), btm = Math.max(btm, y);
    }
  return r < 0 ? null : [l, t, r + 1, btm + 1];
})()"""


class Failure(Exception):
    pass


class Session:
    """One case: a page, and the headless steps that mirror what it was given."""

    def __init__(self, browser, server, args, name, width, height, scale=1):
        self.args, self.name, self.server = args, name, server
        self.out = os.path.join(args.out, name)
        cdp.remove_tree(self.out)
        self.page = browser.page(width, height, scale)
        self.state = 0
        self.open()

    def open(self):
        """Loads the page: the program starts anew, on a screen of the page's size."""
        self.page.navigate(self.server.url + '/busolka.html')
        self.started()

    def started(self):
        self.page.wait_for('window.busolkaStats && busolkaStats.frames > 0 && Module.waiting === true')
        self.measure()
        self.steps = [f'maximize {self.screen[0]} {self.screen[1]}']

    def measure(self):
        """The device pixels of the canvas's box, the whole scale (the largest
        whole number not above the ratio) and the logical screen they give."""
        ratio = self.page.scale
        if self.page.emulated:
            # DevTools' emulation of a ratio leaves devicePixelContentBoxSize at the CSS size.
            self.device = tuple(math.floor(v * ratio + 0.5) for v in (self.page.width, self.page.height))
        else:
            self.device = tuple(self.page.evaluate(DEVICE_PIXELS))
        self.whole = math.floor(ratio)
        self.screen = (self.device[0] // self.whole, self.device[1] // self.whole)

    # The client area of the maximized main window.
    @property
    def client(self):
        return self.screen[0], self.screen[1] - CAPTION

    def on_page(self, x, y):
        """A point of the logical screen as the page's CSS pixels, and the
        screen point they land on: the device pixel under them over the scale."""
        ratio = fractions.Fraction(str(self.page.scale))
        css = [math.ceil(v * self.whole / ratio) for v in (x, y)]
        return css, [math.floor(c * ratio) // self.whole for c in css]

    def settle(self):
        self.page.wait_for('Module.waiting === true')

    def expect(self, state):
        """The canvas must show the headless screen after the same steps."""
        w, h = self.screen
        base = os.path.join(self.out, f'{self.state:02d}_{state}')
        script = base + '.script'
        with open(script, 'w') as f:
            f.write(''.join(s + '\n' for s in self.steps))
            f.write(f'shot-screen {base}.expected.png\nquit 0\n')
        env = dict(os.environ, BUSOLKA_BACKEND='headless', BUSOLKA_SCRIPT=script)
        run = subprocess.run([self.args.program], env=env, capture_output=True, text=True, timeout=30)
        if run.returncode != 0:
            raise Failure(f'the headless run of {script} failed ({run.returncode}): {run.stderr}')
        with open(base + '.expected.png', 'rb') as f:
            expected = __import__('base64').b64encode(f.read()).decode()
        self.settle()
        result = self.page.evaluate(f'{COMPARE}({expected!r}, {self.whole}, {self.device[0]}, {self.device[1]}, '
                                    f'{list(DESKTOP)})')
        label = f'{state}' + (f' at {self.page.scale}x' if self.page.scale != 1 else '')
        print(f'web: {label} {w}x{h} differing pixels {result["differing"]}', flush=True)
        self.state += 1
        if result['differing'] == -1:
            raise Failure(f'after {state} the canvas is {result["size"]}, expected the {self.device[0]}x'
                          f'{self.device[1]} device pixels of its box at {self.page.scale}x')
        if result['differing']:
            for kind in ('actual', 'diff'):
                with open(f'{base}.{kind}.png', 'wb') as f:
                    f.write(cdp.data_url_bytes(result[kind]))
            raise Failure(f'after {state} the canvas differs from {base}.expected.png: see {base}.actual.png '
                          f'and {base}.diff.png')

    # What a person does, and the same for the headless run at the client
    # point where it lands.
    def click(self, x, y):
        css, (x, y) = self.on_page(x, y + CAPTION)
        self.page.click(*css)
        self.steps.append(f'click {x} {y - CAPTION}')

    def tap(self, x, y):
        css, (x, y) = self.on_page(x, y + CAPTION)
        self.page.touch(css)
        self.steps.append(f'click {x} {y - CAPTION}')

    def drag_touch(self, start, end):
        # A touch that moves: pressed where it began, released where it ended.
        (first, start), (last, end) = self.on_page(start[0], start[1] + CAPTION), self.on_page(end[0], end[1] + CAPTION)
        self.page.touch(first, ((first[0] + last[0]) // 2, (first[1] + last[1]) // 2), last)
        self.steps += [f'down {start[0]} {start[1] - CAPTION}', f'up {end[0]} {end[1] - CAPTION}']

    def resize(self, width, height):
        """The browser window takes a new size in CSS pixels."""
        self.page.resize(width, height, self.page.scale)
        self.measure()
        self.page.wait_for(f'document.getElementById("canvas").width === {self.device[0]} && '
                           f'document.getElementById("canvas").height === {self.device[1]}')
        self.steps.append(f'maximize {self.screen[0]} {self.screen[1]}')

    def wire_point(self, wire, bead):
        """Bead boundary `bead` on wire `wire` (1 is the top), as the abacus lays itself out."""
        w, h = self.client
        bead_width, row = (w - 1 - 11) // 15, (h - 1 - 50) // 11
        return 10 + bead * bead_width, row + 40 + wire * row

    def button_point(self, i):
        bw = (self.client[0] - 1) // 3
        return i * bw + bw // 2, 15

    def close_box(self, press):
        """The title bar's close box, as the theme draws it: 2 pixels in from the
        right end of the bar and from its top, a little wider than high."""
        self.page.evaluate(SNAPSHOT)
        press(*self.on_page(self.screen[0] - 12, 11)[0])
        self.steps.append('close')
        self.settle()
        box = self.page.evaluate(CHANGED_BOX)
        if not box:
            raise Failure('no Exit box came up after the close box')
        self.box = [v // self.whole for v in box]

    def answer(self, how):
        """Yes or No on the Exit box: its classic buttons, 75 x 23 and 6 apart,
        centred, 12 above the bottom of its client area."""
        if how in ('yes', 'no'):
            left, top, right, bottom = self.box
            frame = 3
            client_width = right - left - 2 * frame
            bx = (client_width - 156) // 2 + (0 if how == 'yes' else 81)
            x, y = left + frame + bx + 37, bottom - frame - 12 - 12
            self.page.click(*self.on_page(x, y)[0])
            self.steps.append(f'answer {how}')
        elif how == 'keys-no':
            self.page.key('Tab', 'Tab', 9)
            self.page.key('Enter', 'Enter', 13, '\r')
            self.steps += ['key Tab', 'key Return']
        elif how == 'keys-yes':
            self.page.key('Enter', 'Enter', 13, '\r')
            self.steps.append('key Return')

    def expect_ended(self):
        """Yes ends the program; the page says so and offers to start again."""
        self.page.wait_for('busolkaStats.exitCode !== null')
        code = self.page.evaluate('busolkaStats.exitCode')
        told = self.page.evaluate('!document.getElementById("notice").hidden && '
                                  '!document.getElementById("again").hidden && '
                                  'document.getElementById("notice-text").textContent')
        if code != 0 or not told or 'закончила работу' not in told:
            raise Failure(f'after Yes the program exited with {code} and the page says {told!r}')
        print(f'web: ended, the page says "{told}"', flush=True)


def click_wire(s, wire, bead, state):
    s.click(*s.wire_point(wire, bead))
    s.expect(state)


def case_mouse(s):
    s.expect('start')
    title = s.page.evaluate('document.title')
    if not title.startswith('Бусолька'):
        raise Failure(f'the tab is titled {title!r}')
    click_wire(s, 1, 12, 'wire_1_seven')
    click_wire(s, 8, 8, 'wire_8_three')
    click_wire(s, 1, 2, 'wire_1_back_to_two')
    s.click(*s.button_point(1))
    s.expect('about')
    s.click(5, 40)
    s.expect('about_then_click')
    s.click(*s.button_point(2))
    s.expect('info')
    s.click(*s.wire_point(5, 13))
    s.expect('info_then_wire_5')
    s.click(*s.button_point(0))
    s.expect('zero')
    s.resize(800, 600)
    s.expect('resize_800x600')
    click_wire(s, 3, 12, 'wide_wire_3')
    s.resize(400, 300)
    s.expect('resize_400x300')
    click_wire(s, 9, 14, 'small_wire_9')
    s.close_box(s.page.click)
    s.expect('exit_box')
    s.answer('no')
    s.expect('after_no')
    click_wire(s, 2, 12, 'wire_2_after_no')
    s.close_box(s.page.click)
    s.answer('yes')
    s.expect_ended()
    # Starting again brings the program back as it starts.
    s.page.evaluate('document.getElementById("again").click()')
    s.started()
    s.expect('started_again')


# What the page and its manifest say it does, the words each must hold and
# those it must not: no key moves a bead, so neither may promise counting by keys.
CLAIMS = ['мыш', 'пал']
UNTRUE = ['клавиат']
DESCRIPTIONS = r"""(async () => [document.querySelector('meta[name=description]').content,
  (await (await fetch(document.querySelector('link[rel=manifest]').href)).json()).description])()"""


# What Microsoft documents in MSAA for the standard windows and controls the
# program shows, and the role the page publishes for each, as Chromium names
# the ARIA role in its accessibility tree.
MSAA_ROLES = {
    # MSAA role: (its value, what has it, the page's role)
    'ROLE_SYSTEM_WINDOW': (0x09, 'a top-level window', 'region'),
    'ROLE_SYSTEM_TITLEBAR': (0x01, "a window's title bar", 'group'),
    'ROLE_SYSTEM_PUSHBUTTON': (0x2B, 'a push button, a title bar\'s buttons', 'button'),
    'ROLE_SYSTEM_DIALOG': (0x12, 'a message box', 'alertdialog'),
    'ROLE_SYSTEM_STATICTEXT': (0x29, "a message box's text", 'StaticText'),
}
# Windows' names of a title bar's buttons, in its UI language.
CAPTION_BUTTONS = [('Minimize', 'Maximize', 'Restore', 'Close'), ('Свернуть', 'Развернуть', 'Восстановить', 'Закрыть')]


def msaa_tree(title, buttons, box=None):
    """What MSAA shows of the program's windows on Windows, depth first, as
    (role, name, enabled): the page's main window kept maximized (so its
    restore is greyed, and minimize with it: a tab has nowhere to go) and,
    where `box` gives its (Yes, No), the Exit box open, its owner waiting."""
    minimize, _, restore, close = buttons
    live = box is None
    tree = [('ROLE_SYSTEM_WINDOW', title, True),
            ('ROLE_SYSTEM_TITLEBAR', title, True),
            ('ROLE_SYSTEM_PUSHBUTTON', minimize, False),
            ('ROLE_SYSTEM_PUSHBUTTON', restore, False),
            ('ROLE_SYSTEM_PUSHBUTTON', close, live)]
    tree += [('ROLE_SYSTEM_PUSHBUTTON', name, live) for name in ('0', 'О программе', 'Информация')]
    if box:
        tree += [('ROLE_SYSTEM_DIALOG', 'Exit', True),
                 ('ROLE_SYSTEM_TITLEBAR', 'Exit', True),
                 ('ROLE_SYSTEM_PUSHBUTTON', close, False),  # a Yes/No box cannot be cancelled
                 ('ROLE_SYSTEM_STATICTEXT', 'Закончить работу?', True),
                 ('ROLE_SYSTEM_PUSHBUTTON', box[0], True),
                 ('ROLE_SYSTEM_PUSHBUTTON', box[1], True)]
    return tree


def ax_tree(s):
    """The mirror's part of the page's accessibility tree, as Chromium hands
    it to assistive technology, depth first: the nodes with a role of
    MSAA_ROLES, each with its role, name (white space as read), whether it is
    enabled, and the node itself."""
    s.settle()
    s.page.call('Accessibility.enable')
    nodes = {n['nodeId']: n for n in s.page.call('Accessibility.getFullAXTree')['nodes']}
    roles = {page for _, _, page in MSAA_ROLES.values()}
    mirror = s.page.call('DOM.describeNode', objectId=s.page.call(
        'Runtime.evaluate', expression='document.getElementById("accessible")')['result']['objectId'])['node']
    out = []

    def walk(node, inside):
        inside = inside or node.get('backendDOMNodeId') == mirror['backendNodeId']
        role = node.get('role', {}).get('value')
        if inside and not node.get('ignored') and role in roles:
            properties = {p['name']: p['value'].get('value') for p in node.get('properties', [])}
            out.append((role, ' '.join(node.get('name', {}).get('value', '').split()), not properties.get('disabled'),
                        node))
        for child in node.get('childIds', []):
            walk(nodes[child], inside)

    walk(next(n for n in nodes.values() if 'parentId' not in n), False)
    return out


def ax_expect(s, expected, when):
    """The page's tree must be MSAA's, role for role through MSAA_ROLES."""
    got = [(role, name, enabled) for role, name, enabled, _ in ax_tree(s)]
    want = [(MSAA_ROLES[role][2], name, enabled) for role, name, enabled in expected]
    if got != want:
        raise Failure(f'{when}, the page\'s accessible tree is\n  {got}\nwhere MSAA shows\n  {want}')


def ax_find(s, role, name):
    found = [node for r, n, _, node in ax_tree(s) if r == role and n == name]
    if len(found) != 1:
        raise Failure(f'the page\'s tree has {len(found)} {role} named {name!r}')
    return found[0]


def ax_press(s, node):
    """Activates an element as assistive technology does: a click on the element itself."""
    target = s.page.call('DOM.resolveNode', backendNodeId=node['backendDOMNodeId'])['object']['objectId']
    s.page.call('Runtime.callFunctionOn', objectId=target, functionDeclaration='function () { this.click(); }')


def case_accessible(s):
    s.expect('start')
    title = ' '.join(s.page.evaluate('document.title').split())
    tree = ax_tree(s)
    buttons = next((b for b in CAPTION_BUTTONS if (tree[2][0], tree[2][1]) == ('button', b[0])), None)
    if not buttons:
        raise Failure(f'the main window\'s first caption button is {tree[2][:2] if len(tree) > 2 else None}')
    ax_expect(s, msaa_tree(title, buttons), 'at the start')
    click_wire(s, 1, 12, 'wire_1_seven')
    # "0" pressed through its element does what a click on it does.
    ax_press(s, ax_find(s, 'button', '0'))
    s.steps.append('click {} {}'.format(*s.on_page(*s.button_point(0))[1]))
    s.expect('zero_pressed')
    # Greyed, the page's minimize and restore do nothing.
    for greyed in (buttons[0], buttons[2]):
        ax_press(s, ax_find(s, 'button', greyed))
        s.expect(f'{greyed}_pressed')
    for round in range(2):
        # The title bar's Close asks to close, as a click on it does: the Exit box comes up.
        ax_press(s, ax_find(s, 'button', buttons[3]))
        s.steps.append('close')
        s.expect(f'box_{round}_by_close')
        dialogs = [node for role, _, _, node in ax_tree(s) if role == 'alertdialog']
        if len(dialogs) != 1:
            raise Failure(f'round {round}: the page shows {len(dialogs)} alert dialogs')
        properties = {p['name']: p['value'].get('value') for p in dialogs[0].get('properties', [])}
        described = ' '.join(dialogs[0].get('description', {}).get('value', '').split())
        if not properties.get('modal') or described != 'Закончить работу?':
            raise Failure(f'round {round}: the Exit box is modal: {properties.get("modal")}, described as {described!r}')
        answers = [name for role, name, _, _ in ax_tree(s)[-2:]]
        ax_expect(s, msaa_tree(title, buttons, answers), f'round {round}, the box open')
        if answers not in (['Yes', 'No'], ['Да', 'Нет']):
            raise Failure(f'round {round}: the box\'s buttons are {answers}')
        focused = [name for role, name, _, node in ax_tree(s) if role == 'button' and
                   any(p['name'] == 'focused' and p['value']['value'] for p in node.get('properties', []))]
        if focused != [answers[0]]:
            raise Failure(f'round {round}: the focused buttons are {focused}, not the box\'s first')
        # While the box is open, its greyed close and its owner's buttons do nothing.
        ax_press(s, [node for role, name, _, node in ax_tree(s) if name == buttons[3]][-1])
        ax_press(s, ax_find(s, 'button', '0'))
        ax_press(s, [node for role, name, _, node in ax_tree(s) if name == buttons[3]][0])
        s.expect(f'box_{round}_still_open')
        ax_press(s, ax_find(s, 'button', answers[1]))
        s.steps.append('answer no')
        s.expect(f'box_{round}_answered_no')
        if [role for role, _, _, _ in ax_tree(s) if role == 'alertdialog']:
            raise Failure(f'round {round}: the Exit box is still in the accessible tree')
        ax_expect(s, msaa_tree(title, buttons), f'round {round}, the box answered')


def case_keys(s):
    s.expect('start')
    for text in s.page.evaluate(DESCRIPTIONS):
        said = text.lower()
        if any(w not in said for w in CLAIMS) or any(w in said for w in UNTRUE):
            raise Failure(f'the page describes itself as {text!r}')
    # Keys that a counting program might take move nothing.
    for key, code, vk, ch in (('1', 'Digit1', 0x31, '1'), ('ArrowRight', 'ArrowRight', 0x27, ''),
                              (' ', 'Space', 0x20, ' ')):
        s.page.key(key, code, vk, ch)
        s.steps.append(f'key {"space" if vk == 0x20 else "Right" if vk == 0x27 else "1"}')
    s.expect('keys_move_nothing')
    click_wire(s, 6, 12, 'wire_6_seven')
    s.close_box(s.page.click)
    s.answer('keys-no')
    s.expect('after_tab_return')
    s.close_box(s.page.click)
    s.expect('exit_box_again')
    s.answer('keys-yes')
    s.expect_ended()


def case_touch(s):
    s.expect('start')
    s.tap(*s.wire_point(1, 12))
    s.expect('tap_wire_1')
    s.drag_touch(s.wire_point(4, 3), s.wire_point(4, 11))
    s.expect('touch_moved_on_wire_4')
    s.tap(*s.button_point(1))
    s.expect('tap_about')
    s.tap(5, 40)
    s.expect('tap_back')
    s.close_box(lambda x, y: s.page.touch((x, y)))
    s.expect('exit_box_by_touch')
    s.answer('no')
    s.expect('after_no')


def case_fingers(s):
    """Only the first finger drives the mouse, as Windows promotes touch: a
    second finger that lands before the first moved makes a gesture that
    moves no bead, a finger held still is a right click, which the abacus
    does not take, and a drag goes on whatever other fingers do."""
    s.expect('start')
    # Where a press or a release counts: over the beads, not the empty stretch.
    (ax, ay), (bx, by) = s.on_page(*s.wire_point(2, 11))[0], s.on_page(*s.wire_point(6, 11))[0]
    # A pinch: two fingers land and move apart.
    s.page.fingers('touchStart', [(1, ax, ay)])
    s.page.fingers('touchStart', [(1, ax, ay), (2, bx, by)])
    for step in range(1, 4):
        s.page.fingers('touchMove', [(1, ax - 10 * step, ay - 5 * step), (2, bx + 10 * step, by + 5 * step)])
    s.page.fingers('touchEnd', [(2, bx + 30, by + 15)])
    s.page.fingers('touchEnd', [])
    # A two-finger swipe along the wires.
    s.page.fingers('touchStart', [(3, ax, ay), (4, bx, by)])
    for step in range(1, 4):
        s.page.fingers('touchMove', [(3, ax + 15 * step, ay), (4, bx + 15 * step, by)])
    s.page.fingers('touchEnd', [])
    # A finger held still for two seconds, by the events' clock.
    now = s.page.evaluate('Date.now() / 1000')
    s.page.fingers('touchStart', [(5, ax, ay)], now)
    s.page.fingers('touchEnd', [], now + 2)
    s.expect('gestures_and_a_hold_move_nothing')
    # A drag with the first finger, a second one landing on another wire meanwhile.
    (first, start), (last, end) = s.on_page(*s.wire_point(4, 3)), s.on_page(*s.wire_point(4, 11))
    s.page.fingers('touchStart', [(6, *first)])
    s.page.fingers('touchMove', [(6, first[0] + 20, first[1])])
    s.page.fingers('touchStart', [(6, first[0] + 20, first[1]), (7, bx, by)])
    s.page.fingers('touchMove', [(6, *last), (7, bx + 60, by)])
    s.page.fingers('touchEnd', [(7, bx + 60, by)])
    s.page.fingers('touchEnd', [])
    s.steps += [f'down {start[0]} {start[1] - CAPTION}', f'up {end[0]} {end[1] - CAPTION}']
    s.expect('drag_with_a_second_finger')


def case_scale2(s):
    s.expect('start')
    click_wire(s, 2, 12, 'wire_2_seven')
    s.resize(360, 300)
    s.expect('resize_360x300')


def case_ratio(s):
    """A ratio that is not a whole number: the canvas keeps the device pixels
    of its box through a resize, and the mouse lands on the pixel under it."""
    s.expect('start')
    click_wire(s, 3, 12, 'wire_3_seven')
    s.close_box(s.page.click)
    s.expect('exit_box')
    s.answer('no')
    s.expect('after_no')
    s.resize(s.page.width * 3 // 4, s.page.height * 3 // 4 + 1)
    s.expect('resized')
    click_wire(s, 5, 2, 'small_wire_5')


KEPT = 'busolka: kept for use offline'


def wait_kept(page, loads=1):
    """The service worker says in the page's console that it kept a whole copy."""
    end = time.monotonic() + 15
    while time.monotonic() < end:
        lines = page.console()
        if any('not kept' in line for line in lines):
            raise Failure(f'the service worker kept no copy: {lines}')
        if sum(line.startswith(KEPT) for line in lines) >= loads:
            return
        page.evaluate('1')  # takes the console events in
        time.sleep(0.02)
    raise Failure(f'the service worker never said it kept a copy: {page.console()}')


def case_offline(s):
    """On its own origin, from a server that refuses folder addresses, under a
    sub-path: the first load keeps the page, and it starts without a network."""
    s.expect('start')
    wait_kept(s.page)
    s.page.wait_for('navigator.serviceWorker.ready.then(r => !!r.active)')
    s.page.set_offline(True)
    s.page.evaluate('busolkaStats.frames = 0')
    s.open()
    click_wire(s, 5, 9, 'offline_wire_5')
    if not s.page.evaluate('!!navigator.serviceWorker.controller'):
        raise Failure('the page is not served by its service worker')
    s.page.set_offline(False)


# Each value the page's progress bar takes, with the notice's text then.
WATCH_PROGRESS = r"""window.busolkaBar = [];
new MutationObserver(() => {
  const bar = document.getElementById('progress');
  if (bar) busolkaBar.push([bar.value, bar.max, document.getElementById('notice-text').textContent]);
}).observe(document, {subtree: true, attributes: true, attributeFilter: ['value']});"""


def case_progress(browser, args):
    """Under a throttled load, gzipped, the bar counts the program's bytes as
    they arrive up to the build's total, below the text the page shows."""
    server = cdp.Server(args.page, gzip=True)
    page = browser.page(500, 400)
    try:
        page.call('Network.setBypassServiceWorker', bypass=True)
        page.call('Network.setCacheDisabled', cacheDisabled=True)
        page.call('Page.addScriptToEvaluateOnNewDocument', source=WATCH_PROGRESS)
        page.throttle(20, 1_000_000)
        page.navigate(server.url + '/busolka.html')
        page.wait_for('window.busolkaStats && busolkaStats.frames > 0', 30)
        values = page.evaluate('busolkaBar')
        total = values[-1][1] if values else 0
        between = sorted({v for v, _, _ in values if 0 < v < total})
        texts = {t for _, _, t in values}
        last = values[-1][0] if values else None
        print(f'web: progress: {len(values)} values, {len(between)} between 0 and {total}, the last {last}', flush=True)
        if len(between) < 3 or last != total or texts != {'Бусолька загружается…'}:
            raise Failure(f'the bar went {values}')
        return 0
    except (Failure, TimeoutError) as e:
        print(f'FAIL: progress: {e}', flush=True)
        return 1
    finally:
        page.close()
        server.close()


# What a build is, as the update case tells them apart: the page's build, a
# mark that only the old build's script sets, and the program's bytes that
# arrived (the old build's program carries a section more).
WHICH = "[document.documentElement.dataset.build, self.busolkaOldScript || null, busolkaStats.programBytes]"


def make_old_build(page, folder):
    """The page as an older build would be: another build name throughout, a
    script that marks itself and a program with one more (custom) section."""
    cdp.remove_tree(folder)
    new = open(os.path.join(page, 'busolka.html'), encoding='utf-8').read().split('data-build="', 1)[1][:16]
    old = 'old0' + new[4:]
    for name in os.listdir(page):
        data = open(os.path.join(page, name), 'rb').read()
        if name in ('busolka.html', 'service_worker.js'):
            data = data.replace(new.encode(), old.encode())
        elif name == 'busolka.js':
            data += b'\nself.busolkaOldScript = "old";\n'
        elif name == 'busolka.wasm':
            section = b'\x04mark' + b'old build'
            data += b'\x00' + bytes([len(section)]) + section
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
    return old, new


# Holds the page's request for its program until the test lets it go, and
# notes when another service worker takes the page over: a page that is still
# loading while a new build's worker activates.
HOLD_PROGRAM = r"""(() => {
  const fetched = window.fetch;
  let release;
  const held = new Promise(resolve => { release = resolve; });
  window.busolkaRelease = release;
  window.busolkaTakenOver = false;
  navigator.serviceWorker.addEventListener('controllerchange', () => { busolkaTakenOver = true; });
  window.fetch = (request, ...rest) =>
    String(request).includes('busolka.wasm') ? held.then(() => fetched(request, ...rest)) : fetched(request, ...rest);
})();"""


def case_update(browser, args):
    """A new build served where an old one was: each load runs one build whole,
    the new one by the second load at the latest, and then offline too."""
    site = os.path.join(args.out, 'update', 'site')
    old, new = make_old_build(args.page, site)
    server = cdp.Server(site)
    page = browser.page(500, 400)
    try:
        def load(label, midway=None):
            page.evaluate('window.busolkaStats && (busolkaStats.frames = 0)')
            page.navigate(server.url + '/busolka.html')
            if midway:
                midway()
            page.wait_for('window.busolkaStats && busolkaStats.frames > 0 && Module.waiting === true')
            build, script, program = page.evaluate(WHICH)
            whole = {old: ('old', old_bytes), new: (None, new_bytes)}.get(build)
            print(f'web: update: {label} runs build {build}, its script {script or "new"}, {program} bytes of program',
                  flush=True)
            if whole != (script, program):
                raise Failure(f'{label} mixes builds: page {build}, script {script}, {program} program bytes')
            return build
        new_bytes = sum(os.path.getsize(os.path.join(args.page, f)) for f in ('busolka.js', 'busolka.wasm'))
        # The page counts its script as the build measured it.
        old_bytes = new_bytes + os.path.getsize(os.path.join(site, 'busolka.wasm')) - \
            os.path.getsize(os.path.join(args.page, 'busolka.wasm'))
        if load('the old build') != old:
            raise Failure('the old build does not run')
        wait_kept(page)
        for name in os.listdir(args.page):
            shutil.copy(os.path.join(args.page, name), os.path.join(site, name))

        def new_worker_takes_over():
            wait_kept(page, 2)
            page.wait_for("window.busolkaTakenOver && navigator.serviceWorker.controller.state === 'activated'")
            page.evaluate('busolkaRelease()')
        hold = page.call('Page.addScriptToEvaluateOnNewDocument', source=HOLD_PROGRAM)['identifier']
        # The new build's worker activates while the page is still loading the old one.
        if load('the first load after the update, the new worker taking over midway', new_worker_takes_over) != old:
            raise Failure('the first load after the update did not start with the old build')
        page.call('Page.removeScriptToEvaluateOnNewDocument', identifier=hold)
        if load('the second load after the update') != new:
            raise Failure('the second load after the update still runs the old build')
        page.set_offline(True)
        if load('offline after the update') != new:
            raise Failure('offline after the update the old build runs')
        page.set_offline(False)
        names = page.evaluate('caches.keys()')
        if f'busolka-{new}' not in names or len(names) > 2:
            raise Failure(f'the caches after the update are {names}')
        return 0
    except (Failure, TimeoutError) as e:
        print(f'FAIL: update: {e}', flush=True)
        return 1
    finally:
        page.close()
        server.close()


# Whose pixel ratio a case has: the screen's own, as a display at that
# setting gives it, or DevTools' emulation of it.
SCREEN, EMULATED = 'screen', 'emulated'

CASES = {
    # name: (page width, height in CSS pixels, pixel ratio, whose, steps)
    'mouse': (640, 480, 1, SCREEN, case_mouse),
    'keys': (520, 420, 1, SCREEN, case_keys),
    'accessible': (640, 480, 1, SCREEN, case_accessible),
    'touch': (600, 500, 1, SCREEN, case_touch),
    'fingers': (600, 500, 1, SCREEN, case_fingers),
    'scale2': (480, 360, 2, EMULATED, case_scale2),
    'ratio1.25': (640, 400, 1.25, SCREEN, case_ratio),  # a Chromebook's: 800 x 500 logical pixels
    'ratio1.5': (600, 420, 1.5, SCREEN, case_ratio),  # 900 x 630 at scale 1
    'ratio2.625': (411, 360, 2.625, SCREEN, case_ratio),  # a phone's: scale 2, one device pixel over each way
    'offline': (500, 400, 1, SCREEN, case_offline),  # on an origin of its own
}


def broken_pages(browser, server):
    """The page explains what stops it, and never leaves an empty canvas."""
    rows = [
        # how the page is broken, what it must say
        ('no WebAssembly', 'delete window.WebAssembly', 'не умеет запускать WebAssembly'),
        ('busolka.wasm fails to load', None, 'Не удалось загрузить файл busolka.wasm'),
        ('busolka.js fails to load', None, 'Не удалось загрузить файл busolka.js'),
    ]
    failures = 0
    for what, script, words in rows:
        page = browser.page(400, 300)
        # Another case's service worker would serve the files from its cache.
        page.call('Network.setBypassServiceWorker', bypass=True)
        if script:
            page.call('Page.addScriptToEvaluateOnNewDocument', source=script)
        else:
            browser.fail_requests = ['busolka.wasm' if 'wasm' in what else 'busolka.js']
            page.call('Fetch.enable', patterns=[{'urlPattern': '*'}])
        page.navigate(server.url + '/busolka.html')
        try:
            said = page.wait_for('document.getElementById("notice") && !document.getElementById("notice").hidden && '
                                 'document.getElementById("notice-text").textContent.includes(' + repr(words) + ') && '
                                 'document.getElementById("notice-text").textContent', 15)
            print(f'web: {what}: the page says "{said}"', flush=True)
        except TimeoutError:
            print(f'FAIL: {what}: the page does not say "{words}": '
                  f'{page.evaluate("document.getElementById(`notice-text`).textContent")!r}', flush=True)
            failures += 1
        browser.fail_requests = []
        page.close()
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--page', required=True)
    parser.add_argument('--program', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('cases', nargs='*')
    args = parser.parse_args()
    names = args.cases or list(CASES) + ['update', 'progress', 'broken']
    server = cdp.Server(args.page)
    browser = cdp.Browser()
    # A browser for each screen's ratio, started when a case needs it.
    screens = {1: browser}
    failures = 0
    try:
        for name in names:
            if name == 'broken':
                failures += 1 if broken_pages(browser, server) else 0
                continue
            if name in ('update', 'progress'):
                failures += (case_update if name == 'update' else case_progress)(browser, args)
                continue
            width, height, scale, whose, steps = CASES[name]
            session = own = None
            try:
                if whose == SCREEN and scale not in screens:
                    screens[scale] = cdp.Browser(device_scale=scale)
                on = screens[scale] if whose == SCREEN else browser
                # A worker that another case installed must not serve this one.
                own = cdp.Server(args.page) if name == 'offline' else None
                session = Session(on, own or server, args, name, width, height, scale)
                steps(session)
                print(f'passed: {name}', flush=True)
            except (Failure, TimeoutError) as e:
                print(f'FAIL: {name}: {e}', flush=True)
                failures += 1
            finally:
                if session:
                    session.page.close()
                if own:
                    own.close()
    finally:
        for b in screens.values():
            b.close()
        server.close()
    print(f'web: {len(names) - failures} of {len(names)} cases passed', flush=True)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
