/*
 * Checks printing, print preview and PDF export by running the real commands on one prepared day
 * view and then reading back the PDF they leave. A fixture holds the settings, the messages and a
 * page source that points at them, plus dialog callbacks that tests replace or steer through its
 * fields. Control goes from a command into such a callback, which may change the printer or the
 * layout, and from there into the paint function it was handed. Two tests use Qt's real preview
 * dialog instead and work it from a timer. Nothing needs a printer.
 */
#include "app/print/print_commands.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/print/agenda_page.h"
#include "app/print/view_pdf.h"
#include "display/centred_view.h"
#include "messages/mess_list.h"
#include "tests/pdf_tools.h"
#include "tests/test_support.h"

namespace {

using test_support::file_exists;
using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

// The mask drops the alpha byte, so opaque black 0xFF000000 gives 0 and opaque white 0xFFFFFFFF
// gives 0xFFFFFF. A mid grey such as 0x808080 is neither, so it counts as coloured below.
bool is_black_or_white(QRgb p) {
    return (p & 0xFFFFFF) == 0 || (p & 0xFFFFFF) == 0xFFFFFF;
}

// How many pixels of the page are neither black nor white.
long coloured_pixels(const QImage& page) {
    long n = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) n += !is_black_or_white(page.pixel(x, y));
    return n;
}

// A day view with a message, and dialogs that play the user's part.
class PrintCommands : public testing::Test {
protected:
    // The clock stands at 15 June 2024 while the view is centred on 17 June, so a page that
    // followed today's date instead of the view would show. The source keeps pointers to this
    // object's settings and messages, so a message that a test appends later is printed too.
    PrintCommands() : clock({2024, 6, 15, 10, 20, 0, 0}) {
        messages.append(t_list_itm("Dentist at nine", 2024, 6, 17, -1, -1));
        source.settings = &settings;
        source.messages = &messages;
        source.area_width = 632;
        source.area_height = 341;
        // The area here must match area_width and area_height above, since the view rectangle is
        // worked out for that size.
        const t_view_geometry v = *centred_view({2024, 6, 17, -1, -1}, 632, 341, 2024);
        source.view = {v.pos_x, v.pos_y, v.size_x, v.size_y};
        // Plays the save dialog. The offered layout is recorded before it is overwritten, because
        // the parameter is a reference through which the answer goes back to the command.
        dialogs.save_file = [this](const QString& suggested, t_print_layout& layout) {
            suggestions.push_back(suggested.toStdString());
            offered.push_back(layout);
            layout = chosen_layout;
            return chosen;
        };
        dialogs.message = [this](const QString& text) { shown.push_back(text.toStdString()); };
    }

    test_support::fixed_clock clock;
    t_display_settings settings;
    t_mess_list messages;
    t_page_source source;
    t_print_dialogs dialogs;
    // The file name the save dialog answers with; left empty, it means the user cancelled.
    QString chosen;
    t_print_layout chosen_layout = t_print_layout::view;
    // The layouts as the command passed them in, before the dialog's answer replaced them.
    std::vector<t_print_layout> offered;
    std::vector<std::string> suggestions;
    std::vector<std::string> shown;
    temp_dir dir;
};

// The print path through QPrinter, here to a PDF file: no printer is needed.
TEST_F(PrintCommands, PrintsOnePageInThePrintersOrientationAndColours) {
    const struct {
        const char* name;
        QPageLayout::Orientation orientation;
        QPrinter::ColorMode colours;
        bool landscape;
    } cases[] = {
        {"landscape in colour", QPageLayout::Landscape, QPrinter::Color, true},
        {"portrait in colour", QPageLayout::Portrait, QPrinter::Color, false},
        {"landscape in greys", QPageLayout::Landscape, QPrinter::GrayScale, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = dir.file("printed.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(c.orientation);
        printer.setColorMode(c.colours);
        ASSERT_TRUE(print_view(printer, source));

        EXPECT_EQ(pdf_tools::info(pdf)["Pages"], "1");
        double w = 0, h = 0;
        ASSERT_TRUE(pdf_tools::page_size(pdf, w, h));
        // An A4 page is about 595 by 842 points upright, so width exceeds height only when the
        // landscape setting reached the file.
        EXPECT_EQ(w > h, c.landscape) << w << " x " << h;
        const std::string text = pdf_tools::text(pdf);
        for (const char* want : {"Mon 17", "Dentist at nine", "Day: "})
            EXPECT_NE(text.find(want), std::string::npos) << want << " in\n" << text;
        // With no image in the file, the page was drawn as text and shapes and not pasted in as
        // one picture.
        EXPECT_EQ(pdf_tools::image_count(pdf), 0);

        const QImage page = pdf_tools::first_page(pdf, 48);
        ASSERT_FALSE(page.isNull());
        // Printed in greys, the page must come out in pure black and white, as a single grey pixel
        // would be counted. In colour, more than a tenth of the pixels must be coloured, so a few
        // stray ones are not enough.
        if (c.colours == QPrinter::GrayScale)
            EXPECT_EQ(coloured_pixels(page), 0);
        else
            EXPECT_GT(coloured_pixels(page), page.width() * page.height() / 10);
    }
}

TEST_F(PrintCommands, APrinterThatCannotBePaintedOnIsReported) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder is never made, so the PDF file cannot be opened for writing.
    const std::string nowhere = dir.file("no such folder/printed.pdf");
    printer.setOutputFileName(QString::fromStdString(nowhere));
    EXPECT_FALSE(print_view(printer, source));

    // The command makes its own printer, so the preview is the place to point it at the bad path.
    // The failure then happens inside paint, and the command has to turn it into a message.
    dialogs.preview = [&nowhere](QPrinter& p, t_print_layout&,
                                 const std::function<void(QPrinter&)>& paint) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(nowhere));
        paint(p);
    };
    print_command(source, dialogs);
    EXPECT_EQ(shown, std::vector<std::string>{"Unable to print to \"" + nowhere + "\"."});
    EXPECT_FALSE(file_exists(nowhere));
}

