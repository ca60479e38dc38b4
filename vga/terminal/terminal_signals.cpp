#include "vga/terminal/terminal_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>

#include "vga/ending_signals.h"
#include "vga/terminal/terminal_tty.h"

// The news not yet taken; lock-free, so that a handler may add to it.
static std::atomic<int> news;
static_assert(std::atomic<int>::is_always_lock_free, "a handler must not wait for a lock");

static int wake_pipe[2] = {-1, -1};  // written by handlers, polled by the wait

// Every other signal whose default action ends the program.
static const int fatal_signals[] = {SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,
                                    SIGSEGV, SIGSYS,  SIGPIPE,   SIGALRM, SIGUSR1, SIGUSR2,
                                    SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
static struct sigaction previous[NSIG];  // what each was before, to put back
static bool caught[NSIG];                // which ones this file handles

// So that a handler can run when a stack overflow is the fault.
static char handler_stack[64 * 1024];

static void wake()
{
    int saved_errno = errno;
    char byte = 0;
    // A full pipe wakes the waiter just as well.
    [[maybe_unused]] ssize_t written = write(wake_pipe[1], &byte, 1);
    errno = saved_errno;
}

static void tell(signal_news what)
{
    news.fetch_or(what);
    wake();
}

static void on_end(int)
{
    tell(news_end);
}

// Installed with SA_RESETHAND and SA_NODEFER: raising again takes the
// default action at once.
static void on_fatal(int signal_number)
{
    give_back_terminal();
    raise(signal_number);
}

static void on_stop(int)
{
    if (suspend_terminal())
        news.fetch_or(news_output_thrown_away);
    struct sigaction stop = {};
    stop.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &stop, nullptr);
    sigset_t just_stop;
    sigemptyset(&just_stop);
    sigaddset(&just_stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &just_stop, nullptr);
    raise(SIGTSTP);
    // Here again after SIGCONT, which took the terminal back.
    struct sigaction again = {};
    again.sa_handler = on_stop;
    again.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &again, nullptr);
}

static void on_continue(int)
{
    resume_terminal();
    tell(news_screen_lost);
}

static void on_resize(int)
{
    tell(news_screen_lost);
}

static void catch_signal(int signal_number, void (*handler)(int), int flags)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    if (sigaction(signal_number, &action, &previous[signal_number]) == 0)
        caught[signal_number] = true;
}

bool catch_terminal_signals()
{
    if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    news = 0;
    stack_t stack = {};
    stack.ss_sp = handler_stack;
    stack.ss_size = sizeof handler_stack;
    sigaltstack(&stack, nullptr);
    // Not restarted: a call that waits, such as the one that stops the
    // program in the background, is cut short so that the end is seen.
    for (int signal_number : ending_signals)
        if (!signal_ignored(signal_number))
            catch_signal(signal_number, on_end, 0);
    for (int signal_number : fatal_signals)
        if (!signal_ignored(signal_number))
            catch_signal(signal_number, on_fatal, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
    if (!signal_ignored(SIGTSTP))
        catch_signal(SIGTSTP, on_stop, SA_RESTART);
    catch_signal(SIGCONT, on_continue, SA_RESTART);
    catch_signal(SIGWINCH, on_resize, SA_RESTART);
    return true;
}

void release_terminal_signals()
{
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (caught[signal_number])
            sigaction(signal_number, &previous[signal_number], nullptr);
        caught[signal_number] = false;
    }
    for (int& end : wake_pipe) {
        if (end >= 0)
            close(end);
        end = -1;
    }
}

int signal_wake_fd()
{
    return wake_pipe[0];
}

void drain_signal_wakes()
{
    char bytes[64];
    while (read(wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

int take_signal_news(int asked)
{
    return news.fetch_and(~asked) & asked;
}

foreground_wait wait_for_foreground()
{
    while (tcgetpgrp(STDIN_FILENO) != getpgrp()) {
        if (take_signal_news(news_end))
            return ended_in_background;
        termios now;
        if (tcgetattr(STDIN_FILENO, &now) != 0)
            return never_in_foreground;
        // Setting the terminal from the background stops the program with
        // SIGTTOU until the shell brings it to the foreground. Where that
        // is ignored, the terminal is the program's to take; where nothing
        // could bring it back, the terminal says so at once.
        if (tcsetattr(STDIN_FILENO, TCSANOW, &now) == 0)
            return in_foreground;
        if (errno != EINTR)
            return never_in_foreground;
    }
    return in_foreground;
}
