/*
 * Runs one start-up through shutdown. RunProgram sets the application name and help file, builds
 * every form through TForms, holds the splash, then shows the main window and runs the event loop
 * until that window is hidden other than spontaneously. TForms owns each form in creation order,
 * paired with a callback that clears the form's global pointer, and frees them newest first.
 * StartTick is shared: ShowSplash sets it and HoldSplash measures the hold from it. A test can
 * install a hook that sees each form as it is created.
 */
#include "configurator/startup.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <exception>

#include "configurator/about.h"
#include "configurator/aeevent.h"
#include "configurator/dofind.h"
#include "configurator/find.h"
#include "configurator/listrpt.h"
#include "configurator/main.h"
#include "configurator/print.h"
#include "configurator/remopts.h"
#include "configurator/splash.h"
#include "configurator/verinfo.h"
#include "core/dateutil.h"
#include "core/utils.h"
#include "platform/tickcount.h"
#include "ui/help.h"

namespace tolbrane {

uint32_t StartTick = 0;

namespace {

// A function-local static, so the hook exists before any caller uses it, whatever order globals
// start in.
std::function<void(QWidget *)> &FormCreatedHook() {
    static std::function<void(QWidget *)> Hook;
    return Hook;
}

// Closing the main window ends the loop, whatever other windows are still open.
class TMainCloseWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override {
        // A minimised window is hidden by the desktop (spontaneously), a closed one by Qt.
        if (Event->type() == QEvent::Hide && !Event->spontaneous())
            QCoreApplication::quit();
        // Passes the event on instead of consuming it, so the window still handles its own hide.
        return QObject::eventFilter(Watched, Event);
    }
};

// Sleeps between events instead of spinning: the ticker wakes the wait to look at the clock.
void HoldSplash() {
    // The 10 ms timer posts events, so WaitForMoreEvents returns often enough to check the clock.
    QTimer Ticker;
    Ticker.start(10);
    while (platform::GetTickCount() - StartTick < SplashHoldTicks)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

void InitializeUnits() {
    Dateutil::Initialize();
    Dofind::Initialize();
}

template <class T, class... TArgs> void TForms::Create(T *&Global, TArgs &&...Args) {
    auto Form = std::make_unique<T>(std::forward<TArgs>(Args)...);
    // Create never sets Global; the callback only clears it after the form is gone. The capture is
    // by reference to the caller's pointer variable.
    FForms.push_back({std::move(Form), [&Global] { Global = nullptr; }});
    // The form is owned before the hook runs, so if the hook throws, the constructor's catch still
    // frees it.
    if (FormCreatedHook())
        FormCreatedHook()(FForms.back().Form.get());
}

TForms::TForms(const QStringList &Arguments) {
    // A throwing constructor never runs ~TForms, so forms already created are freed here before
    // the error goes on.
    try {
        Create(frmMain, Arguments);
        // The dialogs belong to the main window, so that the desktop keeps them with it.
        Create(frmFind, frmMain);
        Create(frmPrintEvents, frmMain);
        Create(frmReminderOptions, frmMain);
        Create(frmAEEvent, frmMain);
        Create(frmAbout, frmMain);
        // Created with no parent, unlike the dialogs above.
        Create(ListReport);
    } catch (...) {
        DestroyAll();
        throw;
    }
}

TForms::~TForms() {
    DestroyAll();
}

void TForms::DestroyAll() {
    while (!FForms.empty()) {
        // The form is destroyed while its global still points at it. The global is cleared only
        // afterwards.
        FForms.back().Form.reset();
        FForms.back().Forget();
        FForms.pop_back();
    }
}

void ShowSplash() {
    frmSplash = new TfrmSplash;
    // The error is held so the hold and the hide still happen before it is rethrown.
    std::exception_ptr Error;
    try {
        frmSplash->show();
        frmSplash->repaint();
        // Set after repaint, so the hold counts from when the splash is actually drawn.
        StartTick = platform::GetTickCount();
    } catch (...) {
        Error = std::current_exception();
    }
    HoldSplash();
    frmSplash->hide();
    if (Error)
        std::rethrow_exception(Error);
}

int RunProgram(const QStringList &Arguments) {
    QCoreApplication::setApplicationName(QString::fromUtf8(ProductTitle));
    ui::UseHelpFile(Utils::HelpFileName());
    // Forms lives until RunProgram returns, so every form outlasts the event loop.
    TForms Forms(Arguments);
    ShowSplash();
    TMainCloseWatcher Watcher;
    frmMain->installEventFilter(&Watcher);
    frmMain->show();
    const int Result = QApplication::exec();
    // Removed before Watcher, a local, goes out of scope.
    frmMain->removeEventFilter(&Watcher);
    return Result;
}

// Applies only to forms created after the call.
void SetFormCreatedHookForTest(std::function<void(QWidget *Form)> Hook) {
    FormCreatedHook() = std::move(Hook);
}

} // namespace tolbrane
