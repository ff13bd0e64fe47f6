#include "app/window/level_menu.h"

#include "app/dialogs/go_to_date_form.h"
#include "app/run/close_coordinator.h"
#include "app/window/calendar_view.h"
#include "app/window/message_edit.h"
#include "app/window/window_dialogs.h"
#include "app/window/window_services.h"

namespace {

// The day block that holds the moment t.
t_block_key day_key(const t_local_time& t) { return {t.yr, t.mth, t.day, -1, -1}; }

}  // namespace

t_level_menu::t_level_menu(QWidget& window, t_calendar_view& view, const t_message_edit& edit,
                           t_window_services& services, t_window_dialogs& dialogs,
                           const t_close_coordinator& closer)
    : window_(window),
      view_(view),
      edit_(edit),
      services_(services),
      dialogs_(dialogs),
      closer_(closer) {}

void t_level_menu::LevelItmClick(int tag) { view_.level_jump(tag); }

void t_level_menu::TodayItmClick() { view_.centre_on(day_key(services_.now())); }

void t_level_menu::GoToDateItmClick() {
    if (!view_.mover()) return;
    // The dialog opens on the day of the block at the centre, the block an entry goes to: the
    // one the last move lands on, also before the picture has got there.
    const std::optional<t_view_found> found = view_.found();
    TGoToDateForm form(day_key(services_.now()), found ? found->pass.centre_key : edit_.key(),
                       &window_);
    if (dialogs_.run(form) != QDialog::Accepted || closer_.is_closed()) return;
    view_.centre_on(day_key({form.date().year(), form.date().month(), form.date().day()}));
}
