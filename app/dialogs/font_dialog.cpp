/*
 * Builds a font picker and keeps its fields, lists and sample in agreement. The widgets themselves
 * hold the choice: the setters write to them, the getters read them back, and update_sample
 * redraws the preview from their present state. Family and size each have an entry field paired
 * with a list, and syncing_ stops a selection made by the code from being taken for a click by the
 * user. set_options decides which fonts and sizes are offered and which groups are shown; the
 * constructor runs it once with no options, and it can be called again later.
 */
#include "app/dialogs/font_dialog.h"

#include <array>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/canvas.h"

namespace {

// One row of the colour box. name is the untranslated source text, which the constructor passes to
// tr(). value has red in its lowest byte and blue in its highest, so Maroon is 0x000080 and Navy
// is 0x800000.
struct t_named_colour {
    const char* name;
    t_colour value;
};

// The sixteen colours of the standard font dialog, in its order; their names are shown in the
// user's language.
constexpr std::array<t_named_colour, 16> standard_colours = {{
    {QT_TRANSLATE_NOOP("t_font_dialog", "Black"), 0x000000},
    {QT_TRANSLATE_NOOP("t_font_dialog", "Maroon"), 0x000080},
    {QT_TRANSLATE_NOOP("t_font_dialog", "Green"), 0x008000},
    {QT_TRANSLATE_NOOP("t_font_dialog", "Olive"), 0x008080},
    {QT_TRANSLATE_NOOP("t_font_dialog", "Navy"), 0x800000},
    {QT_TRANSLATE_NOOP("t_font_dialog", "Purple"), 0x800080},
    {QT_TRANSLATE_NOOP("t_font_dialog", "Teal"), 0x808000},
    {QT_TRANSLATE_NOOP("t_font_dialog", "Gray"), 0x808080},
    {QT_TRANSLATE_NOOP("t_font_dialog", "Silver"), 0xC0C0C0},
    {QT_TRANSLATE_NOOP("t_font_dialog", "Red"), 0x0000FF},
    {QT_TRANSLATE_NOOP("t_font_dialog", "Lime"), 0x00FF00},
    {QT_TRANSLATE_NOOP("t_font_dialog", "Yellow"), 0x00FFFF},
    {QT_TRANSLATE_NOOP("t_font_dialog", "Blue"), 0xFF0000},
    {QT_TRANSLATE_NOOP("t_font_dialog", "Fuchsia"), 0xFF00FF},
    {QT_TRANSLATE_NOOP("t_font_dialog", "Aqua"), 0xFFFF00},
    {QT_TRANSLATE_NOOP("t_font_dialog", "White"), 0xFFFFFF},
}};

// These are only suggestions for the list. The size box also takes sizes in between, such as 13,
// and then no row is selected. The list shows them in this order.
constexpr std::array<int, 19> common_sizes = {5,  6,  7,  8,  9,  10, 11, 12, 14, 16,
                                              18, 20, 22, 24, 26, 28, 36, 48, 72};

// Without limits the size box accepts what a typeface can sensibly be drawn at.
constexpr int unlimited_min_size = 1;
constexpr int unlimited_max_size = 999;

// to_qcolor is needed because t_colour has red in the low byte, whereas Qt's own packed colours
// have blue there.
QIcon swatch(t_colour colour) {
    QPixmap pixmap(24, 12);
    pixmap.fill(platform::to_qcolor(colour));
    return QIcon(pixmap);
}

}  // namespace

