/*
 * Keeps five controls in step with the block on show and reads them back as a t_event_shape.
 * show_for() refills them through fill(), unless the user has changed something and the same block
 * is still on offer. A user's change sets changed_ and runs follow_choices(), which sizes the
 * controls and shows or hides them from the current choices, the offer and the two rectangles
 * given to place(). While filling_ is set, the controls' signals do not count as the user's.
 */
#include "app/window/repeat_panel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLocale>
#include <QSpinBox>
#include <QWidget>

namespace {

// The least width a control is shown at; a narrower part of the row shows none of its controls.
constexpr int least_width = 40;
// The space between two neighbours, counted in the test for room: a part of the row needs 2 * 40 +
// 3 = 83 pixels to show its controls.
constexpr int gap = 3;

// These values serve both as the data of the items in the end box and as their indexes in fill(),
// so the items must be added in this order, without a gap.
enum t_end_choice { no_end = 0, until_date = 1, times = 2 };

// QLocale counts Monday as 1 and Sunday as 7, so the day is shifted: Sunday 1 becomes 7, Monday 2
// becomes 1, Saturday 7 becomes 6. The key must hold a full date.
QString weekday_name(const t_block_key& key) {
    const int dow = day_of_week(encode_date(key.yr, key.mth, key.day));  // 1 = Sunday
    return QLocale::system().dayName(dow == 1 ? 7 : dow - 1, QLocale::LongFormat);
}

// The wording depends on the block: the monthly rules name the day or weekday only when the key
// goes down to a day, and otherwise both read as plain "Monthly".
QString repeat_text(t_repeat repeat, const t_block_key& key) {
    const bool has_day = key_level(key) >= level_day;
    switch (repeat) {
    case t_repeat::never: return t_repeat_panel::tr("Once");
    case t_repeat::daily: return t_repeat_panel::tr("Daily");
    case t_repeat::weekdays: return t_repeat_panel::tr("Every weekday");
    case t_repeat::weekly: return t_repeat_panel::tr("Weekly");
    case t_repeat::two_weeks: return t_repeat_panel::tr("Every two weeks");
    case t_repeat::monthly_date:
        return has_day ? t_repeat_panel::tr("Monthly on day %1").arg(key.day)
                       : t_repeat_panel::tr("Monthly");
    case t_repeat::monthly_weekday: {
        if (!has_day) return t_repeat_panel::tr("Monthly");
        const QString positions[] = {t_repeat_panel::tr("first"), t_repeat_panel::tr("second"),
                                     t_repeat_panel::tr("third"), t_repeat_panel::tr("fourth")};
        // A negative position stands for the last such weekday of the month; otherwise 2 picks
        // positions[1], "second". The array serves the positions 1 to 4 only.
        const int p = weekday_position(key);
        return t_repeat_panel::tr("Monthly on the %1 %2")
            .arg(p < 0 ? t_repeat_panel::tr("last") : positions[p - 1], weekday_name(key));
    }
    case t_repeat::yearly: return t_repeat_panel::tr("Yearly");
    case t_repeat::other: return t_repeat_panel::tr("Its own rule");
    }
    return {};
}

// The texts begin with a space because they are set as the suffix right behind the number. A level
// without a case of its own is counted in days.
QString unit_text(t_level level, int n) {
    const bool one = n == 1;
    switch (level) {
    case level_yr: return one ? t_repeat_panel::tr(" year") : t_repeat_panel::tr(" years");
    case level_mth: return one ? t_repeat_panel::tr(" month") : t_repeat_panel::tr(" months");
    case level_hr: return one ? t_repeat_panel::tr(" hour") : t_repeat_panel::tr(" hours");
    case level_qtr_hr:
        return one ? t_repeat_panel::tr(" quarter-hour") : t_repeat_panel::tr(" quarter-hours");
    default: return one ? t_repeat_panel::tr(" day") : t_repeat_panel::tr(" days");
    }
}

}  // namespace

