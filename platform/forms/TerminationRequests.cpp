#include "platform/forms/TerminationRequests.h"

#include "platform/forms/Process.h"

#include <QCoreApplication>

#if defined(Q_OS_UNIX)
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace forms {

#if defined(Q_OS_UNIX)
namespace {

// The handler may only write: the number of the signal goes through a socket to the event loop.
int requestSockets[2] = {-1, -1};

void passOn(int signal) {
    const unsigned char number = static_cast<unsigned char>(signal);
    const int kept = errno;
    (void)!write(requestSockets[0], &number, 1);
    errno = kept;
}

} // namespace

void EndIfTerminationRequested() {
    // The socket does not block: without a request the read finds nothing.
    unsigned char number = 0;
    if (read(requestSockets[1], &number, 1) == 1)
        End(128 + number);
}

void EndOnTerminationRequests() {
    if (requestSockets[0] >= 0 ||
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, requestSockets) != 0)
        return;
    auto* notifier =
        new QSocketNotifier(requestSockets[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [] { EndIfTerminationRequested(); });
    struct sigaction action = {};
    action.sa_handler = passOn;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // A signal ignored from the start stays ignored: `nohup` and background jobs ask for it.
        struct sigaction before = {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
}

#else

void EndOnTerminationRequests() {}
void EndIfTerminationRequested() {}

#endif

} // namespace forms
