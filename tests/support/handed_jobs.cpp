/*
 * While this lives it takes over queue handover, paper offers and default-queue lookups: each job
 * and its file's bytes are kept, and the reply is refuse.
 */
#include "tests/support/handed_jobs.h"

#include <filesystem>

#include "tests/support/pdf_content.h"

namespace drav::test {

HandedJobs::HandedJobs() {
    plat::set_queue_handover([this](const plat::QueueJob& job) {
        namespace fs = std::filesystem;
        jobs.push_back(job);
        pdfs.push_back(read_all(job.file));
        const fs::perms folder = fs::status(job.file.parent_path()).permissions() & fs::perms::all;
        // Stays true only while every job's folder has permission bits of exactly owner read,
        // write and execute.
        private_folder = private_folder && folder == fs::perms::owner_all;
        return refuse;
    });
    plat::set_queue_offers([this](const std::string&) { return offered; });
    plat::set_default_queue([this] { return default_queue; });
}

HandedJobs::~HandedJobs() {
    plat::set_queue_handover(nullptr);
    plat::set_queue_offers(nullptr);
    plat::set_default_queue(nullptr);
}

}  // namespace drav::test
