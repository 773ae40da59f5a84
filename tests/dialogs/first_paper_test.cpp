// The paper a run starts on: the default queue's own, else the locale's,
// else Letter.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>

#include "dialogs/plotting/plot_style_dialog.h"
#include "platform/print/vector_context_qt.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/comma_locale.h"
#include "tests/support/drawing_file.h"
#include "tests/support/handed_jobs.h"
#include "tests/support/queue_printer.h"
#include "tests/support/session.h"

namespace drav::test {
namespace {

// The paper of a desktop's locale (LC_PAPER alone) for the test's length.
class PaperLocale {
public:
    explicit PaperLocale(const std::string& name) : before_(std::setlocale(LC_PAPER, nullptr)) {
        std::string locpath;
        if (!locale_path(name, &locpath)) {
            ADD_FAILURE() << "no locale " << name;
            return;
        }
        if (!locpath.empty()) ::setenv("LOCPATH", locpath.c_str(), 1);
        if (!std::setlocale(LC_PAPER, name.c_str())) ADD_FAILURE() << "the locale " << name << " cannot be set";
    }
    ~PaperLocale() {
        std::setlocale(LC_PAPER, before_.c_str());
        ::unsetenv("LOCPATH");
    }
    PaperLocale(const PaperLocale&) = delete;
    PaperLocale& operator=(const PaperLocale&) = delete;

private:
    std::string before_;
};

// The print dialog's Return on the queue "Atelier": the dialog shows the
// queue's own A4, and nobody picked a paper.
class AtelierReturn final : public plat::PrintAnswerer {
public:
    int prints = 0;
    plat::PageSetupReply page_setup(const plat::PageFormat&) override {
        ADD_FAILURE() << "a page setup nobody expected";
        return {};
    }
    plat::PrintReply print(const plat::PrintRequest& request) override {
        ++prints;
        auto printer = std::make_unique<QueuePrinter>(300, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                                       QMarginsF(18, 18, 18, 40), QPageLayout::Point));
        printer->engine.props[QPrintEngine::PPK_PrinterName] = QString("Atelier");
        return plat::dialog_reply(std::move(printer), request, plat::PrintTarget::queue, std::nullopt);
    }
};

// A slanted line off the origin, in feet.
std::filesystem::path line_drawing() {
    DrawingFile d;
    d.default_settings(4);
    d.objects.push_back(line_record(-3.5, 2.25, 4, 1.5));
    const auto path = scratch_dir() / "first_paper.2d";
    d.write(path);
    return path;
}

// A queue whose own paper is A4 and that has no Letter, under a Letter
// locale: the first Ctrl+P, Return of the run prints one A4 page (595 by
// 842 points) on the queue's A4.
TEST(FirstPaper, TheFirstPrintOfARunIsOnTheDefaultQueuesOwnPaper) {
    const auto path = line_drawing();
    PaperLocale letter_locale("en_US.UTF-8");
    HandedJobs handed;
    handed.offered = {{"iso_a4_210x297mm", {"A4", 595.28, 841.89}}, {"iso_a3_297x420mm", {"A3", 841.89, 1190.55}}};
    handed.default_queue = {"Atelier", "iso_a4_210x297mm"};
    AtelierReturn atelier;
    plat::set_print_answerer(&atelier);
    Session s;
    s.menu(1, "prnt");
    EXPECT_EQ(s.run({path.string()}), 0);
    plat::set_print_answerer(nullptr);
    EXPECT_EQ(atelier.prints, 1);
    ASSERT_EQ(handed.jobs.size(), 1u);
    EXPECT_EQ(handed.jobs[0].queue, "Atelier");
    bool a4 = false;
    for (const plat::QueueOption& o : handed.jobs[0].options)
        a4 = a4 || o == plat::QueueOption{"media", "iso_a4_210x297mm"};
    EXPECT_TRUE(a4);
    EXPECT_NE(handed.pdfs[0].find("/MediaBox [0 0 595 842]"), std::string::npos);
}

// No queue: Page Setup opens on the locale's paper; Letter where the
// locale says none (the C locale's A4 is nobody's choice).
TEST(FirstPaper, PageSetupOpensOnTheLocalesPaperWithoutAQueue) {
    const auto path = line_drawing();
    const struct {
        const char* locale;
        const char* paper;
        double width, height;  // points
    } cases[] = {{"de_DE.UTF-8", "A4", 595, 842}, {"en_US.UTF-8", "Letter", 612, 792}, {"C", "Letter", 612, 792}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        PaperLocale locale(c.locale);
        PrintScript script;
        script.setups.push_back(plat::PageSetupReply{});
        plat::set_print_answerer(&script);
        plat::reset_page_format();
        Session s;
        s.menu(1, "page");
        s.hit(pstl::cancel);
        EXPECT_EQ(s.run({path.string()}), 0);
        plat::set_print_answerer(nullptr);
        ASSERT_EQ(script.setup_requests.size(), 1u);
        const plat::PageFormat& f = script.setup_requests[0];
        EXPECT_EQ(f.paper, c.paper);
        EXPECT_EQ(f.paper_width, c.width);
        EXPECT_EQ(f.paper_height, c.height);
        EXPECT_FALSE(f.landscape);
    }
}

}  // namespace
}  // namespace drav::test
