// A fatal error in a dialog, for a user who never sees standard error, as
// when the demo is started from the desktop's menu. SDL shows the dialog
// from a process of its own, which a signal to the demo would leave on the
// screen; so here it is shown from a process group of the demo's making,
// which goes as a whole when the demo is ended.
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "vga/ending_signals.h"
#include "vga/window/window.h"

constexpr size_t ending_count = sizeof ending_signals / sizeof *ending_signals;
constexpr int demo_gone = SIGUSR1;  // what the dialog is sent when the demo dies

static volatile sig_atomic_t dialog_group;  // the dialog's processes, while it shows

static void end_dialog(int)
{
    if (dialog_group > 0)
        kill(-dialog_group, SIGKILL);
}

// In the dialog's own process, the leader of its group.
static void end_own_group(int)
{
    kill(0, SIGKILL);
}

// Each ending signal handled by handler, but those that are ignored;
// before keeps what each did.
static void handle_ending_signals(void (*handler)(int), struct sigaction* before)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < ending_count; ++i) {
        struct sigaction was;
        sigaction(ending_signals[i], nullptr, &was);
        if (was.sa_handler != SIG_IGN)
            sigaction(ending_signals[i], &action, nullptr);
        before[i] = was;
    }
}

[[noreturn]] static void run_dialog(pid_t demo, const char* message, const sigset_t& mask)
{
    setpgid(0, 0);
    struct sigaction demos[ending_count];
    handle_ending_signals(end_own_group, demos);
    // A demo killed outright takes the dialog too.
    signal(demo_gone, end_own_group);
    prctl(PR_SET_PDEATHSIG, demo_gone);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    if (getppid() != demo)
        _exit(1);
    // SDL takes UTF-8; a setting's value quoted in the message need not be.
    char* text = SDL_iconv_string("UTF-8", "UTF-8", message, strlen(message) + 1);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, program_invocation_short_name,
                             text ? text : message, nullptr);
    _exit(0);
}

void show_error_dialog(const char* message)
{
    if (!non_empty_env("DISPLAY") && !non_empty_env("WAYLAND_DISPLAY"))
        return;
    sigset_t ending, mask;
    sigemptyset(&ending);
    add_ending_signals(&ending);
    // Until the dialog's group is known, a signal to end waits.
    sigprocmask(SIG_BLOCK, &ending, &mask);
    struct sigaction before[ending_count];
    handle_ending_signals(end_dialog, before);
    pid_t demo = getpid();
    pid_t dialog = fork();
    if (dialog == 0)
        run_dialog(demo, message, mask);
    if (dialog > 0) {
        setpgid(dialog, dialog);
        dialog_group = dialog;
        sigprocmask(SIG_SETMASK, &mask, nullptr);
        while (waitpid(dialog, nullptr, 0) < 0 && errno == EINTR)
            continue;
    }
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    dialog_group = 0;
    for (size_t i = 0; i < ending_count; ++i)
        sigaction(ending_signals[i], &before[i], nullptr);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
}
