// Whose a new window is: the desktop keeps it with that window, above it and centred on it.
#pragma once

class QWidget;

namespace ui {

// The modal window open on top, else the active window while it is shown, else the program's
// main window. Just after a modal window opens or closes the desktop may not have moved the
// keyboard yet, and a box without an owner would belong to no window the user sees.
QWidget *NewWindowOwner();
// The program's main window, until it goes.
void SetMainWindow(QWidget *Window);

} // namespace ui
