#include "app/window/main_form.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/dialogs/about_form.h"
#include "app/dialogs/calendar_server_form.h"
#include "app/dialogs/go_to_date_form.h"
#include "app/find/find_bar.h"
#include "app/run/program_run.h"
#include "app/run/run_sync.h"
#include "app/sync/password_source.h"
#include "app/sync/sync_settings.h"
#include "app/settings/settings_file.h"
#include "app/undo/message_history.h"
#include "app/window/button_panel.h"
#include "app/window/calendar_panel.h"
#include "app/window/calendar_view.h"
#include "app/window/date_time_panel.h"
#include "app/window/hinter.h"
#include "app/window/message_edit.h"
#include "app/window/options_menu.h"
#include "app/window/outer_placement.h"
#include "app/window/window_dialogs.h"
#include "app/window/window_services.h"
#include "model/view_rules.h"
#include "platform/native_path.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The day block that holds the moment t.
t_block_key day_key(const t_local_time& t) { return {t.yr, t.mth, t.day, -1, -1}; }

}  // namespace

TMainForm::TMainForm(t_program_run& run, t_window_services& services)
    : run_(run), services_(services) {
    setWindowTitle(QStringLiteral("Vellamoor"));
    QFont form_font(QStringLiteral("MS Sans Serif"));
    form_font.setPixelSize(11);
    setFont(form_font);
    setWindowIcon(program_icon(run_.files().shipped_dir));
    dialogs_ = std::make_unique<t_window_dialogs>(*this, services_, run_.closer());
    // The resize rule: the outer size stays at least twice the date/time panel wide and three
    // button panels high.
    placement_ = std::make_unique<t_outer_placement>(
        *this, QSize(2 * t_date_time_panel::panel_width, 3 * t_button_panel::panel_height));
    placement_->on_settled = [this] { place_first_view(); };
    build_controls();
    options_ = std::make_unique<t_options_menu>(*this, run_.settings(), *dialogs_, *view_,
                                                [this] { return run_.closer().quit_requested(); });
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
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("EditMenu"));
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
    auto zoom_keys = [](QKeySequence::StandardKey standard, const QKeySequence& extra) {
        keys k = QKeySequence::keyBindings(standard);
        if (!extra.isEmpty() && !k.contains(extra)) k << extra;
        return k;
    };
    using handler = void (TMainForm::*)();
    // Every command of the window: where it goes (a menu, or the window itself for a key of its
    // own), its object name, caption, keys and handler. A row with a submenu opens it; a Level
    // row carries its level. Ctrl+V stays with the edit line; Ctrl+Z and Ctrl+Shift+Z are Undo and
    // Redo everywhere, set here rather than as the platform's keys (whose Redo may be Ctrl+Y, the
    // Year jump).
    const struct {
        QMenu** menu;
        const char* name;
        QString caption;
        keys shortcuts;
        handler run = nullptr;
        void (t_options_menu::*option)() = nullptr;
        int level = -1;
        QMenu** submenu = nullptr;
        QAction** action = nullptr;
    } rows[] = {
        {&file, "ViewItm", tr("View &Log..."), ctrl(Qt::Key_L), &TMainForm::ViewItmClick, nullptr,
         -1, nullptr, &view_itm_},
        {&file, "FindItm", tr("&Find..."), ctrl(Qt::Key_F), &TMainForm::FindItmClick},
        {&file, "ExportItm", tr("&Export to iCalendar..."), {}, &TMainForm::ExportItmClick},
        {&file, "ImportItm", tr("&Import from iCalendar..."), {}, &TMainForm::ImportItmClick},
        {&file, "PrintItm", tr("&Print..."), ctrl(Qt::Key_P), &TMainForm::PrintItmClick},
        {&file, "ExportPdfItm", tr("Export &PDF..."), {}, &TMainForm::ExportPdfItmClick},
        {&file, "SyncNowItm", tr("Sync &Now"), {QKeySequence(Qt::Key_F5)}, &TMainForm::SyncNowItmClick,
         nullptr, -1, nullptr, &sync_now_itm_},
        {&file, "ExitItm", tr("E&xit"), ctrl(Qt::Key_X), &TMainForm::ExitItmClick},
        {&edit, "UndoItm", tr("&Undo"), ctrl(Qt::Key_Z), &TMainForm::UndoItmClick, nullptr, -1,
         nullptr, &undo_itm_},
        {&edit, "RedoItm", tr("&Redo"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
         &TMainForm::RedoItmClick, nullptr, -1, nullptr, &redo_itm_},
        {&level, "YrItm", tr("&Year"), ctrl(Qt::Key_Y), nullptr, nullptr, 0},
        {&level, "MthhItm", tr("&Month"), ctrl(Qt::Key_M), nullptr, nullptr, 1},
        {&level, "DayItm", tr("&Day"), ctrl(Qt::Key_D), nullptr, nullptr, 2},
        {&level, "HrItm", tr("&Hour"), ctrl(Qt::Key_H), nullptr, nullptr, 3},
        {&level, "QtrhrItm", tr("&Qtr. Hour"), ctrl(Qt::Key_Q), nullptr, nullptr, 4},
        {&level, "TodayItm", tr("&Today"), ctrl(Qt::Key_N), &TMainForm::TodayItmClick},
        {&level, "GoToDateItm", tr("&Go to Date..."), ctrl(Qt::Key_J), &TMainForm::GoToDateItmClick},
        // The usual zoom keys step the ladder like Shift+Page Up and Shift+Page Down.
        {nullptr, "ZoomInKey", {}, zoom_keys(QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)),
         &TMainForm::zoom_in},
        {nullptr, "ZoomOutKey", {}, zoom_keys(QKeySequence::ZoomOut, {}), &TMainForm::zoom_out},
        {&options, "HintItm", tr("&Hints"), {}, nullptr, &t_options_menu::HintItmClick, -1, nullptr,
         &hint_itm_},
        {&options, "SetFontsItm", tr("Set &Fonts..."), {}, nullptr, nullptr, -1, &fonts},
        {&fonts, "TitlesFontItm", tr("&Titles (Font and Color only)..."), ctrl(Qt::Key_T),
         nullptr, &t_options_menu::TitlesFontItmClick},
        // Ctrl+M belongs to the Month level; this item only shows it.
        {&fonts, "MessagesFontItm", tr("&Messages...\tCtrl+M"), {}, nullptr, &t_options_menu::MessagesFontItmClick},
        {&options, "SetColrsItm", tr("Set &Colors..."), {}, nullptr, nullptr, -1, &colours},
        {&colours, "BlocksItm", tr("&Blocks..."), ctrl(Qt::Key_B), nullptr, &t_options_menu::BlocksItmClick},
        {&colours, "CrossHairItm", tr("&Crosshair..."), ctrl(Qt::Key_C), nullptr, &t_options_menu::CrossHairItmClick},
        {&colours, "BackgroundItm", tr("Bac&kground..."), ctrl(Qt::Key_K), nullptr, &t_options_menu::BackgroundItmClick},
        {&options, "GraphicsLevelItm", tr("&Graphics..."), ctrl(Qt::Key_G),
         nullptr, &t_options_menu::GraphicsLevelItmClick},
        {&options, "ExpiryDays", tr("&Expiry Days..."), ctrl(Qt::Key_E), nullptr, &t_options_menu::ExpiryDaysClick},
        {&options, "RemindersItm", tr("&Reminders..."), ctrl(Qt::Key_R), nullptr, &t_options_menu::RemindersItmClick},
        {&options, "AnimateItm", tr("&Animate Moves"), {}, nullptr, &t_options_menu::AnimateItmClick, -1, nullptr,
         &animate_itm_},
        {&options, "CalendarServerItm", tr("Calendar &Server..."), {}, &TMainForm::CalendarServerItmClick},
        {&help, "TutorialItm", tr("&Tutorial..."), {}, &TMainForm::TutorialItmClick},
        {&help, "IndexItm", tr("&Index..."), {QKeySequence(Qt::Key_F1)}, &TMainForm::IndexItmClick},
        {&help, "AboutItm", tr("&About..."), ctrl(Qt::Key_A), &TMainForm::AboutItmClick},
    };
    for (const auto& row : rows) {
        QAction* a = row.submenu ? (*row.submenu = (*row.menu)->addMenu(row.caption))->menuAction()
                     : row.menu  ? (*row.menu)->addAction(row.caption)
                                 : new QAction(this);
        if (!row.menu) addAction(a);
        a->setObjectName(QString::fromLatin1(row.name));
        if (!row.shortcuts.isEmpty()) a->setShortcuts(row.shortcuts);
        if (row.run) connect(a, &QAction::triggered, this, row.run);
        if (row.option)
            connect(a, &QAction::triggered, this, [o = options_.get(), f = row.option] { (o->*f)(); });
        if (row.level >= 0) {
            a->setData(row.level);
            connect(a, &QAction::triggered, this, [this, a] { LevelItmClick(a->data().toInt()); });
        }
        if (row.action) *row.action = a;
    }
    hint_itm_->setCheckable(true);
    animate_itm_->setCheckable(true);
    undo_itm_->setEnabled(false);
    redo_itm_->setEnabled(false);
    sync_now_itm_->setEnabled(false);
    // What the sync is doing and how the last one ended, at the right of the menu bar, where it
    // takes nothing from the calendar; shown only while a server is set up.
    sync_status_ = new QLabel(menuBar());
    sync_status_->setObjectName(QStringLiteral("SyncStatus"));
    sync_status_->setContentsMargins(0, 0, 6, 0);
    menuBar()->setCornerWidget(sync_status_, Qt::TopRightCorner);
    sync_status_->hide();
}

