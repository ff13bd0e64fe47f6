// Names a screen reader says, and the keyboard's reach: every dialog's fields are named and Tab
// visits each of them, the menu items are named by their captions, the find bar's matches by
// their block and text.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyleOptionMenuItem>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/dialogs/about_form.h"
#include "app/dialogs/calendar_server_form.h"
#include "app/dialogs/font_dialog.h"
#include "app/dialogs/go_to_date_form.h"
#include "app/dialogs/graphics_form.h"
#include "app/dialogs/option_commands.h"
#include "app/find/find_bar.h"
#include "app/print/print_commands.h"
#include "app/reminders/reminders_form.h"
#include "app/window/shown_keys_menu.h"
#include "messages/mess_list.h"
#include "platform/block_words.h"
#include "tests/app/test_window.h"
#include "tests/messages/ical_helpers.h"
#include "tests/test_support.h"

namespace {

// The roles of what a user fills in or presses.
bool is_field(QAccessible::Role role) {
    switch (role) {
        case QAccessible::EditableText:
        case QAccessible::ComboBox:
        case QAccessible::SpinBox:
        case QAccessible::List:
        case QAccessible::Table:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::Button:
        case QAccessible::Slider:
            return true;
        default:
            return false;
    }
}

// The fields under iface, with what a screen reader calls them.
void fields(QAccessibleInterface* iface, std::vector<std::pair<QAccessibleInterface*, QString>>& out) {
    if (!iface) return;
    const QAccessible::State s = iface->state();
    if (s.invisible) return;
    if (is_field(iface->role()) && iface->object()) out.emplace_back(iface, iface->text(QAccessible::Name));
    // The cells of a list or a table are its data, named by it.
    if (iface->role() == QAccessible::List || iface->role() == QAccessible::Table) return;
    for (int i = 0; i < iface->childCount(); ++i) fields(iface->child(i), out);
}

// The widgets Tab stops at, as Qt decides it: of a group of radio buttons only the one that is
// checked, the arrow keys moving between them.
std::set<QWidget*> tab_stops(QWidget& window) {
    std::set<QWidget*> out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) ||
            w->focusProxy() || w->window() != &window)
            continue;
        if (auto* radio = qobject_cast<QRadioButton*>(w);
            radio && radio->autoExclusive() && !radio->isChecked())
            continue;
        out.insert(w);
    }
    return out;
}

std::string describe(QWidget* w) {
    return std::string(w->metaObject()->className()) + " " + w->objectName().toStdString();
}

// Tab from the first field visits every stop and comes back round. A field with parts of its
// own (the hours and minutes of a time) takes a Tab for each part.
void expect_tab_visits_every_stop(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const std::set<QWidget*> stops = tab_stops(window);
    ASSERT_FALSE(stops.empty());
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr) << "nothing has the focus when the dialog opens";
    std::vector<QWidget*> visited{first};
    for (std::size_t i = 0; i < 4 * stops.size() + 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
        if (visited.back() == first) break;
    }
    std::string order;
    for (QWidget* w : visited) order += "\n  " + describe(w);
    EXPECT_EQ(visited.back(), first) << "Tab does not come back round; it went" << order;
    std::set<QWidget*> seen(visited.begin(), visited.end());
    for (QWidget* w : stops)
        EXPECT_TRUE(seen.count(w)) << "Tab never reaches " << describe(w) << "; it went" << order;
}

struct t_dialog_case {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

class DialogNames : public testing::TestWithParam<t_dialog_case> {};

TEST_P(DialogNames, EveryFieldIsNamedAndTabReachesIt) {
    std::unique_ptr<QWidget> dialog = GetParam().make();
    dialog->show();
    std::vector<std::pair<QAccessibleInterface*, QString>> found;
    fields(QAccessible::queryAccessibleInterface(dialog.get()), found);
    ASSERT_FALSE(found.empty());
    for (const auto& [iface, name] : found)
        EXPECT_FALSE(name.trimmed().isEmpty())
            << "a " << iface->object()->metaObject()->className() << " named \""
            << iface->object()->objectName().toStdString() << "\" has no accessible name";
    expect_tab_visits_every_stop(*dialog);
}

t_display_settings graphics_settings;

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogNames,
    testing::Values(
        t_dialog_case{"About", [] { return std::make_unique<TAboutForm>(std::string()); }},
        t_dialog_case{"GoToDate",
                      [] {
                          return std::make_unique<TGoToDateForm>(
                              QDate(2027, 1, 5), QDate(2026, 1, 1), QDate(2029, 12, 31));
                      }},
        t_dialog_case{"Graphics",
                      [] { return std::make_unique<TGraphicsForm>(graphics_settings); }},
        t_dialog_case{"Reminders",
                      [] { return std::make_unique<TRemindersForm>(t_reminder_settings{}); }},
        t_dialog_case{"CalendarServer",
                      [] {
                          return std::make_unique<t_calendar_server_form>(t_sync_settings{});
                      }},
        t_dialog_case{"Fonts", [] { return std::make_unique<t_font_dialog>(); }},
        // The one-line prompts (Expiry Days, a calendar's name) are the toolkit's own dialog.
        t_dialog_case{"Prompt",
                      [] {
                          auto d = std::make_unique<QInputDialog>();
                          d->setInputMode(QInputDialog::TextInput);
                          d->setLabelText(QString::fromLatin1(expiry_prompt));
                          return d;
                      }}),
    [](const testing::TestParamInfo<t_dialog_case>& param) { return std::string(param.param.name); });

