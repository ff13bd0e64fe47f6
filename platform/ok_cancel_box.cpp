/*
 * Creates a dialog's OK and Cancel buttons and hands them to the button box, whose accept and
 * reject roles decide their order on the desktop.
 */
#include "platform/ok_cancel_box.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QStyle>

namespace platform {

// parent must not be null, as its style supplies both icons.
t_ok_cancel_box::t_ok_cancel_box(QWidget* parent)
    : QDialogButtonBox(parent),
      ok_(new QPushButton(parent->style()->standardIcon(QStyle::SP_DialogOkButton),
                          QCoreApplication::translate("t_ok_cancel_box", "&OK"), parent)),
      cancel_(new QPushButton(parent->style()->standardIcon(QStyle::SP_DialogCancelButton),
                              QCoreApplication::translate("t_ok_cancel_box", "&Cancel"), parent)) {
    setObjectName(QStringLiteral("Buttons"));
    ok_->setObjectName(QStringLiteral("OKBitBtn"));
    ok_->setDefault(true);
    cancel_->setObjectName(QStringLiteral("BitBtn2"));
    // Otherwise Cancel would become the default button whenever it had the focus.
    cancel_->setAutoDefault(false);
    addButton(ok_, QDialogButtonBox::AcceptRole);
    addButton(cancel_, QDialogButtonBox::RejectRole);
}

}  // namespace platform
