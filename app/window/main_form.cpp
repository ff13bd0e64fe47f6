#include "app/window/main_form.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/dialogs/about_form.h"
#include "app/find/find_bar.h"
#include "app/run/program_run.h"
#include "app/run/run_sync.h"
#include "app/settings/settings_file.h"
#include "app/undo/message_history.h"
#include "app/window/button_panel.h"
#include "app/window/calendar_panel.h"
#include "app/window/calendar_view.h"
#include "app/window/date_time_panel.h"
#include "app/window/edit_menu.h"
#include "app/window/file_menu.h"
#include "app/window/help_menu.h"
#include "app/window/hinter.h"
#include "app/window/level_menu.h"
#include "app/window/message_edit.h"
#include "app/window/options_menu.h"
#include "app/window/sync_menu.h"
#include "app/window/outer_placement.h"
#include "app/window/window_dialogs.h"
#include "app/window/window_services.h"
#include "messages/draft_file.h"
#include "model/view_rules.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TMainForm::TMainForm(t_program_run& run, t_window_services& services)
    : run_(run), services_(services) {
    setWindowTitle(tr("Vellamoor"));
    QFont form_font(QStringLiteral("MS Sans Serif"));
    form_font.setPixelSize(11);
    setFont(form_font);
    setWindowIcon(program_icon(run_.files().shipped_dir));
    dialogs_ = std::make_unique<t_window_dialogs>(*this, services_, run_.closer());
    // The resize rule: the outer size stays at least twice the date/time panel wide and three
    // button panels high.
    placement_ = new t_outer_placement(
        *this, QSize(2 * t_date_time_panel::panel_width, 3 * t_button_panel::panel_height));
    placement_->on_moved = [this] { FormResize(); };
    placement_->on_settled = [this] { place_first_view(); };
    build_controls();
    options_ = std::make_unique<t_options_menu>(*this, run_.settings(), *dialogs_, *view_,
                                                [this] { return run_.closer().quit_requested(); });
    edit_menu_ = new t_edit_menu(run_, this);
    file_menu_ = new t_file_menu(*this, *view_, run_, services_, *dialogs_);
    sync_menu_ = new t_sync_menu(*this, run_, *dialogs_);
    help_menu_ = new t_help_menu(*this, run_.files(), services_, *dialogs_);
    levels_ = std::make_unique<t_level_menu>(*this, *view_, *message_edit_, services_, *dialogs_,
                                             run_.closer());
    build_actions();
    connect_run();
}

TMainForm::~TMainForm() { FormDestroy(); }

void TMainForm::build_controls() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    calendar_panel_ = new t_calendar_panel(run_.settings().values(), central);
    view_ = calendar_panel_->view();
    view_->locate_bitmap = [this](const std::string& name) {
        return run_.files().bitmap_file(name);
    };
    layout->addWidget(calendar_panel_, 1);

    // The find bar lies over the calendar, so that opening it leaves the view's size alone.
    find_bar_ = new t_find_bar(view_);
    find_bar_->hide();

    button_panel_ = new t_button_panel(central);
    layout->addWidget(button_panel_);
    message_edit_ = button_panel_->message_edit();
    date_time_panel_ = button_panel_->date_time_panel();
    // Key preview: the window sees the edit line's keys first, and they still reach the line.
    message_edit_->installEventFilter(this);
    setCentralWidget(central);
}

