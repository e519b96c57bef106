/*
 * Builds the about box. The constructor lays out fixed controls through CreateControls, and
 * FormShow fills the three labels on every showing from the product title and the version lines
 * read from the running program's file. ShowModal runs the box through ui::ShowModal; OK accepts
 * it, and Esc is swallowed.
 */
#include "configurator/about.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "configurator/appicon.h"
#include "configurator/verinfo.h"
#include "platform/program.h"
#include "ui/fonts.h"
#include "ui/guarded.h"
#include "ui/labels.h"
#include "ui/showmodal.h"
#include "ui/text.h"

namespace tolbrane {

// Set by each constructed box and not cleared here.
TfrmAbout *frmAbout = nullptr;

TfrmAbout::TfrmAbout(QWidget *Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint) {
    frmAbout = this;
    setWindowTitle(QStringLiteral("About"));
    setWindowIcon(ProgramIcon());
    setFont(ui::FormFont());
    // Window text is forced to black whatever the style's palette gives, so the labels read black.
    QPalette Black = palette();
    Black.setColor(QPalette::WindowText, Qt::black);
    setPalette(Black);
    resize(338, 198);
    CreateControls();
}

void TfrmAbout::CreateControls() {
    Icon = new QLabel(this);
    Icon->setGeometry(8, 8, 32, 32);
    Icon->setPixmap(ProgramIconPixmap());
    // The labels run from 16 to 313, over the icon's area at 8 to 40, with their text centred.
    lblSystemName = ui::CentredLabel(this, {16, 8, 297, 13});
    lblVersion = ui::CentredLabel(this, {16, 32, 297, 13});
    lblCopyright = ui::CentredLabel(this, {16, 56, 297, 13});
    Bevel1 = new QFrame(this);
    Bevel1->setGeometry(8, 80, 313, 2);
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setGeometry(128, 136, 81, 25);
    btnOK->setDefault(true);
    // OK ends the box through accept.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

int TfrmAbout::ShowModal() {
    return ui::ShowModal(*this);
}

void TfrmAbout::showEvent(QShowEvent *Event) {
    // FormShow runs before the base handler, so the labels are filled before the box is shown.
    ui::RunGuarded([this] { FormShow(); });
    QDialog::showEvent(Event);
}

// Only OK and the close box end the box: it has no cancel button for Esc to press.
void TfrmAbout::keyPressEvent(QKeyEvent *Event) {
    if (Event->matches(QKeySequence::Cancel))
        return;
    QDialog::keyPressEvent(Event);
}

void TfrmAbout::FormShow() {
    lblSystemName->setText(ui::FromBytes(std::string(ProductTitle)));
    // Read again on each showing rather than once at construction.
    const TVersionLines Lines = ReadVersionLines(platform::ProgramPath());
    lblVersion->setText(ui::FromBytes(Lines.Version));
    lblCopyright->setText(ui::FromBytes(Lines.LegalNotice));
}

} // namespace tolbrane
