// Message boxes answered from a queue for a test's length; one that nothing answered fails it.
#pragma once

#include <gtest/gtest.h>

#include "ui/msgdlg.h"

class TAnsweredBoxes {
public:
    TAnsweredBoxes() {
        ui::testing::EnableHooks(true);
        ui::testing::Reset();
        ui::testing::TakeUnanswered();
    }
    ~TAnsweredBoxes() {
        for (const QString &What : ui::testing::TakeUnanswered())
            ADD_FAILURE() << What.toStdString() << " came up with no answer queued";
        ui::testing::Reset();
        ui::testing::EnableHooks(false);
    }
    TAnsweredBoxes(const TAnsweredBoxes &) = delete;
    TAnsweredBoxes &operator=(const TAnsweredBoxes &) = delete;
};
