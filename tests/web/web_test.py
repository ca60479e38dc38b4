#!/usr/bin/env python3
"""The web page in Debian's Chromium, headless, as a person uses it, served
from the built site on 127.0.0.1. It shows flagwave-export's frames, in
order, 4:3 and as large as fits, for the shipped flag and for another one
put beside the page; keys that make no keystroke leave it running, a key or
a click ends it with status 0 and a click starts it again; without flag.bmp
it says why and fails with status 1; a picture given to it becomes the
flag flagwave-mkflag makes of the same file, and waves.
Usage: web_test.py BIN_DIR SOURCE_DIR HELPER_DIR, with the site in
$FLAGWAVE_WEB_SITE or SOURCE_DIR/build-web/site."""

import base64
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import zlib

# The helpers beside this script, read without leaving compiled copies in the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, DevtoolsError, find_chromium  # noqa: E402
from pictures import read_png_rgb, write_flag, write_png  # noqa: E402

SKIP = 77
WIDE = (720, 450)  # the window, in device pixels: bars left and right
TALL = (400, 640)  # bars above and below
HIGH_DPI = (360, 300, 2)  # CSS pixels, two screen pixels to each
MISSING = "/no such file/"

# Test instrumentation: every 320x200 picture the page hands its canvas, as
# the page's clock time and a CRC-32 of its RGBA bytes.
RECORDER = r"""
(() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++)
            c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
        table[n] = c >>> 0;
    }
    window.test_crc32 = bytes => {
        let c = 0xFFFFFFFF;
        for (let i = 0; i < bytes.length; i++)
            c = table[(c ^ bytes[i]) & 255] ^ (c >>> 8);
        return (c ^ 0xFFFFFFFF) >>> 0;
    };
    window.test_frames = [];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
        if (image.width === 320 && image.height === 200)
            window.test_frames.push([performance.now(), window.test_crc32(image.data)]);
        return put.call(this, image, ...rest);
    };
})();
"""


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def rgba(rgb):
    count = len(rgb) // 3
    out = bytearray(count * 4)
    for channel in range(3):
        out[channel::4] = rgb[channel::3]
    out[3::4] = b"\xff" * count
    return bytes(out)


class Frames:
    """The 12 frames flagwave-export draws of a flag, as RGB, by phase."""

    def __init__(self, bin_dir, flag, work, name):
        folder = os.path.join(work, "frames-" + name)
        subprocess.run([os.path.join(bin_dir, "flagwave-export"), "--flag", flag, "--png", folder],
                       check=True)
        self.name = name
        self.rgb = {}
        for phase in range(0, 360, 30):
            with open(os.path.join(folder, "frame-%03d.png" % phase), "rb") as png:
                width, height, self.rgb[phase] = read_png_rgb(png.read())
            expect((width, height) == (320, 200), "an exported frame of %dx%d" % (width, height))
        self.phase_of = {zlib.crc32(rgba(rgb)): phase for phase, rgb in self.rgb.items()}
        expect(len(self.phase_of) == 12, "%s: its 12 frames are not all different" % name)


def serve(site, flags):
    """The site on a free port of 127.0.0.1, once a folder for each entry of
    flags, with that flag.bmp beside the page (None: no flag.bmp)."""

    class Handler(http.server.SimpleHTTPRequestHandler):
        def translate_path(self, path):
            parts = urllib.parse.urlsplit(path).path.strip("/").split("/")
            name = parts[1] if len(parts) == 2 else ""
            if not parts[0] in flags or len(parts) > 2:
                return MISSING
            if name == "flag.bmp":
                return flags[parts[0]] or MISSING
            return os.path.join(site, name)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def view(page, size):
    page.call("Emulation.setDeviceMetricsOverride",
              {"width": size[0], "height": size[1], "deviceScaleFactor": size[2] if len(size) > 2 else 1,
               "mobile": False})


STATE = "(document.body ? document.body.dataset.state : 'navigating')"


def state(page):
    return page.evaluate(STATE)


def wait_state(page, wanted, what):
    got = page.wait_for("['%s', 'failed'].includes(%s) && %s" % (wanted, STATE, STATE))
    expect(got == wanted, "%s: the page is %r, not %r; it says: %r" % (
        what, state(page), wanted, page.evaluate("document.getElementById('text').textContent")))


def frame_log(page):
    return page.evaluate("window.test_frames.splice(0)")


def check_sequence(log, frames, what, from_start, max_fps=None):
    """Every frame the page drew is one of the flag's, each the one after
    the last; the first is phase 0 for a run from its start."""
    expect(len(log) >= 2, "%s: %d frames drawn" % (what, len(log)))
    phases = []
    for number, (_, crc) in enumerate(log):
        phase = frames.phase_of.get(crc)
        expect(phase is not None, "%s: frame %d is none of the %s flag's frames" % (
            what, number, frames.name))
        phases.append(phase)
    if from_start:
        expect(phases[0] == 0, "%s: the first frame is phase %d" % (what, phases[0]))
    for number, (before, after) in enumerate(zip(phases, phases[1:])):
        expect(after == (before + 30) % 360, "%s: frame %d is phase %d after phase %d" % (
            what, number + 1, after, before))
    rate = (len(log) - 1) * 1000 / (log[-1][0] - log[0][0])
    if max_fps:
        expect(rate <= max_fps, "%s: %.1f frames a second, more than %d" % (what, rate, max_fps))
    return rate


