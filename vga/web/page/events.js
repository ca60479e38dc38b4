// Key presses and clicks, queued for the program to look at: it is never
// called into while it sleeps, as its sleeps can have one caller only. As
// with a window, only what comes while its screen is open counts; once it
// has ended, a keystroke or a click starts it again.

const queued_events = 64;  // more than the program's key queue takes

function queue_event(run, event) {
    if (run.open && run.events.length < queued_events)
        run.events.push(event);
}

function events_of(run) {
    return {
        next_event() {
            return run.events.shift();
        },
    };
}

// The program's own rule, from the instance that has ended; any key where
// there is none to ask.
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
