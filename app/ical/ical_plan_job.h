#pragma once

#include <string>

#include <sys/types.h>

#include "messages/event_list.h"
#include "messages/ical_import.h"
#include "messages/mess_list.h"
#include "model/local_clock.h"

// Works out the plan of an import in a child process, so that however long a file makes the
// work take, the window goes on painting and answering, and the work can be ended at once:
// ending the child ends whatever libical is doing and gives back all the memory it took. The
// child is the program started afresh (run_ical_plan_child), so that none of the window's
// threads or their locks is copied into it; it reads the file and plans it against the messages
// it is given, and sends the plan through a pipe as it is worked out, so that it is held once,
// here.
// Runs the program as an import's child when argv says so, and gives its exit status; -1 when
// argv does not. It must come first in main, before anything else of the program starts (a
// test program's main calls it too, since a test's job starts the test program as its child).
int run_ical_plan_child(int argc, char** argv);

class t_ical_plan_job {
public:
    // Starts the child. Throws std::runtime_error when no child can be started. held are the
    // events the file's events are matched with by UID, and keep_whole says whether those a
    // message cannot hold are kept whole (t_import_events); both go to the child with the
    // messages.
    t_ical_plan_job(const std::string& path, const t_mess_list& current, int expiry_days,
                    const t_local_time& now, const t_event_list* held = nullptr,
                    bool keep_whole = false);
    // Ends the child if it still runs.
    ~t_ical_plan_job();
    t_ical_plan_job(const t_ical_plan_job&) = delete;
    t_ical_plan_job& operator=(const t_ical_plan_job&) = delete;

    // Takes in what the child sent, waiting up to timeout_ms for something to come; true once
    // the child has finished, with the plan or with an error.
    bool wait(int timeout_ms);
    // How much of the file the child has worked through, from 0 to 1.
    double fraction() const { return fraction_; }
    // Ends the child at once and drops what it sent.
    void cancel();
    // Once wait() gave true: the plan, all but its shared blocks (note_shared_blocks). Throws
    // t_ical_error with the child's error, or when the child ended without finishing.
    t_import_plan take_plan();

private:
    // Takes the complete records at the front of buffer_ off it.
    void take_records();
    void reap();

    std::string path_;
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buffer_;
    t_import_plan plan_;
    double fraction_ = 0;
    bool finished_ = false;
    bool done_ = false;        // the child sent the whole plan
    std::string error_;        // the child's error, or why it ended
};
