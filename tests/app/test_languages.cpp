// The program in the user's language: the translations are whole, and the window, its menus and
// its dialogs speak German, French or English, each menu with a key of its own for every item.

#include <map>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "app/dialogs/go_to_date_form.h"
#include "app/reminders/reminders_form.h"
#include "tests/app/test_window.h"
#include "tests/test_support.h"

namespace {

using test_support::scoped_translation;
using test_support::temp_dir;

const QString source_dir = QStringLiteral(VELLAMOOR_SOURCE_DIR);

// One message of a translation file.
struct t_entry {
    QString context;
    QString source;
    bool finished = false;
    QStringList forms;  // the translation, or each of its plural forms
};

std::vector<t_entry> read_ts(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    std::vector<t_entry> entries;
    QXmlStreamReader x(&file);
    QString context;
    while (x.readNextStartElement()) {
        if (x.name() == QLatin1String("TS")) continue;
        if (x.name() != QLatin1String("context")) {
            x.skipCurrentElement();
            continue;
        }
        while (x.readNextStartElement()) {
            if (x.name() == QLatin1String("name")) {
                context = x.readElementText();
            } else if (x.name() == QLatin1String("message")) {
                t_entry e;
                e.context = context;
                while (x.readNextStartElement()) {
                    if (x.name() == QLatin1String("source")) {
                        e.source = x.readElementText();
                    } else if (x.name() == QLatin1String("translation")) {
                        e.finished = x.attributes().value(QLatin1String("type")).isEmpty();
                        // Either the text itself or one numerusform per plural form.
                        QString text;
                        bool numerus = false;
                        while (!x.atEnd()) {
                            x.readNext();
                            if (x.isEndElement()) break;
                            if (x.isCharacters()) text += x.text();
                            if (x.isStartElement()) {
                                numerus = true;
                                e.forms << x.readElementText();
                            }
                        }
                        if (!numerus) e.forms << text;
                    } else {
                        x.skipCurrentElement();
                    }
                }
                entries.push_back(e);
            } else {
                x.skipCurrentElement();
            }
        }
    }
    return x.hasError() ? std::vector<t_entry>{} : entries;
}

// The place markers of a text: %1 .. %9 and %n.
std::set<QString> markers(const QString& text) {
    std::set<QString> found;
    static const QRegularExpression marker(QStringLiteral("%[1-9n]"));
    for (const QRegularExpressionMatch& m : marker.globalMatch(text)) found.insert(m.captured());
    return found;
}

bool has_mnemonic(const QString& text) {
    return QString(text).remove(QStringLiteral("&&")).contains(QLatin1Char('&'));
}

// The translation files brought up to date with the sources, in a copy: every text the program
// shows is there, translated, with the place markers of its source and a key letter where the
// source has one.
TEST(Languages, TheTranslationsAreWhole) {
    temp_dir copy;
    const QDir translations(source_dir + QStringLiteral("/translations"));
    const QStringList files = translations.entryList({QStringLiteral("vellamoor_*.ts")});
    for (const char* language : {"de", "fr"})
        EXPECT_TRUE(files.contains(QStringLiteral("vellamoor_%1.ts").arg(QLatin1String(language))))
            << language;
    for (const QString& f : files)
        ASSERT_TRUE(QFile::copy(translations.filePath(f),
                                QString::fromStdString(copy.file(f.toStdString()))));
    QProcess update;
    update.setProcessChannelMode(QProcess::MergedChannels);
    update.start(QStringLiteral("bash"), {source_dir + QStringLiteral("/scripts/translations"),
                                          QStringLiteral("--into"),
                                          QString::fromStdString(copy.path())});
    ASSERT_TRUE(update.waitForFinished(120000));
    ASSERT_EQ(update.exitCode(), 0) << update.readAll().toStdString();

    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        const std::vector<t_entry> entries = read_ts(QString::fromStdString(copy.file(f.toStdString())));
        ASSERT_FALSE(entries.empty());
        QStringList faults;
        for (const t_entry& e : entries) {
            const QString where = e.context + QStringLiteral(": \"") + e.source + QStringLiteral("\"");
            if (!e.finished || e.forms.isEmpty()) {
                faults << where + QStringLiteral(" is not translated");
                continue;
            }
            for (const QString& form : e.forms) {
                if (form.isEmpty()) faults << where + QStringLiteral(" has an empty form");
                for (const QString& m : markers(e.source))
                    if (!form.contains(m)) faults << where + QStringLiteral(" loses ") + m;
                if (has_mnemonic(e.source) != has_mnemonic(form))
                    faults << where + QStringLiteral(" and \"") + form +
                                  QStringLiteral("\" differ in their key letter");
            }
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// The key letters of a menu's items, which must all differ, every item having one.
QStringList mnemonic_faults(const QMenu& menu) {
    QStringList faults;
    std::map<QChar, QString> used;
    for (const QAction* a : menu.actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        const QString text = a->text().section(QLatin1Char('\t'), 0, 0);
        const int at = QString(text).replace(QStringLiteral("&&"), QStringLiteral("__")).indexOf(
            QLatin1Char('&'));
        if (at < 0 || at + 1 >= text.size()) {
            faults << menu.title() + QStringLiteral(" > ") + text + QStringLiteral(": no key");
            continue;
        }
        const QChar key = text.at(at + 1).toLower();
        if (used.count(key))
            faults << menu.title() + QStringLiteral(" > ") + text + QStringLiteral(" and ") +
                          used[key] + QStringLiteral(" share ") + key;
        else
            used[key] = text;
    }
    return faults;
}

struct t_language {
    QLocale locale;
    QStringList menu_titles;
};

class LanguagesWindow : public testing::TestWithParam<t_language> {};

// Every menu of the window in each language: the titles in that language, each item with a key
// letter of its own within its menu, the menu bar's titles too.
TEST_P(LanguagesWindow, EveryMenuHasItsOwnKeyForEachItem) {
    const scoped_translation language(GetParam().locale);
    temp_dir dir;
    test_support::test_window form(dir.path());
    QMenuBar* bar = form.menuBar();
    QStringList titles;
    QMenu bar_items;
    for (QAction* a : bar->actions()) {
        titles << a->text();
        bar_items.addAction(a->text());
    }
    EXPECT_EQ(titles, GetParam().menu_titles);
    QStringList faults = mnemonic_faults(bar_items);
    for (const QMenu* menu : form.findChildren<QMenu*>()) faults << mnemonic_faults(*menu);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    form.FormDestroy();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LanguagesWindow,
    testing::Values(
        t_language{QLocale(QLocale::English, QLocale::UnitedStates),
                   {"&File", "&Edit", "&Level", "&Options", "&Help"}},
        t_language{QLocale(QLocale::German, QLocale::Germany),
                   {"&Datei", "&Bearbeiten", "&Ebene", "&Optionen", "&Hilfe"}},
        t_language{QLocale(QLocale::French, QLocale::France),
                   {"&Fichier", QString::fromUtf8("\xC3\x89&dition"), "&Niveau", "&Options",
                    "&Aide"}}),
    [](const testing::TestParamInfo<t_language>& param) {
        return QLocale::languageToCode(param.param.locale.language()).toStdString();
    });

// Under a German locale the window, the find bar, a dialog of the program's and Qt's own
// buttons speak German, and the titles of the picture too.
TEST(Languages, TheWindowAndItsDialogsSpeakGerman) {
    const scoped_translation german(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(german.program_translated());
    ASSERT_TRUE(german.qt_translated());
    temp_dir dir;
    test_support::test_window form(dir.path());
    const auto item = [&form](const char* name) {
        return form.findChild<QAction*>(QString::fromLatin1(name))->text();
    };
    EXPECT_EQ(item("FindItm"), "&Suchen...");
    EXPECT_EQ(item("GoToDateItm"), "Zu &Datum gehen...");
    EXPECT_EQ(item("WeekStartsLocaleItm"), "Wie in der &Region (Montag)");
    EXPECT_EQ(form.FindBar()->query_line()->placeholderText(), "Nachrichten suchen");
    EXPECT_EQ(years_title(), "Jahre");
    EXPECT_EQ(short_month_name(3), QLocale().monthName(3, QLocale::ShortFormat).toStdString());
    form.FormDestroy();

    TRemindersForm reminders(t_reminder_settings{}, nullptr);
    EXPECT_EQ(reminders.windowTitle(), "Erinnerungen");
    QStringList texts;
    for (const QAbstractButton* b : reminders.findChildren<QAbstractButton*>()) texts << b->text();
    for (const QGroupBox* g : reminders.findChildren<QGroupBox*>()) texts << g->title();
    for (const char* text : {"An Nachrichten &erinnern, solange Vellamoor läuft", "&Abbrechen",
                             "Viertelstunden und Stunden"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text << " in "
                                                             << texts.join(", ").toStdString();

    TGoToDateForm go_to(QDate(2026, 12, 21), QDate(2026, 1, 1), QDate(2029, 12, 31));
    EXPECT_EQ(go_to.windowTitle(), "Zu Datum gehen");
    EXPECT_EQ(go_to.Buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
              "Abbrechen");
}

// In English nothing is loaded: the texts are the program's own, as they have always been.
TEST(Languages, EnglishNeedsNoTranslation) {
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale::c()}) {
        SCOPED_TRACE(locale.name().toStdString());
        const t_translations english(locale, VELLAMOOR_BUILD_DIR "/");
        EXPECT_FALSE(english.program_translated());
        EXPECT_FALSE(english.qt_translated());
        EXPECT_EQ(QCoreApplication::translate("t_window_actions", "&File"), "&File");
    }
    // A language without a translation of its own leaves the texts English too.
    const t_translations finnish(QLocale(QLocale::Finnish, QLocale::Finland), VELLAMOOR_BUILD_DIR "/");
    EXPECT_FALSE(finnish.program_translated());
    EXPECT_EQ(QCoreApplication::translate("t_window_actions", "&File"), "&File");
}

}  // namespace
