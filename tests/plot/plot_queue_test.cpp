// A print to a printer queue: the queue is handed the very page a print to
// a file writes, and a queue that does not take it says so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/plot/plot_fixture.h"
#include "tests/support/handed_jobs.h"
#include "tests/support/pdf_content.h"

namespace drav::test {
namespace {

plat::PrintReply office(const std::vector<plat::QueueOption>& options) {
    plat::PrintReply r;
    r.accepted = true;
    r.target = plat::PrintTarget::queue;
    r.queue = "Office";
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

TEST_F(Plotting, AQueueThatRefusesTheJobSaysWhyAndKeepsNoCopy) {
    store({line_rec(-5, 7.25, 60, -3)});
    setup_0x40();
    HandedJobs handed;
    handed.refuse = "client-error-not-found";
    script.prints.push_back(office({}));
    answers().expect("could not be sent to the printer \"Office\" (client-error-not-found), so nothing was printed");
    plotdoc();
    EXPECT_TRUE(answers().done());
    ASSERT_EQ(handed.jobs.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(handed.jobs[0].file.parent_path()));
}

}  // namespace
}  // namespace drav::test
