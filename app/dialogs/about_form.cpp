/*
 * Draws the program icon in code and builds the About dialog, whose widgets sit at fixed pixel
 * positions instead of in a layout. program_icon takes the shipped picture and falls back on
 * draw_program_icon; the constructor uses the resulting icon both for the window and for the
 * picture at the lower right. The small helpers at the top make the fonts, labels, frames and tick
 * that the constructor places. OK and reject both end in accept, so the dialog has a single
 * result.
 */
#include "app/dialogs/about_form.h"

#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

#include "platform/native_path.h"
#include "program_version_number.h"

namespace {

// Puts the blank before each character except the first, so "1.02" gives "1 . 0 2" with none at
// the end, and empty text stays empty. It goes byte by byte, so the text has to be ASCII: a
// multi-byte UTF-8 character would be torn apart.
std::string spaced(const std::string& s) {
    std::string out;
    for (const char c : s) {
        if (!out.empty()) out += ' ';
        out += c;
    }
    return out;
}

}  // namespace

std::string spaced_version_text(const std::string& version) {
    return spaced("Version") + "    " + spaced(version);
}

namespace {

const QColor icon_aqua(0, 255, 255);
const QColor icon_teal(0, 128, 128);
const QColor icon_yellow(255, 255, 0);
const QColor icon_olive(128, 128, 0);
const QColor icon_silver(192, 192, 192);
const QColor icon_red(255, 0, 0);

// One calendar block as the 2D look draws it: a yellow rounded body with a silver title band.
void draw_icon_block(QPainter& p, const QRectF& r, double radius, double band) {
    QPainterPath body;
    body.addRoundedRect(r, radius, radius);
    p.setPen(QPen(icon_olive, 1.2));
    p.setBrush(icon_yellow);
    p.drawPath(body);
    // The clip gives the square band the body's rounded upper corners. It has to be gone before
    // the outline is drawn, or the outer half of that stroke would be cut off.
    p.save();
    p.setClipPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(icon_silver);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), band));
    p.restore();
    // The band covered the inner half of the first outline, so the outline is drawn again.
    // restore() brought the yellow brush back, and without NoBrush this pass would paint over the
    // band.
    p.setPen(QPen(icon_olive, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
}

// Sizes are in pixels, not points, because the labels have fixed pixel rectangles that do not grow
// with the screen's resolution.
QFont arial_px(int pixels, bool bold = false, bool italic = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// The OK button's glyph: a green tick.
QIcon check_mark_glyph() {
    QPixmap pm(18, 18);
    // A new pixmap has undefined contents, so it is cleared before the tick is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 128, 0), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3, 10), QPointF(7, 14), QPointF(15, 4)}));
    return QIcon(pm);
}

// The parent owns the label, and r is in the parent's coordinates. align gives only the horizontal
// part; the text is kept at the top of r.
QLabel* make_label(QWidget* parent, const char* name, const QString& text, const QRect& r,
                   Qt::Alignment align) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(r);
    label->setAlignment(align | Qt::AlignTop);
    return label;
}

QFrame* make_bevel(QWidget* parent, const char* name, const QRect& r) {
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(QString::fromLatin1(name));
    bevel->setGeometry(r);
    bevel->setFrameShape(QFrame::Panel);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setLineWidth(1);
    return bevel;
}

}  // namespace

QImage draw_program_icon(int size) {
    // A size of zero or less would give a null image, which cannot be painted on.
    if (size < 1) size = 1;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing is laid out on a 64-unit square and scaled to the size asked for.
    p.scale(size / 64.0, size / 64.0);

    QPainterPath ground;
    // The outline is 2 units wide and centred on the path, so from 1 to 63 it just reaches the
    // edges at 0 and 64.
    ground.addRoundedRect(QRectF(1, 1, 62, 62), 12, 12);
    p.setPen(QPen(icon_teal, 2.0));
    p.setBrush(icon_aqua);
    p.drawPath(ground);

    draw_icon_block(p, QRectF(8, 8, 48, 48), 6, 9);
    const double cell = 19;
    const double gap = 3;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            // Cells step by 19 + 3 = 22 units: the left edges are 11.5 and 33.5, the tops 19 and
            // 41.
            const QRectF r(11.5 + col * (cell + gap), 20 + row * (cell + gap) - 1, cell, cell - 2);
            draw_icon_block(p, r, 3, 5);
        }
    }
    // The red mark stands for the block that holds the present moment.
    p.setPen(QPen(QColor(128, 0, 0), 1.0));
    // Drawn after the cells so that it lies on top of the lower right one, which spans 33.5 to
    // 52.5 across and 41 to 58 down.
    p.setBrush(icon_red);
    p.drawRoundedRect(QRectF(40, 44, 8, 6), 1.5, 1.5);
    p.setPen(QPen(icon_red, 2.0, Qt::SolidLine, Qt::RoundCap));
    // The large block's band runs from 8 to 17, so 12.5 is its middle.
    p.drawLine(QPointF(20, 12.5), QPointF(44, 12.5));
    p.end();
    return image;
}