// The widgets come first, then the connections, and the initial state last, because set_options
// and set_font_name reach into nearly all of the widgets, the OK button included. The widgets
// belong to their Qt parents and are not deleted by hand.
t_font_dialog::t_font_dialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Font"));
    setObjectName(QStringLiteral("font_dialog"));

    auto* family_group = new QGroupBox(tr("&Font"), this);
    family_edit_ = new QLineEdit(family_group);
    family_edit_->setObjectName(QStringLiteral("FamilyEdit"));
    family_list_ = new QListWidget(family_group);
    family_list_->setObjectName(QStringLiteral("FamilyList"));
    family_list_->setMinimumWidth(200);
    auto* family_layout = new QVBoxLayout(family_group);
    family_layout->addWidget(family_edit_);
    family_layout->addWidget(family_list_);
    // The group's title names its fields for a screen reader, which does not read it out.
    family_edit_->setAccessibleName(tr("Font"));
    family_list_->setAccessibleName(tr("Fonts"));

    style_group_ = new QGroupBox(tr("Font st&yle"), this);
    style_group_->setObjectName(QStringLiteral("StyleGroup"));
    bold_check_ = new QCheckBox(tr("&Bold"), style_group_);
    bold_check_->setObjectName(QStringLiteral("BoldCheck"));
    italic_check_ = new QCheckBox(tr("&Italic"), style_group_);
    italic_check_->setObjectName(QStringLiteral("ItalicCheck"));
    auto* style_layout = new QVBoxLayout(style_group_);
    style_layout->addWidget(bold_check_);
    style_layout->addWidget(italic_check_);
    style_layout->addStretch();

    size_group_ = new QGroupBox(tr("&Size"), this);
    size_group_->setObjectName(QStringLiteral("SizeGroup"));
    size_spin_ = new QSpinBox(size_group_);
    size_spin_->setObjectName(QStringLiteral("SizeSpin"));
    size_spin_->setRange(unlimited_min_size, unlimited_max_size);
    size_spin_->setValue(9);
    size_list_ = new QListWidget(size_group_);
    size_list_->setObjectName(QStringLiteral("SizeList"));
    size_list_->setMaximumWidth(80);
    auto* size_layout = new QVBoxLayout(size_group_);
    size_layout->addWidget(size_spin_);
    size_layout->addWidget(size_list_);
    size_spin_->setAccessibleName(tr("Size"));
    size_list_->setAccessibleName(tr("Sizes"));

    effects_group_ = new QGroupBox(tr("Effects"), this);
    effects_group_->setObjectName(QStringLiteral("EffectsGroup"));
    strike_out_check_ = new QCheckBox(tr("Stri&keout"), effects_group_);
    strike_out_check_->setObjectName(QStringLiteral("StrikeOutCheck"));
    underline_check_ = new QCheckBox(tr("&Underline"), effects_group_);
    underline_check_->setObjectName(QStringLiteral("UnderlineCheck"));
    colour_combo_ = new QComboBox(effects_group_);
    colour_combo_->setObjectName(QStringLiteral("ColourCombo"));
    // The colour goes in as a uint, the same type that set_font_colour searches for and
    // font_colour reads. These rows fill indexes 0 to 15, and set_font_colour relies on index 16
    // being the place for a custom colour.
    for (const auto& c : standard_colours)
        colour_combo_->addItem(swatch(c.value), tr(c.name), QVariant::fromValue<uint>(c.value));
    auto* colour_label = new QLabel(tr("&Color:"), effects_group_);
    colour_label->setBuddy(colour_combo_);
    auto* effects_layout = new QVBoxLayout(effects_group_);
    effects_layout->addWidget(strike_out_check_);
    effects_layout->addWidget(underline_check_);
    effects_layout->addWidget(colour_label);
    effects_layout->addWidget(colour_combo_);
    effects_layout->addStretch();

    auto* sample_group = new QGroupBox(tr("Sample"), this);
    sample_label_ = new QLabel(QStringLiteral("AaBbYyZz"), sample_group);
    sample_label_->setObjectName(QStringLiteral("SampleLabel"));
    sample_label_->setAlignment(Qt::AlignCenter);
    sample_label_->setMinimumSize(220, 70);
    // The sample's font can be far larger than the label. With the policy Ignored its size hint
    // does not count, so choosing 72 points does not blow up the dialog; the minimum size above
    // keeps the sample visible.
    sample_label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* sample_layout = new QVBoxLayout(sample_group);
    sample_layout->addWidget(sample_label_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_button_ = buttons->button(QDialogButtonBox::Ok);
    ok_button_->setObjectName(QStringLiteral("OKButton"));
    cancel_button_ = buttons->button(QDialogButtonBox::Cancel);
    cancel_button_->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(family_group, 0, 0);
    grid->addWidget(style_group_, 0, 1);
    grid->addWidget(size_group_, 0, 2);
    grid->addWidget(effects_group_, 1, 0);
    grid->addWidget(sample_group, 1, 1, 1, 2);
    grid->addWidget(buttons, 2, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    // The dialog always takes the size its layout asks for, so it shrinks or grows when
    // set_options hides or shows a group.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Without the syncing_ test, typing "arial" would select "Arial" in the list and this handler
    // would then rewrite the field under the user's hands. An empty text means that no row is
    // current, and the typed name must stay.
    connect(family_list_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (syncing_ || text.isEmpty())
            return;
        family_edit_->setText(text);
        update_sample();
        update_ok();
    });
    // textEdited comes only from the user's typing, not from setText, so filling the field from
    // the list does not lead back here.
    connect(family_edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        select_family_in_list(text.trimmed());
        update_sample();
        update_ok();
    });
    // Picking 12 in the list sets the box, which brings control here; selecting row 12 again
    // happens under syncing_, so the list's handler returns at once and the circle ends.
    connect(size_spin_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int points) {
        if (syncing_)
            return;
        select_size_in_list(points);
        update_sample();
    });
    connect(size_list_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (syncing_ || text.isEmpty())
            return;
        // The sample is not touched here: a changed value fires the size box's handler, which
        // redraws it.
        size_spin_->setValue(text.toInt());
    });
    for (QCheckBox* box : {bold_check_, italic_check_, underline_check_, strike_out_check_})
        connect(box, &QCheckBox::toggled, this, [this] { update_sample(); });
    connect(colour_combo_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { update_sample(); });

    // The name field is still empty here, so set_options leaves OK disabled until set_font_name
    // puts in a name. Arial is entered even when it is not installed; in that case no row is
    // selected.
    set_options(0);
    set_font_name("Arial");
}

