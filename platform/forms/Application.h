#pragma once
// The application object: created once, before any window.

#include <QApplication>

#include <memory>
#include <thread>
#include <vector>

namespace forms {

class Application {
public:
    // The scale follows the desktop's DPI (see ChooseScalePolicy). On Linux the program asks for
    // X11, where windows can be placed, and never falls back to native Wayland, where they
    // cannot; a platform chosen by the user is kept.
    Application(int& argc, char** argv);
    ~Application();

private:
    QByteArray platform_;
    std::vector<char*> arguments_;
    int argumentCount_ = 0;
    std::unique_ptr<QApplication> application_;
    std::thread fontDatabaseReader_;
};

// The device pixel ratio is the desktop's DPI over 96 as it is, fractional ones included; to be
// called before the application object is made (also by the tests').
void ChooseScalePolicy();

// The settings every application object of the program gets (also the tests').
void ConfigureApplication(QApplication& application);

} // namespace forms