QIcon program_icon(const std::string& shipped_dir) {
    QPixmap pm;
    // The name is appended as it is, which is why shipped_dir must end with the separator.
    if (pm.load(platform::qt_file_path(shipped_dir + "vellamoor.png")) && !pm.isNull())
        return QIcon(pm);
    return QIcon(QPixmap::fromImage(draw_program_icon(64)));
}

TAboutForm::TAboutForm(const std::string& shipped_dir, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(tr("About"));
    // This replaces the whole set of flags, so Qt::Dialog is named again. It comes before the
    // dialog is shown, since changing the flags of a visible window hides it.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowContextHelpButtonHint);
    setFixedSize(252, 275);
    setSizeGripEnabled(false);
    // Children without a font of their own, such as CreditLabel, inherit this one.
    QFont window_font(QStringLiteral("MS Sans Serif"));
    window_font.setPixelSize(11);
    setFont(window_font);
    const QIcon icon = program_icon(shipped_dir);
    setWindowIcon(icon);

    MainGroupBox = new QGroupBox(this);
    MainGroupBox->setObjectName(QStringLiteral("MainGroupBox"));
    MainGroupBox->setGeometry(0, 0, 251, 219);

    ProductLabel = make_label(MainGroupBox, "ProductLabel", QStringLiteral("Vellamoor"),
                              QRect(45, 14, 157, 45), Qt::AlignHCenter);
    ProductLabel->setFont(arial_px(28, true, true));

    VersionLabel = make_label(MainGroupBox, "VersionLabel",
                              QString::fromStdString(spaced_version_text(VELLAMOOR_VERSION)),
                              QRect(56, 42, 125, 16), Qt::AlignLeft);
    VersionLabel->setFont(arial_px(13));

    // Made before CreditLabel, which lies inside it: later siblings are stacked above earlier
    // ones.
    CreditBevel = make_bevel(MainGroupBox, "CreditBevel", QRect(56, 68, 137, 65));

    CreditLabel = make_label(MainGroupBox, "CreditLabel",
                             tr("Written by the\nVellamoor team"),
                             QRect(70, 79, 109, 47), Qt::AlignHCenter);
    CreditLabel->setWordWrap(true);

    WebLabel = make_label(MainGroupBox, "WebLabel", QStringLiteral("https://vellamoor.example.org"),
                          QRect(3, 160, 242, 14), Qt::AlignHCenter);
    WebLabel->setFont(arial_px(12));

    MailLabel = make_label(MainGroupBox, "MailLabel", QStringLiteral("vellamoor@example.org"),
                           QRect(47, 180, 157, 15), Qt::AlignLeft);
    MailLabel->setFont(arial_px(12));

    IconBevel = make_bevel(this, "IconBevel", QRect(192, 224, 57, 49));

    AboutIcon = new QLabel(this);
    AboutIcon->setObjectName(QStringLiteral("AboutIcon"));
    AboutIcon->setGeometry(206, 234, 30, 30);
    // The label shrinks the 64-pixel picture to its own 30 by 30 pixels.
    AboutIcon->setScaledContents(true);
    AboutIcon->setPixmap(icon.pixmap(64, 64));

    OKBitBtn = new QPushButton(check_mark_glyph(), tr("&OK"), this);
    OKBitBtn->setObjectName(QStringLiteral("OKBitBtn"));
    OKBitBtn->setGeometry(2, 224, 57, 49);
    OKBitBtn->setFont(arial_px(12));
    OKBitBtn->setIconSize(QSize(18, 18));
    OKBitBtn->setDefault(true);
    OKBitBtn->setAutoDefault(true);
    OKBitBtn->setFocus();
    connect(OKBitBtn, &QPushButton::clicked, this, &QDialog::accept);
}

// QDialog calls reject for Esc and for a close request, so this one override covers both.
void TAboutForm::reject() { accept(); }
