#!/usr/bin/env python3
"""How the web page fetches its flag.bmp, in Debian's Chromium, headless.
A 1 GiB flag.bmp (a sparse file) waves as soon as a small one does, with no
more of it fetched than the first bytes; a file whose header is no BMP's
waves as any other; each way the server can fail, falling silent too,
gives its own message in the program's form, and exit status 1; from a
file:// address the page says once how to serve it, and offers no try
again.
Usage: flag_loading_test.py BIN_DIR SOURCE_DIR HELPER_DIR, with the site in
$FLAGWAVE_WEB_SITE or SOURCE_DIR/build-web/site."""

import os
import shutil
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import write_flag  # noqa: E402
from web_page import Frames, check_waving, expect, page_text, run, wait_state  # noqa: E402

GIB = 1 << 30
MOST_SENT = 64 << 20  # of the 1 GiB, what socket buffers may take before the page hangs up
MOST_HEAP = 64 << 20  # of the page's JavaScript heap


def answer_with(status, body=b"", kind="text/plain"):
    def answer(handler):
        handler.send_response(status)
        handler.send_header("Content-Type", kind)
        handler.send_header("Content-Length", str(len(body)))
        handler.end_headers()
        handler.wfile.write(body)
    return answer


def drop_midway(handler):
    """Says 25078 bytes will come, sends 1000, and hangs up."""
    handler.send_response(200)
    handler.send_header("Content-Type", "image/bmp")
    handler.send_header("Content-Length", "25078")
    handler.end_headers()
    handler.wfile.write(bytes(1000))
    handler.wfile.flush()
    handler.close_connection = True
    handler.connection.shutdown(2)


def drop_at_once(handler):
    handler.close_connection = True
    handler.connection.shutdown(2)


def fall_silent(handler):
    """Sends the headers and 1000 bytes, and then nothing, for longer than
    the page waits."""
    handler.send_response(200)
    handler.send_header("Content-Type", "image/bmp")
    handler.send_header("Content-Length", "25078")
    handler.end_headers()
    handler.wfile.write(bytes(1000))
    handler.wfile.flush()
    time.sleep(30)


# The ways a server fails to give flag.bmp, each with what the page says.
FAILURES = (
    ("missing", None, "No such file or directory"),
    ("forbidden", answer_with(403), "HTTP 403 Forbidden"),
    ("broken", answer_with(500), "HTTP 500 Internal Server Error"),
    ("dropped-midway", drop_midway, "the connection was lost"),
    ("dropped-at-once", drop_at_once, "the connection was lost"),
    ("silent", fall_silent, "the server sent nothing for 20 seconds"),
    ("web-page", answer_with(200, b"<!DOCTYPE html><title>Not here</title>", "text/html"),
     "the server sent a web page, not the flag"),
    # Python's own server answers for a folder with its listing.
    ("folder", "FOLDER", "the server sent a web page, not the flag"),
)


def folders(site, work):
    huge = os.path.join(work, "huge.bmp")
    shutil.copyfile(os.path.join(site, "flag.bmp"), huge)
    os.truncate(huge, GIB)
    # Pixels after a header that is not a BMP's.
    headless = os.path.join(work, "headless.bmp")
    write_flag(headless, lambda x, y: (x // 10 + y // 30) % 2)
    with open(headless, "r+b") as out:
        out.write(b"GIF89a, or anything" + bytes(35))
    folder = os.path.join(work, "flag.bmp")
    os.mkdir(folder)
    made = {"huge": huge, "headless": headless}
    for name, answer, _ in FAILURES:
        made[name] = folder if answer == "FOLDER" else answer
    return made


def checks(browser, page, server, bin_dir, site, work, keep_dir):
    page.call("Network.enable")
    shipped = Frames(bin_dir, os.path.join(site, "flag.bmp"), work, "shipped")
    page.navigate(server.base + "huge/")
    check_waving(page, shipped, "a 1 GiB flag.bmp", keep_dir)
    sent = server.sent.get("huge", 0)
    expect(sent < MOST_SENT, "a 1 GiB flag.bmp: %d bytes of it sent" % sent)
    heap = page.call("Runtime.getHeapUsage")["usedSize"]
    expect(heap < MOST_HEAP, "a 1 GiB flag.bmp: %d bytes of JavaScript heap" % heap)
    first = page.evaluate("performance.getEntriesByName('flagwave-first-frame')[0].startTime")
    print("a 1 GiB flag.bmp: first frame %.0f ms after navigation, %d bytes of it sent, %d bytes"
          " of JavaScript heap" % (first, sent, heap))

    headless = Frames(bin_dir, os.path.join(work, "headless.bmp"), work, "headless")
    page.navigate(server.base + "headless/")
    check_waving(page, headless, "a flag.bmp with no BMP header", keep_dir)

    for name, _, why in FAILURES:
        page.navigate(server.base + name + "/")
        # Long enough for the page to give up on a silent server.
        wait_state(page, "failed", name, timeout=60)
        message = "flagwave: cannot open flag.bmp: " + why
        expect(message in page_text(page), "%s: the page says %r, not %r" % (
            name, page_text(page), message))
        expect(page.evaluate("document.body.dataset.exitStatus") == "1", "%s: exit status" % name)

    page.navigate("file://" + os.path.join(site, "index.html"))
    wait_state(page, "failed", "from a file:// address")
    said = page_text(page)
    expect(said.count("file://") == 1 and "make web-run" in said and "try again" not in said,
           "from a file:// address the page says %r" % said)
    page.key("a", "KeyA", 65, text="a")
    expect(page_text(page) == said, "from a file:// address a key made the page say %r"
           % page_text(page))


if __name__ == "__main__":
    sys.exit(run(__doc__, sys.argv, folders, checks))
