#include "app/window/main_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "app/dialogs/about_form.h"
#include "app/find/find_bar.h"
#include "app/dialogs/font_dialog.h"
#include "app/dialogs/go_to_date_form.h"
#include "app/window/hinter.h"
#include "app/dialogs/option_commands.h"
#include "app/reminders/reminder_scheduler.h"
#include "app/settings/settings_file.h"
#include "app/window/window_placement.h"
#include "platform/help_viewer.h"
#include "messages/data_file.h"
#include "messages/message_log.h"
#include "model/local_clock.h"
#include "model/view_rules.h"
#include "platform/desktop_notifier.h"
#include "platform/detached_program.h"
#include "platform/native_path.h"
#include "platform/regional.h"

namespace {

constexpr int button_panel_height = 57;
constexpr int date_time_panel_width = 205;
constexpr int date_time_panel_height = 25;
// An entry reaches the data file this long after it was made at the latest; the entries made
// meanwhile go with it in the same write.
constexpr int autosave_delay_ms = 1000;

// The resize rule: the window's outer size stays at least twice the date/time panel wide and
// three button panels high.
const QSize minimum_outer_size(2 * date_time_panel_width, 3 * button_panel_height);

QString q(const std::string& s) { return QString::fromStdString(s); }

// The day block that holds the present moment.
t_block_key today_key() {
    t_block_key k = now_key();
    k.hr = -1;
    k.qtr_hr = -1;
    return k;
}

// The first max_chars characters of a UTF-8 text: an edit line holds no more, so a long
// message costs what the line can hold and not what the message holds.
QString first_chars(std::string_view s, int max_chars) {
    // A character takes at most four bytes; the cut is moved back to a character boundary.
    std::size_t bytes = static_cast<std::size_t>(std::max(0, max_chars)) * 4;
    if (bytes >= s.size())
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).left(max_chars);
    while (bytes > 0 && (static_cast<unsigned char>(s[bytes]) & 0xC0) == 0x80) --bytes;
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(bytes)).left(max_chars);
}

QFont arial_px(int px) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(px);
    return f;
}

// Every key sequence the menus carry; the edit line leaves these to the menus.
bool is_menu_shortcut(QWidget* w, const QKeySequence& seq) {
    const QWidget* top = w->window();
    for (const QAction* a : top->findChildren<QAction*>()) {
        for (const QKeySequence& s : a->shortcuts())
            if (s == seq) return true;
    }
    return false;
}

}  // namespace

bool t_message_edit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence seq(key->keyCombination());
        if (is_menu_shortcut(this, seq)) {
            event->ignore();
            return true;
        }
    }
    return QLineEdit::event(event);
}

TMainForm::TMainForm(const std::string& program_dir) : files_(make_program_files(program_dir)) {
    setWindowTitle(QStringLiteral("Vellamoor"));
    QFont form_font(QStringLiteral("MS Sans Serif"));
    form_font.setPixelSize(11);
    setFont(form_font);
    set_time_format_source([] { return platform::itime_setting(); });
    read_time_format();
    platform::install_regional_names();
    settings_.values().background_bitmap_file = files_.default_bitmap_file;
    setWindowIcon(program_icon(files_.program_dir));
    colour_chooser_ = std::make_unique<t_colour_chooser>(this);
    font_dialog_ = new t_font_dialog(this);
    help_viewer_ = std::make_unique<platform::t_help_viewer>();
    build_controls();
    build_menus();
    ical_dialogs = standard_ical_dialogs(this);
    // Until the window manager has framed the window, client and outer size are the same.
    setMinimumSize(minimum_outer_size);
    qApp->installEventFilter(this);
}

TMainForm::~TMainForm() {
    qApp->removeEventFilter(this);
    FormDestroy();
}

