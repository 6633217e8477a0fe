"""Headless Chromium driven over the DevTools protocol, on Debian's
python3-websocket: a browser, and pages that belong to it."""
import base64
import json
import os
import re
import shutil
import subprocess
import tempfile
import time

import websocket

CHROMIUM = '/usr/lib/chromium/chromium'


class Browser:
    """`device_scale`: the screen's own pixel ratio, as a display at that
    setting gives it, rather than DevTools' emulation of one."""

    def __init__(self, device_scale=None, cores=None):
        """`cores`: the CPUs the browser is held to (taskset's list), if any."""
        self.device_scale = device_scale
        flags = [f'--force-device-scale-factor={device_scale}'] if device_scale else []
        self.profile = tempfile.mkdtemp(prefix='busolka-chromium-')
        # Not the wrapper script, which adds flags of its own; no sandbox as
        # root; sRGB so that canvas pixels are read back as they were put.
        self.process = subprocess.Popen(
            [*(['taskset', '-c', cores] if cores else []), CHROMIUM, '--headless=new', '--no-sandbox', '--force-color-profile=srgb', '--disable-gpu',
             '--no-first-run', '--no-default-browser-check', '--remote-debugging-address=127.0.0.1',
             '--remote-debugging-port=0', f'--user-data-dir={self.profile}', *flags, 'about:blank'],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        url = None
        for line in self.process.stderr:
            found = re.search(r'DevTools listening on (ws://\S+)', line)
            if found:
                url = found.group(1)
                break
        if not url:
            raise RuntimeError('chromium did not start: ' + str(self.process.wait()))
        self.ws = websocket.create_connection(url, timeout=30, suppress_origin=True)
        self.next_id = 0
        self.replies = {}  # replies that came while another call waited
        self.console = {}  # each page's console lines, by its session

    def call(self, method, session=None, **params):
        self.next_id += 1
        message = {'id': self.next_id, 'method': method, 'params': params}
        if session:
            message['sessionId'] = session
        self.ws.send(json.dumps(message))
        wanted = self.next_id
        while wanted not in self.replies:
            reply = json.loads(self.ws.recv())
            if 'id' in reply:
                self.replies[reply['id']] = reply
            elif reply.get('method') == 'Fetch.requestPaused':
                self.on_paused(reply)
            elif reply.get('method') == 'Runtime.consoleAPICalled':
                args = reply['params']['args']
                self.console.setdefault(reply.get('sessionId'), []).append(
                    ' '.join(str(a.get('value', a.get('description', ''))) for a in args))
        reply = self.replies.pop(wanted)
        if 'error' in reply:
            raise RuntimeError(f'{method}: {reply["error"]}')
        return reply['result']

    def on_paused(self, event):
        """A request held by Fetch.enable: those named in fail_requests fail."""
        params, session = event['params'], event.get('sessionId')
        path = params['request']['url'].split('?', 1)[0]
        failed = any(path.endswith('/' + name) for name in getattr(self, 'fail_requests', ()))
        try:
            if failed:
                self.call('Fetch.failRequest', session, requestId=params['requestId'], errorReason='Failed')
            else:
                self.call('Fetch.continueRequest', session, requestId=params['requestId'])
        except RuntimeError as e:
            # The event can arrive after its page was closed: a request of a
            # page that is gone needs no answer.
            if 'Session with given id not found' not in str(e):
                raise

    def page(self, width, height, scale=1):
        return Page(self, width, height, scale)

    def close(self):
        # Asked through the protocol, the browser leaves a profile that can be removed.
        try:
            self.call('Browser.close')
            self.process.wait(timeout=10)
        except Exception:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, browser, width, height, scale):
        self.browser = browser
        target = browser.call('Target.createTarget', url='about:blank')['targetId']
        self.session = browser.call('Target.attachToTarget', targetId=target, flatten=True)['sessionId']
        self.call('Page.enable')
        self.call('Network.enable')
        self.call('Runtime.enable')
        self.resize(width, height, scale)

    def call(self, method, **params):
        return self.browser.call(method, self.session, **params)

    def evaluate(self, expression):
        result = self.call('Runtime.evaluate', expression=expression, returnByValue=True, awaitPromise=True)
        if 'exceptionDetails' in result:
            raise RuntimeError(f'{expression[:60]}: {result["exceptionDetails"]}')
        return result['result'].get('value')

    def wait_for(self, expression, seconds=10):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.005)
        raise TimeoutError(f'still not true after {seconds} s: {expression}')

    def resize(self, width, height, scale=1):
        """The page's size in CSS pixels, and its pixel ratio: emulated, unless
        the browser's screen has one of its own (0 keeps that)."""
        self.width, self.height = width, height
        self.scale = self.browser.device_scale or scale
        self.emulated = not self.browser.device_scale
        self.call('Emulation.setDeviceMetricsOverride', width=width, height=height,
                  deviceScaleFactor=scale if self.emulated else 0, mobile=False)

    def navigate(self, url):
        self.call('Page.navigate', url=url)

    # Input, as the page gets it from a person.
    def mouse(self, kind, x, y):
        self.call('Input.dispatchMouseEvent', type=kind, x=x, y=y, button='left' if kind != 'mouseMoved' else 'none',
                  clickCount=1)

    def click(self, x, y):
        for kind in ('mouseMoved', 'mousePressed', 'mouseReleased'):
            self.mouse(kind, x, y)

    def touch(self, *points):
        """A finger down at the first point, moved through the others, lifted."""
        self.call('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': points[0][0], 'y': points[0][1]}])
        for x, y in points[1:]:
            self.call('Input.dispatchTouchEvent', type='touchMove', touchPoints=[{'x': x, 'y': y}])
        self.call('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])

    def fingers(self, kind, points, at=None):
        """One touch event: `points` are the fingers still on the page, each
        (id, x, y); `at` is the event's time in seconds, if not now."""
        extra = {'timestamp': at} if at is not None else {}
        self.call('Input.dispatchTouchEvent', type=kind, touchPoints=[{'id': i, 'x': x, 'y': y} for i, x, y in points],
                  **extra)

    def key(self, key, code, vk, text=''):
        self.call('Input.dispatchKeyEvent', type='keyDown', key=key, code=code, windowsVirtualKeyCode=vk, text=text)
        self.call('Input.dispatchKeyEvent', type='keyUp', key=key, code=code, windowsVirtualKeyCode=vk)

    def set_offline(self, offline):
        self.call('Network.emulateNetworkConditions', offline=offline, latency=0, downloadThroughput=-1,
                  uploadThroughput=-1)

    def console(self):
        """What the page wrote to its console so far, a line a call."""
        return self.browser.console.get(self.session, [])

    def throttle(self, latency_ms, bytes_per_second):
        self.call('Network.emulateNetworkConditions', offline=False, latency=latency_ms,
                  downloadThroughput=bytes_per_second, uploadThroughput=bytes_per_second)

    def close(self):
        self.browser.call('Target.closeTarget', targetId=self.call('Target.getTargetInfo')['targetInfo']['targetId'])


def data_url_bytes(url):
    return base64.b64decode(url.split(',', 1)[1])


def free_port():
    import socket
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class Server:
    """static_server.py on 127.0.0.1: the folder under a sub-path of the
    address, folder addresses refused (403), as strict hosts serve a page.
    `url` is the sub-path's address, without a slash at its end."""

    def __init__(self, folder, prefix='/apps/busolka', gzip=False):
        self.port = free_port()
        here = os.path.dirname(os.path.abspath(__file__))
        self.process = subprocess.Popen(['/usr/bin/python3', os.path.join(here, 'static_server.py'), '--directory',
                                         folder, '--port', str(self.port), '--prefix', prefix,
                                         *(['--gzip'] if gzip else [])],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.url = f'http://127.0.0.1:{self.port}{prefix}'
        import urllib.error
        import urllib.request
        for _ in range(200):
            try:
                urllib.request.urlopen(self.url + '/manifest.webmanifest', timeout=1).close()
                return
            except urllib.error.HTTPError:
                return
            except OSError:
                time.sleep(0.05)
        raise RuntimeError('the web server did not start')

    def close(self):
        self.process.terminate()
        self.process.wait()


def remove_tree(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path, exist_ok=True)
