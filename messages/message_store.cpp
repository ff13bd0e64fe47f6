#include "messages/message_store.h"

#include <sys/stat.h>

#include <ctime>
#include <utility>

#include "messages/data_file.h"
#include "messages/message_log.h"

t_message_store::t_message_store(std::string dat_file_name, std::string bak_file_name)
    : dat_file_name_(std::move(dat_file_name)), bak_file_name_(std::move(bak_file_name)) {}

std::string t_message_store::load(int expiry_days, t_date_time now) {
    std::string report;
    kept_tail_.clear();
    unsaved_file_name_.clear();
    try {
        t_load_result result = load_messages(dat_file_name_, bak_file_name_, expiry_days, now, list_);
        kept_tail_ = std::move(result.kept_tail);
        report = result.report(dat_file_name_);
    } catch (const t_file_error& e) {
        // The file is there but cannot be read: it must not be replaced by this run's list.
        unsaved_file_name_ = unsaved_file_name();
        report = std::string(e.what()) + "\n\nMessages entered now will be saved to \"" +
                 unsaved_file_name_ + "\".";
    }
    changed();
    return report;
}

void t_message_store::enter(const t_block_key& key, const std::string& text) {
    enter_message(list_, key, text);
    changed();
}

const std::string& t_message_store::save_file_name() const {
    return unsaved_file_name_.empty() ? dat_file_name_ : unsaved_file_name_;
}

void t_message_store::save() const {
    if (!unsaved_file_name_.empty() && list_.empty() && kept_tail_.empty()) {
        struct stat st {};
        if (::stat(unsaved_file_name_.c_str(), &st) != 0) return;
    }
    save_messages(save_file_name(), list_, kept_tail_);
}

std::string t_message_store::rescue() const {
    const std::string path = unsaved_file_name();
    save_messages(path, list_, kept_tail_);
    return path;
}

void t_message_store::on_messages_change(std::function<void()> listener) {
    listeners_.push_back(std::move(listener));
}

void t_message_store::changed() const {
    for (const auto& listener : listeners_) listener();
}

std::string t_message_store::unsaved_file_name() const {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return dat_file_name_ + ".unsaved-" + stamp;
}
