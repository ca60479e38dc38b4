#!/usr/bin/env python3
"""The web page in Debian's Chromium, headless, as a person uses it. It
shows flagwave-export's frames, in order, 4:3 and as large as fits, for the
shipped flag and for another one put beside the page; keys that make no
keystroke leave it running, a key or a click ends it with status 0 and a
click starts it again; without flag.bmp it says why and fails with status
1; ?fps= sets its rate.
Usage: web_test.py BIN_DIR SOURCE_DIR HELPER_DIR, with the site in
$FLAGWAVE_WEB_SITE or SOURCE_DIR/build-web/site."""

import os
import sys
import time

# The helpers beside this script, read without leaving compiled copies in the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import write_flag  # noqa: E402
from web_page import (HIGH_DPI, TALL, WIDE, Frames, check_screenshot, check_sequence,  # noqa: E402
                      check_waving, expect, frame_log, page_text, run, state, view, wait_state)


def folders(site, work):
    write_flag(os.path.join(work, "other.bmp"), lambda x, y: (x // 25 + y // 20) % 2)
    return {"shipped": os.path.join(site, "flag.bmp"), "other": os.path.join(work, "other.bmp"),
            "missing": None}


def checks(browser, page, server, bin_dir, site, work, keep_dir):
    base = server.base
    shipped = Frames(bin_dir, os.path.join(site, "flag.bmp"), work, "shipped")
    other = Frames(bin_dir, os.path.join(work, "other.bmp"), work, "other")

    view(page, WIDE)
    page.navigate(base + "shipped/")
    rate = check_waving(page, shipped, "shipped flag", keep_dir)
    first = page.evaluate("performance.getEntriesByName('flagwave-first-frame')[0].startTime")
    print("first frame %.0f ms after navigation; %.1f frames a second" % (first, rate))

    # The picture follows the window.
    view(page, TALL)
    time.sleep(0.2)
    check_screenshot(page, shipped, "shipped flag tall", keep_dir)
    view(page, HIGH_DPI)
    time.sleep(0.2)
    check_screenshot(page, shipped, "shipped flag high dpi", keep_dir)
    view(page, WIDE)

    # A stall, as a hidden tab has: the demo goes on where it was, without
    # rushing to catch up.
    before = frame_log(page)
    resumed = page.evaluate("(() => { const end = performance.now() + 1000;"
                            " while (performance.now() < end) {} return end; })()")
    time.sleep(0.8)
    log = frame_log(page)
    check_sequence(log, shipped, "after a stall", False)
    # The frame on show may be put again where the stall moved the page;
    # only new frames count.
    shown = before[-1:] + log
    soon = [t for (t, crc), (_, last) in zip(shown[1:], shown)
            if resumed <= t < resumed + 300 and crc != last]
    expect(len(soon) <= 12, "after a stall: %d frames in 300 ms" % len(soon))

    for key, code, key_code, modifier in (("Shift", "ShiftLeft", 16, 8),
                                          ("Control", "ControlLeft", 17, 2),
                                          ("Alt", "AltLeft", 18, 1),
                                          ("Meta", "MetaLeft", 91, 4),
                                          ("CapsLock", "CapsLock", 20, 0)):
        page.key(key, code, key_code, modifiers=modifier)
    time.sleep(0.4)
    expect(state(page) == "running", "a modifier alone ended the demo")
    expect(len(frame_log(page)) > 3, "the demo stopped drawing after modifier keys")

    page.key("a", "KeyA", 65, text="a")
    wait_state(page, "ended", "after a key")
    expect(page.evaluate("document.body.dataset.exitStatus") == "0", "exit status after a key")
    expect(page.evaluate("document.getElementById('screen').hidden"), "the canvas stays after the end")
    expect("stopped waving" in page_text(page), "the end says nothing: %r" % page_text(page))

    # A click starts it again, from its start, and a click ends it.
    frame_log(page)
    page.click(WIDE[0] // 2, WIDE[1] // 3)
    wait_state(page, "running", "after a click on the ended page")
    time.sleep(0.3)
    check_sequence(frame_log(page), shipped, "run again", True)
    page.click(WIDE[0] // 2, WIDE[1] // 3)
    wait_state(page, "ended", "after a click")
    expect(page.evaluate("document.body.dataset.exitStatus") == "0", "exit status after a click")

    page.navigate(base + "other/")
    check_waving(page, other, "another flag", keep_dir)

    page.navigate(base + "missing/")
    wait_state(page, "failed", "without flag.bmp")
    expect(page.evaluate("document.body.dataset.exitStatus") == "1", "exit status without flag.bmp")
    message = "flagwave: cannot open flag.bmp: No such file or directory"
    expect(message in page_text(page), "without flag.bmp the page says %r" % page_text(page))

    # The rate from the address, as FLAGWAVE_FPS gives it.
    page.navigate(base + "shipped/?fps=10")
    wait_state(page, "running", "at 10 fps")
    frame_log(page)
    time.sleep(1.2)
    check_sequence(frame_log(page), shipped, "at 10 fps", False, max_fps=11)
    page.navigate(base + "shipped/?fps=0")
    wait_state(page, "running", "unpaced")
    time.sleep(0.5)
    check_sequence(frame_log(page), shipped, "unpaced", True)
    # Each bad rate is refused, and named as it was given: a NUL
    # within, shown as \0, must not end the number early.
    for given, shown in (("fast", "fast"), ("35%00junk", "35\\0junk"), ("%0035", "\\035"),
                         ("1001", "1001"), ("35%20", "35 ")):
        page.navigate(base + "shipped/?fps=" + given)
        wait_state(page, "failed", "with fps=" + given)
        message = ('flagwave: fps in the page\'s address must be a whole number from 0 to 1000,'
                   ' not "%s"' % shown)
        expect(message in page_text(page), "with fps=%s the page says %r" % (given,
                                                                           page_text(page)))


if __name__ == "__main__":
    sys.exit(run(__doc__, sys.argv, folders, checks))
