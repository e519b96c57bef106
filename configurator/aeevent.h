// The add/edit anniversary dialog: day, text and first year of one anniversary.
#pragma once

#include <QDialog>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;

namespace ui {
class TEdit;
class TMaskEdit;
class TSpinEdit;
} // namespace ui

namespace tolbrane {

class TfrmAEEvent : public QDialog {
    Q_OBJECT

public:
    // Stores the dialog in frmAEEvent, which its end clears, as the main window's does frmMain.
    // Parent: the window it belongs to.
    explicit TfrmAEEvent(QWidget *Parent = nullptr);
    ~TfrmAEEvent() override;

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    ui::TSpinEdit *spedDayNumber = nullptr;
    ui::TEdit *edtEventText = nullptr;
    ui::TMaskEdit *mskEdYear = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // Modal; ui::mrOk or ui::mrCancel.
    int ShowModal();

    void EnableControls();
    void FormShow();
    void FormActivate();
    void edtEventTextChange();
    void FormClose();
    void spedDayNumberKeyDown(int Key);
    void btnCancelClick();
    void mskEdYearEnter();
    void mskEdYearMouseDown(Qt::MouseButton Button);
    void mskEdYearExit();
    void btnOKClick();

    void done(int Result) override;
    void reject() override;

protected:
    bool event(QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void CreateControls();
    // The month being edited: the main window's shown month.
    int32_t EditedMonth() const;

    std::string FSavedYear;
    // The last deactivation went to no window of the program.
    bool FLeftProgram = false;
};

extern TfrmAEEvent *frmAEEvent;

} // namespace tolbrane
