#pragma once

#include <functional>
#include <unordered_map>

#include <QAccessibleWidget>
#include <QCoreApplication>

#include "display/shown_blocks.h"
#include "messages/message_store.h"
#include "model/block_key.h"

class t_calendar_view;
class t_message_store;
struct t_message_change;
struct t_view_found;

// The calendar as assistive tools read it: a tree whose items are the blocks the picture
// shows, each named by its date and time and described by its messages. The tree is worked out
// from the block geometry when a tool asks, never from the paint, and an item is made only
// when a tool asks for it; no tool, no cost.
//
// Each block item keeps one identity for as long as its block stays in the picture: it is
// registered with the toolkit the first time it is asked for and released when the block
// leaves the picture, as item views treat their cells.
class t_calendar_accessible : public QAccessibleWidget {
    Q_DECLARE_TR_FUNCTIONS(t_calendar_accessible)

public:
    explicit t_calendar_accessible(t_calendar_view* view);
    ~t_calendar_accessible() override;

    t_calendar_view* view() const;
    // What the picture on show holds, as the last repaint laid it out.
    t_shown_frame frame() const;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;

    // The item of the key's block, made and registered at the first request; nullptr for a
    // block the picture does not show.
    QAccessibleInterface* item(const t_block_key& key) const;
    // The block at the centre, the one a screen reader says the user is on, and the block an
    // entry in the edit line goes to (no_block_key while the line is not on offer).
    const t_block_key& centre() const { return centre_; }
    const t_block_key& entry() const { return entry_; }

    // After every repaint: releases the items of blocks that left the picture, tells of a new
    // level of blocks, and once a move has landed, moves the focus to the centre block.
    void shown(const t_view_found& found);
    // The messages changed: the items of the blocks concerned, and of the blocks holding
    // them, tell that their descriptions changed.
    void messages_changed(const t_message_change& change);

private:
    void release(const t_block_key& key);
    void tell(const t_block_key& key, QAccessible::Event event) const;

    mutable std::unordered_map<t_block_key, QAccessible::Id, t_block_key_hash> items_;
    t_block_key centre_ = no_block_key;
    t_block_key entry_ = no_block_key;
    t_level deepest_ = -1;
    // The picture whose blocks the items were last checked against.
    t_shown_frame pruned_;
};

// Where the tree's events go: to the toolkit, which passes them on to the assistive tools that
// listen (the default, an empty function), or to a listener of a test's own. While one is set,
// events are made as for a tool that listens.
void set_calendar_accessibility_listener(std::function<void(QAccessibleEvent&)> listener);

// Makes the calendar view's tree the one the toolkit gives assistive tools. Called once, before
// the first view exists; calling it again does nothing.
void install_calendar_accessibility();

// The hooks of the calendar view and the window: the end of each repaint, and a store whose
// changes the tree follows while the handle lives (it does nothing once the view is gone).
void calendar_accessibility_shown(t_calendar_view& view, const t_view_found& found);
[[nodiscard]] t_store_listener follow_messages_for_accessibility(t_calendar_view& view,
                                                                 t_message_store& store);
