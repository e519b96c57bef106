// The reminder window "Forthcoming Anniversaries".
#pragma once

#include <QWidget>
#include <cstdint>

class QFrame;
class QLabel;
class QListWidget;
class QPainter;
class QPushButton;
class QTimer;

namespace kisworth {

struct TForthcomingLine;

class TfrmMain : public QWidget {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *Parent = nullptr);

    QFrame *pnlSummary;
    QTimer *tmrTimer;
    QListWidget *lstEvents;
    QFrame *Panel1;
    QLabel *lblDaysToGo;
    QLabel *Label3;
    QPushButton *btnOK;

    // Milliseconds until the window closes itself; -1 or 0 keep it open. Set before showing.
    int32_t FCloseInterval = -1;

    // Paints line Index of lstEvents into Rect; the list's delegate calls it.
    void lstEventsDrawItem(QPainter *Canvas, int Index, const QRect &Rect) const;

signals:
    void Closed();

protected:
    bool event(QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;

private:
    bool FActivating = false;

    void FormShow();
    void FormActivate();
    void FormResize();
    void tmrTimerTimer();
    void btnOKClick();
    void AddEventLine(const TForthcomingLine &Line);
    // Switching on a timer that already runs with this interval keeps its countdown.
    void StartTimer(int32_t Interval);
    void PlaceDaysToGo();
};

} // namespace kisworth
