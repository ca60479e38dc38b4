"""What the browser tests share: Debian's Chromium, headless, driving the
page as a person does, served from the built site on 127.0.0.1; the frames
flagwave-export draws, to compare the page's with; and the checks that it
draws them, in order, where they belong."""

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

from devtools import Browser, DevtoolsError, find_chromium
from pictures import read_png_rgb, write_png

SKIP = 77
WIDE = (720, 450)  # the window, in device pixels: bars left and right
TALL = (400, 640)  # bars above and below
HIGH_DPI = (360, 300, 2)  # CSS pixels, two screen pixels to each
MISSING = "/no such file/"

# Test instrumentation: every 320x200 picture the page hands its canvas, as
# the page's clock time and a CRC-32 of its RGBA bytes; and how often the
# page has the browser decode a picture, each decoding held back for the
# next of test_decode_delays' milliseconds, where there is one.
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
    window.test_decodings = 0;
    window.test_decode_delays = [];
    const decode = window.createImageBitmap;
    window.createImageBitmap = async (...args) => {
        window.test_decodings++;
        const delay = window.test_decode_delays.shift();
        const bitmap = await decode(...args);
        if (delay)
            await new Promise(resolve => setTimeout(resolve, delay));
        return bitmap;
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


class Server:
    """The site on a free port of 127.0.0.1, once a folder for each entry of
    folders, with that flag.bmp beside the page: a file's or a folder's
    path, None for none, or a function that answers the request for it
    itself. Every path asked for is kept, in order, in requests."""

    def __init__(self, site, folders):
        self.requests = []
        self.sent = {}  # bytes of flag.bmp sent, by folder
        outer = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def do_GET(self):
                outer.requests.append(urllib.parse.urlsplit(self.path).path)
                parts = urllib.parse.urlsplit(self.path).path.strip("/").split("/")
                if len(parts) == 2 and parts[1] == "flag.bmp" and callable(folders.get(parts[0])):
                    folders[parts[0]](self)
                else:
                    super().do_GET()

            def translate_path(self, path):
                parts = urllib.parse.urlsplit(path).path.strip("/").split("/")
                name = parts[1] if len(parts) == 2 else ""
                if not parts[0] in folders or len(parts) > 2:
                    return MISSING
                if name == "flag.bmp":
                    return folders[parts[0]] or MISSING
                return os.path.join(site, name)

            def copyfile(self, source, destination):
                folder = urllib.parse.urlsplit(self.path).path.strip("/").split("/")[0]
                while True:
                    chunk = source.read(65536)
                    if not chunk:
                        break
                    destination.write(chunk)
                    outer.sent[folder] = outer.sent.get(folder, 0) + len(chunk)

            def log_message(self, *args):
                pass

        class Quiet(http.server.ThreadingHTTPServer):
            # A browser that has read all it wants hangs up on a long file.
            def handle_error(self, request, client_address):
                pass

        self.server = Quiet(("127.0.0.1", 0), Handler)
        self.base = "http://127.0.0.1:%d/" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()


def view(page, size):
    page.call("Emulation.setDeviceMetricsOverride",
              {"width": size[0], "height": size[1], "deviceScaleFactor": size[2] if len(size) > 2 else 1,
               "mobile": False})


STATE = "(document.body ? document.body.dataset.state : 'navigating')"


def state(page):
    return page.evaluate(STATE)


def wait_state(page, wanted, what, timeout=20):
    got = page.wait_for("['%s', 'failed'].includes(%s) && %s" % (wanted, STATE, STATE), timeout)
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
    """Plain PNGs, one opaque and one with transparent parts, and the opaque
    one as a JPEG, a GIF, a lossless WebP and a BMP, each as (name, path, the flag
    flagwave-mkflag makes of it)."""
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
        made.append(path)
    # The same picture as a JPEG, a GIF, a WebP and a BMP, by ImageMagick,
    # with no profile.
    for kind, options, output in (("jpg", [], ""), ("gif", [], ""),
                                  ("webp", ["-define", "webp:lossless=true"], ""),
                                  ("bmp", [], "BMP3:")):
        path = os.path.join(work, "opaque." + kind)
        subprocess.run(["convert", made[0], "-strip"] + options + [output + path], check=True)
        made.append(path)
    pictures = []
    for path in made:
        name = os.path.basename(path).replace(".", " ")
        flag = os.path.join(work, os.path.basename(path) + ".bmp")
        subprocess.run([os.path.join(bin_dir, "flagwave-mkflag"), path, "-o", flag], check=True,
                       stdout=subprocess.DEVNULL)
        pictures.append((name, path, flag))
    return pictures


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


def give_picture(page, path):
    """Chooses path in the page's picker, and waits for the page to offer a
    new flag.bmp."""
    offered = page.evaluate("document.getElementById('download').href")
    page.set_file("#picture", path)
    page.wait_for("document.getElementById('download').href !== %s" % json.dumps(offered))


def note_text(page):
    return page.evaluate("document.getElementById('note').textContent")


def run(doc, argv, folders, checks):
    """Runs checks(browser, page, server, bin_dir, site, work, keep_dir) on a
    page of a fresh browser, with the site served with the folders that
    folders(site, work) gives; 77 where this machine cannot."""
    if len(argv) < 4:
        print(doc, file=sys.stderr)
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
        print("SKIP: no chromium here: `make test` installs it")
        return SKIP

    work = tempfile.mkdtemp(prefix="flagwave-web-")
    browser = Browser(chromium)
    server = None
    page = None
    try:
        page = open_page(browser)
        server = Server(site, folders(site, work))
        checks(browser, page, server, bin_dir, site, work, keep_dir)
    except (Failure, DevtoolsError) as failure:
        print("FAIL: %s" % failure)
        for line in browser.console():
            print("console: " + line)
        return 1
    finally:
        browser.close()
        if server:
            server.close()
        shutil.rmtree(work, ignore_errors=True)
    print("%s: all checks passed" % os.path.basename(argv[0]))
    return 0


def open_page(browser, fresh=False):
    page = browser.new_page() if fresh else browser.open_page()
    page.call("Page.addScriptToEvaluateOnNewDocument", {"source": RECORDER})
    return page
