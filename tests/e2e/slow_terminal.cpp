// Runs a program on a terminal of its own (a pty) that takes its output
// slowly, or stops taking it, then presses a key or sends a signal and
// times, on its own clock, how long the program takes to end and the
// screen to be given back:
//   flagwave-slow-terminal RATE ACTION WITHIN STATUS [--shared] [--record FILE]
//                          [--answer REPLIES] [--late SECONDS REPLIES]... [--after-key REPLIES]
//                          [--act-after SECONDS] [--size COLUMNSxROWS[:WIDTHxHEIGHT]]
//                          -- PROGRAM...
// RATE: bytes a second the terminal takes, or "stuck": it takes the first
// few kilobytes and then nothing. ACTION: "key", or a signal's name (TERM,
// INT, HUP, SEGV, KILL), 1.1 seconds after the start (or SECONDS); or
// "asked-key", a key pressed as soon as the program asks what the terminal
// can show, before any answer. WITHIN: the most
// seconds allowed for the program to end after it, and for the screen to
// be given back. STATUS: the exit status expected, 128 + N for signal N.
// --shared: the terminal cannot be opened again by name, as for a program
// run as another user, so that the program must write through the
// description it shares with its parent. --record: where to keep every
// byte the terminal took. --answer: what the terminal answers when asked
// what it can show (once it has taken the question's last part, the
// device attributes' CSI c), with \e for escape and \\ for a backslash;
// otherwise it answers nothing, as a terminal that knows none of the
// questions. --late: REPLIES said SECONDS after the question, as over a
// slow link, or out of order; --after-key: said right after the key.
// --size: the terminal's cells, 200x67 unless told, and its window in
// pixels, unknown unless told.
// It checks that the program was still running when the key or signal
// came, that the terminal's settings are as before (unless the program
// was killed), that the description it shares is not left non-blocking,
// that what the terminal took ends by giving the screen back, that no
// image or other string was left open when it did, and that nothing the
// terminal said is left unread for the shell.
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

constexpr int default_columns = 200, default_rows = 67;  // the size that costs most bytes a frame
constexpr double default_act_after = 1.1;  // seconds from the start to the key or signal
constexpr size_t stuck_after = 8192;     // bytes a stuck terminal takes before it stops
constexpr uid_t nobody = 65534;
static const char given_back[] = "\x1B[?1049l";
static const char question_end[] = "\x1B[c";  // the last of the program's questions

static double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

[[noreturn]] static void fail(const char* format, const char* detail = "")
{
    fprintf(stderr, "flagwave-slow-terminal: ");
    fprintf(stderr, format, detail);
    fputc('\n', stderr);
    exit(1);
}

static int signal_named(const char* name)
{
    const struct {
        const char* name;
        int number;
    } signals[] = {{"TERM", SIGTERM}, {"INT", SIGINT}, {"HUP", SIGHUP}, {"SEGV", SIGSEGV},
                   {"KILL", SIGKILL}};
    for (const auto& known : signals)
        if (strcmp(name, known.name) == 0)
            return known.number;
    fail("unknown action %s", name);
}

// Reads what the terminal may take by now: all there is when limit is 0.
static void take(int master, size_t limit, std::string* taken)
{
    char bytes[4096];
    while (limit == 0 || taken->size() < limit) {
        size_t most = limit == 0 || limit - taken->size() > sizeof bytes ? sizeof bytes
                                                                          : limit - taken->size();
        ssize_t n = read(master, bytes, most);
        if (n <= 0)
            return;
        taken->append(bytes, size_t(n));
    }
}

// REPLIES with \e made escape and \\ a backslash.
static std::string unescaped(const char* replies)
{
    std::string bytes;
    for (const char* c = replies; *c; ++c) {
        if (c[0] == '\\' && (c[1] == 'e' || c[1] == '\\'))
            bytes += *++c == 'e' ? '\x1B' : '\\';
        else
            bytes += *c;
    }
    return bytes;
}

