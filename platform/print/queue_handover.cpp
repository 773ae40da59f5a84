/*
 * Hands a finished PDF job to a print queue through the CUPS client library, or to a replacement
 * handover set with set_queue_handover. send_to_print_service creates the job with its options,
 * streams the file in 256 KiB pieces while the event loop runs, and ends the document. On any
 * failure it cancels the job and returns the reason; an empty string means the queue took the job.
 */
#include "platform/print/queue_handover.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/ui/events.h"

namespace plat {

namespace {

// When empty, hand_over uses the print service itself.
QueueHandover g_handover;

// Frees the list built by cupsAddOption on every return path.
struct Options {
    int count = 0;
    cups_option_t* list = nullptr;
    ~Options() { cupsFreeOptions(count, list); }
};

// The reasons are the service's and the system's own words.
std::string service_error() {
    const char* why = cupsLastErrorString();
    return why && *why ? why : ippErrorString(cupsLastError());
}

// A zero code reads as an I/O error, so the reason is never "Success".
std::string system_error(int code) { return std::strerror(code ? code : EIO); }

// Streams the file in pieces, letting the windows repaint between them: a
// large job takes a while to reach a distant queue.
std::string send_to_print_service(const QueueJob& job) {
    // Only the text before the first '/' is sent: "office/duplex" gives "office".
    const std::string name = job.queue.substr(0, job.queue.find('/'));
    if (name.empty()) return ippErrorString(IPP_STATUS_ERROR_NOT_FOUND);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(job.file.c_str(), "rb"), &std::fclose);
    if (!in) return system_error(errno);
    Options opts;
    for (const QueueOption& o : job.options)
        opts.count = cupsAddOption(o.first.c_str(), o.second.c_str(), opts.count, &opts.list);
    const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), job.title.c_str(), opts.count, opts.list);
    if (id <= 0) return service_error();
    std::string failure;
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), id, job.title.c_str(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        failure = service_error();
    std::vector<char> piece(256 * 1024);
    while (failure.empty()) {
        const std::size_t n = std::fread(piece.data(), 1, piece.size(), in.get());
        if (n > 0 && cupsWriteRequestData(CUPS_HTTP_DEFAULT, piece.data(), n) != HTTP_STATUS_CONTINUE)
            failure = service_error();
        else if (n < piece.size())
            break;
        EventRecord none;
        wait_next_event(0, &none, 0);
        if (termination_requested()) failure = system_error(ECANCELED);
    }
    if (failure.empty() && std::ferror(in.get())) failure = system_error(errno);
    // The document is ended either way, so the connection is free for the cancel.
    const ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str());
    // Statuses above IPP_STATUS_OK_CONFLICTING are errors; those up to it count as accepted.
    if (failure.empty() && status > IPP_STATUS_OK_CONFLICTING) failure = service_error();
    // Cancelling keeps a partly sent document from printing.
    if (!failure.empty()) cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), id, 0);
    return failure;
}

}  // namespace

void set_queue_handover(QueueHandover handover) { g_handover = std::move(handover); }

std::string hand_over(const QueueJob& job) { return g_handover ? g_handover(job) : send_to_print_service(job); }

}  // namespace plat