// The order matters: fill_families reads options_, and fill_sizes filters by the range the size
// box has by then. Narrowing the range also moves a value that lies outside it, so 9 becomes 10
// under a range of 10 to 20.
void t_font_dialog::set_options(t_options options) {
    options_ = options;
    fill_families();
    if (options_ & limit_size)
        size_spin_->setRange(min_size, max_size);
    else
        size_spin_->setRange(unlimited_min_size, unlimited_max_size);
    fill_sizes();
    // no_size and no_style hide a group, while effects shows one. A hidden group keeps its values,
    // and the getters still report them.
    size_group_->setVisible(!(options_ & no_size));
    style_group_->setVisible(!(options_ & no_style));
    effects_group_->setVisible((options_ & effects) != 0);
    update_sample();
    update_ok();
}

// Gives the families left after the filters of fill_families, in the order shown.
QStringList t_font_dialog::listed_families() const {
    QStringList result;
    for (int i = 0; i < family_list_->count(); ++i)
        result << family_list_->item(i)->text();
    return result;
}

void t_font_dialog::fill_families() {
    const QFontDatabase::WritingSystem system =
        (options_ & ansi_only) ? QFontDatabase::Latin : QFontDatabase::Any;
    QStringList families;
    for (const QString& family : QFontDatabase::families(system)) {
        // Private families are those the system keeps for its own use and does not offer for
        // choosing.
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        // The test is whether the font can be scaled, not what format its file has.
        if ((options_ & truetype_only) && !QFontDatabase::isScalable(family))
            continue;
        families << family;
    }
    families.sort(Qt::CaseInsensitive);
    // Only exact repeats go; names that differ in case both stay.
    families.removeDuplicates();
    {
        // Clearing and refilling can change the current row, and the family handler would copy
        // that row's name over what the field holds.
        const QSignalBlocker block(family_list_);
        family_list_->clear();
        family_list_->addItems(families);
    }
    // The field is left alone by the refill, so its name is looked up again. A family the new
    // filter drops stays in the field with no row selected, and OK still accepts it.
    select_family_in_list(family_edit_->text().trimmed());
}

// The blocker lasts to the end of the method, so neither the refill nor the selection changes the
// size box. With a range of 10 to 20 the rows are 10, 11, 12, 14, 16, 18 and 20.
void t_font_dialog::fill_sizes() {
    const QSignalBlocker block(size_list_);
    size_list_->clear();
    for (int points : common_sizes)
        if (points >= size_spin_->minimum() && points <= size_spin_->maximum())
            size_list_->addItem(QString::number(points));
    select_size_in_list(size_spin_->value());
}

// Moves the selection to the row with this name, or clears it when there is none, without touching
// the field. MatchFixedString compares the whole name and ignores case. syncing_ is a plain flag,
// not a counter: calling this inside another guarded stretch would lift the guard too early.
void t_font_dialog::select_family_in_list(const QString& name) {
    syncing_ = true;
    const auto found = family_list_->findItems(name, Qt::MatchFixedString);
    if (!found.isEmpty()) {
        family_list_->setCurrentItem(found.front());
        family_list_->scrollToItem(found.front());
    } else {
        family_list_->setCurrentRow(-1);
        family_list_->clearSelection();
    }
    syncing_ = false;
}

// The size counterpart of select_family_in_list: 12 selects its row, while 13 has none and clears
// the selection.
void t_font_dialog::select_size_in_list(int points) {
    syncing_ = true;
    const auto found = size_list_->findItems(QString::number(points), Qt::MatchExactly);
    if (!found.isEmpty()) {
        size_list_->setCurrentItem(found.front());
        size_list_->scrollToItem(found.front());
    } else {
        size_list_->setCurrentRow(-1);
        size_list_->clearSelection();
    }
    syncing_ = false;
}