void TMainForm::follow_sync() {
    t_run_sync* sync = run_.sync();
    if (!sync) return;
    sync->on_status = [this, sync](const QString& status) {
        sync_status_->setVisible(sync->enabled());
        // The whole reason is in the log; the bar shows its start.
        sync_status_->setText(status.size() > 60 ? status.left(57) + QStringLiteral("...") : status);
        sync_status_->setToolTip(status);
        // The menu bar sizes its corner when the corner is set: set again, it fits the new text.
        menuBar()->setCornerWidget(sync_status_, Qt::TopRightCorner);
    };
    sync->ask_password = [self = QPointer<TMainForm>(this)](const QString& why) {
        if (!self) return std::optional<std::string>();
        return ask_server_password(self, self->dialogs_->runner(), why);
    };
    sync_now_itm_->setEnabled(sync->enabled());
    sync_status_->setVisible(sync->enabled());
}

void TMainForm::SyncNowItmClick() {
    if (run_.sync()) run_.sync()->sync_now();
}

void TMainForm::CalendarServerItmClick() {
    t_run_sync* sync = run_.sync();
    if (!sync) return;
    t_calendar_server_form form(sync->settings(), this);
    if (dialogs_->run(form) != QDialog::Accepted || run_.closer().is_closed() || !run_.sync())
        return;
    const t_sync_settings settings = form.settings();
    try {
        write_sync_settings(run_.files().ini_file_name, settings);
    } catch (const std::exception& e) {
        dialogs_->error(q(e.what()));
        return;
    }
    const std::string password = form.password();
    if (!password.empty()) {
        sync->set_password(password);
        if (settings.password_command.empty())
            store_password(settings, password, [this](const std::string& error) {
                if (!error.empty())
                    dialogs_->message(tr("The password is used until the program ends: %1. It "
                                         "will be asked for again at the next start.")
                                          .arg(q(error)));
            });
    }
    sync->reconfigure(settings);
    sync_now_itm_->setEnabled(sync->enabled());
    sync_status_->setVisible(sync->enabled());
}

