#include "app/print/preview_keys.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QShortcut>
#include <QToolButton>

namespace {

bool is_enter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Enter on a tool button presses it, as Space does; Enter on the page itself prints, as the
// default button of a dialog would.
class t_enter_presses : public QObject {
public:
    t_enter_presses(QObject* parent, QAction* print) : QObject(parent), print_(print) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!is_enter(event)) return false;
        if (auto* button = qobject_cast<QToolButton*>(watched)) {
            button->click();
            return true;
        }
        // Anything else it watches is the page or a part of it.
        if (print_) {
            print_->trigger();
            return true;
        }
        return false;
    }

private:
    QAction* print_;
};

// The preview's own Print command, by the caption Qt gives it in the user's language. The
// caption is Qt's text, which Qt's own translations translate; the context is named apart so
// that it is not taken for one of this program's texts.
QAction* print_action(QPrintPreviewDialog& dialog) {
    const char* const qt_context = "QPrintPreviewDialog";
    const QString print = QCoreApplication::translate(qt_context, "Print");
    for (QAction* a : dialog.findChildren<QAction*>())
        if (a->text() == print) return a;
    return nullptr;
}

}  // namespace

void make_preview_keyboard_friendly(QPrintPreviewDialog& dialog) {
    QAction* print = print_action(dialog);
    auto* enter = new t_enter_presses(&dialog, print);
    for (QToolButton* b : dialog.findChildren<QToolButton*>()) {
        // The toolbar's buttons take no focus of their own; each becomes a Tab stop.
        b->setFocusPolicy(Qt::StrongFocus);
        b->installEventFilter(enter);
    }
    for (QPrintPreviewWidget* page : dialog.findChildren<QPrintPreviewWidget*>()) {
        page->installEventFilter(enter);
        for (QWidget* part : page->findChildren<QWidget*>()) part->installEventFilter(enter);
    }
    if (!print) return;
    auto* shortcut = new QShortcut(QKeySequence::Print, &dialog);
    QObject::connect(shortcut, &QShortcut::activated, print, &QAction::trigger);
}