// The command hands the preview a landscape printer, and what the preview paints is the page.
TEST_F(PrintCommands, PrintCommandPreviewsTheLandscapePage) {
    const std::string pdf = dir.file("previewed.pdf");
    int paints = 0;
    dialogs.preview = [&](QPrinter& p, t_print_layout& layout,
                          const std::function<void(QPrinter&)>& paint) {
        EXPECT_EQ(p.pageLayout().orientation(), QPageLayout::Landscape);
        EXPECT_EQ(layout, t_print_layout::view);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(pdf));
        paint(p);
        ++paints;
    };
    print_command(source, dialogs);
    // Without this count, a preview that was never called would skip the checks inside it
    // unnoticed.
    EXPECT_EQ(paints, 1);
    EXPECT_TRUE(shown.empty());
    EXPECT_NE(pdf_tools::text(pdf).find("Dentist at nine"), std::string::npos);
}

// Qt's own preview dialog asks for the page and shows it.
TEST_F(PrintCommands, TheStandardPreviewPaintsThePage) {
    const t_print_dialogs standard = standard_print_dialogs(nullptr);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    int paints = 0;
    bool shown_dialog = false;
    // The preview blocks in its own event loop, so the closing step has to be queued before the
    // call. It runs once that loop starts; without the reject the test would wait forever.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(w)) {
                shown_dialog = d->isVisible();
                d->reject();
            }
    });
    t_print_layout layout = t_print_layout::view;
    standard.preview(printer, layout, [&](QPrinter& p) {
        ++paints;
        EXPECT_TRUE(print_view(p, source));
    });
    EXPECT_TRUE(shown_dialog);
    // Qt may ask for the page more than once, so only a lower bound is fixed.
    EXPECT_GE(paints, 1);
}

// The preview's tool bar offers the layout: switched to the agenda, the preview paints the
// agenda, upright; switched back, the view, across.
TEST_F(PrintCommands, TheStandardPreviewSwitchesBetweenTheViewAndTheAgenda) {
    const t_print_dialogs standard = standard_print_dialogs(nullptr);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    t_print_layout layout = t_print_layout::view;
    std::vector<std::pair<t_print_layout, QPageLayout::Orientation>> painted;
    QStringList items;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QPrintPreviewDialog*>(w);
            if (d == nullptr) continue;
            auto* choice = d->findChild<QComboBox*>(QStringLiteral("PrintLayout"));
            if (choice != nullptr) {
                for (int i = 0; i < choice->count(); ++i) items << choice->itemText(i);
                // The list starts at the view, index 0, so going to 1 and back to 0 makes two real
                // changes. With the first painting that gives the three or more expected below.
                choice->setCurrentIndex(1);
                choice->setCurrentIndex(0);
            }
            // Done even when the list was not found, so that the test fails on the items and does
            // not hang.
            d->reject();
        }
    });
    standard.preview(printer, layout, [&](QPrinter& p) {
        // Reads the same variable that was passed to the dialog by reference, so each entry shows
        // the layout chosen at that moment.
        painted.emplace_back(layout, p.pageLayout().orientation());
        EXPECT_TRUE(print_layout(p, source, layout));
    });
    EXPECT_EQ(items, (QStringList{QStringLiteral("The View"), QStringLiteral("Agenda")}));
    // Must stop the test when it fails, since front and back need a vector that is not empty.
    ASSERT_GE(painted.size(), 3u);
    EXPECT_EQ(painted.front(), std::make_pair(t_print_layout::view, QPageLayout::Landscape));
    // Searched for and not taken by index, because repaints may put further entries between the
    // first and the last.
    EXPECT_NE(std::find(painted.begin(), painted.end(),
                        std::make_pair(t_print_layout::agenda, QPageLayout::Portrait)),
              painted.end());
    EXPECT_EQ(painted.back(), std::make_pair(t_print_layout::view, QPageLayout::Landscape));
}