void TMainForm::connect_run() {
    t_settings_store& settings = run_.settings();
    // The two items with a check mark show the settings as they are.
    settings.on_settings_change([this] {
        hint_itm_->setChecked(run_.settings().values().hints_on);
        animate_itm_->setChecked(run_.settings().values().animate_moves);
    });
    view_->on_found = [this](const t_view_found& found) { show_found(found); };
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
    closer.on_end_now = [this] { end_now(); };
}

void TMainForm::setVisible(bool visible) {
    if (visible && run_.closer().phase() == t_close_coordinator::t_phase::starting) FormShow();
    QMainWindow::setVisible(visible);
    if (visible) FormResize();
}

void TMainForm::FormShow() {
    t_settings_host host = placement_->settings_host([this] { return calendar_area(); });
    t_settings_store& settings = run_.settings();
    const t_stored_view view =
        load_settings(run_.files().ini_file_name, run_.files().shipped_dir, host, settings.values());
    const QString report = q(run_.start(to_date_time(services_.now())));
    t_message_store& store = *run_.store();
    store.on_messages_change([view = QPointer<t_calendar_view>(view_)] {
        if (view) view->update();
    });
    find_bar_->follow(store);
    follow_history(*run_.history());
    follow_sync();
    view_->set_messages(&store.list());
    if (!report.isEmpty())
        QTimer::singleShot(0, this, [this, report] { dialogs_->error(report); });

    message_edit_->move(3, message_edit_->y());
    view_->set_view(view);
    first_view_ = view;
    if (settings.values().hints_on) view_->hinter() = std::make_unique<t_hinter>();
    settings.changed();
    view_itm_->setEnabled(QFileInfo::exists(platform::qt_file_path(run_.files().log_file_name)));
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
    // the user has moved it since.
    if (!view_->mover()) return;
    const t_stored_view v = view_of(*view_->mover());
    const t_stored_view& f = first_view_;
    if (v.pos_x != f.pos_x || v.pos_y != f.pos_y || v.size_x != f.size_x || v.size_y != f.size_y)
        return;
    const auto [w, h] = calendar_area();
    view_->set_view(load_stored_view(run_.files().ini_file_name, w, h));
}

