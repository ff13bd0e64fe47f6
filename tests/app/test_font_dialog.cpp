/*
 * Tests t_font_dialog from two sides: through its setters and getters, and through the widgets a
 * user would click or type in. Each test builds its own dialog, so no dialog state passes from one
 * test to the next. Widgets are looked up by object name, which makes those names part of what the
 * tests depend on. Options are bit flags joined with |, and a dialog may be given new ones
 * repeatedly; several tests do so to see what changes and what must survive.
 */
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "app/dialogs/font_dialog.h"

namespace {

// The lookup needs both the object name and the widget type to match. A miss is recorded with the
// name, but the function still returns the null pointer: gtest's ASSERT macros cannot be used in a
// function that returns a value.
template <typename T>
T* child(t_font_dialog& dialog, const char* name) {
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// One dialog serves all the rows, so a row also proves that a box hidden by the row before comes
// back. For example, the third row hides the size box and the fourth must show it again while
// hiding the style box.
TEST(FontDialog, OptionsShowAndHideTheBoxes) {
    struct t_case {
        t_font_dialog::t_options options;
        bool size_shown;
        bool style_shown;
        bool effects_shown;
    };
    const std::vector<t_case> cases = {
        {0, true, true, false},
        {t_font_dialog::effects, true, true, true},
        {t_font_dialog::no_size, false, true, false},
        {t_font_dialog::no_style | t_font_dialog::effects, true, false, true},
        {t_font_dialog::ansi_only | t_font_dialog::truetype_only | t_font_dialog::effects |
             t_font_dialog::no_size | t_font_dialog::no_style,
         false, false, true},
        {t_font_dialog::ansi_only | t_font_dialog::effects | t_font_dialog::limit_size, true, true, true},
    };
    t_font_dialog dialog;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        dialog.set_options(c.options);
        EXPECT_EQ(dialog.options(), c.options);
        // The dialog is never shown here, so isVisible() would be false for each box. isHidden()
        // tells whether the box itself was hidden, whatever the state of its parent.
        EXPECT_EQ(!child<QGroupBox>(dialog, "SizeGroup")->isHidden(), c.size_shown);
        EXPECT_EQ(!child<QGroupBox>(dialog, "StyleGroup")->isHidden(), c.style_shown);
        EXPECT_EQ(!child<QGroupBox>(dialog, "EffectsGroup")->isHidden(), c.effects_shown);
    }
}

TEST(FontDialog, TypefaceListFollowsTheOptions) {
    t_font_dialog dialog;
    dialog.set_options(0);
    // The list without any filter is the baseline for the subset check at the end of the test.
    const QStringList all = dialog.listed_families();
    ASSERT_FALSE(all.isEmpty());

    dialog.set_options(t_font_dialog::ansi_only);
    for (const QString& family : dialog.listed_families())
        EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin))
            << family.toStdString();

    // Both filters together may only narrow the list: each family left must be scalable and must
    // also appear in the unfiltered list.
    dialog.set_options(t_font_dialog::ansi_only | t_font_dialog::truetype_only);
    const QStringList scalable = dialog.listed_families();
    EXPECT_FALSE(scalable.isEmpty());
    for (const QString& family : scalable) {
        EXPECT_TRUE(QFontDatabase::isScalable(family)) << family.toStdString();
        EXPECT_TRUE(all.contains(family)) << family.toStdString();
    }
}

TEST(FontDialog, LimitedSizesStayBetween5And18) {
    t_font_dialog dialog;
    auto* spin = child<QSpinBox>(dialog, "SizeSpin");
    auto* list = child<QListWidget>(dialog, "SizeList");

    dialog.set_options(0);
    // With no limit set, 30 is accepted as it stands. That leaves an oversized value in the dialog
    // for limit_size to act on.
    dialog.set_font_size(30);
    EXPECT_EQ(dialog.font_size(), 30);

    dialog.set_options(t_font_dialog::limit_size);
    // A size already in the dialog is brought inside the limits.
    EXPECT_EQ(dialog.font_size(), 18);
    EXPECT_EQ(spin->minimum(), 5);
    EXPECT_EQ(spin->maximum(), 18);
    ASSERT_GT(list->count(), 0);
    for (int i = 0; i < list->count(); ++i) {
        const int points = list->item(i)->text().toInt();
        EXPECT_GE(points, 5);
        EXPECT_LE(points, 18);
    }

    struct t_case {
        int preset;
        int expected;
    };
    // Values below the range rise to 5 and values above it drop to 18, so 4 gives 5 and 72 gives
    // 18. The limits themselves, 5 and 18, pass unchanged.
    for (const auto& c : std::vector<t_case>{{4, 5}, {5, 5}, {9, 9}, {18, 18}, {19, 18}, {72, 18}}) {
        dialog.set_font_size(c.preset);
        EXPECT_EQ(dialog.font_size(), c.expected) << c.preset;
    }

    // Typing a size past the limit does not get through the box either.
    spin->selectAll();
    // Only the range is checked afterwards, since the value that remains depends on how the spin
    // box treats half-typed text.
    QTest::keyClicks(spin, QStringLiteral("25"));
    EXPECT_LE(dialog.font_size(), 18);
    EXPECT_GE(dialog.font_size(), 5);

    // Picking from the list sets the size.
    const auto nine = list->findItems(QStringLiteral("9"), Qt::MatchExactly);
    ASSERT_EQ(nine.size(), 1);
    // Moves the size away from 9 first, so that the value read after picking the row can only come
    // from the list.
    dialog.set_font_size(14);
    list->setCurrentItem(nine.front());
    EXPECT_EQ(dialog.font_size(), 9);
}

