#pragma once
// Running part of a test in a forked child: for permission cases (a child started by root
// becomes an unprivileged user first) and for processes that are killed on purpose.

#include <cstdio>
#include <functional>

#if defined(__unix__)
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

// Exit codes of a child that cannot set up the situation it was asked for.
constexpr int childCannotDropPrivileges = 77;
constexpr int childSituationNotReached = 78;

struct ChildEnd {
    bool exited = false;
    int code = -1;  // when exited
    int signal = 0; // when killed
};

inline ChildEnd waitForChild(pid_t child) {
    ChildEnd end;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return end;
    if (WIFEXITED(status)) {
        end.exited = true;
        end.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.signal = WTERMSIG(status);
    }
    return end;
}

// Runs body in a forked child and reports how the child ended. The child leaves through
// _exit, so nothing of the test process (the application object, gtest) runs in it twice.
template <typename Body> ChildEnd runInChild(Body body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    return waitForChild(child);
}

// Root writes wherever it likes, so a child started by root becomes the unprivileged user
// "nobody" (65534) before it touches the files.
inline bool dropRootPrivileges() {
    if (geteuid() != 0)
        return true;
    return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0 &&
           geteuid() == 65534;
}

} // namespace testing_support

#endif
