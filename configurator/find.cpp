/*
 * Builds the Find dialog and stores it in frmFind, where the search code reads the text and the
 * two check boxes. OK closes the dialog only when ValidSearch finds more than blanks in the text.
 * Cancel, Esc and the close box reject it and leave every entry as it was. Each time the dialog is
 * shown, the search text gets focus and is fully selected, so typing replaces it.
 */
#include "configurator/find.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

#include "core/pstrutil.h"
#include "ui/fonts.h"
#include "ui/guarded.h"
#include "ui/help.h"
#include "ui/msgdlg.h"
#include "ui/showmodal.h"
#include "ui/text.h"

namespace tolbrane {

TfrmFind *frmFind = nullptr;

TfrmFind::TfrmFind(QWidget *Parent) : QDialog(Parent, Qt::Dialog | Qt::WindowCloseButtonHint) {
    // The global lets Dofind::MatchText read this dialog's controls without holding a pointer of
    // its own.
    frmFind = this;
    setWindowTitle(QStringLiteral("Find..."));
    setFont(ui::FormFont());
    setFixedSize(442, 112);
    ui::SetHelpContext(this, 38);
    CreateControls();
}

void TfrmFind::CreateControls() {
    GroupBox1 = new QGroupBox(QStringLiteral(" What? "), this);
    GroupBox1->setGeometry(8, 0, 337, 65);
    cboSearchString = new QLineEdit(GroupBox1);
    cboSearchString->setGeometry(16, 24, 305, 21);
    // Lifts QLineEdit's default limit of 32767 characters, so any text can be searched for.
    cboSearchString->setMaxLength(std::numeric_limits<int>::max());

    GroupBox3 = new QGroupBox(QStringLiteral(" How? "), this);
    GroupBox3->setGeometry(8, 65, 337, 41);
    chkMatchCase = new QCheckBox(QStringLiteral("Case Sensitive"), GroupBox3);
    chkMatchCase->setGeometry(40, 15, 97, 17);
    chkWholeWords = new QCheckBox(QStringLiteral("Whole Words Only"), GroupBox3);
    chkWholeWords->setGeometry(176, 15, 113, 17);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setGeometry(352, 8, 81, 25);
    // As the default button, OK is pressed by Enter from the text field.
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setGeometry(352, 40, 81, 25);
    connect(btnOK, &QPushButton::clicked, this, ui::Guarded(this, &TfrmFind::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, ui::Guarded(this, &TfrmFind::btnCancelClick));
}

int TfrmFind::ShowModal() {
    return ui::ShowModal(*this);
}

void TfrmFind::showEvent(QShowEvent *Event) {
    QDialog::showEvent(Event);
    // The base handler runs first, so the dialog is already visible when FormShow sets focus and
    // selection.
    ui::RunGuarded([this] { FormShow(); });
}

void TfrmFind::FormShow() {
    cboSearchString->setFocus();
    // Selecting the whole text lets the user overwrite the last search at once or press Enter to
    // reuse it.
    cboSearchString->setSelection(0, static_cast<int>(cboSearchString->text().size()));
}

bool TfrmFind::ValidSearch() {
    // The text is trimmed at both ends after conversion to bytes, so a text of only blanks counts
    // as empty.
    if (!Pstrutil::TrimBoth(ui::ToBytes(cboSearchString->text())).empty())
        return true;
    ui::MessageBeep(64);
    ui::MessageDlg(QStringLiteral("You have not entered a text to search for."),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    cboSearchString->setFocus();
    return false;
}

void TfrmFind::btnOKClick() {
    // An invalid search keeps the dialog open with the focus on the text, so the user can correct
    // it.
    if (ValidSearch())
        accept();
}

// Esc and the close box come here as well; the text and options stay as they are.
void TfrmFind::btnCancelClick() {
    reject();
}

} // namespace tolbrane
