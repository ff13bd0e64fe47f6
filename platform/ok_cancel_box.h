#pragma once

#include <QDialogButtonBox>

class QPushButton;

namespace platform {

// The OK and Cancel buttons of one of the program's dialogs, with their standard icons, in a box
// that lays them out in the desktop's order. OK is the default button, Cancel never is. The
// buttons are plain push buttons: their clicks are connected by the dialog to its own handlers,
// so that OK takes the dialog's settings before the dialog ends.
class t_ok_cancel_box : public QDialogButtonBox {
public:
    explicit t_ok_cancel_box(QWidget* parent);

    QPushButton* ok() const { return ok_; }
    QPushButton* cancel() const { return cancel_; }

private:
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace platform
