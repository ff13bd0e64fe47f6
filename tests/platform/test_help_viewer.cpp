/*
 * Drives the help viewer from outside: a test writes a help file to a temporary folder, asks for a
 * topic or the index, and then compares the page kind, current anchor, scroll position and visible
 * text with what it expects. The fixture gives a test its own folder, sample file and viewer, and
 * the window appears with the first request that is not refused. Steps inside a test build on each
 * other, because the viewer carries its file, history and scroll position from one request to the
 * next. Link clicks are imitated by emitting the browser's signal, keys and buttons by QTest. The
 * limits on tables are checked on the markup function directly, without a window, and the last
 * test reads the help file that ships with the program.
 */
#include "platform/help_viewer.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "platform/help_text.h"
#include "tests/fifo_guard.h"
#include "tests/test_support.h"

// Readable failure output for Qt strings.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// GoogleTest finds PrintTo by argument-dependent lookup, so it must stand in the namespace of
// QString. These macros open that namespace when Qt is built inside one, and do nothing otherwise.
QT_END_NAMESPACE

namespace {

using platform::t_help_viewer;
using page = t_help_viewer::page;

// Paragraphs are numbered from 0, so filler("Zooming", 60) ends with "Zooming paragraph 59". The
// find test relies on this numbering and on the word being different for each topic.
std::string filler(const std::string& word, int paragraphs) {
    std::string s;
    for (int i = 0; i < paragraphs; ++i) s += "<p>" + word + " paragraph " + std::to_string(i) + "</p>\n";
    return s;
}

// A help file whose topics lie well apart, so that each one scrolls to its own place.
std::string sample_help() {
    // The 60 paragraphs after the last heading matter as much as those between headings: a view
    // cannot scroll past the end of its text, so without them "Zooming" could not reach the top of
    // the window. The Index anchor sits on a heading that reads "Topics", so a lookup has to go by
    // anchor name and not by visible text.
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n"
           "<h1>Sample help</h1>\n" +
           filler("Opening", 30) + "<h2><a name=\"Index\"></a>Topics</h2>\n" +
           "<p><a href=\"#Tutorial\">Tutorial</a> <a href=\"#Zooming\">Zooming</a> "
           "<a href=\"https://example.org/\">outside</a></p>\n" +
           filler("Index", 30) + "<h2><a name=\"Tutorial\"></a>Tutorial</h2>\n" +
           filler("Tutorial", 40) + "<h2><a name=\"Zooming\"></a>Zooming</h2>\n" +
           filler("Zooming", 60) + "</body></html>\n";
}

// The vertical position of the line that holds the named anchor.
int anchor_y(QTextDocument* doc, const QString& name) {
    // Asking the layout for a block's rectangle makes Qt lay the text out that far, so the answer
    // is right even before the first paint. The result is in document coordinates, the same scale
    // as the vertical scroll bar.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // An anchor name is kept in the character format of the text beside it, which is why
            // the fragments are searched. This comparison respects case, so callers pass the
            // spelling used in the file.
            if (it.fragment().charFormat().anchorNames().contains(name)) {
                return qRound(doc->documentLayout()->blockBoundingRect(block).top());
            }
        }
    }
    // No block sits at -1, so a caller that demands a value above 0 also catches a name that was
    // not found.
    return -1;
}

struct link {
    QString href;
    QString text;
};

// Collects the links in reading order, one entry per text fragment; a link whose text changes
// format halfway would therefore give two entries. The strings are copies and stay valid after the
// browser loads another page.
std::vector<link> links_of(QTextDocument* doc) {
    std::vector<link> out;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // A named anchor such as the one on a heading also counts as an anchor in Qt, but has
            // no target. The test for an empty href keeps those out, which leaves three links in
            // the sample file.
            if (f.isAnchor() && !f.anchorHref().isEmpty()) out.push_back({f.anchorHref(), it.fragment().text()});
        }
    }
    return out;
}

class HelpViewer : public ::testing::Test {
protected:
    // Writes the sample file but opens nothing, so a test can still check the viewer as it is
    // before its first request.
    void SetUp() override {
        help_file = QString::fromStdString(dir.file("Sample.hlp"));
        test_support::write_file(help_file.toStdString(), sample_help());
    }

    int scroll() const { return viewer.browser()->verticalScrollBar()->value(); }
    QString shown_text() const { return viewer.browser()->toPlainText(); }

    // Members are destroyed in reverse order, so the viewer goes first, while the folder object it
    // reads from still exists. Keep viewer below dir.
    test_support::temp_dir dir;
    QString help_file;
    t_help_viewer viewer;
};

TEST_F(HelpViewer, KeywordOpensItsTopicIgnoringCase) {
    struct row {
        const char* keyword;
        const char* anchor;
    };
    // The rows ask in several spellings, while the anchor column holds the one in the file. The
    // viewer must report the latter: a request for "zOOMING" gives the current anchor "Zooming".
    const std::vector<row> rows = {
        {"Tutorial", "Tutorial"}, {"tutorial", "Tutorial"}, {"TUTORIAL", "Tutorial"},
        {"Zooming", "Zooming"},   {"zOOMING", "Zooming"},   {"index", "Index"},
    };
    // One viewer serves the rows in turn, so a row starts from the place where the previous one
    // left the page. The jumps go both down and up the file.
    for (const row& r : rows) {
        SCOPED_TRACE(r.keyword);
        ASSERT_TRUE(viewer.show_keyword(help_file, QString::fromLatin1(r.keyword)));
        EXPECT_EQ(viewer.current_page(), page::topic);
        EXPECT_EQ(viewer.current_anchor(), QString::fromLatin1(r.anchor));
        ASSERT_NE(viewer.window(), nullptr);
        EXPECT_TRUE(viewer.window()->isVisible());
        const int y = anchor_y(viewer.browser()->document(), QString::fromLatin1(r.anchor));
        // Rules out the -1 of a missing anchor, and also a topic at the very top, where an
        // unscrolled page would pass the next check by accident.
        ASSERT_GT(y, 0);
        EXPECT_NEAR(scroll(), y, 3);
    }
}

