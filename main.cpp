#include "game/modFunction.h"
#include "platform/forms/Application.h"
#include "platform/forms/CommandLine.h"
#include "platform/forms/FontCheck.h"
#include "platform/forms/Form.h"

int main(int argc, char** argv) {
    if (const std::optional<int> status = forms::ExitStatusBeforeStart(argc, argv))
        return *status;
    forms::Application application(argc, argv);
    // Looking through the fallback fonts takes longer than showing the first windows.
    forms::RunWhenFirstWindowsShown([] { forms::WarnWhenFontsCannotShow(game::TextsShown()); });
    game::Main();
}
