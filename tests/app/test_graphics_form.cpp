/*
 * Tests how TGraphicsForm carries display settings into its controls and back. Showing the form
 * fills the controls from the t_display_settings it was built on, OK writes them back to that same
 * object, and Cancel or Escape leaves it untouched. The tests read the outcome from their own
 * settings object after closing the form, so it is declared before the form and outlives it.
 * Choosing a bitmap goes through a replaceable function, which lets the tests answer at once
 * without opening a file dialog.
 */
#include <string>
#include <vector>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/dialogs/graphics_form.h"

namespace {

// The stored and chosen paths differ so that a check can tell which of them a label or the
// settings hold.
const std::string stored_path = "/opt/vellamoor/jade.bmp";
const QString chosen_path = QStringLiteral("/home/someone/pictures/stone.bmp");

// Builds settings that always carry stored_path, even when the background is switched off. The
// level is narrowed to eight bits, so 255 is the largest value that arrives unchanged.
t_display_settings stored(bool bitmapped, int level) {
    t_display_settings s;
    s.bitmapped_background = bitmapped;
    s.background_bitmap_file = stored_path;
    s.graphics_level = static_cast<std::uint8_t>(level);
    return s;
}

// Stands in for the file-open dialog: answers with a fixed path and counts its uses.
struct t_fake_chooser {
    explicit t_fake_chooser(QString a) : answer(std::move(a)) {}
    QString answer;
    int calls = 0;
    QString start;
    // The returned function captures this, so the fake must stay in place and outlive any form
    // that may still call it. The start path is recorded to let tests check what the form offered.
    TGraphicsForm::t_file_chooser fn() {
        return [this](QWidget*, const QString& start_path) {
            ++calls;
            start = start_path;
            return answer;
        };
    }
};

TEST(GraphicsForm, FormAndControls) {
    t_display_settings s = stored(true, 1);
    TGraphicsForm form(s);
    EXPECT_EQ(form.windowTitle(), "Graphics");
    // Equal minimum and maximum sizes mean that the user cannot resize the form.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);

    struct t_control {
        QWidget* widget;
        const char* name;
        QString text;
    };
    const std::vector<t_control> controls = {
        {form.BackgroundGroupBox, "BackgroundGroupBox", form.BackgroundGroupBox->title()},
        {form.BackgroundCheckBox, "BackgroundCheckBox", form.BackgroundCheckBox->text()},
        {form.BackgroundButton, "BackgroundButton", form.BackgroundButton->text()},
        {form.BackgroundLabel, "BackgroundLabel", QString()},
        {form.GraphicsGroupBox, "GraphicsGroupBox", form.GraphicsGroupBox->title()},
        {form.Label1, "Label1", form.Label1->text()},
        {form.MinRadioButton, "MinRadioButton", form.MinRadioButton->text()},
        {form.TwoDRadioButton, "TwoDRadioButton", form.TwoDRadioButton->text()},
        {form.ThreeDRadioButton, "ThreeDRadioButton", form.ThreeDRadioButton->text()},
        {form.OKBitBtn, "OKBitBtn", form.OKBitBtn->text()},
        {form.BitBtn2, "BitBtn2", form.BitBtn2->text()},
    };
    // Matches the controls list by position, so an entry added to one must be added at the same
    // place in the other. The size check comes first because the loop indexes both.
    const std::vector<const char*> texts = {
        "Background", "Bitmapped Background", "Load Bitmap", "", "Graphics Level",
        "Choose the option which results in acceptable looks and speed of operation, on your PC.",
        "Minimal (Displays quickest)", "2D", "3D (demands more from your PC)", "&OK", "&Cancel"};
    ASSERT_EQ(controls.size(), texts.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(controls[i].name);
        ASSERT_NE(controls[i].widget, nullptr);
        EXPECT_EQ(controls[i].widget->objectName(), controls[i].name);
        // An empty expected text means that the text is not compared. This applies to
        // BackgroundLabel, whose content depends on the settings.
        if (texts[i][0] != '\0') {
            EXPECT_EQ(controls[i].text, QString::fromLatin1(texts[i]));
        }
    }
    EXPECT_TRUE(form.Label1->wordWrap());
    EXPECT_TRUE(form.OKBitBtn->isDefault());
    // Qt makes radio buttons exclusive among those with the same parent, so the group box a button
    // sits in affects how it behaves.
    EXPECT_EQ(form.BackgroundCheckBox->parentWidget(), form.BackgroundGroupBox);
    EXPECT_EQ(form.ThreeDRadioButton->parentWidget(), form.GraphicsGroupBox);
}

TEST(GraphicsForm, ShowFillsControlsFromSettings) {
    struct t_case {
        bool bitmapped;
        int level;
        bool min, two_d, three_d;
    };
    // Levels 0, 1 and 2 each mark one button. Any other level, such as 3 or 255, marks none.
    const std::vector<t_case> cases = {
        {true, 0, true, false, false},  {true, 1, false, true, false},
        {false, 2, false, false, true}, {false, 3, false, false, false},
        {true, 255, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitmapped << " " << c.level);
        t_display_settings s = stored(c.bitmapped, c.level);
        TGraphicsForm form(s);
        form.show();
        EXPECT_EQ(form.BackgroundCheckBox->isChecked(), c.bitmapped);
        // The path appears only while the background is switched on, although the settings hold it
        // in both cases.
        EXPECT_EQ(form.BackgroundLabel->text().toStdString(), c.bitmapped ? stored_path : "");
        EXPECT_EQ(form.BackgroundButton->isEnabled(), c.bitmapped);
        EXPECT_EQ(form.MinRadioButton->isChecked(), c.min);
        EXPECT_EQ(form.TwoDRadioButton->isChecked(), c.two_d);
        EXPECT_EQ(form.ThreeDRadioButton->isChecked(), c.three_d);
    }
}

TEST(GraphicsForm, OkStoresLevelFromTheMarkedButton) {
    struct t_case {
        int stored_level;
        // A pointer to member lets a row name a button before any form exists; it is applied to
        // the form built for that row.
        QRadioButton* TGraphicsForm::*click;  // null: leave the buttons as shown
        int expected;
    };
    const std::vector<t_case> cases = {
        {1, nullptr, 1},
        {0, nullptr, 0},
        {2, nullptr, 2},
        {7, nullptr, 2},  // nothing marked reads as 3D
        {7, &TGraphicsForm::MinRadioButton, 0},
        {0, &TGraphicsForm::TwoDRadioButton, 1},
        {1, &TGraphicsForm::ThreeDRadioButton, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored_level);
        t_display_settings s = stored(true, c.stored_level);
        TGraphicsForm form(s);
        form.show();
        if (c.click) {
            (form.*c.click)->click();
            // Each checked button adds one to the sum. Starting from level 7 nothing is marked, so
            // the click has to bring the count from 0 to 1; from 0 or 1 it has to move the mark.
            int marked = form.MinRadioButton->isChecked() + form.TwoDRadioButton->isChecked() +
                         form.ThreeDRadioButton->isChecked();
            EXPECT_EQ(marked, 1);
        }
        form.OKBitBtn->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(s.graphics_level, c.expected);
    }
}

// The tick and the path are stored separately. Unticking clears the label on the form, but OK may
// only switch the flag off, otherwise the second form would have no path to bring back.
TEST(GraphicsForm, UntickThenOkKeepsTheStoredPath) {
    t_display_settings s = stored(true, 1);
    TGraphicsForm form(s);
    form.show();
    form.BackgroundCheckBox->click();
    EXPECT_EQ(form.BackgroundLabel->text(), "");
    EXPECT_FALSE(form.BackgroundButton->isEnabled());
    form.OKBitBtn->click();
    EXPECT_FALSE(s.bitmapped_background);
    EXPECT_EQ(s.background_bitmap_file, stored_path);

    // Next time the box is ticked again and the old path reappears.
    TGraphicsForm again(s);
    again.show();
    // The second form opens unticked, so it shows no path even though one is stored.
    EXPECT_EQ(again.BackgroundLabel->text(), "");
    again.BackgroundCheckBox->click();
    EXPECT_EQ(again.BackgroundLabel->text().toStdString(), stored_path);
    EXPECT_TRUE(again.BackgroundButton->isEnabled());
    again.OKBitBtn->click();
    EXPECT_TRUE(s.bitmapped_background);
    EXPECT_EQ(s.background_bitmap_file, stored_path);
}

// The chooser starts from the stored path, and its answer goes to the label first. Only OK copies
// it to the settings.
TEST(GraphicsForm, LoadBitmapChoiceIsShownAndStoredOnOk) {
    t_display_settings s = stored(true, 1);
    t_fake_chooser chooser(chosen_path);
    TGraphicsForm form(s, nullptr, chooser.fn());
    form.show();
    form.BackgroundButton->click();
    EXPECT_EQ(chooser.calls, 1);
    EXPECT_EQ(chooser.start.toStdString(), stored_path);
    EXPECT_EQ(form.BackgroundLabel->text(), chosen_path);
    EXPECT_EQ(s.background_bitmap_file, stored_path);  // nothing stored before OK
    form.OKBitBtn->click();
    EXPECT_EQ(s.background_bitmap_file, chosen_path.toStdString());
    EXPECT_TRUE(s.bitmapped_background);
}

// Unticking drops a bitmap that was loaded but not yet stored. Ticking again reads the path from
// the settings, so OK then writes stored_path and not chosen_path.
TEST(GraphicsForm, LoadBitmapThenUntickAndTickShowsTheStoredPath) {
    t_display_settings s = stored(true, 1);
    t_fake_chooser chooser(chosen_path);
    TGraphicsForm form(s, nullptr, chooser.fn());
    form.show();
    form.BackgroundButton->click();
    ASSERT_EQ(form.BackgroundLabel->text(), chosen_path);
    form.BackgroundCheckBox->click();
    form.BackgroundCheckBox->click();
    EXPECT_EQ(form.BackgroundLabel->text().toStdString(), stored_path);
    form.OKBitBtn->click();
    EXPECT_EQ(s.background_bitmap_file, stored_path);
}

TEST(GraphicsForm, CancelledFileChoiceChangesNothing) {
    t_display_settings s = stored(true, 1);
    // A null string is what QFileDialog's static functions return when the user cancels, so the
    // form must treat it as no choice.
    t_fake_chooser chooser{QString()};
    TGraphicsForm form(s, nullptr, chooser.fn());
    form.show();
    form.BackgroundButton->click();
    EXPECT_EQ(chooser.calls, 1);
    EXPECT_EQ(form.BackgroundLabel->text().toStdString(), stored_path);
}

TEST(GraphicsForm, CancelButtonAndEscapeStoreNothing) {
    for (bool by_escape : {false, true}) {
        SCOPED_TRACE(by_escape);
        t_display_settings s = stored(true, 1);
        t_fake_chooser chooser(chosen_path);
        TGraphicsForm form(s, nullptr, chooser.fn());
        form.show();
        // All three controls are changed so that each setting has something to lose. The bitmap is
        // loaded before the box is unticked, because unticking disables the button and click() on
        // a disabled button does nothing.
        form.BackgroundButton->click();
        form.ThreeDRadioButton->click();
        form.BackgroundCheckBox->click();
        if (by_escape)
            QTest::keyClick(&form, Qt::Key_Escape);
        else
            form.BitBtn2->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_TRUE(form.isHidden());
        EXPECT_TRUE(s.bitmapped_background);
        EXPECT_EQ(s.background_bitmap_file, stored_path);
        // Still 1, although the 3D button was marked when the form closed.
        EXPECT_EQ(s.graphics_level, 1);
    }
}

// The focus is on a radio button, yet Return must reach the default button, OK. The level changes
// from 0 to 1, which shows that the controls were stored and the form did not merely close.
TEST(GraphicsForm, EnterPressesOk) {
    t_display_settings s = stored(true, 0);
    TGraphicsForm form(s);
    form.show();
    form.TwoDRadioButton->click();
    form.TwoDRadioButton->setFocus();
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(s.graphics_level, 1);
}

}  // namespace
