// Print jobs handed to a printer queue, kept instead of sent for as long as
// this lives.
#pragma once

#include <string>
#include <vector>

#include "platform/print/print_session.h"
#include "platform/print/queue_handover.h"

namespace drav::test {

struct HandedJobs {
    std::vector<plat::QueueJob> jobs;
    std::vector<std::string> pdfs;  // each job's file as it was handed
    bool private_folder = true;     // every file's folder was the user's alone
    std::string refuse;             // the queue's answer: empty takes the job
    // The papers the queue says it offers; none, it says nothing of them.
    std::vector<plat::OfferedPaper> offered;
    // The print service's default queue and its paper; none, no queue.
    plat::DefaultQueue default_queue;
    HandedJobs();
    ~HandedJobs();
    HandedJobs(const HandedJobs&) = delete;
    HandedJobs& operator=(const HandedJobs&) = delete;
};

}  // namespace drav::test
