#pragma once

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace test_support {

// Closes every modal dialog that opens while it lives, remembering what the boxes said.
class dialog_closer {
public:
    dialog_closer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                if (auto* label = w->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                    texts << label->text();
                w->close();
            }
        });
        timer_.start(10);
    }
    QStringList texts;

private:
    QTimer timer_;
};

}  // namespace test_support
