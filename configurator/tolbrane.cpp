// Tolbrane, the configuration program.
#include <exception>

#include "configurator/startup.h"
#include "ui/application.h"

int main(int argc, char **argv) {
    tolbrane::InitializeUnits();
    ui::TApplication App(argc, argv);
    try {
        return tolbrane::RunProgram(QApplication::arguments().mid(1));
    } catch (const std::exception &Error) {
        // An error of the start-up ends the program before its message loop.
        ui::ShowException(Error);
        return 1;
    }
}
