#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDateTime>
#include <QPoint>
#include <QImage>
#include <QLineEdit>
#include <QMargins>
#include <QMainWindow>

#include "app/window/calendar_view.h"
#include "app/ical/ical_commands.h"
#include "app/print/print_commands.h"
#include "app/settings/program_files.h"
#include "app/settings/settings_store.h"
#include "messages/mess_list.h"
#include "messages/message_store.h"
#include "model/block_key.h"
#include "model/block_mover.h"
#include "model/display_settings.h"

class QAction;
class QDialog;
class t_reminder_scheduler;
class t_colour_chooser;
class t_find_bar;
class t_font_dialog;
class t_hinter;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class TMainForm;

namespace platform {
class t_help_viewer;
class t_desktop_notifier;
}

// The message edit line. It leaves the keys that are menu shortcuts to the menu, so that
// Ctrl+X exits and Ctrl+C opens the crosshair colours also while it has the focus.
class t_message_edit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* event) override;
};

// The one main window: the menus, the files, the panels and the key preview. The calendar view
// inside it owns the view and its input.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // The program's files are those in program_dir (with its trailing '/').
    explicit TMainForm(const std::string& program_dir);
    ~TMainForm() override;

    // FormDestroy: writes the settings. Runs once; the destructor runs it if nobody did.
    void FormDestroy();
    // Saves messages and settings without closing, for a desktop session that is ending.
    void save_for_session_end();
    // Shows the window in front of the others, also when it was minimised; another copy of the
    // program started on the same files asks for it.
    void bring_to_front();
    // A request from outside to end the program (a close signal, the end of the desktop
    // session). Dialogs open now are closed and loops that would ask again end; the window then
    // closes the way its close box closes it. Dialogs of the close itself (a save that failed)
    // still show, and a further request closes them too.
    void quit_request();
    bool quit_requested() const { return quit_requested_; }

    // Handlers, public so that tests can reach them.
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void LevelItmClick(int tag);
    void TodayItmClick();
    void GoToDateItmClick();
    void MessageEditKeyDown(int key);
    void ViewItmClick();
    void ExitItmClick();
    void HintItmClick();
    void TitlesFontItmClick();
    void MessagesFontItmClick();
    void BlocksItmClick();
    void CrossHairItmClick();
    void BackgroundItmClick();
    void GraphicsLevelItmClick();
    void ExpiryDaysClick();
    void RemindersItmClick();
    void AnimateItmClick();
    void TutorialItmClick();
    void IndexItmClick();
    void AboutItmClick();
    void FindItmClick();
    void ExportItmClick();
    void ImportItmClick();
    void PrintItmClick();
    void ExportPdfItmClick();
    // The plain box that says the help viewer refused a request.
    void help_refused();

    // State, for tests.
    const t_program_files& files() const { return files_; }
    t_display_settings& settings() { return settings_.values(); }
    t_block_mover* mover() { return view_->mover(); }
    // The messages, from the load until the close.
    const t_mess_list* messages() const { return store_ ? &store_->list() : nullptr; }
    // The block whose message the edit line shows; an entry goes to it.
    const t_block_key& centre_key() const { return shown_key_; }
    QLineEdit* MessageEdit() const { return message_edit_; }
    t_calendar_view* view() const { return view_; }
    QWidget* CalendarPaintBox() const { return view_; }
    QWidget* CalendarPanel() const { return calendar_panel_; }
    QWidget* ButtonPanel() const { return button_panel_; }
    QWidget* DateTimePanel() const { return date_time_panel_; }
    QLabel* HourLabel() const { return hour_label_; }
    QLabel* DayLabel() const { return day_label_; }
    QLabel* MonthLabel() const { return month_label_; }
    QLabel* YearLabel() const { return year_label_; }
    QTimer* ZoomTimer() const { return view_->ZoomTimer(); }
    // Writes the data file soon after a change of the messages.
    QTimer* SaveTimer() const { return save_timer_; }
    // How many times that timer has written the data file.
    long autosave_count() const { return autosave_count_; }
    QAction* ViewItm() const { return view_itm_; }
    QMenu* LevelMenu() const { return level_menu_; }
    QMenu* OptionsMenu() const { return options_menu_; }
    QMenu* HelpMenu() const { return help_menu_; }
    QAction* HintItm() const { return hint_itm_; }
    QAction* FindItm() const { return find_itm_; }
    t_find_bar* FindBar() const { return find_bar_; }
    QAction* AnimateItm() const { return animate_itm_; }
    t_hinter* hinter() const { return view_->hinter().get(); }
    t_colour_chooser& ColorDialog() { return *colour_chooser_; }
    t_font_dialog& FontDialog() { return *font_dialog_; }
    platform::t_help_viewer& help() { return *help_viewer_; }
    bool is_closed() const { return closed_; }
    // How many repaints of the calendar have finished; tests and start-up timing read it.
    long repaint_count() const { return view_->repaint_count(); }

    // Where "View Log..." starts the editor; tests replace it.
    QString editor_program = QStringLiteral("xdg-open");
    // The dialogs of the iCalendar commands; tests replace them.
    t_ical_dialogs ical_dialogs;
    // The dialogs of printing and the PDF export; tests replace them.
    t_print_dialogs print_dialogs;

    // Reminders: the scheduler and the notifier exist from the load of the messages until the
    // close. Tests replace how the Reminders dialog runs.
    t_reminder_scheduler* reminder_scheduler() const { return scheduler_.get(); }
    platform::t_desktop_notifier* notifier() const { return notifier_.get(); }
    std::function<int(QDialog&)> run_reminders_form;

