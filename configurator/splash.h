// The splash window shown while the program starts: product name, version, legal notice.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;

namespace tolbrane {

class TfrmSplash : public QWidget {
    Q_OBJECT

public:
    // Without owner; stays on top, centred on the screen.
    TfrmSplash();

    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;

    // Fills the labels from the program file's version information, every showing.
    void FormShow();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void CreateControls();
};

extern TfrmSplash *frmSplash;

} // namespace tolbrane
