// The print session: the page format kept for the run, the page setup and
// print dialogs (run like the file dialogs, through one replaceable
// answerer, so tests answer them without a window), and one print job of
// one page whose drawing context works in device units: points (72 per
// inch) from the printable area's lower left corner, y upward.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/print/queue_handover.h"
#include "platform/print/vector_context.h"

namespace plat {

struct PageFormat {
    std::string paper = "Letter";
    double paper_width = 612, paper_height = 792;  // points, as oriented
    double margin_left = 18, margin_top = 18, margin_right = 18, margin_bottom = 40;
    bool landscape = false;
    double h_res = 72, v_res = 72;  // device units per inch
    // The printable area is (0, 0) to (area_width, area_height).
    double area_width() const { return paper_width - margin_left - margin_right; }
    double area_height() const { return paper_height - margin_top - margin_bottom; }
};

// A named paper ("A4", "Letter", "Legal", "A3", "A5") with the default
// margins; Letter for a name not known.
PageFormat named_page_format(const std::string& paper, bool landscape = false);
// The named papers, in the order above.
const std::vector<std::string>& paper_names();

// A paper by its name (UTF-8) and its size in points, as it stands upright.
struct Paper {
    std::string name;
    double width = 0, height = 0;
};
// The paper with the default margins, its sides exchanged for landscape. A
// size within a point of a standard paper takes that paper's whole points,
// as the toolkit and the queues have it.
PageFormat paper_page_format(const Paper& paper, bool landscape);
// Whether two papers are one, either way up, to a point.
bool same_paper(double w1, double h1, double w2, double h2);
// The queue the last print dialog printed to; empty after a print to a file.
const std::string& chosen_queue();
// The papers a queue offers; none for a queue the print service does not know.
std::vector<Paper> queue_papers(const std::string& queue);
// A paper a queue offers with the queue's own name for it, the media a job
// on that paper asks for.
struct OfferedPaper {
    std::string media;
    Paper paper;
};
// What the queue says it offers; none when it says nothing.
std::vector<OfferedPaper> queue_offers(const std::string& queue);
// Replaces the print service's answer (tests); an empty one restores it.
void set_queue_offers(std::function<std::vector<OfferedPaper>(const std::string& queue)> offers);

// The print service's default queue and the paper it prints on unless
// asked for another, by the queue's own name for it; no queue when the
// service has none.
struct DefaultQueue {
    std::string queue;
    std::string media;
};
DefaultQueue default_queue();
// Replaces the print service's answer (tests); an empty one restores it.
void set_default_queue(std::function<DefaultQueue()> answer);

// The format every job uses: made at its first use on the default queue's
// own paper, else the locale's (LC_PAPER), else Letter; changed by an
// accepted page setup, a paper chosen in the print dialog and the sheet of
// a recalled plot specification.
const PageFormat& kept_page_format();
void keep_page_format(const PageFormat& f);
// Made anew at its next use (a new run; tests).
void reset_page_format();

enum class PrintTarget { pdf_file, queue, recording };

struct PrintRequest {
    std::string document;         // UTF-8, the drawing's name
    std::filesystem::path file;   // the proposed PDF file
    PageFormat format;
};

struct PrintReply {
    bool accepted = false;
    PrintTarget target = PrintTarget::pdf_file;
    std::filesystem::path file;   // pdf_file: where
    // The paper the person chose in the dialog's Properties, when not the
    // one asked for: the print's paper from now on, for every destination.
    std::optional<PageFormat> format;
    // queue: the name of the paper asked for that the queue does not offer;
    // nothing is to be printed.
    std::string paper_missing;
    std::string queue;
    // queue: the job's name and what the dialog asked of the queue.
    std::string job_name;
    std::vector<QueueOption> queue_options;
    // recording: the step that fails (0 none, 1 beginning the page,
    // 2 finishing the document).
    int fail_at = 0;
};

struct PageSetupReply {
    bool accepted = false;
    PageFormat format;
};

class PrintAnswerer {
public:
    virtual ~PrintAnswerer() = default;
    virtual PageSetupReply page_setup(const PageFormat& current) = 0;
    virtual PrintReply print(const PrintRequest& request) = 0;
};

// The page setup a person answers: the program's own window, installed at
// start-up (the toolkit's cannot set up a PDF file). Without one the page
// setup is cancelled.
void set_page_setup_window(PageSetupReply (*window)(const PageFormat& current));

PageSetupReply run_page_setup_dialog(const PageFormat& current);
PrintReply run_print_dialog(const PrintRequest& request);
// nullptr restores the dialogs for a person.
void set_print_answerer(PrintAnswerer* a);
PrintAnswerer* current_print_answerer();

// One document of one page. A queue's job is written as a PDF to a private
// file, handed to the queue at its end and removed, sent or not.
class PrintJob {
public:
    // Null when the document or its page cannot begin.
    static std::unique_ptr<PrintJob> begin(const PrintReply& reply, const PageFormat& format);
    // A job never ended is not sent.
    ~PrintJob();
    VectorContext& context() { return *context_; }
    // Ends the page and the document; false when the output failed.
    bool end();
    // Why the queue did not take the job; empty when it did or the job
    // failed before it was sent.
    const std::string& queue_failure() const { return queue_failure_; }
    const std::string& queue() const { return queue_job_.queue; }

private:
    PrintJob() = default;
    bool finish(bool send);
    std::unique_ptr<VectorContext> context_;
    bool ended_ = false;
    bool recording_ = false;
    QueueJob queue_job_;
    std::filesystem::path private_folder_;
    std::string queue_failure_;
};

// What the last job sent: lines and strokes.
VectorStats last_job_stats();

// The calls of the last recording job, kept after it ended, for tests.
const std::vector<VectorCall>& last_recording();
void clear_last_recording();

}  // namespace plat
