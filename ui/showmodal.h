// Our own dialogs shown modally, ending in a modal result as the message boxes do.
#pragma once

class QDialog;

namespace ui {

// Runs Dialog's modal loop: mrOk when it was accepted (or ended with mrOk), else mrCancel,
// which the close box and Esc give too.
int ShowModal(QDialog &Dialog);

} // namespace ui
