/*
 * Builds the start-up splash window: a frameless, always-on-top widget of fixed size, centred in
 * the screen's available area, with a raised outer frame, a thicker raised inner frame and three
 * centred labels. The constructor lays everything out once. Each time the window is shown,
 * showEvent fills the labels with the product title and with the version and legal notice read
 * from the running program file.
 */
#include "configurator/splash.h"

#include <QFrame>
#include <QLabel>
#include <QScreen>

#include "configurator/verinfo.h"
#include "platform/program.h"
#include "ui/fonts.h"
#include "ui/guarded.h"
#include "ui/labels.h"
#include "ui/text.h"

namespace tolbrane {

// Set by ShowSplash in startup.cpp.
TfrmSplash *frmSplash = nullptr;

TfrmSplash::TfrmSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setFont(ui::FormFont());
    QPalette Black = palette();
    Black.setColor(QPalette::WindowText, Qt::black);
    setPalette(Black);
    setFixedSize(427, 184);
    // Runs after setFixedSize so rect() already has the final size: subtracting its centre from
    // the available area's centre puts the window's middle at the screen's middle.
    move(screen()->availableGeometry().center() - rect().center());
    CreateControls();
}

void TfrmSplash::CreateControls() {
    Panel1 = new QFrame(this);
    // The outer frame covers the whole window because the window's size is fixed before this call.
    Panel1->setGeometry(rect());
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2 = new QFrame(Panel1);
    Panel2->setGeometry(48, 8, 329, 105);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setLineWidth(5);
    Label1 = ui::CentredLabel(Panel2, {16, 20, 297, 21});
    // Starts from the form font set in the constructor, so only weight and pixel size differ for
    // the title line.
    QFont Bold = font();
    Bold.setBold(true);
    Bold.setPixelSize(16);
    Label1->setFont(Bold);
    Label2 = ui::CentredLabel(Panel2, {16, 52, 297, 13});
    Label3 = ui::CentredLabel(Panel2, {16, 76, 297, 13});
}

void TfrmSplash::showEvent(QShowEvent *Event) {
    // FormShow runs before the base handler, so the labels hold their text by the time the window
    // first paints.
    ui::RunGuarded([this] { FormShow(); });
    QWidget::showEvent(Event);
}

void TfrmSplash::FormShow() {
    Label1->setText(ui::FromBytes(std::string(ProductTitle)));
    // Read from the file again on every showing, not cached.
    const TVersionLines Lines = ReadVersionLines(platform::ProgramPath());
    Label2->setText(ui::FromBytes(Lines.Version));
    Label3->setText(ui::FromBytes(Lines.LegalNotice));
}

} // namespace tolbrane
