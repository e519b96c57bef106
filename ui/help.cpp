/*
 * Keeps the name of one help file and sends help requests for it: under the test hooks each
 * request is recorded with that file name, otherwise the desktop opens the file. Help contexts are
 * kept as a dynamic property, so any widget or menu action can carry one without subclassing.
 */
#include "ui/help.h"

#include <QDesktopServices>
#include <QUrl>
#include <QVariant>

#include "platform/files.h"
#include "ui/msgdlg.h"
#include "ui/text.h"

namespace ui {

namespace {

constexpr const char *ContextProperty = "tolHelpContext";

std::string &File() {
    static std::string Name;
    return Name;
}

void Request(testing::THelpRecord::Command Command, int Context) {
    // With no help file set, a request does nothing.
    if (File().empty())
        return;
    if (testing::HooksEnabled()) {
        testing::HelpRequests().push_back({Command, Context, File()});
        return;
    }
    // A desktop viewer knows no topic numbers: it opens the file at its start.
    QDesktopServices::openUrl(QUrl::fromLocalFile(FromFileName(File())));
}

} // namespace

void SetHelpFile(const std::string &FileName) {
    File() = FileName;
}
const std::string &HelpFile() {
    return File();
}

bool UseHelpFile(const std::string &Name) {
    // A missing file clears the name, so later requests are dropped and F1 goes on to the widget.
    File() = platform::FileExists(Name) ? platform::ResolveFileName(Name) : std::string();
    return !File().empty();
}

void HelpContext(int Context) {
    Request(testing::THelpRecord::Command::Context, Context);
}
void HelpFinder() {
    Request(testing::THelpRecord::Command::Finder, 0);
}

void SetHelpContext(QObject *Object, int Context) {
    Object->setProperty(ContextProperty, Context);
}

int HelpContextOf(const QObject *Object) {
    return Object->property(ContextProperty).toInt();
}

namespace testing {

std::vector<THelpRecord> &HelpRequests() {
    static std::vector<THelpRecord> Records;
    return Records;
}

} // namespace testing
} // namespace ui