void TMainForm::build_actions() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QMenu* edit_menu = menuBar()->addMenu(tr("&Edit"));
    edit_menu->setObjectName(QStringLiteral("EditMenu"));
    QMenu* level = menuBar()->addMenu(tr("&Level"));
    level->setObjectName(QStringLiteral("Level1"));
    QMenu* options = menuBar()->addMenu(tr("&Options"));
    options->setObjectName(QStringLiteral("OptionsMenu"));
    QMenu* fonts = nullptr;
    QMenu* colours = nullptr;
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));

    using keys = QList<QKeySequence>;
    const auto ctrl = [](Qt::Key key) { return keys{QKeySequence(Qt::CTRL | key)}; };
    const auto alt = [](Qt::Key key) { return keys{QKeySequence(Qt::ALT | key)}; };
    auto zoom_keys = [](QKeySequence::StandardKey standard, const QKeySequence& extra) {
        keys k = QKeySequence::keyBindings(standard);
        if (!extra.isEmpty() && !k.contains(extra)) k << extra;
        return k;
    };
    QAction* view_itm = nullptr;
    QAction* undo_itm = nullptr;
    QAction* redo_itm = nullptr;
    using handler = std::function<void()>;
    const auto block_move = [this](t_block_move move) {
        return handler([this, move] { view_->move_block(move); });
    };
    // A handler that calls one of the commands of the window or of one of its menus.
    const auto on = [](auto* menu, auto command) { return handler([=] { (menu->*command)(); }); };
    const auto level_jump = [m = levels_.get()](int tag) {
        return handler([m, tag] { m->LevelItmClick(tag); });
    };
    t_file_menu* const file_menu = file_menu_;
    t_options_menu* const options_menu = options_.get();
    t_level_menu* const level_menu = levels_.get();
    t_sync_menu* const sync_menu = sync_menu_;
    t_help_menu* const help_menu = help_menu_;
    QAction* sync_now_itm = nullptr;
    // Every command of the window: where it goes (a menu, or the window itself for a key of its
    // own), its object name, caption, keys and handler; a row without a handler opens a submenu.
    // Ctrl+V stays with the edit line; Ctrl+Z and Ctrl+Shift+Z are Undo and Redo everywhere, set
    // here rather than as the platform's keys (whose Redo may be Ctrl+Y, the Year jump).
    const struct {
        QMenu** menu;
        const char* name;
        QString caption;
        keys shortcuts;
        handler run;
        QAction** action = nullptr;
        QMenu** submenu = nullptr;
    } rows[] = {
        {&file, "ViewItm", tr("View &Log..."), ctrl(Qt::Key_L),
         on(file_menu, &t_file_menu::ViewItmClick),
         &view_itm},
        {&file, "FindItm", tr("&Find..."), ctrl(Qt::Key_F), on(this, &TMainForm::FindItmClick)},
        {&file, "ExportItm", tr("&Export to iCalendar..."), {},
         on(file_menu, &t_file_menu::ExportItmClick)},
        {&file, "ImportItm", tr("&Import from iCalendar..."), {},
         on(file_menu, &t_file_menu::ImportItmClick)},
        {&file, "PrintItm", tr("&Print..."), ctrl(Qt::Key_P),
         on(file_menu, &t_file_menu::PrintItmClick)},
        {&file, "ExportPdfItm", tr("Export &PDF..."), {},
         on(file_menu, &t_file_menu::ExportPdfItmClick)},
        {&file, "SyncNowItm", tr("Sync &Now"), {QKeySequence(Qt::Key_F5)},
         on(sync_menu, &t_sync_menu::SyncNowItmClick), &sync_now_itm},
        {&file, "ExitItm", tr("E&xit"), ctrl(Qt::Key_X), on(this, &TMainForm::ExitItmClick)},
        {&edit_menu, "UndoItm", tr("&Undo"), ctrl(Qt::Key_Z),
         on(edit_menu_, &t_edit_menu::UndoItmClick),
         &undo_itm},
        {&edit_menu, "RedoItm", tr("&Redo"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
         on(edit_menu_, &t_edit_menu::RedoItmClick), &redo_itm},
        {&level, "YrItm", tr("&Year"), ctrl(Qt::Key_Y), level_jump(0)},
        {&level, "MthhItm", tr("&Month"), ctrl(Qt::Key_M), level_jump(1)},
        {&level, "DayItm", tr("&Day"), ctrl(Qt::Key_D), level_jump(2)},
        {&level, "HrItm", tr("&Hour"), ctrl(Qt::Key_H), level_jump(3)},
        {&level, "QtrhrItm", tr("&Qtr. Hour"), ctrl(Qt::Key_Q), level_jump(4)},
        {&level, "TodayItm", tr("&Today"), ctrl(Qt::Key_N),
         on(level_menu, &t_level_menu::TodayItmClick)},
        {&level, "GoToDateItm", tr("&Go to Date..."), ctrl(Qt::Key_J),
         on(level_menu, &t_level_menu::GoToDateItmClick)},
        // The usual zoom keys step the ladder like Shift+Page Up and Shift+Page Down.
        {nullptr, "ZoomInKey", {},
         zoom_keys(QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)),
         [this] { view_->zoom_step(true); }},
        {nullptr, "ZoomOutKey", {}, zoom_keys(QKeySequence::ZoomOut, {}),
         [this] { view_->zoom_step(false); }},
        // Block by block from the centre: Alt and the arrows along the centre block's level, Alt
        // and Page Up or Page Down to the level above or below.
        {nullptr, "PreviousBlockKey", {}, alt(Qt::Key_Left), block_move(t_block_move::previous)},
        {nullptr, "NextBlockKey", {}, alt(Qt::Key_Right), block_move(t_block_move::next)},
        {nullptr, "RowUpKey", {}, alt(Qt::Key_Up), block_move(t_block_move::row_up)},
        {nullptr, "RowDownKey", {}, alt(Qt::Key_Down), block_move(t_block_move::row_down)},
        {nullptr, "ParentBlockKey", {}, alt(Qt::Key_PageUp), block_move(t_block_move::parent)},
        {nullptr, "ChildBlockKey", {}, alt(Qt::Key_PageDown), block_move(t_block_move::child)},
        {&options, "HintItm", tr("&Hints"), {},
         on(options_menu, &t_options_menu::HintItmClick), &hint_itm_},
        {&options, "SetFontsItm", tr("Set &Fonts..."), {}, {}, nullptr, &fonts},
        {&fonts, "TitlesFontItm", tr("&Titles (Font and Color only)..."), ctrl(Qt::Key_T),
         on(options_menu, &t_options_menu::TitlesFontItmClick)},
        // Ctrl+M belongs to the Month level; this item only shows it.
        {&fonts, "MessagesFontItm", tr("&Messages...\tCtrl+M"), {},
         on(options_menu, &t_options_menu::MessagesFontItmClick)},
        {&options, "SetColrsItm", tr("Set &Colors..."), {}, {}, nullptr, &colours},
        {&colours, "BlocksItm", tr("&Blocks..."), ctrl(Qt::Key_B),
         on(options_menu, &t_options_menu::BlocksItmClick)},
        {&colours, "CrossHairItm", tr("&Crosshair..."), ctrl(Qt::Key_C),
         on(options_menu, &t_options_menu::CrossHairItmClick)},
        {&colours, "BackgroundItm", tr("Bac&kground..."), ctrl(Qt::Key_K),
         on(options_menu, &t_options_menu::BackgroundItmClick)},
        {&options, "GraphicsLevelItm", tr("&Graphics..."), ctrl(Qt::Key_G),
         on(options_menu, &t_options_menu::GraphicsLevelItmClick)},
        {&options, "ExpiryDays", tr("&Expiry Days..."), ctrl(Qt::Key_E),
         on(options_menu, &t_options_menu::ExpiryDaysClick)},
        {&options, "RemindersItm", tr("&Reminders..."), ctrl(Qt::Key_R),
         on(options_menu, &t_options_menu::RemindersItmClick)},
        {&options, "AnimateItm", tr("&Animate Moves"), {},
         on(options_menu, &t_options_menu::AnimateItmClick),
         &animate_itm_},
        {&options, "MarkEntryItm", tr("&Mark Entry Block"), {},
         on(options_menu, &t_options_menu::MarkEntryItmClick), &mark_entry_itm_},
        {&options, "CalendarServerItm", tr("Calendar &Server..."), {},
         on(sync_menu, &t_sync_menu::CalendarServerItmClick)},
        {&help, "TutorialItm", tr("&Tutorial..."), {}, on(help_menu, &t_help_menu::TutorialItmClick)},
        {&help, "IndexItm", tr("&Index..."), {QKeySequence(Qt::Key_F1)},
         on(help_menu, &t_help_menu::IndexItmClick)},
        {&help, "AboutItm", tr("&About..."), ctrl(Qt::Key_A),
         on(help_menu, &t_help_menu::AboutItmClick)},
    };
    int level_tag = 0;
    for (const auto& row : rows) {
        QAction* a = row.submenu ? (*row.submenu = (*row.menu)->addMenu(row.caption))->menuAction()
                     : row.menu  ? (*row.menu)->addAction(row.caption)
                                 : new QAction(this);
        if (!row.menu) addAction(a);
        a->setObjectName(QString::fromLatin1(row.name));
        if (!row.shortcuts.isEmpty()) a->setShortcuts(row.shortcuts);
        if (row.run) connect(a, &QAction::triggered, this, row.run);
        // The Level items carry their levels, as the menu's tags.
        if (row.menu == &level && level_tag < 5) a->setData(level_tag++);
        if (row.action) *row.action = a;
    }
    hint_itm_->setCheckable(true);
    animate_itm_->setCheckable(true);
    mark_entry_itm_->setCheckable(true);
    edit_menu_->set_items(undo_itm, redo_itm);
    file_menu_->set_view_item(view_itm);
    sync_menu_->set_item(sync_now_itm);
}

