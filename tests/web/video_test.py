#!/usr/bin/env python3
"""The page's video of the waving flag, in Debian's Chromium, headless.
Its button shows once a flag waves, the shipped one or one from a link;
pressed, it records while the wave and the keys go on as ever, and offers
a file named for what it is, which ffmpeg decodes into frames that are the
flag's, each the phase after the last, for a whole number of cycles of 6
seconds or more. Where the browser records no MP4 it is WebM. Where the device shares files, the Share button hands
that file to navigator.share (a stand-in here); elsewhere there is none.
Under reduced motion nothing records until the button is pressed.
Usage: video_test.py BIN_DIR SOURCE_DIR HELPER_DIR, with the site in
$FLAGWAVE_WEB_SITE or SOURCE_DIR/build-web/site."""

import base64
import json
import os
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from links_test import bits_of, deflated, link_text  # noqa: E402
from web_page import (WIDE, Failure, Frames, check_sequence, expect, frame_log,  # noqa: E402
                      open_page, run, view, wait_state)

# The browser's encoder is lossy and its rate its own: a block's middle may
# move by six DAC steps, 24 levels, and a few blocks by far more (a white
# pixel among red ones takes on their colour), so up to 1% of the blocks
# may lie further. Two phases must then differ by more than twice the
# levels in more than twice that share of blocks (checked below): a frame
# within the tolerance of one phase is then outside it for every other.
TOLERANCE = 24
STRAYS = 0.01
WIDTH, HEIGHT = 960, 720

# A stand-in for a phone's sharing: it says it can share files, and keeps
# what it is handed; and a browser that records no MP4, only WebM. Every
# recorder's start is counted too.
SHARING = r"""
(() => {
    if (window.MediaRecorder) {
        const supported = MediaRecorder.isTypeSupported;
        MediaRecorder.isTypeSupported = type => !type.startsWith("video/mp4") && supported(type);
    }
    window.test_shared = [];
    navigator.canShare = data => !!(data && data.files && data.files.length);
    navigator.share = async data => {
        const files = [];
        for (const file of data.files)
            files.push({name: file.name, type: file.type, size: file.size});
        window.test_shared.push(files);
    };
})();
"""
COUNTING = r"""
(() => {
    window.test_recordings = 0;
    if (window.MediaRecorder) {
        const start = MediaRecorder.prototype.start;
        MediaRecorder.prototype.start = function (...args) {
            window.test_recordings++;
            return start.apply(this, args);
        };
    }
})();
"""


def folders(site, work):
    return {"shipped": os.path.join(site, "flag.bmp")}


def centre_of(page, element):
    return page.evaluate("(() => { const r = document.getElementById(%s).getBoundingClientRect();"
                         " return [r.left + r.width / 2, r.top + r.height / 2]; })()"
                         % json.dumps(element))


def shown(page, element):
    return page.evaluate("!document.getElementById(%s).hidden" % json.dumps(element))


def block_centres(rgb):
    """The video's colour at the middle of each screen pixel's block, as
    320x200 RGB: a screen pixel is 3 columns wide and 3.6 rows high."""
    out = bytearray()
    for row in range(200):
        y = (2 * row + 1) * HEIGHT // 400
        line = rgb[y * WIDTH * 3:(y + 1) * WIDTH * 3]
        centres = bytearray(320 * 3)
        for channel in range(3):
            centres[channel::3] = line[3 + channel::9]
        out += centres
    return bytes(out)


def share_beyond(one, other, levels, step=1):
    """The share of blocks, every step-th, whose colour differs by more than
    levels in any channel."""
    differences = [abs(a - b) for a, b in zip(one, other)]
    blocks = range(0, len(differences), 3 * step)
    beyond = sum(1 for p in blocks if max(differences[p:p + 3]) > levels)
    return beyond / len(blocks)


def check_tolerance(frames):
    nearest = min(share_beyond(frames.rgb[j], frames.rgb[k], 2 * TOLERANCE)
                  for j in frames.rgb for k in frames.rgb if j < k)
    expect(nearest > 2 * STRAYS, "two phases of the %s flag differ by more than twice the "
           "tolerance in only %.2f%% of the blocks" % (frames.name, nearest * 100))