void TMainForm::build_controls() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    calendar_panel_ = new QFrame(central);
    calendar_panel_->setObjectName(QStringLiteral("CalendarPanel"));
    calendar_panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    calendar_panel_->setLineWidth(1);
    auto* panel_layout = new QVBoxLayout(calendar_panel_);
    // The calendar view fills the panel inside its 1 px bevel.
    panel_layout->setContentsMargins(0, 0, 0, 0);
    view_ = new t_calendar_view(settings_.values(), calendar_panel_);
    view_->setObjectName(QStringLiteral("CalendarPaintBox"));
    view_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    view_->on_found = [this](const t_view_found& found) { show_found(found); };
    view_->on_error = [this](const QString& text) { show_error(text); };
    settings_.on_settings_change([this] { view_->update(); });
    panel_layout->addWidget(view_);
    layout->addWidget(calendar_panel_, 1);

    // The find bar lies over the calendar, so that opening it leaves the view's size alone.
    find_bar_ = new t_find_bar(view_);
    find_bar_->hide();
    connect(find_bar_, &t_find_bar::match_chosen, this,
            [this](t_block_key key) { find_match_chosen(key); });
    connect(find_bar_, &t_find_bar::closed, this, [this] { find_bar_closed(); });

    button_panel_ = new QFrame(central);
    button_panel_->setObjectName(QStringLiteral("ButtonPanel"));
    button_panel_->setFixedHeight(button_panel_height);
    button_panel_->installEventFilter(this);
    layout->addWidget(button_panel_);

    message_edit_ = new t_message_edit(button_panel_);
    message_edit_->setObjectName(QStringLiteral("MessageEdit"));
    message_edit_->setGeometry(8, 4, 200, 21);
    message_edit_->setText(QStringLiteral("xxx"));

    date_time_panel_ = new QFrame(button_panel_);
    date_time_panel_->setObjectName(QStringLiteral("DateTimePanel"));
    date_time_panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    date_time_panel_->setLineWidth(2);
    date_time_panel_->setGeometry(0, 28, date_time_panel_width, date_time_panel_height);
    const struct {
        QLabel** label;
        const char* name;
        const char* sample;
        int left;
    } labels[] = {{&hour_label_, "HourLabel", "11:15 am", 12},
                  {&day_label_, "DayLabel", "Wed 23", 76},
                  {&month_label_, "MonthLabel", "Mar", 132},
                  {&year_label_, "YearLabel", "1997", 164}};
    for (const auto& l : labels) {
        *l.label = new QLabel(QString::fromLatin1(l.sample), date_time_panel_);
        (*l.label)->setObjectName(QString::fromLatin1(l.name));
        (*l.label)->setFont(arial_px(12));
        (*l.label)->move(l.left, 4);
        (*l.label)->resize(date_time_panel_width - l.left - 4, 16);
    }
    // The labels are as wide as the space to their right; the next label covers the rest.
    hour_label_->resize(76 - 12, 16);
    day_label_->resize(132 - 76, 16);
    month_label_->resize(164 - 132, 16);

    setCentralWidget(central);

    save_timer_ = new QTimer(this);
    save_timer_->setSingleShot(true);
    save_timer_->setInterval(autosave_delay_ms);
    connect(save_timer_, &QTimer::timeout, this, [this] { autosave_message_file(); });
}

QAction* TMainForm::add_item(QMenu* menu, const QString& caption, const QKeySequence& shortcut) {
    QAction* a = menu->addAction(caption);
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    return a;
}