QString TMainForm::edit_line_tip(const t_block_key& key) const {
    QString tip;
    // The edit line shows the newest message of its block; where events from outside share
    // the block, its tooltip lists them all, since a text entered there replaces them all.
    if (run_.store() && run_.store()->list().shown_count(key) > 1) {
        const std::vector<const t_list_itm*> shown = run_.store()->list().shown_items(key);
        tip = tr("This block shows %n messages, the newest first:", "", static_cast<int>(shown.size()));
        for (const t_list_itm* item : shown) tip += QStringLiteral("\n") + QString::fromStdString(item->mess);
    }
    // It also says which messages of its block belong to the server's calendar.
    const QString read_only = sync_menu_->read_only_tip(key);
    if (!read_only.isEmpty()) tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + read_only;
    return tip;
}

void TMainForm::connect_run() {
    t_settings_store& settings = run_.settings();
    // The items with a check mark show the settings as they are.
    settings.on_settings_change([this] {
        hint_itm_->setChecked(run_.settings().values().hints_on);
        animate_itm_->setChecked(run_.settings().values().animate_moves);
        mark_entry_itm_->setChecked(run_.settings().values().mark_entry_block);
    });
    // While the find bar has the keyboard, the edit line waits for it to close.
    view_->on_found = [this](const t_view_found& found) {
        button_panel_->show_found(found, find_bar_->isAncestorOf(QApplication::focusWidget()));
        message_edit_->setToolTip(edit_line_tip(found.pass.centre_key));
        if (!reminders_asked_) {
            // The first paint is over once this handler returns.
            reminders_asked_ = true;
            QTimer::singleShot(0, this, [this] { run_.list_reminders(); });
        }
    };
    view_->on_error = [this](const QString& text) { dialogs_->error(text); };
    settings.on_settings_change([this] { view_->update(); });
    connect(find_bar_, &t_find_bar::match_chosen, this,
            [this](t_block_key key) { view_->centre_on(key); });
    connect(find_bar_, &t_find_bar::closed, this, [this] {
        if (message_edit_->isVisible())
            message_edit_->setFocus();
        else
            setFocus();
    });
    run_.on_autosave_failed = [this](const QString& text) { dialogs_->error(text); };
    run_.on_reminder_show = [this](const t_block_key& key) {
        bring_to_front();
        view_->centre_on(key);
    };
    t_close_coordinator& closer = run_.closer();
    closer.on_request = [this] { quit_request(); };
    closer.on_end_now = [this] {
        run_.end_now();
        // The messages are gone once the run has closed; nothing may read them after that.
        if (run_.closer().is_closed()) {
            view_->set_messages(nullptr);
            find_bar_->unfollow();
        }
        services_.end_at_once();
    };
}

