#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QDialog>

#include "app/dialogs/option_commands.h"
#include "app/sync/sync_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QUrl;
class t_caldav_client;

// Options > Calendar Server: the server's address, the user name and password, whether the
// password may go over plain http, the calendar (chosen from those the server offers once
// Connect has asked it), and how often to sync. Connect reports what it found, or why it found
// nothing, without blocking the window; the report takes as many lines as it needs.
class t_calendar_server_form : public QDialog {
    Q_OBJECT
public:
    // held_password: the password the run already holds for the server and user of settings
    // (typed at its question), which Connect uses when the password field is left empty.
    t_calendar_server_form(const t_sync_settings& settings, QWidget* parent = nullptr,
                           std::string held_password = {});
    ~t_calendar_server_form() override;

    // The settings as the dialog holds them (the password command is kept as it was).
    t_sync_settings settings() const;
    // The password typed; empty when none was.
    std::string password() const;
    // What Connect found, as the dialog shows it.
    QString connect_result() const;

private:
    QWidget* create_account_group();
    QWidget* create_calendar_group();
    void connect_clicked();
    void discover(const QUrl& server, const std::string& password);
    void show_result(const QString& text);
    void fit_result();
    void fit_height();
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    t_sync_settings settings_;
    std::string held_password_;
    QLineEdit* server_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QCheckBox* plain_http_ = nullptr;
    QComboBox* calendar_ = nullptr;
    QSpinBox* interval_ = nullptr;
    QPushButton* connect_ = nullptr;
    QLabel* result_ = nullptr;
    std::unique_ptr<t_caldav_client> client_;
};

// Asks for the calendar server's password in a small dialog of its own, the input masked; why
// says why it is asked. The dialog runs through run; nothing for Cancel.
std::optional<std::string> ask_server_password(QWidget* parent, const t_modal_runner& run,
                                               const QString& why);
