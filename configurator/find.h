// The Find dialog: the search text and its two options, kept for the whole run.
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tolbrane {

class TfrmFind : public QDialog {
    Q_OBJECT

public:
    // Stores the dialog in frmFind. Parent: the window it belongs to.
    explicit TfrmFind(QWidget *Parent = nullptr);

    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *cboSearchString = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QCheckBox *chkMatchCase = nullptr;
    QCheckBox *chkWholeWords = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // Modal; ui::mrOk or ui::mrCancel.
    int ShowModal();

    // The search text holds more than blanks; else says so and focuses it.
    bool ValidSearch();
    void FormShow();
    void btnOKClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void CreateControls();
};

extern TfrmFind *frmFind;

} // namespace tolbrane