TEST(FontDialog, EveryStyleCombinationRoundTrips) {
    t_font_dialog dialog;
    dialog.set_options(t_font_dialog::effects);
    // Four style flags give 16 combinations, 0 to 15, and each must come back exactly as it was
    // set.
    for (t_font_style style = 0; style < 16; ++style) {
        dialog.set_font_style(style);
        EXPECT_EQ(dialog.font_style(), style);
    }
    dialog.set_font_style(fs_bold | fs_strike_out);
    EXPECT_TRUE(child<QCheckBox>(dialog, "BoldCheck")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dialog, "ItalicCheck")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dialog, "UnderlineCheck")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(dialog, "StrikeOutCheck")->isChecked());
    // Clicking one box must add its own flag and leave the others alone: bold and strike-out
    // become bold, italic and strike-out.
    child<QCheckBox>(dialog, "ItalicCheck")->click();
    EXPECT_EQ(dialog.font_style(), fs_bold | fs_italic | fs_strike_out);
}

TEST(FontDialog, ColoursRoundTripIncludingOnesOutsideTheStandardSet) {
    t_font_dialog dialog;
    auto* combo = child<QComboBox>(dialog, "ColourCombo");
    // Counted before any colour is preset, so it is the size of the list without a custom entry.
    const int standard = combo->count();
    // Mixes listed colours with custom ones. The last two are both custom and follow each other
    // directly, so the second has to replace the first entry instead of adding another.
    for (t_colour colour : {cl_black, cl_purple, cl_blue, cl_aqua, t_colour{0x123456}, cl_white,
                            t_colour{0x00FE00}, t_colour{0x00FD00}}) {
        dialog.set_font_colour(colour);
        EXPECT_EQ(dialog.font_colour(), colour) << std::hex << colour;
        // At most one extra entry: the custom colour currently preset.
        EXPECT_LE(combo->count(), standard + 1);
    }
    // Going back to a listed colour must also remove the extra entry, which brings the count down
    // to the starting value.
    dialog.set_font_colour(cl_purple);
    EXPECT_EQ(combo->count(), standard);
    combo->setCurrentIndex(combo->findText(QStringLiteral("Red")));
    EXPECT_EQ(dialog.font_colour(), cl_red);
}

TEST(FontDialog, TypefaceNameFromPresetListOrTyping) {
    t_font_dialog dialog;
    dialog.set_options(t_font_dialog::truetype_only);
    auto* edit = child<QLineEdit>(dialog, "FamilyEdit");
    auto* list = child<QListWidget>(dialog, "FamilyList");
    auto* ok = child<QPushButton>(dialog, "OKButton");
    ASSERT_GT(list->count(), 0);
    const QString listed = list->item(list->count() - 1)->text();

    // A name the system resolves through a substitute is kept as given.
    dialog.set_font_name("Arial");
    EXPECT_EQ(dialog.font_name(), "Arial");

    // Selecting a row has to update both the stored name and the edit field.
    list->setCurrentRow(list->count() - 1);
    EXPECT_EQ(dialog.font_name(), listed.toStdString());
    EXPECT_EQ(edit->text(), listed);

    edit->clear();
    // Typing is matched without regard to case: the lower-case name must yield the listed spelling
    // and select its row.
    QTest::keyClicks(edit, listed.toLower());
    EXPECT_EQ(dialog.font_name(), listed.toStdString());
    EXPECT_EQ(list->currentItem() ? list->currentItem()->text() : QString(), listed);
    EXPECT_TRUE(ok->isEnabled());

    // An empty name cannot be accepted, so OK is disabled until a name is set again.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(dialog.font_name(), "");
    EXPECT_FALSE(ok->isEnabled());
    dialog.set_font_name("Arial");
    EXPECT_TRUE(ok->isEnabled());
}

TEST(FontDialog, KeepsItsStateWhenOptionsChange) {
    t_font_dialog dialog;
    dialog.set_options(t_font_dialog::effects);
    dialog.set_font_name("Arial");
    dialog.set_font_size(11);
    dialog.set_font_style(fs_italic | fs_underline);
    dialog.set_font_colour(cl_red);
    // Hides the size and style boxes and filters the typefaces, then the next call lifts all that
    // and turns effects off. The values must outlast both steps, even the colour and underline
    // whose box ends up hidden. Size 11 lies within 5 to 18, so limit_size has no reason to change
    // it.
    dialog.set_options(t_font_dialog::ansi_only | t_font_dialog::truetype_only | t_font_dialog::no_size |
                       t_font_dialog::no_style | t_font_dialog::effects);
    dialog.set_options(t_font_dialog::limit_size);
    EXPECT_EQ(dialog.font_name(), "Arial");
    EXPECT_EQ(dialog.font_size(), 11);
    EXPECT_EQ(dialog.font_style(), fs_italic | fs_underline);
    EXPECT_EQ(dialog.font_colour(), cl_red);
}

TEST(FontDialog, OkAndCancelButtonsCloseWithTheirResults) {
    t_font_dialog dialog;
    dialog.show();
    child<QPushButton>(dialog, "OKButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The same dialog is reused, so the Accepted left from the first round cannot satisfy the
    // second check.
    dialog.show();
    child<QPushButton>(dialog, "CancelButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
