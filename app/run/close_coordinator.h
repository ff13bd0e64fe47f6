#pragma once

#include <functional>
#include <utility>

#include <QObject>
#include <QString>

// How far the program's run has come towards its end, and the requests from outside to end it
// (a close signal, the end of the desktop session). It is the one place that knows whether the
// window may still ask the user something.
class t_close_coordinator : public QObject {
    Q_OBJECT
public:
    enum class t_phase {
        starting,  // the window's show handler has not run yet
        open,      // the program runs; the user may close it
        closing,   // the close is saving the messages
        closed,    // the messages are saved (or rescued) and released
        finished,  // the settings are written; nothing is left to do
    };

    // Watches the application for the Quit event that the end of a desktop session sends.
    t_close_coordinator();
    ~t_close_coordinator() override;

    t_phase phase() const { return phase_; }
    void set_phase(t_phase phase) { phase_ = phase; }
    bool is_open() const { return phase_ == t_phase::open; }
    bool is_closed() const { return phase_ >= t_phase::closed; }

    // A request to end the program. The first calls on_request (the window closes its dialogs
    // and then itself); any further one calls on_end_now, which ends the program at once.
    void request();
    bool quit_requested() const { return requests_ > 0; }
    // Whether a box may be shown now and wait for the user: not once the program is asked to
    // end, since nobody may be there to answer it.
    bool may_ask() const { return requests_ == 0; }

    // Ends every dialog open now, menus included, as if it were cancelled.
    static void close_open_dialogs();

    // Dialogs stopped by a request to end the program, which may come while one of them runs, so
    // that nothing acts once the window has closed. A file chosen before or as the request came
    // is no choice (empty); a question or a report of progress is answered No (cancel); an action
    // is not taken; a result reaches standard error instead of a box.
    template <class... A>
    std::function<QString(A...)> stopped_choice(std::function<QString(A...)> choose) const {
        return [this, choose = std::move(choose)](A... a) {
            if (quit_requested()) return QString();
            const QString chosen = choose(a...);
            return quit_requested() ? QString() : chosen;
        };
    }
    template <class... A>
    std::function<bool(A...)> stopped_question(std::function<bool(A...)> ask) const {
        return [this, ask = std::move(ask)](A... a) {
            return !quit_requested() && ask(a...) && !quit_requested();
        };
    }
    template <class... A>
    std::function<void(A...)> stopped_action(std::function<void(A...)> act) const {
        return [this, act = std::move(act)](A... a) {
            if (!quit_requested()) act(a...);
        };
    }
    std::function<void(const QString&)> stopped_message(
        std::function<void(const QString&)> show) const;

    std::function<void()> on_request;
    std::function<void()> on_end_now;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    t_phase phase_ = t_phase::starting;
    int requests_ = 0;
};
