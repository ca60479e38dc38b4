// A flag in the page's address, "#flag=" and the flag itself: only whether
// each pixel is background shows, so a pixel is a bit (1 for foreground),
// eight to a byte from the top row's left, the first in the high bit; the
// bytes are compressed with raw deflate and written in base64url. The
// fragment stays in the browser: it never reaches a server.

const link_prefix = "#flag=";
// Characters after the prefix: a flag of noise, stored uncompressed, takes
// 4008, and a longer one is no flag.
const longest_link = 4100;

class link_error extends Error {}

function linked_text(address) {
    const hash = new URL(address).hash;
    return hash.startsWith(link_prefix) ? hash.slice(link_prefix.length) : null;
}

async function all_of(stream, most) {
    const reader = stream.getReader();
    const chunks = [];
    let length = 0;
    for (;;) {
        const {done, value} = await reader.read();
        if (done)
            break;
        length += value.length;
        if (length > most) {
            reader.cancel().catch(() => {});
            return null;
        }
        chunks.push(value);
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const chunk of chunks) {
        bytes.set(chunk, at);
        at += chunk.length;
    }
    return bytes;
}

async function link_of(pixels) {
    const bits = new Uint8Array(Math.ceil(pixels.length / 8));
    pixels.forEach((pixel, i) => {
        if (pixel)
            bits[i >> 3] |= 0x80 >> (i & 7);
    });
    const packed = new Blob([bits]).stream().pipeThrough(new CompressionStream("deflate-raw"));
    const bytes = await all_of(packed, Infinity);
    let binary = "";
    for (const byte of bytes)
        binary += String.fromCharCode(byte);
    const text = btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
    const address = new URL(window.location.href);
    address.hash = link_prefix + text;
    return address.href;
}

// The count pixels of a link's flag, 0 or 1 each; a link_error says what
// is wrong with it.
async function pixels_of_link(text, count) {
    const damaged = new link_error("the flag in this link is damaged");
    if (text.length > longest_link)
        throw new link_error("the flag in this link is too long to be a flag");
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1)
        throw damaged;
    const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
    const packed = Uint8Array.from(binary, c => c.charCodeAt(0));
    let bits;
    try {
        bits = await all_of(new Blob([packed]).stream()
                                .pipeThrough(new DecompressionStream("deflate-raw")),
                            Math.ceil(count / 8));
    } catch (error) {
        throw damaged;
    }
    if (!bits)
        throw new link_error("the flag in this link is longer than a flag");
    if (bits.length !== Math.ceil(count / 8))
        throw damaged;
    const pixels = new Uint8Array(count);
    for (let i = 0; i < count; i++)
        pixels[i] = bits[i >> 3] >> (7 - (i & 7)) & 1;
    return pixels;
}
