#include "app/dialogs/calendar_server_form.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

#include "app/sync/password_source.h"
#include "sync/caldav_client.h"
#include "sync/sync_engine.h"

t_calendar_server_form::t_calendar_server_form(const t_sync_settings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("CalendarServerForm"));
    setWindowTitle(tr("Calendar Server"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(create_account_group());
    layout->addWidget(create_calendar_group());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("Buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

t_calendar_server_form::~t_calendar_server_form() = default;

QWidget* t_calendar_server_form::create_account_group() {
    auto* group = new QGroupBox(tr("Account"), this);
    auto* form = new QFormLayout(group);
    server_ = new QLineEdit(QString::fromStdString(settings_.server), group);
    server_->setObjectName(QStringLiteral("ServerEdit"));
    server_->setPlaceholderText(QStringLiteral("https://dav.example.org/"));
    server_->setMinimumWidth(320);
    user_ = new QLineEdit(QString::fromStdString(settings_.user), group);
    user_->setObjectName(QStringLiteral("UserEdit"));
    password_ = new QLineEdit(group);
    password_->setObjectName(QStringLiteral("PasswordEdit"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText(settings_.password_command.empty()
                                      ? tr("kept by the desktop's secret service")
                                      : tr("from the password command"));
    form->addRow(tr("&Server address:"), server_);
    form->addRow(tr("&User name:"), user_);
    form->addRow(tr("&Password:"), password_);
    return group;
}

QWidget* t_calendar_server_form::create_calendar_group() {
    auto* group = new QGroupBox(tr("Calendar"), this);
    auto* form = new QFormLayout(group);
    calendar_ = new QComboBox(group);
    calendar_->setObjectName(QStringLiteral("CalendarBox"));
    calendar_->setEditable(true);
    calendar_->setEditText(QString::fromStdString(
        settings_.calendar.empty() ? default_calendar_name : settings_.calendar));
    connect_ = new QPushButton(tr("&Connect"), group);
    connect_->setObjectName(QStringLiteral("ConnectButton"));
    connect(connect_, &QPushButton::clicked, this, &t_calendar_server_form::connect_clicked);
    auto* row = new QHBoxLayout;
    row->addWidget(calendar_, 1);
    row->addWidget(connect_);
    auto* label = new QLabel(tr("C&alendar:"), group);
    label->setBuddy(calendar_);
    // The box's text line, where the keyboard is while a name is typed, is the same field.
    calendar_->lineEdit()->setAccessibleName(tr("Calendar"));
    form->addRow(label, row);
    interval_ = new QSpinBox(group);
    interval_->setObjectName(QStringLiteral("IntervalBox"));
    interval_->setRange(0, 1440);
    interval_->setValue(settings_.interval);
    interval_->setSuffix(tr(" min"));
    interval_->setSpecialValueText(tr("only when asked"));
    form->addRow(tr("Sync &every:"), interval_);
    result_ = new QLabel(group);
    result_->setObjectName(QStringLiteral("ConnectResult"));
    result_->setWordWrap(true);
    result_->setText(tr("Connect asks the server which calendars it has."));
    form->addRow(result_);
    return group;
}

t_sync_settings t_calendar_server_form::settings() const {
    t_sync_settings s = settings_;
    s.server = server_->text().trimmed().toStdString();
    s.user = user_->text().trimmed().toStdString();
    const std::string calendar = calendar_->currentText().trimmed().toStdString();
    s.calendar = calendar == default_calendar_name ? std::string() : calendar;
    s.interval = interval_->value();
    return s;
}

std::string t_calendar_server_form::password() const { return password_->text().toStdString(); }

QString t_calendar_server_form::connect_result() const { return result_->text(); }

void t_calendar_server_form::connect_clicked() {
    const QUrl server = QUrl::fromUserInput(server_->text().trimmed());
    if (!server.isValid() || server.host().isEmpty()) {
        show_result(tr("Enter the server's address first."));
        return;
    }
    connect_->setEnabled(false);
    show_result(tr("Asking %1...").arg(server.host()));
    // A password typed here is tried; without one, the one the syncs use.
    if (!password_->text().isEmpty()) return discover(server, password_->text().toStdString());
    QPointer<t_calendar_server_form> self(this);
    find_password(settings(), [self, server](const std::string& p, const std::string& error) {
        if (!self) return;
        if (!error.empty()) {
            self->connect_->setEnabled(true);
            return self->show_result(tr("Not connected: %1").arg(QString::fromStdString(error)));
        }
        self->discover(server, p);
    });
}

void t_calendar_server_form::show_result(const QString& text) {
    result_->setText(text);
    // A longer text takes more lines: the dialog grows to show them.
    adjustSize();
}

void t_calendar_server_form::discover(const QUrl& server, const std::string& password) {
    client_ = std::make_unique<t_caldav_client>(
        t_caldav_account{server, user_->text().trimmed().toStdString(), password});
    client_->discover(
        [this](const t_discovery& d) {
            connect_->setEnabled(true);
            const QString current = calendar_->currentText();
            calendar_->clear();
            for (const t_calendar_info& c : d.calendars)
                calendar_->addItem(QString::fromStdString(c.name), c.url.toString());
            calendar_->setEditText(current);
            if (d.calendars.empty())
                show_result(tr("Connected. The server has no calendar for events yet; the "
                                    "first sync makes one named \"%1\".")
                                     .arg(QString::fromLatin1(default_calendar_name)));
            else {
                QStringList names;
                for (const t_calendar_info& c : d.calendars)
                    names << QStringLiteral("\"%1\"").arg(QString::fromStdString(c.name));
                show_result(tr("Connected. Calendars for events on the server: %1.")
                                     .arg(names.join(QStringLiteral(", "))));
            }
        },
        [this](const std::string& reason) {
            connect_->setEnabled(true);
            show_result(tr("Not connected: %1").arg(QString::fromStdString(reason)));
        });
}

std::optional<std::string> ask_server_password(QWidget* parent, const t_modal_runner& run,
                                               const QString& why) {
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ServerPasswordForm"));
    dialog.setWindowTitle(t_calendar_server_form::tr("Calendar Server Password"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setLabelText(why + QStringLiteral("\n\n") + t_calendar_server_form::tr("Password:"));
    // The reason takes as many lines as it needs at a width that suits a password.
    if (auto* label = dialog.findChild<QLabel*>()) label->setWordWrap(true);
    dialog.setMinimumWidth(420);
    if (run(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}
