#include <string>
#include <vector>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace {

const QString build_dir = QStringLiteral(VELLAMOOR_BUILD_DIR "/");

// What a program printed on standard output, its whitespace runs made single blanks.
QString output_of(const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString single_blanks(QString text) {
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

// The manual page as man shows it, without bold and underlining.
QString manual_page() {
    return single_blanks(output_of(QStringLiteral("groff"),
                                   {QStringLiteral("-man"), QStringLiteral("-Tutf8"),
                                    QStringLiteral("-P"), QStringLiteral("-cbou"),
                                    build_dir + QStringLiteral("share/vellamoor.1")}));
}

// Every option --help lists is in the manual page, with the words --help gives it: the two come
// from one text and cannot drift apart.
TEST(ManualPage, NamesEveryOptionOfTheUsageInItsWords) {
    const QString usage = output_of(build_dir + QStringLiteral("vellamoor"), {QStringLiteral("--help")});
    ASSERT_FALSE(usage.isEmpty());
    const QString page = manual_page();
    ASSERT_FALSE(page.isEmpty());
    // "  --pdf FILE.pdf            write the calendar ..." and the rows of options that go with
    // another, indented further.
    const QRegularExpression row(QStringLiteral("^\\s+(-\\S+(?: \\S+)*?)\\s{2,}(\\S.*)$"));
    QStringList options;
    for (const QString& line : usage.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch()) continue;
        const QString option = m.captured(1);
        QString words = m.captured(2);
        options << option;
        EXPECT_TRUE(page.contains(QStringLiteral(" ") + option + QStringLiteral(" ")))
            << option.toStdString() << " is not in the manual page";
        words[0] = words[0].toUpper();
        EXPECT_TRUE(page.contains(option + QStringLiteral(" ") + words))
            << option.toStdString() << " is not described as \"" << words.toStdString() << "\"";
    }
    for (const char* expected : {"--export FILE.ics", "--import FILE.ics", "--pdf FILE.pdf",
                                 "--sync", "--help, -h", "--version"})
        EXPECT_TRUE(options.contains(QString::fromLatin1(expected))) << expected;
    // The synopsis names each command.
    for (const char* command : {"vellamoor --pdf FILE.pdf",
                                "vellamoor --sync", "vellamoor --export FILE.ics"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(command))) << command;
}

}  // namespace
