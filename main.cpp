#include "game/modFunction.h"
#include "platform/forms/Application.h"
#include "platform/forms/CommandLine.h"
#include "platform/forms/Fonts.h"

int main(int argc, char** argv) {
    if (const std::optional<int> status = forms::ExitStatusBeforeStart(argc, argv))
        return *status;
    forms::Application application(argc, argv);
    forms::WarnWhenFontsCannotShow(game::TextsShown());
    game::Main();
}