// Any name that is not blank will do; it need not be in the list.
void t_font_dialog::update_ok() { ok_button_->setEnabled(!family_edit_->text().trimmed().isEmpty()); }

// Reads each setting afresh from the widgets, so a handler can call it whatever has changed, and
// repeated calls do no harm.
void t_font_dialog::update_sample() {
    QFont font(family_edit_->text().trimmed());
    font.setPixelSize(platform::points_to_pixels(size_spin_->value()));
    const t_font_style style = font_style();
    font.setBold((style & fs_bold) != 0);
    font.setItalic((style & fs_italic) != 0);
    font.setUnderline((style & fs_underline) != 0);
    font.setStrikeOut((style & fs_strike_out) != 0);
    sample_label_->setFont(font);
    QPalette palette = sample_label_->palette();
    // Without the effects option the user sees no colour box, so the sample uses the application's
    // text colour and not the colour the hidden box still holds.
    palette.setColor(QPalette::WindowText,
                     (options_ & effects) ? platform::to_qcolor(font_colour())
                                          : QApplication::palette().color(QPalette::WindowText));
    sample_label_->setPalette(palette);
}

// setText does not emit textEdited, so the steps of that handler are carried out here by hand.
void t_font_dialog::set_font_name(const std::string& name) {
    family_edit_->setText(QString::fromStdString(name));
    select_family_in_list(family_edit_->text().trimmed());
    update_sample();
    update_ok();
}

std::string t_font_dialog::font_name() const {
    const QString typed = family_edit_->text().trimmed();
    // Report the typeface as the list spells it when the user typed it in another case.
    const auto found = family_list_->findItems(typed, Qt::MatchFixedString);
    // With "Arial" in the list, "arial" comes back as "Arial". A name that is not listed comes
    // back as typed, without the blanks around it.
    return (found.isEmpty() ? typed : found.front()->text()).toStdString();
}

// The box pulls points into its range, so the list is matched with the value read back: asking for
// 8 under a range of 10 to 20 selects 10. The explicit call also covers an unchanged value, for
// which the box sends no signal.
void t_font_dialog::set_font_size(int points) {
    size_spin_->setValue(points);
    select_size_in_list(size_spin_->value());
}

int t_font_dialog::font_size() const { return size_spin_->value(); }

// No call to update_sample is needed, since each box that changes redraws the sample through its
// toggled signal.
void t_font_dialog::set_font_style(t_font_style style) {
    bold_check_->setChecked((style & fs_bold) != 0);
    italic_check_->setChecked((style & fs_italic) != 0);
    underline_check_->setChecked((style & fs_underline) != 0);
    strike_out_check_->setChecked((style & fs_strike_out) != 0);
}

// Builds the mask from the four boxes, the reverse of set_font_style; none checked gives 0.
t_font_style t_font_dialog::font_style() const {
    t_font_style style = 0;
    if (bold_check_->isChecked())
        style |= fs_bold;
    if (italic_check_->isChecked())
        style |= fs_italic;
    if (underline_check_->isChecked())
        style |= fs_underline;
    if (strike_out_check_->isChecked())
        style |= fs_strike_out;
    return style;
}

void t_font_dialog::set_font_colour(t_colour colour) {
    // Only the three colour bytes count. A value with something in the top byte would otherwise
    // match none of the standard colours.
    colour &= 0x00FFFFFF;
    const int standard_count = static_cast<int>(standard_colours.size());
    // An earlier custom colour sits just after the sixteen and is removed first, so there is never
    // more than one such row.
    if (colour_combo_->count() > standard_count)
        colour_combo_->removeItem(standard_count);
    int index = colour_combo_->findData(QVariant::fromValue<uint>(colour));
    if (index < 0) {
        // A colour outside the sixteen is kept as a custom entry so that OK returns it unchanged.
        colour_combo_->addItem(swatch(colour), tr("Custom"), QVariant::fromValue<uint>(colour));
        // The new row was appended after exactly sixteen others, so its index is 16. For instance,
        // 0x123456 matches no standard colour and ends up there.
        index = standard_count;
    }
    colour_combo_->setCurrentIndex(index);
}

// Reads the row's stored value, not its text, so a custom colour comes back exactly as the masked
// value that was set.
t_colour t_font_dialog::font_colour() const { return colour_combo_->currentData().toUInt(); }
