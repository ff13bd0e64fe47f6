#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include "app/find/find_bar.h"
#include "app/reminders/reminder_scheduler.h"
#include "app/run/program_run.h"
#include "app/window/calendar_view.h"
#include "app/window/main_form.h"
#include "app/window/message_edit.h"
#include "app/window/window_services.h"
#include "display/block.h"
#include "model/block_mover.h"
#include "platform/desktop_notifier.h"
#include "platform/help_viewer.h"

namespace test_support {

// The window's services with the parts a test plays itself: each left empty does the real thing.
class test_services : public t_window_services {
public:
    // Runs every dialog and box instead of its modal loop.
    std::function<int(QDialog&)> dialog;
    // The iCalendar dialogs that a test puts in; the others stay the real ones.
    t_ical_dialogs ical;
    // The same for printing and the PDF export.
    t_print_dialogs print;
    // The program started in place of the one the window asks for.
    QString program;
    // The help request's answer in place of the help window; unset: the help window below.
    std::function<bool(const QString& file, const QString& keyword)> help;
    platform::t_help_viewer viewer;
    // How often the window asked to end the program at once.
    int ended_at_once = 0;

    int run_dialog(QDialog& d) override { return dialog ? dialog(d) : t_window_services::run_dialog(d); }
    t_ical_dialogs ical_dialogs(QWidget* parent) override {
        t_ical_dialogs d = t_window_services::ical_dialogs(parent);
        if (ical.save_file) d.save_file = ical.save_file;
        if (ical.open_file) d.open_file = ical.open_file;
        if (ical.confirm) d.confirm = ical.confirm;
        // A test that answers the question itself answers the one about events too: with its
        // confirm, unless it plays that one as well.
        if (ical.ask_events || ical.confirm) d.ask_events = ical.ask_events;
        if (ical.message) d.message = ical.message;
        if (ical.progress) d.progress = ical.progress;
        return d;
    }
    t_print_dialogs print_dialogs(QWidget* parent) override {
        t_print_dialogs d = t_window_services::print_dialogs(parent);
        if (print.preview) d.preview = print.preview;
        if (print.save_file) d.save_file = print.save_file;
        if (print.message) d.message = print.message;
        return d;
    }
    bool start_program(const QString& asked, const std::vector<std::string>& arguments,
                       QObject* context, std::function<void(bool)> done) override {
        return t_window_services::start_program(program.isEmpty() ? asked : program, arguments,
                                                context, std::move(done));
    }
    bool show_help(const QString& file, const QString& keyword) override {
        if (help) return help(file, keyword);
        return keyword.isEmpty() ? viewer.show_index(file) : viewer.show_keyword(file, keyword);
    }
    void close_help() override {
        if (QWidget* w = viewer.window()) w->close();
    }
    void end_at_once() override { ++ended_at_once; }
};

// What a window under test stands on: its services and its run, made before it and released
// after it.
struct window_ground {
    explicit window_ground(const std::string& dir) : run(dir) {}
    explicit window_ground(const t_program_files& files) : run(files) {}
    test_services services;
    t_program_run run;
};

// The real main window on a run of its own in program directory dir, with the test's services.
// Its parts are found as a user's tools find them: by their object names.
class test_window : private window_ground, public TMainForm {
public:
    explicit test_window(const std::string& dir)
        : window_ground(dir), TMainForm(window_ground::run, window_ground::services) {}
    // The same on the files of either layout.
    explicit test_window(const t_program_files& files)
        : window_ground(files), TMainForm(window_ground::run, window_ground::services) {}

    test_services& services() { return window_ground::services; }
    t_program_run& run() { return window_ground::run; }

    template <class T = QWidget>
    T* part(const char* name) const {
        return findChild<T*>(QString::fromLatin1(name));
    }
    t_message_edit* MessageEdit() const { return part<t_message_edit>("MessageEdit"); }
    t_calendar_view* view() const { return part<t_calendar_view>("CalendarPaintBox"); }
    QWidget* CalendarPaintBox() const { return view(); }
    QWidget* CalendarPanel() const { return part("CalendarPanel"); }
    QWidget* ButtonPanel() const { return part("ButtonPanel"); }
    QWidget* DateTimePanel() const { return part("DateTimePanel"); }
    QLabel* HourLabel() const { return part<QLabel>("HourLabel"); }
    QLabel* DayLabel() const { return part<QLabel>("DayLabel"); }
    QLabel* MonthLabel() const { return part<QLabel>("MonthLabel"); }
    QLabel* YearLabel() const { return part<QLabel>("YearLabel"); }
    QMenu* LevelMenu() const { return part<QMenu>("Level1"); }
    QMenu* OptionsMenu() const { return part<QMenu>("OptionsMenu"); }
    QMenu* HelpMenu() const { return part<QMenu>("HelpMenu"); }
    QAction* action(const char* name) const { return part<QAction>(name); }
    QAction* ViewItm() const { return action("ViewItm"); }
    QAction* HintItm() const { return action("HintItm"); }
    QAction* FindItm() const { return action("FindItm"); }
    QAction* AnimateItm() const { return action("AnimateItm"); }
    QAction* MarkEntryItm() const { return action("MarkEntryItm"); }
    t_find_bar* FindBar() const { return part<t_find_bar>("FindBar"); }
    // Chooses a menu item or presses a key of the window, as the user does.
    void trigger(const char* name) const { action(name)->trigger(); }
    void level(int tag) const {
        static const char* const names[] = {"YrItm", "MthhItm", "DayItm", "HrItm", "QtrhrItm"};
        trigger(names[tag]);
    }

    t_block_mover* mover() const { return view()->mover(); }
    // Shows the day of key 4800 pixels square at the centre of a calendar area of 632 x 341,
    // as set_calendar_area makes it.
    void centre_on_day(const t_block_key& key) {
        const double s = 4800;
        const t_block_rect day = block_rect(key, {0, 0, s, s}).value();
        t_block_mover& m = *mover();
        m = t_block_mover(316 - (day.x + day.w / 2), 170 - (day.y + day.h / 2), s, s,
                          m.get_cen_x(), m.get_cen_y());
        m.set_centre(316, 170);
    }
    QTimer* ZoomTimer() const { return view()->ZoomTimer(); }
    t_hinter* hinter() const { return view()->hinter().get(); }
    long repaint_count() const { return view()->repaint_count(); }
    // The block an entry goes to.
    const t_block_key& centre_key() const { return MessageEdit()->key(); }

    const t_program_files& files() { return run().files(); }
    t_display_settings& settings() { return run().settings().values(); }
    const t_mess_list* messages() { return run().store() ? &run().store()->list() : nullptr; }
    const QTimer* SaveTimer() { return &run().autosave_timer(); }
    long autosave_count() { return run().autosave_count(); }
    t_reminder_scheduler* reminder_scheduler() { return run().reminder_scheduler(); }
    bool reminders_listed() { return run().reminders_listed(); }
    platform::t_desktop_notifier* notifier() { return run().notifier(); }
    bool is_closed() { return run().closer().is_closed(); }
    void quit_request() { run().closer().request(); }
    bool quit_requested() { return run().closer().quit_requested(); }

};

}  // namespace test_support
