#include "app/main_form.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "app/about_form.h"
#include "app/font_dialog.h"
#include "app/hinter.h"
#include "app/option_commands.h"
#include "app/settings_file.h"
#include "app/window_placement.h"
#include "platform/help_viewer.h"
#include "messages/data_file.h"
#include "messages/message_log.h"
#include "display/top_level_block.h"
#include "model/local_clock.h"
#include "model/view_rules.h"
#include "platform/canvas.h"
#include "platform/detached_program.h"
#include "platform/native_path.h"
#include "platform/regional.h"

namespace {

constexpr int button_panel_height = 57;
constexpr int date_time_panel_width = 205;
constexpr int date_time_panel_height = 25;
constexpr int zoom_interval_ms = 500;
// An entry reaches the data file this long after it was made at the latest; the entries made
// meanwhile go with it in the same write.
constexpr int autosave_delay_ms = 1000;

// The resize rule: the window's outer size stays at least twice the date/time panel wide and
// three button panels high.
const QSize minimum_outer_size(2 * date_time_panel_width, 3 * button_panel_height);

QString q(const std::string& s) { return QString::fromStdString(s); }

// The first max_chars characters of a UTF-8 text: an edit line holds no more, so a long
// message costs what the line can hold and not what the message holds.
QString first_chars(const std::string& s, int max_chars) {
    // A character takes at most four bytes; the cut is moved back to a character boundary.
    std::size_t bytes = static_cast<std::size_t>(std::max(0, max_chars)) * 4;
    if (bytes >= s.size()) return q(s).left(max_chars);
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

std::vector<QPoint> background_tiles(int w, int h, int bw, int bh) {
    std::vector<QPoint> tiles;
    tiles.reserve(static_cast<size_t>((w / bw + 1) * (h / bh + 1)));
    for (int i = 0; i <= w / bw; ++i)
        for (int j = 0; j <= h / bh; ++j) tiles.emplace_back(i * bw, j * bh);
    return tiles;
}

calendar_paint_box::calendar_paint_box(TMainForm& form, QWidget* parent)
    : QWidget(parent), form_(form) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, platform::to_qcolor(cl_aqua));
    setPalette(pal);
}

void calendar_paint_box::paintEvent(QPaintEvent*) { form_.CalendarPaintBoxPaint(); }

void calendar_paint_box::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    form_.CalendarPaintBoxMouseDown(event->button(), p.x(), p.y());
}

// The second press of a double click arrives as a double-click event; it is a press all the same.
void calendar_paint_box::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void calendar_paint_box::mouseReleaseEvent(QMouseEvent*) { form_.ButtonMouseUp(); }

bool message_edit::event(QEvent* event) {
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
    settings_.background_bitmap_file = files_.default_bitmap_file;
    setWindowIcon(program_icon(files_.program_dir));
    colour_chooser_ = std::make_unique<colour_chooser>(this);
    font_dialog_ = new font_dialog(this);
    help_viewer_ = std::make_unique<platform::help_viewer>();
    build_controls();
    build_menus();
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
    // The paint box fills the panel inside its 1 px bevel.
    panel_layout->setContentsMargins(0, 0, 0, 0);
    paint_box_ = new calendar_paint_box(*this, calendar_panel_);
    paint_box_->setObjectName(QStringLiteral("CalendarPaintBox"));
    paint_box_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    panel_layout->addWidget(paint_box_);
    layout->addWidget(calendar_panel_, 1);

    button_panel_ = new QFrame(central);
    button_panel_->setObjectName(QStringLiteral("ButtonPanel"));
    button_panel_->setFixedHeight(button_panel_height);
    button_panel_->installEventFilter(this);
    layout->addWidget(button_panel_);

    message_edit_ = new message_edit(button_panel_);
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

    zoom_timer_ = new QTimer(this);
    zoom_timer_->setInterval(zoom_interval_ms);
    connect(zoom_timer_, &QTimer::timeout, this, [this] { ZoomTimerTimer(); });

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
    options_menu_ = menuBar()->addMenu(QStringLiteral("&Options"));
    options_menu_->setObjectName(QStringLiteral("OptionsMenu"));
    hint_itm_ = command(options_menu_, "HintItm", QStringLiteral("&Hints"), {}, &TMainForm::HintItmClick);
    hint_itm_->setCheckable(true);
    hint_itm_->setChecked(settings_.hints_on);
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

    help_menu_ = menuBar()->addMenu(QStringLiteral("&Help"));
    help_menu_->setObjectName(QStringLiteral("HelpMenu"));
    command(help_menu_, "TutorialItm", QStringLiteral("&Tutorial..."), {}, &TMainForm::TutorialItmClick);
    command(help_menu_, "IndexItm", QStringLiteral("&Index..."), QKeySequence(Qt::Key_F1),
            &TMainForm::IndexItmClick);
    command(help_menu_, "AboutItm", QStringLiteral("&About..."), QKeySequence(Qt::CTRL | Qt::Key_A),
            &TMainForm::AboutItmClick);
}

