// flagwave-mkflag's conversion, a program of its own (vga/web/page_flag_maker.cpp),
// fetched the first time a picture or a link needs it. Each call hands it
// what it reads and takes what it made: {file, pixels, line}.

let maker = null;  // a promise of its one instance

function flag_maker() {
    if (!maker) {
        maker = instance("flagwave-mkflag", "create_flagwave_mkflag", {}, line => console.log(line));
        maker.catch(() => { maker = null; });
    }
    return maker;
}

function made_by(program, page, call) {
    let made = null;
    program.page = Object.assign(page, {flag_made(file, pixels, line) {
        made = {file: file, pixels: pixels, line: line};
    }});
    call();
    return made;
}

// The flag of a picture of width by height whose rows row(y, into) gives.
async function flag_of_picture(width, height, row) {
    const program = await flag_maker();
    return made_by(program, {picture_row: row}, () => program._page_make_flag(width, height));
}

// The flag's width and height in pixels.
async function flag_sides() {
    const program = await flag_maker();
    return {width: program._page_flag_width(), height: program._page_flag_height()};
}

// The flag of a link's text; a link_error says what is wrong with it.
async function flag_of_link(text) {
    const program = await flag_maker();
    const pixels = await pixels_of_link(text, program._page_flag_pixel_count());
    return made_by(program, {flag_pixels: into => into.set(pixels)},
                   () => program._page_encode_flag());
}
