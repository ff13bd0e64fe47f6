/*
 * Lists reminders in a column that grows with each add and is emptied when the window closes.
 * keys_ gets one entry for each row and none for a heading, so its size is the number of
 * reminders. A Show button only emits its row's key and leaves the rest to whoever is connected.
 */
#include "platform/reminder_window.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

t_reminder_window::t_reminder_window(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(tr("Reminders"));
    setWindowModality(Qt::NonModal);
    auto* layout = new QVBoxLayout(this);
    list_ = new QVBoxLayout;
    layout->addLayout(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
    layout->addWidget(buttons);
}

void t_reminder_window::add(const QString& summary, const std::vector<t_reminder_row>& rows) {
    // The heading is rich text, so a summary such as "a < b" must be escaped or it could be read
    // as markup.
    auto* heading = new QLabel(QStringLiteral("<b>%1</b>").arg(summary.toHtmlEscaped()), this);
    list_->addWidget(heading);
    for (const auto& r : rows) {
        auto* row = new QHBoxLayout;
        auto* text = new QLabel(r.text, this);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        auto* show = new QPushButton(tr("Show"), this);
        // The lambda holds its own copy, since a click comes long after the caller's rows may be
        // gone.
        const t_block_key key = r.key;
        connect(show, &QPushButton::clicked, this, [this, key] { emit show_requested(key); });
        row->addWidget(text, 1);
        row->addWidget(show);
        list_->addLayout(row);
        keys_.push_back(key);
    }
    show();
    raise();
}

void t_reminder_window::closeEvent(QCloseEvent* event) {
    // What the user has seen and closed is not listed again with the next reminder.
    clear();
    event->accept();
}

void t_reminder_window::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void t_reminder_window::clear() {
    // takeAt only detaches an item; the labels and buttons are children of the window and would
    // stay on it if not deleted here. A row's layout is itself the item, so its contents go first
    // and the last delete frees the layout.
    while (QLayoutItem* item = list_->takeAt(0)) {
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* inner = row->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        delete item->widget();
        delete item;
    }
    keys_.clear();
}

}  // namespace platform
