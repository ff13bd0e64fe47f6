/*
 * Connects a query line, a list of matches and an index of messages. Each change of the typed text
 * goes through refilter(), which has the model search index_, or list the agenda when the line is
 * empty; Enter, a double click and F3 end in choose(), which emits match_chosen with the row's
 * key. The messages come either from set_messages(), indexed at once, or from follow(), indexed at
 * the first open() and updated by messages_changed(). The model keeps a pointer to index_, so it
 * is cleared before index_ changes, and refilter() fills it again.
 */
#include "app/find/find_bar.h"

#include <algorithm>
#include <limits>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/find/find_match_model.h"
#include "messages/message_store.h"

t_find_bar::t_find_bar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FindBar"));
    query_line_ = new QLineEdit(this);
    query_line_->setObjectName(QStringLiteral("FindLine"));
    query_line_->setPlaceholderText(tr("Find messages"));
    query_line_->setAccessibleName(tr("Find messages"));
    query_line_->setClearButtonEnabled(true);

    model_ = new t_find_match_model(this);
    match_view_ = new QListView(this);
    match_view_->setObjectName(QStringLiteral("FindMatches"));
    match_view_->setAccessibleName(tr("Matches"));
    match_view_->setModel(model_);
    match_view_->setUniformItemSizes(true);
    match_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    match_view_->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(query_line_);
    layout->addWidget(match_view_);

    connect(query_line_, &QLineEdit::textChanged, this, &t_find_bar::refilter);
    connect(query_line_, &QLineEdit::returnPressed, this, [this] {
        choose(current_row() >= 0 ? current_row() : 0);
    });
    connect(match_view_, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { choose(index.row()); });
    match_view_->installEventFilter(this);
    query_line_->installEventFilter(this);
    // The parent is watched for its resizes, so that place() can follow its size.
    if (parent) parent->installEventFilter(this);

    // The keys work wherever the focus is inside the bar.
    const struct {
        QKeySequence keys;
        void (t_find_bar::*slot)();
    } shortcuts[] = {{QKeySequence(Qt::Key_F3), &t_find_bar::next_match},
                     {QKeySequence(Qt::SHIFT | Qt::Key_F3), &t_find_bar::previous_match},
                     {QKeySequence(Qt::Key_Escape), &t_find_bar::close_bar}};
    for (const auto& s : shortcuts) {
        auto* shortcut = new QShortcut(s.keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, s.slot);
    }
}

t_find_bar::~t_find_bar() = default;

void t_find_bar::set_messages(const t_mess_list& list) {
    // The model points into the index: it lets go before the index changes.
    model_->clear();
    store_ = nullptr;
    list_ = &list;
    index_ = t_find_index(list);
    indexed_ = true;
    refilter();
}

// Leaves the index empty until open() builds it from the list as it then stands, so a bar that is
// never opened costs no indexing.
void t_find_bar::follow(t_message_store& store) {
    model_->clear();
    store_ = &store;
    list_ = &store.list();
    index_ = t_find_index();
    indexed_ = false;
    follows_ = store.listen([this](const t_message_change& change) { messages_changed(change); });
}

void t_find_bar::unfollow() {
    // The listener goes first, so that no change reaches messages_changed() once list_ is null.
    follows_.reset();
    model_->clear();
    store_ = nullptr;
    list_ = nullptr;
    index_ = t_find_index();
    indexed_ = false;
}

void t_find_bar::messages_changed(const t_message_change& change) {
    // Before the first opening there is nothing to update: open() will index the whole list, this
    // change included.
    if (!indexed_) return;
    // The matches listed point into the index: they go before it changes.
    model_->clear();
    index_.apply(change, *list_);
    // A hidden bar keeps its empty model and is only marked; open() sees stale_ and searches then,
    // so many changes in a row cost no search each.
    if (isVisible())
        refilter();
    else
        stale_ = true;
}