void TMainForm::build_menus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    view_itm_ = add_item(file, QStringLiteral("View &Log..."), QKeySequence(Qt::CTRL | Qt::Key_L));
    view_itm_->setObjectName(QStringLiteral("ViewItm"));
    connect(view_itm_, &QAction::triggered, this, [this] { ViewItmClick(); });
    find_itm_ = add_item(file, QStringLiteral("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    find_itm_->setObjectName(QStringLiteral("FindItm"));
    connect(find_itm_, &QAction::triggered, this, [this] { FindItmClick(); });
    QAction* export_itm = add_item(file, QStringLiteral("&Export to iCalendar..."), {});
    export_itm->setObjectName(QStringLiteral("ExportItm"));
    connect(export_itm, &QAction::triggered, this, [this] { ExportItmClick(); });
    QAction* import_itm = add_item(file, QStringLiteral("&Import from iCalendar..."), {});
    import_itm->setObjectName(QStringLiteral("ImportItm"));
    connect(import_itm, &QAction::triggered, this, [this] { ImportItmClick(); });
    QAction* exit_itm = add_item(file, QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_X));
    exit_itm->setObjectName(QStringLiteral("ExitItm"));
    connect(exit_itm, &QAction::triggered, this, [this] { ExitItmClick(); });

    level_menu_ = menuBar()->addMenu(QStringLiteral("&Level"));
    level_menu_->setObjectName(QStringLiteral("Level1"));
    const struct {
        const char* name;
        const char* caption;
        Qt::Key key;
    } levels[] = {{"YrItm", "&Year", Qt::Key_Y},
                  {"MthhItm", "&Month", Qt::Key_M},
                  {"DayItm", "&Day", Qt::Key_D},
                  {"HrItm", "&Hour", Qt::Key_H},
                  {"QtrhrItm", "&Qtr. Hour", Qt::Key_Q}};
    for (int tag = 0; tag < 5; ++tag) {
        QAction* a = add_item(level_menu_, QString::fromLatin1(levels[tag].caption),
                              QKeySequence(Qt::CTRL | levels[tag].key));
        a->setObjectName(QString::fromLatin1(levels[tag].name));
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, a] { LevelItmClick(a->data().toInt()); });
    }

    auto command = [this](QMenu* menu, const char* name, const QString& caption,
                          const QKeySequence& shortcut, void (TMainForm::*handler)()) {
        QAction* a = add_item(menu, caption, shortcut);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // Keys the level items leave free; Ctrl+V and Ctrl+Z stay with the edit line.
    command(level_menu_, "TodayItm", QStringLiteral("&Today"), QKeySequence(Qt::CTRL | Qt::Key_N),
            &TMainForm::TodayItmClick);
    command(level_menu_, "GoToDateItm", QStringLiteral("&Go to Date..."),
            QKeySequence(Qt::CTRL | Qt::Key_J), &TMainForm::GoToDateItmClick);
    // The usual zoom keys step the ladder like Shift+Page Up and Shift+Page Down. They belong to
    // the window rather than a menu, and the edit line leaves them to it like a menu's keys.
    const struct {
        const char* name;
        bool zoom_in;
        QKeySequence::StandardKey standard;
        QKeySequence extra;
    } zoom_keys[] = {
        {"ZoomInKey", true, QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        {"ZoomOutKey", false, QKeySequence::ZoomOut, QKeySequence()},
    };
    for (const auto& z : zoom_keys) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(z.name));
        QList<QKeySequence> keys = QKeySequence::keyBindings(z.standard);
        if (!z.extra.isEmpty() && !keys.contains(z.extra)) keys << z.extra;
        a->setShortcuts(keys);
        const bool zoom_in = z.zoom_in;
        connect(a, &QAction::triggered, this, [this, zoom_in] { view_->zoom_step(zoom_in); });
        addAction(a);
    }
    options_menu_ = menuBar()->addMenu(QStringLiteral("&Options"));
    options_menu_->setObjectName(QStringLiteral("OptionsMenu"));
    hint_itm_ = command(options_menu_, "HintItm", QStringLiteral("&Hints"), {}, &TMainForm::HintItmClick);
    hint_itm_->setCheckable(true);
    hint_itm_->setChecked(settings_.values().hints_on);
    QMenu* fonts = options_menu_->addMenu(QStringLiteral("Set &Fonts..."));
    fonts->menuAction()->setObjectName(QStringLiteral("SetFontsItm"));
    command(fonts, "TitlesFontItm", QStringLiteral("&Titles (Font and Color only)..."),
            QKeySequence(Qt::CTRL | Qt::Key_T), &TMainForm::TitlesFontItmClick);
    // Ctrl+M belongs to the Month level; this item only shows it.
    command(fonts, "MessagesFontItm", QStringLiteral("&Messages...\tCtrl+M"), {},
            &TMainForm::MessagesFontItmClick);
    QMenu* colours = options_menu_->addMenu(QStringLiteral("Set &Colors..."));
    colours->menuAction()->setObjectName(QStringLiteral("SetColrsItm"));
    command(colours, "BlocksItm", QStringLiteral("&Blocks..."), QKeySequence(Qt::CTRL | Qt::Key_B),
            &TMainForm::BlocksItmClick);
    command(colours, "CrossHairItm", QStringLiteral("&Crosshair..."),
            QKeySequence(Qt::CTRL | Qt::Key_C), &TMainForm::CrossHairItmClick);
    command(colours, "BackgroundItm", QStringLiteral("Bac&kground..."),
            QKeySequence(Qt::CTRL | Qt::Key_K), &TMainForm::BackgroundItmClick);
    command(options_menu_, "GraphicsLevelItm", QStringLiteral("&Graphics..."),
            QKeySequence(Qt::CTRL | Qt::Key_G), &TMainForm::GraphicsLevelItmClick);
    command(options_menu_, "ExpiryDays", QStringLiteral("&Expiry Days..."),
            QKeySequence(Qt::CTRL | Qt::Key_E), &TMainForm::ExpiryDaysClick);
    command(options_menu_, "RemindersItm", QStringLiteral("&Reminders..."),
            QKeySequence(Qt::CTRL | Qt::Key_R), &TMainForm::RemindersItmClick);
    animate_itm_ = command(options_menu_, "AnimateItm", QStringLiteral("&Animate Moves"), {},
                           &TMainForm::AnimateItmClick);
    animate_itm_->setCheckable(true);
    animate_itm_->setChecked(settings_.values().animate_moves);

    help_menu_ = menuBar()->addMenu(QStringLiteral("&Help"));
    help_menu_->setObjectName(QStringLiteral("HelpMenu"));
    command(help_menu_, "TutorialItm", QStringLiteral("&Tutorial..."), {}, &TMainForm::TutorialItmClick);
    command(help_menu_, "IndexItm", QStringLiteral("&Index..."), QKeySequence(Qt::Key_F1),
            &TMainForm::IndexItmClick);
    command(help_menu_, "AboutItm", QStringLiteral("&About..."), QKeySequence(Qt::CTRL | Qt::Key_A),
            &TMainForm::AboutItmClick);
}

