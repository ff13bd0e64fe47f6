#pragma once

#include <vector>

#include <QString>
#include <QWidget>

#include "model/block_key.h"

class QVBoxLayout;

namespace platform {

// One line of the window: what it says and the block its Show button asks for.
struct t_reminder_row {
    QString text;
    t_block_key key;
};

// A plain, non-modal window of the program that lists reminders, each with a Show button, for
// desktops without a notification service. New reminders are added to those still listed.
class t_reminder_window : public QWidget {
    Q_OBJECT

public:
    explicit t_reminder_window(QWidget* parent = nullptr);

    // Lists a notification's lines under its summary and brings the window up.
    void add(const QString& summary, const std::vector<t_reminder_row>& rows);
    // The reminders listed, in order.
    int count() const { return static_cast<int>(keys_.size()); }

signals:
    void show_requested(const t_block_key& key);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Esc closes the window, as it closes the program's other windows.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void clear();

    QVBoxLayout* list_ = nullptr;
    std::vector<t_block_key> keys_;
};

}  // namespace platform
