// A drawing (SVG) given as a picture: the browser draws it rather than
// decodes it, so it is drawn at the size the flag needs, cut as the flag's
// crop cuts it, and never larger, whatever size it says it is.

// Whether the file's text starts as an SVG document: whatever its name
// says, the browser draws it only when told it is one.
async function is_drawing(file) {
    const head = new TextDecoder().decode(await file.slice(0, 4096).arrayBuffer());
    const start = head.replace(/^\uFEFF?\s*(<\?xml[^>]*>\s*)?((<!--[\s\S]*?-->|<!DOCTYPE[^>]*>)\s*)*/,
                               "");
    return /^<svg[\s>]/.test(start);
}

// The drawing as the browser loads it, its size what it says, 0 where it
// gives none.
function loaded_drawing(file) {
    const image = new Image();
    const address = URL.createObjectURL(new Blob([file], {type: "image/svg+xml"}));
    image.src = address;
    return image.decode().then(() => image, () => {
        throw new Error("the browser cannot draw it");
    }).finally(() => URL.revokeObjectURL(address));
}

// The drawing on a canvas of the flag's size, scaled to cover it and
// centred, as the flag's crop places a picture; one that gives no size
// fills it as its own proportions say.
async function drawn(file) {
    const image = await loaded_drawing(file);
    const {width, height} = await flag_sides();
    const drawing = drawing_surface(width, height);
    const shown_width = image.naturalWidth, shown_height = image.naturalHeight;
    if (!shown_width || !shown_height) {
        drawing.drawImage(image, 0, 0, width, height);
        return drawing.canvas;
    }
    const scale = Math.max(width / shown_width, height / shown_height);
    const across = shown_width * scale, down = shown_height * scale;
    drawing.drawImage(image, (width - across) / 2, (height - down) / 2, across, down);
    return drawing.canvas;
}
