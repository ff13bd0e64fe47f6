/*
 * Builds the window's menu bar and its key-only actions in one pass over a table, all within the
 * constructor. Small lambdas first turn keys and commands into the lists and handlers the rows
 * hold. A loop then makes each row a submenu, a menu item or a bare action on the window, and
 * stores the pointers that are needed later through addresses kept in the row. Last, the stored
 * items become checkable or go to the menus that manage them. Row order matters: it is the order
 * within a menu, and a submenu's row must precede the rows placed in it.
 */
#include "app/window/window_actions.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/window/calendar_view.h"
#include "app/window/edit_menu.h"
#include "app/window/file_menu.h"
#include "app/window/help_menu.h"
#include "app/window/level_menu.h"
#include "app/window/options_menu.h"
#include "app/window/shown_keys_menu.h"
#include "app/window/sync_menu.h"

// The handlers keep pointers to the objects in commands and copies of its functions, so commands
// itself may end with this call. The objects it refers to must live for as long as an action can
// still be triggered.
t_window_actions::t_window_actions(QMainWindow& window, const t_commands& commands)
    : QObject(&window) {
    // The top menus stand in the order of these addMenu calls, whatever the order of the table's
    // rows.
    QMenuBar* const bar = window.menuBar();
    QMenu* file = bar->addMenu(tr("&File"));
    QMenu* edit_menu = bar->addMenu(tr("&Edit"));
    edit_menu->setObjectName(QStringLiteral("EditMenu"));
    QMenu* level = bar->addMenu(tr("&Level"));
    level->setObjectName(QStringLiteral("Level1"));
    QMenu* options = bar->addMenu(tr("&Options"));
    options->setObjectName(QStringLiteral("OptionsMenu"));
    // These three stay null until the loop reaches the row that opens the submenu, which is why
    // rows hold the address of a menu pointer and not the pointer itself.
    QMenu* fonts = nullptr;
    QMenu* colours = nullptr;
    QMenu* week = nullptr;
    QMenu* help = bar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));

    using keys = QList<QKeySequence>;
    const auto ctrl = [](Qt::Key key) { return keys{QKeySequence(Qt::CTRL | key)}; };
    const auto alt = [](Qt::Key key) { return keys{QKeySequence(Qt::ALT | key)}; };
    // The platform's own keys for a standard command, plus extra unless it is empty or already
    // among them. Where the platform lists only Ctrl++ for zooming in, the result is Ctrl++ and
    // Ctrl+=.
    auto zoom_keys = [](QKeySequence::StandardKey standard, const QKeySequence& extra) {
        keys k = QKeySequence::keyBindings(standard);
        if (!extra.isEmpty() && !k.contains(extra)) k << extra;
        return k;
    };
    QAction* view_itm = nullptr;
    QAction* undo_itm = nullptr;
    QAction* redo_itm = nullptr;
    QAction* move_itm = nullptr;
    using handler = std::function<void()>;
    t_calendar_view* const view = &commands.view;
    // The move is captured by value, since the handler runs long after this lambda's argument is
    // gone.
    const auto block_move = [view](t_block_move move) {
        return handler([view, move] { view->move_block(move); });
    };
    const auto message_move = [m = &commands.edit](t_block_move move) {
        return handler([m, move] { m->move_message(move); });
    };

    // A handler that calls one of the commands of the window or of one of its menus.
    const auto on = [](auto* menu, auto command) { return handler([=] { (menu->*command)(); }); };
    // The tag counts levels from the top: 0 for Year up to 4 for Qtr. Hour.
    const auto level_jump = [m = &commands.level](int tag) {
        return handler([m, tag] { m->LevelItmClick(tag); });
    };
    const auto week_starts = [m = &commands.options](t_week_starts choice) {
        return handler([m, choice] { m->WeekStartsItmClick(choice); });
    };
    // The handlers copy what they are given, so they get pointers: a QObject cannot be copied.
    t_file_menu* const file_menu = &commands.file;
    t_edit_menu* const edit_commands = &commands.edit;
    t_options_menu* const options_menu = &commands.options;
    t_level_menu* const level_menu = &commands.level;
    t_sync_menu* const sync_menu = &commands.sync;
    t_help_menu* const help_menu = &commands.help;
    QAction* sync_now_itm = nullptr;
    QAction* messages_font_itm = nullptr;
    // Every command of the window: where it goes (a menu, or the window itself for a key of its
    // own), its object name, caption, keys and handler; a row without a handler opens a submenu.
    // Ctrl+V stays with the edit line; Ctrl+Z and Ctrl+Shift+Z are Undo and Redo everywhere, set
    // here rather than as the platform's keys (whose Redo may be Ctrl+Y, the Year jump).
    const struct {
        // Null for a key without an item. Otherwise it is read only when the loop reaches the row,
        // by which time an earlier row has filled in a submenu's pointer.
        QMenu** menu;
        const char* name;
        QString caption;
        keys shortcuts;
        handler run;
        // Where to store the action made, for the rows whose action is used after the loop.
        QAction** action = nullptr;
        QMenu** submenu = nullptr;
    } rows[] = {
        {&file, "ViewItm", tr("View &Log..."), ctrl(Qt::Key_L),
         on(file_menu, &t_file_menu::ViewItmClick), &view_itm},
        {&file, "FindItm", tr("&Find..."), ctrl(Qt::Key_F), commands.find},
        {&file,
         "ExportItm",
         tr("&Export to iCalendar..."),
         {},
         on(file_menu, &t_file_menu::ExportItmClick)},
        {&file,
         "ImportItm",
         tr("&Import from iCalendar..."),
         {},
         on(file_menu, &t_file_menu::ImportItmClick)},
        {&file, "PrintItm", tr("&Print..."), ctrl(Qt::Key_P),
         on(file_menu, &t_file_menu::PrintItmClick)},
        {&file,
         "ExportPdfItm",
         tr("Export P&DF..."),
         {},
         on(file_menu, &t_file_menu::ExportPdfItmClick)},
        {&file,
         "SyncNowItm",
         tr("Sync &Now"),
         {QKeySequence(Qt::Key_F5)},
         on(sync_menu, &t_sync_menu::SyncNowItmClick),
         &sync_now_itm},
        {&file, "ExitItm", tr("E&xit"), ctrl(Qt::Key_X), commands.exit},
        {&edit_menu, "UndoItm", tr("&Undo"), ctrl(Qt::Key_Z),
         on(edit_commands, &t_edit_menu::UndoItmClick), &undo_itm},
        {&edit_menu,
         "RedoItm",
         tr("&Redo"),
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
         on(edit_commands, &t_edit_menu::RedoItmClick),
         &redo_itm},
        {&edit_menu, "MoveMessageItm", tr("&Move Message To..."), {},
         on(edit_commands, &t_edit_menu::MoveMessageItmClick), &move_itm},
        // The centre block's messages one block along its level, the view following: Ctrl and
        // the arrows, beside Alt and the arrows that move the view alone. (Every arrow with
        // Shift pans.)
        {nullptr, "MessageBackKey", {}, ctrl(Qt::Key_Left), message_move(t_block_move::previous)},
        {nullptr, "MessageOnKey", {}, ctrl(Qt::Key_Right), message_move(t_block_move::next)},
        {nullptr, "MessageRowUpKey", {}, ctrl(Qt::Key_Up), message_move(t_block_move::row_up)},
        {nullptr, "MessageRowDownKey", {}, ctrl(Qt::Key_Down), message_move(t_block_move::row_down)},
        {&edit_menu, "RepeatItm", tr("Re&peats"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
         commands.repeat},
        {&edit_menu, "LengthItm", tr("&Lasts"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)},
         commands.length},
        {&edit_menu, "RepeatEndItm", tr("Repeat &Ends"),
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)}, commands.repeat_end},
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
        {nullptr,
         "ZoomInKey",
         {},
         zoom_keys(QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)),
         [view] { view->zoom_step(true); }},
        {nullptr,
         "ZoomOutKey",
         {},
         zoom_keys(QKeySequence::ZoomOut, {}),
         [view] { view->zoom_step(false); }},
        // Block by block from the centre: Alt and the arrows along the centre block's level, Alt
        // and Page Up or Page Down to the level above or below.
        {nullptr, "PreviousBlockKey", {}, alt(Qt::Key_Left), block_move(t_block_move::previous)},
        {nullptr, "NextBlockKey", {}, alt(Qt::Key_Right), block_move(t_block_move::next)},
        {nullptr, "RowUpKey", {}, alt(Qt::Key_Up), block_move(t_block_move::row_up)},
        {nullptr, "RowDownKey", {}, alt(Qt::Key_Down), block_move(t_block_move::row_down)},
        {nullptr, "ParentBlockKey", {}, alt(Qt::Key_PageUp), block_move(t_block_move::parent)},
        {nullptr, "ChildBlockKey", {}, alt(Qt::Key_PageDown), block_move(t_block_move::child)},
        {&options,
         "HintItm",
         tr("&Hints"),
         {},
         on(options_menu, &t_options_menu::HintItmClick),
         &hint_},
        {&options, "SetFontsItm", tr("Set &Fonts..."), {}, {}, nullptr, &fonts},
        {&fonts, "TitlesFontItm", tr("&Titles (Font and Color only)..."), ctrl(Qt::Key_T),
         on(options_menu, &t_options_menu::TitlesFontItmClick)},
        // Ctrl+M belongs to the Month level; this item only shows it (see below).
        {&fonts, "MessagesFontItm", tr("&Messages..."), {},
         on(options_menu, &t_options_menu::MessagesFontItmClick), &messages_font_itm},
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
        {&options,
         "AnimateItm",
         tr("&Animate Moves"),
         {},
         on(options_menu, &t_options_menu::AnimateItmClick),
         &animate_},
        {&options,
         "MarkEntryItm",
         tr("&Mark Entry Block"),
         {},
         on(options_menu, &t_options_menu::MarkEntryItmClick),
         &mark_entry_},
        {&options, "EditingKeysItm", tr("Standard Editing &Keys"), {},
         on(options_menu, &t_options_menu::EditingKeysItmClick), &editing_keys_},
        {&options, "UnderWayItm", tr("Messages on Blocks &Under Way"), {},
         on(options_menu, &t_options_menu::UnderWayItmClick), &under_way_},
        {&options, "WeekStartsItm", tr("&Week Starts"), {}, {}, nullptr, &week},
        {&week,
         "WeekStartsSundayItm",
         tr("&Sunday"),
         {},
         week_starts(t_week_starts::sunday),
         &week_starts_[static_cast<int>(t_week_starts::sunday)]},
        {&week,
         "WeekStartsMondayItm",
         tr("&Monday"),
         {},
         week_starts(t_week_starts::monday),
         &week_starts_[static_cast<int>(t_week_starts::monday)]},
        // The locale's day, named, so that the item says what it does.
        {&week,
         "WeekStartsLocaleItm",
         tr("As in the &Locale (%1)")
             .arg(QLocale().dayName(static_cast<int>(QLocale().firstDayOfWeek()))),
         {},
         week_starts(t_week_starts::locale),
         &week_starts_[static_cast<int>(t_week_starts::locale)]},
        {&options,
         "CalendarServerItm",
         tr("Calendar &Server..."),
         {},
         on(sync_menu, &t_sync_menu::CalendarServerItmClick)},
        {&help,
         "TutorialItm",
         tr("&Tutorial..."),
         {},
         on(help_menu, &t_help_menu::TutorialItmClick)},
        {&help,
         "IndexItm",
         tr("&Index..."),
         {QKeySequence(Qt::Key_F1)},
         on(help_menu, &t_help_menu::IndexItmClick)},
        {&help, "AboutItm", tr("&About..."), ctrl(Qt::Key_A),
         on(help_menu, &t_help_menu::AboutItmClick)},
    };
    // Numbers the first five Level rows as they come: Year 0, Month 1, Day 2, Hour 3, Qtr. Hour 4.
    // Today and Go to Date, which follow, get no data. The same numbers are written out in the
    // level_jump calls, so a level row that is moved or added must keep both in step.
    int level_tag = 0;
    for (const auto& row : rows) {
        // A submenu is a t_shown_keys_menu so that its items can show keys they don't own. The
        // menu above is its parent because addMenu does not take ownership of a menu passed to it.
        // The action returned is the submenu's entry, so the row's name goes to that entry and not
        // to the submenu.
        QAction* a = row.submenu ? (*row.menu)->addMenu(*row.submenu = new t_shown_keys_menu(
                                                          row.caption, *row.menu))
                     : row.menu  ? (*row.menu)->addAction(row.caption)
                                 : new QAction(&window);
        // A shortcut works only when its action belongs to a widget; with no menu to hold it, the
        // window does.
        if (!row.menu) window.addAction(a);
        a->setObjectName(QString::fromLatin1(row.name));
        // With several keys, the first is the primary one, which menus show.
        if (!row.shortcuts.isEmpty()) a->setShortcuts(row.shortcuts);
        // Unlike toggled, triggered is not emitted by setChecked, so showing a setting by its
        // check mark does not run the command again. With the window as context, the connection
        // ends when the window does.
        if (row.run) connect(a, &QAction::triggered, &window, row.run);
        // The Level items carry their levels, as the menu's tags.
        if (row.menu == &level && level_tag < 5) a->setData(level_tag++);
        if (row.action) *row.action = a;
    }
    // Set as a real shortcut, Ctrl+M would be held by two actions of the window, and Qt runs
    // neither when a key is ambiguous. This must follow the loop, which makes the item.
    t_shown_keys_menu::show_keys(messages_font_itm, QKeySequence(Qt::CTRL | Qt::Key_M));
    // A checkable item starts unchecked; the settings are not read here.
    hint_->setCheckable(true);
    animate_->setCheckable(true);
    mark_entry_->setCheckable(true);
    // An action group is exclusive by default: checking one of the choices clears the others.
    auto* const week_group = new QActionGroup(this);
    // Each of the three slots must have been filled by a row, as the pointers are used unchecked.
    // The slot is the enum's value, so a further choice needs both a row and a larger array.
    for (QAction* a : week_starts_) {
        a->setCheckable(true);
        week_group->addAction(a);
    }
    editing_keys_->setCheckable(true);
    under_way_->setCheckable(true);
    // The items are handed over only now because these locals were null until the loop filled
    // them.
    edit_commands->set_items(undo_itm, redo_itm, move_itm);
    file_menu->set_view_item(view_itm);
    // This also disables Sync Now and puts the hidden status label in the corner of the menu bar;
    // both wait there for a server to be set up.
    sync_menu->set_item(sync_now_itm);
}

