// Whether the application has been asked to quit, for loops that process its events themselves
// and must then let the program end.
#pragma once

namespace ui {

// True once the application object has received its quit request; the watch begins with the
// first call.
bool Terminated();

// Tests stand in for the quit request, which would end every later modal loop of a test
// program.
void SetTerminatedForTest(bool Value);

} // namespace ui
