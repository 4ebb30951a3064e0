#!/usr/bin/env python3
"""Serves the browser build's folder over HTTP, with the types a browser insists on for
WebAssembly and the web app manifest. A file with a precompressed copy beside it (NAME.br from
brotli, NAME.gz from gzip; scripts/web makes them) goes out as that copy to a browser that
accepts its encoding. Used by scripts/web and the browser benchmark."""
import argparse
import email.utils
import functools
import http.server
import os
import socket
import sys

# Best first: brotli is a fifth smaller than gzip on the game's files.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    codings = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        name = name.strip().lower()
        q = 1.0
        for p in params.split(";"):
            key, _, value = p.strip().partition("=")
            if key.strip() == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            codings.add(name)
    return codings


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".svg": "image/svg+xml",
        ".data": "application/octet-stream",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if os.path.isfile(path):
            codings = accepted(self.headers.get("Accept-Encoding"))
            for coding, suffix in ENCODINGS:
                if coding in codings:
                    packed = path + suffix
                    # A copy older than its file is left over from an earlier build.
                    if os.path.isfile(packed) and os.path.getmtime(packed) >= os.path.getmtime(path):
                        return self.send_packed(path, packed, coding)
        return super().send_head()

    def send_packed(self, path, packed, coding):
        try:
            f = open(packed, "rb")
        except OSError:
            return super().send_head()
        try:
            st = os.fstat(f.fileno())
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", coding)
            self.send_header("Content-Length", str(st.st_size))
            self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise

    def end_headers(self):
        # The answer depends on what the browser accepts: caches keep one per encoding.
        self.send_header("Vary", "Accept-Encoding")
        # Every load asks again; the service worker keeps the offline copy.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if self.quiet:
            return
        super().log_message(fmt, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args()
    Handler.quiet = args.quiet
    handler = functools.partial(Handler, directory=args.dir)
    server_class = http.server.ThreadingHTTPServer
    if ":" in args.host:
        server_class.address_family = socket.AF_INET6
    try:
        server = server_class((args.host, args.port), handler)
    except OSError as e:
        print(f"web-serve: cannot listen on {args.host}:{args.port}: {e.strerror}", file=sys.stderr)
        return 1
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
