#!/usr/bin/env python3
"""Links that carry a flag, in Debian's Chromium, headless. A flag made on
the page is offered as a link with the flag in its fragment; that link,
opened in a fresh tab, waves the flag flagwave-mkflag makes of the same
picture, offers it for download, and asks the server for no flag.bmp. A
link written here from the shipped flag's pixels waves the shipped flag;
a damaged or too long link says so and waves the page's own flag.bmp.
Usage: links_test.py BIN_DIR SOURCE_DIR HELPER_DIR, with the site in
$FLAGWAVE_WEB_SITE or SOURCE_DIR/build-web/site."""

import base64
import os
import sys
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_page import (Frames, check_waving, expect, give_picture, made_flag,  # noqa: E402
                      make_pictures, note_text, open_page, run, view, WIDE)

PIXELS = 200 * 120
PIXEL_OFFSET = 1078


def deflated(data):
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    return packer.compress(data) + packer.flush()


def link_text(packed):
    return base64.urlsafe_b64encode(packed).decode().rstrip("=")


def bits_of(flag):
    """The link's bits of a flag file: 1 for each pixel that is not 0,
    eight to a byte, the first pixel in the high bit."""
    with open(flag, "rb") as source:
        pixels = source.read()[PIXEL_OFFSET:PIXEL_OFFSET + PIXELS]
    return bytes(sum(0x80 >> k for k in range(8) if pixels[i + k]) for i in range(0, PIXELS, 8))


def damaged_links():
    good = link_text(deflated(bytes(PIXELS // 8)))
    return (
        ("characters base64url has not", "#flag=not*a+flag", "damaged"),
        ("a link cut short", "#flag=" + good[:len(good) // 2], "damaged"),
        ("bytes that are not deflate's", "#flag=" + link_text(b"\xff" * 40), "damaged"),
        ("deflate of fewer bytes than a flag", "#flag=" + link_text(deflated(bytes(100))),
         "damaged"),
        ("deflate of more bytes than a flag", "#flag=" + link_text(deflated(bytes(PIXELS))),
         "longer than a flag"),
        ("a link longer than any flag's", "#flag=" + "A" * 5000, "too long"),
    )


def folders(site, work):
    return {"shipped": os.path.join(site, "flag.bmp"), "missing": None}


def fresh_page(browser):
    page = open_page(browser, fresh=True)
    view(page, WIDE)
    return page


def checks(browser, page, server, bin_dir, site, work, keep_dir):
    view(page, WIDE)
    shipped = Frames(bin_dir, os.path.join(site, "flag.bmp"), work, "shipped")

    # A link made on the page, for a flag of a picture.
    page.navigate(server.base + "missing/")
    (name, picture, flag), = [p for p in make_pictures(work, bin_dir) if p[0] == "opaque png"]
    give_picture(page, picture)
    link = page.wait_for("!document.getElementById('share').hidden"
                         " && document.getElementById('share').href")
    expect(link and link.startswith(server.base + "missing/#flag="), "the page offers %r" % link)
    print("a link for the %s picture: %d characters after #flag=" % (
        name, len(link.split("#flag=")[1])))
    made = Frames(bin_dir, flag, work, name)
    with open(flag, "rb") as source:
        expected = source.read()

    tab = fresh_page(browser)
    del server.requests[:]
    tab.navigate(link)
    check_waving(tab, made, "the page's link in a fresh tab", keep_dir)
    expect(made_flag(tab) == expected, "the page's link offers another flag than "
           "flagwave-mkflag's")
    asked = [path for path in server.requests if path.endswith("flag.bmp")]
    expect(not asked, "the page's link asked the server for %r" % asked)
    tab.close()

    # A link written here, from the shipped flag's pixels.
    shipped_link = link_text(deflated(bits_of(os.path.join(site, "flag.bmp"))))
    print("a link for the shipped flag: %d characters after #flag=" % len(shipped_link))
    tab = fresh_page(browser)
    tab.navigate(server.base + "missing/#flag=" + shipped_link)
    check_waving(tab, shipped, "a link to the shipped flag", keep_dir)
    tab.close()

    for what, fragment, why in damaged_links():
        tab = fresh_page(browser)
        tab.navigate(server.base + "shipped/" + fragment)
        check_waving(tab, shipped, what, keep_dir)
        said = note_text(tab)
        expect(why in said and "waves its own flag.bmp" in said, "%s: the page says %r" % (
            what, said))
        tab.close()


if __name__ == "__main__":
    sys.exit(run(__doc__, sys.argv, folders, checks))
