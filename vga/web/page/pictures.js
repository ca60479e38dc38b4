// A picture of one's own, chosen or dropped on the page: its size is read
// first and a picture larger than a tab can be counted on to decode is
// refused at once; the rest the browser decodes (a drawing it draws, at
// the flag's size) and flagwave-mkflag's conversion makes into the flag, which waves at once and is offered. Of
// pictures given in quick succession, the last one given is the one made.

const picker = document.getElementById("picture");
// Larger pictures are refused undecoded: canvases this wide are drawn on
// by every browser, and these pixels take 256 MiB decoded.
const widest_picture = 16384;
const most_picture_pixels = 8192 * 8192;
const strip_pixels = 1 << 20;  // read from the decoded picture at a time

let latest_flag = 0;  // the number of the picture or link given last

function too_large(size) {
    return size.width > widest_picture || size.height > widest_picture
        || size.width * size.height > most_picture_pixels;
}

// The browser's decoding of a picture, as stored: no colour management,
// straight alpha where the browser keeps it, turned as its EXIF says.
function decoded(file) {
    return createImageBitmap(file, {
        premultiplyAlpha: "none",
        colorSpaceConversion: "none",
        imageOrientation: "from-image",
    });
}

// A canvas of width by height to draw on and read back: its context.
function drawing_surface(width, height) {
    const surface = document.createElement("canvas");
    surface.width = width;
    surface.height = height;
    const drawing = surface.getContext("2d", {willReadFrequently: true});
    if (!drawing)
        throw new Error("the browser has no room for its pixels");
    return drawing;
}

// The rows of a picture (a bitmap or a canvas), read from it a strip at a time.
function rows_of(bitmap) {
    const width = bitmap.width, height = bitmap.height;
    const strip = Math.max(1, Math.min(height, Math.floor(strip_pixels / width)));
    const drawing = drawing_surface(width, strip);
    let first = -1, pixels = null;
    return (y, into) => {
        if (!pixels || y < first || y >= first + strip) {
            first = y;
            drawing.clearRect(0, 0, width, strip);
            drawing.drawImage(bitmap, 0, first, width, Math.min(strip, height - first),
                              0, 0, width, Math.min(strip, height - first));
            pixels = drawing.getImageData(0, 0, width, strip).data;
        }
        const bytes = width * 4;
        into.set(pixels.subarray((y - first) * bytes, (y - first + 1) * bytes));
    };
}

// The flag of a picture the browser decodes, once its size is known to be
// one it can; null if another picture was given meanwhile.
async function flag_of_decoded(file, given_way) {
    const size = await picture_size(file);
    if (given_way())
        return null;
    if (!size)
        throw new Error("its header makes no sense");
    if (!size.width || !size.height)
        throw new Error("the picture has no pixels");
    if (too_large(size))
        throw new Error(`the picture is ${size.width}x${size.height} pixels, more than`
                        + ` ${widest_picture} on a side or ${most_picture_pixels} in all`);
    const bitmap = await decoded(file);
    try {
        if (given_way())
            return null;
        return await flag_of_picture(bitmap.width, bitmap.height, rows_of(bitmap));
    } finally {
        bitmap.close();
    }
}

async function wave_picture(file) {
    const number = ++latest_flag;
    const given_way = () => number !== latest_flag;
    note.textContent = `Making a flag of ${file.name}...`;
    let made;
    try {
        if (await is_drawing(file)) {
            const surface = await drawn(file);
            if (given_way())
                return;
            made = await flag_of_picture(surface.width, surface.height, rows_of(surface));
        } else {
            made = await flag_of_decoded(file, given_way);
        }
        if (!made)
            return;
    } catch (error) {
        if (!given_way())
            note.textContent = `cannot read ${file.name}: ${error.message || error}`;
        return;
    }
    const link = await link_of(made.pixels);
    if (given_way())
        return;
    note.textContent = `${file.name}: made flag.bmp: ${made.line}`;
    wave_flag(made, link);
}

picker.addEventListener("change", () => {
    const file = picker.files[0];
    picker.value = "";
    if (file)
        wave_picture(file);
});

document.addEventListener("dragover", event => {
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
});
document.addEventListener("drop", event => {
    event.preventDefault();
    const file = event.dataTransfer.files[0];
    if (file)
        wave_picture(file);
});
