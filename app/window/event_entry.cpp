/*
 * Decides whether an entry in the edit line concerns an event and, if so, makes, changes or
 * deletes it in the store and records the step for undo. show_block fills the repeat controls from
 * the occurrence on the block; enter later reads the block and text from the edit line and the
 * shape from those controls, and compares them with what the store holds. Both look the occurrence
 * up anew by block key, so no occurrence is remembered between calls.
 */
#include "app/window/event_entry.h"

#include "app/run/program_run.h"
#include "app/undo/message_history.h"
#include "app/window/message_edit.h"
#include "app/window/repeat_panel.h"
#include "app/window/series_question.h"
#include "app/window/window_dialogs.h"
#include "messages/event_blocks.h"
#include "messages/message_log.h"

t_event_entry::t_event_entry(QWidget& window, t_program_run& run, t_window_dialogs& dialogs,
                             t_message_edit& edit, t_repeat_panel& controls)
    : QObject(&window), window_(window), run_(run), dialogs_(dialogs), edit_(edit),
      controls_(controls) {}

// A message text on the block hides its events here; otherwise the first entry of shown() is
// taken. show_block, enter and tip all choose through this method, so the controls, the change and
// the read-only reason concern the same occurrence.
std::optional<t_occurrence_ref> t_event_entry::shown_occurrence(const t_block_key& key) const {
    const t_message_store* store = run_.store();
    if (!store || store->events().empty() || store->list().shown_text(key)) return std::nullopt;
    const std::vector<t_occurrence_ref> shown = store->events().shown(key);
    if (shown.empty()) return std::nullopt;
    return shown.front();
}

void t_event_entry::show_block(const t_block_key& key, bool offered) {
    std::optional<t_event_shape> shape;
    t_level own_level = level_qtr_hr;
    QString read_only;
    if (const std::optional<t_occurrence_ref> ref = offered ? shown_occurrence(key) : std::nullopt) {
        const t_event_list& events = run_.store()->events();
        const t_event_info& info = events.reading(ref->event);
        const t_occurrence& o = events.occurrence(*ref);
        shape = info.shape;
        // The reading describes the event as a whole, so its length is replaced by that of this
        // occurrence, measured against key's block.
        shape->length = length_in_blocks(o, key);
        own_level = occurrence_blocks(o.start, o.end, o.all_day).own_level;
        read_only = QString::fromStdString(info.read_only);
    }
    controls_.show_for(key, shape, own_level, read_only, offered);
}

void t_event_entry::report(const QString& text, bool refused) {
    refused ? dialogs_.message(text) : dialogs_.error(text);
}

// A cancelled question, a refusal and a read-only event return true early. They skip the steps at
// the end, so the edit line's modified mark is left alone and nothing is recorded.
bool t_event_entry::enter() {
    t_message_store* store = run_.store();
    if (!store) return false;
    const t_block_key key = edit_.key();
    const std::string text = edit_.text().toStdString();
    const t_event_shape shape = controls_.shape();
    const std::optional<t_occurrence_ref> ref = shown_occurrence(key);
    using t_step = t_message_history::t_step;
    t_message_change change;
    t_step step = t_step::event_change;
    try {
        if (!ref) {
            // A new text that a message holds is a message, as it always was.
            if (text.empty() || shape.is_plain()) return false;
            change = store->enter_event(key, text, shape);
            step = t_step::event_entry;
        } else {
            const t_event_list& events = store->events();
            const t_event_info& info = events.reading(ref->event);
            const std::string shown = events.text_of(*ref);
            t_event_shape now = info.shape;
            now.length = length_in_blocks(events.occurrence(*ref), key);
            // Enter on an occurrence left as it is changes nothing.
            if (text == shown && !controls_.changed()) {
                edit_.setModified(false);
                return true;
            }
            if (!info.read_only.empty()) {
                report(tr("\"%1\" is not changed here. %2")
                           .arg(QString::fromStdString(shown), QString::fromStdString(info.read_only)),
                       true);
                return true;
            }
            // An event that does not repeat has no parts to choose between, so it is changed or
            // deleted as a whole without a question.
            t_series_part part = t_series_part::all;
            if (info.repeats) {
                // Only the repeat and its end count as the rule. A new length alone leaves
                // rule_changed false, and so does a new text; for a deletion the rule in the
                // controls does not matter, so the flag passed on is true whatever they show.
                const bool rule_changed = shape.repeat != now.repeat || shape.end != now.end;
                const std::optional<t_series_part> asked = ask_series_part(
                    dialogs_, window_, text.empty(), text.empty() || !rule_changed,
                    QString::fromStdString(shown));
                if (!asked) return true;
                part = *asked;
            }
            if (text.empty()) {
                change = store->delete_occurrence(*ref, part, key);
                step = t_step::event_deletion;
            } else {
                change = store->change_occurrence(*ref, part, text, shape, key);
            }
        }
    } catch (const t_entry_error& e) {
        report(QString::fromStdString(e.what()), true);
        return true;
    } catch (const t_log_error& e) {
        // The change stands; only its log line is missing.
        change = e.change();
        report(QString::fromStdString(e.what()), false);
    }
    // Reached only when the store has taken the change, with or without its log line. A change
    // whose logging failed is recorded too, so that it can be undone like the others.
    edit_.setModified(false);
    controls_.entered();
    run_.history()->record(change, step, key, text.empty() && ref ? std::string() : text);
    return true;
}

QString t_event_entry::tip(const t_block_key& key) const {
    const t_message_store* store = run_.store();
    if (!store || store->events().empty()) return {};
    const std::vector<t_occurrence_ref> shown = store->events().shown(key);
    if (shown.empty()) return {};
    QString tip;
    // A single event with no message over it needs no list, since the edit line already shows its
    // text. Two events, or one event beside a message, give the heading and one line for each
    // event.
    if (shown.size() > 1 || store->list().shown_text(key)) {
        tip = tr("Events on this block, the first to start first:");
        for (const t_occurrence_ref& r : shown)
            tip += QStringLiteral("\n") + QString::fromStdString(store->events().text_of(r));
    }
    // The reason is given for the occurrence in the edit line only. Where a message holds the
    // block, shown_occurrence is empty and the tip ends with the list.
    if (const std::optional<t_occurrence_ref> ref = shown_occurrence(key)) {
        const std::string& why = store->events().reading(ref->event).read_only;
        if (!why.empty()) {
            if (!tip.isEmpty()) tip += QStringLiteral("\n");
            tip += tr("Not changed here: %1").arg(QString::fromStdString(why));
        }
    }
    return tip;
}
