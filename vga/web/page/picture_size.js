// A picture's size, read from its own header before anything is decoded,
// for PNG, JPEG, GIF, WebP and BMP; for what else the browser reads, the
// size it finds when it loads the file, which it decodes only to draw. A
// GIF's first frame may be larger than its screen, and the browser draws
// all of it: its size is the larger of the two.

const head_bytes = 65536;  // enough for all but a JPEG's longest headers

async function bytes_of(file, from, to) {
    return new DataView(await file.slice(from, to).arrayBuffer());
}

function ascii(view, at, length) {
    let text = "";
    for (let i = at; i < at + length && i < view.byteLength; i++)
        text += String.fromCharCode(view.getUint8(i));
    return text;
}

// JPEG: the first start-of-frame segment, found from marker to marker.
async function jpeg_size(file, view) {
    let at = 2, base = 0;
    for (;;) {
        if (at + 9 > base + view.byteLength) {
            base = at;
            view = await bytes_of(file, base, base + head_bytes);
            if (view.byteLength < 9)
                return null;
        }
        const here = at - base;
        if (view.getUint8(here) !== 0xFF)
            return null;
        const marker = view.getUint8(here + 1);
        if (marker === 0xFF || marker === 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += marker === 0xFF ? 1 : 2;
            continue;
        }
        if (marker >= 0xC0 && marker <= 0xCF && ![0xC4, 0xC8, 0xCC].includes(marker))
            return {width: view.getUint16(here + 7), height: view.getUint16(here + 5)};
        at += 2 + view.getUint16(here + 2);
    }
}

// GIF: the screen, grown to hold the first frame, which comes after the
// colour table and any extensions, each a chain of sub-blocks.
async function gif_size(file, view) {
    let width = view.getUint16(6, true), height = view.getUint16(8, true);
    const flags = view.getUint8(10);
    let at = 13 + (flags & 0x80 ? 3 << ((flags & 7) + 1) : 0), base = 0;
    const byte = async offset => {
        if (offset >= base + view.byteLength) {
            base = offset;
            view = await bytes_of(file, base, base + head_bytes);
        }
        return offset - base < view.byteLength ? view.getUint8(offset - base) : -1;
    };
    for (;;) {
        const kind = await byte(at);
        if (kind === 0x2C) {
            const field = async offset => await byte(at + offset) | await byte(at + offset + 1) << 8;
            width = Math.max(width, await field(1) + await field(5));
            height = Math.max(height, await field(3) + await field(7));
            return {width: width, height: height};
        }
        // Without a frame, the screen: the browser finds the fault.
        if (kind !== 0x21)
            return {width: width, height: height};
        at += 2;
        for (let length = await byte(at); length > 0; length = await byte(at))
            at += 1 + length;
        at += 1;
    }
}

function webp_size(view) {
    const chunk = ascii(view, 12, 4);
    if (chunk === "VP8 ")
        return {width: view.getUint16(26, true) & 0x3FFF, height: view.getUint16(28, true) & 0x3FFF};
    if (chunk === "VP8L") {
        const bits = view.getUint32(21, true);
        return {width: (bits & 0x3FFF) + 1, height: (bits >>> 14 & 0x3FFF) + 1};
    }
    if (chunk === "VP8X") {
        const width = view.getUint16(24, true) + view.getUint8(26) * 65536 + 1;
        return {width: width, height: view.getUint16(27, true) + view.getUint8(29) * 65536 + 1};
    }
    return null;
}

function bmp_size(view) {
    if (view.getUint32(14, true) === 12)
        return {width: view.getUint16(18, true), height: view.getUint16(20, true)};
    return {width: Math.abs(view.getInt32(18, true)), height: Math.abs(view.getInt32(22, true))};
}

// The size the browser finds on loading the picture, for formats not read here.
function loaded_size(file) {
    return new Promise((resolve, reject) => {
        const image = new Image();
        const address = URL.createObjectURL(file);
        image.onload = () => {
            URL.revokeObjectURL(address);
            resolve({width: image.naturalWidth, height: image.naturalHeight});
        };
        image.onerror = () => {
            URL.revokeObjectURL(address);
            reject(new Error("the browser cannot read it as a picture"));
        };
        image.src = address;
    });
}

// {width, height} as the picture will be decoded, or null where its header
// makes no sense.
async function picture_size(file) {
    const view = await bytes_of(file, 0, head_bytes);
    try {
        if (ascii(view, 0, 8) === "\x89PNG\r\n\x1a\n" && ascii(view, 12, 4) === "IHDR")
            return {width: view.getUint32(16), height: view.getUint32(20)};
        if (/^GIF8[79]a$/.test(ascii(view, 0, 6)))
            return await gif_size(file, view);
        if (view.getUint16(0) === 0xFFD8)
            return await jpeg_size(file, view);
        if (ascii(view, 0, 4) === "RIFF" && ascii(view, 8, 4) === "WEBP")
            return webp_size(view);
        if (ascii(view, 0, 2) === "BM")
            return bmp_size(view);
    } catch (error) {
        if (error instanceof RangeError)
            return null;  // the header ends before its fields do
        throw error;
    }
    return loaded_size(file);
}
