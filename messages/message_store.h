#pragma once

#include <functional>
#include <string>
#include <vector>

#include "messages/mess_list.h"
#include "model/block_key.h"

// The program's messages and the files they live in: the list, the data file and its backup,
// the lines of a stopped load that are written back unread, and the file beside a data file
// that could not be read. Every change of the list is told to the views that listen.
class t_message_store {
public:
    t_message_store(std::string dat_file_name, std::string bak_file_name);

    // Reads the data file (copying it to the backup on the way) and returns the text to show
    // the user, empty when there is nothing to say. A data file that exists but cannot be read
    // is never replaced: the messages of this run then go to a file beside it, which the text
    // names. The listeners are told.
    std::string load(int expiry_days, t_date_time now);

    // Stores text as the message of key (an empty text deletes it) and tells the listeners.
    // Throws t_entry_error when the entry is refused; nothing changes then.
    void enter(const t_block_key& key, const std::string& text);

    // Writes the list and the kept lines to the file they belong in. The file beside an
    // unreadable data file is made only when there is something to put in it. Throws
    // t_file_error; the list stays as it was.
    void save() const;

    // When the program must end and the save failed: writes the list to a new file beside the
    // data file and returns its name. Throws t_file_error.
    std::string rescue() const;

    // Listens to every change of the list.
    void on_messages_change(std::function<void()> listener);

    const t_mess_list& list() const { return list_; }
    // The file save() writes.
    const std::string& save_file_name() const;
    const std::string& dat_file_name() const { return dat_file_name_; }

private:
    void changed() const;
    // A name beside the data file for this run's messages, stamped with the local time.
    std::string unsaved_file_name() const;

    std::string dat_file_name_;
    std::string bak_file_name_;
    t_mess_list list_;
    // Set when the data file could not be read at the load.
    std::string unsaved_file_name_;
    // Lines of the data file that could not be read, written back after the list.
    std::string kept_tail_;
    std::vector<std::function<void()>> listeners_;
};
