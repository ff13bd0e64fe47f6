#include "app/window/calendar_accessible.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QWindow>

#include "app/window/calendar_view.h"
#include "messages/mess_list.h"
#include "messages/message_store.h"
#include "model/block_steps.h"
#include "model/local_clock.h"
#include "platform/block_words.h"

namespace {

// A block of the picture, as assistive tools see it: a tree item under its parent block (or
// under the calendar, for a year), with its sub-blocks as its children where the picture
// shows them.
class t_block_accessible : public QAccessibleInterface, public QAccessibleActionInterface {
    Q_DECLARE_TR_FUNCTIONS(t_block_accessible)

public:
    t_block_accessible(const t_calendar_accessible& tree, const t_block_key& key)
        : tree_(tree), key_(key) {}

    // The tree releases its items before it goes; once the messages are gone (the window has
    // closed) the picture shows no blocks.
    bool isValid() const override { return tree_.view() && tree_.view()->messages(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return tree_.window(); }

    QAccessibleInterface* parent() const override {
        const t_block_key up = parent_block(key_);
        if (up == no_block_key) return const_cast<t_calendar_accessible*>(&tree_);
        QAccessibleInterface* p = tree_.item(up);
        return p ? p : const_cast<t_calendar_accessible*>(&tree_);
    }
    int childCount() const override {
        return static_cast<int>(shown_children(key_, tree_.frame()).size());
    }
    QAccessibleInterface* child(int index) const override {
        const std::vector<t_block_key> keys = shown_children(key_, tree_.frame());
        if (index < 0 || index >= static_cast<int>(keys.size())) return nullptr;
        return tree_.item(keys[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QAccessible::State state() const override;

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    // Pressing a block brings it to the centre at its level's size, as finding it does.
    QStringList actionNames() const override { return {pressAction()}; }
    QString localizedActionDescription(const QString& name) const override {
        return name == pressAction() ? tr("Brings the block to the centre") : QString();
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && tree_.view()) tree_.view()->centre_on(key_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    const t_block_key& key() const { return key_; }

private:
    const t_calendar_accessible& tree_;
    const t_block_key key_;
};

// The index of an item among the children of parent, or -1.
int index_among(const t_block_key& parent, const QAccessibleInterface* child,
                const t_shown_frame& frame) {
    if (!child || child->object()) return -1;
    const auto* block = dynamic_cast<const t_block_accessible*>(child);
    if (!block || parent_block(block->key()) != parent) return -1;
    const std::vector<t_block_key> keys = shown_children(parent, frame);
    const auto it = std::find(keys.begin(), keys.end(), block->key());
    return it == keys.end() ? -1 : static_cast<int>(it - keys.begin());
}

// The point (x, y) of the screen in the view's own pixels.
QPointF local_point(const t_calendar_view& view, int x, int y) {
    return QPointF(view.mapFromGlobal(QPoint(x, y)));
}

int t_block_accessible::indexOfChild(const QAccessibleInterface* child) const {
    return index_among(key_, child, tree_.frame());
}

QAccessibleInterface* t_block_accessible::childAt(int x, int y) const {
    const t_calendar_view* view = tree_.view();
    if (!view) return nullptr;
    const QPointF p = local_point(*view, x, y);
    return tree_.item(shown_child_at(key_, p.x(), p.y(), tree_.frame()));
}

QString t_block_accessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) return platform::block_words(key_);
    if (t != QAccessible::Description) return {};
    const t_calendar_view* view = tree_.view();
    const t_mess_list* messages = view ? view->messages() : nullptr;
    if (!messages) return {};
    // Its messages, the newest first, each on a line of its own; those that the server's
    // calendar keeps say so, and so does a block that lies in the past, where no entry goes.
    std::vector<std::string> kept;
    if (view->read_only_texts) kept = view->read_only_texts(key_);
    QStringList lines;
    for (const t_list_itm* item : messages->shown_items(key_)) {
        const auto it = std::find(kept.begin(), kept.end(), item->mess);
        if (it == kept.end()) {
            lines << QString::fromStdString(item->mess);
        } else {
            kept.erase(it);
            lines << tr("%1 (read-only)").arg(QString::fromStdString(item->mess));
        }
    }
    // The occurrences of events it shows follow, the first to start first.
    const t_event_list* events = view->events();
    bool events_below = false;
    if (events) {
        for (const t_occurrence_ref& r : events->shown(key_))
            lines << QString::fromStdString(events->text_of(r));
        events_below = events->at(key_).below;
    }
    bool found_below = false;
    (void)messages->find_mess(key_.yr, key_.mth, key_.day, key_.hr, key_.qtr_hr, found_below);
    if ((found_below || events_below) && key_level(key_) < level_qtr_hr)
        lines << tr("messages inside");
    if (state().readOnly) lines << tr("read-only");
    return lines.join(QLatin1Char('\n'));
}

QRect t_block_accessible::rect() const {
    const t_calendar_view* view = tree_.view();
    if (!view) return {};
    const std::optional<t_block_rect> r = block_rect(key_, tree_.frame().top, tree_.frame().first_year);
    if (!r) return {};
    // The part of the block that lies on the calendar, in screen pixels; a block far larger
    // than the area would not fit the screen's numbers.
    const double left = std::max(r->x, 0.0), top = std::max(r->y, 0.0);
    const double right = std::min(r->x + r->w, static_cast<double>(view->width()));
    const double bottom = std::min(r->y + r->h, static_cast<double>(view->height()));
    if (!(right >= left && bottom >= top)) return {};
    const QPoint origin = view->mapToGlobal(QPoint(0, 0));
    return QRect(QPoint(origin.x() + static_cast<int>(std::lround(left)),
                        origin.y() + static_cast<int>(std::lround(top))),
                 QPoint(origin.x() + static_cast<int>(std::lround(right)) - 1,
                        origin.y() + static_cast<int>(std::lround(bottom)) - 1));
}

QAccessible::State t_block_accessible::state() const {
    QAccessible::State s;
    s.focusable = true;
    s.selectable = true;
    s.focused = key_ == tree_.centre();
    s.selected = key_ == tree_.entry();
    // A block that has begun takes no entries.
    s.readOnly = !key_is_real(key_) || !(now_date_time() < key_to_date_time(key_));
    // A block whose sub-blocks show is open; one on the deepest level shown says nothing of
    // the levels below it, which only zooming in shows.
    if (key_level(key_) < deepest_shown_level(tree_.frame())) s.expandable = s.expanded = true;
    return s;
}

std::function<void(QAccessibleEvent&)>& listener() {
    static std::function<void(QAccessibleEvent&)> l;
    return l;
}

void send(QAccessibleEvent& e) {
    if (listener())
        listener()(e);
    else
        QAccessible::updateAccessibility(&e);
}

QAccessibleInterface* calendar_factory(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String("t_calendar_view") && object && object->isWidgetType())
        return new t_calendar_accessible(static_cast<t_calendar_view*>(object));
    return nullptr;
}

t_calendar_accessible* tree_of(t_calendar_view& view) {
    return dynamic_cast<t_calendar_accessible*>(QAccessible::queryAccessibleInterface(&view));
}

}  // namespace

t_calendar_accessible::t_calendar_accessible(t_calendar_view* view)
    : QAccessibleWidget(view, QAccessible::Tree) {}

t_calendar_accessible::~t_calendar_accessible() {
    for (const auto& [key, id] : items_) QAccessible::deleteAccessibleInterface(id);
}

t_calendar_view* t_calendar_accessible::view() const {
    return static_cast<t_calendar_view*>(widget());
}

t_shown_frame t_calendar_accessible::frame() const {
    const t_calendar_view* v = view();
    if (!v || !v->messages() || !v->mover()) return {};
    const t_view& shown = v->shown_view();
    // What lies on the panel holding the calendar decides what the pass shows.
    const QWidget* panel = v->parentWidget() ? v->parentWidget() : v;
    return {{shown.pos_x, shown.pos_y, shown.size_x, shown.size_y},
            panel->width(),
            panel->height(),
            v->settings().messages_font_size,
            now_key().yr};
}

// The calendar's children are the years it shows, then the widgets that lie over it (the find
// bar), as any widget lists its own.
int t_calendar_accessible::childCount() const {
    return static_cast<int>(shown_children(no_block_key, frame()).size()) +
           QAccessibleWidget::childCount();
}

QAccessibleInterface* t_calendar_accessible::child(int index) const {
    const std::vector<t_block_key> keys = shown_children(no_block_key, frame());
    const int years = static_cast<int>(keys.size());
    if (index < 0) return nullptr;
    if (index >= years) return QAccessibleWidget::child(index - years);
    return item(keys[static_cast<std::size_t>(index)]);
}

int t_calendar_accessible::indexOfChild(const QAccessibleInterface* child) const {
    if (child && child->object()) {
        const int i = QAccessibleWidget::indexOfChild(child);
        return i < 0 ? -1 : i + static_cast<int>(shown_children(no_block_key, frame()).size());
    }
    return index_among(no_block_key, child, frame());
}

QAccessibleInterface* t_calendar_accessible::childAt(int x, int y) const {
    const t_calendar_view* v = view();
    if (!v) return nullptr;
    // A widget over the calendar hides the blocks under it.
    if (QAccessibleInterface* over = QAccessibleWidget::childAt(x, y)) return over;
    const QPointF p = local_point(*v, x, y);
    return item(shown_child_at(no_block_key, p.x(), p.y(), frame()));
}

QAccessibleInterface* t_calendar_accessible::focusChild() const {
    // The keyboard in the find bar, or else the block at the centre.
    QWidget* focus = QApplication::focusWidget();
    if (focus && view() && view()->isAncestorOf(focus))
        return QAccessible::queryAccessibleInterface(focus);
    return item(centre_);
}

QString t_calendar_accessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        const QString name = QAccessibleWidget::text(t);
        return name.isEmpty() ? tr("Calendar") : name;
    }
    return QAccessibleWidget::text(t);
}

