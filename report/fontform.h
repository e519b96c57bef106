// The font dialog's window: a family among the fonts on offer, a style, one of the sizes on
// offer and the two effects, with a sample of the choice. A typed family is taken only when the
// list offers it.
#pragma once

#include <QDialog>
#include <QFont>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QPushButton;

namespace report {

class TFontForm : public QDialog {
    Q_OBJECT

public:
    // Starts from Current. MaxSize in points, 0 for no limit: no larger size is offered.
    TFontForm(const QFont &Current, bool ScalableOnly, double MaxSize, QWidget *Parent);

    // Current with the family, style, size and effects chosen.
    QFont Chosen() const;

    QFontComboBox *cboFamily = nullptr;
    QComboBox *cboStyle = nullptr;
    QComboBox *cboSize = nullptr;
    QCheckBox *chkStrikeout = nullptr;
    QCheckBox *chkUnderline = nullptr;
    QLabel *lblSample = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    QFont FCurrent;
    // The family on the list that the family field named last.
    QString FFamily;

    void CreateControls();
    void FillSizes(double MaxSize);
    void ShowCurrent();
    void ShowSample();
    void FamilyTyped(const QString &Text);
    void btnOKClick();
};

} // namespace report
