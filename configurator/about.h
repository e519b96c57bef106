// The about box: product name, version and legal notice of the running program.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace tolbrane {

class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    // Stores the box in frmAbout. Parent: the window it belongs to.
    explicit TfrmAbout(QWidget *Parent = nullptr);

    QLabel *Icon = nullptr;
    QLabel *lblSystemName = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblCopyright = nullptr;
    QFrame *Bevel1 = nullptr;
    QPushButton *btnOK = nullptr;

    // Modal; ui::mrOk, or ui::mrCancel for the close box.
    int ShowModal();
    // Fills the labels from the program file's version information, every showing.
    void FormShow();

protected:
    void showEvent(QShowEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

private:
    void CreateControls();
};

extern TfrmAbout *frmAbout;

} // namespace tolbrane
