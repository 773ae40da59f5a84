// What the print dialog's answer becomes: the file a PDF is written to.
#include <gtest/gtest.h>

#include <QPrinterInfo>
#include <cmath>
#include <string>

#include "platform/print/print_session.h"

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