void TMainForm::FormResize() {
    // The minimum size (kept as the outer size less the frame) holds the window at its least
    // size; the edit line follows the button panel's width through the event filter. The
    // date/time panel is centred on the window's outer width, not on its own panel's.
    placement_->settle();
    date_time_panel_->centre_on(frameGeometry().width());
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    FormResize();
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) placement_->settle();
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

void TMainForm::show_found(const t_view_found& found) {
    const t_pass_result& result = found.pass;
    date_time_panel_->show_texts(result.panel);
    message_edit_->show_message(result.centre_key, result.panel.message);
    // The edit line says which messages of its block belong to the server's calendar.
    const std::vector<std::string> theirs =
        run_.sync() ? run_.sync()->read_only_texts(result.centre_key) : std::vector<std::string>{};
    QString tip;
    for (const std::string& t : theirs)
        tip += (tip.isEmpty() ? tr("Read-only, kept by the server's calendar: ") : QStringLiteral("; ")) +
               q(t);
    message_edit_->setToolTip(tip);
    const bool had_focus = message_edit_->hasFocus();
    message_edit_->setVisible(found.edit_line_wanted);
    // A hidden line must not keep taking keys. While the find bar has the keyboard, the edit
    // line waits for it to close.
    if (found.edit_line_wanted && !find_bar_->isAncestorOf(QApplication::focusWidget()))
        message_edit_->setFocus();
    else if (had_focus)
        setFocus();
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

void TMainForm::LevelItmClick(int tag) { view_->level_jump(tag); }

void TMainForm::TodayItmClick() { view_->centre_on(day_key(services_.now())); }

void TMainForm::GoToDateItmClick() {
    if (!view_->mover()) return;
    TGoToDateForm form(day_key(services_.now()), message_edit_->key(), this);
    if (dialogs_->run(form) != QDialog::Accepted || run_.closer().is_closed()) return;
    view_->centre_on(day_key({form.date().year(), form.date().month(), form.date().day()}));
}

void TMainForm::MessageEditKeyDown(int key) {
    // Only the edit line the last repaint offered takes entries.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !run_.store() ||
        !message_edit_->isVisible())
        return;
    const auto report = [this](const QString& text, bool entry_refused) {
        entry_refused ? dialogs_->message(text) : dialogs_->error(text);
    };
    if (message_edit_->text().isEmpty() && delete_own_messages()) return;
    if (const auto change = message_edit_->enter(*run_.store(), report)) {
        view_itm_->setEnabled(true);
        using t_step = t_message_history::t_step;
        run_.history()->record(*change, change->added.empty() ? t_step::deletion : t_step::entry);
    }
}

