#include "app/window/series_question.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "app/window/window_dialogs.h"

namespace {

QString tr(const char* text) { return QApplication::translate("t_series_question", text); }

}  // namespace

std::optional<t_series_part> ask_series_part(t_window_dialogs& dialogs, QWidget& parent,
                                             bool deletion, bool this_one_allowed,
                                             const QString& text) {
    QMessageBox box(&parent);
    box.setObjectName(QStringLiteral("SeriesQuestion"));
    box.setWindowTitle(QApplication::applicationName());
    box.setIcon(QMessageBox::Question);
    box.setText((deletion ? tr("\"%1\" repeats. Delete which of its occurrences?")
                          : tr("\"%1\" repeats. Change which of its occurrences?"))
                    .arg(text));
    QPushButton* this_one = nullptr;
    if (this_one_allowed) {
        this_one = box.addButton(tr("&Only This One"), QMessageBox::AcceptRole);
        this_one->setObjectName(QStringLiteral("ThisOneButton"));
    }
    QPushButton* following = box.addButton(tr("This and &Following"), QMessageBox::AcceptRole);
    following->setObjectName(QStringLiteral("FollowingButton"));
    QPushButton* all = box.addButton(tr("&All"), QMessageBox::AcceptRole);
    all->setObjectName(QStringLiteral("AllButton"));
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    box.setEscapeButton(cancel);
    box.setDefaultButton(this_one ? this_one : following);
    dialogs.run(box);
    const QAbstractButton* chosen = box.clickedButton();
    if (chosen && chosen == this_one) return t_series_part::this_one;
    if (chosen == following) return t_series_part::following;
    if (chosen == all) return t_series_part::all;
    return std::nullopt;
}
