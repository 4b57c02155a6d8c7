// A stand-in for a game that stores certificates without end, for the kill test:
//
//     zivo_settings_writer <settings file beside the program> <become nobody: 0 or 1>
//
// It writes "Count" = 1, 2, 3, ... through the game's settings calls, and writes one byte to
// its standard output once the first write is done.
#include "platform/settings/SettingsPlaces.h"

#include <cstdlib>
#include <string>

#include <grp.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    if (std::string(argv[2]) == "1" && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
        return 77;
    const QString beside = QString::fromLocal8Bit(argv[1]);
    for (unsigned count = 1;; ++count) {
        settings::WriteSettingsValue("Clear", "Count", std::to_string(count).c_str(), beside);
        if (count == 1) {
            (void)!write(STDOUT_FILENO, "w", 1);
            close(STDOUT_FILENO);
        }
    }
}