// Whether a string (DCS, APC, OSC...) is still open where the stream ends:
// the terminal would take whatever follows as part of it. ESC \ ends any;
// CAN ends all but kitty's APC, which reads on to ESC \; BEL ends an OSC.
static bool string_left_open(const std::string& stream)
{
    enum { text, escape, string_text, string_escape } state = text;
    bool apc = false, osc = false;
    for (char c : stream) {
        switch (state) {
        case text:
            state = c == '\x1B' ? escape : text;
            break;
        case escape:
            if (c == 'P' || c == '_' || c == ']' || c == '^' || c == 'X') {
                apc = c == '_';
                osc = c == ']';
                state = string_text;
            } else {
                state = c == '\x1B' ? escape : text;
            }
            break;
        case string_text:
            if (c == '\x1B')
                state = string_escape;
            else if ((c == '\x18' && !apc) || (c == '\x07' && osc))
                state = text;
            break;
        case string_escape:
            state = c == '\\' ? text : string_text;
            break;
        }
    }
    return state == string_text || state == string_escape;
}

static pid_t start(int slave, bool shared, char** program)
{
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    // As a shell with job control starts a program: every signal at its
    // default, none blocked, even when this runs in a script's background.
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        signal(signal_number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    for (int fd = 0; fd < 3; ++fd)
        dup2(slave, fd);
    if (slave > 2)
        close(slave);
    if (shared && getuid() == 0) {
        // Root opens any file: only another user is kept out of the terminal.
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(126);
    }
    execvp(program[0], program);
    _exit(127);
}

int main(int argc, char** argv)
{
    if (argc < 7)
        fail("usage: flagwave-slow-terminal RATE ACTION WITHIN STATUS [--shared] [--record FILE]"
             " [--answer REPLIES] [--late SECONDS REPLIES]... [--after-key REPLIES]"
             " [--act-after SECONDS] [--size COLUMNSxROWS[:WIDTHxHEIGHT]] -- PROGRAM...");
    bool stuck = strcmp(argv[1], "stuck") == 0;
    double rate = stuck ? 0 : atof(argv[1]);
    bool asked_key = strcmp(argv[2], "asked-key") == 0;
    bool key = asked_key || strcmp(argv[2], "key") == 0;
    int signal_number = key ? 0 : signal_named(argv[2]);
    double within = atof(argv[3]);
    int expected = atoi(argv[4]);
    bool shared = false;
    const char* record = nullptr;
    const char* answer = nullptr;
    const char* after_key = nullptr;
    std::vector<std::pair<double, std::string>> late;  // seconds after the question, and what
    double act_after = default_act_after;
    int columns = default_columns, rows = default_rows, width = 0, height = 0;
    int i = 5;
    for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        if (strcmp(argv[i], "--shared") == 0)
            shared = true;
        else if (strcmp(argv[i], "--record") == 0 && i + 1 < argc)
            record = argv[++i];
        else if (strcmp(argv[i], "--answer") == 0 && i + 1 < argc)
            answer = argv[++i];
        else if (strcmp(argv[i], "--late") == 0 && i + 2 < argc) {
            late.emplace_back(atof(argv[i + 1]), unescaped(argv[i + 2]));
            i += 2;
        } else if (strcmp(argv[i], "--after-key") == 0 && i + 1 < argc)
            after_key = argv[++i];
        else if (strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (sscanf(argv[++i], "%dx%d:%dx%d", &columns, &rows, &width, &height) < 2)
                fail("not a size: %s", argv[i]);
        } else if (strcmp(argv[i], "--act-after") == 0 && i + 1 < argc)
            act_after = atof(argv[++i]);
        else
            fail("unknown option %s", argv[i]);
    }
    if (i + 1 >= argc)
        fail("no program to run");
    char** program = argv + i + 1;

    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        fail("no pty: %s", strerror(errno));
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0)
        fail("cannot open the pty: %s", strerror(errno));
    winsize size = {};
    size.ws_col = uint16_t(columns);
    size.ws_row = uint16_t(rows);
    size.ws_xpixel = uint16_t(width);
    size.ws_ypixel = uint16_t(height);
    ioctl(slave, TIOCSWINSZ, &size);
    termios before = {};
    tcgetattr(slave, &before);
    if (shared && fchmod(slave, 0) != 0)
        fail("cannot lock the pty: %s", strerror(errno));
    fcntl(master, F_SETFL, O_NONBLOCK);

    double started = now();
    pid_t pid = start(slave, shared, program);
    std::string taken;
    double acted = 0, ended = 0, restored = 0;
    int status = 0;
    // A killed program gives nothing back: no use waiting for it.
    bool restores = signal_number != SIGKILL;
    size_t searched = 0;  // how far the give-back has been looked for
    bool asked = false;   // the program has asked what the terminal can show
    double asked_at = 0;
    while (!ended || (restores && !restored && now() - acted < 2 * within + 1)) {
        double t = now();
        if (!stuck)
            take(master, size_t((t - started) * rate) + 1, &taken);
        else if (taken.size() < stuck_after)
            take(master, stuck_after, &taken);
        if (!asked && taken.find(question_end) != std::string::npos) {
            asked = true;
            asked_at = now();
            std::string replies = asked_key ? "q" : answer ? unescaped(answer) : "";
            if (!replies.empty()
                && write(master, replies.data(), replies.size()) != ssize_t(replies.size()))
                fail("cannot answer: %s", strerror(errno));
            if (asked_key)
                acted = now();
        }
        // Late answers go as the terminal's input takes them, a long one in
        // parts, each after those before it.
        for (auto& said : late) {
            if (!asked || now() - asked_at < said.first)
                break;
            if (said.second.empty())
                continue;
            ssize_t n = write(master, said.second.data(), said.second.size());
            if (n < 0 && errno != EAGAIN)
                fail("cannot answer late: %s", strerror(errno));
            said.second.erase(0, n > 0 ? size_t(n) : 0);
            if (!said.second.empty())
                break;
        }
        if (!acted && waitpid(pid, &status, WNOHANG) == pid)
            fail("the program ended before the key or the signal, with status %s",
                 std::to_string(WIFEXITED(status) ? WEXITSTATUS(status)
                                                  : 128 + WTERMSIG(status)).c_str());
        if (!acted && asked_key && t - started > 10) {
            kill(pid, SIGKILL);
            fail("the program never asked what the terminal can show");
        }
        if (!acted && !asked_key && t - started >= act_after) {
            acted = now();
            if (key) {
                std::string pressed = "q" + (after_key ? unescaped(after_key) : "");
                if (write(master, pressed.data(), pressed.size()) != ssize_t(pressed.size()))
                    fail("cannot press a key: %s", strerror(errno));
            } else {
                kill(pid, signal_number);
            }
        }
        if (acted && !ended && waitpid(pid, &status, WNOHANG) == pid) {
            ended = now();
            // What was left behind once it ended is taken at once, stuck or not.
            take(master, 0, &taken);
        }
        if (acted && !restored) {
            size_t from = searched < sizeof given_back ? 0 : searched - sizeof given_back;
            if (taken.find(given_back, from) != std::string::npos)
                restored = now();
            searched = taken.size();
        }
        if (acted && !ended && now() - acted > 10 * within + 5) {
            kill(pid, SIGKILL);
            fail("the program did not end");
        }
        usleep(2000);
    }
    if (record) {
        FILE* out = fopen(record, "wb");
        if (!out || fwrite(taken.data(), 1, taken.size(), out) != taken.size() || fclose(out) != 0)
            fail("cannot write %s", record);
    }
    int got = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    printf("ended %.3f s after the %s%s, ", ended - acted, key ? "key" : "signal",
           stuck ? " with the terminal stuck" : "");
    if (restored)
        printf("the screen given back after %.3f s; ", restored - acted);
    printf("%zu bytes taken\n", taken.size());
    if (got != expected)
        fail("ended with status %s", std::to_string(got).c_str());
    if (ended - acted > within)
        fail("took longer than %s s to end", argv[3]);
    if (restores && (!restored || restored - acted > within))
        fail("the screen was not given back within %s s", argv[3]);
    if (restores && string_left_open(taken.substr(0, taken.rfind(given_back))))
        fail("a string was left open when the screen was given back");
    termios after = {};
    tcgetattr(slave, &after);
    bool same_settings = before.c_iflag == after.c_iflag && before.c_oflag == after.c_oflag
                      && before.c_cflag == after.c_cflag && before.c_lflag == after.c_lflag
                      && memcmp(before.c_cc, after.c_cc, sizeof before.c_cc) == 0;
    if (restores && !same_settings)
        fail("the terminal's settings were not restored");
    if (fcntl(slave, F_GETFL) & O_NONBLOCK)
        fail("the description shared with the parent was left non-blocking");
    // What the shell would read next, line or not.
    termios raw = after;
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(slave, TCSANOW, &raw);
    char left[256];
    ssize_t unread = read(slave, left, sizeof left);
    if (restores && unread > 0) {
        std::string shown;
        for (char c : std::string(left, size_t(unread)))
            shown += c == '\x1B' ? std::string("\\e") : std::string(1, c);
        fail("left for the shell to read: %s", shown.c_str());
    }
    return 0;
}
