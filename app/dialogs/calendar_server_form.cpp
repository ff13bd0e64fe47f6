#include "app/dialogs/calendar_server_form.h"

#include <QCheckBox>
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

#include <utility>

#include "app/sync/password_source.h"
#include "sync/caldav_client.h"
#include "sync/sync_engine.h"

t_calendar_server_form::t_calendar_server_form(const t_sync_settings& settings, QWidget* parent,
                                               std::string held_password)
    : QDialog(parent), settings_(settings), held_password_(std::move(held_password)) {
    setObjectName(QStringLiteral("CalendarServerForm"));
    setWindowTitle(tr("Calendar Server"));
    auto* layout = new QVBoxLayout(this);
    // The dialog is never smaller than what it shows needs, at the width it has: a longer
    // report of Connect makes it taller.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(create_account_group());
    layout->addWidget(create_calendar_group());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("Buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The header just declares t_caldav_client, and the unique_ptr needs the complete type to delete
// it, so the destructor is defined here.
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
    plain_http_ = new QCheckBox(
        tr("Allow plain &http (anyone on the network can read the password)"), group);
    plain_http_->setObjectName(QStringLiteral("PlainHttpBox"));
    plain_http_->setChecked(settings_.allow_plain_http);
    plain_http_->setToolTip(
        tr("Over an address that begins with http:// the password and the messages cross the "
           "network unencrypted. Without this only https:// addresses, and http:// to this "
           "computer itself, are used."));
    form->addRow(plain_http_);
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
    // The report of Connect has a field of its own across the group: it wraps at the group's
    // width, takes as many lines as the text needs, and can be selected and copied.
    result_ = new QLabel(group);
    result_->setObjectName(QStringLiteral("ConnectResult"));
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    result_->setFrameShape(QFrame::StyledPanel);
    result_->setMargin(4);
    result_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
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
    s.allow_plain_http = plain_http_->isChecked();
    return s;
}

// Unlike the other fields the password is not trimmed, as spaces can be part of it.
std::string t_calendar_server_form::password() const { return password_->text().toStdString(); }

QString t_calendar_server_form::connect_result() const { return result_->text(); }

void t_calendar_server_form::connect_clicked() {
    const t_sync_settings s = settings();
    const QUrl server = server_address(s.server);
    if (s.server.empty() || !server.isValid() || server.host().isEmpty()) {
        show_result(tr("Enter the server's address first."));
        return;
    }
    connect_->setEnabled(false);
    show_result(tr("Asking %1...").arg(server.host()));
    // A password typed here is tried; without one, the one this run holds for the same server
    // and user (typed when it asked), then the one the syncs look up.
    if (!password_->text().isEmpty()) return discover(server, password_->text().toStdString());
    if (!held_password_.empty() && s.server == settings_.server && s.user == settings_.user)
        return discover(server, held_password_);
    QPointer<t_calendar_server_form> self(this);
    look_up_password(s, [self, server](const t_password_lookup& lookup) {
        if (!self) return;
        if (lookup.error.empty()) return self->discover(server, lookup.password);
        self->connect_->setEnabled(true);
        // Where the secret service gives nothing, the way on is the password field.
        if (lookup.from_secret_service)
            return self->show_result(tr("Not connected: enter the password above (%1).")
                                         .arg(QString::fromStdString(lookup.error)));
        self->show_result(tr("Not connected: %1").arg(QString::fromStdString(lookup.error)));
    });
}

void t_calendar_server_form::show_result(const QString& text) {
    result_->setText(text);
    fit_result();
    // A new report takes the height it needs, more or less than the one before.
    if (isVisible()) fit_height();
}

void t_calendar_server_form::fit_height() {
    if (height() != minimumSizeHint().height()) resize(width(), minimumSizeHint().height());
}

void t_calendar_server_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first layout guesses the report's lines before it knows its width: once shown, the
    // dialog is as tall as the report takes at the width it has.
    fit_result();
    fit_height();
}

void t_calendar_server_form::fit_result() {
    // Layouts do not grow a window for a label's wrapped lines on their own: the field asks for
    // the height its text takes at its width, and the dialog's least size follows.
    // A label counts its least height into its height for a width, so the least height is
    // taken off while it is worked out.
    const int before = result_->minimumHeight();
    result_->setMinimumHeight(0);
    const int needed = result_->heightForWidth(result_->width());
    result_->setMinimumHeight(needed > 0 ? needed : before);
    if (needed > 0 && needed != before)
        if (QLayout* l = layout()) l->activate();
}

void t_calendar_server_form::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    fit_result();
}

void t_calendar_server_form::discover(const QUrl& server, const std::string& password) {
    const t_sync_account account = sync_account(settings());
    client_ = std::make_unique<t_caldav_client>(
        t_caldav_account{server, account.user, password, account.allow_plain_http},
        account.limits);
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
    // A free function has no tr of its own, so the texts use the form's translation context.
    dialog.setWindowTitle(t_calendar_server_form::tr("Calendar Server Password"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setLabelText(why + QStringLiteral("\n\n") + t_calendar_server_form::tr("Password:"));
    // The reason takes as many lines as it needs at a width that suits a password.
    if (auto* label = dialog.findChild<QLabel*>()) label->setWordWrap(true);
    dialog.setMinimumWidth(420);
    // The runner has to return after the dialog is finished, since the result and the text are
    // read straight away. OK with nothing typed gives an empty string, which differs from the
    // nullopt of Cancel.
    if (run(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}
