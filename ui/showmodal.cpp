#include "ui/showmodal.h"

#include <QDialog>

#include "ui/msgdlg.h"

namespace ui {

// Dialogs that end themselves with done(mrOk) count as accepted.
static_assert(int{mrOk} == int{QDialog::Accepted});

int ShowModal(QDialog &Dialog) {
    return Dialog.exec() == QDialog::Accepted ? mrOk : mrCancel;
}

} // namespace ui
