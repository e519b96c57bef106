// Labels placed at fixed positions, as the forms were laid out.
#pragma once

#include <QLabel>
#include <QRect>

namespace ui {

// A label centred within its bounds, text from the top.
QLabel *CentredLabel(QWidget *Parent, const QRect &Bounds);

} // namespace ui
