// Handing a finished print job to a printer queue of the print service: the
// job is our own PDF, written to a private file first, so a queue costs what
// a print to a file costs plus the sending.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

// A print service option: its name and value, as the service names them
// ("copies" "2", "sides" "two-sided-long-edge", "media" "A4").
using QueueOption = std::pair<std::string, std::string>;

struct QueueJob {
    std::string queue;           // UTF-8; "name/instance" for an instance
    std::string title;           // the job's name: the drawing's
    std::filesystem::path file;  // the whole PDF
    std::vector<QueueOption> options;
};

// Sends the job; empty when the queue took it, else why not (UTF-8).
using QueueHandover = std::function<std::string(const QueueJob& job)>;

// Replaces the sending (tests); an empty one restores the print service.
void set_queue_handover(QueueHandover handover);
// Sends through the handover in force.
std::string hand_over(const QueueJob& job);

}  // namespace plat
