/*
 * Builds a message box, runs it through the window's dialogs and turns the button clicked into a
 * t_series_part. No value means that no part was chosen, so the caller has nothing to carry out.
 */
#include "app/window/series_question.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "app/window/window_dialogs.h"

namespace {

// The texts of the question, in the user's language.
struct texts {
    // Gives the free function below a tr() whose texts are looked up under the context
    // t_series_question; translations are tied to that name.
    Q_DECLARE_TR_FUNCTIONS(t_series_question)
};

}  // namespace

std::optional<t_series_part> ask_series_part(t_window_dialogs& dialogs, QWidget& parent,
                                             bool deletion, bool this_one_allowed,
                                             const QString& text) {
    QMessageBox box(&parent);
    box.setObjectName(QStringLiteral("SeriesQuestion"));
    box.setWindowTitle(QApplication::applicationName());
    box.setIcon(QMessageBox::Question);
    box.setText((deletion ? texts::tr("\"%1\" repeats. Delete which of its occurrences?")
                          : texts::tr("\"%1\" repeats. Change which of its occurrences?"))
                    .arg(text));
    // Stays null when a single occurrence may not be chosen; the default button and the test of
    // the answer both depend on that.
    QPushButton* this_one = nullptr;
    if (this_one_allowed) {
        this_one = box.addButton(texts::tr("&Only This One"), QMessageBox::AcceptRole);
        this_one->setObjectName(QStringLiteral("ThisOneButton"));
    }
    QPushButton* following = box.addButton(texts::tr("This and &Following"), QMessageBox::AcceptRole);
    following->setObjectName(QStringLiteral("FollowingButton"));
    QPushButton* all = box.addButton(texts::tr("&All"), QMessageBox::AcceptRole);
    all->setObjectName(QStringLiteral("AllButton"));
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // Esc and closing the box count as Cancel and end in no value.
    box.setEscapeButton(cancel);
    box.setDefaultButton(this_one ? this_one : following);
    dialogs.run(box);
    const QAbstractButton* chosen = box.clickedButton();
    // The test for null matters when this_one was not offered: without it, a box that ended with
    // no button clicked would compare null with null and answer this_one.
    if (chosen && chosen == this_one) return t_series_part::this_one;
    if (chosen == following) return t_series_part::following;
    if (chosen == all) return t_series_part::all;
    return std::nullopt;
}