// Reads what a menu draws for one of its items.
class menu_option_reader : public t_shown_keys_menu {
public:
    static QString drawn_text(const QMenu& menu, const QAction* action) {
        QStyleOptionMenuItem option;
        const auto* shown = dynamic_cast<const t_shown_keys_menu*>(&menu);
        if (!shown) return {};
        (shown->*(&menu_option_reader::initStyleOption))(&option, action);
        return option.text;
    }
};

// A caption without its mnemonic markers, as Qt shows it: "&&" is a plain "&".
QString plain_caption(QString caption) {
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return caption;
}

// Every item of every menu is named by its caption alone, as a screen reader reads it: no
// mnemonic marker, no tab, and no key of another item in it; the messages font's item still
// shows the Ctrl+M that belongs to the Month level, without taking it.
TEST(MenuNames, EachItemIsNamedByItsCaption) {
    test_support::temp_dir dir;
    test_support::test_window form(dir.path());
    form.show();
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form.menuBar());
    ASSERT_NE(bar, nullptr);
    int items = 0;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* menu) {
        for (int i = 0; i < menu->childCount(); ++i) {
            QAccessibleInterface* item = menu->child(i);
            if (!item) continue;
            if (item->role() == QAccessible::MenuItem && item->object()) {
                auto* action = qobject_cast<QAction*>(item->object());
                ASSERT_NE(action, nullptr);
                if (action->isSeparator()) continue;
                ++items;
                const QString name = item->text(QAccessible::Name);
                EXPECT_EQ(name, plain_caption(action->text())) << action->objectName().toStdString();
                EXPECT_FALSE(name.contains(QLatin1Char('\t'))) << name.toStdString();
                EXPECT_FALSE(name.contains(QStringLiteral("Ctrl"))) << name.toStdString();
            }
            walk(item);
        }
    };
    walk(bar);
    EXPECT_GT(items, 30);

    QAction* messages = form.action("MessagesFontItm");
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(plain_caption(messages->text()), "Messages...");
    EXPECT_TRUE(messages->shortcuts().isEmpty());
    QMenu* fonts = form.action("SetFontsItm")->menu();
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(menu_option_reader::drawn_text(*fonts, messages),
              "&Messages...\t" + QKeySequence(Qt::CTRL | Qt::Key_M).toString(QKeySequence::NativeText));
    // The titles font's own key is drawn as before, once.
    const QString titles = menu_option_reader::drawn_text(*fonts, form.action("TitlesFontItm"));
    EXPECT_EQ(titles.count(QLatin1Char('\t')), 1) << titles.toStdString();
}

// The find bar's line and list are named, and each match is named by its block in words and its
// text, the newest message of a shared block first.
TEST(FindBarNames, MatchesAreNamedByTheirBlockAndText) {
    test_support::fixed_clock clock{{2027, 2, 10, 12, 5, 0, 0}};
    const t_mess_list list = ical_test::list_of({
        {{2027, 3, 9, 9, 30}, "Dentist again"},
        {{2027, 1, 5, 10, 15}, "Dentist"},
    });
    QWidget window;
    auto* bar = new t_find_bar(&window);
    bar->set_messages(list);
    window.resize(400, 300);
    window.show();
    bar->open();
    QTest::keyClicks(bar->query_line(), QStringLiteral("dentist"));
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(bar->query_line())
                     ->text(QAccessible::Name)
                     .isEmpty());
    auto* view = bar->findChild<QListView*>(QStringLiteral("FindMatches"));
    ASSERT_NE(view, nullptr);
    QAccessibleInterface* matches = QAccessible::queryAccessibleInterface(view);
    EXPECT_FALSE(matches->text(QAccessible::Name).isEmpty());
    QStringList names;
    for (int i = 0; i < matches->childCount(); ++i) {
        QAccessibleInterface* cell = matches->child(i);
        if (cell && cell->role() == QAccessible::ListItem) names << cell->text(QAccessible::Name);
    }
    EXPECT_EQ(names, (QStringList{platform::block_words({2027, 1, 5, 10, 15}) + ": Dentist",
                                  platform::block_words({2027, 3, 9, 9, 30}) + ": Dentist again"}));
}

