/*
 * Builds the font dialog's window and keeps its controls in step with one font. The constructor
 * fills the lists and shows the starting font, then wires every control to ShowSample, which
 * paints the sample in Chosen(). Chosen rebuilds the font from FCurrent with the family held in
 * FFamily rather than the field's text, so a half-typed name never reaches the sample or the
 * result. OK accepts only when the field names a listed family; otherwise it beeps, reports the
 * name and puts the user back in the field.
 */
#include "report/fontform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "ui/msgdlg.h"

namespace report {

namespace {

// In the order of the style list: bit 0 italic, bit 1 bold.
const char *const Styles[] = {"Regular", "Italic", "Bold", "Bold Italic"};

// Gives 3 for bold italic and 0 for neither; Chosen reads the same bits back.
int StyleIndex(const QFont &Font) {
    return (Font.bold() ? 2 : 0) + (Font.italic() ? 1 : 0);
}

// The buddy lets the caption's & accelerator move focus to its control.
QLabel *Caption(const QString &Text, QWidget *Buddy) {
    auto *Label = new QLabel(Text);
    Label->setBuddy(Buddy);
    return Label;
}

} // namespace

TFontForm::TFontForm(const QFont &Current, bool ScalableOnly, double MaxSize, QWidget *Parent)
    : QDialog(Parent), FCurrent(Current) {
    setWindowTitle(QStringLiteral("Font"));
    CreateControls();
    // The filter is set before ShowCurrent selects the family, so the selection is made in the
    // filtered list.
    if (ScalableOnly)
        cboFamily->setFontFilters(QFontComboBox::ScalableFonts);
    FillSizes(MaxSize);
    ShowCurrent();
    // A typed name joins no list; the field's text counts only where it names a listed family.
    cboFamily->setInsertPolicy(QComboBox::NoInsert);
    // The connections are made after ShowCurrent, so setting the starting values calls no
    // ShowSample; the final call paints the sample once.
    connect(cboFamily, &QComboBox::editTextChanged, this, &TFontForm::FamilyTyped);
    for (QComboBox *Box : {cboStyle, cboSize})
        connect(Box, &QComboBox::currentIndexChanged, this, &TFontForm::ShowSample);
    for (QCheckBox *Box : {chkStrikeout, chkUnderline})
        connect(Box, &QCheckBox::toggled, this, &TFontForm::ShowSample);
    ShowSample();
}

void TFontForm::CreateControls() {
    cboFamily = new QFontComboBox;
    cboStyle = new QComboBox;
    for (const char *Style : Styles)
        cboStyle->addItem(QString::fromLatin1(Style));
    cboSize = new QComboBox;
    auto *Choice = new QGridLayout;
    Choice->addWidget(Caption(QStringLiteral("&Font:"), cboFamily), 0, 0);
    Choice->addWidget(cboFamily, 1, 0);
    Choice->addWidget(Caption(QStringLiteral("Font st&yle:"), cboStyle), 0, 1);
    Choice->addWidget(cboStyle, 1, 1);
    Choice->addWidget(Caption(QStringLiteral("&Size:"), cboSize), 0, 2);
    Choice->addWidget(cboSize, 1, 2);

    auto *Effects = new QGroupBox(QStringLiteral("Effects"));
    chkStrikeout = new QCheckBox(QStringLiteral("Stri&keout"));
    chkUnderline = new QCheckBox(QStringLiteral("&Underline"));
    auto *EffectsLayout = new QVBoxLayout(Effects);
    EffectsLayout->addWidget(chkStrikeout);
    EffectsLayout->addWidget(chkUnderline);
    auto *Sample = new QGroupBox(QStringLiteral("Sample"));
    lblSample = new QLabel(QStringLiteral("AaBbYyZz"));
    lblSample->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(Sample))->addWidget(lblSample);
    Choice->addWidget(Effects, 2, 0);
    Choice->addWidget(Sample, 2, 1, 1, 2);

    btnOK = new QPushButton(QStringLiteral("OK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    auto *Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(btnOK);
    Buttons->addWidget(btnCancel);
    auto *Form = new QVBoxLayout(this);
    Form->addLayout(Choice);
    Form->addLayout(Buttons);
    connect(btnOK, &QPushButton::clicked, this, &TFontForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFontForm::FillSizes(double MaxSize) {
    // standardSizes gives whole point sizes: with MaxSize 0 every one is kept, with 14 only those
    // up to 14.
    for (const int Size : QFontDatabase::standardSizes())
        if (MaxSize <= 0 || Size <= MaxSize)
            cboSize->addItem(QString::number(Size), Size);
}

void TFontForm::ShowCurrent() {
    // The list holds real families only: a substitute name stands for the one it gives.
    cboFamily->setCurrentFont(QFont(QFontInfo(FCurrent).family()));
    // FFamily starts as the list's own spelling, so Chosen has a listed name before anything is
    // typed.
    FFamily = cboFamily->currentText();
    cboStyle->setCurrentIndex(StyleIndex(FCurrent));
    // The offered size nearest the current one.
    int Nearest = 0;
    // A tie keeps the earlier entry, because only a strictly smaller distance moves Nearest.
    for (int I = 1; I < cboSize->count(); ++I)
        if (std::abs(cboSize->itemData(I).toInt() - FCurrent.pointSizeF()) <
            std::abs(cboSize->itemData(Nearest).toInt() - FCurrent.pointSizeF()))
            Nearest = I;
    cboSize->setCurrentIndex(Nearest);
    chkStrikeout->setChecked(FCurrent.strikeOut());
    chkUnderline->setChecked(FCurrent.underline());
}

void TFontForm::ShowSample() {
    lblSample->setFont(Chosen());
}

// A name that the list does not hold keeps the sample at the family named last.
void TFontForm::FamilyTyped(const QString &Text) {
    // MatchFixedString ignores case, so a name typed in other case selects the list's spelling,
    // which FFamily then holds.
    const int Listed = cboFamily->findText(Text, Qt::MatchFixedString);
    if (Listed < 0)
        return;
    FFamily = cboFamily->itemText(Listed);
    ShowSample();
}

void TFontForm::btnOKClick() {
    const QString Typed = cboFamily->currentText();
    // This is the same case-blind lookup as FamilyTyped, so whenever it succeeds, FFamily already
    // holds this name's listed spelling.
    if (cboFamily->findText(Typed, Qt::MatchFixedString) >= 0) {
        accept();
        return;
    }
    ui::MessageBeep(64);
    ui::MessageDlg(
        QStringLiteral("There is no font named \"%1\".  Choose a font from the list.").arg(Typed),
        ui::TMsgDlgType::mtError, ui::mbOK);
    // Focus goes back to the family field with its text selected, so typing replaces the unknown
    // name.
    cboFamily->setFocus();
    cboFamily->lineEdit()->selectAll();
}

QFont TFontForm::Chosen() const {
    // Starting from FCurrent keeps every property the form does not show.
    QFont Font = FCurrent;
    Font.setFamily(FFamily);
    Font.setItalic(cboStyle->currentIndex() & 1);
    Font.setBold(cboStyle->currentIndex() & 2);
    // Sizes come from the list as whole points, so a fractional starting size such as 10.5 becomes
    // the offered size ShowCurrent picked.
    Font.setPointSize(cboSize->currentData().toInt());
    Font.setStrikeOut(chkStrikeout->isChecked());
    Font.setUnderline(chkUnderline->isChecked());
    return Font;
}

} // namespace report
