// Printing to a printer queue: what the toolkit's printer is asked to paint,
// in its own device pixels, and what a queue is handed. No queue exists on
// a test machine, so the printer's engines are replaced by one that records
// every path it is given, mapped to the device, with the pen's width on the
// device, and the hand-over by one that keeps what it was given.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QtPrintSupport/qprintengine.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/print/print_session.h"
#include "platform/print/vector_context_qt.h"
#include "tests/support/handed_jobs.h"
#include "tests/support/harness.h"
#include "tests/support/pdf_content.h"
#include "tests/support/queue_printer.h"

using drav::test::QueuePrinter;
using drav::test::RecordingEngine;
using drav::test::Stroke;

// Points from the printable area's lower left corner, y upward, become the
// device's pixels from its upper left corner, y downward: x' = x·dpi/72 and
// y' = (area height in points − y)·dpi/72; a width w becomes w·dpi/72.
TEST(PrinterQueue, PointsFromTheLowerLeftBecomeDevicePixelsAndWidthsScale) {
    struct Case {
        int dpi;
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        double left, top, right, bottom;  // margins in points
        double area_height;               // in points, worked out from the paper and margins
    };
    // Letter 612 × 792, A4 595 × 842 (the toolkit's points), landscape turned.
    const Case cases[] = {
        {600, QPageSize::Letter, QPageLayout::Portrait, 18, 18, 18, 40, 792 - 18 - 40},
        {300, QPageSize::A4, QPageLayout::Landscape, 30, 12, 24, 50, 595 - 12 - 50},
        {1200, QPageSize::Letter, QPageLayout::Portrait, 0, 0, 0, 0, 792},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        const QPageLayout layout(QPageSize(c.paper), c.orientation, QMarginsF(c.left, c.top, c.right, c.bottom),
                                 QPageLayout::Point);
        QueuePrinter printer(c.dpi, layout);
        auto v = plat::vector_context_for_printer(&printer);
        ASSERT_TRUE(v);
        v->set_line_width(2.5);
        v->move_to(10.25, 20.5);
        v->line_to(100.5, 57.75);
        v->stroke();
        v->set_line_width(0.5);
        v->move_to(400, c.area_height - 3);
        v->line_to(3, 1);
        v->stroke();
        EXPECT_TRUE(v->finish());
        ASSERT_EQ(printer.engine.strokes.size(), 2u);
        const double k = c.dpi / 72.0;
        const struct {
            double x1, y1, x2, y2, w;
        } want[] = {{10.25, 20.5, 100.5, 57.75, 2.5}, {400, c.area_height - 3, 3, 1, 0.5}};
        for (int i = 0; i < 2; ++i) {
            const Stroke& s = printer.engine.strokes[i];
            ASSERT_EQ(s.points.size(), 2u);
            // The toolkit rounds the area to whole device pixels.
            const double tol = 1.0;
            EXPECT_NEAR(s.points[0].x(), want[i].x1 * k, tol);
            EXPECT_NEAR(s.points[0].y(), (c.area_height - want[i].y1) * k, tol);
            EXPECT_NEAR(s.points[1].x(), want[i].x2 * k, tol);
            EXPECT_NEAR(s.points[1].y(), (c.area_height - want[i].y2) * k, tol);
            EXPECT_NEAR(s.width, want[i].w * k, 1e-6);
        }
    }
}