public:
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_controls();
    void build_menus();
    QAction* add_item(QMenu* menu, const QString& caption, const QKeySequence& shortcut);
    void FormShow();
    void FormResize();
    bool FormClose();
    void apply_placement(int x, int y, int width, int height);
    void settle_outer_geometry();
    void centre_date_time_panel();
    void close_open_dialogs();
    void rescue_messages();
    void load_message_file();
    bool save_message_file();
    void autosave_message_file();
    void write_settings();
    void start_reminders();
    void stop_reminders();
    // A reminder's Show: the window comes to the front with the block at the centre.
    void show_reminded_block(const t_block_key& key);

    // Shows what a repaint of the calendar found in the panels and the edit line.
    void show_found(const t_view_found& found);
    void show_error(const QString& text);
    // Keeps the find bar at the top right of the calendar.
    void place_find_bar();
    // Gives the find bar the messages as they are now, once they have changed.
    void refresh_find_bar();
    void find_match_chosen(const t_block_key& key);
    void find_bar_closed();
    // The iCalendar dialogs, stopped by a request to end the program.
    t_ical_dialogs guarded_ical_dialogs();
    // The calendar as the window shows it now, for a printed page.
    t_page_source page_source() const;
    // The print dialogs, stopped by a request to end the program.
    t_print_dialogs guarded_print_dialogs();

    t_program_files files_;
    t_settings_store settings_;
    std::unique_ptr<t_message_store> store_;
    // The block whose message the edit line was last given; the user's unentered text is kept
    // while the centre stays on it.
    t_block_key shown_key_ = no_block_key;

    t_calendar_view* view_ = nullptr;
    QFrame* calendar_panel_ = nullptr;
    QWidget* button_panel_ = nullptr;
    t_message_edit* message_edit_ = nullptr;
    QFrame* date_time_panel_ = nullptr;
    QLabel* hour_label_ = nullptr;
    QLabel* day_label_ = nullptr;
    QLabel* month_label_ = nullptr;
    QLabel* year_label_ = nullptr;
    QTimer* save_timer_ = nullptr;
    long autosave_count_ = 0;
    bool autosave_failure_reported_ = false;
    QMenu* level_menu_ = nullptr;
    QMenu* options_menu_ = nullptr;
    QMenu* help_menu_ = nullptr;
    QAction* view_itm_ = nullptr;
    QAction* hint_itm_ = nullptr;
    QAction* find_itm_ = nullptr;
    t_find_bar* find_bar_ = nullptr;
    // The messages changed since the find bar last took them.
    bool find_bar_stale_ = true;
    QAction* animate_itm_ = nullptr;
    std::unique_ptr<t_colour_chooser> colour_chooser_;
    t_font_dialog* font_dialog_ = nullptr;
    std::unique_ptr<platform::t_help_viewer> help_viewer_;
    std::unique_ptr<t_reminder_scheduler> scheduler_;
    std::unique_ptr<platform::t_desktop_notifier> notifier_;

    bool shown_ = false;
    bool closing_ = false;  // FormClose is saving the messages
    bool closed_ = false;
    bool quit_requested_ = false;
    bool destroyed_ = false;
    // The outer placement still to be given once the window manager has told the frame's size;
    // until then the client takes all of it.
    QRect wanted_outer_;
    QMargins frame_margins_;
};
