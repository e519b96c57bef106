// Our own dialogs shown modally, ending in a modal result as the message boxes do.
#pragma once

class QDialog;

namespace ui {

// Runs Dialog's modal loop, centred on the screen of the window it belongs to: mrOk when it was
// accepted (or ended with mrOk), else mrCancel, which the close box and Esc give too. Each showing
// starts at the first field of the tab order. Enter presses the button that has the focus,
// elsewhere the button made default with setDefault, and nothing at all in a dialog without one.
// Afterwards the window it belongs to has the keyboard again.
int ShowModal(QDialog &Dialog);

} // namespace ui
