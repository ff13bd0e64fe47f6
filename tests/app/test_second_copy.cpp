/*
 * Checks the message that second_copy_text builds from a directory and a flag for whether the
 * other copy's window was raised, once for each value of the flag.
 */
#include <gtest/gtest.h>

#include "app/startup/second_copy.h"

namespace {

TEST(SecondCopy, TheTextNamesTheDirectoryAndWhatHappened) {
    // The directory comes as raw bytes: \xE9 followed by a slash is not valid UTF-8, so the text
    // shows U+FFFD in its place, while the rest of the path is kept.
    const struct {
        std::string dir;
        bool raised;
        QString shown_dir;
        QString outcome;
    } rows[] = {
        {"/home/me/.local/share/vellamoor/", true, QStringLiteral("/home/me/.local/share/vellamoor/"),
         QStringLiteral("Its window has been brought to the front.")},
        {"/srv/caf\xE9/", false, QStringLiteral("/srv/caf\uFFFD/"),
         QStringLiteral("No window of it answered: it may be a command such as --import, which "
                        "ends by itself, or a window that is busy.")},
    };
    for (const auto& r : rows) {
        const QString text = second_copy_text(r.dir, r.raised);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Vellamoor is already running on the files in \"") +
                                    r.shown_dir + QStringLiteral("\".")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(r.outcome)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("without opening or changing"))) << text.toStdString();
        // Nothing points to a window that may not be there.
        EXPECT_FALSE(text.contains(QStringLiteral("Switch to its window"))) << text.toStdString();
    }
}

}  // namespace