QAccessibleInterface* t_calendar_accessible::item(const t_block_key& key) const {
    if (key == no_block_key) return nullptr;
    const auto it = items_.find(key);
    if (it != items_.end()) return QAccessible::accessibleInterface(it->second);
    if (!block_shown(key, frame())) return nullptr;
    auto* made = new t_block_accessible(*this, key);
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(made);
    items_.emplace(key, id);
    return made;
}

void t_calendar_accessible::release(const t_block_key& key) {
    const auto it = items_.find(key);
    if (it == items_.end()) return;
    const QAccessible::Id id = it->second;
    items_.erase(it);
    QAccessible::deleteAccessibleInterface(id);
}

void t_calendar_accessible::tell(const t_block_key& key, QAccessible::Event event) const {
    if (key == no_block_key) {
        QAccessibleEvent e(view(), event);
        send(e);
        return;
    }
    if (QAccessibleInterface* iface = item(key)) {
        QAccessibleEvent e(iface, event);
        send(e);
    }
}

void t_calendar_accessible::shown(const t_view_found& found) {
    const t_shown_frame f = frame();
    // Only a picture that moved can have lost blocks.
    const bool moved = !(f.top.x == pruned_.top.x && f.top.y == pruned_.top.y &&
                         f.top.w == pruned_.top.w && f.top.h == pruned_.top.h &&
                         f.panel_width == pruned_.panel_width &&
                         f.panel_height == pruned_.panel_height &&
                         f.messages_font_size == pruned_.messages_font_size &&
                         f.first_year == pruned_.first_year);
    pruned_ = f;
    if (moved && !items_.empty()) {
        std::vector<t_block_key> gone;
        for (const auto& [key, id] : items_)
            if (!block_shown(key, f)) gone.push_back(key);
        for (const t_block_key& key : gone) release(key);
    }
    const t_calendar_view* v = view();
    if (!v || !v->messages()) {
        centre_ = entry_ = no_block_key;
        return;
    }
    // The state is kept whether or not a tool listens, so that one that comes later finds it;
    // the events go out only to a tool that listens, and only then are items made for them.
    const bool told = QAccessible::isActive() || listener();
    const t_level deepest = deepest_shown_level(f);
    if (deepest != deepest_) {
        deepest_ = deepest;
        if (told) tell(no_block_key, QAccessible::ObjectReorder);
    }
    entry_ = found.edit_line_wanted ? found.pass.centre_key : no_block_key;
    // A move is told once it has landed, not at every frame of its glide.
    if (v->gliding()) return;
    const t_block_key centre = found.pass.centre_block;
    if (centre == centre_) return;
    centre_ = centre;
    if (told) tell(centre_, QAccessible::Focus);
}

