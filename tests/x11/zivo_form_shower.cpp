// zivo-form-shower: three forms, each shown in its own way (Show, SetVisible(true) and Qt's
// show()), filled with one colour and placed side by side, and a moment later cleared to another
// while shown; runs until it is stopped. The real-X11 tests compare what the X server has of the
// three windows.
//
//     zivo-form-shower handover
//
// instead shows one picture ("before"), and a moment later hides it, takes 60 ms to build the next
// one ("after") and shows that, as the game hands a line-up over to its smoke.

#include "platform/win32/Win32Types.h"
#include "platform/forms/Application.h"
#include "platform/forms/Events.h"
#include "platform/forms/Form.h"
#include "platform/forms/Screen.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <thread>

#include <functional>
#include <utility>
#include <vector>

namespace {

forms::Form* picture(const char* caption, win32::COLORREF colour) {
    const float twipsX = forms::Screen::TwipsPerPixelX();
    const float twipsY = forms::Screen::TwipsPerPixelY();
    auto* form = new forms::Form(QString::fromLatin1(caption));
    form->SetCaption(QString::fromLatin1(caption));
    form->SetBackColor(colour);
    form->SetAutoRedraw(true);
    form->Move(20 * twipsX, 20 * twipsY, 100 * twipsX, 80 * twipsY);
    form->Cls();
    return form;
}

int handOver(QApplication& application) {
    forms::Form* before = picture("before", win32::RGB(0, 128, 255));
    before->Show();
    QTimer::singleShot(500, [before] {
        before->Hide();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        forms::Form* after = picture("after", win32::RGB(255, 128, 0));
        after->Show();
        forms::DoEvents();
    });
    return application.exec();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Set up as every application object of the program, so that the forms speak to the X server
    // as the game's do.
    forms::ConfigureApplication(application);
    if (argc > 1 && std::strcmp(argv[1], "handover") == 0)
        return handOver(application);
    const float twipsX = forms::Screen::TwipsPerPixelX();
    const float twipsY = forms::Screen::TwipsPerPixelY();
    const std::vector<std::pair<const char*, std::function<void(forms::Form&)>>> ways = {
        {"shown by Show", [](forms::Form& form) { form.Show(); }},
        {"shown by SetVisible", [](forms::Form& form) { form.SetVisible(true); }},
        {"shown by show()", [](forms::Form& form) { form.show(); }},
    };
    std::vector<forms::Form*> forms;
    for (const auto& [caption, show] : ways) {
        auto* form = new forms::Form(QString::fromLatin1(caption));
        form->SetCaption(QString::fromLatin1(caption));
        form->SetBackColor(win32::RGB(0, 128, 255));
        form->SetAutoRedraw(true);
        form->Move(float(20 + 120 * forms.size()) * twipsX, 20 * twipsY, 100 * twipsX, 80 * twipsY);
        form->Cls();
        show(*form);
        forms.push_back(form);
    }
    QTimer::singleShot(300, [&forms] {
        for (forms::Form* form : forms)
            form->SetBackColor(win32::RGB(255, 128, 0));
    });
    return application.exec();
}
