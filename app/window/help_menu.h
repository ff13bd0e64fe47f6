#pragma once

#include <QObject>
#include <QString>

class QWidget;
struct t_program_files;
class t_window_dialogs;
class t_window_services;

// The commands of the Help menu: the tutorial and the index of the help file, and About.
class t_help_menu : public QObject {
    Q_OBJECT
public:
    t_help_menu(QWidget& window, const t_program_files& files, t_window_services& services,
                t_window_dialogs& dialogs);

    void TutorialItmClick();
    void IndexItmClick();
    void AboutItmClick();

private:
    // The help file at a keyword's topic, or at its index when keyword is empty.
    void show_help(const QString& keyword);

    QWidget& window_;
    const t_program_files& files_;
    t_window_services& services_;
    t_window_dialogs& dialogs_;
};
