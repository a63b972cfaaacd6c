#pragma once

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_MAC
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace vuru::test
{
/** Runs the body in a forked child, which leaves with _exit (the body's result),
    so that none of the parent's objects is destroyed twice. Only the calling
    thread lives on in the child: keep the body to files and plain work.
*/
inline pid_t forkChild (const std::function<int()>& body)
{
    const pid_t child = fork();

    if (child == 0)
        _exit (body());

    return child;
}

/** The child's exit code, or −1 when it could not be started or did not exit normally. */
inline int waitForChild (pid_t child)
{
    int status = 0;

    if (child < 0 || waitpid (child, &status, 0) != child || ! WIFEXITED (status))
        return -1;

    return WEXITSTATUS (status);
}
} // namespace vuru::test
#endif