t_repeat_panel::t_repeat_panel(QWidget& parent) : QObject(&parent), parent_(parent) {
    repeat_ = new QComboBox(&parent);
    repeat_->setObjectName(QStringLiteral("RepeatBox"));
    repeat_->setToolTip(tr("How a text entered in the line above repeats (Ctrl+Shift+R)"));
    // The list is as wide as its longest choice, whatever the box's own width.
    repeat_->view()->setMinimumWidth(220);
    length_ = new QSpinBox(&parent);
    length_->setObjectName(QStringLiteral("LengthBox"));
    length_->setRange(1, max_event_length);
    length_->setToolTip(tr("How long it lasts, in blocks of the size entered on (Ctrl+Shift+L)"));
    end_ = new QComboBox(&parent);
    end_->setObjectName(QStringLiteral("EndBox"));
    end_->addItem(tr("No end"), no_end);
    end_->addItem(tr("Until"), until_date);
    end_->addItem(tr("Times"), times);
    end_->setToolTip(tr("Where the repetition ends (Ctrl+Shift+E)"));
    end_date_ = new QDateEdit(&parent);
    end_date_->setObjectName(QStringLiteral("EndDateEdit"));
    end_date_->setCalendarPopup(true);
    end_date_->setToolTip(tr("The last day an occurrence may fall on"));
    end_count_ = new QSpinBox(&parent);
    end_count_->setObjectName(QStringLiteral("EndCountBox"));
    end_count_->setRange(1, max_repeat_count);
    end_count_->setToolTip(tr("How many times it occurs, the first one included"));
    // The controls stay hidden until follow_choices() finds them on offer and with room; the
    // filter lets eventFilter() see their keys first.
    for (QWidget* w : std::initializer_list<QWidget*>{repeat_, length_, end_, end_date_, end_count_}) {
        w->setFont(parent.font());
        w->hide();
        w->installEventFilter(this);
    }
    // Filling the controls sends the same signals as the user does; without the test of filling_,
    // showing a block would mark it as changed and keep it from being refilled.
    const auto user_changed = [this] {
        if (filling_) return;
        changed_ = true;
        follow_choices();
    };
    connect(repeat_, qOverload<int>(&QComboBox::currentIndexChanged), this, user_changed);
    connect(end_, qOverload<int>(&QComboBox::currentIndexChanged), this, user_changed);
    // The unit is renamed before the test of filling_, since it must follow the number whoever set
    // it: going from 1 to 2 turns " day" into " days".
    connect(length_, qOverload<int>(&QSpinBox::valueChanged), this, [this, user_changed] {
        name_unit();
        user_changed();
    });
    connect(end_date_, &QDateEdit::dateChanged, this, user_changed);
    connect(end_count_, qOverload<int>(&QSpinBox::valueChanged), this, user_changed);
}

// A block coarser than the event's own leaves the length readable but locked: an event made of
// days, seen on its month, has level_mth below level_day. A reason in read_only locks all five
// controls and becomes the tooltip of the repeat box.
void t_repeat_panel::show_for(const t_block_key& key, const std::optional<t_event_shape>& shape,
                              t_level own_level, const QString& read_only, bool offered) {
    visible_ = offered;
    // The user's choices survive only while the same block stays on offer. After entered() has
    // cleared changed_, the next call fills the controls afresh even for the same block.
    if (!offered || key != key_ || !changed_) {
        key_ = key;
        changed_ = false;
        // For a key that is not real the controls keep their old contents, as there is no date to
        // fill them from.
        if (key_is_real(key)) fill(key, shape.value_or(t_event_shape{}), shape && shape->repeat == t_repeat::other);
    }
    const bool writable = read_only.isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{repeat_, length_, end_, end_date_, end_count_})
        w->setEnabled(writable);
    // A length counts the blocks the event is made of, or finer ones.
    if (writable && shape && key_level(key) < own_level) length_->setEnabled(false);
    repeat_->setToolTip(writable ? tr("How a text entered in the line above repeats (Ctrl+Shift+R)")
                                 : read_only);
    follow_choices();
}

// Rebuilds the list of repeats for each block, because both the rules offered and their wording
// depend on the key. filling_ must be set before clear(), which already sends a change of index.
// key_ must already hold the same key, since name_unit() reads it from there.
void t_repeat_panel::fill(const t_block_key& key, const t_event_shape& shape, bool other_rule) {
    filling_ = true;
    repeat_->clear();
    for (t_repeat r : repeats_offered(key)) repeat_->addItem(repeat_text(r, key), static_cast<int>(r));
    if (other_rule) repeat_->addItem(repeat_text(t_repeat::other, key), static_cast<int>(t_repeat::other));
    // The rule is looked up by its data, not by position, as the list differs from block to block.
    int index = repeat_->findData(static_cast<int>(shape.repeat));
    if (index < 0) {
        // A rule this block does not offer (every weekday seen on a Saturday) is shown as it is.
        repeat_->addItem(repeat_text(shape.repeat, key), static_cast<int>(shape.repeat));
        index = repeat_->count() - 1;
    }
    repeat_->setCurrentIndex(index);
    length_->setValue(std::clamp(shape.length, 1, max_event_length));
    end_->setCurrentIndex(shape.end.kind == t_repeat_end::t_kind::until   ? until_date
                          : shape.end.kind == t_repeat_end::t_kind::count ? times
                                                                          : no_end);
    // A month or day below 1 counts as 1 to make a valid date: year 2024, month 5, day 0 gives 1
    // May 2024, and the end date suggested is then 1 August. The date and the count are filled
    // whatever the kind of end, so that a sensible value is there when the user switches to it.
    const QDate day(key.yr, std::max(1, key.mth), std::max(1, key.day));
    end_date_->setDate(shape.end.kind == t_repeat_end::t_kind::until
                           ? QDate(shape.end.yr, shape.end.mth, shape.end.day)
                           : day.addMonths(3));
    end_count_->setValue(shape.end.kind == t_repeat_end::t_kind::count ? shape.end.count : 10);
    // Called directly because setting the same number again sends no signal, although the level,
    // and so the unit, may have changed.
    name_unit();
    filling_ = false;
}

