// The waving flag saved as a video, for the places that take a video and
// not a picture: the frames the page shows, each drawn 4:3 and sharp on a
// canvas of the recorder's own, recorded by the browser's MediaRecorder
// for the whole number of cycles that lasts some seconds, and offered to
// download and, where the device shares files, to share. Only a press of
// the button records; the demo's frames and keys go on as ever.

const video_button = document.getElementById("video");
const video_download = document.getElementById("video-download");
const video_share = document.getElementById("video-share");

const video_seconds = 6;      // at least this long, since many players do not loop
const cycle_frames = 12;      // the frames of one cycle of the wave
const video_scale = 3;        // 960x720: sites show that sharp
// Enough that the encoder keeps each flag pixel's colour.
const video_bits_per_second = 8000000;
// What to record in, the first the browser can: MP4 plays everywhere.
const video_kinds = [
    {type: "video/mp4;codecs=avc1", extension: "mp4", name: "MP4"},
    {type: "video/mp4", extension: "mp4", name: "MP4"},
    {type: "video/webm;codecs=vp9", extension: "webm", name: "WebM"},
    {type: "video/webm;codecs=vp8", extension: "webm", name: "WebM"},
    {type: "video/webm", extension: "webm", name: "WebM"},
];

const film = document.createElement("canvas");  // what the recorder sees
film.width = canvas.width * video_scale;
film.height = canvas.width * 3 / 4 * video_scale;
const film_context = film.getContext("2d", {alpha: false});

// The one under way: {run, recorder, track, kind, chunks, frames, first, done}.
let recording = null;
// The last frame put on the film: the screen shows a frame again where the
// page's layout moved it, and the video must hold each frame once.
const filmed = new Uint32Array(canvas.width * canvas.height);
let video_url = "";     // the last video's, revoked when another replaces it
let video_file = null;  // the last video, for sharing

function video_kind() {
    if (typeof MediaRecorder === "undefined" || !film.captureStream)
        return null;
    return video_kinds.find(kind => MediaRecorder.isTypeSupported(kind.type)) || null;
}

// Each frame the screen shows, put on the film while a recording runs;
// once the cycles last long enough, the next frame's coming ends the last.
function record_frame() {
    const taking = recording;
    if (!taking || taking.done)
        return;
    const now = performance.now();
    if (taking.frames > 0 && taking.frames % cycle_frames === 0
        && now - taking.first >= video_seconds * 1000) {
        taking.done = true;
        taking.recorder.stop();
        return;
    }
    const pixels = new Uint32Array(frame.data.buffer);
    if (taking.frames > 0 && pixels.every((pixel, k) => pixel === filmed[k]))
        return;
    filmed.set(pixels);
    if (taking.frames === 0)
        taking.first = now;
    film_context.imageSmoothingEnabled = false;
    film_context.drawImage(canvas, 0, 0, film.width, film.height);
    taking.track.requestFrame();
    taking.frames++;
}

function show_video_button(shown) {
    video_button.hidden = !shown || !video_kind();
}

function offer_video(file, kind) {
    if (video_url)
        URL.revokeObjectURL(video_url);
    video_url = URL.createObjectURL(file);
    video_file = file;
    video_download.href = video_url;
    video_download.download = file.name;
    video_download.textContent =
        `Download the video (${kind.name}, ${(file.size / 1e6).toFixed(1)} MB)`;
    video_download.hidden = false;
    let shares = false;
    try {
        shares = !!(navigator.canShare && navigator.canShare({files: [file]}));
    } catch (error) {
        shares = false;
    }
    video_share.hidden = !shares;
}

function stop_recording(why) {
    const taking = recording;
    if (!taking)
        return;
    recording = null;
    taking.cancelled = true;
    if (taking.recorder.state !== "inactive")
        taking.recorder.stop();
    taking.track.stop();
    video_button.disabled = false;
    video_button.textContent = "Save as a video";
    if (why)
        note.textContent = why;
}

function record_video() {
    const run = current;
    const kind = video_kind();
    if (recording || !run || run.over || !kind)
        return;
    // Asked for: under reduced motion the still picture plays for it.
    if (run.still)
        play_wave();
    const stream = film.captureStream(0);
    const track = stream.getVideoTracks()[0];
    let recorder;
    try {
        recorder = new MediaRecorder(stream, {mimeType: kind.type,
                                              videoBitsPerSecond: video_bits_per_second});
    } catch (error) {
        note.textContent = `The browser cannot record a video: ${error.message || error}`;
        return;
    }
    const taking = {run, recorder, track, kind, chunks: [], frames: 0, first: 0, done: false};
    recorder.ondataavailable = event => {
        if (event.data.size)
            taking.chunks.push(event.data);
    };
    recorder.onstop = () => {
        if (taking.cancelled)
            return;
        stop_recording("");
        const name = `waving-flag.${kind.extension}`;
        const type = recorder.mimeType || kind.type;
        offer_video(new File(taking.chunks, name, {type}), kind);
    };
    recorder.onerror = event => stop_recording(
        `The video could not be recorded: ${event.error ? event.error.message : "an error"}`);
    recording = taking;
    video_button.disabled = true;
    video_button.textContent = "Recording the video…";
    recorder.start();
}

async function share_video() {
    if (!video_file)
        return;
    try {
        await navigator.share({files: [video_file], title: "A waving flag"});
    } catch (error) {
        if (error.name !== "AbortError")
            note.textContent = `The video could not be shared: ${error.message || error}`;
    }
}

// The button while a flag waves; a run that ends or makes way for another
// takes its recording with it.
new MutationObserver(() => {
    const running = body.dataset.state === "running";
    if (!running)
        stop_recording(recording ? "The flag stopped waving, so no video was made." : "");
    show_video_button(running);
}).observe(body, {attributes: true, attributeFilter: ["data-state"]});

for (const control of [video_button, video_share]) {
    // Pressing a control with a key is not a keystroke for the demo.
    control.addEventListener("keydown", event => {
        if (event.key === "Enter" || event.key === " ")
            event.stopPropagation();
    });
}
video_button.addEventListener("click", record_video);
video_share.addEventListener("click", share_video);
