#!/usr/bin/env python3
"""The web page where the browser asks for reduced motion, in Debian's
Chromium, headless: each run starts on its first frame, still, with a
control to play, and the program draws nothing meanwhile; the control
plays the wave on from there, and a key ends
the demo, still or playing, as ever.
Usage: motion_test.py BIN_DIR SOURCE_DIR HELPER_DIR, with the site in
$FLAGWAVE_WEB_SITE or SOURCE_DIR/build-web/site."""

import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_page import (WIDE, Frames, check_screenshot, check_sequence, expect,  # noqa: E402
                      frame_log, run, view, wait_state)


def folders(site, work):
    return {"shipped": os.path.join(site, "flag.bmp")}


def check_still(page, frames, what, keep_dir):
    wait_state(page, "running", what)
    time.sleep(1)
    log = frame_log(page)
    # The first frame may be put again where the page's layout moved it.
    phases = {frames.phase_of.get(crc) for _, crc in log}
    expect(log and phases == {0}, "%s: %d frames drawn, not the first alone" % (what, len(log)))
    expect(check_screenshot(page, frames, what, keep_dir) == 0, "%s: not the first frame" % what)
    expect(page.evaluate("!document.getElementById('play').hidden"), "%s: no control to play" % what)


def checks(browser, page, server, bin_dir, site, work, keep_dir):
    shipped = Frames(bin_dir, os.path.join(site, "flag.bmp"), work, "shipped")
    view(page, WIDE)
    page.call("Emulation.setEmulatedMedia",
              {"features": [{"name": "prefers-reduced-motion", "value": "reduce"}]})
    page.navigate(server.base + "shipped/")
    check_still(page, shipped, "reduced motion", keep_dir)

    box = page.evaluate("(() => { const r = document.getElementById('play')"
                        ".getBoundingClientRect(); return [r.left + r.width / 2,"
                        " r.top + r.height / 2]; })()")
    page.click(*box)
    time.sleep(0.6)
    expect(page.evaluate("document.getElementById('play').hidden"), "the control stays after play")
    expect(page.evaluate("document.body.dataset.state") == "running", "play ended the demo")
    played = frame_log(page)
    check_sequence(played, shipped, "played", False, max_fps=40)
    # Held, not drawn on unseen: the wave goes on from the frame it showed.
    moved = [shipped.phase_of.get(crc) for _, crc in played if shipped.phase_of.get(crc) != 0]
    expect(moved and moved[0] == 30,
           "played: the first frame after the still one is not phase 30")

    page.key("a", "KeyA", 65, text="a")
    wait_state(page, "ended", "a key after play")
    # Started again, it is still again; a key ends it still.
    page.key("a", "KeyA", 65, text="a")
    check_still(page, shipped, "started again", keep_dir)
    page.key("a", "KeyA", 65, text="a")
    wait_state(page, "ended", "a key while still")
    expect(page.evaluate("document.body.dataset.exitStatus") == "0", "exit status while still")


if __name__ == "__main__":
    sys.exit(run(__doc__, sys.argv, folders, checks))