void t_calendar_accessible::messages_changed(const t_message_change& change) {
    if (items_.empty()) return;
    std::vector<t_block_key> keys;
    if (change.reset) {
        for (const auto& [key, id] : items_) keys.push_back(key);
    } else {
        // A message tells on its own block and, as a message inside, on the blocks around it.
        for (const auto* side : {&change.removed, &change.added})
            for (const t_placed_item& placed : *side)
                for (t_block_key k = placed.item.key(); k != no_block_key; k = parent_block(k))
                    if (items_.count(k) && std::find(keys.begin(), keys.end(), k) == keys.end())
                        keys.push_back(k);
    }
    for (const t_block_key& key : keys) tell(key, QAccessible::DescriptionChanged);
}

void set_calendar_accessibility_listener(std::function<void(QAccessibleEvent&)> l) {
    listener() = std::move(l);
}

void install_calendar_accessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(calendar_factory);
}

void calendar_accessibility_shown(t_calendar_view& view, const t_view_found& found) {
    if (t_calendar_accessible* tree = tree_of(view)) tree->shown(found);
}

t_store_listener follow_messages_for_accessibility(t_calendar_view& view, t_message_store& store) {
    return store.listen([view = QPointer<t_calendar_view>(&view)](const t_message_change& c) {
        if (!view) return;
        if (t_calendar_accessible* tree = tree_of(*view)) tree->messages_changed(c);
    });
}
