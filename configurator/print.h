// The print dialog: page header and footer texts with their fonts and justifications, then
// preview or print of the list report.
#pragma once

#include <QDialog>

#include "report/fontdlg.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class TRadioGroup;
}

namespace tolbrane {

class TfrmPrintEvents : public QDialog {
    Q_OBJECT

public:
    // Stores the dialog in frmPrintEvents and runs FormCreate. Parent: the window it belongs to.
    explicit TfrmPrintEvents(QWidget *Parent = nullptr);
    ~TfrmPrintEvents() override;

    QGroupBox *GroupBox3 = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *edtHeader = nullptr;
    QPushButton *btnHeaderFont = nullptr;
    ui::TRadioGroup *HeaderJustify = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *edtFooter = nullptr;
    QPushButton *btnFooterFont = nullptr;
    ui::TRadioGroup *FooterJustify = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnPreview = nullptr;
    report::TFontDialog fdlgHeaderFont{QFont(QStringLiteral("Arial"), 16, QFont::Bold)};
    report::TFontDialog fdlgFooterFont{QFont(QStringLiteral("Arial"), 10, QFont::Bold)};

    // Modal; ui::mrOk or ui::mrCancel.
    int ShowModal();

    void FormCreate();
    void FormShow();
    void EnableControls();
    void edtHeaderChange();
    void btnHeaderFontClick();
    void btnFooterFontClick();
    void btnPreviewClick();
    void btnOKClick();
    // Fills ListReport for a fresh run from the list and the dialog.
    void SetReportParameters();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void CreateControls();
    void CreateGroup(QGroupBox *&Group, const QString &Caption, int Top, int Height, QLabel *&Label,
                     QLineEdit *&Edit, QPushButton *&FontButton, int FontTop,
                     ui::TRadioGroup *&Justify);
};

extern TfrmPrintEvents *frmPrintEvents;

} // namespace tolbrane