def picture_place(stage):
    """The picture's rectangle in the stage: 4:3, as large as fits, centred."""
    x, y, width, height = stage
    if width * 3 > height * 4:
        h, w = height, height * 4 // 3
    else:
        w, h = width, width * 3 // 4
    return x + (width - w) // 2, y + (height - h) // 2, w, h


def check_screenshot(page, frames, what, keep_dir):
    """The screenshot shows one of the frames at the picture's place, each
    screen pixel the picture pixel its centre falls in (those on a border
    between two are left out), and black around it."""
    shot = page.screenshot()
    width, height, rgb = read_png_rgb(shot)
    ratio, stage = page.evaluate("(() => { const r = document.getElementById('stage')"
                                 ".getBoundingClientRect(); return [window.devicePixelRatio,"
                                 " [r.left, r.top, r.width, r.height]]; })()")
    # In whole CSS pixels, from the stage's corner, each so many screen pixels.
    expect(all(float(v).is_integer() for v in stage[:2] + [ratio]),
           "%s: the stage at %r, %r screen pixels a CSS pixel" % (what, stage, ratio))
    ratio = int(ratio)
    stage = [int(v) for v in stage]
    px, py, pw, ph = (v * ratio for v in picture_place(stage))
    stage = [v * ratio for v in stage]
    inside, outside = [], []
    for y in range(stage[1], stage[1] + stage[3]):
        row = (2 * (y - py) + 1) * 200
        if not 0 <= y - py < ph:
            outside.extend(range(y * width + stage[0], y * width + stage[0] + stage[2]))
            continue
        if row % (2 * ph) == 0:
            continue
        for x in range(stage[0], stage[0] + stage[2]):
            column = (2 * (x - px) + 1) * 320
            if not 0 <= x - px < pw:
                outside.append(y * width + x)
            elif column % (2 * pw):
                inside.append((y * width + x, row // (2 * ph) * 320 + column // (2 * pw)))
    black = bytes(3)
    dark = [o for o in outside if rgb[o * 3:o * 3 + 3] != black]
    best = None
    for phase, frame in frames.rgb.items():
        wrong = [s for s, p in inside if rgb[s * 3:s * 3 + 3] != frame[p * 3:p * 3 + 3]]
        if best is None or len(wrong) < len(best[1]):
            best = (phase, wrong)
        if not wrong:
            break
    phase, wrong = best
    if wrong or dark:
        kept = os.path.join(keep_dir, "web-shot-%s.png" % what.replace(" ", "-"))
        with open(kept, "wb") as out:
            out.write(shot)
        first = wrong[0] if wrong else dark[0]
        raise Failure("%s: the screenshot (kept as %s) is not a frame at %r in the stage %r: "
                      "nearest phase %d, %d pixels differ, %d around it are not black; "
                      "first at (%d, %d)" % (what, kept, (px, py, pw, ph), stage, phase,
                                             len(wrong), len(dark), first % width,
                                             first // width))
    return phase


def check_canvas(page, frames, what):
    crc = page.evaluate("test_crc32(document.getElementById('screen').getContext('2d')"
                        ".getImageData(0, 0, 320, 200).data)")
    expect(crc in frames.phase_of, "%s: the canvas holds none of the frames" % what)


def check_waving(page, frames, what, keep_dir):
    wait_state(page, "running", what)
    time.sleep(0.8)
    rate = check_sequence(frame_log(page), frames, what, True, max_fps=40)
    check_canvas(page, frames, what)
    check_screenshot(page, frames, what + " wide", keep_dir)
    return rate


def page_text(page):
    return page.evaluate("document.getElementById('text').textContent")


def make_pictures(work, bin_dir):
    """Plain PNGs, one opaque and one with transparent parts, each with the
    flag flagwave-mkflag makes of it."""
    made = []
    width, height = 301, 217
    opaque = bytearray()
    for y in range(height):
        for x in range(width):
            inside = (x - 180) ** 2 + (y - 100) ** 2 < 70 ** 2
            bar = 40 < x < 90
            level = 230 if inside else 30 if bar else (x + y) * 255 // (width + height)
            opaque += bytes([level, (level * 3 + x) // 4 & 255, (level + y) // 2 & 255])
    side = 160
    holed = bytearray()
    for y in range(side):
        for x in range(side):
            shown = abs(x - 80) + abs(y - 80) < 70
            colour = [200, 180, 40] if (x // 16 + y // 16) % 2 else [20, 60, 90]
            # Colour where nothing is shown must not count: make it loud.
            holed += bytes(colour + [255] if shown else [x * 7 & 255, y * 5 & 255, 255, 0])
    for name, size, pixels, alpha in (("opaque", (width, height), opaque, False),
                                      ("holed", (side, side), holed, True)):
        path = os.path.join(work, name + ".png")
        write_png(path, size[0], size[1], bytes(pixels), alpha)
        flag = os.path.join(work, name + ".bmp")
        subprocess.run([os.path.join(bin_dir, "flagwave-mkflag"), path, "-o", flag], check=True,
                       stdout=subprocess.DEVNULL)
        made.append((name, path, flag))
    return made


def made_flag(page):
    encoded = page.evaluate("""(async () => {
        const link = document.getElementById('download');
        if (link.hidden || !link.href)
            return null;
        const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
        let text = '';
        for (const b of bytes)
            text += String.fromCharCode(b);
        return btoa(text);
    })()""")
    return base64.b64decode(encoded) if encoded else None


def run_checks(page, base, bin_dir, site, work, keep_dir):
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
    frame_log(page)
    resumed = page.evaluate("(() => { const end = performance.now() + 1000;"
                            " while (performance.now() < end) {} return end; })()")
    time.sleep(0.8)
    log = frame_log(page)
    check_sequence(log, shipped, "after a stall", False)
    soon = [t for t, _ in log if resumed <= t < resumed + 300]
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
    page.navigate(base + "shipped/?fps=fast")
    wait_state(page, "failed", "with a bad fps")
    message = 'flagwave: fps in the page\'s address must be a whole number from 0 to 1000, not "fast"'
    expect(message in page_text(page), "with a bad fps the page says %r" % page_text(page))

    # Pictures given to a page without a flag of its own.
    page.navigate(base + "missing/")
    wait_state(page, "failed", "without flag.bmp")
    waving = None
    for name, picture, flag in make_pictures(work, bin_dir):
        frame_log(page)
        offered = page.evaluate("document.getElementById('download').href")
        page.set_file("#picture", picture)
        page.wait_for("document.getElementById('download').href !== %s" % json.dumps(offered))
        wait_state(page, "running", "with the %s picture" % name)
        with open(flag, "rb") as made:
            expected = made.read()
        got = made_flag(page)
        expect(got == expected, "the %s picture made another flag than flagwave-mkflag's (%s)" % (
            name, "none" if got is None else "%d bytes" % len(got)))
        time.sleep(0.4)
        log = frame_log(page)
        # The frames the last run drew before it made way.
        while waving and log and log[0][1] in waving.phase_of:
            log.pop(0)
        waving = Frames(bin_dir, flag, work, name)
        check_sequence(log, waving, "the %s picture" % name, True)
    # Files that make no flag: the page says why and the flag waves on.
    not_a_picture = os.path.join(work, "notes.png")
    with open(not_a_picture, "w") as notes:
        notes.write("not a picture\n")
    too_wide = os.path.join(work, "wide.png")
    write_png(too_wide, 16385, 1, bytes(16385 * 3), False)
    for path, why in ((not_a_picture, "cannot read notes.png"),
                      (too_wide, "16385x1 pixels, more than 16384 on a side")):
        page.evaluate("document.getElementById('note').textContent = ''")
        page.set_file("#picture", path)
        note = page.wait_for("document.getElementById('note').textContent.includes(%s) && "
                             "document.getElementById('note').textContent" % json.dumps(why))
        expect(note, "%s: the page says %r" % (
            os.path.basename(path), page.evaluate("document.getElementById('note').textContent")))
        expect(state(page) == "running", "%s stopped the demo" % os.path.basename(path))


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    bin_dir, source_dir, keep_dir = (os.path.abspath(a) for a in argv[1:4])
    site = os.path.abspath(os.environ.get("FLAGWAVE_WEB_SITE")
                           or os.path.join(source_dir, "build-web", "site"))
    if not all(os.path.isfile(os.path.join(site, f))
               for f in ("index.html", "flagwave.js", "flagwave.wasm", "flag.bmp")):
        print("SKIP: no web site in %s: `make web` builds it" % site)
        return SKIP
    chromium = find_chromium()
    if not chromium:
        print("SKIP: no chromium here: `make web` installs it")
        return SKIP

    work = tempfile.mkdtemp(prefix="flagwave-web-")
    write_flag(os.path.join(work, "other.bmp"), lambda x, y: (x // 25 + y // 20) % 2)
    server = serve(site, {"shipped": os.path.join(site, "flag.bmp"),
                          "other": os.path.join(work, "other.bmp"), "missing": None})
    base = "http://127.0.0.1:%d/" % server.server_address[1]
    browser = Browser(chromium)
    try:
        page = browser.open_page()
        page.call("Page.addScriptToEvaluateOnNewDocument", {"source": RECORDER})
        run_checks(page, base, bin_dir, site, work, keep_dir)
    except (Failure, DevtoolsError) as failure:
        print("FAIL: %s" % failure)
        try:
            for line in page.console():
                print("console: " + line)
        except NameError:
            pass
        return 1
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    print("web page: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
