#pragma once

#include <string>

#include <QDialog>

#include "model/display_settings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

// The program's font dialog: typeface, size, style, effects and colour. One instance lives as
// long as the main window and keeps whatever the user last chose; each command sets the options
// it wants and presets the values it is about to change.
//
// Child widgets carry object names for tests: "FamilyEdit", "FamilyList", "SizeGroup",
// "SizeSpin", "SizeList", "StyleGroup", "BoldCheck", "ItalicCheck", "EffectsGroup",
// "UnderlineCheck", "StrikeOutCheck", "ColourCombo", "SampleLabel", "OKButton", "CancelButton".
class t_font_dialog : public QDialog {
    Q_OBJECT

public:
    using t_options = unsigned;
    static constexpr t_options ansi_only = 1;      // typefaces that cover the Latin writing system
    static constexpr t_options truetype_only = 2;  // scalable typefaces only
    static constexpr t_options effects = 4;        // colour, underline and strike-out shown
    static constexpr t_options no_size = 8;        // size box hidden
    static constexpr t_options no_style = 16;      // bold and italic hidden
    static constexpr t_options limit_size = 32;    // sizes held to min_size..max_size

    static constexpr int min_size = 5;
    static constexpr int max_size = 18;

    explicit t_font_dialog(QWidget* parent = nullptr);

    // Rebuilds the typeface list and shows or hides the boxes; the chosen values are kept
    // (a size outside the limits is brought inside them).
    void set_options(t_options options);
    t_options options() const { return options_; }

    void set_font_name(const std::string& name);
    std::string font_name() const;

    void set_font_size(int points);
    int font_size() const;

    // fs_bold, fs_italic, fs_underline, fs_strike_out.
    void set_font_style(t_font_style style);
    t_font_style font_style() const;

    void set_font_colour(t_colour colour);
    t_colour font_colour() const;

    // The typefaces the list offers under the current options.
    QStringList listed_families() const;

private:
    void fill_families();
    void fill_sizes();
    void update_sample();
    void select_family_in_list(const QString& name);
    void select_size_in_list(int points);
    void update_ok();

    t_options options_ = 0;
    QLineEdit* family_edit_ = nullptr;
    QListWidget* family_list_ = nullptr;
    QGroupBox* size_group_ = nullptr;
    QSpinBox* size_spin_ = nullptr;
    QListWidget* size_list_ = nullptr;
    QGroupBox* style_group_ = nullptr;
    QCheckBox* bold_check_ = nullptr;
    QCheckBox* italic_check_ = nullptr;
    QGroupBox* effects_group_ = nullptr;
    QCheckBox* underline_check_ = nullptr;
    QCheckBox* strike_out_check_ = nullptr;
    QComboBox* colour_combo_ = nullptr;
    QLabel* sample_label_ = nullptr;
    QPushButton* ok_button_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
    bool syncing_ = false;
};
