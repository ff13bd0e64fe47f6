#include "app/dialogs/graphics_form.h"

#include <algorithm>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/ok_cancel_box.h"

namespace {

constexpr int form_width = 330;
constexpr int form_min_height = 300;

}  // namespace

QString TGraphicsForm::BackBmpDialog(QWidget* parent, const QString& start_path) {
    QFileDialog dialog(parent, tr("Open"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name need not exist yet: the calendar simply shows no bitmap for it.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(tr(".bmp files (*.bmp)"));
    if (!start_path.isEmpty()) {
        const QFileInfo start(start_path);
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QFileInfo(dialog.selectedFiles().front()).absoluteFilePath();
}

TGraphicsForm::TGraphicsForm(t_display_settings& settings, QWidget* parent,
                             t_file_chooser choose_file)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      settings_(settings),
      choose_file_(choose_file ? std::move(choose_file) : t_file_chooser(BackBmpDialog)) {
    setObjectName(QStringLiteral("GraphicsForm"));
    setWindowTitle(tr("Graphics"));

    BackgroundGroupBox = new QGroupBox(tr("Background"), this);
    BackgroundGroupBox->setObjectName(QStringLiteral("BackgroundGroupBox"));
    BackgroundCheckBox = new QCheckBox(tr("Bitmapped Background"), BackgroundGroupBox);
    BackgroundCheckBox->setObjectName(QStringLiteral("BackgroundCheckBox"));
    BackgroundButton = new QPushButton(tr("Load Bitmap"), BackgroundGroupBox);
    BackgroundButton->setObjectName(QStringLiteral("BackgroundButton"));
    BackgroundButton->setAutoDefault(false);
    BackgroundLabel = new QLabel(BackgroundGroupBox);
    BackgroundLabel->setObjectName(QStringLiteral("BackgroundLabel"));
    BackgroundLabel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // A long path is cut at the group's edge instead of widening the dialog.
    BackgroundLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    BackgroundLabel->setMinimumHeight(BackgroundLabel->fontMetrics().height() + 6);
    auto* background_layout = new QGridLayout(BackgroundGroupBox);
    background_layout->addWidget(BackgroundCheckBox, 0, 0);
    background_layout->addWidget(BackgroundButton, 0, 1, Qt::AlignRight);
    background_layout->addWidget(BackgroundLabel, 1, 0, 1, 2);
    background_layout->setColumnStretch(0, 1);

    GraphicsGroupBox = new QGroupBox(tr("Graphics Level"), this);
    GraphicsGroupBox->setObjectName(QStringLiteral("GraphicsGroupBox"));
    Label1 = new QLabel(
        tr("Choose the option which results in acceptable looks and speed of "
           "operation, on your PC."),
        GraphicsGroupBox);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    MinRadioButton = new QRadioButton(tr("Minimal (Displays quickest)"), GraphicsGroupBox);
    MinRadioButton->setObjectName(QStringLiteral("MinRadioButton"));
    TwoDRadioButton = new QRadioButton(tr("2D"), GraphicsGroupBox);
    TwoDRadioButton->setObjectName(QStringLiteral("TwoDRadioButton"));
    ThreeDRadioButton =
        new QRadioButton(tr("3D (demands more from your PC)"), GraphicsGroupBox);
    ThreeDRadioButton->setObjectName(QStringLiteral("ThreeDRadioButton"));
    // The three share one parent, so Qt keeps at most one of them marked; none is marked until
    // FormShow marks the one the settings name.
    auto* graphics_layout = new QVBoxLayout(GraphicsGroupBox);
    graphics_layout->addWidget(Label1);
    graphics_layout->addSpacing(4);
    graphics_layout->addWidget(MinRadioButton);
    graphics_layout->addWidget(TwoDRadioButton);
    graphics_layout->addWidget(ThreeDRadioButton);
    for (QRadioButton* b : {MinRadioButton, TwoDRadioButton, ThreeDRadioButton})
        b->installEventFilter(this);

    // OK writes the settings before the dialog ends.
    auto* buttons = new platform::t_ok_cancel_box(this);
    Buttons = buttons;
    OKBitBtn = buttons->ok();
    BitBtn2 = buttons->cancel();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BackgroundGroupBox);
    layout->addWidget(GraphicsGroupBox);
    layout->addStretch();
    layout->addWidget(Buttons);

    // Esc reaches QDialog::reject, as the Cancel button does.
    connect(BackgroundCheckBox, &QCheckBox::toggled, this, [this] { BackgroundCheckBoxClick(); });
    connect(BackgroundButton, &QPushButton::clicked, this, [this] { BackgroundButtonClick(); });
    connect(OKBitBtn, &QPushButton::clicked, this, [this] { OKBitBtnClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(form_width, std::max(form_min_height, layout->totalHeightForWidth(form_width)));
}

bool TGraphicsForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            for (QRadioButton* b : {MinRadioButton, TwoDRadioButton, ThreeDRadioButton})
                if (b->isChecked() && b != watched) b->setFocus(reason);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TGraphicsForm::showEvent(QShowEvent* event) {
    if (!shown_ && !event->spontaneous()) {
        shown_ = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TGraphicsForm::FormShow() {
    BackgroundCheckBox->setChecked(settings_.bitmapped_background);
    // The label and the button follow the box as when it is clicked.
    BackgroundCheckBoxClick();
    MinRadioButton->setChecked(settings_.graphics_level == 0);
    TwoDRadioButton->setChecked(settings_.graphics_level == 1);
    ThreeDRadioButton->setChecked(settings_.graphics_level == 2);
}

void TGraphicsForm::BackgroundCheckBoxClick() {
    // Ticking the box again brings back the stored path, not one chosen earlier in this dialog.
    if (BackgroundCheckBox->isChecked()) {
        BackgroundLabel->setText(QString::fromStdString(settings_.background_bitmap_file));
        BackgroundButton->setEnabled(true);
    } else {
        BackgroundLabel->clear();
        BackgroundButton->setEnabled(false);
    }
    BackgroundLabel->setToolTip(BackgroundLabel->text());
}

void TGraphicsForm::BackgroundButtonClick() {
    const QString start = BackgroundLabel->text().isEmpty()
                              ? QString::fromStdString(settings_.background_bitmap_file)
                              : BackgroundLabel->text();
    const QString chosen = choose_file_(this, start);
    if (!chosen.isEmpty()) {
        BackgroundLabel->setText(chosen);
        BackgroundLabel->setToolTip(chosen);
    }
}

void TGraphicsForm::OKBitBtnClick() {
    settings_.bitmapped_background = BackgroundCheckBox->isChecked();
    // An unticked box leaves the label empty, so the stored path survives for next time. The
    // label shows the stored path as text; unless another file was chosen, the stored bytes
    // stay, also where they are no UTF-8 and the text could not give them back.
    const QString shown = BackgroundLabel->text();
    if (!shown.isEmpty() && shown != QString::fromStdString(settings_.background_bitmap_file))
        settings_.background_bitmap_file = QFile::encodeName(shown).toStdString();
    if (MinRadioButton->isChecked())
        settings_.graphics_level = 0;
    else if (TwoDRadioButton->isChecked())
        settings_.graphics_level = 1;
    else
        settings_.graphics_level = 2;
    accept();
}
