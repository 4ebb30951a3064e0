#!/usr/bin/env python3
"""scripts/web-serve.py as a browser meets it: each file goes out as its brotli or gzip copy to a
browser that accepts that encoding, with the file's own type and the copy's length, and as it is
to one that does not; a copy older than its file is not sent."""
import gzip
import http.client
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        d = cls.dir.name
        cls.wasm = b"\0asm" + bytes(range(256)) * 64
        with open(os.path.join(d, "poddrop.wasm"), "wb") as f:
            f.write(cls.wasm)
        with open(os.path.join(d, "poddrop.wasm.br"), "wb") as f:
            f.write(b"brotli stand-in")
        with open(os.path.join(d, "poddrop.wasm.gz"), "wb") as f:
            f.write(gzip.compress(cls.wasm))
        with open(os.path.join(d, "index.html"), "w") as f:
            f.write("<!doctype html><p>page</p>")
        with open(os.path.join(d, "index.html.gz"), "wb") as f:
            f.write(gzip.compress(b"<!doctype html><p>page</p>"))
        # A copy left over from an earlier build: older than its file.
        with open(os.path.join(d, "page.js.br"), "wb") as f:
            f.write(b"old")
        old = time.time() - 100
        os.utime(os.path.join(d, "page.js.br"), (old, old))
        with open(os.path.join(d, "page.js"), "w") as f:
            f.write("'use strict';")
        cls.port = free_port()
        cls.server = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "scripts", "web-serve.py"), "--quiet",
             "--port", str(cls.port), "--dir", d])
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", cls.port), timeout=0.2).close()
                break
            except OSError:
                time.sleep(0.05)

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(timeout=10)
        cls.dir.cleanup()

    def get(self, path, accept=None, method="GET"):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        headers = {} if accept is None else {"Accept-Encoding": accept}
        c.request(method, path, headers=headers)
        r = c.getresponse()
        body = r.read()
        c.close()
        return r, body

    def test_each_encoding_as_the_browser_accepts_it(self):
        cases = [
            ("gzip, deflate, br", "br", b"brotli stand-in"),
            ("br;q=1.0, gzip;q=0.8", "br", b"brotli stand-in"),
            ("gzip", "gzip", gzip.compress(self.wasm)),
            ("br;q=0, gzip", "gzip", gzip.compress(self.wasm)),
            ("identity", None, self.wasm),
            (None, None, self.wasm),
        ]
        for accept, coding, body in cases:
            with self.subTest(accept=accept):
                r, got = self.get("/poddrop.wasm", accept)
                self.assertEqual(r.status, 200)
                self.assertEqual(r.getheader("Content-Type"), "application/wasm")
                self.assertEqual(r.getheader("Content-Encoding"), coding)
                self.assertEqual(r.getheader("Vary"), "Accept-Encoding")
                self.assertEqual(int(r.getheader("Content-Length")), len(body))
                if coding == "gzip":
                    self.assertEqual(gzip.decompress(got), self.wasm)
                else:
                    self.assertEqual(got, body)

    def test_the_page_and_head_requests(self):
        r, got = self.get("/", "gzip")
        self.assertEqual(r.getheader("Content-Encoding"), "gzip")
        self.assertTrue(r.getheader("Content-Type").startswith("text/html"))
        self.assertEqual(gzip.decompress(got), b"<!doctype html><p>page</p>")
        r, got = self.get("/poddrop.wasm", "br", method="HEAD")
        self.assertEqual(r.status, 200)
        self.assertEqual(r.getheader("Content-Encoding"), "br")
        self.assertEqual(got, b"")

    def test_a_stale_copy_is_not_sent(self):
        r, got = self.get("/page.js", "br")
        self.assertIsNone(r.getheader("Content-Encoding"))
        self.assertEqual(got, b"'use strict';")

    def test_a_missing_file_is_not_found(self):
        r, _ = self.get("/nothing.wasm", "br")
        self.assertEqual(r.status, 404)
        r, _ = self.get("/../../etc/passwd", "br")
        self.assertEqual(r.status, 404)


if __name__ == "__main__":
    unittest.main()