bool TMainForm::delete_own_messages() {
    if (!run_.sync() || !run_.sync()->enabled()) return false;
    std::vector<std::string> theirs = run_.sync()->read_only_texts(message_edit_->key());
    if (theirs.empty()) return false;
    // Enter on an empty line deletes the block's own messages; those of read-only events stay,
    // since the server's calendar keeps them.
    t_message_change change;
    std::size_t i = 0;
    for (const t_list_itm& item : run_.store()->list()) {
        if (item.key() == message_edit_->key()) {
            const auto it = std::find(theirs.begin(), theirs.end(), item.mess);
            if (it != theirs.end()) theirs.erase(it);
            else change.removed.push_back({i, item});
        }
        ++i;
    }
    if (!change.removed.empty()) {
        try {
            const t_message_change done = run_.store()->apply(change);
            run_.history()->record(done, t_message_history::t_step::deletion);
        } catch (const t_log_error& e) {
            // The deletion stands; only its log line is missing.
            run_.history()->record(e.change(), t_message_history::t_step::deletion);
            dialogs_->error(q(e.what()));
        }
    }
    message_edit_->setModified(false);
    dialogs_->message(tr("The other messages of this block belong to the server's calendar (an "
                         "event that repeats or lasts longer than the block): change or delete "
                         "them there."));
    return true;
}

void TMainForm::UndoItmClick() {
    if (run_.history()) run_.history()->stack().undo();
}

void TMainForm::RedoItmClick() {
    if (run_.history()) run_.history()->stack().redo();
}

void TMainForm::follow_history(t_message_history& history) {
    // The Edit menu names the steps there are to take, and is grey where there is none.
    const auto show = [this, stack = &history.stack()] {
        undo_itm_->setEnabled(stack->canUndo());
        undo_itm_->setText(stack->canUndo() ? tr("&Undo %1").arg(stack->undoText()) : tr("&Undo"));
        redo_itm_->setEnabled(stack->canRedo());
        redo_itm_->setText(stack->canRedo() ? tr("&Redo %1").arg(stack->redoText()) : tr("&Redo"));
    };
    connect(&history.stack(), &QUndoStack::indexChanged, this, show);
    connect(&history.stack(), &QUndoStack::cleanChanged, this, show);
    connect(&history, &t_message_history::step_taken, this,
            [this](const t_block_key& key) { view_->centre_on(key); });
    connect(&history, &t_message_history::log_failed, this,
            [this](const QString& text) { dialogs_->error(text); });
    show();
}

void TMainForm::TutorialItmClick() { show_help(QStringLiteral("Tutorial")); }

void TMainForm::IndexItmClick() { show_help({}); }

void TMainForm::show_help(const QString& keyword) {
    if (!services_.show_help(platform::qt_file_path(run_.files().help_file_name), keyword))
        dialogs_->message(tr("Unable to open Help file)"));
}

