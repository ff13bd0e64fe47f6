#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPrinter>
#include <QTest>
#include <gtest/gtest.h>

#include "app/print/view_pdf.h"
#include "app/window/main_form.h"
#include "tests/app/test_window.h"
#include "messages/data_file.h"
#include "tests/pdf_tools.h"
#include "tests/test_support.h"

namespace {

using test_support::file_exists;
using test_support::fixed_clock;
using test_support::temp_dir;
using test_support::write_file;

const t_block_key centre{2026, 12, 22, -1, -1};

// The window at day size on a day with a message, the print dialogs played by the test: the
// preview prints to a PDF file, the file dialog names one.
class MainFormPrint : public testing::Test {
protected:
    void SetUp() override {
        write_file(dir.file("vellamor.dat"), data_line(centre, "Dentist at nine") + "\r\n" +
                                                 data_line({2027, 3, 1, -1, -1}, "Far away") +
                                                 "\r\n");
        form = std::make_unique<test_support::test_window>(dir.path());
        form->show();
        ASSERT_TRUE(test_support::set_calendar_area(*form, 632, 341));
        form->settings().bitmapped_background = false;
        form->settings().animate_moves = false;
        ASSERT_TRUE(form->view()->centre_on(centre));
        form->CalendarPaintBox()->grab();
        ASSERT_EQ(form->centre_key(), centre);
        t_print_dialogs& print = form->services().print;
        print.preview = [this](QPrinter& p, t_print_layout& layout,
                               const std::function<void(QPrinter&)>& paint) {
            layout = preview_layout;
            orientations.push_back(p.pageLayout().orientation());
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(QString::fromStdString(printed));
            paint(p);
        };
        print.save_file = [this](const QString&, t_print_layout& layout) {
            layout = pdf_layout;
            return chosen;
        };
        print.message = [this](const QString& t) { shown.push_back(t.toStdString()); };
    }
    void TearDown() override {
        if (form && !form->is_closed()) form->close();
        form.reset();
    }

    // The page shows the window's view: its centre block named in the heading, its message.
    void expect_the_windows_page(const std::string& pdf) {
        const std::string text = pdf_tools::text(pdf);
        EXPECT_NE(text.find(page_heading(centre, 2026)), std::string::npos) << text;
        EXPECT_NE(text.find("Dentist at nine"), std::string::npos) << text;
        EXPECT_EQ(text.find("Far away"), std::string::npos) << text;
    }

    fixed_clock clock{{2026, 12, 20, 10, 7, 0, 0}};
    temp_dir dir;
    std::unique_ptr<test_support::test_window> form;
    const std::string printed = dir.file("printed.pdf");
    QString chosen;
    t_print_layout preview_layout = t_print_layout::view;
    t_print_layout pdf_layout = t_print_layout::view;
    std::vector<QPageLayout::Orientation> orientations;
    std::vector<std::string> shown;
};

// Ctrl+P prints, also while the edit line has the keyboard focus.
TEST_F(MainFormPrint, CtrlPPrintsTheViewFromThePreview) {
    QAction* print_itm = form->action("PrintItm");
    ASSERT_NE(print_itm, nullptr);
    EXPECT_EQ(print_itm->text(), "&Print...");
    EXPECT_EQ(print_itm->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    ASSERT_TRUE(form->MessageEdit()->isVisible());
    form->MessageEdit()->setFocus();
    // The key goes to the widget with the focus, not to the window, so the shortcut has to work
    // from the edit line.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(orientations, std::vector<QPageLayout::Orientation>{QPageLayout::Landscape});
    expect_the_windows_page(printed);
    EXPECT_TRUE(shown.empty());
}

// Export PDF answers at once: the PDF is written while the window goes on, under the busy
// cursor, and keys typed meanwhile reach the edit line that has the keyboard; the result is
// shown once the file is there.
TEST_F(MainFormPrint, ExportPdfWritesTheViewToTheChosenFile) {
    QAction* pdf_itm = form->action("ExportPdfItm");
    ASSERT_NE(pdf_itm, nullptr);
    EXPECT_EQ(pdf_itm->text(), "Export P&DF...");
    chosen = QString::fromStdString(dir.file("week.pdf"));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->MessageEdit()->setFocus();
    form->MessageEdit()->clear();
    pdf_itm->trigger();
    EXPECT_TRUE(shown.empty()) << "the window waited for the PDF";
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Call"));
    EXPECT_EQ(form->MessageEdit()->text(), QStringLiteral("Call"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 30000));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Exported the view to \"" + dir.file("week.pdf") + "\"", 0), 0u)
        << shown[0];
    expect_the_windows_page(dir.file("week.pdf"));
}

// A window closed while its PDF is written ends once the whole file is there.
TEST_F(MainFormPrint, ClosingWhileThePdfIsWrittenLeavesTheWholeFile) {
    chosen = QString::fromStdString(dir.file("closing.pdf"));
    form->trigger("ExportPdfItm");
    form->close();
    form.reset();
    ASSERT_TRUE(file_exists(dir.file("closing.pdf")));
    EXPECT_EQ(pdf_tools::info(dir.file("closing.pdf"))["Pages"], "1");
    EXPECT_NE(pdf_tools::text(dir.file("closing.pdf")).find("Dentist at nine"), std::string::npos);
}

// The agenda of the window's centre day is its week: the message of that day, not the one
// months away, and the same from the print preview.
TEST_F(MainFormPrint, TheAgendaIsTheWeekOfTheWindowsCentreDay) {
    pdf_layout = t_print_layout::agenda;
    chosen = QString::fromStdString(dir.file("agenda.pdf"));
    form->trigger("ExportPdfItm");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 30000));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Exported the agenda to \"" + dir.file("agenda.pdf") + "\" (Agenda: ", 0), 0u)
        << shown[0];
    preview_layout = t_print_layout::agenda;
    form->trigger("PrintItm");
    for (const std::string& pdf : {dir.file("agenda.pdf"), printed}) {
        const std::string text = pdf_tools::text(pdf);
        EXPECT_NE(text.find("Dentist at nine"), std::string::npos) << text;
        EXPECT_NE(text.find("Tuesday, 22 December 2026"), std::string::npos) << text;
        EXPECT_EQ(text.find("Far away"), std::string::npos) << text;
    }
}

TEST_F(MainFormPrint, ARequestToEndTheProgramDuringTheFileDialogWritesNoFile) {
    form->services().print.save_file = [this](const QString&, t_print_layout&) {
        form->quit_request();
        QApplication::processEvents();
        return QString::fromStdString(dir.file("week.pdf"));
    };
    form->trigger("ExportPdfItm");
    EXPECT_TRUE(form->is_closed());
    EXPECT_FALSE(file_exists(dir.file("week.pdf")));
    EXPECT_TRUE(shown.empty());
}

}  // namespace