def read_offered(page, work):
    """The file the page offers, written to work under the name it offers."""
    offered = page.evaluate("""(async () => {
        const link = document.getElementById('video-download');
        const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000)
            text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        return [link.download, link.textContent, btoa(text)];
    })()""", timeout=60)
    name, label, data = offered
    path = os.path.join(work, "offered-" + os.path.basename(name))
    with open(path, "wb") as out:
        out.write(base64.b64decode(data))
    return name, label, path


def check_video(path, name, frames, what):
    """The file is the kind its name says, 960x720, and every frame is the
    flag's, each the phase after the last, in whole cycles of 6 s or more."""
    probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                            "stream=codec_name,width,height:format=format_name", "-of", "json",
                            path], capture_output=True, text=True)
    expect(probe.returncode == 0, "%s: ffprobe cannot read it: %s" % (what, probe.stderr))
    info = json.loads(probe.stdout)
    stream, container = info["streams"][0], info["format"]["format_name"]
    if name.endswith(".mp4"):
        expect("mp4" in container and stream["codec_name"] == "h264",
               "%s: %s holds %s in %s" % (what, name, stream["codec_name"], container))
    else:
        expect(name.endswith(".webm") and "webm" in container
               and stream["codec_name"] in ("vp8", "vp9", "av1"),
               "%s: %s holds %s in %s" % (what, name, stream["codec_name"], container))
    expect((stream["width"], stream["height"]) == (WIDTH, HEIGHT),
           "%s: %dx%d, not 4:3 at 960x720" % (what, stream["width"], stream["height"]))

    times = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                            "frame=pts_time,best_effort_timestamp_time", "-of", "csv=p=0", path],
                           capture_output=True, text=True).stdout.split()
    stamps = [float(next(v for v in line.split(",") if v and v != "N/A")) for line in times]
    decoder = subprocess.Popen(["ffmpeg", "-v", "error", "-i", path, "-fps_mode", "passthrough",
                                "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                               stdout=subprocess.PIPE)
    size = WIDTH * HEIGHT * 3
    phases, worst = [], 0
    while True:
        picture = decoder.stdout.read(size)
        if len(picture) < size:
            break
        centres = block_centres(picture)
        # The nearest phase by a sample of the blocks, then held to it whole.
        phase = min(frames.rgb, key=lambda p: share_beyond(centres, frames.rgb[p], TOLERANCE, 7))
        strays = share_beyond(centres, frames.rgb[phase], TOLERANCE)
        expect(strays <= STRAYS, "%s: frame %d is none of the flag's: %.2f%% of its blocks are "
               "more than %d levels from phase %d, the nearest" % (
                   what, len(phases), strays * 100, TOLERANCE, phase))
        worst = max(worst, strays)
        phases.append(phase)
    decoder.wait()
    expect(phases, "%s: no frames decoded" % what)
    for number, (before, after) in enumerate(zip(phases, phases[1:])):
        expect(after == (before + 30) % 360, "%s: frame %d is phase %d after phase %d" % (
            what, number + 1, after, before))
    expect(len(phases) % 12 == 0, "%s: %d frames, not whole cycles" % (what, len(phases)))
    expect(len(stamps) == len(phases), "%s: %d frame times for %d frames" % (
        what, len(stamps), len(phases)))
    # The last frame lasts as long as the others on average.
    span = (stamps[-1] - stamps[0]) * len(stamps) / max(1, len(stamps) - 1)
    expect(span >= 5.9, "%s: %d frames in %.2f s, less than 6" % (what, len(phases), span))
    print("%s: %s, %d frames (%d cycles) in %.2f s, %d bytes, at most %.2f%% of blocks more "
          "than %d levels off" % (what, name, len(phases), len(phases) // 12, span,
                                  os.path.getsize(path), worst * 100, TOLERANCE))


def record(page, frames, what):
    """Presses the video button and waits for the file, the wave drawn in
    order meanwhile."""
    frame_log(page)
    page.click(*centre_of(page, "video"))
    expect(page.wait_for("document.getElementById('video').disabled", 5),
           "%s: the button did not start a recording" % what)
    expect(page.wait_for("!document.getElementById('video-download').hidden", 60),
           "%s: no video offered; the page says %r" % (
               what, page.evaluate("document.getElementById('note').textContent")))
    expect(page.evaluate("document.body.dataset.state") == "running",
           "%s: the demo stopped while recording" % what)
    # A frame put again where the page's layout moved it is no new frame.
    log = frame_log(page)
    log = [entry for number, entry in enumerate(log)
           if number == 0 or entry[1] != log[number - 1][1]]
    check_sequence(log, frames, what + " while recording", False, max_fps=40)


def checks(browser, page, server, bin_dir, site, work, keep_dir):
    if not shutil.which("ffmpeg") or not shutil.which("ffprobe"):
        raise Failure("no ffmpeg and ffprobe to decode the video with: `make test` installs them")
    shipped = Frames(bin_dir, os.path.join(site, "flag.bmp"), work, "shipped")
    check_tolerance(shipped)
    view(page, WIDE)
    page.navigate(server.base + "shipped/")
    wait_state(page, "running", "the shipped flag")
    expect(page.wait_for("!document.getElementById('video').hidden", 5),
           "no video button while the flag waves")
    label = page.evaluate("document.getElementById('video').textContent")
    expect("video" in label.lower(), "the button says %r" % label)
    expect(not shown(page, "video-share"), "a Share button where the browser shares no files")

    record(page, shipped, "the shipped flag")
    name, label, path = read_offered(page, work)
    expect(name in ("waving-flag.mp4", "waving-flag.webm"), "the video is offered as %r" % name)
    expect("video" in label.lower(), "the download says %r" % label)
    check_video(path, name, shipped, "the shipped flag")
    expect(not shown(page, "video-share"), "a Share button where the browser shares no files")
    # The keys are the demo's as ever: the focused button takes none.
    page.key("a", "KeyA", 65, text="a")
    wait_state(page, "ended", "a key after recording")
    expect(not shown(page, "video"), "the video button stays once the demo has ended")

    # Where files can be shared: the Share button hands the file over.
    sharing = open_page(browser, fresh=True)
    sharing.call("Page.addScriptToEvaluateOnNewDocument", {"source": SHARING})
    view(sharing, WIDE)
    packed = link_text(deflated(bits_of(os.path.join(site, "flag.bmp"))))
    sharing.navigate(server.base + "shipped/#flag=" + packed)
    wait_state(sharing, "running", "a flag from a link")
    expect(sharing.wait_for("!document.getElementById('video').hidden", 5),
           "no video button for a flag from a link")
    record(sharing, shipped, "a flag from a link")
    name, _, path = read_offered(sharing, work)
    expect(name == "waving-flag.webm", "a browser that records no MP4 offers %r" % name)
    check_video(path, name, shipped, "a flag from a link, in WebM")
    expect(shown(sharing, "video-share"), "no Share button where files can be shared")
    share_label = sharing.evaluate("document.getElementById('video-share').textContent")
    expect("share" in share_label.lower(), "the Share button says %r" % share_label)
    offered = sharing.evaluate("(async () => (await (await fetch(document.getElementById("
                               "'video-download').href)).blob()).size)()")
    sharing.click(*centre_of(sharing, "video-share"))
    handed = sharing.wait_for("window.test_shared.length && window.test_shared", 5)
    expect(handed and len(handed) == 1 and len(handed[0]) == 1,
           "navigator.share was handed %r" % handed)
    file = handed[0][0]
    expect(file["type"].startswith("video/") and file["size"] == offered
           and file["name"] in ("waving-flag.mp4", "waving-flag.webm"),
           "navigator.share was handed %r, not the %d-byte video" % (file, offered))
    sharing.close()

    # Under reduced motion, nothing records by itself; the button records.
    still = open_page(browser, fresh=True)
    still.call("Page.addScriptToEvaluateOnNewDocument", {"source": COUNTING})
    view(still, WIDE)
    still.call("Emulation.setEmulatedMedia",
               {"features": [{"name": "prefers-reduced-motion", "value": "reduce"}]})
    still.navigate(server.base + "shipped/")
    wait_state(still, "running", "reduced motion")
    time.sleep(2)
    expect(still.evaluate("window.test_recordings") == 0, "recording under reduced motion unasked")
    expect(still.evaluate("document.getElementById('video-download').hidden"),
           "a video offered under reduced motion unasked")
    record(still, shipped, "reduced motion, asked")
    name, _, path = read_offered(still, work)
    check_video(path, name, shipped, "reduced motion, asked")
    still.close()


if __name__ == "__main__":
    sys.exit(run(__doc__, sys.argv, folders, checks))
