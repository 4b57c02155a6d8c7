#include "game/modFunction.h"
#include "platform/forms/Application.h"

int main(int argc, char** argv) {
    forms::Application application(argc, argv);
    game::Main();
}