void TMainForm::AboutItmClick() {
    TAboutForm about(run_.files().shipped_dir, this);
    dialogs_->run(about);
}

void TMainForm::FindItmClick() {
    if (!run_.store()) return;
    find_bar_->raise();
    find_bar_->open();
}

void TMainForm::ExportItmClick() {
    if (!run_.store()) return;
    export_ical_command(run_.store()->list(), QDir::homePath().toStdString() + "/",
                        guarded_ical_dialogs());
}

void TMainForm::ImportItmClick() {
    if (!run_.store()) return;
    t_import_target target;
    target.store = run_.store();
    target.expiry_days = run_.settings().values().expiry_days;
    target.added = [this](const t_message_change& change) {
        if (run_.history()) run_.history()->record(change, t_message_history::t_step::import);
    };
    if (import_ical_command(target, guarded_ical_dialogs()) > 0) view_itm_->setEnabled(true);
}

t_ical_dialogs TMainForm::guarded_ical_dialogs() {
    return run_.closer().stopped_on_request(services_.ical_dialogs(this));
}

t_page_source TMainForm::page_source() const {
    t_page_source source;
    source.settings = &run_.settings().values();
    source.messages = &run_.store()->list();
    const t_block_mover& m = *view_->mover();
    source.view = {m.get_pos_x(), m.get_pos_y(), m.get_size_x(), m.get_size_y()};
    source.area_width = view_->width();
    source.area_height = view_->height();
    return source;
}

void TMainForm::PrintItmClick() {
    if (!run_.store() || !view_->mover()) return;
    // The page shows where the view is going, not a frame of the way there.
    view_->finish_glide();
    print_command(page_source(), run_.closer().stopped_on_request(services_.print_dialogs(this)));
}

void TMainForm::ExportPdfItmClick() {
    if (!run_.store() || !view_->mover()) return;
    view_->finish_glide();
    export_pdf_command(page_source(), QDir::homePath().toStdString() + "/",
                       run_.closer().stopped_on_request(services_.print_dialogs(this)));
}

void TMainForm::ViewItmClick() {
    // The opener is watched to its end: xdg-open that finds no program for the file fails
    // only then, and that is as much a failed start as a missing xdg-open.
    const auto failed = [this] { dialogs_->error(tr("Unable to run NotePad")); };
    const bool started = services_.start_program(
        QStringLiteral("xdg-open"), {run_.files().log_file_name}, this, [this, failed](bool ok) {
            // The box must not open inside the notifier that brought the news.
            if (!ok) QTimer::singleShot(0, this, failed);
        });
    if (!started) failed();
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
    return true;
}

void TMainForm::quit_request() {
    t_close_coordinator::close_open_dialogs();
    // The close waits until the loops of the dialogs just closed have returned.
    if (!run_.closer().is_closed()) QTimer::singleShot(0, this, [this] { close(); });
}

void TMainForm::end_now() {
    // Whatever is still under way is left, and nothing asks any more.
    t_close_coordinator::close_open_dialogs();
    if (run_.closer().phase() == t_close_coordinator::t_phase::closing)
        run_.rescue_messages();  // the close under way never returns
    else
        run_.close([](const QString&) { return false; });
    services_.end_at_once();
}

void TMainForm::FormDestroy() {
    t_close_coordinator& closer = run_.closer();
    if (closer.phase() == t_close_coordinator::t_phase::finished || !view_->mover()) return;
    closer.set_phase(t_close_coordinator::t_phase::finished);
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

void TMainForm::save_for_session_end() {
    if (run_.store()) run_.save_messages([this](const QString& text) { return dialogs_->retry(text); });
    if (view_->mover()) write_settings();
}

void TMainForm::bring_to_front() {
    if (run_.closer().is_closed()) return;
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TMainForm::zoom_in() { view_->zoom_step(true); }

void TMainForm::zoom_out() { view_->zoom_step(false); }
