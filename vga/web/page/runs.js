// The runs of the demo. Each is a fresh instance of the program, as each
// run of flagwave is a fresh process: the page starts main, gives it the
// screen, the events and the flag, shows what it prints, and when it has
// ended, starts it again on a key or a click. The page starts it with the
// flag in its address, where there is one, and else with its flag.bmp.

let current = null;     // the run the page shows
let held = null;        // the flag the page holds, {file, pixels, line}, waved instead of flag.bmp

function finish(run, status) {
    if (run.over)
        return;
    run.over = true;
    run.flag?.close();
    if (!run.replaced) {
        play.hidden = true;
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

// Starts the demo afresh, once the run on the page has made way.
async function start() {
    const previous = current;
    const run = {instance: null, events: [], open: false, shown: false, over: false,
                 replaced: false, first_frame: () => still_at_first(run)};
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

    show_text();
    say("Loading flagwave...");
    run.flag = held ? held_flag(held.file) : fetched_flag(early_fetches[flag_name]);
    delete early_fetches[flag_name];
    const print = (line, error) => {
        (error ? console.error : console.log)(line);
        say(line);
    };
    try {
        const page = Object.assign(screen_of(run), events_of(run), flag_of(run));
        run.instance = await instance("flagwave", "create_flagwave", page, print);
    } catch (error) {
        return ended(run, new Error(`cannot load the program: ${error.message || error}`));
    }
    if (run.replaced)
        return finish(run, undefined);
    let result;
    try {
        result = Promise.resolve(run.instance.ccall("main", "number", ["number", "number"], [0, 0],
                                                    {async: true}));
    } catch (error) {
        result = Promise.reject(error);
    }
    result.then(status => finish(run, status), error => ended(run, error));
}

// Waves a flag the page has made or been given, and offers it.
function wave_flag(made, link) {
    held = made;
    offer(made, link);
    start();
}

// The flag in the page's address, or where there is none or it is no flag,
// the page's own flag.bmp.
async function wave_linked_flag() {
    const number = ++latest_flag;
    const text = linked_text(window.location.href);
    if (text !== null) {
        try {
            const made = await flag_of_link(text);
            if (number === latest_flag)
                wave_flag(made, window.location.href);
            return;
        } catch (error) {
            const why = error instanceof link_error ? error.message
                : `the flag in this link cannot be read: ${error.message || error}`;
            if (number !== latest_flag)
                return;
            note.textContent = `${why}, so the page waves its own flag.bmp.`;
        }
    }
    held = null;
    start();
}

// From a file:// address the browser loads no WebAssembly: no run can help.
function cannot_run_from_files() {
    show_text();
    say("flagwave cannot run from a file:// address: the browser will not load its program"
        + " from files. Serve this folder over HTTP and open the address the server gives:"
        + " `make web-run` in flagwave's source folder does it, as does any static web server,"
        + " `python3 -m http.server` in this folder for one.");
    body.dataset.state = "failed";
}

if (window.location.protocol === "file:") {
    cannot_run_from_files();
} else {
    window.addEventListener("hashchange", () => {
        if (linked_text(window.location.href) !== null)
            wave_linked_flag();
    });
    wave_linked_flag();
}
