#include "tools/mkflag/convert.h"

#include <errno.h>
#include <malloc.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/common/tool.h"
#include "tools/mkflag/allocation_watch.h"
#include "tools/mkflag/memory_bound.h"
#include "tools/mkflag/picture_input.h"
#include "tools/mkflag/read_picture.h"

// What the reading sends back, before the samples when it read the picture.
struct reading_outcome {
    bool read;
    char why[512];
};

static bool write_all(int descriptor, const void* bytes, size_t count)
{
    const auto* from = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t written = write(descriptor, from, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        from += written;
        count -= size_t(written);
    }
    return true;
}

static bool read_all(int descriptor, void* bytes, size_t count)
{
    auto* to = static_cast<char*>(bytes);
    while (count > 0) {
        ssize_t got = read(descriptor, to, count);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        to += got;
        count -= size_t(got);
    }
    return true;
}

// The bounds of the reading process: its data no larger than the memory
// it has, so that an allocation past it fails rather than the kernel
// killing a process, and its processor time. A sanitizer's shadow memory
// counts as data: there only the time is bounded.
static void hold_to_bounds([[maybe_unused]] uint64_t memory)
{
    mallopt(M_ARENA_MAX, 2);  // each arena is address space, whatever it holds
#ifndef __SANITIZE_ADDRESS__
    rlimit data;
    FILE* status = fopen("/proc/self/status", "r");
    unsigned long long used_kb = 0;
    char line[128];
    while (status && fgets(line, sizeof line, status))
        if (sscanf(line, "VmData: %llu", &used_kb) == 1)
            break;
    if (status)
        fclose(status);
    if (getrlimit(RLIMIT_DATA, &data) == 0) {
        rlim_t wanted = rlim_t(used_kb * 1024 + memory);
        if (wanted < data.rlim_cur || data.rlim_cur == RLIM_INFINITY) {
            data.rlim_cur = wanted;
            setrlimit(RLIMIT_DATA, &data);
        }
    }
#endif
    rlimit cpu;
    if (getrlimit(RLIMIT_CPU, &cpu) == 0 && (cpu.rlim_cur == RLIM_INFINITY
                                             || cpu.rlim_cur > rlim_t(reading_seconds))) {
        cpu.rlim_cur = reading_seconds;
        setrlimit(RLIMIT_CPU, &cpu);
    }
}

[[noreturn]] static void read_for_parent(const mkflag_options* options, int to_parent)
{
    uint64_t memory = memory_for_pictures();
    hold_to_bounds(memory);
    static reading_outcome outcome;
    static flag_samples samples;
    outcome.read = read_picture(options->input, options->fit, memory, &samples, outcome.why,
                                sizeof outcome.why);
    // A library that could not allocate may say only that it failed, or
    // leave out what it could not hold: either way memory was the cause.
    if (refused_allocations() > 0)
        outcome.read = say_out_of_memory(input_name(options->input), 0, 0, outcome.why,
                                         sizeof outcome.why);
    bool sent = write_all(to_parent, &outcome, sizeof outcome)
             && (!outcome.read || write_all(to_parent, &samples, sizeof samples));
    _exit(sent ? 0 : 1);
}

// Why the reading process ended without a word: out of time, or out of
// memory in a library that gives up the process when an allocation fails.
static bool say_ended(const char* name, int status, const rusage& used, char* why, int why_size)
{
    double seconds = double(used.ru_utime.tv_sec + used.ru_stime.tv_sec)
                   + double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
    if (WIFSIGNALED(status)
        && (WTERMSIG(status) == SIGXCPU || (WTERMSIG(status) == SIGKILL && seconds >= reading_seconds)))
        snprintf(why, size_t(why_size), "cannot read %s: reading it takes more than %d s of"
                 " processor time, the most a picture may take", name, reading_seconds);
    else
        say_out_of_memory(name, 0, 0, why, why_size);
    return false;
}

static bool read_apart(const mkflag_options* options, flag_samples* samples, char* why,
                       int why_size)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        snprintf(why, size_t(why_size), "cannot read %s: %s", input_name(options->input),
                 strerror(errno));
        return false;
    }
    fflush(nullptr);
    pid_t reader = fork();
    if (reader == 0) {
        close(pipe_ends[0]);
        read_for_parent(options, pipe_ends[1]);
    }
    close(pipe_ends[1]);
    static reading_outcome outcome;
    bool heard = reader > 0 && read_all(pipe_ends[0], &outcome, sizeof outcome)
              && (!outcome.read || read_all(pipe_ends[0], samples, sizeof *samples));
    close(pipe_ends[0]);
    if (reader < 0) {
        snprintf(why, size_t(why_size), "cannot read %s: %s", input_name(options->input),
                 strerror(errno));
        return false;
    }
    int status;
    rusage used = {};
    while (wait4(reader, &status, 0, &used) < 0 && errno == EINTR) {}
    if (!heard)
        return say_ended(input_name(options->input), status, used, why, why_size);
    snprintf(why, size_t(why_size), "%s", outcome.why);
    return outcome.read;
}

bool convert_picture(const mkflag_options* options, uint8_t pixels[flag_pixels],
                     two_tone_result* result, char* why, int why_size)
{
    static flag_samples samples;
    if (!read_apart(options, &samples, why, why_size))
        return false;
    *result = make_two_tone(&samples, options->threshold, options->invert, pixels);
    return true;
}
