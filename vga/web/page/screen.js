// The page's screen: the canvas the program's frames are put on, at the
// place the program works out, and the text shown while it has none.

const body = document.body;
const stage = document.getElementById("stage");
const canvas = document.getElementById("screen");
const text = document.getElementById("text");
const note = document.getElementById("note");
const context = canvas.getContext("2d", {alpha: false});
// The program's screen, as large as the canvas that index.html gives it.
const frame = context.createImageData(canvas.width, canvas.height);

let placed = "";  // the canvas's place on the page, as its style was last set

function say(line) {
    text.textContent += line + "\n";
}

function show_text() {
    canvas.hidden = true;
    text.hidden = false;
    text.textContent = "";
}

function place(x, y, w, h) {
    const style = `left:${x}px;top:${y}px;width:${w}px;height:${h}px`;
    if (style !== placed) {
        canvas.style.cssText = style;
        placed = style;
    }
}

function blank() {
    context.fillStyle = "#000";
    context.fillRect(0, 0, canvas.width, canvas.height);
}

// What the program asks of the screen while run is on it. Sizes are in
// whole CSS pixels: the browser puts an element at a fraction of one where
// it will, while a whole one is whole screen pixels at the usual ratios of
// 1, 2 and 3.
function screen_of(run) {
    return {
        open_screen() {
            run.open = true;
            blank();
            text.textContent = "";
            text.hidden = true;
            canvas.hidden = false;
        },
        close_screen() {
            run.open = false;
            blank();
            canvas.hidden = true;
            text.hidden = false;
        },
        width() {
            return Math.floor(stage.getBoundingClientRect().width);
        },
        height() {
            return Math.floor(stage.getBoundingClientRect().height);
        },
        show_frame(pixels, x, y, w, h) {
            frame.data.set(pixels);
            context.putImageData(frame, 0, 0);
            record_frame();
            place(x, y, w, h);
            if (!run.shown && !run.replaced) {
                run.shown = true;
                performance.mark("flagwave-first-frame");
                body.dataset.state = "running";
                run.first_frame();
            }
        },
        // While still, the program holds its frame rather than draw on unseen.
        still() {
            return run.still ? 1 : 0;
        },
        fps_text() {
            return new URLSearchParams(window.location.search).get("fps");
        },
    };
}
