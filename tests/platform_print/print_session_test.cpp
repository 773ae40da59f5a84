// What the print dialog's answer becomes: the file a PDF is written to.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPrinterInfo>
#include <cmath>
#include <string>

#include "platform/print/print_session.h"
#include "platform/print/vector_context_qt.h"

using namespace plat;

namespace {

// Answers the print dialog as a person who typed `typed` as the file's name.
class Typed final : public PrintAnswerer {
public:
    explicit Typed(std::filesystem::path typed, PrintTarget target) : typed_(std::move(typed)), target_(target) {}
    PageSetupReply page_setup(const PageFormat&) override { return {}; }
    PrintReply print(const PrintRequest&) override {
        PrintReply r;
        r.accepted = true;
        r.target = target_;
        r.file = typed_;
        return r;
    }

private:
    std::filesystem::path typed_;
    PrintTarget target_;
};

}  // namespace

TEST(PrintDialog, ANameTypedWithoutAnExtensionGetsPdf) {
    const struct {
        const char* typed;
        const char* file;
    } cases[] = {{"/home/ann/plans/ground floor", "/home/ann/plans/ground floor.pdf"},
                 {"/home/ann/v1.2/plan", "/home/ann/v1.2/plan.pdf"},
                 {"/home/ann/plan.pdf", "/home/ann/plan.pdf"},
                 {"/home/ann/plan.PDF", "/home/ann/plan.PDF"},
                 {"/home/ann/plan.v2", "/home/ann/plan.v2"}};
    for (const auto& c : cases) {
        Typed person(c.typed, PrintTarget::pdf_file);
        set_print_answerer(&person);
        const PrintReply reply = run_print_dialog(PrintRequest{});
        set_print_answerer(nullptr);
        EXPECT_TRUE(reply.accepted);
        EXPECT_EQ(reply.file.string(), c.file) << c.typed;
    }
}

TEST(PrintDialog, APrinterQueueKeepsItsAnswerAsItCame) {
    Typed person("", PrintTarget::queue);
    set_print_answerer(&person);
    const PrintReply reply = run_print_dialog(PrintRequest{});
    set_print_answerer(nullptr);
    EXPECT_EQ(reply.target, PrintTarget::queue);
    EXPECT_TRUE(reply.file.empty());
}

// Each named paper's size in points (mm * 72 / 25.4, rounded to the whole
// point), its sides exchanged when it is turned to landscape.
TEST(PageFormat, NamedPapersAreSizedInPointsAndTurnedForLandscape) {
    const struct {
        const char* name;
        double w_mm, h_mm;
    } cases[] = {{"A4", 210, 297}, {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6},
                 {"A3", 297, 420}, {"A5", 148, 210},         {"Folio", 215.9, 279.4}};
    for (const auto& c : cases)
        for (bool landscape : {false, true}) {
            const double w = std::round(c.w_mm * 72 / 25.4), h = std::round(c.h_mm * 72 / 25.4);
            const PageFormat f = named_page_format(c.name, landscape);
            EXPECT_EQ(f.landscape, landscape) << c.name;
            EXPECT_DOUBLE_EQ(f.paper_width, landscape ? h : w) << c.name << " " << landscape;
            EXPECT_DOUBLE_EQ(f.paper_height, landscape ? w : h) << c.name << " " << landscape;
        }
}

// The tests run without the machine's print service: a queue of its own
// would take their prints, and its default would be the dialog's choice.
TEST(PrintService, TheTestsSeeNoQueueOfTheMachine) {
    EXPECT_EQ(QPrinterInfo::availablePrinterNames().join(QStringLiteral(", ")).toStdString(), "");
    EXPECT_EQ(QPrinterInfo::defaultPrinterName().toStdString(), "");
}

// A paper of the sheet file, in inches, takes the whole points a standard
// paper has (11.692913 in is 841.89 points, A3's 842); another keeps its
// own; either is turned for landscape.
TEST(PageFormat, APaperOfTheSheetFileIsSizedInPointsAndTurnedForLandscape) {
    const struct {
        const char* name;
        double w_in, h_in;
        double w_pt, h_pt;
    } cases[] = {{"Tabloid", 11, 17, 792, 1224},
                 {"A3", 11.692913, 16.535433, 842, 1191},
                 {"ANSI D", 22, 34, 1584, 2448},
                 {"Site plan", 13.5, 19.25, 972, 1386}};
    for (const auto& c : cases)
        for (bool landscape : {false, true}) {
            const PageFormat f = paper_page_format(Paper{c.name, c.w_in * 72, c.h_in * 72}, landscape);
            EXPECT_EQ(f.paper, c.name);
            EXPECT_EQ(f.landscape, landscape);
            EXPECT_DOUBLE_EQ(f.paper_width, landscape ? c.h_pt : c.w_pt) << c.name << " " << landscape;
            EXPECT_DOUBLE_EQ(f.paper_height, landscape ? c.w_pt : c.h_pt) << c.name << " " << landscape;
            EXPECT_DOUBLE_EQ(f.margin_left, 18);
            EXPECT_DOUBLE_EQ(f.margin_bottom, 40);
        }
}

// The paper chosen in the print dialog's Properties is the print's; the
// paper asked for comes back as no change, and so does the dialog's Letter
// in place of a custom paper it cannot show.
TEST(PrintDialog, ThePaperChosenInPropertiesIsThePrintsAndTheSameIsNoChange) {
    const PageFormat letter = named_page_format("Letter");
    const QMarginsF margins(10, 10, 10, 10);
    const struct {
        QPageSize::PageSizeId id;
        QPageLayout::Orientation turn;
        bool changed;
        double w, h;
    } cases[] = {{QPageSize::Tabloid, QPageLayout::Landscape, true, 1224, 792},
                 {QPageSize::A3, QPageLayout::Portrait, true, 842, 1191},
                 {QPageSize::Letter, QPageLayout::Landscape, true, 792, 612},
                 {QPageSize::Letter, QPageLayout::Portrait, false, 612, 792}};
    const PageFormat site = paper_page_format(Paper{"Site plan", 972, 1386}, true);
    EXPECT_FALSE(chosen_format(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, margins), site));
    for (const auto& c : cases) {
        const std::optional<PageFormat> f =
            chosen_format(QPageLayout(QPageSize(c.id), c.turn, margins, QPageLayout::Point), letter);
        ASSERT_EQ(f.has_value(), c.changed) << c.w << " x " << c.h;
        if (!f) continue;
        EXPECT_EQ(f->landscape, c.turn == QPageLayout::Landscape);
        EXPECT_DOUBLE_EQ(f->paper_width, c.w);
        EXPECT_DOUBLE_EQ(f->paper_height, c.h);
        // Our margins, not the dialog's.
        EXPECT_DOUBLE_EQ(f->area_width(), c.w - 36);
        EXPECT_DOUBLE_EQ(f->area_height(), c.h - 58);
    }
}