void TMainForm::HintItmClick() {
    if (hints_command(settings_.values(), view_->hinter())) settings_.changed();
    hint_itm_->setChecked(settings_.values().hints_on);
}

void TMainForm::AnimateItmClick() {
    t_display_settings& values = settings_.values();
    values.animate_moves = !values.animate_moves;
    animate_itm_->setChecked(values.animate_moves);
    if (!values.animate_moves) view_->finish_glide();
    settings_.changed();
}

void TMainForm::TitlesFontItmClick() {
    if (titles_font_command(*font_dialog_, settings_.values())) settings_.changed();
}

void TMainForm::MessagesFontItmClick() {
    if (messages_font_command(*font_dialog_, settings_.values())) settings_.changed();
}

void TMainForm::BlocksItmClick() {
    if (blocks_colour_command(*colour_chooser_, settings_.values())) settings_.changed();
}

void TMainForm::CrossHairItmClick() {
    if (crosshair_colour_command(*colour_chooser_, settings_.values())) settings_.changed();
}

void TMainForm::BackgroundItmClick() {
    if (background_colour_command(*colour_chooser_, settings_.values())) settings_.changed();
}

void TMainForm::GraphicsLevelItmClick() {
    if (graphics_command(this, settings_.values())) {
        // A confirmed choice gets a fresh chance to be read, and a fresh report if it fails.
        view_->forget_picture();
        settings_.changed();
    }
}

void TMainForm::ExpiryDaysClick() {
    expiry_days_command(settings_.values(), standard_input(this), standard_message(this),
                        [this] { return quit_requested_; });
}

void TMainForm::RemindersItmClick() {
    if (reminders_command(this, settings_.values(),
                          run_reminders_form ? run_reminders_form : exec_modal))
        settings_.changed();
}

void TMainForm::TutorialItmClick() {
    if (!help_viewer_->show_keyword(platform::qt_file_path(files_.help_file_name),
                                    QStringLiteral("Tutorial")))
        help_refused();
}

void TMainForm::IndexItmClick() {
    if (!help_viewer_->show_index(platform::qt_file_path(files_.help_file_name))) help_refused();
}

void TMainForm::help_refused() {
    // A plain box with the application title, like the program's other notices.
    standard_message(this)(QStringLiteral("Unable to open Help file)"));
}

void TMainForm::AboutItmClick() {
    TAboutForm about(files_.program_dir, this);
    about.exec();
}

void TMainForm::setVisible(bool visible) {
    if (visible && !shown_) {
        shown_ = true;
        FormShow();
    }
    QMainWindow::setVisible(visible);
    if (visible) {
        settle_outer_geometry();
        centre_date_time_panel();
    }
}

