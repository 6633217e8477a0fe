#!/usr/bin/python3
"""A static web server as strict as common hosts are: it serves a folder
under a sub-path only (404 elsewhere), refuses every folder address with
403, and, with --gzip, sends each file gzipped to a browser that accepts it,
as static hosts do.

usage: static_server.py --directory DIR --port N [--prefix /a/b] [--gzip]"""
import argparse
import functools
import gzip
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    prefix = '/'
    compress = False

    def send_head(self):
        path = self.path.split('?', 1)[0].split('#', 1)[0]
        if not path.startswith(self.prefix):
            self.send_error(404)
            return None
        if path.endswith('/'):
            self.send_error(403, 'folders are not listed')
            return None
        local = self.translate_path('/' + path[len(self.prefix):])
        if os.path.isdir(local) or not os.path.isfile(local):
            self.send_error(403 if os.path.isdir(local) else 404)
            return None
        with open(local, 'rb') as f:
            body = f.read()
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(local))
        # What a host sends for files that may change: ask again each time.
        self.send_header('Cache-Control', 'no-cache')
        if self.compress and 'gzip' in self.headers.get('Accept-Encoding', ''):
            body = gzip.compress(body, 9)
            self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        return _Body(body)

    def log_message(self, *args):
        pass


class _Body:
    def __init__(self, data):
        self.data = data

    def read(self, *_):
        data, self.data = self.data, b''
        return data

    def close(self):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--directory', required=True)
    parser.add_argument('--port', type=int, required=True)
    parser.add_argument('--prefix', default='/')
    parser.add_argument('--gzip', action='store_true')
    args = parser.parse_args()
    Handler.prefix = args.prefix.rstrip('/') + '/'
    Handler.compress = args.gzip
    Handler.extensions_map = dict(Handler.extensions_map, **{'.wasm': 'application/wasm',
                                                             '.webmanifest': 'application/manifest+json'})
    handler = functools.partial(Handler, directory=args.directory)
    with http.server.ThreadingHTTPServer(('127.0.0.1', args.port), handler) as server:
        server.serve_forever()


if __name__ == '__main__':
    sys.exit(main())
