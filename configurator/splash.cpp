#include "configurator/splash.h"

#include <QFrame>
#include <QLabel>
#include <QScreen>

#include "configurator/verinfo.h"
#include "platform/program.h"
#include "ui/text.h"

namespace tolbrane {

TfrmSplash *frmSplash = nullptr;

namespace {

QLabel *FixedLabel(QWidget *Parent, const QRect &Bounds) {
    auto *Label = new QLabel(Parent);
    Label->setGeometry(Bounds);
    Label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return Label;
}

} // namespace

TfrmSplash::TfrmSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    QFont Font(QStringLiteral("MS Sans Serif"));
    Font.setPixelSize(11);
    setFont(Font);
    QPalette Black = palette();
    Black.setColor(QPalette::WindowText, Qt::black);
    setPalette(Black);
    setFixedSize(427, 184);
    move(screen()->availableGeometry().center() - rect().center());
    CreateControls();
}

void TfrmSplash::CreateControls() {
    Panel1 = new QFrame(this);
    Panel1->setGeometry(rect());
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2 = new QFrame(Panel1);
    Panel2->setGeometry(48, 8, 329, 105);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setLineWidth(5);
    Label1 = FixedLabel(Panel2, {16, 20, 297, 21});
    QFont Bold = font();
    Bold.setBold(true);
    Bold.setPixelSize(16);
    Label1->setFont(Bold);
    Label2 = FixedLabel(Panel2, {16, 52, 297, 13});
    Label3 = FixedLabel(Panel2, {16, 76, 297, 13});
}

void TfrmSplash::showEvent(QShowEvent *Event) {
    FormShow();
    QWidget::showEvent(Event);
}

void TfrmSplash::FormShow() {
    Label1->setText(ui::FromBytes(std::string(ProductTitle)));
    const TVersionLines Lines = ReadVersionLines(platform::ProgramPath());
    Label2->setText(ui::FromBytes(Lines.Version));
    Label3->setText(ui::FromBytes(Lines.LegalNotice));
}

} // namespace tolbrane