void TMainForm::settle_outer_geometry() {
    // The frame's size is known only once the window manager has framed the window, which it
    // tells by moving the client into the frame, not by resizing it; so this runs after every
    // move and resize, and acts when the frame has changed.
    if (!isVisible()) return;
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const QSize frame_extra(margins.left() + margins.right(), margins.top() + margins.bottom());
    if (margins != frame_margins_) {
        frame_margins_ = margins;
        setMinimumSize(minimum_outer_size - frame_extra);
    }
    // A minimised or maximised window gets its outer size once it is back in the normal state.
    if (!wanted_outer_.isValid() || margins.isNull() || windowState() != Qt::WindowNoState) return;
    const QRect wanted = std::exchange(wanted_outer_, QRect());
    // The frame stays where the window manager put it; only the client shrinks by the frame.
    if (size() == wanted.size()) resize(wanted.size() - frame_extra);
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) settle_outer_geometry();
}

void TMainForm::centre_date_time_panel() {
    // The date/time panel is centred on the window's outer width, not on its own panel's.
    date_time_panel_->move(frameGeometry().width() / 2 - date_time_panel_width / 2,
                           date_time_panel_->y());
}

void TMainForm::FormShow() {
    t_settings_host host;
    host.set_window_state = [this](int state) {
        if (state != window_state_normal) {
            // The stored placement is not read in these states; the window still gets the
            // first-start placement to return to, and its size is settled before it is shown,
            // since a later change of size would end the minimised state.
            const QScreen* screen = QGuiApplication::primaryScreen();
            const QSize s = screen ? screen->size() : QSize(1024, 768);
            apply_placement(s.width() / 4, s.height() / 4, s.width() / 2, s.height() / 2);
        }
        if (state == window_state_maximised)
            setWindowState(Qt::WindowMaximized);
        else if (state == window_state_minimised)
            setWindowState(Qt::WindowMinimized);
        else
            setWindowState(Qt::WindowNoState);
    };
    host.set_placement = [this](int x, int y, int w, int h) { apply_placement(x, y, w, h); };
    host.screen_size = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSize s = screen ? screen->size() : QSize(1024, 768);
        return std::make_pair(s.width(), s.height());
    };
    host.calendar_area_size = [this] {
        // Lay the window out at its new size so the calendar area has its real size now.
        if (QLayout* l = layout()) l->activate();
        if (QLayout* l = centralWidget()->layout()) l->activate();
        if (QLayout* l = calendar_panel_->layout()) l->activate();
        return std::make_pair(view_->width(), view_->height());
    };
    const t_stored_view view =
        load_settings(files_.ini_file_name, files_.program_dir, host, settings_.values());

    load_message_file();
    start_reminders();

    message_edit_->move(3, message_edit_->y());
    view_->set_view(view);
    if (settings_.values().hints_on) view_->hinter() = std::make_unique<t_hinter>();
    hint_itm_->setChecked(settings_.values().hints_on);
    animate_itm_->setChecked(settings_.values().animate_moves);
    view_itm_->setEnabled(QFileInfo::exists(platform::qt_file_path(files_.log_file_name)));
}

void TMainForm::load_message_file() {
    store_ = std::make_unique<t_message_store>(files_.dat_file_name, files_.bak_file_name,
                                               files_.log_file_name);
    store_->on_messages_change([this] { view_->update(); });
    store_->on_messages_change([this] {
        // An import adds many messages in a row; the open bar takes them once, after the last.
        if (find_bar_stale_) return;
        find_bar_stale_ = true;
        if (find_bar_->isVisible()) QTimer::singleShot(0, this, [this] { refresh_find_bar(); });
    });
    const QString report = q(store_->load(settings_.values().expiry_days, now_date_time()));
    view_->set_messages(&store_->list());
    // Every change from now on reaches the data file soon after it was made.
    store_->on_messages_change([this] {
        if (!save_timer_->isActive()) save_timer_->start();
    });
    if (!report.isEmpty()) QTimer::singleShot(0, this, [this, report] { show_error(report); });
}

void TMainForm::autosave_message_file() {
    if (closed_ || !store_) return;
    try {
        store_->save();
        ++autosave_count_;
        autosave_failure_reported_ = false;
    } catch (const std::exception& e) {
        // One box for a run of failures, not one per entry: the next change and the close try
        // again, and the close asks what to do.
        if (autosave_failure_reported_) return;
        autosave_failure_reported_ = true;
        show_error(q(e.what()) + QStringLiteral("\n\nThe messages are still in memory. Saving is "
                                               "tried again after the next change and when "
                                               "Vellamoor closes."));
    }
}

