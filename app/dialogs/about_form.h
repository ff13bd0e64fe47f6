#pragma once

#include <string>

#include <QDialog>
#include <QIcon>
#include <QImage>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

// The program icon drawn at size x size pixels: nested rounded blocks in yellow and silver on
// aqua, with the red mark of the present. The committed vellamoor.png is this drawing at 64, and
// the icons under share/icons/hicolor/ are it at their sizes.
QImage draw_program_icon(int size);

// The sizes at which a system install gives the desktop's icon theme the drawing, as
// share/icons/hicolor/<size>x<size>/apps/<desktop id>.png.
inline constexpr int desktop_icon_sizes[] = {16, 32, 48, 64, 128, 256};

// The icon of the main window and the About box: "vellamoor.png" from shipped_dir, the folder of
// the files the program ships (ending with the path separator), or the drawing above when that
// file is missing or unreadable.
QIcon program_icon(const std::string& shipped_dir);

// The version as the About box spells it out: "V e r s i o n    1 . 0 2", every character
// followed by a blank but the last, four blanks before the number.
std::string spaced_version_text(const std::string& version);

// The About box. All texts are fixed; OK, Enter, Esc and the close box all close it with the
// Accepted result.
class TAboutForm : public QDialog {
    Q_OBJECT

public:
    explicit TAboutForm(const std::string& shipped_dir, QWidget* parent = nullptr);

    // Esc and the close box press OK rather than cancelling.
    void reject() override;

private:
    QGroupBox* MainGroupBox;
    QLabel* ProductLabel;
    QLabel* VersionLabel;
    QFrame* CreditBevel;
    QLabel* CreditLabel;
    QLabel* WebLabel;
    QLabel* MailLabel;
    QFrame* IconBevel;
    QLabel* AboutIcon;
    QPushButton* OKBitBtn;
};