void t_find_bar::place() {
    const QWidget* area = parentWidget();
    if (!area) return;
    constexpr int margin = 4;
    // At a parent width of 1000, right is 996 and left is the larger of 636 and 505, giving the
    // full 360. At 600, left is the larger of 236 and 305, and the bar narrows to 291 to stay off
    // the centre column.
    const int right = area->width() - margin;
    // The vertical arm is the centre column; the horizontal arms lie on the centre row.
    const int left = std::max(right - 360, area->width() / 2 + 1 + margin);
    const int line = minimumSizeHint().height();
    // A parent 400 high gives 200 - 24 - 4 = 172, one 800 high the cap of 260; the layout's
    // minimum wins when it is larger.
    const int h = std::max(line, std::min(260, area->height() / 2 - 24 - margin));
    // On a very narrow parent left passes right: at a width of 10 they are 10 and 6, and the width
    // is held at 0.
    setGeometry(left, margin, std::max(right - left, 0), h);
}

void t_find_bar::open() {
    if (store_ && !indexed_) {
        index_ = t_find_index(*list_);
        indexed_ = true;
        // Makes the refilter() below run even when text is already typed.
        stale_ = true;
    }
    // The agenda starts at the present moment, which has moved on since it was listed.
    if (stale_ || query_line_->text().isEmpty()) refilter();
    // eventFilter() ignores resizes while the bar is hidden, so its place is worked out afresh
    // before it shows.
    place();
    raise();
    show();
    query_line_->setFocus(Qt::ShortcutFocusReason);
    query_line_->selectAll();
}

int t_find_bar::current_row() const {
    const QModelIndex current = match_view_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void t_find_bar::next_match() { step(true); }
void t_find_bar::previous_match() { step(false); }

void t_find_bar::close_bar() {
    hide();
    emit closed();
}

bool t_find_bar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == match_view_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        choose(current_row() >= 0 ? current_row() : 0);
        return true;
    }
    // Up and Down in the line move through the list without leaving the line.
    if (watched == query_line_ && key->modifiers() == Qt::NoModifier &&
        (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
        // Down on the last listed row fetches more before the count is taken. Unlike F3, these
        // keys stop at the ends and emit no match_chosen: with 3 rows in all, Down on row 2 stays
        // there, and either key with none chosen goes to row 0.
        const int row = current_row();
        if (key->key() == Qt::Key_Down && row + 1 >= static_cast<int>(model_->count()))
            model_->list_more(t_find_match_model::more_rows);
        const int count = static_cast<int>(model_->count());
        if (count == 0) return true;
        const int next = key->key() == Qt::Key_Down ? (row < 0 ? 0 : std::min(row + 1, count - 1))
                                                    : (row <= 0 ? 0 : row - 1);
        match_view_->setCurrentIndex(model_->index(next));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void t_find_bar::refilter() {
    stale_ = false;
    if (!indexed_ || !list_) {
        model_->clear();
        return;
    }
    // With nothing typed the bar is an agenda: what is still to come, from now on.
    const QString query = query_line_->text();
    // A list given by set_messages() has no store, and so no events to search.
    const t_event_list* events = store_ ? &store_->events() : nullptr;
    if (query.isEmpty())
        model_->set_agenda(index_, *list_, now_key(), events);
    else
        model_->set_search(index_, *list_, query.toStdString(), events);
}

void t_find_bar::step(bool forward) {
    const int row = current_row();
    // The next match may not be listed yet; the previous one from the first (or from none
    // chosen) is the last of all.
    if (forward && row + 1 >= static_cast<int>(model_->count()))
        model_->list_more(t_find_match_model::more_rows);
    if (!forward && row <= 0) model_->list_more(std::numeric_limits<std::size_t>::max());
    const std::size_t count = model_->count();
    if (count == 0) return;
    // With none chosen, count itself is passed, one past the last row: for 5 rows, step_match()
    // gets 5 and 5.
    const std::size_t current = row < 0 ? count : static_cast<std::size_t>(row);
    choose(static_cast<int>(step_match(count, current, forward)));
}

void t_find_bar::choose(int row) {
    // Enter asks for row 0 even when nothing is listed, and entry() does not check its row, so the
    // range is checked here.
    if (row < 0 || static_cast<std::size_t>(row) >= model_->count()) return;
    const QModelIndex index = model_->index(row);
    match_view_->setCurrentIndex(index);
    match_view_->scrollTo(index);
    emit match_chosen(model_->entry(static_cast<std::size_t>(row)).key);
}