void TMainForm::HintItmClick() {
    if (hints_command(settings_, hinter_)) paint_box_->update();
    hint_itm_->setChecked(settings_.hints_on);
}

void TMainForm::TitlesFontItmClick() {
    if (titles_font_command(*font_dialog_, settings_)) paint_box_->update();
}

void TMainForm::MessagesFontItmClick() {
    if (messages_font_command(*font_dialog_, settings_)) paint_box_->update();
}

void TMainForm::BlocksItmClick() {
    if (blocks_colour_command(*colour_chooser_, settings_)) paint_box_->update();
}

void TMainForm::CrossHairItmClick() {
    if (crosshair_colour_command(*colour_chooser_, settings_)) paint_box_->update();
}

void TMainForm::BackgroundItmClick() {
    if (background_colour_command(*colour_chooser_, settings_)) paint_box_->update();
}

void TMainForm::GraphicsLevelItmClick() {
    if (graphics_command(this, settings_)) {
        // A confirmed choice gets a fresh chance to be read, and a fresh report if it fails.
        picture_.forget();
        paint_box_->update();
    }
}

void TMainForm::ExpiryDaysClick() {
    expiry_days_command(settings_, standard_input(this), standard_message(this),
                        [this] { return quit_requested_; });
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
        return std::make_pair(paint_box_->width(), paint_box_->height());
    };
    const t_stored_view view = load_settings(files_.ini_file_name, files_.program_dir, host, settings_);

    load_message_file();

    message_edit_->move(3, message_edit_->y());
    mover_ = std::make_unique<t_block_mover>(view.pos_x, view.pos_y, view.size_x, view.size_y,
                                             view.centre_x, view.centre_y);
    if (settings_.hints_on) hinter_ = std::make_unique<t_hinter>();
    hint_itm_->setChecked(settings_.hints_on);
    view_itm_->setEnabled(QFileInfo::exists(platform::qt_file_path(files_.log_file_name)));
}

void TMainForm::load_message_file() {
    mess_list_ = std::make_unique<t_mess_list>();
    QString report;
    try {
        t_load_result result = load_messages(files_.dat_file_name, files_.bak_file_name,
                                             settings_.expiry_days, now_date_time(), *mess_list_);
        kept_tail_ = std::move(result.kept_tail);
        report = q(result.report(files_.dat_file_name));
    } catch (const t_file_error& e) {
        // The file is there but cannot be read: it must not be replaced by this run's list, so
        // the messages of this run go to a file beside it.
        save_file_name_ = files_.dat_file_name + ".unsaved-" +
                          QDateTime::currentDateTime()
                              .toString(QStringLiteral("yyyyMMdd-hhmmss"))
                              .toStdString();
        report = q(e.what()) + QStringLiteral("\n\nMessages entered now will be saved to \"%1\".")
                                   .arg(q(save_file_name_));
    }
    if (!report.isEmpty()) QTimer::singleShot(0, this, [this, report] { show_error(report); });
}

