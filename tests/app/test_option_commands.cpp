#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "app/dialogs/font_dialog.h"
#include "app/dialogs/option_commands.h"
#include "app/window/hinter.h"
#include "platform/canvas.h"
#include "tests/test_support.h"

namespace {

// Yields a plain bool for EXPECT_TRUE, so a mismatch does not make gtest print both structs.
bool same(const t_display_settings& a, const t_display_settings& b) { return a == b; }

TEST(OptionCommands, HintsOffAndOnKeepsTheHintAndRestartsTheWait) {
    const int saved_index = hint_index;
    const int saved_minute = hint_minute;
    // The test uses the minutes 10, 11 and 47, all different, so that the 47 expected later can
    // only come from the moment hints are switched back on.
    test_support::fixed_clock clock({2024, 3, 1, 9, 10, 0, 0});
    t_display_settings s;
    std::unique_ptr<t_hinter> hinter = std::make_unique<t_hinter>();
    // Set after the hinter is built, so its construction cannot replace the 5 the test looks for.
    hint_index = 5;

    clock.set({2024, 3, 1, 9, 11, 0, 0});
    // The command toggles, so this first call switches hints off only because they are on by
    // default. It works on the caller's unique_ptr, emptying it here and filling it again on the
    // next call.
    EXPECT_TRUE(hints_command(s, hinter));
    EXPECT_FALSE(s.hints_on);
    EXPECT_EQ(hinter, nullptr);

    clock.set({2024, 3, 1, 9, 47, 0, 0});
    EXPECT_TRUE(hints_command(s, hinter));
    EXPECT_TRUE(s.hints_on);
    ASSERT_NE(hinter, nullptr);
    EXPECT_EQ(hint_index, 5);
    EXPECT_EQ(hint_minute, 47);

    // The next repaint in the same minute draws the same hint and does not advance.
    QImage image(600, 40, QImage::Format_RGB32);
    // Declared after the image so that it is destroyed first; a QPainter must not outlive the
    // device it paints on.
    QPainter painter(&image);
    platform::t_canvas canvas(painter);
    // The clock still stands at minute 47, equal to hint_minute, so no new minute has begun and
    // index 5 must stay.
    hinter->display_next(canvas, 600, 40, s);
    EXPECT_EQ(hint_index, 5);

    hint_index = saved_index;
    hint_minute = saved_minute;
}

// Plays the user's part in the colour dialog: notes the colour it opened on, then picks a colour
// (OK) or cancels.
struct t_colour_user {
    std::vector<t_colour> opened_on;
    t_colour pick = cl_black;
    bool ok = true;
    std::vector<QString> titles;
    // The lambda captures this, so the object must outlive the runner. In return, changes to ok
    // and pick between runs take effect without making a new runner.
    t_modal_runner runner() {
        return [this](QDialog& d) {
            // The cast is unchecked, so this runner fits only commands that open a QColorDialog.
            auto& dialog = static_cast<QColorDialog&>(d);
            // Must be read before setCurrentColor below replaces it.
            opened_on.push_back(platform::from_qcolor(dialog.currentColor()));
            titles.push_back(dialog.windowTitle());
            // Set even when the user cancels, so that a command which took the colour despite the
            // Cancel would be caught.
            dialog.setCurrentColor(platform::to_qcolor(pick));
            if (ok)
                dialog.accept();
            else
                dialog.reject();
            // accept() and reject() set the result at once, so no event loop has to run.
            return dialog.result();
        };
    }
};

// Each colour dialog opens on the colour its setting holds now, whatever another one chose
// last, and its title names that setting.
TEST(OptionCommands, ColourDialogOpensOnTheCurrentColourAndNamesIt) {
    // The order matters: these values index the titles array below.
    enum t_which { blocks, crosshair, background };
    struct t_step {
        t_which which;
        bool ok;
        t_colour pick;
        t_colour opened_on;
    };
    const t_display_settings defaults;
    // The steps build on each other. Step 1 stores 0x123456 for the blocks, step 4 opens on it and
    // cancels with 0x111111, and step 6 must open on 0x123456 again. Likewise step 7 opens on the
    // 0x00FF00 accepted in step 2.
    const std::vector<t_step> steps = {
        {crosshair, false, 0x0000FF, defaults.crosshair_colour},
        {blocks, true, 0x123456, defaults.block_colour},
        {crosshair, true, 0x00FF00, defaults.crosshair_colour},  // not the block colour chosen
        {background, false, 0xABCDEF, defaults.background_colour},
        {blocks, false, 0x111111, 0x123456},                    // the block colour it holds
        {background, true, 0x808000, defaults.background_colour},
        {blocks, true, 0xFEDCBA, 0x123456},
        {crosshair, true, 0x000001, 0x00FF00},
    };
    const QString titles[] = {"Block Colour", "Crosshair Colour", "Background Colour"};
    t_colour_user user;
    // One chooser serves all steps, so a colour it kept from one command could show up in the
    // next.
    t_colour_chooser chooser(nullptr, user.runner());
    t_display_settings s;
    // Follows s by hand: only an accepted step changes it, and only in the one field that step is
    // about.
    t_display_settings expected = s;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& step = steps[i];
        SCOPED_TRACE(i);
        user.ok = step.ok;
        user.pick = step.pick;
        bool repaint = false;
        switch (step.which) {
        case blocks:
            repaint = blocks_colour_command(chooser, s);
            if (step.ok)
                expected.block_colour = step.pick;
            break;
        case crosshair:
            repaint = crosshair_colour_command(chooser, s);
            if (step.ok)
                expected.crosshair_colour = step.pick;
            break;
        case background:
            repaint = background_colour_command(chooser, s);
            if (step.ok)
                expected.background_colour = step.pick;
            break;
        }
        EXPECT_EQ(repaint, step.ok);
        // Exactly one dialog per command. This also guards the back() calls below, which need a
        // non-empty vector.
        ASSERT_EQ(user.opened_on.size(), i + 1);
        EXPECT_EQ(user.opened_on.back(), step.opened_on);
        EXPECT_EQ(user.titles.back().toStdString(), titles[step.which].toStdString());
        EXPECT_TRUE(same(s, expected));
    }
    EXPECT_FALSE(chooser.dialog().testOption(QColorDialog::ShowAlphaChannel));
}

