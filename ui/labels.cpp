/*
 * Makes a child label at the given geometry, its text centred across and set at the top.
 */
#include "ui/labels.h"

namespace ui {

QLabel *CentredLabel(QWidget *Parent, const QRect &Bounds) {
    auto *Label = new QLabel(Parent);
    Label->setGeometry(Bounds);
    Label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return Label;
}

} // namespace ui
