// The installed program in the user's language: its command line, and its window's dialogs under
// a real window manager, in German and French; in English exactly its own texts.

#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "tests/test_support.h"
#include "tests/x_program.h"
#include "tests/x_session.h"

namespace {

using test_support::install_program;
using test_support::scoped_env;
using test_support::t_program_result;
using test_support::temp_dir;
using test_support::x_program;

// The locale of a run: LANG alone, nothing that overrides it.
class user_locale {
public:
    explicit user_locale(const char* lang)
        : lang_("LANG", lang), all_("LC_ALL", ""), messages_("LC_MESSAGES", ""),
          language_("LANGUAGE", "") {}

private:
    scoped_env lang_, all_, messages_, language_;
};

t_program_result run(const temp_dir& program, const QStringList& args) {
    return test_support::run_without_display(program, args, program.path(), 60000);
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(Languages, TheCommandLineSpeaksTheUsersLanguage) {
    temp_dir program;
    ASSERT_TRUE(install_program(program));
    const struct {
        const char* lang;
        const char* usage;
        const char* unknown;
    } cases[] = {
        {"de_DE.UTF-8", "Aufruf: vellamoor [--export DATEI.ics",
         "vellamoor: unbekannte Option \xE2\x80\x9E--exprot\xE2\x80\x9C (siehe vellamoor --help)\n"},
        {"fr_FR.UTF-8", "Usage\xC2\xA0: vellamoor [--export FICHIER.ics",
         "vellamoor: option inconnue \xC2\xAB\xC2\xA0--exprot\xC2\xA0\xC2\xBB (voir vellamoor "
         "--help)\n"},
        {"en_US.UTF-8", "Usage: vellamoor [--export FILE.ics",
         "vellamoor: unknown option '--exprot' (see vellamoor --help)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        const user_locale locale(c.lang);
        const t_program_result help = run(program, {QStringLiteral("--help")});
        EXPECT_EQ(help.exit_code, 0);
        EXPECT_EQ(first_line(help.out).rfind(c.usage, 0), 0u) << help.out;
        const t_program_result wrong = run(program, {QStringLiteral("--exprot"), QStringLiteral("x")});
        EXPECT_EQ(wrong.exit_code, 2);
        EXPECT_EQ(wrong.err, c.unknown);
    }
    // In English the help is the program's own text, the same as without any locale.
    std::string english, plain;
    {
        const user_locale locale("en_GB.UTF-8");
        english = run(program, {QStringLiteral("--help")}).out;
    }
    {
        const user_locale locale("C");
        plain = run(program, {QStringLiteral("--help")}).out;
    }
    EXPECT_EQ(english, plain);
}

// Under a German locale the real window opens its dialogs in German: Go to Date, and the help
// window, which says that the help itself is in English.
TEST(Languages, TheWindowsDialogsSpeakGermanUnderAWindowManager) {
    test_support::x_session x;
    ASSERT_TRUE(x.ok()) << "Xvfb with openbox did not start";
    temp_dir dir;
    ASSERT_TRUE(install_program(dir));
    test_support::write_file(dir.file("vellamor.ini"),
                             "[Options]\r\nHints=0\r\nBitmapped Background=0\r\n");
    const user_locale german("de_DE.UTF-8");
    x_program p(x, dir);
    ASSERT_TRUE(p.started());
    const std::string main_window = p.wait_for_window(QStringLiteral("Vellamoor"));
    ASSERT_FALSE(main_window.empty());
    p.activate(main_window);
    p.key(QStringLiteral("ctrl+j"));
    const std::string go_to = p.wait_for_window(QStringLiteral("Zu Datum gehen"));
    ASSERT_FALSE(go_to.empty());
    p.activate(go_to);
    p.key(QStringLiteral("Escape"));
    p.activate(main_window);
    p.key(QStringLiteral("F1"));
    EXPECT_FALSE(p.wait_for_window(QStringLiteral("Vellamoor-Hilfe - Vellamor.hlp")).empty());
    p.send_signal(SIGTERM);
    EXPECT_TRUE(p.wait_for_exit());
}

}  // namespace