// Plays the user's part in the font dialog: notes what it was preset to, changes every control
// it can reach and confirms or cancels.
struct t_font_user {
    bool ok = true;
    // The seen_ fields hold the latest run only; each run overwrites them.
    std::string seen_name;
    t_colour seen_colour = 0;
    int seen_size = 0;
    t_font_style seen_style = 0;
    t_font_dialog::t_options seen_options = 0;
    std::string new_name;
    t_modal_runner runner() {
        return [this](QDialog& d) {
            auto& dialog = static_cast<t_font_dialog&>(d);
            // All presets are read before any control is touched, or the test would see its own
            // input.
            seen_name = dialog.font_name();
            seen_colour = dialog.font_colour();
            seen_size = dialog.font_size();
            seen_style = dialog.font_style();
            seen_options = dialog.options();
            dialog.show();
            dialog.set_font_name(new_name);
            // Controls are found by object name, and findChild returns null for an unknown one, so
            // renaming a control in the dialog means changing it here too.
            auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("ColourCombo"));
            // Without an entry "Red", findText gives -1 and the combo box would be left with no
            // selection.
            combo->setCurrentIndex(combo->findText(QStringLiteral("Red")));
            auto* spin = dialog.findChild<QSpinBox*>(QStringLiteral("SizeSpin"));
            // With a maximum of 18 this asks for 28 and the box holds 18.
            spin->setValue(spin->maximum() + 10);  // clamped by the box
            // Italic is left alone so that a test can see a preset italic come through.
            // setChecked, unlike click, leaves a box ticked when the same dialog is used a second
            // time.
            for (const char* box : {"BoldCheck", "UnderlineCheck", "StrikeOutCheck"})
                dialog.findChild<QCheckBox*>(QString::fromLatin1(box))->setChecked(true);
            const char* button = ok ? "OKButton" : "CancelButton";
            dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
            return dialog.result();
        };
    }
};

