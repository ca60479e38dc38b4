// Where the browser asks for reduced motion, each run starts on a still
// frame, its first, with a clear control to play the wave; a key or a
// click on the picture still ends the demo as ever.

const play = document.getElementById("play");
const reduced_motion = window.matchMedia("(prefers-reduced-motion: reduce)");

function still_at_first(run) {
    if (!reduced_motion.matches)
        return;
    run.still = true;
    play.hidden = false;
    body.dataset.motion = "still";
}

function play_wave() {
    play.hidden = true;
    if (current && current.still) {
        current.still = false;
        body.dataset.motion = "playing";
    }
}

// Pressing the control with a key is not a keystroke for the demo.
play.addEventListener("keydown", event => {
    if (event.key === "Enter" || event.key === " ")
        event.stopPropagation();
});
play.addEventListener("click", play_wave);