bool TMainForm::save_message_file() {
    for (;;) {
        try {
            store_->save();
            return true;
        } catch (const t_file_error& e) {
            QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"),
                            q(e.what()) + QStringLiteral("\n\nThe messages are still in memory."),
                            QMessageBox::Retry | QMessageBox::Cancel, this);
            box.setDefaultButton(QMessageBox::Retry);
            // A request to end the program closes the box; that is no Retry.
            if (box.exec() != QMessageBox::Retry) return false;
        }
    }
}

void TMainForm::apply_placement(int x, int y, int width, int height) {
    std::vector<QRect> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) areas.push_back(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary) areas.push_back(screen->availableGeometry());
    // The minimum size is part of the placement from the start, so the window is not resized
    // once it is shown.
    const QRect outer = fit_window_placement(x, y, width, height, areas, minimum_outer_size);
    // Before the window exists, move() places its frame. The stored size is the outer size;
    // the client takes it all until the frame is known, then gives the frame its share.
    wanted_outer_ = outer;
    move(outer.topLeft());
    resize(outer.size());
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
    if (find_bar_->isVisible()) place_find_bar();
}

void TMainForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    settle_outer_geometry();
    centre_date_time_panel();
}

void TMainForm::FormResize() {
    // The minimum size (kept as the outer size less the frame) holds the window at its least
    // size; the edit line follows the button panel's width through the event filter.
    settle_outer_geometry();
    centre_date_time_panel();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // The end of the desktop session reaches the program as a Quit event; one that does not
    // come from this window's own close is a request to end like a close signal.
    if (watched == qApp && event->type() == QEvent::Quit && !closed_ && !closing_) {
        quit_request();
        return true;
    }
    // Once the program is asked to end, a dialog that a command still opens closes at once,
    // until the close itself begins (its own error boxes must be seen).
    if (quit_requested_ && !closing_ && !closed_ && event->type() == QEvent::Show) {
        if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
            QMetaObject::invokeMethod(dialog, [dialog] { dialog->done(QDialog::Rejected); },
                                      Qt::QueuedConnection);
    }
    if (watched == button_panel_ && event->type() == QEvent::Resize) {
        message_edit_->resize(button_panel_->width() - 6, message_edit_->height());
    }
    if (event->type() == QEvent::KeyPress && !closed_) {
        // Key preview: the window sees the key before the control that has the focus, and the
        // key still goes on to that control.
        auto* w = qobject_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        const bool for_us = w && w->window() == this && (focus ? w == focus : w == this);
        if (for_us) {
            auto* key = static_cast<QKeyEvent*>(event);
            FormKeyDown(key->key(), key->modifiers());
            if (w == message_edit_) MessageEditKeyDown(key->key());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::show_found(const t_view_found& found) {
    const t_pass_result& result = found.pass;
    hour_label_->setText(q(result.panel.hour));
    day_label_->setText(q(result.panel.day));
    month_label_->setText(q(result.panel.month));
    year_label_->setText(q(result.panel.year));
    // Text the user has typed and not yet entered stays while the centre is on the same block.
    if (!message_edit_->isModified() || result.centre_key != shown_key_) {
        message_edit_->setText(first_chars(result.panel.message, message_edit_->maxLength()));
        shown_key_ = result.centre_key;
    }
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

void TMainForm::TodayItmClick() { view_->centre_on(today_key()); }

void TMainForm::GoToDateItmClick() {
    if (!view_->mover()) return;
    // The days on offer are those of the years the calendar shows; it opens on the day at the
    // centre, or today when the centre is no day.
    const int first_year = now_key().yr;
    const QDate first(first_year, 1, 1);
    const QDate last(first_year + 3, 12, 31);
    const t_block_key today = today_key();
    QDate initial(today.yr, today.mth, today.day);
    if (shown_key_.day >= 1) {
        const QDate centre(shown_key_.yr, shown_key_.mth, shown_key_.day);
        if (centre.isValid() && centre >= first && centre <= last) initial = centre;
    }
    TGoToDateForm form(initial, first, last, this);
    if (form.exec() != QDialog::Accepted || closed_) return;
    const QDate d = form.date();
    t_block_key day;
    day.yr = d.year();
    day.mth = d.month();
    day.day = d.day();
    view_->centre_on(day);
}

void TMainForm::MessageEditKeyDown(int key) {
    // Only the edit line the last repaint offered takes entries.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !store_ || !message_edit_->isVisible())
        return;
    const std::string text = message_edit_->text().toStdString();
    try {
        store_->enter(shown_key_, text);
    } catch (const t_entry_error& e) {
        QMessageBox::information(this, QApplication::applicationName(), q(e.what()));
        return;
    } catch (const t_log_error& e) {
        // The entry stands; only its log line is missing.
        show_error(q(e.what()));
    }
    view_itm_->setEnabled(true);
    // The next repaint shows the message as it is stored now.
    message_edit_->setModified(false);
}

void TMainForm::FindItmClick() {
    if (!store_) return;
    refresh_find_bar();
    place_find_bar();
    find_bar_->raise();
    find_bar_->open();
}

void TMainForm::refresh_find_bar() {
    if (!store_ || !find_bar_stale_) return;
    find_bar_stale_ = false;
    find_bar_->set_messages(store_->list());
}

void TMainForm::place_find_bar() {
    constexpr int margin = 4;
    const int w = std::min(360, std::max(view_->width() - 2 * margin, 0));
    // The bar stays above the crosshair, so that the block a match brings to the centre shows.
    const int line = find_bar_->minimumSizeHint().height();
    const int h = std::max(line, std::min(260, view_->height() / 2 - 24 - margin));
    find_bar_->setGeometry(view_->width() - margin - w, margin, w, h);
}

void TMainForm::find_match_chosen(const t_block_key& key) { view_->centre_on(key); }

void TMainForm::find_bar_closed() {
    if (message_edit_->isVisible())
        message_edit_->setFocus();
    else
        setFocus();
}

t_ical_dialogs TMainForm::guarded_ical_dialogs() {
    // A request to end the program, which may come while a dialog runs, stops the command at
    // its next step: no file is chosen, the reading is cancelled and the question is answered
    // No, so that nothing touches the messages once the window has closed.
    t_ical_dialogs d = ical_dialogs;
    d.save_file = [this, f = d.save_file](const QString& suggested) {
        const QString chosen = f(suggested);
        return quit_requested_ ? QString() : chosen;
    };
    d.open_file = [this, f = d.open_file] {
        const QString chosen = f();
        return quit_requested_ ? QString() : chosen;
    };
    d.confirm = [this, f = d.confirm](const QString& text) {
        return !quit_requested_ && f(text) && !quit_requested_;
    };
    d.progress = [this, f = d.progress](const QString& file_name) {
        return [this, report = f(file_name)](double fraction) {
            return !quit_requested_ && report(fraction) && !quit_requested_;
        };
    };
    return d;
}

void TMainForm::ExportItmClick() {
    if (!store_) return;
    export_ical_command(store_->list(), QDir::homePath().toStdString() + "/",
                        guarded_ical_dialogs());
}

void TMainForm::ImportItmClick() {
    if (!store_) return;
    t_import_target target;
    target.store = store_.get();
    target.expiry_days = settings_.values().expiry_days;
    if (import_ical_command(target, guarded_ical_dialogs()) > 0) view_itm_->setEnabled(true);
}

void TMainForm::ViewItmClick() {
    // The opener is watched to its end: xdg-open that finds no program for the file fails
    // only then, and that is as much a failed start as a missing xdg-open.
    const auto failed = [this] {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"),
                        QStringLiteral("Unable to run NotePad"), QMessageBox::Ok, this);
        box.exec();
    };
    const bool started = platform::t_detached_program::start(
        editor_program, std::vector<std::string>{files_.log_file_name}, this, [this, failed](bool ok) {
            // The box must not open inside the notifier that brought the news.
            if (!ok) QTimer::singleShot(0, this, failed);
        });
    if (!started) failed();
}

void TMainForm::ExitItmClick() { close(); }

void TMainForm::closeEvent(QCloseEvent* event) {
    if (closed_ || FormClose()) {
        event->accept();
        // Closing the main window ends the program, also while the help window is open.
        if (QWidget* help = help_viewer_->window()) help->close();
        QCoreApplication::quit();
    } else {
        event->ignore();
    }
}

bool TMainForm::FormClose() {
    view_->ZoomTimer()->stop();
    save_timer_->stop();
    closing_ = true;
    const bool saved = !store_ || save_message_file();
    closing_ = false;
    if (!saved) {
        // Without a request to end, the user may still fix the cause and close again.
        if (!quit_requested_) return false;
        rescue_messages();
    }
    closed_ = true;
    stop_reminders();
    view_->set_messages(nullptr);
    store_.reset();
    return true;
}

void TMainForm::rescue_messages() {
    // The program must end and nobody can be asked: the messages go to a file beside the data
    // file, and the standard error says where.
    try {
        const std::string path = store_->rescue();
        std::fprintf(stderr, "vellamoor: the messages could not be saved to %s; they are in %s\n",
                     files_.dat_file_name.c_str(), path.c_str());
    } catch (const t_file_error& e) {
        std::fprintf(stderr, "vellamoor: the messages could not be saved: %s\n", e.what());
    }
}

void TMainForm::quit_request() {
    quit_requested_ = true;
    close_open_dialogs();
    // The close waits until the loops of the dialogs just closed have returned.
    if (!closed_ && !closing_) QTimer::singleShot(0, this, [this] { close(); });
}

void TMainForm::close_open_dialogs() {
    for (int i = 0; i < 100 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog && dialog->isVisible()) dialog->done(QDialog::Rejected);
    }
}

void TMainForm::FormDestroy() {
    if (destroyed_ || !view_->mover()) return;
    destroyed_ = true;
    write_settings();
    view_->clear_view();
}

void TMainForm::write_settings() {
    if (scheduler_) settings_.values().reminded_until = scheduler_->reminded_until();
    t_window_placement placement;
    const QRect frame = frameGeometry();
    placement.x = frame.x();
    placement.y = frame.y();
    placement.width = frame.width();
    placement.height = frame.height();
    placement.state = windowState() & Qt::WindowMaximized   ? window_state_maximised
                      : windowState() & Qt::WindowMinimized ? window_state_minimised
                                                            : window_state_normal;
    try {
        save_settings(files_.ini_file_name, placement, settings_.values(), view_of(*view_->mover()));
    } catch (const std::exception& e) {
        show_error(q(e.what()));
    }
}

void TMainForm::save_for_session_end() {
    if (store_) save_message_file();
    if (view_->mover()) write_settings();
}

void TMainForm::bring_to_front() {
    if (closed_) return;
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TMainForm::start_reminders() {
    // A kept moment that is none, or lies ahead of the clock, is no guide: reminders start from
    // now, so a first start shows nothing old and a wrong value never silences reminders.
    const t_date_time now = now_date_time();
    const double kept = settings_.values().reminded_until;
    const t_date_time until = std::isfinite(kept) && kept > 0 && kept <= now ? kept : now;
    notifier_ = std::make_unique<platform::t_desktop_notifier>(
        QStringLiteral("Vellamoor"),
        platform::qt_file_path(files_.program_dir + "vellamoor.png"));
    connect(notifier_.get(), &platform::t_desktop_notifier::show_requested, this,
            [this](const t_block_key& key) { show_reminded_block(key); });
    scheduler_ = std::make_unique<t_reminder_scheduler>(until,
                                                        reminder_settings_of(settings_.values()));
    connect(scheduler_.get(), &t_reminder_scheduler::reminders_due, notifier_.get(),
            &platform::t_desktop_notifier::notify);
    store_->on_messages_change([this] {
        if (scheduler_ && store_) scheduler_->set_message_list(store_->list());
    });
    settings_.on_settings_change([this] {
        const t_reminder_settings wanted = reminder_settings_of(settings_.values());
        if (scheduler_ && wanted != scheduler_->settings()) scheduler_->set_settings(wanted);
    });
    // The first list shows, once, what fell due while the program was closed.
    scheduler_->set_message_list(store_->list());
}

void TMainForm::stop_reminders() {
    if (!scheduler_) return;
    settings_.values().reminded_until = scheduler_->reminded_until();
    scheduler_.reset();
}

void TMainForm::show_reminded_block(const t_block_key& key) {
    if (closed_) return;
    bring_to_front();
    view_->centre_on(key);
}

void TMainForm::show_error(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, this);
    box.exec();
}
