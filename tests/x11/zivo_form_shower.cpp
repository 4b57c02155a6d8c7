// zivo-form-shower: three forms, each shown in its own way (Show, SetVisible(true) and Qt's
// show()), filled with one colour and placed side by side, and a moment later cleared to another
// while shown; runs until it is stopped. The real-X11 tests compare what the X server has of the
// three windows.

#include "platform/Win32Types.h"
#include "platform/forms/Form.h"
#include "platform/forms/Screen.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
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
