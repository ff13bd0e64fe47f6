#include <vector>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "display/block_geometry.h"
#include "display/top_level_block.h"
#include "messages/event_blocks.h"
#include "messages/event_edits.h"
#include "messages/event_list.h"
#include "platform/canvas.h"
#include "tests/test_support.h"

namespace {

constexpr int box_w = 401;
constexpr int box_h = 341;

// Events are shown on their blocks as messages are: the same pixels as a message of the same
// text where one block holds the occurrence, the "+N" mark where a block shows several, and the
// titles of the blocks around them underlined as for a message below.
class EventDisplay : public testing::Test {
protected:
    EventDisplay() : clock({2024, 6, 15, 10, 20, 30, 0}), image(box_w, box_h, QImage::Format_RGB32) {}

    // The picture with the view centred on key's block at the given size.
    QImage picture(const t_block_key& key, double size, const t_event_list* events,
                   t_pass_result* result = nullptr) {
        image.fill(Qt::white);
        QPainter painter(&image);
        platform::t_canvas cv(painter);
        t_pass_context context{t_paint_env{cv, settings, box_w + 2, box_h + 2}, messages, box_w,
                           box_h};
        context.events = events;
        const t_block_rect r = block_rect(key, {0, 0, size, size}, 2024).value();
        t_top_level_block top(context, box_w * 0.5 - (r.x + r.w * 0.5),
                              box_h * 0.5 - (r.y + r.h * 0.5), size, size);
        const t_pass_result done = top.display();
        if (result) *result = done;
        return image.copy();
    }

    t_event_list events_of(const std::vector<t_event>& events) {
        t_event_list list;
        list.assign(events, 2024);
        return list;
    }

    t_event event(const t_block_key& key, const char* text, t_repeat repeat, int length) {
        t_event_shape shape;
        shape.repeat = repeat;
        shape.length = length;
        return make_event(key, text, shape, 0, std::string(text) + "@test");
    }

    test_support::fixed_clock clock;
    QImage image;
    t_display_settings settings;
    t_mess_list messages;
};

TEST_F(EventDisplay, AnOccurrenceLooksLikeAMessageOnItsBlock) {
    const t_block_key monday{2024, 6, 17, -1, -1};
    const t_event_list weekly = events_of({event(monday, "Yoga", t_repeat::weekly, 1)});
    t_pass_result shown;
    const QImage with_event = picture({2024, 7, 1, -1, -1}, 4800, &weekly, &shown);
    EXPECT_EQ(shown.panel.message, "Yoga");

    // Every Monday of the months around the view, as typed messages.
    for (int week = 0; week < 8; ++week) {
        const t_block_key k = block_holding(encode_date(2024, 6, 17) + 7 * week, level_day);
        messages.append(t_list_itm("Yoga", k.yr, k.mth, k.day, -1, -1));
    }
    EXPECT_TRUE(with_event == picture({2024, 7, 1, -1, -1}, 4800, nullptr));
}

TEST_F(EventDisplay, ABlockWithAMessageAndAnOccurrenceShowsTheMessageAndMarksTheOther) {
    const t_block_key day{2024, 6, 20, -1, -1};
    const t_event_list trip = events_of({event({2024, 6, 19, -1, -1}, "Trip", t_repeat::never, 3)});
    messages.append(t_list_itm("Dinner", 2024, 6, 20, -1, -1));
    t_pass_result shown;
    const QImage both = picture(day, 4800, &trip, &shown);
    EXPECT_EQ(shown.panel.message, "Dinner");
    messages = t_mess_list();
    messages.append(t_list_itm("+1 Dinner", 2024, 6, 20, -1, -1));
    messages.append(t_list_itm("Trip", 2024, 6, 19, -1, -1));
    messages.append(t_list_itm("Trip", 2024, 6, 21, -1, -1));
    EXPECT_TRUE(both == picture(day, 4800, nullptr));
}

TEST_F(EventDisplay, A90MinuteMeetingIsOnItsQuarterHoursItsHoursAndOnceOnItsDay) {
    const t_event_list meeting =
        events_of({event({2024, 6, 18, 10, 0}, "Review", t_repeat::never, 6)});
    for (const t_block_key& k : {t_block_key{2024, 6, 18, 10, 45}, t_block_key{2024, 6, 18, 11, 15},
                                 t_block_key{2024, 6, 18, 11, -1}, t_block_key{2024, 6, 18, -1, -1}}) {
        SCOPED_TRACE(k.qtr_hr * 100 + k.hr);
        t_pass_result shown;
        picture(k, k.qtr_hr >= 0 ? 95000 : k.hr >= 0 ? 26600 : 4800, &meeting, &shown);
        EXPECT_EQ(shown.panel.message, "Review");
    }
    t_pass_result after;
    picture({2024, 6, 18, 11, 30}, 95000, &meeting, &after);
    EXPECT_EQ(after.panel.message, "");
    // Seen at the level of days, the meeting is its day's message, the month's title
    // underlined as for any message inside it.
    const QImage days = picture({2024, 6, 18, -1, -1}, 4800, &meeting);
    messages.append(t_list_itm("Review", 2024, 6, 18, -1, -1));
    EXPECT_TRUE(days == picture({2024, 6, 18, -1, -1}, 4800, nullptr));
}

TEST_F(EventDisplay, NoEventsLeaveThePictureAsItWas) {
    messages.append(t_list_itm("Dentist", 2024, 6, 21, 9, 30));
    const t_event_list none = events_of({});
    for (double size : {500.0, 4800.0, 95000.0})
        EXPECT_TRUE(picture({2024, 6, 21, 9, 30}, size, &none) ==
                    picture({2024, 6, 21, 9, 30}, size, nullptr));
}

}  // namespace
