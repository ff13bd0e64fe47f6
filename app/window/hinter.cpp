/*
 * Draws one line of advice at the bottom of the calendar and moves on to the next as the clock
 * runs. Time is checked only inside a draw, so the rotation advances on repaints and not by a
 * timer. Making a hinter restarts the wait, and the command that toggles hints does so by creating
 * a new one.
 */
#include "app/window/hinter.h"

#include <cstdlib>

#include <QApplication>
#include <QPalette>

#include "model/local_clock.h"
#include "platform/canvas.h"

// The macro only marks the texts for translation; the lookup happens at each draw under the same
// context, "t_hinter". A missing entry would leave a null pointer at the end.
const std::array<const char*, hint_count> hint_texts = {
    QT_TRANSLATE_NOOP("t_hinter", "HINT: Try the tutorial under the Help menu!"),
    QT_TRANSLATE_NOOP("t_hinter", "HINT: Click on a block to shift it to the middle."),
    QT_TRANSLATE_NOOP("t_hinter", "HINT: Left-click in circle to zoom in, right-click to zoom out."),
    QT_TRANSLATE_NOOP("t_hinter", "HINT: To auto-zoom, hold down mouse button when zooming."),
    QT_TRANSLATE_NOOP("t_hinter",
                      "HINT: Hold down <Ctrl> key while clicking, to jump directly from level to level!"),
    QT_TRANSLATE_NOOP("t_hinter",
                      "HINT: Hold down <Shift> then tap the arrow keys to shift the calendar."),
    QT_TRANSLATE_NOOP("t_hinter",
                      "HINT: Hold down <Shift> then tap <Page Up> or <Page Down> to zoom."),
    QT_TRANSLATE_NOOP("t_hinter",
                      "HINT: Underlined title means one or more messages are hidden lower down."),
    QT_TRANSLATE_NOOP("t_hinter", "HINT: Titles showing the current date and time appear in red."),
    QT_TRANSLATE_NOOP("t_hinter", "HINT: Read the Help file!  :-)"),
};

int hint_index = 0;
int hint_minute = 0;

t_hinter::t_hinter() { hint_minute = local_now().min; }

void t_hinter::display_next(platform::t_canvas& canvas, int area_width, int area_height,
                            const t_display_settings& settings) {
    canvas.set_brush_solid(true);
    canvas.set_brush_colour(settings.background_colour);
    canvas.set_font_colour(
        platform::from_qcolor(QApplication::palette().color(QPalette::Active, QPalette::WindowText)));
    // The font is set before the text is measured below, because width and height depend on it.
    canvas.set_font_size(settings.messages_font_size);
    canvas.set_font_name("Arial");
    canvas.set_font_style(fs_italic);

    const std::string text =
        QApplication::translate("t_hinter", hint_texts[static_cast<std::size_t>(hint_index)])
            .toStdString();

    // Only the minute numbers are compared, so across the full hour one minute is enough.
    const int minute = local_now().min;
    if (std::abs(minute - hint_minute) >= 2) {
        hint_minute = minute;
        // After hint 9 comes (9 + 1) % 10 = 0.
        hint_index = (hint_index + 1) % hint_count;
    }

    const int tw = canvas.text_width(text);
    const int th = canvas.text_height(text);
    // For an area 400 wide and a text 100 wide, x is 150, the box runs to 258 and the text starts
    // at 154.
    const int x = area_width / 2 - tw / 2;
    const int y = area_height - th;
    canvas.text_rect(x, y, x + tw + 8, y + th, x + 4, y, text);
}

bool hints_command(t_display_settings& settings, std::unique_ptr<t_hinter>& hinter) {
    settings.hints_on = !settings.hints_on;
    if (settings.hints_on)
        hinter = std::make_unique<t_hinter>();
    else
        hinter.reset();
    // The result is true either way; hints_on tells which state was reached.
    return true;
}
