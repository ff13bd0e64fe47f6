// Writes the program's drawn files: the jade background "jade.bmp" and the icon "vellamoor.png"
// into a directory, and with a second directory the icon at each size of the desktop's icon
// theme, as <size>x<size>/apps/<desktop id>.png under it.
//
//   make_assets <directory> [<icon theme directory>]
//
// The output is deterministic, so running it again over assets/ changes nothing.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include "app/dialogs/about_form.h"
#include "app/settings/program_files.h"

namespace {

constexpr int jade_width = 128;
constexpr int jade_height = 128;
constexpr double pi = 3.14159265358979323846;

std::uint32_t hash2(int x, int y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

double lattice(int x, int y, int period, std::uint32_t seed) {
    // Lattice points wrap at the period, which is what makes the texture tile without seams.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return (hash2(x, y, seed) & 0xFFFFFF) / double(0xFFFFFF);
}

double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Value noise in [0, 1] at (u, v), with u and v in tile units (0..1 spans the tile) and `period`
// lattice cells across the tile.
double value_noise(double u, double v, int period, std::uint32_t seed) {
    const double x = u * period;
    const double y = v * period;
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    const double fx = fade(x - ix);
    const double fy = fade(y - iy);
    const double a = lattice(ix, iy, period, seed);
    const double b = lattice(ix + 1, iy, period, seed);
    const double c = lattice(ix, iy + 1, period, seed);
    const double d = lattice(ix + 1, iy + 1, period, seed);
    const double top = a + (b - a) * fx;
    const double bottom = c + (d - c) * fx;
    return top + (bottom - top) * fy;
}

// Fractal sum of octaves whose periods double, so every octave wraps with the tile.
double fbm(double u, double v, int base_period, int octaves, std::uint32_t seed) {
    double sum = 0, amplitude = 1, total = 0;
    int period = base_period;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * value_noise(u, v, period, seed + 101u * o);
        total += amplitude;
        amplitude *= 0.5;
        period *= 2;
    }
    return sum / total;
}

struct rgb {
    double r, g, b;
};

rgb mix(const rgb& a, const rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

double clamp01(double t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

double smooth(double edge0, double edge1, double t) {
    t = clamp01((t - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// A polished jade: deep green body with cloudy lighter patches and a few pale veins.
QImage make_jade() {
    QImage image(jade_width, jade_height, QImage::Format_RGB888);
    const rgb deep{22, 78, 50};
    const rgb body{44, 122, 80};
    const rgb cloud{104, 170, 122};
    const rgb vein{186, 226, 196};
    for (int y = 0; y < jade_height; ++y) {
        for (int x = 0; x < jade_width; ++x) {
            const double u = double(x) / jade_width;
            const double v = double(y) / jade_height;
            const double warp = fbm(u, v, 4, 4, 7u);
            const double patches = fbm(u, v, 2, 5, 31u);
            // The vein waves have whole numbers of periods across the tile in both directions.
            const double wave1 = std::sin(2 * pi * (1 * u + 2 * v) + 7.0 * warp);
            const double wave2 = std::sin(2 * pi * (3 * u - 1 * v) + 9.0 * fbm(u, v, 4, 3, 53u));
            const double vein1 = std::pow(1.0 - std::fabs(wave1), 10.0);
            const double vein2 = std::pow(1.0 - std::fabs(wave2), 16.0) * 0.6;
            const double grain = (hash2(x, y, 97u) & 0xFF) / 255.0 - 0.5;

            rgb c = mix(deep, body, smooth(0.25, 0.6, patches));
            c = mix(c, cloud, smooth(0.55, 0.85, patches) * 0.8);
            c = mix(c, vein, clamp01(vein1 + vein2) * 0.75);
            const double shade = 1.0 + 0.05 * grain;
            uchar* px = image.scanLine(y) + 3 * x;
            px[0] = static_cast<uchar>(std::lround(clamp01(c.r * shade / 255.0) * 255));
            px[1] = static_cast<uchar>(std::lround(clamp01(c.g * shade / 255.0) * 255));
            px[2] = static_cast<uchar>(std::lround(clamp01(c.b * shade / 255.0) * 255));
        }
    }
    return image;
}

void put16(std::vector<char>& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::vector<char>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// An uncompressed 24-bit Windows bitmap, rows bottom-up, each padded to four bytes.
bool write_bmp24(const QImage& image, const std::string& path) {
    const int w = image.width();
    const int h = image.height();
    const std::uint32_t row_bytes = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
    const std::uint32_t pixel_bytes = row_bytes * static_cast<std::uint32_t>(h);
    const std::uint32_t offset = 14 + 40;
    std::vector<char> out;
    out.reserve(offset + pixel_bytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + pixel_bytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(w));
    put32(out, static_cast<std::uint32_t>(h));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, pixel_bytes);
    put32(out, 3780);  // 96 dots per inch
    put32(out, 3780);
    put32(out, 0);
    put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            out.push_back(static_cast<char>(line[3 * x + 2]));
            out.push_back(static_cast<char>(line[3 * x + 1]));
            out.push_back(static_cast<char>(line[3 * x + 0]));
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(w) * 3; pad < row_bytes; ++pad)
            out.push_back(0);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    file.close();
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_assets <directory> [<icon theme directory>]\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const auto folder = [](std::string dir) {
        if (!dir.empty() && dir.back() != '/') dir += '/';
        return dir;
    };
    const std::string dir = folder(argv[1]);

    const std::string bmp_path = dir + "jade.bmp";
    if (!write_bmp24(make_jade(), bmp_path)) {
        std::fprintf(stderr, "make_assets: cannot write %s\n", bmp_path.c_str());
        return 1;
    }
    const std::string png_path = dir + "vellamoor.png";
    if (!draw_program_icon(64).save(QString::fromStdString(png_path), "PNG")) {
        std::fprintf(stderr, "make_assets: cannot write %s\n", png_path.c_str());
        return 1;
    }
    std::printf("wrote %s and %s\n", bmp_path.c_str(), png_path.c_str());
    if (argc == 3) {
        const std::string theme = folder(argv[2]);
        for (const int size : desktop_icon_sizes) {
            const std::string sub = std::to_string(size) + "x" + std::to_string(size) + "/apps/";
            const std::string path = theme + sub + desktop_id + ".png";
            if (!QDir().mkpath(QString::fromStdString(theme + sub)) ||
                !draw_program_icon(size).save(QString::fromStdString(path), "PNG")) {
                std::fprintf(stderr, "make_assets: cannot write %s\n", path.c_str());
                return 1;
            }
            std::printf("wrote %s\n", path.c_str());
        }
    }
    return 0;
}
