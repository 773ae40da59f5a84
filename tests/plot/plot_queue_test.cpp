// A print to a printer queue: the queue is handed the very page a print to
// a file writes, and a queue that does not take it says so.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/print/vector_context_qt.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/handed_jobs.h"
#include "tests/support/pdf_content.h"
#include "tests/support/queue_printer.h"

namespace drav::test {
namespace {

plat::PrintReply office(const std::vector<plat::QueueOption>& options, const std::string& queue = "Office") {
    plat::PrintReply r;
    r.accepted = true;
    r.target = plat::PrintTarget::queue;
    r.queue = queue;
    r.job_name = "site plan";
    r.queue_options = options;
    return r;
}

// A slanted line from (10, 20) to (50, 35) at 5.76 points a unit: device
// (57.6, 115.2) to (288, 201.6) on Letter.
TEST_F(Plotting, AQueueIsHandedThePageAPrintToAFileWrites) {
    store({line_rec(10, 20, 40, 15)});
    setup_0x40();
    const std::filesystem::path file = std::filesystem::path(std::getenv("HOME")) / "site plan.pdf";
    script.pdf(file);
    plotdoc();
    HandedJobs handed;
    script.prints.push_back(office({{"copies", "2"}, {"sides", "two-sided-long-edge"}}));
    plotdoc();
    EXPECT_TRUE(answers().shown().empty());
    ASSERT_EQ(handed.jobs.size(), 1u);
    const plat::QueueJob& job = handed.jobs[0];
    EXPECT_EQ(job.queue, "Office");
    EXPECT_EQ(job.title, "site plan");
    EXPECT_EQ(job.options,
              (std::vector<plat::QueueOption>{{"copies", "2"}, {"sides", "two-sided-long-edge"}, {"media", "Letter"}}));
    EXPECT_TRUE(handed.private_folder);
    EXPECT_FALSE(std::filesystem::exists(job.file.parent_path()));
    const std::string& pdf = handed.pdfs[0];
    EXPECT_NE(pdf.find("/MediaBox [0 0 612 792]"), std::string::npos);
    EXPECT_NE(content_of(pdf).find("57.6 115.2 m\n288 201.6 l\n"), std::string::npos) << content_of(pdf);
    EXPECT_EQ(pdf, read_all(file));
    std::filesystem::remove(file);
}

// The queue is named as the print service names it, whatever its letters.
TEST_F(Plotting, AQueueThatRefusesTheJobSaysWhyAndKeepsNoCopy) {
    store({line_rec(-5, 7.25, 60, -3)});
    setup_0x40();
    for (const char* queue : {"Office", "Плоттер отдела"}) {
        SCOPED_TRACE(queue);
        HandedJobs handed;
        handed.refuse = "client-error-not-found";
        script.prints.push_back(office({}, queue));
        answers().expect(std::string("could not be sent to the printer \"") + queue +
                         "\" (client-error-not-found), so nothing was printed");
        plotdoc();
        EXPECT_TRUE(answers().done());
        ASSERT_EQ(handed.jobs.size(), 1u);
        EXPECT_EQ(handed.jobs[0].queue, queue);
        EXPECT_FALSE(std::filesystem::exists(handed.jobs[0].file.parent_path()));
    }
}

// The print dialog on the queue "Atelier", whose own paper is A4: on that
// queue the dialog's layout becomes A4 by itself, as the toolkit's dialog
// does; a paper the person picks in Properties replaces it.
class AtelierDialog final : public plat::PrintAnswerer {
public:
    std::deque<std::optional<QPageSize::PageSizeId>> picks;
    std::string queue = "Atelier";
    // Whether the queue's engine takes the layout picked; a queue whose own
    // margins for that paper are wider keeps A4.
    bool layout_taken = true;
    plat::PageSetupReply page_setup(const plat::PageFormat&) override {
        ADD_FAILURE() << "a page setup nobody expected";
        return {};
    }
    plat::PrintReply print(const plat::PrintRequest& request) override {
        if (picks.empty()) {
            ADD_FAILURE() << "a print dialog nobody expected";
            return {};
        }
        const auto layout = [](QPageSize::PageSizeId paper) {
            return QPageLayout(QPageSize(paper), QPageLayout::Portrait, QMarginsF(18, 18, 18, 40), QPageLayout::Point);
        };
        auto printer = std::make_unique<QueuePrinter>(300, layout(QPageSize::A4));
        printer->engine.props[QPrintEngine::PPK_PrinterName] = QString::fromStdString(queue);
        const std::optional<QPageSize::PageSizeId> pick = picks.front();
        picks.pop_front();
        if (pick && layout_taken) printer->setPageLayout(layout(*pick));
        std::optional<QPageLayout> chosen;
        if (pick) chosen = layout(*pick);
        return plat::dialog_reply(std::move(printer), request, plat::PrintTarget::queue, chosen);
    }
};

std::string media_of(const plat::QueueJob& job) {
    for (const plat::QueueOption& o : job.options)
        if (o.first == "media") return o.second;
    return {};
}

// Three prints in a row to a queue whose own paper (A4) is not Page
// Setup's (Letter): the first on Letter, as nobody chose A4; A5 picked in
// Properties for the second; the third, with no pick, on A5 again. The
// same where the queue's engine refused the A5 layout and kept A4.
TEST_F(Plotting, APaperPickedForAQueueStaysThePrintsPaperAtTheNextPrintToIt) {
    store({line_rec(10, 20, 40, 15)});
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "the engine took the layout" : "the engine kept A4");
        plat::reset_page_format();
        setup_0x40();
        AtelierDialog atelier;
        atelier.layout_taken = taken;
        atelier.picks = {std::nullopt, QPageSize::A5, std::nullopt};
        plat::set_print_answerer(&atelier);
        HandedJobs handed;
        for (int i = 0; i < 3; ++i) plotdoc();
        plat::set_print_answerer(&script);
        EXPECT_TRUE(answers().shown().empty());
        ASSERT_EQ(handed.jobs.size(), 3u);
        // Letter is 612 by 792 points; A5, 148 by 210 mm, 420 by 595 (the
        // toolkit's whole points of 419.5 by 595.3).
        const struct {
            const char* media;
            const char* box;
        } want[] = {{"Letter", "/MediaBox [0 0 612 792]"},
                    {"A5", "/MediaBox [0 0 420 595]"},
                    {"A5", "/MediaBox [0 0 420 595]"}};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(handed.jobs[i].queue, "Atelier");
            EXPECT_EQ(media_of(handed.jobs[i]), want[i].media);
            EXPECT_NE(handed.pdfs[i].find(want[i].box), std::string::npos);
        }
    }
}