TEST(OptionCommands, TitlesFontChangesOnlyTypefaceAndColour) {
    t_font_dialog dialog;
    t_font_user user;
    user.new_name = "Liberation Serif";
    t_display_settings s;
    s.titles_font_name = "DejaVu Sans";
    s.titles_font_colour = cl_purple;
    // The user also moves the size box, so this value shows whether a size slips into the
    // settings.
    s.messages_font_size = 11;

    user.ok = true;
    t_display_settings expected = s;
    expected.titles_font_name = "Liberation Serif";
    expected.titles_font_colour = cl_red;
    EXPECT_TRUE(titles_font_command(dialog, s, user.runner()));
    EXPECT_EQ(user.seen_name, "DejaVu Sans");
    EXPECT_EQ(user.seen_colour, cl_purple);
    // no_size and no_style are what set this call apart from the messages font, which passes
    // limit_size instead.
    EXPECT_EQ(user.seen_options, t_font_dialog::ansi_only | t_font_dialog::truetype_only |
                                     t_font_dialog::effects | t_font_dialog::no_size |
                                     t_font_dialog::no_style);
    EXPECT_TRUE(same(s, expected));
}

TEST(OptionCommands, TitlesCancelChangesNothing) {
    t_font_dialog dialog;
    t_font_user user;
    user.ok = false;
    user.new_name = "Liberation Serif";
    t_display_settings s;
    const t_display_settings before = s;
    // The user alters the controls before pressing Cancel, so this shows that edits stay in the
    // dialog. Both commands share that one dialog.
    EXPECT_FALSE(titles_font_command(dialog, s, user.runner()));
    EXPECT_FALSE(messages_font_command(dialog, s, user.runner()));
    EXPECT_TRUE(same(s, before));
}

TEST(OptionCommands, MessagesFontTakesAllFourWithin5To18) {
    t_font_dialog dialog;
    t_font_user user;
    user.new_name = "Liberation Mono";
    t_display_settings s;
    s.messages_font_name = "DejaVu Sans";
    s.messages_font_colour = cl_blue;
    s.messages_font_size = 12;
    // The one style the user does not touch; it must travel from the settings through the dialog
    // and back to appear in the result below.
    s.messages_font_style = fs_italic;

    EXPECT_TRUE(messages_font_command(dialog, s, user.runner()));
    EXPECT_EQ(user.seen_name, "DejaVu Sans");
    EXPECT_EQ(user.seen_colour, cl_blue);
    EXPECT_EQ(user.seen_size, 12);
    EXPECT_EQ(user.seen_style, fs_italic);
    EXPECT_EQ(user.seen_options,
              t_font_dialog::ansi_only | t_font_dialog::effects | t_font_dialog::limit_size);
    EXPECT_EQ(s.messages_font_name, "Liberation Mono");
    EXPECT_EQ(s.messages_font_colour, cl_red);
    // The user asked for 28 and the size box limited it to 18.
    EXPECT_EQ(s.messages_font_size, 18);
    EXPECT_EQ(s.messages_font_style, fs_bold | fs_italic | fs_underline | fs_strike_out);

    // A size stored outside the range is offered, and returned, at the nearest limit.
    struct t_case {
        int stored;
        int offered;
    };
    for (const auto& c : std::vector<t_case>{{3, 5}, {30, 18}, {5, 5}, {18, 18}}) {
        s.messages_font_size = static_cast<std::uint16_t>(c.stored);
        // Cancelled on purpose: a stored 3 is shown as 5 but must remain 3, so showing the dialog
        // alone does not correct the settings.
        user.ok = false;
        messages_font_command(dialog, s, user.runner());
        EXPECT_EQ(user.seen_size, c.offered) << c.stored;
        EXPECT_EQ(s.messages_font_size, c.stored);
    }
}

TEST(OptionCommands, TitlesFontKeepsTheDialogsLastSizeAndStyle) {
    t_font_dialog dialog;
    t_font_user user;
    user.new_name = "Liberation Serif";
    t_display_settings s;
    s.messages_font_size = 14;
    user.ok = false;
    messages_font_command(dialog, s, user.runner());  // leaves 18 and bold etc. in the dialog
    // Read between the two runs, because the second run changes the controls again.
    const int size = dialog.font_size();
    const t_font_style style = dialog.font_style();
    user.ok = true;
    titles_font_command(dialog, s, user.runner());
    // The size seen is the one left by the cancelled run, not the 14 in the settings, since the
    // titles command does not preset size or style.
    EXPECT_EQ(user.seen_size, size);
    EXPECT_EQ(user.seen_style, style);
}

