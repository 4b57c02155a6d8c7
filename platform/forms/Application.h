#pragma once
// The application object: created once, before any window.

#include <QApplication>

#include <memory>
#include <vector>

namespace forms {

class Application {
public:
    // Whole-number scale factors keep pixel art crisp and uncut. On Linux the program asks for
    // X11 first, where windows can be placed; a platform chosen by the user is kept.
    Application(int& argc, char** argv);
    ~Application();

private:
    std::vector<char*> arguments_;
    int argumentCount_ = 0;
    std::unique_ptr<QApplication> application_;
};

// The settings every application object of the program gets (also the tests').
void ConfigureApplication(QApplication& application);

} // namespace forms