void TMainForm::autosave_message_file() {
    if (closed_ || !mess_list_) return;
    const std::string& path = save_file_name_.empty() ? files_.dat_file_name : save_file_name_;
    try {
        save_messages(path, *mess_list_, kept_tail_);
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
    const std::string& path = save_file_name_.empty() ? files_.dat_file_name : save_file_name_;
    // The file beside an unreadable data file is made only when there is something to put in it.
    if (!save_file_name_.empty() && mess_list_->empty() && kept_tail_.empty() &&
        !QFileInfo::exists(q(save_file_name_)))
        return true;
    for (;;) {
        try {
            save_messages(path, *mess_list_, kept_tail_);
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

void TMainForm::CalendarPaintBoxPaint() {
    if (closed_ || !mover_ || !mess_list_) return;
    QPainter painter(paint_box_);
    platform::canvas cv(painter);
    // The calendar's canvas keeps its font style from one repaint to the next: the first title
    // of a pass is measured in the style the last drawing left.
    cv.set_font_style(last_font_style_);
    const int w = paint_box_->width();
    const int h = paint_box_->height();

    paint_background(cv, w, h);
    mover_->set_centre(w / 2, h / 2);

    t_pass_context ctx{{cv, settings_, calendar_panel_->width(), calendar_panel_->height()},
                       *mess_list_,
                       w,
                       h};
    t_top_level_block top(ctx, mover_->get_pos_x(), mover_->get_pos_y(), mover_->get_size_x(),
                          mover_->get_size_y());
    const t_pass_result result = top.display();
    centre_key_ = result.centre_key;
    centre_is_one_block_ = result.centre_is_one_block;
    hour_label_->setText(q(result.panel.hour));
    day_label_->setText(q(result.panel.day));
    month_label_->setText(q(result.panel.month));
    year_label_->setText(q(result.panel.year));
    // Text the user has typed and not yet entered stays while the centre is on the same block.
    if (!message_edit_->isModified() || centre_key_ != edit_line_key_) {
        message_edit_->setText(first_chars(result.panel.message, message_edit_->maxLength()));
        edit_line_key_ = centre_key_;
    }

    const bool edit_visible = edit_line_wanted();
    const bool had_focus = message_edit_->hasFocus();
    message_edit_->setVisible(edit_visible);
    // A hidden line must not keep taking keys.
    if (!edit_visible && had_focus) setFocus();

    if (!zoom_timer_->isActive()) {
        paint_crosshair(cv, w, h);
        if (settings_.hints_on && hinter_) hinter_->display_next(cv, w, h, settings_);
    }
    if (edit_visible) message_edit_->setFocus();
    last_font_style_ = cv.font_style();
    ++repaint_count_;
}

bool TMainForm::edit_line_wanted() const {
    return ::edit_line_wanted(centre_key_, centre_is_one_block_, now_date_time(), mover_->get_size_x(),
                              mover_->get_size_y());
}

const QImage* TMainForm::background_picture(const std::string& path) {
    const background_bitmap::t_result got = picture_.load(path);
    picture_failed_ = got.outcome == background_bitmap::t_outcome::unreadable;
    if (got.report) {
        const QString text = QStringLiteral("The background bitmap \"%1\" cannot be shown: it is not "
                                            "a picture this program can read. The background colour "
                                            "is used instead.")
                                 .arg(platform::display_path(path));
        // The message waits until the repaint is over; a dialog inside a paint would re-enter it.
        QTimer::singleShot(0, this, [this, text] { show_error(text); });
    }
    return got.image;
}

void TMainForm::paint_background(platform::canvas& cv, int w, int h) {
    if (settings_.bitmapped_background) {
        const QImage* picture = background_picture(settings_.background_bitmap_file);
        if (!picture_failed_) {
            if (!picture) {
                // No file, no background: what shows there is the panel under the calendar.
                cv.painter().fillRect(0, 0, w, h, calendar_panel_->palette().color(QPalette::Window));
                return;
            }
            // One tiling fill gives the tiles of background_tiles, clipped to the area.
            cv.tile_image(w, h, *picture);
            return;
        }
    }
    cv.set_brush_colour(settings_.background_colour);
    cv.set_brush_solid(true);
    cv.rectangle(-1, -1, w + 1, h + 1);
}

void TMainForm::paint_crosshair(platform::canvas& cv, int w, int h) {
    const int cx = w / 2;
    const int cy = h / 2;
    cv.set_pen_colour(settings_.crosshair_colour);
    cv.set_pen_width(1);
    cv.set_brush_solid(false);
    cv.ellipse(cx - 10, cy - 10, cx + 10, cy + 10);
    cv.line(cx - 90, cy, cx - 10, cy);
    cv.line(cx + 10, cy, cx + 91, cy);
    cv.line(cx, cy - 90, cx, cy - 10);
    cv.line(cx, cy + 10, cx, cy + 91);
    cv.set_pixel(cx, cy, settings_.crosshair_colour);
}

void TMainForm::CalendarPaintBoxMouseDown(Qt::MouseButton button, int x, int y) {
    if (closed_ || !mover_) return;
    if (!in_zoom_circle(x, y, paint_box_->width(), paint_box_->height())) {
        mover_->click(x, y);
        return;
    }
    mover_->init_zoom(button == Qt::LeftButton);
    mover_->step_magnify();
    // A press while the timer runs leaves its interval as it was.
    if (!zoom_timer_->isActive()) zoom_timer_->start();
}

void TMainForm::ButtonMouseUp() {
    zoom_timer_->stop();
    paint_box_->update();
}

void TMainForm::ZoomTimerTimer() {
    if (closed_ || !mover_) return;
    mover_->step_magnify();
    paint_box_->update();
}

void TMainForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (!(modifiers & Qt::ShiftModifier) || !mover_) return;
    const auto pan = [this](t_pan direction) {
        const t_view_point p = pan_click(direction, paint_box_->width(), paint_box_->height());
        mover_->click(p.x, p.y);
    };
    switch (key) {
        case Qt::Key_PageUp:
            mover_->init_zoom(true);
            mover_->step_magnify();
            break;
        case Qt::Key_PageDown:
            mover_->init_zoom(false);
            mover_->step_magnify();
            break;
        case Qt::Key_Left: pan(t_pan::left); break;
        case Qt::Key_Up: pan(t_pan::up); break;
        case Qt::Key_Right: pan(t_pan::right); break;
        case Qt::Key_Down: pan(t_pan::down); break;
        default: return;
    }
    paint_box_->update();
}

void TMainForm::LevelItmClick(int tag) {
    if (!mover_) return;
    mover_->jump_magnify(tag);
    paint_box_->update();
}

void TMainForm::MessageEditKeyDown(int key) {
    // Only the edit line the last repaint offered takes entries.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !mess_list_ ||
        !message_edit_->isVisible())
        return;
    const std::string text = message_edit_->text().toStdString();
    try {
        enter_message(*mess_list_, centre_key_, text);
    } catch (const t_entry_error& e) {
        QMessageBox::information(this, QApplication::applicationName(), q(e.what()));
        return;
    }
    // The list has changed: it goes to the data file shortly, whatever happens to the log.
    if (!save_timer_->isActive()) save_timer_->start();
    view_itm_->setEnabled(true);
    // The next repaint shows the message as it is stored now.
    message_edit_->setModified(false);
    try {
        append_log(files_.log_file_name, centre_key_, text, log_date_time_text(local_now()));
    } catch (const std::exception& e) {
        show_error(q(e.what()));
        return;
    }
    paint_box_->update();
}

void TMainForm::ViewItmClick() {
    // The opener is watched to its end: xdg-open that finds no program for the file fails
    // only then, and that is as much a failed start as a missing xdg-open.
    const auto failed = [this] {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"),
                        QStringLiteral("Unable to run NotePad"), QMessageBox::Ok, this);
        box.exec();
    };
    const bool started = platform::detached_program::start(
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
    zoom_timer_->stop();
    save_timer_->stop();
    closing_ = true;
    const bool saved = !mess_list_ || save_message_file();
    closing_ = false;
    if (!saved) {
        // Without a request to end, the user may still fix the cause and close again.
        if (!quit_requested_) return false;
        rescue_messages();
    }
    closed_ = true;
    mess_list_.reset();
    return true;
}

void TMainForm::rescue_messages() {
    // The program must end and nobody can be asked: the messages go to a file beside the data
    // file, and the standard error says where.
    const std::string path = files_.dat_file_name + ".unsaved-" +
                             QDateTime::currentDateTime()
                                 .toString(QStringLiteral("yyyyMMdd-hhmmss"))
                                 .toStdString();
    try {
        save_messages(path, *mess_list_, kept_tail_);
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
    if (destroyed_ || !mover_) return;
    destroyed_ = true;
    write_settings();
    mover_.reset();
    hinter_.reset();
}

void TMainForm::write_settings() {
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
        save_settings(files_.ini_file_name, placement, settings_, view_of(*mover_));
    } catch (const std::exception& e) {
        show_error(q(e.what()));
    }
}

void TMainForm::save_for_session_end() {
    if (mess_list_) save_message_file();
    if (mover_) write_settings();
}

void TMainForm::bring_to_front() {
    if (closed_) return;
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TMainForm::show_error(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, this);
    box.exec();
}
