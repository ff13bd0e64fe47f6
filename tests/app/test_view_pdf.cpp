#include "app/print/view_pdf.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "display/block_geometry.h"
#include "display/block_painter.h"
#include "display/centred_view.h"
#include "messages/mess_list.h"
#include "tests/pdf_tools.h"
#include "tests/test_support.h"

namespace {

using test_support::file_exists;
using test_support::read_file;
using test_support::temp_dir;
using test_support::write_file;

// A day view of a 632 x 341 calendar area with two messages, on 15 June 2024.
class ViewPdf : public testing::Test {
protected:
    ViewPdf() : clock({2024, 6, 15, 10, 20, 0, 0}) {
        messages.append(t_list_itm("Dentist at nine", 2024, 6, 17, -1, -1));
        messages.append(t_list_itm("Rent", 2024, 6, 18, -1, -1));
        source.settings = &settings;
        source.messages = &messages;
        source.area_width = 632;
        source.area_height = 341;
        const t_view_geometry v = *centred_view({2024, 6, 17, -1, -1}, 632, 341, 2024);
        source.view = {v.pos_x, v.pos_y, v.size_x, v.size_y};
    }

    test_support::fixed_clock clock;
    t_display_settings settings;
    t_mess_list messages;
    t_page_source source;
    temp_dir dir;
};

TEST_F(ViewPdf, HoldsTheTitlesMessagesAndHeadingAsTextAndNoPictures) {
    const std::string pdf = dir.file("day.pdf");
    const t_page_painted painted = write_view_pdf(pdf, source);
    EXPECT_EQ(painted.centre_key, (t_block_key{2024, 6, 17, -1, -1}));
    EXPECT_EQ(painted.heading, page_heading({2024, 6, 17, -1, -1}, 2024));

    const std::string text = pdf_tools::text(pdf);
    for (const std::string& want : {std::string("Mon 17"), std::string("Tue 18"),
                                    std::string("Sun 30"), std::string("Dentist at nine"),
                                    std::string("Rent"), painted.heading})
        EXPECT_NE(text.find(want), std::string::npos) << want << " in\n" << text;
    // A message of a block off the page is not there.
    messages.append(t_list_itm("Far away in August", 2024, 8, 20, -1, -1));
    write_view_pdf(pdf, source);
    EXPECT_EQ(pdf_tools::text(pdf).find("Far away"), std::string::npos);

    // Outlines and fills are shapes: the file holds no picture at all.
    EXPECT_EQ(pdf_tools::image_count(pdf), 0);
    EXPECT_EQ(pdf_tools::info(pdf)["Pages"], "1");
    EXPECT_EQ(pdf_tools::info(pdf)["Creator"], "Vellamoor");
}

// The part of a message that the window's hour block shows of it: the characters that begin
// before the message line's end.
std::string shown_in_window(const std::string& mess, const t_block_key& hour,
                            const t_view_geometry& v, const t_display_settings& settings) {
    const t_block_rect r =
        *block_rect(hour, t_block_rect{v.pos_x, v.pos_y, v.size_x, v.size_y}, 2024);
    QImage scratch(4, 4, QImage::Format_RGB32);
    QPainter p(&scratch);
    platform::t_canvas cv(p);
    const t_block_metrics m = block_metrics(cv, settings, hour_title(hour.hr), r.x, r.y, r.w, r.h);
    QFont f(QString::fromStdString(settings.messages_font_name));
    f.setPixelSize(platform::points_to_pixels(settings.messages_font_size));
    const QFontMetricsF fm(f);
    const QString text = QString::fromStdString(mess);
    const double room = static_cast<double>(m.mess_right) - static_cast<double>(round_wide(r.x + 5));
    int n = 0;
    while (n < text.size() && fm.horizontalAdvance(text.left(n)) < room) ++n;
    return text.left(n).toStdString();
}

// The text of the PDF is what its page shows: a message longer than its block is there as far
// as the block shows it, not on into the block beside it; an emoji, Arabic, Hebrew, Chinese and
// "Müller" are there as written.
TEST_F(ViewPdf, TheTextIsWhatThePageShowsAsWritten) {
    const std::string very_long = "Very long message text that will certainly not fit at all";
    const std::string arabic = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";
    const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
    const std::string emoji = "\xF0\x9F\x98\x80 Party";
    messages = t_mess_list();
    messages.append(t_list_itm(very_long, 2024, 6, 17, 9, -1));
    messages.append(t_list_itm("Dentist", 2024, 6, 17, 10, -1));
    messages.append(t_list_itm(emoji, 2024, 6, 17, 11, -1));
    messages.append(t_list_itm(arabic, 2024, 6, 17, 12, -1));
    messages.append(t_list_itm(hebrew, 2024, 6, 17, 13, -1));
    messages.append(t_list_itm("M\xC3\xBCller", 2024, 6, 17, 14, -1));
    messages.append(t_list_itm("\xE4\xBC\x9A\xE8\xAD\xB0", 2024, 6, 17, 15, -1));
    // A small window, whose page is larger, and a large one, whose page is smaller.
    for (const auto& [w, h] : {std::pair<int, int>{632, 341}, {1920, 1000}}) {
        SCOPED_TRACE(w);
        source.area_width = w;
        source.area_height = h;
        const t_view_geometry v = *centred_view({2024, 6, 17, 11, -1}, w, h, 2024);
        source.view = {v.pos_x, v.pos_y, v.size_x, v.size_y};
        const std::string pdf = dir.file("hours.pdf");
        write_view_pdf(pdf, source);
        const std::string text = pdf_tools::reading_text(pdf);
        for (const std::string& want : {std::string("Dentist"), emoji, arabic, hebrew,
                                        std::string("M\xC3\xBCller"),
                                        std::string("\xE4\xBC\x9A\xE8\xAD\xB0")})
            EXPECT_NE(text.find(want), std::string::npos) << want << " in\n" << text;
        EXPECT_NE(text.find("Very"), std::string::npos) << text;
        EXPECT_EQ(text.find("certainly"), std::string::npos) << text;
        if (w == 1920) {
            // Smaller than the window, the page shows each message as far as the window does.
            const std::string shown = shown_in_window(very_long, {2024, 6, 17, 9, -1}, v, settings);
            ASSERT_GT(shown.size(), 4u);
            EXPECT_NE(text.find(shown.substr(0, shown.size() - 1)), std::string::npos)
                << shown << " in\n" << text;
            EXPECT_EQ(text.find(very_long.substr(0, shown.size() + 2)), std::string::npos)
                << shown << " in\n" << text;
        }
    }
}

TEST_F(ViewPdf, PageSizeAndOrientation) {
    const struct {
        const char* name;
        QPageLayout page;
        double width, height;  // points
        const char* description;
    } cases[] = {
        {"the default elsewhere", default_pdf_page(platform::a4_paper), 841.89, 595.28,
         "A4 landscape"},
        {"the default in the US", default_pdf_page(platform::letter_paper), 792, 612,
         "Letter landscape"},
        {"a locale's paper by its size", default_pdf_page({216, 356}), 1008, 612,
         "Legal landscape"},
        {"A4 portrait",
         QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18)),
         595.28, 841.89, "A4 portrait"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(page_description(c.page), c.description);
        const std::string pdf = dir.file("page.pdf");
        write_view_pdf(pdf, source, c.page);
        double w = 0, h = 0;
        ASSERT_TRUE(pdf_tools::page_size(pdf, w, h));
        EXPECT_NEAR(w, c.width, 1);
        EXPECT_NEAR(h, c.height, 1);
        EXPECT_EQ(pdf_tools::info(pdf)["Page rot"], "0");
        // The text is there whichever way the page is turned.
        EXPECT_NE(pdf_tools::text(pdf).find("Dentist at nine"), std::string::npos);
    }
}

