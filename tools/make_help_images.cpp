// Makes the pictures of the Help and About windows from the palettes' own
// icons (data/ui/icons, 32 x 32 forms), so they always show what the palettes
// show. Help1.png: tools 2-19 beside help buttons 2-19, restraints 2-11
// beside buttons 20-29; Help2.png: construct 2-9 beside buttons 42-49,
// dimensions 2-5 beside 50-53, the drawing window's view buttons 1-5 beside
// 54-58. AboutBox.png: a band of drawing tools.
// Usage: make_help_images ICON_FOLDER OUTPUT_FOLDER
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdio>
#include <vector>

namespace {

// The panes of the Help window, and the cells its buttons sit in: four
// columns, the icon at the cell's left, the button to its right.
constexpr int pane_width = 688, pane_height = 250;
constexpr int columns = 4, cell_width = 170, cell_height = 34, left = 6, top = 4, icon = 32;
// The drawing window's view buttons in its strip (2x form): 30 pixels apart.
constexpr int strip_first = 4, strip_step = 30, strip_top = 2, strip_button = 28;

QString g_icons;

bool g_failed = false;

// The 32 x 32 form, or the 16 x 16 one doubled where a palette has only that.
QImage icon_named(const char* stem, int n) {
    const QString base = QStringLiteral("%1/%2%3").arg(g_icons, QString::fromLatin1(stem)).arg(n);
    const QImage big(base + QStringLiteral("@2x.pbm"));
    if (!big.isNull()) return big;
    const QImage small(base + QStringLiteral(".pbm"));
    if (!small.isNull()) return small.scaled(small.width() * 2, small.height() * 2);
    std::fprintf(stderr, "make_help_images: cannot read the icon %s%d\n", stem, n);
    g_failed = true;
    return small;
}

QImage strip_button_image(int n) {
    const QImage strip(g_icons + QStringLiteral("/strip408@2x.pbm"));
    if (strip.isNull()) {
        std::fprintf(stderr, "make_help_images: cannot read the view buttons' strip\n");
        g_failed = true;
        return strip;
    }
    return strip.copy(strip_first + strip_step * (n - 1), strip_top, strip_button, strip_button);
}

QImage blank(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(236, 236, 236));
    return image;
}

// The icon in the cell of the pane's `slot`th button (from 0), framed as on its palette.
void put(QImage& pane, int slot, const QImage& picture) {
    if (picture.isNull()) return;
    const int x = left + cell_width * (slot % columns), y = top + cell_height * (slot / columns);
    QPainter p(&pane);
    p.fillRect(x, y, icon, icon, Qt::white);
    p.drawImage(x + (icon - picture.width()) / 2, y + (icon - picture.height()) / 2, picture);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(x, y, icon - 1, icon - 1);
}

bool save(const QImage& image, const QString& folder, const char* name) {
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name);
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "make_help_images: cannot write %s\n", path.toLocal8Bit().constData());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_help_images ICON_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    g_icons = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);

    QImage help1 = blank(pane_width, pane_height);
    int slot = 0;
    for (int n = 2; n <= 19; ++n) put(help1, slot++, icon_named("tool", n));
    for (int n = 2; n <= 11; ++n) put(help1, slot++, icon_named("restraint", n));

    QImage help2 = blank(pane_width, pane_height);
    slot = 0;
    for (int n = 2; n <= 9; ++n) put(help2, slot++, icon_named("construct", n));
    for (int n = 2; n <= 5; ++n) put(help2, slot++, icon_named("dimension", n));
    for (int n = 1; n <= 5; ++n) put(help2, slot++, strip_button_image(n));

    // About: the drawing tools in a band across a white sheet.
    QImage about(340, 120, QImage::Format_RGB32);
    about.fill(Qt::white);
    {
        QPainter p(&about);
        const int tools[] = {4, 6, 7, 8, 9, 10, 11, 13};
        const int gap = (340 - 8 * icon) / 9;
        for (int i = 0; i < 8; ++i) {
            const QImage t = icon_named("tool", tools[i]);
            if (!t.isNull()) p.drawImage(gap + i * (icon + gap), (120 - icon) / 2, t);
        }
        p.setPen(QColor(64, 64, 64));
        p.drawLine(gap, 120 / 2 + icon / 2 + 8, 340 - gap, 120 / 2 + icon / 2 + 8);
        p.drawLine(gap, 120 / 2 - icon / 2 - 8, 340 - gap, 120 / 2 - icon / 2 - 8);
    }

    const bool ok = save(help1, out, "Help1.png") && save(help2, out, "Help2.png") && save(about, out, "AboutBox.png");
    return ok && !g_failed ? 0 : 1;
}
