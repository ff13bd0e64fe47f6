/*
 * Runs the registered listeners synchronously, one after another, in the order they were added.
 */
#include "app/settings/settings_store.h"

void t_settings_store::changed() const {
    for (const auto& listener : listeners_) listener();
}
