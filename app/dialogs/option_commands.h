#pragma once

#include <functional>

#include <QColorDialog>
#include <QPointer>
#include <QString>

#include "app/dialogs/graphics_form.h"
#include "model/display_settings.h"
#include "model/reminder_schedule.h"

class QDialog;
class QWidget;
class t_font_dialog;

// Runs a dialog modally and returns its result (QDialog::Accepted or QDialog::Rejected).
// Tests pass their own to play the user's part without a modal loop.
using t_modal_runner = std::function<int(QDialog&)>;
int exec_modal(QDialog& dialog);

// The one colour dialog shared by the three colour commands. It opens on the colour the setting
// being changed holds now, under a title that names that setting ("Block Colour"), and keeps its
// custom colours from one use to the next.
class t_colour_chooser {
public:
    t_colour_chooser(QWidget* parent, t_modal_runner run);
    ~t_colour_chooser();
    t_colour_chooser(const t_colour_chooser&) = delete;
    t_colour_chooser& operator=(const t_colour_chooser&) = delete;

    // Runs the dialog titled title on the colour in result; on OK stores the chosen colour in
    // result and returns true.
    bool choose(const QString& title, bool solid_only, t_colour& result);

    t_colour last_colour() const { return last_colour_; }
    QColorDialog& dialog() { return *dialog_; }

private:
    // The parent window may delete the dialog first; the guard keeps the chooser from deleting
    // it twice.
    QPointer<QColorDialog> dialog_;
    t_modal_runner run_;
    t_colour last_colour_ = cl_black;
};

// Each command returns true when the calendar area must be repainted.


// Typeface and colour of block titles only.
bool titles_font_command(t_font_dialog& dialog, t_display_settings& settings,
                         const t_modal_runner& run);

// Typeface, colour, size (5 to 18 points) and style of the message line.
bool messages_font_command(t_font_dialog& dialog, t_display_settings& settings,
                           const t_modal_runner& run);

// The titles of the three colour dialogs, shown in the user's language.
inline const char* const block_colour_title = QT_TRANSLATE_NOOP("t_colour_chooser", "Block Colour");
inline const char* const crosshair_colour_title =
    QT_TRANSLATE_NOOP("t_colour_chooser", "Crosshair Colour");
inline const char* const background_colour_title =
    QT_TRANSLATE_NOOP("t_colour_chooser", "Background Colour");

// Blocks and background use any colour; the crosshair asks for solid colours only.
bool colour_command(t_colour_chooser& chooser, const char* title, t_colour& target,
                    bool solid_only);
inline bool blocks_colour_command(t_colour_chooser& chooser, t_display_settings& settings) {
    return colour_command(chooser, block_colour_title, settings.block_colour, false);
}
inline bool crosshair_colour_command(t_colour_chooser& chooser, t_display_settings& settings) {
    return colour_command(chooser, crosshair_colour_title, settings.crosshair_colour, true);
}
inline bool background_colour_command(t_colour_chooser& chooser, t_display_settings& settings) {
    return colour_command(chooser, background_colour_title, settings.background_colour, false);
}

// Makes a TGraphicsForm for this run only and releases it when it closes.
bool graphics_command(QWidget* parent, t_display_settings& settings,
                      const t_modal_runner& run,
                      TGraphicsForm::t_file_chooser choose_file = TGraphicsForm::BackBmpDialog);

// Asks for a line of text with text as the preset. On OK text becomes the entry and the result
// is true; on Cancel the result is false and text is left as it came in.
using t_input_fn = std::function<bool(const QString& caption, const QString& prompt, QString& text)>;
// Shows a plain message box with one OK button.
using t_message_fn = std::function<void(const QString& text)>;

// The production message box: QMessageBox with the application name ("Vellamoor") as its
// caption.
t_message_fn standard_message(QWidget* parent);

// The Expiry Days question, shown in the user's language.
inline const char* const expiry_caption = QT_TRANSLATE_NOOP("option_commands", "Expiry Days");
inline const char* const expiry_prompt =
    QT_TRANSLATE_NOOP("option_commands", "Enter how many days to keep old messages: ");
inline const char* const expiry_error =
    QT_TRANSLATE_NOOP("option_commands", "Must be a number between 0 and 60 - please try again.");

// Asks until the entry is confirmed as a whole number from 0 to 60, once an invalid entry has
// been made; Cancel at the first prompt leaves expiry_days alone. Nothing needs repainting.
// Asking also ends, with expiry_days as it stands, once stop_asking() holds (the program is
// asked to end, which closes the dialogs): the prompt must not come back then.
void expiry_days_command(t_display_settings& settings, const t_input_fn& input,
                         const t_message_fn& message,
                         const std::function<bool()>& stop_asking = {});

// Runs the Reminders dialog on the settings; on OK takes what it returns. True when the
// reminder settings changed, so that the reminders are scheduled again.
bool reminders_command(QWidget* parent, t_display_settings& settings,
                       const t_modal_runner& run);