// The print dialog leaves the printer on a page of its own (here Letter with
// 6 pt margins) and the choices made in it; the queue a person picks there
// is handed our own PDF of the page of Page Setup (its paper turned as set,
// the printable area at the left and bottom margins, the points from the
// area's lower left corner) with the dialog's copies, sides and choices of
// its own, under the drawing's name, and the file is gone afterwards.
TEST(PrinterQueue, AQueuePickedInTheDialogIsHandedThePageOfPageSetupWithTheDialogsChoices) {
    using Options = std::vector<plat::QueueOption>;
    struct Case {
        const char* paper;
        double paper_width, paper_height;  // points, as turned
        bool landscape;
        double left, top, right, bottom;  // margins in points
        int copies;
        QPrinter::DuplexMode duplex;
        QStringList dialogs_own;
        const char* content;  // the page's content, worked out by hand
        Options options;
    };
    // A4 595 x 842 and Letter 612 x 792 points. The line's top end lies 5
    // points under the area's top: 595 - 12 - 50 - 5 = 528, 792 - 40 - 9 - 5 = 738.
    const Case cases[] = {
        {"A4",
         842,
         595,
         true,
         30,
         12,
         24,
         50,
         3,
         QPrinter::DuplexAuto,
         {"number-up", "2", "job-sheets", "none,none"},
         "1 0 0 1 30 50 cm\n1.5 w\n0 0 0 RG\n12.5 30.25 m\n200.75 528 l\nS\n",
         {{"copies", "3"},
          {"sides", "two-sided-short-edge"},
          {"number-up", "2"},
          {"job-sheets", "none,none"},
          {"media", "A4"}}},
        {"Letter",
         612,
         792,
         false,
         18,
         40,
         27,
         9,
         1,
         QPrinter::DuplexNone,
         {},
         "1 0 0 1 18 9 cm\n1.5 w\n0 0 0 RG\n12.5 30.25 m\n200.75 738 l\nS\n",
         {{"sides", "one-sided"}, {"media", "Letter"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        plat::PageFormat f;
        f.paper = c.paper;
        f.paper_width = c.paper_width;
        f.paper_height = c.paper_height;
        f.landscape = c.landscape;
        f.margin_left = c.left;
        f.margin_top = c.top;
        f.margin_right = c.right;
        f.margin_bottom = c.bottom;
        RecordingEngine engine;
        const QPageLayout dialogs(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(6, 6, 6, 6),
                                  QPageLayout::Point);
        auto printer = std::make_unique<QueuePrinter>(engine, 300, dialogs);
        engine.props[QPrintEngine::PPK_PrinterName] = QString("Office");
        engine.props[QPrintEngine::PPK_DocumentName] = QString("Ground floor");
        engine.props[QPrintEngine::PPK_CopyCount] = c.copies;
        engine.props[QPrintEngine::PPK_Duplex] = static_cast<int>(c.duplex);
        engine.props[QPrintEngine::PrintEnginePropertyKey(0xfe00)] = c.dialogs_own;
        const plat::PrintReply reply = plat::queue_reply(std::move(printer), f);
        EXPECT_TRUE(reply.accepted);
        EXPECT_EQ(reply.target, plat::PrintTarget::queue);

        drav::test::HandedJobs handed;
        auto job = plat::PrintJob::begin(reply, f);
        ASSERT_TRUE(job);
        job->context().set_line_width(1.5);
        job->context().move_to(12.5, 30.25);
        job->context().line_to(200.75, c.paper_height - c.top - c.bottom - 5);
        job->context().stroke();
        EXPECT_TRUE(job->end());
        EXPECT_TRUE(job->queue_failure().empty());
        ASSERT_EQ(handed.jobs.size(), 1u);
        const plat::QueueJob& sent = handed.jobs[0];
        EXPECT_EQ(sent.queue, "Office");
        EXPECT_EQ(sent.title, "Ground floor");
        EXPECT_EQ(sent.options, c.options);
        EXPECT_TRUE(handed.private_folder);
        EXPECT_FALSE(std::filesystem::exists(sent.file.parent_path()));
        const std::string& pdf = handed.pdfs[0];
        EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
        char media[64];
        std::snprintf(media, sizeof media, "/MediaBox [0 0 %g %g]", c.paper_width, c.paper_height);
        EXPECT_NE(pdf.find(media), std::string::npos);
        EXPECT_EQ(drav::test::content_of(pdf), c.content);
    }
}

// A queue that does not take the job leaves no file behind and says why;
// a job dropped before its end is never sent.
TEST(PrinterQueue, AJobTheQueueRefusesOrNeverEndedLeavesNoFile) {
    plat::PrintReply reply;
    reply.accepted = true;
    reply.target = plat::PrintTarget::queue;
    reply.queue = "Plotter/draft";
    drav::test::HandedJobs handed;
    handed.refuse = "The printer or class does not exist.";
    auto job = plat::PrintJob::begin(reply, plat::named_page_format("A3", true));
    ASSERT_TRUE(job);
    job->context().move_to(3, 4);
    job->context().line_to(500, 7.5);
    EXPECT_FALSE(job->end());
    EXPECT_EQ(job->queue_failure(), handed.refuse);
    EXPECT_EQ(job->queue(), "Plotter/draft");
    ASSERT_EQ(handed.jobs.size(), 1u);
    EXPECT_EQ(handed.jobs[0].options, (std::vector<plat::QueueOption>{{"media", "A3"}}));
    EXPECT_FALSE(std::filesystem::exists(handed.jobs[0].file.parent_path()));

    auto dropped = plat::PrintJob::begin(reply, plat::named_page_format("A4"));
    ASSERT_TRUE(dropped);
    dropped->context().move_to(1, 2);
    dropped->context().line_to(30, 40);
    dropped.reset();
    EXPECT_EQ(handed.jobs.size(), 1u);
}

// Text at a point stands upright on its baseline there: every point of the
// glyphs of "H" lies above it on the device (smaller y), the top at least
// half the size above, and none left of where it starts.
TEST(PrinterQueue, TextStandsUprightOnItsBaseline) {
    const QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 40),
                             QPageLayout::Point);
    QueuePrinter printer(300, layout);
    auto v = plat::vector_context_for_printer(&printer);
    ASSERT_TRUE(v);
    v->show_text(100, 200, 24, 0, "H");
    EXPECT_TRUE(v->finish());
    const double k = 300 / 72.0, base_y = (792 - 18 - 40 - 200) * k, left = 100 * k;
    double top = base_y;
    int points = 0;
    for (const Stroke& s : printer.engine.strokes)
        for (const QPointF& p : s.points) {
            ++points;
            EXPECT_LE(p.y(), base_y + 1);
            EXPECT_GE(p.x(), left - 1);
            top = std::min(top, p.y());
        }
    ASSERT_GT(points, 0);
    EXPECT_LE(top, base_y - 12 * k);
}

// With no print service to reach, the job is not sent, the reason comes
// from the service's library, and the job's folder is gone as well.
TEST(PrinterQueue, WithoutAPrintServiceTheJobFailsWithAReasonAndNoFile) {
    plat::PrintReply reply;
    reply.accepted = true;
    reply.target = plat::PrintTarget::queue;
    reply.queue = "Office";
    const std::filesystem::path temp = drav::test::scratch_dir() / "queue-temp";
    std::filesystem::create_directories(temp);
    const char* was = std::getenv("TMPDIR");
    const std::string before = was ? was : "";
    setenv("TMPDIR", temp.c_str(), 1);
    auto job = plat::PrintJob::begin(reply, plat::named_page_format("Legal"));
    ASSERT_TRUE(job);
    job->context().move_to(15.5, 2);
    job->context().line_to(320, 640.25);
    EXPECT_FALSE(job->end());
    EXPECT_FALSE(job->queue_failure().empty());
    EXPECT_TRUE(std::filesystem::is_empty(temp));
    if (was)
        setenv("TMPDIR", before.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// Page Setup left Letter turned; the print dialog's Properties chose A4
// upright, two copies, both sides. The queue is handed A4 as its paper, 2
// copies, sides along the long edge of the upright sheet, and a page of A4
// (595 x 842 points) with the default margins: the area from (18, 40).
TEST(PrinterQueue, APaperChosenInPropertiesAndTwoCopiesReachTheQueue) {
    const plat::PageFormat page_setup = plat::named_page_format("Letter", true);
    RecordingEngine engine;
    const QPageLayout properties(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(6, 6, 6, 6),
                                 QPageLayout::Point);
    auto printer = std::make_unique<QueuePrinter>(engine, 600, properties);
    engine.props[QPrintEngine::PPK_PrinterName] = QString("Drafting room");
    engine.props[QPrintEngine::PPK_DocumentName] = QString("Section B-B");
    engine.props[QPrintEngine::PPK_CopyCount] = 2;
    engine.props[QPrintEngine::PPK_Duplex] = static_cast<int>(QPrinter::DuplexAuto);
    // As the print dialog answers once it closes.
    const std::optional<plat::PageFormat> chosen = plat::chosen_format(printer->pageLayout(), page_setup);
    const plat::PrintReply reply = plat::queue_reply(std::move(printer), page_setup, chosen);
    EXPECT_TRUE(reply.accepted);
    EXPECT_TRUE(reply.paper_missing.empty());
    // The print's page is the reply's paper where it names one.
    const plat::PageFormat page = reply.format.value_or(page_setup);

    drav::test::HandedJobs handed;
    auto job = plat::PrintJob::begin(reply, page);
    ASSERT_TRUE(job);
    job->context().set_line_width(0.75);
    job->context().move_to(7.5, 11.25);
    job->context().line_to(420, 690.5);
    job->context().stroke();
    EXPECT_TRUE(job->end());
    ASSERT_EQ(handed.jobs.size(), 1u);
    const plat::QueueJob& sent = handed.jobs[0];
    EXPECT_EQ(sent.queue, "Drafting room");
    EXPECT_EQ(sent.options,
              (std::vector<plat::QueueOption>{{"copies", "2"}, {"sides", "two-sided-long-edge"}, {"media", "A4"}}));
    const std::string& pdf = handed.pdfs[0];
    EXPECT_NE(pdf.find("/MediaBox [0 0 595 842]"), std::string::npos);
    EXPECT_EQ(drav::test::content_of(pdf), "1 0 0 1 18 40 cm\n0.75 w\n0 0 0 RG\n7.5 11.25 m\n420 690.5 l\nS\n");
}