// A queue that says which papers it offers, each by its own name: a paper
// picked in the print dialog that it lacks prints nothing, with a word; one
// it has goes as its media under the queue's name. Letter is 612 by 792
// points, A4 595 by 842 (210 by 297 mm), A5 420 by 595.
TEST_F(Plotting, AQueueIsAskedForThePaperPickedByItsOwnNameAndAPaperItLacksIsRefused) {
    store({line_rec(-3.5, 12.25, 41, 17.5)});
    const plat::OfferedPaper letter{"na_letter_8.5x11in", {"US Letter", 612, 792}},
        a4{"iso_a4_210x297mm", {"A4", 595.28, 841.89}};
    const struct {
        const char* what;
        std::vector<plat::OfferedPaper> offered;
        std::optional<QPageSize::PageSizeId> pick;
        const char* media;  // nothing: refused
        const char* box;
        const char* refusal;
        const char* queue = "Atelier";
    } cases[] = {
        {"A4 picked on Letter and A4", {letter, a4}, QPageSize::A4, "iso_a4_210x297mm", "/MediaBox [0 0 595 842]", ""},
        {"Letter kept on Letter and A4",
         {letter, a4},
         std::nullopt,
         "na_letter_8.5x11in",
         "/MediaBox [0 0 612 792]",
         ""},
        {"A5 picked on Letter and A4", {letter, a4}, QPageSize::A5, nullptr, nullptr, "has no A5 paper"},
        {"A4 picked on Letter only", {letter}, QPageSize::A4, nullptr, nullptr, "has no A4 paper"},
        {"Letter kept on Letter only", {letter}, std::nullopt, "na_letter_8.5x11in", "/MediaBox [0 0 612 792]", ""},
        // The queue named as the print service names it.
        {"A4 picked on a Cyrillic queue of Letter only",
         {letter},
         QPageSize::A4,
         nullptr,
         nullptr,
         "has no A4 paper",
         "Плоттер отдела"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plat::reset_page_format();
        setup_0x40();
        AtelierDialog atelier;
        atelier.picks = {c.pick};
        atelier.queue = c.queue;
        plat::set_print_answerer(&atelier);
        HandedJobs handed;
        handed.offered = c.offered;
        if (!c.media) answers().expect("\"" + std::string(c.queue) + "\" " + c.refusal);
        plotdoc();
        plat::set_print_answerer(&script);
        EXPECT_TRUE(answers().done());
        if (!c.media) {
            EXPECT_TRUE(handed.jobs.empty());
            continue;
        }
        ASSERT_EQ(handed.jobs.size(), 1u);
        EXPECT_EQ(media_of(handed.jobs[0]), c.media);
        EXPECT_NE(handed.pdfs[0].find(c.box), std::string::npos);
    }
}

}  // namespace
}  // namespace drav::test
