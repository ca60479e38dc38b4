#!/usr/bin/env python3
"""How soon the web page shows its first frame over a slow link, in Debian's
Chromium, headless, with the link made slow by Chromium's own network
emulation. The site is served from 127.0.0.1 as a server that sends the
precompressed files does (nginx's gzip_static, say), or with --plain as
Python's http.server does, every file as it is. Each figure is the time
from the start of navigation to the page's "flagwave-first-frame" mark,
the median and the least of --runs fresh loads with the cache off.
Usage: web_first_frame.py [--plain] [--runs N] [SITE], SITE defaulting
to build-web/site."""

import argparse
import http.server
import os
import statistics
import sys
import threading

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from devtools import Browser, find_chromium  # noqa: E402

LINKS = (("1.6 Mbit/s, 150 ms", 1.6e6, 150), ("400 kbit/s, 400 ms", 400e3, 400))
TYPES = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
         ".bmp": "image/bmp"}


def serve(site, compressed):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            name = self.path.split("?")[0].split("#")[0].lstrip("/") or "index.html"
            path = os.path.join(site, os.path.basename(name))
            if not os.path.isfile(path):
                self.send_error(404)
                return
            encoding = None
            if compressed and "gzip" in self.headers.get("Accept-Encoding", "") \
                    and os.path.isfile(path + ".gz"):
                path, encoding = path + ".gz", "gzip"
            with open(path, "rb") as source:
                data = source.read()
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(name)[1],
                                                       "application/octet-stream"))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def first_frame(page, address, bits, latency):
    page.call("Network.emulateNetworkConditions",
              {"offline": False, "latency": latency, "downloadThroughput": bits / 8,
               "uploadThroughput": bits / 8})
    page.navigate("about:blank")
    page.wait_for("document.readyState === 'complete'")
    page.navigate(address)
    mark = "performance.getEntriesByName('flagwave-first-frame')[0]"
    found = page.wait_for("document.body && document.body.dataset.state !== 'loading'"
                          " && %s && %s.startTime" % (mark, mark), timeout=60)
    if not found:
        raise SystemExit("no first frame: the page is %r" % page.evaluate(
            "document.body && document.body.dataset.state"))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--plain", action="store_true", help="send every file as it is")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("site", nargs="?", default="build-web/site")
    args = parser.parse_args()
    site = os.path.abspath(args.site)
    chromium = find_chromium()
    if not chromium:
        raise SystemExit("no chromium here: `make test` installs it")
    for name in sorted(os.listdir(site)):
        print("%-24s %7d bytes" % (name, os.path.getsize(os.path.join(site, name))))
    server = serve(site, not args.plain)
    browser = Browser(chromium)
    try:
        page = browser.open_page()
        page.call("Network.enable")
        page.call("Network.setCacheDisabled", {"cacheDisabled": True})
        address = "http://127.0.0.1:%d/" % server.server_address[1]
        for what, bits, latency in LINKS:
            times = [first_frame(page, address, bits, latency) for _ in range(args.runs)]
            print("%s%s: first frame after %.0f ms (median of %d; least %.0f ms)" % (
                what, ", plain" if args.plain else "", statistics.median(times), len(times),
                min(times)))
    finally:
        browser.close()
        server.shutdown()


if __name__ == "__main__":
    main()