bool is_print_button(QWidget* w) {
    auto* b = qobject_cast<QToolButton*>(w);
    return b && b->defaultAction() &&
           b->defaultAction()->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print");
}

// The keys of an open print preview; print_dialogs counts the print dialogs they opened.
void check_preview_keys(QPrintPreviewDialog& preview, const int& print_dialogs) {
    // Each key that prints opens a print dialog, which the closer ends; the preview is then the
    // active window again.
    const auto printed = [&](int count) {
        if (!QTest::qWaitFor([&] {
                return print_dialogs == count && QApplication::activeModalWidget() == &preview;
            }, 10000))
            return false;
        preview.activateWindow();
        return QTest::qWaitForWindowActive(&preview);
    };
    // Wide enough for the whole toolbar; a narrower one keeps the rest behind its last button,
    // which opens them as a menu.
    preview.resize(1400, 700);
    preview.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    QPrintPreviewWidget* page = preview.findChild<QPrintPreviewWidget*>();
    ASSERT_NE(page, nullptr);
    const auto on_page = [page] {
        QWidget* f = QApplication::focusWidget();
        return f && (f == page || page->isAncestorOf(f));
    };
    ASSERT_TRUE(QTest::qWaitFor(on_page)) << "the page has no focus when the preview opens";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(printed(1)) << "Enter on the page does not print";

    // Tab goes round every button and field and back to the page.
    page->setFocus();
    ASSERT_TRUE(QTest::qWaitFor(on_page));
    std::set<QWidget*> seen;
    QWidget* print_button = nullptr;
    bool left_page = false;
    for (int i = 0; i < 60 && !(left_page && on_page()); ++i) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen.insert(QApplication::focusWidget());
        if (is_print_button(QApplication::focusWidget())) print_button = QApplication::focusWidget();
        left_page = left_page || !on_page();
    }
    EXPECT_TRUE(on_page());
    for (QToolButton* b : preview.findChildren<QToolButton*>()) {
        if (b->isVisibleTo(&preview) && b->isEnabled()) {
            EXPECT_TRUE(seen.count(b)) << b->toolTip().toStdString() << " is not reached by Tab";
        }
    }
    // Enter on the page, where Tab came back to, prints too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(printed(2));
    ASSERT_NE(print_button, nullptr) << "Tab never reaches the Print button";
    print_button->setFocus();
    QTest::keyClick(print_button, Qt::Key_Return);
    ASSERT_TRUE(printed(3)) << "Enter on the Print button does not print";

    // Ctrl+P prints from the page number field as from anywhere else.
    QLineEdit* number = preview.findChild<QLineEdit*>();
    ASSERT_NE(number, nullptr);
    number->setFocus();
    QTest::keyClick(number, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(printed(4)) << "Ctrl+P does not print";
}

// The print preview is worked from the keyboard: Enter on the page it opens with prints, Tab
// reaches every one of its buttons, Enter on the Print button and Ctrl+P anywhere print too.
TEST(PrintPreviewKeys, PrintIsReachedAndPressedFromTheKeyboard) {
    const t_print_dialogs standard = standard_print_dialogs(nullptr);
    QPrinter printer(QPrinter::HighResolution);
    int print_dialogs = 0;
    // Each print dialog is counted and closed as soon as it shows.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QPrintDialog*>(w);
            if (!d || !d->isVisible()) continue;
            ++print_dialogs;
            d->reject();
        }
    });
    closer.start(10);
    // The checks run once the preview shows; it is closed after them, however they end.
    bool checked = false;
    QTimer opened;
    QObject::connect(&opened, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(w);
            if (!preview || !preview->isVisible() || checked) continue;
            checked = true;
            opened.stop();
            check_preview_keys(*preview, print_dialogs);
            preview->reject();
        }
    });
    opened.start(20);
    t_print_layout layout = t_print_layout::view;
    standard.preview(printer, layout, [](QPrinter&) {});
    EXPECT_TRUE(checked);
    EXPECT_EQ(print_dialogs, 4);
}

}  // namespace
