#include <map>
#include <memory>
#include <string>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/app/test_window.h"
#include "tests/test_support.h"

namespace {

using test_support::fixed_clock;
using test_support::temp_dir;

// The letter after the caption's single '&', lower case; 0 when it has none.
QChar mnemonic(const QString& caption) {
    const QString text = caption.section(QLatin1Char('\t'), 0, 0);
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return QChar();
}

// Every item of the menu that a user can reach must carry a letter of its own there: two items
// with one letter make Alt and that letter pick neither at once. needs_one: each item has one.
void expect_unique_mnemonics(const QString& where, const QStringList& captions, bool needs_one) {
    std::map<QChar, QString> taken;
    for (const QString& caption : captions) {
        const QChar m = mnemonic(caption);
        if (m.isNull()) {
            EXPECT_FALSE(needs_one) << where.toStdString() << ": \"" << caption.toStdString()
                                    << "\" has no mnemonic";
            continue;
        }
        const auto [at, fresh] = taken.emplace(m, caption);
        EXPECT_TRUE(fresh) << where.toStdString() << ": \"" << caption.toStdString()
                           << "\" and \"" << at->second.toStdString() << "\" share '"
                           << QString(m).toStdString() << "'";
    }
}

// The captions of the items, without separators.
QStringList captions_of(const QList<QAction*>& actions) {
    QStringList captions;
    for (const QAction* a : actions)
        if (!a->isSeparator() && !a->text().isEmpty()) captions << a->text();
    return captions;
}

void walk(const QString& where, const QMenu& menu, int& menus) {
    ++menus;
    expect_unique_mnemonics(where, captions_of(menu.actions()), true);
    for (const QAction* a : menu.actions())
        if (a->menu() != nullptr) walk(where + " > " + a->text(), *a->menu(), menus);
}

class MenuMnemonics : public testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<test_support::test_window>(dir.path());
        form->show();
    }
    void TearDown() override {
        if (form && !form->is_closed()) form->close();
        form.reset();
    }

    fixed_clock clock{{2026, 12, 20, 10, 7, 0, 0}};
    temp_dir dir;
    std::unique_ptr<test_support::test_window> form;
};

TEST_F(MenuMnemonics, EveryMenuOfTheWindowGivesEachItemALetterOfItsOwn) {
    const QMenuBar* bar = form->menuBar();
    expect_unique_mnemonics(QStringLiteral("menu bar"), captions_of(bar->actions()), true);
    int menus = 0;
    for (const QAction* a : bar->actions()) {
        ASSERT_NE(a->menu(), nullptr) << a->text().toStdString();
        walk(a->text(), *a->menu(), menus);
    }
    // File, Edit, Level, Options with its Fonts and Colors, Help: all of them were walked.
    EXPECT_GE(menus, 7);
}

TEST_F(MenuMnemonics, TheEditLinesOwnMenuGivesNoLetterTwice) {
    // The menu goes once it closes: its captions are read while it is open.
    QStringList items;
    QTimer::singleShot(0, [&] {
        for (QMenu* m : form->findChildren<QMenu*>(QStringLiteral("MessageEditMenu"))) {
            items = captions_of(m->actions());
            m->close();
        }
    });
    form->MessageEdit()->setVisible(true);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4),
                            form->MessageEdit()->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(form->MessageEdit(), &event);
    ASSERT_FALSE(items.isEmpty());
    expect_unique_mnemonics(QStringLiteral("edit line"), items, false);
}

TEST(MnemonicOf, ReadsTheLetterAfterASingleAmpersand) {
    const struct {
        const char* caption;
        char letter;
    } rows[] = {{"E&xit", 'x'},      {"Export P&DF...", 'd'}, {"&Messages...\tCtrl+M", 'm'},
                {"Fish && &Chips", 'c'}, {"Fish && Chips", 0},   {"No letter", 0}};
    for (const auto& r : rows)
        EXPECT_EQ(mnemonic(QString::fromLatin1(r.caption)), QChar(r.letter)) << r.caption;
}

}  // namespace
