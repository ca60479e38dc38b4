/*
 * Runs a program in a child process and returns its exit code with all it wrote. Output goes to
 * temporary files, read only after the child ends, so it cannot fill a pipe and block while the
 * parent is still feeding input.
 */
#include "tests/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

// All that is left in a file from its start.
static std::string read_all(FILE* file)
{
    std::string bytes;
    // The child wrote through the same file offset, which now stands at the end.
    rewind(file);
    char chunk[4096];
    while (size_t n = fread(chunk, 1, sizeof chunk, file))
        bytes.append(chunk, n);
    fclose(file);
    return bytes;
}

// Writes bytes into the pipe and closes it; a reader that stops early
// just ends the writing.
static void feed_pipe(int end, const std::string& bytes)
{
    struct sigaction ignore = {}, before;
    ignore.sa_handler = SIG_IGN;
    // Otherwise writing to a reader that has gone would kill this process; ignored, the signal
    // becomes a failed write.
    sigaction(SIGPIPE, &ignore, &before);
    for (size_t at = 0; at < bytes.size();) {
        ssize_t n = write(end, bytes.data() + at, bytes.size() - at);
        if (n <= 0)
            break;
        at += size_t(n);
    }
    close(end);
    sigaction(SIGPIPE, &before, nullptr);
}

run_result run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder, const std::string* input)
{
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    int pipe_ends[2] = {-1, -1};
    // Close-on-exec keeps the program from holding a write end of its own input, which would hide
    // the end of file.
    if (!out || !err || (input && pipe2(pipe_ends, O_CLOEXEC) != 0))
        throw std::runtime_error("cannot make files for a program's input and output");
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        int in = input ? pipe_ends[0] : open("/dev/null", O_RDONLY);
        // The folder is entered before execvp, so a relative program path with a slash resolves
        // from there.
        if (in < 0 || chdir(folder.c_str()) != 0)
            _exit(127);
        dup2(in, 0);
        dup2(fileno(out), 1);
        dup2(fileno(err), 2);
        execvp(program.c_str(), argv.data());
        _exit(127);
    }
    if (input) {
        // With this copy open, writes could block forever after the child exits.
        close(pipe_ends[0]);
        feed_pipe(pipe_ends[1], *input);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        status = -1;
    // Death by signal 11 gives 139; a failed fork or wait gives -1.
    int code = status == -1 ? -1
             : WIFEXITED(status) ? WEXITSTATUS(status)
             : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    return {code, read_all(out), read_all(err)};
}
