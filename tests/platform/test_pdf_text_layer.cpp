#include "platform/pdf_text_layer.h"

#include <string>

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include "tests/pdf_tools.h"
#include "tests/test_support.h"

namespace {

using platform::t_pdf_layer_error;
using platform::t_pdf_text_layer;
using test_support::temp_dir;
using test_support::write_file;

constexpr int resolution = 1200;

QPageLayout a4() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                       QPageLayout::Point);
}

// A PDF as Qt's writer writes it, with pages that hold a shape each and, on the first, a text
// of its own.
QByteArray qt_pdf(int pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(resolution);
    writer.setPageLayout(a4());
    QPainter p(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0) writer.newPage();
        p.fillRect(QRect(100, 100, 2000, 1000), Qt::yellow);
        if (i == 0) p.drawText(QPoint(200, 3000), QStringLiteral("Written by Qt"));
    }
    p.end();
    return bytes;
}

// Adds a word at (left, baseline) in dots, one cluster a character (a surrogate pair as one).
void add_word(t_pdf_text_layer& layer, const QString& word, qreal left, qreal baseline) {
    for (qsizetype i = 0; i < word.size(); ++i) {
        const qsizetype n = word[i].isHighSurrogate() ? 2 : 1;
        layer.add(word.mid(i, n), left, left + 100, baseline, 150);
        left += 100;
        i += n - 1;
    }
}

std::string pdf_file(const temp_dir& dir, const QByteArray& bytes) {
    const std::string path = dir.file("layer.pdf");
    write_file(path, bytes.toStdString());
    return path;
}

// The layer's characters are what a reader finds, on their pages: emoji, Arabic letters as
// written, and more distinct clusters than one font of codes holds; what Qt wrote stays as it
// was, at the start of the file.
TEST(PdfTextLayer, AReaderFindsTheLayersCharactersAsWritten) {
    const QByteArray written = qt_pdf(2);
    t_pdf_text_layer layer;
    add_word(layer, QString::fromUtf8("Party\xF0\x9F\x98\x80"), 300, 4000);
    // Arabic as a writer puts glyphs: from left to right, so the word's end comes first.
    const QString arabic = QString::fromUtf8("\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7");
    QString visual;
    for (qsizetype i = arabic.size() - 1; i >= 0; --i) visual += arabic[i];
    add_word(layer, visual, 300, 5000);
    layer.next_page();
    QString many;
    for (int i = 0; i < 300; ++i) many += QChar(0x4E00 + i);
    add_word(layer, many.left(40), 300, 4000);
    add_word(layer, many.mid(40, 40), 300, 4500);
    for (int row = 2; row < 8; ++row) add_word(layer, many.mid(row * 40, 40), 300, 4000 + row * 500);
    ASSERT_FALSE(layer.empty());

    const QByteArray with = layer.applied_to(written, a4(), resolution);
    EXPECT_TRUE(with.startsWith(written));
    const temp_dir dir;
    const std::string path = pdf_file(dir, with);
    EXPECT_EQ(pdf_tools::info(path)["Pages"], "2");
    const std::string text = pdf_tools::text(path);
    for (const QString& want :
         {QString::fromUtf8("Party\xF0\x9F\x98\x80"), arabic, QStringLiteral("Written by Qt"),
          many.left(40), many.mid(240, 40), many.mid(280)})
        EXPECT_NE(text.find(want.toStdString()), std::string::npos) << want.toStdString() << " in\n"
                                                                    << text;
    // The page is drawn as before: the layer shows nothing.
    const QImage page = pdf_tools::first_page(path, 72);
    const QImage before = pdf_tools::first_page(pdf_file(dir, written), 72);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page, before);
}

TEST(PdfTextLayer, AnEmptyLayerChangesNothingAndAForeignFileIsRefused) {
    const QByteArray written = qt_pdf(1);
    EXPECT_EQ(t_pdf_text_layer().applied_to(written, a4(), resolution), written);
    t_pdf_text_layer layer;
    layer.add(QStringLiteral("x"), 0, 10, 10, 10);
    for (const QByteArray& foreign :
         {QByteArray("not a PDF at all"), QByteArray("%PDF-1.4\nstartxref\n999999\n%%EOF\n"),
          written.left(written.size() / 2)}) {
        EXPECT_THROW(layer.applied_to(foreign, a4(), resolution), t_pdf_layer_error);
    }
    // A layer for a page the file does not have.
    layer.next_page();
    layer.add(QStringLiteral("y"), 0, 10, 10, 10);
    EXPECT_THROW(layer.applied_to(written, a4(), resolution), t_pdf_layer_error);
}

}  // namespace
