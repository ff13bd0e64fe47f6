#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "model/display_settings.h"

// The display settings of the running program and the views that show them. A command that
// changes a setting says so once; every view listening repaints.
class t_settings_store {
public:
    t_display_settings& values() { return values_; }
    const t_display_settings& values() const { return values_; }

    // Tells every listener that the settings have changed.
    void changed() const;
    void on_settings_change(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

private:
    t_display_settings values_;
    std::vector<std::function<void()>> listeners_;
};