// Printed as an agenda, the week of the centre day, with its messages; printed to a PDF file,
// an emoji is found there as in an export.
TEST_F(PrintCommands, PrintCommandPrintsTheAgendaWhenChosen) {
    // The four escaped bytes are one emoji, U+1F600, in UTF-8. The 18th is the Tuesday of the week
    // that starts on Monday the 17th, so the agenda includes it.
    messages.append(t_list_itm("Party \xF0\x9F\x98\x80 tonight", 2024, 6, 18, -1, -1));
    const std::string pdf = dir.file("agenda.pdf");
    dialogs.preview = [&](QPrinter& p, t_print_layout& layout,
                          const std::function<void(QPrinter&)>& paint) {
        // The layout must be set before paint is called, as the command paints whatever the
        // reference holds by then.
        layout = t_print_layout::agenda;
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(pdf));
        paint(p);
    };
    print_command(source, dialogs);
    EXPECT_TRUE(shown.empty());
    const std::string text = pdf_tools::text(pdf);
    const std::string title = make_agenda(messages, {2024, 6, 17, -1, -1}, 2024).title;
    for (const std::string& want : {title, std::string("Monday, 17 June 2024"),
                                    std::string("All day"), std::string("Dentist at nine")})
        EXPECT_NE(text.find(want), std::string::npos) << want << " in\n" << text;
    EXPECT_NE(pdf_tools::reading_text(pdf).find("Party \xF0\x9F\x98\x80 tonight"), std::string::npos)
        << pdf_tools::reading_text(pdf);
    EXPECT_EQ(text.find("Mon 17"), std::string::npos) << "no block title: not the view";
}

TEST_F(PrintCommands, ExportPdfWritesTheAgendaWhenChosenAndSaysSo) {
    const std::string pdf = dir.file("agenda.pdf");
    chosen = QString::fromStdString(pdf);
    chosen_layout = t_print_layout::agenda;
    EXPECT_TRUE(export_pdf_command(source, dir.path(), dialogs));
    const std::string title = make_agenda(messages, {2024, 6, 17, -1, -1}, 2024).title;
    const std::string page = page_description(default_pdf_page(t_print_layout::agenda));
    // Comparing the whole vector also proves that exactly one message was shown.
    EXPECT_EQ(shown, std::vector<std::string>{"Exported the agenda to \"" + pdf + "\" (" + title +
                                              "; 1 page; " + page + ")."});
    EXPECT_NE(pdf_tools::text(pdf).find("Dentist at nine"), std::string::npos);
}

TEST_F(PrintCommands, ExportPdfWritesTheChosenFileAndSaysSo) {
    const std::string pdf = dir.file("week.pdf");
    chosen = QString::fromStdString(pdf);
    EXPECT_TRUE(export_pdf_command(source, dir.path(), dialogs));
    // The suggestion is a fixed file name in the folder given to the command.
    EXPECT_EQ(suggestions, std::vector<std::string>{dir.file("vellamoor.pdf")});
    EXPECT_EQ(offered, std::vector<t_print_layout>{t_print_layout::view});
    const std::string heading = page_heading({2024, 6, 17, -1, -1}, 2024);
    const std::string page = page_description(default_pdf_page());
    EXPECT_EQ(shown, std::vector<std::string>{"Exported the view to \"" + pdf + "\" (" + heading +
                                              "; " + page + ")."});
    EXPECT_NE(pdf_tools::text(pdf).find("Dentist at nine"), std::string::npos);
}

TEST_F(PrintCommands, ACancelledOrFailedExportLeavesNoFile) {
    // Cancelled in the file dialog: nothing is written and nothing said.
    chosen.clear();
    EXPECT_FALSE(export_pdf_command(source, dir.path(), dialogs));
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(file_exists(dir.file("vellamoor.pdf")));

    // A folder where the file should be: the error is shown and the folder stays.
    const std::string folder = dir.file("taken.pdf");
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder)));
    chosen = QString::fromStdString(folder);
    EXPECT_FALSE(export_pdf_command(source, dir.path(), dialogs));
    ASSERT_EQ(shown.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and leaves the system's reason after the colon open.
    EXPECT_EQ(shown[0].rfind("Unable to write to " + folder + ": ", 0), 0u) << shown[0];
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder)).isDir());
    // Only plain files are counted, so the folder itself does not matter but a leftover partial
    // file would.
    EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files).size(), 0);
}

}  // namespace