TEST(OptionCommands, GraphicsCommandReportsOkAndCancel) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        t_display_settings s;
        s.background_bitmap_file = "/opt/vellamoor/jade.bmp";
        const t_display_settings before = s;
        const bool repaint = graphics_command(nullptr, s, [ok](QDialog& d) {
            auto& form = static_cast<TGraphicsForm&>(d);
            form.show();
            form.ThreeDRadioButton->click();
            // A click flips the box, so the false expected below relies on the box being ticked
            // when the form opens.
            form.BackgroundCheckBox->click();
            (ok ? form.OKBitBtn : form.BitBtn2)->click();
            return form.result();
        });
        EXPECT_EQ(repaint, ok);
        if (ok) {
            EXPECT_EQ(s.graphics_level, 2);
            EXPECT_FALSE(s.bitmapped_background);
            // Switching the bitmap off keeps its file name, so it is still there if the bitmap is
            // switched on again.
            EXPECT_EQ(s.background_bitmap_file, before.background_bitmap_file);
        } else {
            EXPECT_TRUE(same(s, before));
        }
    }
}

// One answer of the user at the expiry prompt.
struct t_answer {
    bool ok;
    // Used only when ok is true; a cancelled answer leaves the entry text as it was.
    const char* text;
};

struct t_expiry_run {
    std::vector<QString> presets;  // the entry text each prompt opened with
    std::vector<QString> messages;
    int days = 0;
};

// Runs the command once from the given stored value, feeding it the answers in order, and returns
// what was shown and what ended up stored.
t_expiry_run run_expiry(int stored, const std::vector<t_answer>& answers) {
    t_expiry_run run;
    t_display_settings s;
    s.expiry_days = stored;
    std::size_t next = 0;
    expiry_days_command(
        s,
        [&](const QString& caption, const QString& prompt, QString& text) {
            EXPECT_EQ(caption, "Expiry Days");
            EXPECT_EQ(prompt, "Enter how many days to keep old messages: ");
            // The text goes both in and out, so the preset has to be copied before an answer
            // overwrites it.
            run.presets.push_back(text);
            // The command keeps asking until it gets a valid number, so a script that ran out
            // could loop for ever. The valid "0" ends the loop, and ADD_FAILURE, unlike a fatal
            // assertion, may be used in a lambda that returns a value.
            if (next >= answers.size()) {
                ADD_FAILURE() << "prompted more often than expected";
                text = QStringLiteral("0");
                return true;
            }
            const t_answer a = answers[next++];
            if (a.ok)
                text = QString::fromLatin1(a.text);
            return a.ok;
        },
        [&](const QString& text) { run.messages.push_back(text); });
    // Catches the opposite error, a command that stops asking too early.
    EXPECT_EQ(next, answers.size()) << "answers left unused";
    run.days = s.expiry_days;
    return run;
}

