// A printer of a queue the print service does not have: its engines keep
// every property the print dialog would leave on it (the queue's name, the
// page layout, copies, sides) and record every path painted, mapped to the
// device, with the pen's width there.
#pragma once

#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QtPrintSupport/qprintengine.h>
#include <cmath>
#include <map>
#include <vector>

namespace drav::test {

struct Stroke {
    std::vector<QPointF> points;  // device pixels
    double width;                 // device pixels
};

class RecordingEngine final : public QPaintEngine, public QPrintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    std::vector<Stroke> strokes;
    std::map<int, QVariant> props;
    QPageLayout layout;
    int dpi = 600;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPath(const QPainterPath& path) override {
        const QTransform t = painter()->transform();
        Stroke s;
        for (const QPolygonF& poly : path.toSubpathPolygons(t))
            for (const QPointF& p : poly) s.points.push_back(p);
        s.width = painter()->pen().widthF() * std::sqrt(std::fabs(t.determinant()));
        strokes.push_back(s);
    }

    void setProperty(PrintEnginePropertyKey key, const QVariant& value) override {
        if (key == PPK_QPageLayout)
            layout = value.value<QPageLayout>();
        else if (key == PPK_Resolution)
            dpi = value.toInt();
        else
            props[key] = value;
    }
    QVariant property(PrintEnginePropertyKey key) const override {
        if (key == PPK_QPageLayout) return QVariant::fromValue(layout);
        if (key == PPK_Resolution) return dpi;
        if (key == PPK_QPageSize) return QVariant::fromValue(layout.pageSize());
        if (key == PPK_QPageMargins) return QVariant::fromValue(std::pair{layout.margins(), layout.units()});
        if (key == PPK_FullPage) return layout.mode() == QPageLayout::FullPageMode;
        if (key == PPK_Orientation) return layout.orientation();
        const auto it = props.find(key);
        return it == props.end() ? QVariant() : it->second;
    }
    bool newPage() override { return true; }
    bool abort() override { return true; }
    int metric(QPaintDevice::PaintDeviceMetric m) const override {
        const QRect r = layout.paintRectPixels(dpi);
        switch (m) {
        case QPaintDevice::PdmWidth: return r.width();
        case QPaintDevice::PdmHeight: return r.height();
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY: return dpi;
        case QPaintDevice::PdmWidthMM: return qRound(r.width() * 25.4 / dpi);
        case QPaintDevice::PdmHeightMM: return qRound(r.height() * 25.4 / dpi);
        case QPaintDevice::PdmNumColors: return 0x7FFFFFFF;
        case QPaintDevice::PdmDepth: return 32;
        case QPaintDevice::PdmDevicePixelRatio: return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled: return 1 * QPaintDevice::devicePixelRatioFScale();
        default: return 0;
        }
    }
    QPrinter::PrinterState printerState() const override { return QPrinter::Idle; }
};

// A printer whose engines are the recording one, at a resolution and a page
// layout as the print dialog leaves them after Page Setup.
class QueuePrinter final : public QPrinter {
public:
    RecordingEngine own;
    RecordingEngine& engine;
    QueuePrinter(int dpi, const QPageLayout& layout) : QueuePrinter(own, dpi, layout) {}
    // Recording into an engine that outlives the printer, as a job ends by
    // letting its printer go.
    QueuePrinter(RecordingEngine& e, int dpi, const QPageLayout& layout) : engine(e) {
        setEngines(&engine, &engine);
        engine.dpi = dpi;
        engine.layout = layout;
    }
};

}  // namespace drav::test
