/*
 * The font and colour commands preset a long-lived dialog from the settings, run it through the
 * supplied runner and copy values back only when it was accepted. The graphics and reminders
 * commands build a form for one run instead: the graphics form writes the settings itself, while
 * the reminders form hands back values to compare. The expiry command loops over the input and
 * message functions it is given.
 */
#include "app/dialogs/option_commands.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>

#include "app/dialogs/font_dialog.h"
#include "app/reminders/reminders_form.h"
#include "platform/canvas.h"

int exec_modal(QDialog& dialog) { return dialog.exec(); }

t_colour_chooser::t_colour_chooser(QWidget* parent, t_modal_runner run)
    : dialog_(new QColorDialog(parent)), run_(std::move(run)) {
    // Qt's own dialog keeps its custom colours and behaves alike on every desktop.
    dialog_->setOption(QColorDialog::DontUseNativeDialog, true);
    dialog_->setOption(QColorDialog::ShowAlphaChannel, false);
    if (!run_)
        run_ = exec_modal;
}

t_colour_chooser::~t_colour_chooser() { delete dialog_.data(); }

bool t_colour_chooser::choose(const QString& title, bool solid_only, t_colour& result) {
    // With the alpha channel hidden every colour Qt offers is opaque and drawn undithered, which
    // is what asking for solid colours means; the flag has nothing further to select.
    (void)solid_only;
    dialog_->setWindowTitle(title);
    dialog_->setCurrentColor(platform::to_qcolor(result));
    if (run_(*dialog_) != QDialog::Accepted)
        return false;
    QColor chosen = dialog_->selectedColor();
    // Qt sets selectedColor when the dialog itself is accepted; a runner that merely returns
    // Accepted can leave it invalid, so the current colour is taken instead.
    if (!chosen.isValid())
        chosen = dialog_->currentColor();
    last_colour_ = platform::from_qcolor(chosen) & 0x00FFFFFF;
    result = last_colour_;
    return true;
}

bool titles_font_command(t_font_dialog& dialog, t_display_settings& settings,
                         const t_modal_runner& run) {
    // The shared dialog still holds the options of its last use, so they are replaced before the
    // presets; set_options also rebuilds the typeface list.
    dialog.set_options(t_font_dialog::ansi_only | t_font_dialog::truetype_only | t_font_dialog::effects |
                       t_font_dialog::no_size | t_font_dialog::no_style);
    dialog.set_font_name(settings.titles_font_name);
    dialog.set_font_colour(settings.titles_font_colour);
    if (run(dialog) != QDialog::Accepted)
        return false;
    // Titles take their size and style from the block, so only typeface and colour are taken.
    settings.titles_font_name = dialog.font_name();
    settings.titles_font_colour = dialog.font_colour();
    return true;
}

bool messages_font_command(t_font_dialog& dialog, t_display_settings& settings,
                           const t_modal_runner& run) {
    dialog.set_options(t_font_dialog::ansi_only | t_font_dialog::effects | t_font_dialog::limit_size);
    dialog.set_font_name(settings.messages_font_name);
    dialog.set_font_colour(settings.messages_font_colour);
    dialog.set_font_size(settings.messages_font_size);
    dialog.set_font_style(settings.messages_font_style);
    if (run(dialog) != QDialog::Accepted)
        return false;
    settings.messages_font_name = dialog.font_name();
    settings.messages_font_colour = dialog.font_colour();
    // limit_size holds the size to 5..18, so narrowing it to 16 bits loses nothing.
    settings.messages_font_size = static_cast<std::uint16_t>(dialog.font_size());
    settings.messages_font_style = dialog.font_style();
    return true;
}

bool colour_command(t_colour_chooser& chooser, const char* title, t_colour& target,
                    bool solid_only) {
    // The titles are only marked for translation where they are defined; the lookup happens here
    // and must use the same context to find them.
    return chooser.choose(QCoreApplication::translate("t_colour_chooser", title), solid_only,
                          target);
}

bool graphics_command(QWidget* parent, t_display_settings& settings, const t_modal_runner& run,
                      TGraphicsForm::t_file_chooser choose_file) {
    // The form keeps a reference to settings and writes them on OK before it is accepted, so the
    // return value only reports that.
    TGraphicsForm form(settings, parent, std::move(choose_file));
    return run(form) == QDialog::Accepted;
}

t_message_fn standard_message(QWidget* parent) {
    // The lambda copies the pointer, so a non-null parent must still exist whenever the function
    // is called.
    return [parent](const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text,
                        QMessageBox::Ok, parent);
        box.exec();
    };
}

void expiry_days_command(t_display_settings& settings, const t_input_fn& input,
                         const t_message_fn& message, const std::function<bool()>& stop_asking) {
    // Declared outside the loop so that a refused entry comes back as the preset of the next
    // prompt.
    QString text = QString::number(settings.expiry_days);
    bool error = false;
    // Entering 75 sets error and asks again, and Cancel then asks once more; entering 14 stores it
    // and ends the loop. Cancel at the first prompt finds error false and ends at once.
    do {
        // Cancel keeps the error flag: once an entry was refused, only a valid one ends the loop.
        if (input(QCoreApplication::translate("option_commands", expiry_caption),
                  QCoreApplication::translate("option_commands", expiry_prompt), text)) {
            bool ok = false;
            const int days = text.trimmed().toInt(&ok, 10);
            if (!ok || days < 0 || days > 60) {
                error = true;
                message(QCoreApplication::translate("option_commands", expiry_error));
            } else {
                error = false;
                settings.expiry_days = days;
            }
        }
    } while (error && !(stop_asking && stop_asking()));
}

bool reminders_command(QWidget* parent, t_display_settings& settings, const t_modal_runner& run) {
    const t_reminder_settings before = reminder_settings_of(settings);
    TRemindersForm form(before, parent);
    // Comparing with the values taken before the run makes OK without a change return false and
    // leaves settings unwritten.
    if (run(form) != QDialog::Accepted || form.settings() == before) return false;
    set_reminder_settings(settings, form.settings());
    return true;
}
