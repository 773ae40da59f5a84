#include "platform/ui/text_drawing.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <utility>

namespace plat {

namespace {

constexpr int least_fitted_size = 6;
constexpr int left_margin = 3;

QColor colour_of(const RGBColor& c) { return QColor::fromRgba64(c.red, c.green, c.blue); }

// The desktop's font at the size a line of a box this high takes.
QFont line_font(QFont font, int box_height) {
    font.setPixelSize(std::clamp(box_height * 2 / 3, 8, 13));
    return font;
}

void draw_text(Port* port, const Rect& box, const std::string& utf8, bool fit) {
    if (!port || port->width() == 0 || port->height() == 0) return;
    port->erase_rect(box);
    const Point o = port->origin();
    const int l = std::max(box.left - o.h, 0), t = std::max(box.top - o.v, 0);
    const int r = std::min(box.right - o.h, port->width()), b = std::min(box.bottom - o.v, port->height());
    if (r <= l || b <= t) return;
    // Only the rows of the box: the others keep no pixels if they have none.
    QImage image(reinterpret_cast<uchar*>(port->rows(t, b)), port->width(), b - t, port->width() * 4,
                 QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.translate(0, -t);
        painter.setClipRect(QRect(l, t, r - l, b - t));
        painter.setPen(colour_of(port->fore_color()));
        QFont font = line_font(painter.font(), b - t);
        int size = font.pixelSize();
        const QString text = QString::fromStdString(utf8);
        // A column of space stays free at the right, as between words.
        while (fit && size > least_fitted_size && QFontMetrics(font).horizontalAdvance(text) > r - l - 4)
            font.setPixelSize(--size);
        painter.setFont(font);
        painter.drawText(QRect(l + left_margin, t, r - l - left_margin, b - t), Qt::AlignLeft | Qt::AlignVCenter,
                         text);
    }
    port->mark_changed(l, t, r, b);
}

}  // namespace

int text_line_width(const std::string& utf8, int box_height) { return widest_text_line({utf8}, box_height); }

int widest_text_line(const std::vector<std::string>& lines, int box_height) {
    const QFontMetrics metrics(line_font(QFont(), box_height));
    // Laying out every line costs most of the time (the message palette
    // measures several hundred prompts as the program starts). A line of
    // printable ASCII is first estimated from its characters' own advances;
    // kerning and ligatures move a line's width by a few per cent, so a line
    // whose estimate is a fifth below a measured width cannot be the widest.
    std::array<int, 128> advance{};
    advance.fill(-1);
    std::vector<std::pair<int, const std::string*>> estimated;  // -1: not estimated
    estimated.reserve(lines.size());
    for (const std::string& line : lines) {
        int sum = 0;
        for (const char c : line) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20 || b >= 0x80) {
                sum = -1;
                break;
            }
            if (advance[b] < 0) advance[b] = metrics.horizontalAdvance(QLatin1Char(static_cast<char>(b)));
            sum += advance[b];
        }
        estimated.emplace_back(sum, &line);
    }
    std::stable_sort(estimated.begin(), estimated.end(), [](const auto& a, const auto& b) {
        return (a.first < 0) != (b.first < 0) ? a.first < 0 : a.first > b.first;
    });
    int widest = 0;
    for (const auto& [estimate, line] : estimated) {
        if (estimate >= 0 && estimate * 5 < widest * 4) break;
        widest = std::max(widest, static_cast<int>(metrics.horizontalAdvance(QString::fromStdString(*line))));
    }
    return left_margin + widest;
}

void draw_text_line(Port* port, const Rect& box, const std::string& utf8) { draw_text(port, box, utf8, false); }

void draw_text_fitted(Port* port, const Rect& box, const std::string& utf8) { draw_text(port, box, utf8, true); }

}  // namespace plat
