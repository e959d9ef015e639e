// pomvee-icon-gen ICO-FILE PNG-FILE: writes the application icon, drawn by
// drawAppIcon, as a Windows icon file holding every size of kAppIconSizes and
// as one 256 px PNG for the Linux desktop. Run at build time, offscreen.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "desktop/app_icon.h"

namespace {

constexpr int kLinuxIconSizePx = 256;
// Below this size an icon entry is a plain bitmap, which every Windows
// version reads; the large entry is PNG, as the icon format allows since Vista.
constexpr int kPngEntryMinSizePx = 256;

void putU16(QByteArray& out, std::uint16_t value) {
    const std::uint16_t le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

void putU32(QByteArray& out, std::uint32_t value) {
    const std::uint32_t le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A device-independent bitmap as icon entries store it: the header claims
// twice the height (colour rows, then the transparency mask), rows run
// bottom-up, 32-bit BGRA, then a 1-bit AND mask padded to 32-bit rows.
QByteArray bitmapOf(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int size = image.width();
    QByteArray out;
    putU32(out, 40);  // header size
    putU32(out, static_cast<std::uint32_t>(size));
    putU32(out, static_cast<std::uint32_t>(size * 2));
    putU16(out, 1);   // planes
    putU16(out, 32);  // bits per pixel
    putU32(out, 0);   // no compression
    putU32(out, 0);   // image size may be 0 when uncompressed
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, 0);
    for (int y = size - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) putU32(out, row[x]);  // ARGB32 is BGRA in memory
    }
    const int maskStride = ((size + 31) / 32) * 4;
    for (int y = size - 1; y >= 0; --y) {
        QByteArray maskRow(maskStride, '\0');
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) {
            if (qAlpha(row[x]) == 0)
                maskRow[x / 8] = static_cast<char>(maskRow[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(maskRow);
    }
    return out;
}

QByteArray iconFile() {
    std::vector<QByteArray> entries;
    for (int size : pomvee::desktop::kAppIconSizes) {
        const QImage image = pomvee::desktop::drawAppIcon(size);
        entries.push_back(size >= kPngEntryMinSizePx ? pngOf(image) : bitmapOf(image));
    }
    QByteArray out;
    putU16(out, 0);  // reserved
    putU16(out, 1);  // an icon, not a cursor
    putU16(out, static_cast<std::uint16_t>(entries.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int size = pomvee::desktop::kAppIconSizes[i];
        out.append(static_cast<char>(size >= 256 ? 0 : size));  // 0 means 256
        out.append(static_cast<char>(size >= 256 ? 0 : size));
        out.append('\0');  // no palette
        out.append('\0');  // reserved
        putU16(out, 1);    // planes
        putU16(out, 32);   // bits per pixel
        putU32(out, static_cast<std::uint32_t>(entries[i].size()));
        putU32(out, offset);
        offset += static_cast<std::uint32_t>(entries[i].size());
    }
    for (const QByteArray& entry : entries) out.append(entry);
    return out;
}

bool writeFile(const char* path, const QByteArray& bytes) {
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: pomvee-icon-gen ICO-FILE PNG-FILE\n");
        return 2;
    }
    if (!writeFile(argv[1], iconFile())) {
        std::fprintf(stderr, "pomvee-icon-gen: cannot write %s\n", argv[1]);
        return 1;
    }
    if (!writeFile(argv[2], pngOf(pomvee::desktop::drawAppIcon(kLinuxIconSizePx)))) {
        std::fprintf(stderr, "pomvee-icon-gen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
