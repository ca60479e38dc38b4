// The page around the demo. Each run of the demo is a fresh instance of
// the program, as each run of flagwave is a fresh process: the page fetches
// flag.bmp from its own folder into the instance's files, starts main,
// shows its screen and what it prints, and when it has ended, starts it
// again on a key or a click. A picture given to the page is made into a
// flag by flagwave-mkflag's conversion, in an instance of its own.
(function () {
    "use strict";

    const body = document.body;
    const stage = document.getElementById("stage");
    const canvas = document.getElementById("screen");
    const text = document.getElementById("text");
    const picker = document.getElementById("picture");
    const download = document.getElementById("download");
    const note = document.getElementById("note");
    const context = canvas.getContext("2d", {alpha: false});
    const frame = context.createImageData(320, 200);

    let program = null;    // the compiled program, a promise every instance shares
    let made_flag = null;  // flag.bmp made here from a picture, waved instead of the server's
    let current = null;    // the run the page shows
    let placed = "";       // the canvas's place on the page, as its style was last set

    const queued_events = 64;  // more than the program's key queue takes

    function compiled() {
        if (!program) {
            program = fetch("flagwave.wasm")
                .then(response => {
                    if (!response.ok)
                        throw new Error(`flagwave.wasm: ${response.status} ${response.statusText}`);
                    return response.arrayBuffer();
                })
                .then(bytes => WebAssembly.compile(bytes));
            program.catch(() => { program = null; });
        }
        return program;
    }

    // An instance of the program that has not started; page is its side of
    // the page (Module.page in vga/web), print takes each line it prints.
    async function instance(page, print) {
        const module = await compiled();
        return create_flagwave({
            noInitialRun: true,
            thisProgram: "flagwave",
            page: page,
            print: line => print(line, false),
            printErr: line => print(line, true),
            instantiateWasm(imports, receive) {
                WebAssembly.instantiate(module, imports).then(made => receive(made, module));
                return {};
            },
        });
    }

    // Absent when the server has none or cannot send it: the program then
    // finds no file and says so, as it does anywhere else.
    async function fetch_flag() {
        try {
            const response = await fetch("flag.bmp", {cache: "no-store"});
            if (response.ok)
                return new Uint8Array(await response.arrayBuffer());
            console.warn(`flag.bmp: ${response.status} ${response.statusText}`);
        } catch (error) {
            console.warn(`flag.bmp: ${error.message}`);
        }
        return null;
    }

    function say(line) {
        text.textContent += line + "\n";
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
        context.fillRect(0, 0, 320, 200);
    }

    // What the program asks of the page while run is on it. Sizes are in
    // whole CSS pixels: the browser puts an element at a fraction of one
    // where it will, while a whole one is whole screen pixels at the usual
    // ratios of 1, 2 and 3.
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
                place(x, y, w, h);
                if (!run.shown && !run.replaced) {
                    run.shown = true;
                    performance.mark("flagwave-first-frame");
                    body.dataset.state = "running";
                }
            },
            fps_text() {
                return new URLSearchParams(window.location.search).get("fps");
            },
            next_event() {
                return run.events.shift();
            },
        };
    }

    // Key presses and clicks wait here for the program to look: it never
    // is called into while it sleeps, as its sleeps can have one caller only.
    // As with a window, only what comes while its screen is open counts.
    function queue_event(run, event) {
        if (run.open && run.events.length < queued_events)
            run.events.push(event);
    }

    function finish(run, status) {
        if (run.over)
            return;
        run.over = true;
        if (!run.replaced) {
            if (status === undefined) {
                body.dataset.state = "failed";
            } else {
                body.dataset.exitStatus = String(status);
                body.dataset.state = status === 0 ? "ended" : "failed";
            }
            say(status === 0 ? "The flag has stopped waving. Press a key or click to wave it again."
                             : "Press a key or click to try again.");
        }
        run.finished();
    }

    function ended(run, error) {
        if (error && error.name === "ExitStatus")
            return finish(run, error.status);
        say(`flagwave: ${error && error.message ? error.message : error}`);
        finish(run, undefined);
    }

    // Starts the demo afresh, once the run on the page has ended.
    async function start() {
        const previous = current;
        const run = {instance: null, events: [], open: false, shown: false, over: false,
                     replaced: false};
        run.done = new Promise(resolve => { run.finished = resolve; });
        current = run;
        delete body.dataset.exitStatus;
        body.dataset.state = "loading";
        if (previous) {
            previous.replaced = true;
            if (!previous.over)
                queue_event(previous, {click: true});
            await previous.done;
        }
        if (run.replaced)
            return finish(run, undefined);

        canvas.hidden = true;
        text.hidden = false;
        text.textContent = "";
        say("Loading flagwave...");
        let flag;
        try {
            const print = (line, error) => {
                (error ? console.error : console.log)(line);
                say(line);
            };
            [run.instance, flag] = await Promise.all([instance(screen_of(run), print),
                                                      made_flag || fetch_flag()]);
        } catch (error) {
            const hint = window.location.protocol === "file:" ? " (serve its folder over HTTP)" : "";
            return ended(run, new Error(`cannot load the program${hint}: ${error.message || error}`));
        }
        if (run.replaced)
            return finish(run, undefined);
        if (flag)
            run.instance.FS.writeFile("flag.bmp", flag);
        let result;
        try {
            result = Promise.resolve(run.instance.ccall("main", "number", ["number", "number"], [0, 0],
                                                        {async: true}));
        } catch (error) {
            result = Promise.reject(error);
        }
        result.then(status => finish(run, status), error => ended(run, error));
    }

    // The browser's decoding of a picture, as stored: no colour management,
    // straight alpha where the browser keeps it, turned as its EXIF says.
    async function decode_picture(file) {
        const bitmap = await createImageBitmap(file, {
            premultiplyAlpha: "none",
            colorSpaceConversion: "none",
            imageOrientation: "from-image",
        });
        const width = bitmap.width, height = bitmap.height;
        let pixels = null;
        return {
            width: width,
            height: height,
            // Read only once the program has found the size acceptable.
            row(y) {
                if (!pixels) {
                    const surface = document.createElement("canvas");
                    surface.width = width;
                    surface.height = height;
                    const drawing = surface.getContext("2d", {willReadFrequently: true});
                    if (!drawing)
                        throw new Error("the browser has no room for its pixels");
                    drawing.drawImage(bitmap, 0, 0);
                    pixels = drawing.getImageData(0, 0, width, height).data;
                    bitmap.close();
                }
                const bytes = width * 4;
                return pixels.subarray(y * bytes, (y + 1) * bytes);
            },
        };
    }

    function offer(flag) {
        if (download.href)
            URL.revokeObjectURL(download.href);
        download.href = URL.createObjectURL(new Blob([flag], {type: "image/bmp"}));
        download.hidden = false;
    }

    async function wave_picture(file) {
        note.textContent = `Making a flag of ${file.name}...`;
        const lines = [];
        try {
            const picture = await decode_picture(file);
            const maker = await instance({picture_row: picture.row}, line => lines.push(line));
            // Writing the file syncs it, and syncing may sleep.
            const status = await maker.ccall("page_make_flag", "number", ["number", "number"],
                                             [picture.width, picture.height], {async: true});
            note.textContent = `${file.name}: ${lines.join("; ")}`;
            if (status !== 0)
                return;
            made_flag = maker.FS.readFile("flag.bmp");
        } catch (error) {
            note.textContent = `cannot read ${file.name}: ${error.message || error}`;
            return;
        }
        offer(made_flag);
        start();
    }

    // The program's own rule, from the instance that has ended; any key
    // where there is none to ask.
    function keystroke_after(run, key) {
        try {
            return !run.instance || run.instance.ccall("page_key_is_keystroke", "number", ["string"],
                                                       [key]);
        } catch (error) {
            return true;
        }
    }

    window.addEventListener("keydown", event => {
        const run = current;
        if (!run)
            return;
        if (!run.over) {
            queue_event(run, {key: event.key, code: event.keyCode});
            return;
        }
        // A key held down past the end repeats, and must not start it over.
        if (run.replaced || event.repeat)
            return;
        if (keystroke_after(run, event.key))
            start();
    });

    stage.addEventListener("pointerdown", event => {
        const run = current;
        if (!run || event.button !== 0)
            return;
        if (!run.over)
            queue_event(run, {click: true});
        else if (!run.replaced)
            start();
    });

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

    start();
})();
