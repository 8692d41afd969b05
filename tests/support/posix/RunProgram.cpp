/*
 * Forks a child that rewires its standard streams before execv, while the parent reads a pipe to
 * its end and then collects the exit status. Reading comes before waiting, since a child that
 * fills the pipe blocks until it is drained. Empty args or a failing pipe or fork give back the
 * default result, with exitCode -1.
 */
#include "tests/support/RunProgram.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace testsupport {

ProgramResult runProgram(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                         bool keepStandardError)
{
    ProgramResult result;
    if (args.empty())
        return result;
    int fds[2];
    if (::pipe(fds) != 0)
        return result;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return result;
    }
    if (child == 0) {
        const int nothing = ::open("/dev/null", O_RDWR);
        ::dup2(nothing, 0);
        if (!keepStandardError)
            ::dup2(nothing, 2);
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        // Split at the first '=': "A=b=c" sets A to "b=c", while "A=" and a bare "A" unset A. This
        // runs in the child, so the test's own environment stays as it was.
        for (const std::string& e : environment) {
            const std::size_t eq = e.find('=');
            const std::string name = e.substr(0, eq);
            if (eq == std::string::npos || eq + 1 == e.size())
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), e.c_str() + eq + 1, 1);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    char buf[4096];
    // End of file comes once no write end is open, which is why the parent has just closed its
    // own.
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n > 0)
            result.out.append(buf, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace testsupport
