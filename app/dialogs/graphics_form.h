#pragma once

#include <functional>

#include <QDialog>
#include <QString>

#include "model/display_settings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QDialogButtonBox;
class QPushButton;
class QRadioButton;

// The Graphics dialog: bitmapped background on or off, the bitmap file and the graphics level.
// It is made for one run of the command and works directly on the settings it is given; only
// OKBitBtnClick writes to them. The controls keep the names they have on the form so that the
// handlers below read as the rules they carry out.
class TGraphicsForm : public QDialog {
    Q_OBJECT

public:
    // Asks for a bitmap file; returns its full path, or an empty text when the user cancels.
    using t_file_chooser = std::function<QString(QWidget* parent, const QString& start_path)>;

    // The production chooser: a file-open dialog filtered to ".bmp files (*.bmp)".
    static QString BackBmpDialog(QWidget* parent, const QString& start_path);

    explicit TGraphicsForm(t_display_settings& settings, QWidget* parent = nullptr,
                           t_file_chooser choose_file = BackBmpDialog);

    void FormShow();
    void BackgroundCheckBoxClick();
    void BackgroundButtonClick();
    void OKBitBtnClick();

    QGroupBox* BackgroundGroupBox = nullptr;
    QCheckBox* BackgroundCheckBox = nullptr;
    QPushButton* BackgroundButton = nullptr;
    QLabel* BackgroundLabel = nullptr;
    QGroupBox* GraphicsGroupBox = nullptr;
    QLabel* Label1 = nullptr;
    QRadioButton* MinRadioButton = nullptr;
    QRadioButton* TwoDRadioButton = nullptr;
    QRadioButton* ThreeDRadioButton = nullptr;
    QPushButton* OKBitBtn = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QDialogButtonBox* Buttons = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // Tab into the graphics levels lands on the one that is marked, as the arrow keys then
    // move from it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    t_display_settings& settings_;
    t_file_chooser choose_file_;
    bool shown_ = false;
};
