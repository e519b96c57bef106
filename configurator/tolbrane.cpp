// Tolbrane, the configuration program.
#include "configurator/aeevent.h"
#include "configurator/main.h"
#include "core/dateutil.h"
#include "ui/application.h"

int main(int argc, char **argv) {
    Dateutil::Initialize();
    ui::TApplication App(argc, argv);
    auto *Main = new tolbrane::TfrmMain(QApplication::arguments().mid(1));
    auto *AEEvent = new tolbrane::TfrmAEEvent;
    Main->show();
    const int Result = App.exec();
    delete AEEvent;
    delete Main;
    return Result;
}