TEST(OptionCommands, ExpiryDaysAccepts0To60AndPromptsAgainOtherwise) {
    const QString error = QStringLiteral("Must be a number between 0 and 60 - please try again.");
    struct t_case {
        const char* name;
        std::vector<t_answer> answers;
        int days;
        // One text per prompt: first the stored value, then the refused entry, offered again for
        // correction.
        std::vector<const char*> presets;
        int messages;
    };
    // Cancel means two things. At the first prompt it ends the command and keeps 7. After an error
    // it only asks again: "abc" is refused with one message, two Cancels bring "abc" back without
    // a message, and 12 is then stored, giving four prompts and one message.
    const std::vector<t_case> cases = {
        {"0 accepted", {{true, "0"}}, 0, {"7"}, 0},
        {"60 accepted", {{true, "60"}}, 60, {"7"}, 0},
        {"unchanged 7 confirmed", {{true, "7"}}, 7, {"7"}, 0},
        {"61 refused", {{true, "61"}, {true, "30"}}, 30, {"7", "61"}, 1},
        {"-1 refused", {{true, "-1"}, {true, "1"}}, 1, {"7", "-1"}, 1},
        {"abc refused", {{true, "abc"}, {true, "2"}}, 2, {"7", "abc"}, 1},
        {"empty refused", {{true, ""}, {true, "3"}}, 3, {"7", ""}, 1},
        {"fraction refused", {{true, "1.5"}, {true, "4"}}, 4, {"7", "1.5"}, 1},
        {"too large for an integer", {{true, "99999999999"}, {true, "5"}}, 5, {"7", "99999999999"}, 1},
        {"cancel at first prompt", {{false, "40"}}, 7, {"7"}, 0},
        {"cancel after an error prompts again",
         {{true, "abc"}, {false, "9"}, {false, "9"}, {true, "12"}}, 12, {"7", "abc", "abc", "abc"}, 1},
        {"several errors", {{true, "61"}, {true, "-5"}, {true, "60"}}, 60, {"7", "61", "-5"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const t_expiry_run run = run_expiry(7, c.answers);
        EXPECT_EQ(run.days, c.days);
        // Fatal, because the loop below indexes both lists by the same counter.
        ASSERT_EQ(run.presets.size(), c.presets.size());
        for (std::size_t i = 0; i < c.presets.size(); ++i)
            EXPECT_EQ(run.presets[i], QString::fromLatin1(c.presets[i])) << i;
        ASSERT_EQ(run.messages.size(), static_cast<std::size_t>(c.messages));
        for (const QString& m : run.messages)
            EXPECT_EQ(m, error);
    }
}

// Once the program is asked to end, the dialogs close as if cancelled; the prompt must not come
// back after an invalid entry, as it would after a Cancel.
TEST(OptionCommands, ExpiryPromptEndsOnceAskedToStop) {
    // The stop comes either while the error box is up, so no second prompt may follow, or during
    // the second prompt, which then closes as cancelled.
    for (bool stop_at_message : {true, false}) {
        SCOPED_TRACE(stop_at_message ? "stopped at the error box" : "stopped at the prompt again");
        t_display_settings s;
        bool stop = false;
        int prompts = 0;
        int messages = 0;
        expiry_days_command(
            s,
            [&](const QString&, const QString&, QString& text) {
                // Ends a command that ignores the stop: "7" is a valid entry, so the loop finishes
                // and the test fails instead of hanging.
                if (++prompts > 3) {
                    ADD_FAILURE() << "prompted again after the stop";
                    text = QStringLiteral("7");
                    return true;
                }
                if (prompts == 1) {
                    text = QStringLiteral("abc");
                    return true;
                }
                stop = true;
                // A Cancel after an error would normally prompt again, so only the stop callback
                // can end the command here.
                return false;
            },
            [&](const QString&) {
                ++messages;
                if (stop_at_message) stop = true;
            },
            [&] { return stop; });
        EXPECT_EQ(prompts, stop_at_message ? 1 : 2);
        EXPECT_EQ(messages, 1);
        // Nothing valid was entered, so the default of 7 must still be there.
        EXPECT_EQ(s.expiry_days, 7);
    }
}

TEST(OptionCommands, ExpiryPromptStartsFromTheStoredValue) {
    // 42 differs from the default 7, so the preset can only come from the stored value.
    const t_expiry_run run = run_expiry(42, {{false, ""}});
    ASSERT_EQ(run.presets.size(), 1u);
    EXPECT_EQ(run.presets[0], "42");
    EXPECT_EQ(run.days, 42);
}

}  // namespace

namespace {

TEST(OptionCommands, ColourChooserSurvivesItsParentWindow) {
    auto* parent = new QWidget;
    {
        t_colour_chooser chooser(parent, exec_modal);
        EXPECT_EQ(chooser.dialog().parentWidget(), parent);
        // Deleting a QWidget deletes its children, the dialog among them. The chooser leaves its
        // scope just afterwards and must not delete the dialog a second time.
        delete parent;
    }
    // With no parent there is no window to delete the dialog, and before any choice the last
    // colour is black.
    t_colour_chooser own(nullptr, exec_modal);
    EXPECT_EQ(own.last_colour(), cl_black);
}

}  // namespace