void t_repeat_panel::name_unit() {
    length_->setSuffix(unit_text(key_level(key_), length_->value()));
}

// For a text that occurs once the end keeps its default, whatever the hidden end controls still
// hold; otherwise only the control that belongs to the chosen kind of end is read.
t_event_shape t_repeat_panel::shape() const {
    t_event_shape s;
    s.repeat = static_cast<t_repeat>(repeat_->currentData().toInt());
    s.length = length_->value();
    if (s.repeat == t_repeat::never) return s;
    switch (end_->currentData().toInt()) {
    case until_date: {
        const QDate d = end_date_->date();
        s.end.kind = t_repeat_end::t_kind::until;
        s.end.yr = d.year();
        s.end.mth = d.month();
        s.end.day = d.day();
        break;
    }
    case times:
        s.end.kind = t_repeat_end::t_kind::count;
        s.end.count = end_count_->value();
        break;
    default: break;
    }
    return s;
}

// The rectangles are remembered because a later change of choice lays the controls out again
// without a new call of this method.
void t_repeat_panel::place(const QRect& left, const QRect& right) {
    left_ = left;
    right_ = right;
    follow_choices();
}

void t_repeat_panel::follow_choices() {
    const bool left_room = visible_ && left_.width() >= 2 * least_width + gap;
    const bool right_room = visible_ && right_.width() >= 2 * least_width + gap;
    // The length takes what its longest unit needs, the repeat the rest.
    const int length_want = length_->fontMetrics().horizontalAdvance(QStringLiteral("999 quarter-hours")) + 24;
    // The repeat box never gets less than half. With 130 wanted for the length, a width of 400
    // gives 267 and 130, while 200 gives max(98, 67) = 98 and leaves 99 for the length.
    const int repeat_w =
        left_room ? std::max((left_.width() - gap) / 2, left_.width() - gap - length_want) : 0;
    repeat_->setGeometry(left_.x(), left_.y(), repeat_w, left_.height());
    length_->setGeometry(left_.x() + repeat_w + gap, left_.y(),
                         left_room ? left_.width() - repeat_w - gap : 0, left_.height());
    repeat_->setVisible(left_room);
    length_->setVisible(left_room);
    const bool repeats = repeat_->currentData().toInt() != static_cast<int>(t_repeat::never);
    const int end_w = right_room ? std::min(end_->sizeHint().width(), (right_.width() - gap) / 2) : 0;
    const QRect rest(right_.x() + end_w + gap, right_.y(),
                     right_room ? right_.width() - end_w - gap : 0, right_.height());
    end_->setGeometry(right_.x(), right_.y(), end_w, right_.height());
    // The date and the count share one rectangle, since the choice in the end box shows at most
    // one of them.
    end_date_->setGeometry(rest);
    end_count_->setGeometry(rest);
    const int end = end_->currentData().toInt();
    end_->setVisible(right_room && repeats);
    end_date_->setVisible(right_room && repeats && end == until_date);
    end_count_->setVisible(right_room && repeats && end == times);
}

// Does nothing while the box is hidden for lack of room or locked; the same test guards the other
// two focus methods.
void t_repeat_panel::focus_repeat() {
    if (!repeat_->isVisible() || !repeat_->isEnabled()) return;
    repeat_->setFocus();
    repeat_->showPopup();
}

void t_repeat_panel::focus_length() {
    if (!length_->isVisible() || !length_->isEnabled()) return;
    length_->setFocus();
    // With the number selected, typing replaces it.
    length_->selectAll();
}

// The end box is also hidden while the text does not repeat, so the key then has no effect.
void t_repeat_panel::focus_end() {
    if (!end_->isVisible() || !end_->isEnabled()) return;
    end_->setFocus();
    end_->showPopup();
}

// The focus may be on a child widget inside a control, which counts as the control having it.
bool t_repeat_panel::has_focus() const {
    const QWidget* focus = QApplication::focusWidget();
    for (const QWidget* w : std::initializer_list<const QWidget*>{repeat_, length_, end_, end_date_,
                                                                  end_count_})
        if (focus && (w == focus || w->isAncestorOf(focus))) return true;
    return false;
}

// Returning true keeps the key from the control itself. Without a callback set, Enter and Esc go
// on to the control as usual.
bool t_repeat_panel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && on_enter) {
            on_enter();
            return true;
        }
        if (key == Qt::Key_Escape && on_escape) {
            on_escape();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
