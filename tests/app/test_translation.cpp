/*
 * Installs a translator that puts every text it is asked for in brackets, builds the application's
 * windows while it is in force, and collects the texts that lack the opening bracket. The order
 * matters: the translator goes in before a test creates a window and comes out after the test body
 * has destroyed it. A failed check prints the offending texts.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTranslator>
#include <gtest/gtest.h>

#include "app/dialogs/about_form.h"
#include "app/dialogs/go_to_date_form.h"
#include "app/dialogs/graphics_form.h"
#include "app/reminders/reminders_form.h"
#include "tests/app/test_window.h"
#include "tests/test_support.h"

namespace {

// A translation that marks every text it is asked for, so that a text the user sees unmarked
// did not go through it.
class marking_translator : public QTranslator {
public:
    QString translate(const char*, const char* source, const char*, int) const override {
        // "Open" becomes "[Open]"; context, disambiguation and plural count make no difference.
        return QStringLiteral("[%1]").arg(QString::fromUtf8(source));
    }
    // QTranslator counts as empty until it has loaded something, and installTranslator returns
    // false for an empty translator, so SetUp would fail without this.
    bool isEmpty() const override { return false; }
};

class Translation : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QCoreApplication::installTranslator(&translator)); }
    void TearDown() override { QCoreApplication::removeTranslator(&translator); }

    // Every caption, title, label and button text of a widget and its children that is not
    // marked.
    static QStringList unmarked(const QWidget& w) {
        QStringList texts;
        const auto check = [&](const QString& text, const QObject* o) {
            // An empty text passes, since a button without a caption has nothing to translate.
            if (!text.isEmpty() && !text.startsWith(QLatin1Char('[')))
                texts << o->objectName() + ": " + text;
        };
        if (w.isWindow()) check(w.windowTitle(), &w);
        for (const auto* b : w.findChildren<QAbstractButton*>()) check(b->text(), b);
        for (const auto* g : w.findChildren<QGroupBox*>()) check(g->title(), g);
        return texts;
    }

    marking_translator translator;
    test_support::temp_dir dir;
};

TEST_F(Translation, TheMenusAndTheFindBarSpeakThroughTheTranslator) {
    test_support::test_window form(dir.path());
    QStringList texts;
    for (const QMenu* menu : form.findChildren<QMenu*>()) {
        // Unlike an action's text below, an empty menu title is reported too.
        if (!menu->title().startsWith(QLatin1Char('['))) texts << menu->title();
        // Separators are actions with no text, hence the test for emptiness.
        for (const QAction* a : menu->actions())
            if (!a->text().isEmpty() && !a->text().startsWith(QLatin1Char('[')))
                texts << a->objectName() + ": " + a->text();
    }
    EXPECT_TRUE(texts.isEmpty()) << texts.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(form.FindBar()->query_line()->placeholderText().startsWith(QLatin1Char('[')));
    form.FormDestroy();
}

TEST_F(Translation, TheDialogsSpeakThroughTheTranslator) {
    t_display_settings settings;
    TGraphicsForm graphics(settings, nullptr);
    // The second call runs only when the check fails, to list the texts in the message.
    EXPECT_TRUE(unmarked(graphics).isEmpty()) << unmarked(graphics).join(", ").toStdString();
    TRemindersForm reminders(t_reminder_settings{}, nullptr);
    EXPECT_TRUE(unmarked(reminders).isEmpty()) << unmarked(reminders).join(", ").toStdString();
    TGoToDateForm go_to(QDate(2026, 12, 21), QDate(2026, 1, 1), QDate(2029, 12, 31));
    EXPECT_TRUE(go_to.windowTitle().startsWith(QLatin1Char('[')));
}

}  // namespace
