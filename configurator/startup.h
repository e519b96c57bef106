// The program's start-up and shut-down: units, application names, forms, splash, loop.
#pragma once

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tolbrane {

// The tick count when the splash hold began; 0 until then.
extern uint32_t StartTick;
inline constexpr uint32_t SplashHoldTicks = 3000;

// The units' own initialisation; runs before anything else of the program.
void InitializeUnits();

// The forms of the run, created in their fixed order (the main window first, which reads the
// settings and the command line before any other form exists) and destroyed newest first.
class TForms {
public:
    // Arguments: the command-line words after the program's path.
    explicit TForms(const QStringList &Arguments);
    ~TForms();
    TForms(const TForms &) = delete;
    TForms &operator=(const TForms &) = delete;

private:
    struct TOwned {
        std::unique_ptr<QWidget> Form;
        std::function<void()> Forget; // clears the form's global reference
    };
    template <class T, class... TArgs> void Create(T *&Global, TArgs &&...Args);
    void DestroyAll();

    std::vector<TOwned> FForms;
};

// Shows the splash window, holds it for SplashHoldTicks of tick time while the program's
// events are processed, then hides it for good.
void ShowSplash();

// Everything after the units' initialisation, on the running application object: names,
// forms, splash and the message loop; returns the loop's result once the main window closed.
int RunProgram(const QStringList &Arguments);

// A test's Hook is called with each form right after its creation.
void SetFormCreatedHookForTest(std::function<void(QWidget *Form)> Hook);

} // namespace tolbrane