TEST_F(HelpViewer, IndexIsTheIndexAnchorOrTheTopOfTheFile) {
    // Starts far down the page, so that an index request which left the view where it was would
    // fail. Index lies above Zooming, hence the smaller scroll value expected below.
    ASSERT_TRUE(viewer.show_keyword(help_file, QStringLiteral("Zooming")));
    ASSERT_GT(scroll(), 0);
    const int zoom_scroll = scroll();

    ASSERT_TRUE(viewer.show_index(help_file));
    EXPECT_EQ(viewer.current_page(), page::topic);
    EXPECT_EQ(viewer.current_anchor(), QStringLiteral("Index"));
    const int index_y = anchor_y(viewer.browser()->document(), QStringLiteral("Index"));
    EXPECT_NEAR(scroll(), index_y, 3);
    EXPECT_LT(scroll(), zoom_scroll);

    // Without an "Index" anchor the index is the start of the file.
    const QString plain = QString::fromStdString(dir.file("NoIndex.hlp"));
    test_support::write_file(plain.toStdString(),
                             "<html><body>" + filler("Body", 80) + "<a name=\"End\"></a>End</body></html>");
    // Goes to the bottom of the second file first, since a page already at 0 would prove nothing
    // about the index request that follows.
    ASSERT_TRUE(viewer.show_keyword(plain, QStringLiteral("End")));
    ASSERT_GT(scroll(), 0);
    ASSERT_TRUE(viewer.show_index(plain));
    EXPECT_EQ(viewer.current_page(), page::topic);
    // An empty anchor together with page::topic means the top of the file is shown and no named
    // topic. That is a normal page and not an error.
    EXPECT_EQ(viewer.current_anchor(), QString());
    EXPECT_EQ(scroll(), 0);
}

