#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QRect>
#include <QString>

#include "messages/event_shape.h"
#include "model/block_key.h"

class QComboBox;
class QDateEdit;
class QSpinBox;
class QWidget;

// The controls beside the edit line that say how a text entered there repeats, how long it
// lasts and where its repetition ends: RepeatBox (once, daily, weekly...), LengthBox (a number
// of the entry block's units: 3 days, 6 quarter-hours), and EndBox with EndDateEdit or
// EndCountBox (no end, until a date, a number of times). They show what the edit line's block
// holds: an event's own shape, or once and one block for a new text; what the user chooses
// stays while the block is the same one, as typed text does in the edit line.
class t_repeat_panel : public QObject {
    Q_OBJECT
public:
    // The controls are children of parent.
    explicit t_repeat_panel(QWidget& parent);

    // What the block of key holds: shape for an event (its length counted in key's blocks) or
    // none for a new text; own_level is the level of the event's own blocks (a length is
    // changed only from there or finer); read_only, when not empty, is why the event cannot be
    // changed here. offered: the edit line is on offer for the block.
    void show_for(const t_block_key& key, const std::optional<t_event_shape>& shape,
                  t_level own_level, const QString& read_only, bool offered);
    // What the controls say now.
    t_event_shape shape() const;
    // The user changed a control since the block was shown.
    bool changed() const { return changed_; }
    // After an entry: the next repaint shows the block as it is stored.
    void entered() { changed_ = false; }

    // Places the repeat and length controls in left and the end controls in right (the two
    // parts of the row beside the date/time panel), each hidden where there is no room.
    void place(const QRect& left, const QRect& right);
    // The keys of the Edit menu: the focus goes to a control, its list open where it has one.
    void focus_repeat();
    void focus_length();
    void focus_end();
    // One of the controls has the keyboard.
    bool has_focus() const;

    // Enter in a control, and Esc, which gives the keyboard back to the edit line.
    std::function<void()> on_enter;
    std::function<void()> on_escape;

    QComboBox* repeat_box() const { return repeat_; }
    QSpinBox* length_box() const { return length_; }
    QComboBox* end_box() const { return end_; }
    QDateEdit* end_date() const { return end_date_; }
    QSpinBox* end_count() const { return end_count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Fills the controls from a shape for the block of key.
    void fill(const t_block_key& key, const t_event_shape& shape, bool other_rule);
    // The unit after the length's number follows the number and the level.
    void name_unit();
    // The end controls are there while the text repeats.
    void follow_choices();
    bool visible_ = false;

    QWidget& parent_;
    QComboBox* repeat_ = nullptr;
    QSpinBox* length_ = nullptr;
    QComboBox* end_ = nullptr;
    QDateEdit* end_date_ = nullptr;
    QSpinBox* end_count_ = nullptr;
    t_block_key key_ = no_block_key;
    bool changed_ = false;
    // Set while the controls are filled, so that filling them is no change of the user's.
    bool filling_ = false;
    QRect left_, right_;
};