void TMainForm::setVisible(bool visible) {
    if (visible && run_.closer().phase() == t_close_coordinator::t_phase::starting) FormShow();
    QMainWindow::setVisible(visible);
    if (visible) {
        placement_->settle();
        FormResize();
    }
}

void TMainForm::FormShow() {
    t_settings_host host = placement_->settings_host([this] { return calendar_area(); });
    t_settings_store& settings = run_.settings();
    const t_stored_view view =
        load_settings(run_.files().ini_file_name, run_.files().shipped_dir, host,
                      settings.values());
    const QString report = q(run_.start(to_date_time(services_.now())));
    t_message_store& store = *run_.store();
    store.on_messages_change([view = QPointer<t_calendar_view>(view_)] {
        if (view) view->update();
    });
    find_bar_->follow(store);
    t_message_history& history = *run_.history();
    edit_menu_->follow(history);
    // An undone or redone step glides to its block.
    connect(&history, &t_message_history::step_taken, this,
            [this](const t_block_key& key) { view_->centre_on(key); });
    connect(&history, &t_message_history::log_failed, this,
            [this](const QString& text) { dialogs_->error(text); });
    sync_menu_->follow();
    view_->set_messages(&store.list());
    if (!report.isEmpty())
        QTimer::singleShot(0, this, [this, report] { dialogs_->error(report); });

    message_edit_->move(3, message_edit_->y());
    message_edit_->keep_draft(read_draft(run_.files().draft_file_name));
    view_->set_view(view);
    first_view_ = view_of(*view_->mover());
    if (settings.values().hints_on) view_->hinter() = std::make_unique<t_hinter>();
    settings.changed();
    file_menu_->show_log_state();
    run_.closer().set_phase(t_close_coordinator::t_phase::open);
}

std::pair<int, int> TMainForm::calendar_area() {
    // Lay the window out at its new size so the calendar area has its real size now.
    for (QWidget* w : std::initializer_list<QWidget*>{this, centralWidget(), calendar_panel_})
        if (QLayout* l = w->layout()) l->activate();
    return {view_->width(), view_->height()};
}

