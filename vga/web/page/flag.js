// flag.bmp as the program reads it: the page's own, fetched from its
// folder, or one the page holds, made here or carried in a link. The
// program opens it, reads what it needs and closes it, and no more of it
// is fetched than it reads, however large the file.

const flag_name = "flag.bmp";
const connection_lost = "the connection was lost";
// The reasons HTTP gives, for servers that send none (over HTTP/2, none do).
const http_reasons = {
    400: "Bad Request", 401: "Unauthorized", 403: "Forbidden", 405: "Method Not Allowed",
    408: "Request Timeout", 410: "Gone", 429: "Too Many Requests",
    500: "Internal Server Error", 501: "Not Implemented", 502: "Bad Gateway",
    503: "Service Unavailable", 504: "Gateway Timeout",
};

const flag_open = 0, flag_missing = 1, flag_failed = 2;  // as page_flag_file.cpp names them
// A server that sends nothing for this long has stopped: however slow the
// link, some of the file would have come.
const longest_silence_s = 20;
const server_silent = `the server sent nothing for ${longest_silence_s} seconds`;

class silence extends Error {}

// What promise gives, unless the server is silent so long first.
function before_silence(promise) {
    let timer;
    const silent = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new silence()), longest_silence_s * 1000);
    });
    return Promise.race([promise, silent]).finally(() => clearTimeout(timer));
}

// A flag the page holds whole.
function held_flag(bytes) {
    return {
        open: async () => flag_open,
        read: async (offset, size) => bytes.subarray(Math.min(offset, bytes.length),
                                                     Math.min(offset + size, bytes.length)),
        close() {},
        failure: () => "",
    };
}

function fetch_flag() {
    return fetch(flag_name, {cache: "no-store"});
}

function media_type(response) {
    return (response.headers.get("Content-Type") || "").split(";")[0].trim().toLowerCase();
}

// flag.bmp from the page's folder, from a request made already or made now.
function fetched_flag(request) {
    let reader = null;        // the body, read as the program asks
    let held = new Uint8Array(0);  // the bytes read so far
    let ended = false;        // the body has no more
    let failure = "";         // why it cannot be read, as the program says it
    const give_up = (response, why) => {
        failure = why;
        response.body?.cancel().catch(() => {});
        return flag_failed;
    };
    return {
        async open() {
            let response;
            try {
                response = await before_silence(request || fetch_flag());
            } catch (error) {
                failure = error instanceof silence ? server_silent : connection_lost;
                return flag_failed;
            }
            if (response.status === 404) {
                give_up(response, "");
                return flag_missing;
            }
            if (!response.ok) {
                const reason = response.statusText || http_reasons[response.status] || "";
                return give_up(response, `HTTP ${response.status} ${reason}`.trim());
            }
            // A file missing from a host that answers every address with
            // its own page: that page is not the flag.
            if (media_type(response) === "text/html")
                return give_up(response, "the server sent a web page, not the flag");
            reader = response.body.getReader();
            return flag_open;
        },
        async read(offset, size) {
            const end = offset + size;
            while (!ended && held.length < end) {
                let chunk;
                try {
                    chunk = await before_silence(reader.read());
                } catch (error) {
                    failure = error instanceof silence ? server_silent : connection_lost;
                    return null;
                }
                if (chunk.done) {
                    ended = true;
                } else {
                    const more = new Uint8Array(held.length + chunk.value.length);
                    more.set(held);
                    more.set(chunk.value, held.length);
                    held = more;
                }
            }
            return held.subarray(Math.min(offset, held.length), Math.min(end, held.length));
        },
        close() {
            reader?.cancel().catch(() => {});
            reader = null;
        },
        failure: () => failure,
    };
}

// What the program asks of the flag while run is on the page.
function flag_of(run) {
    return {
        open_flag: () => run.flag.open(),
        read_flag: (offset, size) => run.flag.read(offset, size),
        close_flag: () => run.flag.close(),
        flag_failure: () => run.flag.failure(),
    };
}