// The classes of pixel that say where the blocks are: the paper or the background, a block's
// body, a title band; anything else (outlines, texts) is left out of the comparison.
enum class t_pixel { paper, body, band, other };

t_pixel pixel_class(QRgb p, QRgb paper) {
    if ((p & 0xFFFFFF) == (paper & 0xFFFFFF)) return t_pixel::paper;
    if (qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 0) return t_pixel::body;
    if (qRed(p) == 192 && qGreen(p) == 192 && qBlue(p) == 192) return t_pixel::band;
    return t_pixel::other;
}

std::string number(double v) {
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}

// The page drawn by a PDF reader against the render tool's picture of the same view at the
// same size: the same blocks where they are, loosely, since the reader rounds its own way.
TEST_F(ViewPdf, PageLooksLikeTheRenderToolsPictureOfTheView) {
    const QString tool = QStringLiteral(VELLAMOOR_BUILD_DIR "/vellamoor-render");
    if (!QFile::exists(tool)) GTEST_SKIP() << "the render tool is built with the benchmarks";
    messages = t_mess_list();
    const std::string pdf = dir.file("day.pdf");
    const t_page_painted painted = write_view_pdf(pdf, source);
    const QRect area = painted.layout.area;
    const double s = painted.layout.scale;
    const QPointF o = painted.layout.window_origin;
    ASSERT_EQ(painted.layout.zoom, 1);
    ASSERT_EQ(source.view.size_x, source.view.size_y);

    const std::string png = dir.file("render.png");
    QProcess render;
    render.start(tool, {QStringLiteral("--area"),
                        QStringLiteral("%1x%2").arg(area.width()).arg(area.height()),
                        QStringLiteral("--view"),
                        QString::fromStdString(number(o.x() + source.view.pos_x * s) + "," +
                                               number(o.y() + source.view.pos_y * s) + "," +
                                               number(source.view.size_x * s)),
                        QStringLiteral("--now"), QStringLiteral("2024-06-15 10:20"),
                        QStringLiteral("--out"), QString::fromStdString(png)});
    ASSERT_TRUE(render.waitForFinished(30000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage want = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(want.size(), area.size());

    // Page pixels are 96 to the inch, and the printable area starts a quarter inch in.
    const QImage page = pdf_tools::first_page(pdf, 96);
    ASSERT_FALSE(page.isNull());
    const QPoint origin = QPoint(24, 24) + area.topLeft();
    const QRgb background = qRgb(0, 255, 255);
    long compared = 0, same = 0, blocks = 0;
    for (int y = 0; y < want.height(); y += 2)
        for (int x = 0; x < want.width(); x += 2) {
            const t_pixel w = pixel_class(want.pixel(x, y), background);
            if (w == t_pixel::other) continue;
            ++compared;
            blocks += w != t_pixel::paper;
            same += pixel_class(page.pixel(origin + QPoint(x, y)), qRgb(255, 255, 255)) == w;
        }
    ASSERT_GT(blocks, compared / 2);
    EXPECT_GT(same, compared * 94 / 100) << same << " of " << compared;
    // Above the calendar: the heading on white paper.
    EXPECT_EQ(page.pixel(origin.x() + 2, origin.y() - 2), qRgb(255, 255, 255));
}

// A write that fails, here at a file size limit, leaves the old file as it was and nothing
// beside it.
TEST_F(ViewPdf, AFailedWriteLeavesTheOldFileWhole) {
    const std::string pdf = dir.file("week.pdf");
    write_file(pdf, "the old file");
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string what;
    try {
        write_view_pdf(pdf, source);
    } catch (const t_pdf_error& e) {
        what = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(what, "Unable to write to " + pdf + ": " + std::strerror(EFBIG));
    EXPECT_EQ(read_file(pdf), "the old file");
    EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files).size(), 1);

    const std::string nowhere = dir.file("no such folder/week.pdf");
    try {
        write_view_pdf(nowhere, source);
        ADD_FAILURE() << "no error";
    } catch (const t_pdf_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unable to write to " + nowhere + ": " + std::strerror(ENOENT));
    }
    EXPECT_FALSE(file_exists(nowhere));
}

}  // namespace
