// The reminder options dialog: whether and how the reminder program runs at log-on.
#pragma once

#include <QDialog>

#include "ui/filedlg.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ui {
class TEdit;
class TSpinEdit;
} // namespace ui

namespace tolbrane {

// The reminder program's file in this program's folder: the Run value names it, and View >
// Forthcoming Anniversaries starts it.
inline constexpr const char *ReminderProgram = "Kisworth";

class TfrmReminderOptions : public QDialog {
    Q_OBJECT

public:
    // Stores the dialog in frmReminderOptions. Parent: the window it belongs to.
    explicit TfrmReminderOptions(QWidget *Parent = nullptr);

    QCheckBox *chkShowOnStartup = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label4 = nullptr;
    ui::TEdit *edtUseFile = nullptr;
    QPushButton *btnUseCurrent = nullptr;
    QPushButton *btnBrowse = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QRadioButton *rdoShowEveryTime = nullptr;
    QRadioButton *rdoShowOnlyWhenNear = nullptr;
    QLabel *Label1 = nullptr;
    ui::TSpinEdit *spedDaysToGo = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QRadioButton *rdoCloseManually = nullptr;
    QRadioButton *rdoTimedClose = nullptr;
    QLabel *Label5 = nullptr;
    ui::TSpinEdit *spedShowTime = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    QLabel *Label2 = nullptr;
    ui::TSpinEdit *spedEventsPrevious = nullptr;
    QLabel *Label3 = nullptr;
    ui::TSpinEdit *spedEventsNext = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    ui::TFileDialog OpenDialog1{ui::TFileDialog::Kind::Open};

    // Modal; ui::mrOk or ui::mrCancel.
    int ShowModal();

    void FormShow();
    void EnableControls();
    void btnUseCurrentClick();
    void btnBrowseClick();
    void btnOKClick();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void CreateControls();
    void SetTabOrder();
    void ConnectHandlers();
    // The file field without its end blanks names an existing file; false after the message.
    bool ValidFile();
    void WriteSettings();
    void WriteRunValue();
};

extern TfrmReminderOptions *frmReminderOptions;

} // namespace tolbrane
