// Compares two pictures pixel for pixel and prints how many pixels differ, as ImageMagick's
// "compare -metric AE" counts them. Exits 0 when the pictures are identical, 1 when they
// differ and 2 when one cannot be read.

#include <cstdio>

#include <utility>

#include <QImage>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: vellamoor-png-diff A.png B.png\n", stderr);
        return 2;
    }
    QImage a(QString::fromLocal8Bit(argv[1]));
    QImage b(QString::fromLocal8Bit(argv[2]));
    for (const auto& [image, name] : {std::pair{&a, argv[1]}, std::pair{&b, argv[2]}}) {
        if (image->isNull()) {
            std::fprintf(stderr, "vellamoor-png-diff: cannot read \"%s\"\n", name);
            return 2;
        }
    }
    if (a.size() != b.size()) {
        std::printf("differing pixels: all (%dx%d against %dx%d)\n", a.width(), a.height(),
                    b.width(), b.height());
        return 1;
    }
    a = a.convertToFormat(QImage::Format_ARGB32);
    b = b.convertToFormat(QImage::Format_ARGB32);
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (ra[x] != rb[x]) ++differing;
    }
    std::printf("differing pixels: %ld\n", differing);
    return differing == 0 ? 0 : 1;
}