void TMainForm::place_first_view() {
    // The view was read for the calendar area the window had before its frame was known; a
    // view that the file gives only in part is completed again from the area it has now, unless
    // the user has moved it since. A repaint may have moved the centre, and the block with it.
    if (!view_->mover()) return;
    const t_stored_view v = view_of(*view_->mover());
    const t_stored_view& f = first_view_;
    if (v.pos_x - v.centre_x != f.pos_x - f.centre_x ||
        v.pos_y - v.centre_y != f.pos_y - f.centre_y || v.size_x != f.size_x ||
        v.size_y != f.size_y)
        return;
    const auto [w, h] = calendar_area();
    view_->set_view(load_stored_view(run_.files().ini_file_name, w, h));
}

void TMainForm::FormResize() {
    // The placement has settled the outer size (the minimum, kept as the outer size less the
    // frame, holds the window at its least size); the edit line follows the button panel's
    // width by itself. The date/time panel is centred on the window's outer width, not on its
    // own panel's.
    date_time_panel_->centre_on(frameGeometry().width());
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == message_edit_ && event->type() == QEvent::KeyPress &&
        !run_.closer().is_closed()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        FormKeyDown(key->key(), key->modifiers());
        MessageEditKeyDown(key->key());
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    // A key the edit line left over comes here too; the preview has seen it already.
    if (QApplication::focusWidget() != message_edit_ && !run_.closer().is_closed())
        FormKeyDown(event->key(), event->modifiers());
    QMainWindow::keyPressEvent(event);
}

void TMainForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (!(modifiers & Qt::ShiftModifier)) return;
    switch (key) {
        case Qt::Key_PageUp: view_->zoom_step(true); break;
        case Qt::Key_PageDown: view_->zoom_step(false); break;
        case Qt::Key_Left: view_->pan(t_pan::left); break;
        case Qt::Key_Up: view_->pan(t_pan::up); break;
        case Qt::Key_Right: view_->pan(t_pan::right); break;
        case Qt::Key_Down: view_->pan(t_pan::down); break;
        default: break;
    }
}

void TMainForm::MessageEditKeyDown(int key) {
    // Only the edit line the last repaint offered takes entries.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !run_.store() ||
        !message_edit_->isVisible())
        return;
    const auto report = [this](const QString& text, bool entry_refused) {
        entry_refused ? dialogs_->message(text) : dialogs_->error(text);
    };
    if (message_edit_->text().isEmpty() && sync_menu_->delete_own_messages(message_edit_->key())) {
        message_edit_->setModified(false);
        return;
    }
    if (const auto change = message_edit_->enter(*run_.store(), report)) {
        file_menu_->log_written();
        using t_step = t_message_history::t_step;
        run_.history()->record(*change, change->added.empty() ? t_step::deletion : t_step::entry);
    }
}

void TMainForm::FindItmClick() {
    if (!run_.store()) return;
    find_bar_->raise();
    find_bar_->open();
}

void TMainForm::ExitItmClick() { close(); }

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!run_.closer().is_closed() && !FormClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // Closing the main window ends the program, also while the help window is open.
    services_.close_help();
    QCoreApplication::quit();
}

bool TMainForm::FormClose() {
    view_->ZoomTimer()->stop();
    if (!run_.close([this](const QString& text) { return dialogs_->retry(text); })) return false;
    view_->set_messages(nullptr);
    find_bar_->unfollow();
    return true;
}

void TMainForm::quit_request() {
    t_close_coordinator::close_open_dialogs();
    // The close waits until the loops of the dialogs just closed have returned.
    if (!run_.closer().is_closed()) QTimer::singleShot(0, this, [this] { close(); });
}

void TMainForm::FormDestroy() {
    t_close_coordinator& closer = run_.closer();
    if (closer.phase() == t_close_coordinator::t_phase::finished || !view_->mover()) return;
    closer.set_phase(t_close_coordinator::t_phase::finished);
    write_draft();
    write_settings();
    view_->clear_view();
}

void TMainForm::write_settings() {
    try {
        run_.write_settings(placement_->stored(), view_of(*view_->mover()));
    } catch (const std::exception& e) {
        dialogs_->error(q(e.what()));
    }
}

void TMainForm::write_draft() {
    try {
        ::write_draft(run_.files().draft_file_name, message_edit_->draft());
    } catch (const std::exception& e) {
        dialogs_->error(q(e.what()));
    }
}

void TMainForm::save_for_session_end() {
    if (run_.store())
        run_.save_messages([this](const QString& text) { return dialogs_->retry(text); });
    if (view_->mover()) {
        write_draft();
        write_settings();
    }
}

void TMainForm::bring_to_front() {
    if (run_.closer().is_closed()) return;
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