TEST_F(HelpViewer, OneWindowServesEveryRequest) {
    ASSERT_TRUE(viewer.show_index(help_file));
    QWidget* first = viewer.window();
    // Closing must hide the window and not destroy it. The pointer kept in first is compared and
    // used after the next request, which has to show that same widget again.
    viewer.window()->close();
    ASSERT_TRUE(viewer.show_keyword(help_file, QStringLiteral("Tutorial")));
    EXPECT_EQ(viewer.window(), first);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(HelpViewer, MissingFileOrTopicIsReportedInTheWindow) {
    struct row {
        const char* what;
        QString file;
        QString keyword;  // empty: the index
        page expected;
        QString message;
    };
    // A path inside the temporary folder at which nothing was written. The folder itself serves as
    // the second kind of bad file: it exists but cannot be read as one, so it shares
    // page::missing_file with the absent path and differs in the message.
    const QString absent = QString::fromStdString(dir.file("Absent.hlp"));
    const QString folder = QString::fromStdString(dir.path());
    const std::vector<row> rows = {
        {"missing file, keyword", absent, QStringLiteral("Tutorial"), page::missing_file,
         QStringLiteral("The help file %1 could not be found.").arg(absent)},
        {"missing file, index", absent, QString(), page::missing_file,
         QStringLiteral("The help file %1 could not be found.").arg(absent)},
        {"a folder", folder, QString(), page::missing_file,
         QStringLiteral("The help file %1 could not be read.").arg(folder)},
        {"missing keyword", help_file, QStringLiteral("Nowhere"), page::missing_topic,
         QStringLiteral("No help topic is named \u201CNowhere\u201D.")},
        {"keyword with markup", help_file, QStringLiteral("<b>Bold</b> & co"), page::missing_topic,
         QStringLiteral("No help topic is named \u201C<b>Bold</b> & co\u201D.")},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // An empty keyword in the table selects the index request, so one loop covers both entry
        // points.
        const bool accepted = r.keyword.isEmpty() ? viewer.show_index(r.file)
                                                  : viewer.show_keyword(r.file, r.keyword);
        // True means that the request was taken and a window is showing, not that the topic was
        // found. The failure is told by current_page() and by the text in the window.
        EXPECT_TRUE(accepted);
        EXPECT_EQ(viewer.current_page(), r.expected);
        EXPECT_TRUE(viewer.window()->isVisible());
        // The message is looked for in the plain text of the page. For the keyword "<b>Bold</b> &
        // co" this works only if the viewer escapes it, since markup that was interpreted would
        // leave just "Bold & co".
        EXPECT_TRUE(shown_text().contains(r.message)) << shown_text().toStdString();
    }
}

TEST_F(HelpViewer, EmptyFileNameIsRefused) {
    // With no file name there is nothing to report on, so the request returns false. No window is
    // created and the page stays at none, unlike a name that leads nowhere, which gets a window
    // with a message.
    EXPECT_FALSE(viewer.show_keyword(QString(), QStringLiteral("Tutorial")));
    EXPECT_FALSE(viewer.show_index(QString()));
    EXPECT_EQ(viewer.window(), nullptr);
    EXPECT_EQ(viewer.current_page(), page::none);
}

TEST_F(HelpViewer, OnlyLinksInsideTheHelpFileAreFollowed) {
    ASSERT_TRUE(viewer.show_index(help_file));
    // With both settings off, QTextBrowser does not navigate by itself and just emits
    // anchorClicked. That leaves the decision about a link to the viewer, and it lets the test
    // imitate a click by emitting the signal.
    EXPECT_FALSE(viewer.browser()->openLinks());
    EXPECT_FALSE(viewer.browser()->openExternalLinks());
    const auto links = links_of(viewer.browser()->document());
    // The outside link is among the three: it stays visible in the page and simply does nothing
    // when clicked.
    ASSERT_EQ(links.size(), 3u);

    emit viewer.browser()->anchorClicked(QUrl(QStringLiteral("#Zooming")));
    EXPECT_EQ(viewer.current_anchor(), QStringLiteral("Zooming"));
    // Position and text are recorded before the outside links are tried, so the loop can show that
    // the page did not move or change.
    const int zoom_scroll = scroll();
    const QString text = shown_text();

    // The last address ends in the name of a topic that the current file does have. A viewer that
    // looked at the fragment alone would jump to Tutorial, so the path must be compared as well.
    for (const char* outside : {"https://example.org/", "file:///etc/passwd", "mailto:someone@example.org",
                                "Other.hlp#Tutorial"}) {
        SCOPED_TRACE(outside);
        emit viewer.browser()->anchorClicked(QUrl(QString::fromLatin1(outside)));
        EXPECT_EQ(viewer.current_page(), page::topic);
        EXPECT_EQ(viewer.current_anchor(), QStringLiteral("Zooming"));
        EXPECT_EQ(scroll(), zoom_scroll);
        EXPECT_EQ(shown_text(), text);
    }

    // The help file's own path with a fragment is the same file.
    QUrl same_file = QUrl::fromLocalFile(help_file);
    // The fragment is in lower case on purpose: a link finds its topic without regard to case, as
    // a keyword does, and the anchor is reported as the file spells it.
    same_file.setFragment(QStringLiteral("tutorial"));
    emit viewer.browser()->anchorClicked(same_file);
    EXPECT_EQ(viewer.current_anchor(), QStringLiteral("Tutorial"));

    // A topic link that names no anchor says so; the page's own link brings back the file.
    emit viewer.browser()->anchorClicked(QUrl(QStringLiteral("#Nothing")));
    EXPECT_EQ(viewer.current_page(), page::missing_topic);
    emit viewer.browser()->anchorClicked(QUrl(QStringLiteral("#Index")));
    EXPECT_EQ(viewer.current_page(), page::topic);
    EXPECT_EQ(viewer.current_anchor(), QStringLiteral("Index"));
    // The first filler paragraph is present only if the file's text was loaded again in place of
    // the message.
    EXPECT_TRUE(shown_text().contains(QStringLiteral("Opening paragraph 0")));
}

TEST_F(HelpViewer, IndexButtonReturnsToTheIndex) {
    // Starts from the message page, so the button has to work although no topic is on show. The
    // click hands over no file name; the viewer must still know which file was asked for last.
    ASSERT_TRUE(viewer.show_keyword(help_file, QStringLiteral("Nowhere")));
    ASSERT_EQ(viewer.current_page(), page::missing_topic);
    // The button is found by its object name, which makes that name part of what the window
    // promises to these tests. Renaming it gives a null pointer here.
    auto* button = viewer.window()->findChild<QPushButton*>(QStringLiteral("HelpIndexButton"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(viewer.current_page(), page::topic);
    EXPECT_EQ(viewer.current_anchor(), QStringLiteral("Index"));
}

// Back and Forward walk the topics shown, by request, link or button, each where it was left;
// by the keys (Alt+Left, Backspace, Alt+Right) from the page, and by the buttons.
TEST_F(HelpViewer, BackAndForwardWalkTheTopicsShown) {
    ASSERT_TRUE(viewer.show_index(help_file));
    QWidget* window = viewer.window();
    window->activateWindow();
    // Focus and shortcuts depend on the window being the active one, so the test waits for that
    // before it sends keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* back = window->findChild<QPushButton*>(QStringLiteral("HelpBackButton"));
    auto* forward = window->findChild<QPushButton*>(QStringLiteral("HelpForwardButton"));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(forward, nullptr);
    // The first topic has nothing before or after it, so both buttons start disabled.
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());

    emit viewer.browser()->anchorClicked(QUrl(QStringLiteral("#Tutorial")));
    // Read on a little in the tutorial before the next topic.
    viewer.browser()->verticalScrollBar()->setValue(scroll() + 40);
    const int tutorial_read = scroll();
    ASSERT_TRUE(viewer.show_keyword(help_file, QStringLiteral("Zooming")));
    const int zooming = scroll();
    EXPECT_TRUE(back->isEnabled());

    QWidget* text_area = viewer.browser();
    text_area->setFocus();
    // The steps form one walk and depend on their order. The history is Index, Tutorial, Zooming
    // with Zooming on show: Alt+Left gives Tutorial, Backspace gives Index, a second Backspace
    // stays there, then Alt+Right and the Forward button climb to Zooming again. The walk ends in
    // the middle, on Tutorial, which the checks after the loop need.
    const struct {
        const char* name;
        std::function<void()> press;
        QString anchor;
        int scroll;
        bool back_enabled, forward_enabled;
    } steps[] = {
        {"Alt+Left", [&] { QTest::keyClick(text_area, Qt::Key_Left, Qt::AltModifier); }, "Tutorial",
         tutorial_read, true, true},
        {"Backspace", [&] { QTest::keyClick(text_area, Qt::Key_Backspace); }, "Index", -1, false, true},
        {"Back at the first", [&] { QTest::keyClick(text_area, Qt::Key_Backspace); }, "Index", -1,
         false, true},
        {"Alt+Right", [&] { QTest::keyClick(text_area, Qt::Key_Right, Qt::AltModifier); },
         "Tutorial", tutorial_read, true, true},
        {"the Forward button", [&] { QTest::mouseClick(forward, Qt::LeftButton); }, "Zooming",
         zooming, true, false},
        {"Forward at the last", [&] { QTest::keyClick(text_area, Qt::Key_Right, Qt::AltModifier); },
         "Zooming", zooming, true, false},
        {"the Back button", [&] { QTest::mouseClick(back, Qt::LeftButton); }, "Tutorial",
         tutorial_read, true, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.press();
        EXPECT_EQ(viewer.current_page(), page::topic);
        EXPECT_EQ(viewer.current_anchor(), step.anchor);
        // A scroll of -1 in the table means that the position is not compared in that step.
        if (step.scroll >= 0) {
            EXPECT_EQ(scroll(), step.scroll);
        }
        EXPECT_EQ(back->isEnabled(), step.back_enabled);
        EXPECT_EQ(forward->isEnabled(), step.forward_enabled);
    }

    // A new topic from the middle drops what lay ahead; a missing topic is no step, and Back
    // from it is the topic it replaced.
    emit viewer.browser()->anchorClicked(QUrl::fromLocalFile(help_file).resolved(QUrl("#Index")));
    // The history was Index, Tutorial, Zooming, standing on Tutorial. Opening Index from there
    // cuts off Zooming and leaves Index, Tutorial, Index, so there is nothing to go forward to.
    EXPECT_FALSE(forward->isEnabled());
    // The failed lookup is not recorded. The first Alt+Left below therefore returns to the Index
    // it covered, and the second reaches Tutorial; had the message been a step of its own, the
    // order would be off by one.
    ASSERT_TRUE(viewer.show_keyword(help_file, QStringLiteral("Nowhere")));
    ASSERT_EQ(viewer.current_page(), page::missing_topic);
    QTest::keyClick(text_area, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(viewer.current_page(), page::topic);
    EXPECT_EQ(viewer.current_anchor(), QStringLiteral("Index"));
    QTest::keyClick(text_area, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(viewer.current_anchor(), QStringLiteral("Tutorial"));
}

// Ctrl+F opens the find line; the page shows the text's first place as it is typed, Enter and
// F3 the next, Shift+Enter and Shift+F3 the one before, round the page's ends. Esc closes the
// find line, and then the window.
TEST_F(HelpViewer, FindInThePageAndEscCloses) {
    ASSERT_TRUE(viewer.show_index(help_file));
    QWidget* window = viewer.window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* find = window->findChild<QLineEdit*>(QStringLiteral("HelpFindEdit"));
    auto* status = window->findChild<QLabel*>(QStringLiteral("HelpFindStatus"));
    ASSERT_NE(find, nullptr);
    ASSERT_NE(status, nullptr);
    // The find line is part of the window from the start and merely hidden, which is why it can be
    // found before Ctrl+F is pressed.
    EXPECT_FALSE(find->isVisible());

    viewer.browser()->setFocus();
    QTest::keyClick(viewer.browser(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(find->isVisible());
    EXPECT_TRUE(find->hasFocus());

    // A hit is shown as the browser's selection, so the text cursor tells both what was found and
    // where. These are functions because the cursor has to be read again after each key.
    const auto found = [&] { return viewer.browser()->textCursor().selectedText(); };
    const auto found_at = [&] { return viewer.browser()->textCursor().selectionStart(); };
    // Typed in lower case but found with a capital, so the search ignores case. Among the
    // paragraphs numbered 0 to 59 the text matches 5 and 50 to 59, eleven places in all.
    QTest::keyClicks(find, "zooming paragraph 5");
    EXPECT_EQ(found(), QStringLiteral("Zooming paragraph 5"));
    const int first = found_at();
    // Paragraphs 5, 50 to 59: the next ones, then round to the first again.
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_GT(found_at(), first);
    EXPECT_EQ(viewer.browser()->textCursor().block().text().trimmed(), QStringLiteral("Zooming paragraph 50"));
    QTest::keyClick(find, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(found_at(), first);
    // One step back from the first hit wraps round the top of the page to the last one, paragraph
    // 59. F3 then wraps the other way, to paragraph 5.
    QTest::keyClick(find, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(viewer.browser()->textCursor().block().text().trimmed(), QStringLiteral("Zooming paragraph 59"));
    QTest::keyClick(find, Qt::Key_F3);
    EXPECT_EQ(found_at(), first);
    // Going round an end of the page is not a failure, so the status stays empty.
    EXPECT_TRUE(status->text().isEmpty());
    // The page scrolled to what it found.
    const QRect shown = viewer.browser()->viewport()->rect();
    // cursorRect() is given in viewport coordinates, so it can be compared with the viewport's own
    // rectangle without adding the scroll position.
    EXPECT_TRUE(shown.contains(viewer.browser()->cursorRect().center()));

    // These keys are added to what is already in the line, making "zooming paragraph 5xyz". With
    // no match, the status says so and the last hit remains selected.
    QTest::keyClicks(find, "xyz");
    EXPECT_EQ(status->text(), QStringLiteral("Not found"));
    EXPECT_EQ(found_at(), first);

    // Esc: the find line first, the window after it.
    QTest::keyClick(find, Qt::Key_Escape);
    EXPECT_FALSE(find->isVisible());
    EXPECT_TRUE(window->isVisible());
    // Closing the find line hands the focus back to the page, so the reader can go on scrolling,
    // or close the window with the next Esc.
    EXPECT_TRUE(viewer.browser()->hasFocus());
    QTest::keyClick(viewer.browser(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// The window opens centred on the screen's free area and no larger than it.
TEST_F(HelpViewer, TheWindowOpensOnTheScreen) {
    ASSERT_TRUE(viewer.show_index(help_file));
    QWidget* window = viewer.window();
    // The free area leaves out panels and docks, and frameGeometry() includes the title bar and
    // borders, so the whole window has to fit. Centring is checked across the width alone, within
    // 10 pixels.
    const QRect free = window->screen()->availableGeometry();
    EXPECT_TRUE(free.contains(window->frameGeometry())) << free.width() << "x" << free.height();
    EXPECT_LE(std::abs(window->frameGeometry().center().x() - free.center().x()), 10);
}

TEST_F(HelpViewer, ArbitraryFilesLoadWithoutHarm) {
    // A fixed seed gives the same 64 KiB of bytes in each run, so a failure can be repeated.
    std::mt19937 gen(12345);
    std::string garbage(64 * 1024, '\0');
    for (char& c : garbage) c = static_cast<char>(gen() & 0xFF);
    const std::string long_text(t_help_viewer::max_file_size + 1000, 'x');
    struct row {
        const char* what;
        std::string bytes;
    };
    // The row longer than the cap must stay last, because the checks after the loop read the text
    // that is still in the window. The rows share one file name, so the viewer also has to read
    // the file again for each request and not reuse what it loaded before.
    const std::vector<row> rows = {
        {"binary garbage", garbage},
        {"empty file", ""},
        {"unclosed markup", "<html><body><table><tr><td><a name=\"Tutorial\"><b><i>" + garbage.substr(0, 500)},
        {"deep nesting", "<html><body>" + std::string(20000, '<') + "</body></html>"},
        {"endless resources", "<html><body><img src=\"/dev/zero\"><img src=\"/dev/urandom\">"
                              "<link rel=\"stylesheet\" href=\"/dev/zero\"></body></html>"},
        {"longer than the cap", long_text},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const QString path = QString::fromStdString(dir.file("Garbage.hlp"));
        test_support::write_file(path.toStdString(), r.bytes);
        EXPECT_TRUE(viewer.show_keyword(path, QStringLiteral("Tutorial")));
        // Whether "Tutorial" is found depends on the row: the unclosed markup names it, the empty
        // file does not. Just one outcome is ruled out for them all, that the file counts as
        // missing.
        EXPECT_NE(viewer.current_page(), page::missing_file);
        EXPECT_TRUE(viewer.show_index(path));
        EXPECT_EQ(viewer.current_page(), page::topic);
        // Laying the text out and drawing it must not fail either.
        viewer.browser()->document()->size();
        // Grabbing paints the window into a picture, so the drawing code runs on this content too.
        EXPECT_FALSE(viewer.window()->grab().isNull());
    }
    // A long file is shown up to the cap, and the window says that the rest is left out. Break
    // opportunities added to the one long run make the text a little longer than the cap.
    const qsizetype cap = t_help_viewer::max_file_size;
    EXPECT_GE(shown_text().size(), cap);
    // The allowance of one percent plus 200 characters covers the added break characters and the
    // notice about the missing rest.
    EXPECT_LE(shown_text().size(), cap + cap / 100 + 200);
    EXPECT_TRUE(shown_text().contains(QStringLiteral("the rest of it is not shown")));
    // With the zero-width spaces taken out, exactly cap letters must remain: nothing lost at the
    // cut and nothing shown beyond it. The count works because the window's own notice contains no
    // "x"; a new wording with that letter would break it.
    EXPECT_EQ(QString(shown_text()).remove(QChar(0x200B)).count(QLatin1Char('x')), cap);
}

std::string repeated(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

TEST_F(HelpViewer, MarkupTooCostlyToReadIsShownAsPlainText) {
    struct row {
        const char* what;
        std::string body;
        bool as_html;
    };
    // Most counts are built from the viewer's own limits, so those rows follow when a limit
    // changes. Closed elements pass at four times the nesting limit because the depth falls back
    // after each closing tag. The br row has no depth at all and is refused for the number of
    // tags. The two repair rows differ by a single <td>: both write two tables fewer than the
    // limit, and only the first is refused, so the nesting must be counted as the reader builds
    // it.
    const std::vector<row> rows = {
        {"tables nested to the limit", repeated("<table><tr><td>", t_help_viewer::max_table_nesting), true},
        {"tables nested past it", repeated("<table><tr><td>", t_help_viewer::max_table_nesting + 1), false},
        {"elements nested to the limit", repeated("<b>", t_help_viewer::max_nesting - 1), true},
        {"elements nested past it", repeated("<b>", t_help_viewer::max_nesting + 1), false},
        {"closed elements do not add up", repeated("<b>x</b>", t_help_viewer::max_nesting * 4), true},
        {"paragraphs and items left open", repeated("<p>x<li>y", t_help_viewer::max_nesting * 4), true},
        {"too many tags", repeated("<br>", t_help_viewer::max_tags + 1), false},
        {"spans that froze the window", repeated("<td colspan=65535>x", 1500), false},
        // The reader's repair of a cell left outside a row nests the next table inside another.
        {"tables the reader nests deeper than the tags do",
         "<td></tr><p><td></p><td>" + repeated("<table><tr><td>", t_help_viewer::max_table_nesting - 2), false},
        {"the same tags without the repair", "<td></tr><p><td></p>" + repeated("<table><tr><td>", t_help_viewer::max_table_nesting - 2), true},
    };
    const QString path = QString::fromStdString(dir.file("Nested.hlp"));
    const QString note = QStringLiteral("it is shown as plain text");
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The outer elements and the anchor are the same for the rows, so a different result comes
        // from the body alone. "Top" is there for the keyword request at the end of the loop.
        test_support::write_file(path.toStdString(),
                                 "<html><body><a name=\"Top\"></a>" + r.body + "x</body></html>");
        ASSERT_TRUE(viewer.show_index(path));
        EXPECT_EQ(viewer.current_page(), page::topic);
        // The note and the literal "<body>" must appear together or not at all: a refused file
        // shows its own source, and an accepted one shows neither.
        EXPECT_EQ(shown_text().contains(note), !r.as_html);
        EXPECT_EQ(shown_text().contains(QStringLiteral("<body>")), !r.as_html);
        // Topics exist only in markup that was read as such.
        ASSERT_TRUE(viewer.show_keyword(path, QStringLiteral("top")));
        // The keyword request is accepted in both cases. In a file shown as plain text the anchor
        // is mere characters, so even "Top" counts as a missing topic.
        EXPECT_EQ(viewer.current_page(), r.as_html ? page::topic : page::missing_topic);
    }
}

// Tables cost their grid of rows times columns, whatever the cells hold: spans and the number
// of cells are limited, and tags are read as the HTML reader reads them, so that no spelling of
// a tag hides it.
TEST(HelpMarkup, TableSpansCellsAndGridsAreLimited) {
    const int span = t_help_viewer::max_table_span;
    const std::string at_limit = std::to_string(span), past = std::to_string(span + 1);
    struct row {
        const char* what;
        std::string markup;
        bool as_html;
    };
    // The grid is rows times columns. Ten cells of colspan 100 make 1000 columns: with 20 rows
    // that is 20,000 and passes, with 21 rows it is 21,000 and fails. In the rowspan case three
    // cells reach down past each other and stand side by side, 300 columns wide; with one more
    // cell in the later rows that is 73 rows of 301, or 21,973, though no row holds more than 100
    // columns of its own. In the entity rows, "&#54;5535" reads as 65535 and "t&#100;" as td.
    const std::vector<row> rows = {
        {"an ordinary table", "<table border=1><tr><th>Key</th><th>Does</th></tr>" +
                                  repeated("<tr><td>Ctrl+Y</td><td colspan=\"1\">year</td></tr>", 40) + "</table>",
         true},
        {"spans at the limit", "<table><tr><td colspan=" + at_limit + " rowspan='" + at_limit + "'>x</table>", true},
        {"a column span past it", "<table><tr><td colspan=" + past + ">x</table>", false},
        {"a row span past it", "<table><tr><th rowspan=" + past + ">x</table>", false},
        {"the freezing help file", repeated("<td colspan=65535>", 1500), false},
        {"spans in capitals and quotes", "<TABLE><TR><TD COLSPAN=\"65535\">x", false},
        {"blanks around the equals sign", "<td colspan = 65535>x", false},
        {"a blank after the '<'", "< td colspan=65535>x", false},
        {"a quoted '>' before the span", "<td title='>' colspan=65535>x", false},
        {"a double-quoted '>' before the span", "<td title=\">\" colspan=65535>x", false},
        {"a span written with entities", "<td colspan=&#54;5535>x", false},
        {"a tag name written with entities", "<t&#100; colspan=65535>x", false},
        {"cells up to the limit", "<table><tr>" + repeated("<td>x", t_help_viewer::max_table_cells) + "</table>", false},
        {"a grid at the limit", "<table><tr>" + repeated("<td colspan=100>x", 10) + repeated("<tr><td>y", 19) + "</table>", true},
        {"a grid past it", "<table><tr>" + repeated("<td colspan=100>x", 10) + repeated("<tr><td>y", 20) + "</table>", false},
        {"rows spanned from above widen the rows below",
         "<table>" + repeated("<tr><td rowspan=100 colspan=100>x", 3) + repeated("<tr><td>y", 70) + "</table>", false},
        {"cells that climb out of an inner table into a wide row",
         "<table><tr><td><table>" + repeated("<td colspan=100>x", 19) + "</table>" + repeated("<tr><td>y", 1000), false},
        {"nesting behind a blank after '<'", repeated("< b>", t_help_viewer::max_nesting + 1), false},
        {"tables nested behind quoted names", repeated("<\"table\"><tr><td>", t_help_viewer::max_table_nesting + 1), false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        QString out;
        // The return value tells whether the markup may be shown as HTML. The text placed in out
        // is not compared here.
        EXPECT_EQ(platform::help_text::tame_markup(QString::fromStdString(r.markup), out), r.as_html);
    }
    // Below the cell limit in one row the table is fine; it is the count that is refused.
    QString out;
    EXPECT_TRUE(platform::help_text::tame_markup(
        QString::fromStdString("<table><tr>" + repeated("<td>x", 500) + "</table>"), out));
}

TEST_F(HelpViewer, LongRunsGetBreakOpportunitiesButEntitiesStayWhole) {
    const QString path = QString::fromStdString(dir.file("Runs.hlp"));
    // The file holds one run without a space: 300 ampersands, written as five characters each, and
    // then 450 letters. A break put inside "&amp;" would split the entity and show its pieces as
    // text.
    test_support::write_file(path.toStdString(), "<html><body>" + repeated("&amp;", 300) +
                                                     repeated("y", 450) + "</body></html>");
    ASSERT_TRUE(viewer.show_index(path));
    const QString text = shown_text();
    // Removing the zero-width spaces must give back the exact text, so the breaks add nothing
    // visible and no entity was damaged. The count below makes sure that breaks were added at all.
    EXPECT_EQ(QString(text).remove(QChar(0x200B)),
              QString(300, QLatin1Char('&')) + QString(450, QLatin1Char('y')));
    EXPECT_GE(text.count(QChar(0x200B)), 3);
}

TEST_F(HelpViewer, PlainTextAndLatin1FilesShowTheirText) {
    const QString path = QString::fromStdString(dir.file("Plain.hlp"));
    // There is no markup here, so the text has to come through as it is: the "<" stays a character
    // and the line breaks are kept.
    test_support::write_file(path.toStdString(), "Line one\nLine two < three\n");
    ASSERT_TRUE(viewer.show_index(path));
    EXPECT_EQ(shown_text(), QStringLiteral("Line one\nLine two < three\n"));

    // The byte E9 followed by a space is not valid UTF-8, so the file has to be taken as Latin-1,
    // where it is "é". The zero byte is appended as a single character because a C string literal
    // would end at it; the page shows it as the replacement character U+FFFD.
    test_support::write_file(path.toStdString(), std::string("Caf\xE9 ") + '\0' + " end");
    ASSERT_TRUE(viewer.show_index(path));
    EXPECT_EQ(shown_text(), QStringLiteral("Caf\u00E9 \uFFFD end"));
}

// The bytes of a picture of one colour, in PNG.
std::string png_of(QColor colour, int w = 40, int h = 30) {
    // PNG keeps colours exactly, so a test can count pixels of precisely this colour. The default
    // size of 40 by 30 gives 1200 of them.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Bytes that are not a picture give a null image and no error, so callers check isNull() first.
QImage decoded(const QVariant& resource) { return QImage::fromData(resource.toByteArray()); }

TEST_F(HelpViewer, PicturesComeOnlyFromTheHelpFilesFolder) {
    // Relative names are resolved against the folder of the help file on show, so a file must be
    // open before loadResource() is called.
    ASSERT_TRUE(viewer.show_index(help_file));
    const std::string picture = png_of(Qt::green);
    test_support::write_file(dir.file("pic.png"), picture);
    test_support::write_file(dir.file("not-a-picture.png"), "bytes that are no picture");
    test_support::temp_dir other;
    test_support::write_file(other.file("pic.png"), png_of(Qt::red));
    // The link lies in the help folder by name while its target does not. Comparing names would
    // let it through; the path has to be resolved first.
    ASSERT_TRUE(QFile::link(QString::fromStdString(other.file("pic.png")), QString::fromStdString(dir.file("link.png"))));
    // Opening a named pipe for reading blocks until something opens it for writing. The viewer
    // must therefore see that it is no regular file before it opens it, or the window would hang.
    test_support::fifo_guard fifo(dir.file("pipe.png"));
    ASSERT_TRUE(fifo.made());

    auto* browser = viewer.browser();
    const QString other_name = QDir(QString::fromStdString(other.path())).dirName();
    const QVariant near = browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic.png")));
    EXPECT_EQ(near.toByteArray().toStdString(), picture);
    // The picture's bytes come back unchanged when asked for as a style sheet. Contents are judged
    // for pictures, not for style sheets.
    const QVariant css = browser->loadResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("pic.png")));
    EXPECT_EQ(css.toByteArray().toStdString(), picture);

    struct row {
        const char* what;
        int type;
        QUrl url;
    };
    // The first three rows lead to the same red picture by its full path, by "../" and through a
    // link. The last three picture names without a folder are relative to the help folder. "A
    // page" names a file that was served above as a picture, so there it is the requested type
    // that is refused.
    const std::vector<row> refused = {
        {"another folder", QTextDocument::ImageResource, QUrl::fromLocalFile(QString::fromStdString(other.file("pic.png")))},
        {"climbing out", QTextDocument::ImageResource, QUrl(QStringLiteral("../") + other_name + QStringLiteral("/pic.png"))},
        {"a link leading out", QTextDocument::ImageResource, QUrl(QStringLiteral("link.png"))},
        {"a device", QTextDocument::ImageResource, QUrl::fromLocalFile(QStringLiteral("/dev/zero"))},
        {"a named pipe", QTextDocument::ImageResource, QUrl(QStringLiteral("pipe.png"))},
        {"the network", QTextDocument::ImageResource, QUrl(QStringLiteral("https://example.org/pic.png"))},
        {"a page", QTextDocument::HtmlResource, QUrl(QStringLiteral("pic.png"))},
        {"a missing file", QTextDocument::ImageResource, QUrl(QStringLiteral("absent.png"))},
        {"no picture", QTextDocument::ImageResource, QUrl(QStringLiteral("not-a-picture.png"))},
        {"a style sheet from a pipe", QTextDocument::StyleSheetResource, QUrl(QStringLiteral("pipe.png"))},
    };
    for (const row& r : refused) {
        SCOPED_TRACE(r.what);
        // A refused picture is one transparent pixel: anything the document could not decode
        // would make it read the picture by its name itself. Other refusals come back empty.
        const QVariant got = browser->loadResource(r.type, r.url);
        ASSERT_TRUE(got.isValid());
        // The transparent pixel is expected for picture requests alone, including the file whose
        // bytes are no picture. Pages and style sheets are refused with empty bytes that are still
        // a valid value.
        if (r.type == QTextDocument::ImageResource) {
            const QImage image = decoded(got);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), QSize(1, 1));
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        } else {
            EXPECT_TRUE(got.toByteArray().isEmpty());
        }
    }
    EXPECT_FALSE(fifo.intervened());
}

// What the window shows of the pictures a help file names: those in its folder, and nothing
// from anywhere else, however the name is written, also where the reader would otherwise load
// a picture by its raw name.
TEST_F(HelpViewer, TheWindowShowsNoPictureFromOutsideTheHelpFolder) {
    test_support::temp_dir outside;
    test_support::write_file(outside.file("red.png"), png_of(Qt::red));
    test_support::write_file(dir.file("green.png"), png_of(Qt::green));
    ASSERT_TRUE(QFile::link(QString::fromStdString(outside.file("red.png")), QString::fromStdString(dir.file("link.png"))));
    test_support::fifo_guard fifo(dir.file("pipe.png"));
    ASSERT_TRUE(fifo.made());
    // A picture that lies only in the working directory, named relative to nothing.
    const QString old_dir = QDir::currentPath();
    // The working directory now holds a red.png that the help folder does not. If a picture were
    // loaded by its raw name relative to the process, it would be found here and show up as red.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(outside.path())));
    const std::string outside_dir = QDir(QString::fromStdString(outside.path())).dirName().toStdString();
    // One green picture lies in the help folder. The red one is named by full path, file address,
    // "../", link and bare name, and also as a cell background and in a style, which reach the
    // loader by other ways than an img tag.
    const std::string html = "<html><body><a name=\"Index\"></a><p>"
                             "<img src=\"green.png\"> <img src=\"" + outside.file("red.png") + "\"> "
                             "<img src=\"file://" + outside.file("red.png") + "\"> "
                             "<img src=\"../" + outside_dir + "/red.png\"> <img src=\"link.png\"> "
                             "<img src=\"red.png\"> <img src=\"pipe.png\"></p>"
                             "<table><tr><td background=\"" + outside.file("red.png") + "\">cell</td></tr></table>"
                             "<p style=\"background-image: url(" + outside.file("red.png") + ")\">text</p>"
                             "</body></html>";
    const QString path = QString::fromStdString(dir.file("Pictures.hlp"));
    test_support::write_file(path.toStdString(), html);
    ASSERT_TRUE(viewer.show_index(path));
    // Asking for the size forces the layout, so the pictures have been requested before the page
    // is grabbed.
    viewer.browser()->document()->size();
    const QImage shown = viewer.browser()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The directory belongs to the whole process, so it is put back as soon as the page has been
    // drawn, ahead of the checks.
    QDir::setCurrent(old_dir);
    int green = 0, red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            // In RGB32 a pixel reads as fully opaque, the same as a qRgb() value, so a plain
            // comparison is enough.
            if (p == qRgb(0, 255, 0)) ++green;
            if (p == qRgb(255, 0, 0)) ++red;
        }
    // At least 600 of the 1200 green pixels must be visible. This gives the next check its
    // meaning: a page that drew no pictures at all would have no red either.
    EXPECT_GT(green, 40 * 30 / 2);
    EXPECT_EQ(red, 0);
    EXPECT_FALSE(fifo.intervened());
}

// The help file that ships with the program: its two entry topics exist, and every link in it
// leads to a topic of its own.
TEST(ShippedHelpFile, EveryLinkLeadsToATopic) {
    // Read from the source tree through a path fixed at build time, so the test does not depend on
    // the directory it is started from. It needs no sample file and makes its own viewer.
    const QString shipped = QStringLiteral(VELLAMOOR_SOURCE_DIR "/assets/Vellamor.hlp");
    t_help_viewer viewer;
    ASSERT_TRUE(viewer.show_keyword(shipped, QStringLiteral("Tutorial")));
    ASSERT_EQ(viewer.current_page(), page::topic);
    EXPECT_EQ(viewer.current_anchor(), QStringLiteral("Tutorial"));
    ASSERT_TRUE(viewer.show_index(shipped));
    EXPECT_EQ(viewer.current_anchor(), QStringLiteral("Index"));

    const auto links = links_of(viewer.browser()->document());
    // Without this check a file with no links would pass, since the loop below would not run.
    ASSERT_FALSE(links.empty());
    for (const link& l : links) {
        SCOPED_TRACE(l.href.toStdString());
        ASSERT_TRUE(l.href.startsWith(QLatin1Char('#')));
        // Drops the leading "#", so "#Tutorial" becomes the keyword "Tutorial".
        const QString keyword = l.href.mid(1);
        ASSERT_TRUE(viewer.show_keyword(shipped, keyword));
        EXPECT_EQ(viewer.current_page(), page::topic);
        // Stricter than the lookup itself: a link to "#tutorial" would find its topic, but the
        // anchor comes back as "Tutorial" and the comparison fails. Links must be spelled exactly
        // as their anchors are.
        EXPECT_EQ(viewer.current_anchor(), keyword);
    }

    // The build puts the same file beside the program.
    EXPECT_EQ(test_support::read_file(VELLAMOOR_BUILD_DIR "/Vellamor.hlp"),
              test_support::read_file(shipped.toStdString()));
}

}  // namespace
