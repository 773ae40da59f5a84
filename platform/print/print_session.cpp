#include "platform/print/print_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QtPrintSupport/qprintengine.h>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>

#include "platform/print/vector_context_qt.h"
#include "platform/ui/events.h"
#include "platform/ui/file_dialogs.h"

namespace plat {

namespace {

std::optional<PageFormat> g_kept;
std::vector<VectorCall> g_last_recording;
VectorStats g_last_stats;
PageSetupReply (*g_page_setup_window)(const PageFormat&) = nullptr;
std::string g_chosen_queue;
std::function<std::vector<OfferedPaper>(const std::string&)> g_offers;
std::function<DefaultQueue()> g_default_queue;
// Where the print dialog keeps the choices of its own that the print
// service takes as they are (pages per sheet, banners and the like): a list
// of names and values.
const auto dialog_service_options = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// A standard paper by the toolkit's own size: the print dialog knows a
// paper by its name and shows Letter for one it does not know (a custom
// size too).
QPageSize page_size_of(const PageFormat& f) {
    const QSizeF portrait(f.landscape ? f.paper_height : f.paper_width, f.landscape ? f.paper_width : f.paper_height);
    const QPageSize size(portrait, QPageSize::Point, QString::fromStdString(f.paper), QPageSize::FuzzyMatch);
    return size.id() == QPageSize::Custom ? size : QPageSize(size.id());
}

QPageLayout layout_of(const PageFormat& f) {
    return QPageLayout(page_size_of(f), f.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(f.margin_left, f.margin_top, f.margin_right, f.margin_bottom), QPageLayout::Point);
}

bool no_display() { return !person_can_answer(); }

// Opens the dialog without a nested event loop and lets our pump run it.
bool run_modal(QDialog& dialog) {
    bool done = false;
    int result = 0;
    QObject::connect(&dialog, &QDialog::finished, [&](int code) {
        done = true;
        result = code;
    });
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.open();
    while (!done) {
        if (termination_requested()) {
            dialog.reject();
            break;
        }
        EventRecord none;
        wait_next_event(0, &none, 2);
    }
    QObject::disconnect(&dialog, &QDialog::finished, nullptr, nullptr);
    return done && result == QDialog::Accepted;
}

bool within(const QObject* o, const QObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// The paper and side the Properties show: what the person saw at OK. A
// queue's print engine refuses a layout whose margins, rounded in the
// Properties' unit, fall short of the queue's own for the paper picked, and
// keeps its old paper; the side is handed to it apart and taken, so only
// the paper would be lost. Nothing for a custom size, which has no entry of
// its own.
QPageLayout shown_in(const QDialog& properties) {
    QPageSize size;
    for (const QComboBox* c : properties.findChildren<QComboBox*>(QStringLiteral("pageSizeCombo")))
        size = c->currentData().value<QPageSize>();
    if (!size.isValid()) return {};
    bool landscape = false;
    for (const QAbstractButton* b : properties.findChildren<QAbstractButton*>(QStringLiteral("landscape")))
        landscape = b->isChecked();
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

// Whether the person chose a paper or a side in the print dialog's
// Properties and kept it with OK, and what the Properties then showed. Only
// the person's own picks count: the dialog changes its layout by itself
// when it changes to a queue whose default paper differs, and that is
// nobody's choice.
class PaperChoiceWatch final : public QObject {
public:
    PaperChoiceWatch(const QDialog& dialog, const PageFormat& asked) : dialog_(dialog), asked_(asked) {
        qApp->installEventFilter(this);
    }
    ~PaperChoiceWatch() override { qApp->removeEventFilter(this); }
    // The layout chosen: as the Properties showed it, else as the dialog
    // left it on `printer`; nothing without a choice.
    std::optional<QPageLayout> chosen(const QPrinter& printer) const {
        if (!chosen_) return std::nullopt;
        return shown_.isValid() ? shown_ : printer.pageLayout();
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        auto* window = qobject_cast<QDialog*>(obj);
        if (e->type() == QEvent::Show && window && window != &dialog_ && within(window, &dialog_)) watch(window);
        return false;
    }

private:
    // The toolkit's names of the Properties' paper and sides.
    void watch(QDialog* properties) {
        if (properties->property("drav_watched").toBool()) return;
        properties->setProperty("drav_watched", true);
        show_asked(*properties);
        const auto pick = [this] { picked_ = true; };
        for (QComboBox* c : properties->findChildren<QComboBox*>(QStringLiteral("pageSizeCombo")))
            connect(c, &QComboBox::activated, this, pick);
        for (const char* name : {"portrait", "landscape", "reversePortrait", "reverseLandscape"})
            for (QAbstractButton* b : properties->findChildren<QAbstractButton*>(QLatin1String(name)))
                connect(b, &QAbstractButton::clicked, this, pick);
        connect(properties, &QDialog::accepted, this, [this, properties] {
            chosen_ = chosen_ || picked_;
            picked_ = false;
            if (chosen_) shown_ = shown_in(*properties);
        });
        connect(properties, &QDialog::rejected, this, [this] { picked_ = false; });
        // The dialog drops its Properties, and the choice made there, when
        // the person changes the printer.
        connect(properties, &QObject::destroyed, this, [this] {
            chosen_ = picked_ = false;
            shown_ = QPageLayout();
        });
    }
    // A queue's engine that refused the print's layout shows its own
    // default paper and side at first: the Properties show the print's own
    // where the queue offers that paper, so that what they show at OK is
    // what prints. No pick of the person's.
    void show_asked(QDialog& properties) const {
        for (QComboBox* c : properties.findChildren<QComboBox*>(QStringLiteral("pageSizeCombo")))
            for (int i = 0; i < c->count(); ++i) {
                const QSizeF pts = c->itemData(i).value<QPageSize>().size(QPageSize::Point);
                if (pts.isValid() && same_paper(pts.width(), pts.height(), asked_.paper_width, asked_.paper_height)) {
                    c->setCurrentIndex(i);
                    break;
                }
            }
        const char* side = asked_.landscape ? "landscape" : "portrait";
        for (QAbstractButton* b : properties.findChildren<QAbstractButton*>(QLatin1String(side)))
            if (!b->isChecked()) b->click();
    }
    const QDialog& dialog_;
    const PageFormat asked_;
    bool picked_ = false, chosen_ = false;
    QPageLayout shown_;
};

class PersonPrintDialogs final : public PrintAnswerer {
public:
    PageSetupReply page_setup(const PageFormat& current) override {
        if (g_page_setup_window) return g_page_setup_window(current);
        std::fprintf(stderr, "Dravelin: page setup (no window: cancelled)\n");
        return PageSetupReply{};
    }

    PrintReply print(const PrintRequest& request) override {
        PrintReply reply;
        if (no_display()) {
            std::fprintf(stderr, "Dravelin: print (no display: cancelled)\n");
            return reply;
        }
        // A fresh printer every time: the dialog opens with the defaults.
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(request.file.string()));
        printer->setDocName(QString::fromStdString(request.document));
        printer->setPageLayout(layout_of(request.format));
        QPrintDialog dialog(printer.get());
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        const PaperChoiceWatch watch(dialog, request.format);
        if (!run_modal(dialog)) return reply;
        const PrintTarget target =
            printer->outputFormat() == QPrinter::PdfFormat ? PrintTarget::pdf_file : PrintTarget::queue;
        const std::optional<QPageLayout> chosen = watch.chosen(*printer);
        return dialog_reply(std::move(printer), request, target, chosen);
    }
};

PersonPrintDialogs g_person;
PrintAnswerer* g_current = nullptr;

}  // namespace

namespace {
struct Named {
    const char* name;
    QPageSize::PageSizeId id;
};
const Named known_papers[] = {{"A4", QPageSize::A4}, {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal},
                              {"A3", QPageSize::A3}, {"A5", QPageSize::A5}};
}  // namespace

const std::vector<std::string>& paper_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Named& n : known_papers) v.emplace_back(n.name);
        return v;
    }();
    return names;
}

PageFormat named_page_format(const std::string& paper, bool landscape) {
    QPageSize::PageSizeId id = QPageSize::Letter;
    for (const Named& n : known_papers)
        if (paper == n.name) id = n.id;
    PageFormat f;
    const QSize pts = QPageSize(id).sizePoints();
    f.paper = QPageSize(id).name().toStdString();
    f.landscape = landscape;
    f.paper_width = landscape ? pts.height() : pts.width();
    f.paper_height = landscape ? pts.width() : pts.height();
    return f;
}

bool same_paper(double w1, double h1, double w2, double h2) {
    auto near = [](double a, double b) { return std::fabs(a - b) <= 1; };
    return (near(w1, w2) && near(h1, h2)) || (near(w1, h2) && near(h1, w2));
}

PageFormat paper_page_format(const Paper& paper, bool landscape) {
    double w = paper.width, h = paper.height;
    const QPageSize standard(QSizeF(w, h), QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    if (standard.isValid() && standard.id() != QPageSize::Custom) {
        const QSize pts = standard.sizePoints();
        if (same_paper(w, h, pts.width(), pts.height())) {
            w = pts.width();
            h = pts.height();
        }
    }
    PageFormat f;
    f.paper = paper.name.empty() ? standard.name().toStdString() : paper.name;
    f.landscape = landscape;
    f.paper_width = landscape ? h : w;
    f.paper_height = landscape ? w : h;
    return f;
}

std::optional<PageFormat> chosen_format(const QPageLayout& chosen, const PageFormat& asked) {
    // The dialog cannot show a custom paper: its Letter in its place is
    // nobody's choice.
    if (!chosen.isValid() || page_size_of(asked).id() == QPageSize::Custom) return std::nullopt;
    const QSizeF upright = chosen.pageSize().size(QPageSize::Point);
    const bool landscape = chosen.orientation() == QPageLayout::Landscape;
    const PageFormat f =
        paper_page_format(Paper{chosen.pageSize().name().toStdString(), upright.width(), upright.height()}, landscape);
    if (landscape == asked.landscape && std::fabs(f.paper_width - asked.paper_width) <= 1 &&
        std::fabs(f.paper_height - asked.paper_height) <= 1)
        return std::nullopt;
    return f;
}

PrintReply dialog_reply(std::unique_ptr<QPrinter> printer, const PrintRequest& request, PrintTarget target,
                        const std::optional<QPageLayout>& chosen) {
    PrintReply reply;
    reply.accepted = true;
    if (chosen) reply.format = chosen_format(*chosen, request.format);
    if (target != PrintTarget::queue) {
        reply.target = PrintTarget::pdf_file;
        reply.file = printer->outputFileName().toStdString();
        if (reply.file.empty()) reply.file = request.file;
        g_chosen_queue.clear();
    } else {
        reply = queue_reply(std::move(printer), request.format, reply.format);
        g_chosen_queue = reply.queue;
    }
    return reply;
}

const std::string& chosen_queue() { return g_chosen_queue; }

std::vector<OfferedPaper> queue_offers(const std::string& queue) {
    if (g_offers) return g_offers(queue);
    std::vector<OfferedPaper> papers;
    if (queue.empty()) return papers;
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(queue));
    if (info.isNull()) return papers;
    for (const QPageSize& size : info.supportedPageSizes()) {
        const QSizeF pts = size.size(QPageSize::Point);
        if (pts.width() > 0 && pts.height() > 0)
            papers.push_back(
                OfferedPaper{size.key().toStdString(), Paper{size.name().toStdString(), pts.width(), pts.height()}});
    }
    return papers;
}

void set_queue_offers(std::function<std::vector<OfferedPaper>(const std::string& queue)> offers) {
    g_offers = std::move(offers);
}

std::vector<Paper> queue_papers(const std::string& queue) {
    std::vector<Paper> papers;
    for (const OfferedPaper& o : queue_offers(queue)) papers.push_back(o.paper);
    return papers;
}

namespace {

const char* sides_of(QPrinter::DuplexMode duplex, bool landscape) {
    switch (duplex) {
    case QPrinter::DuplexNone: return "one-sided";
    case QPrinter::DuplexAuto: return landscape ? "two-sided-short-edge" : "two-sided-long-edge";
    case QPrinter::DuplexLongSide: return "two-sided-long-edge";
    case QPrinter::DuplexShortSide: return "two-sided-short-edge";
    }
    return "one-sided";
}

}  // namespace

PrintReply queue_reply(std::unique_ptr<QPrinter> printer, const PageFormat& format,
                       const std::optional<PageFormat>& chosen) {
    PrintReply reply;
    reply.accepted = true;
    reply.target = PrintTarget::queue;
    reply.queue = printer->printerName().toStdString();
    const PageFormat& page = chosen ? *chosen : format;
    // A queue without the print's paper shows its own default instead:
    // printing on that would cut the drawing without a word. No list is no
    // answer.
    const std::vector<OfferedPaper> offered = queue_offers(reply.queue);
    bool offers = offered.empty();
    for (const OfferedPaper& o : offered) {
        const bool same = same_paper(o.paper.width, o.paper.height, page.paper_width, page.paper_height);
        offers = offers || same;
        // The queue's own name for the paper is the one it surely knows.
        if (reply.queue_options.empty() && same) reply.queue_options.emplace_back("media", o.media);
    }
    if (!offers) {
        reply.paper_missing = page.paper;
        reply.queue_options.clear();
        return reply;
    }
    reply.format = chosen;
    reply.job_name = printer->docName().toStdString();
    if (printer->copyCount() > 1) reply.queue_options.emplace_back("copies", std::to_string(printer->copyCount()));
    reply.queue_options.emplace_back("sides", sides_of(printer->duplex(), page.landscape));
    const QStringList asked = printer->printEngine()->property(dialog_service_options).toStringList();
    for (qsizetype i = 0; i + 1 < asked.size(); i += 2)
        reply.queue_options.emplace_back(asked[i].toStdString(), asked[i + 1].toStdString());
    return reply;
}

DefaultQueue default_queue() {
    if (g_default_queue) return g_default_queue();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return {};
    return DefaultQueue{info.printerName().toStdString(), info.defaultPageSize().key().toStdString()};
}

void set_default_queue(std::function<DefaultQueue()> answer) { g_default_queue = std::move(answer); }

namespace {

std::optional<Paper> default_queue_paper() {
    const DefaultQueue q = default_queue();
    if (q.queue.empty() || q.media.empty()) return std::nullopt;
    for (const OfferedPaper& o : queue_offers(q.queue))
        if (o.media == q.media) return o.paper;
    return std::nullopt;
}

#ifdef __GLIBC__
// The C library gives the paper's sides in millimetres, as numbers in the
// place of the text.
unsigned locale_number(nl_item item) {
    const char* text = nl_langinfo(item);
    unsigned n = 0;
    std::memcpy(&n, &text, sizeof n);
    return n;
}
#endif

std::optional<Paper> locale_paper() {
#ifdef __GLIBC__
    const char* name = std::setlocale(LC_PAPER, nullptr);
    // The C locale's A4 is nobody's choice.
    if (!name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 || std::strncmp(name, "C.", 2) == 0)
        return std::nullopt;
    const unsigned w = locale_number(_NL_PAPER_WIDTH), h = locale_number(_NL_PAPER_HEIGHT);
    if (w < 10 || h < 10 || w > 10000 || h > 10000) return std::nullopt;
    // Letter is 216 by 279 there: the standard paper near it, in its own
    // whole points, by the short name the queues know it by.
    const QPageSize::PageSizeId id = QPageSize::id(QSizeF(w, h), QPageSize::Millimeter, QPageSize::FuzzyMatch);
    if (id != QPageSize::Custom) {
        const QPageSize size(id);
        const QSize pts = size.sizePoints();
        return Paper{size.key().toStdString(), static_cast<double>(pts.width()), static_cast<double>(pts.height())};
    }
    return Paper{std::string(), w * 72 / 25.4, h * 72 / 25.4};
#else
    return std::nullopt;
#endif
}

PageFormat first_page_format() {
    if (const std::optional<Paper> p = default_queue_paper()) return paper_page_format(*p, false);
    if (const std::optional<Paper> p = locale_paper()) return paper_page_format(*p, false);
    return PageFormat{};
}

}  // namespace

const PageFormat& kept_page_format() {
    if (!g_kept) g_kept = first_page_format();
    return *g_kept;
}
void keep_page_format(const PageFormat& f) { g_kept = f; }
void reset_page_format() { g_kept.reset(); }

void set_page_setup_window(PageSetupReply (*window)(const PageFormat& current)) { g_page_setup_window = window; }

PageSetupReply run_page_setup_dialog(const PageFormat& current) { return current_print_answerer()->page_setup(current); }
PrintReply run_print_dialog(const PrintRequest& request) {
    PrintReply reply = current_print_answerer()->print(request);
    // A name typed without an extension still names the PDF it becomes.
    if (reply.accepted && reply.target == PrintTarget::pdf_file && !reply.file.empty() &&
        !reply.file.filename().has_extension())
        reply.file += ".pdf";
    return reply;
}
void set_print_answerer(PrintAnswerer* a) { g_current = a; }
PrintAnswerer* current_print_answerer() { return g_current ? g_current : &g_person; }

namespace {

PdfPage pdf_page_of(const PageFormat& format) {
    PdfPage page;
    page.paper_width = format.paper_width;
    page.paper_height = format.paper_height;
    page.left = format.margin_left;
    page.bottom = format.margin_bottom;
    page.width = format.area_width();
    page.height = format.area_height();
    return page;
}

// Readable by this user alone, so nobody else reads the drawing on its way.
std::filesystem::path make_private_folder() {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    std::string name = ((ec ? std::filesystem::path("/tmp") : temp) / "dravelin-print-XXXXXX").string();
    if (!mkdtemp(name.data())) return {};
    return name;
}

}  // namespace

std::unique_ptr<PrintJob> PrintJob::begin(const PrintReply& reply, const PageFormat& format) {
    std::unique_ptr<PrintJob> job(new PrintJob);
    switch (reply.target) {
    case PrintTarget::recording:
        if (reply.fail_at == 1) return nullptr;
        job->context_ = VectorContext::for_recording(reply.fail_at == 2);
        job->recording_ = true;
        g_last_recording.clear();
        break;
    case PrintTarget::pdf_file: job->context_ = VectorContext::for_pdf(reply.file, pdf_page_of(format)); break;
    case PrintTarget::queue: {
        if (reply.queue.empty()) break;
        job->private_folder_ = make_private_folder();
        if (job->private_folder_.empty()) break;
        QueueJob& q = job->queue_job_;
        q = QueueJob{reply.queue, reply.job_name, job->private_folder_ / "job.pdf", reply.queue_options};
        const bool has_media =
            std::any_of(q.options.begin(), q.options.end(), [](const QueueOption& o) { return o.first == "media"; });
        if (!has_media) q.options.emplace_back("media", page_size_of(format).key().toStdString());
        job->context_ = VectorContext::for_pdf(q.file, pdf_page_of(format));
        break;
    }
    }
    if (!job->context_) return nullptr;
    return job;
}

PrintJob::~PrintJob() { finish(false); }

bool PrintJob::end() { return finish(true); }

bool PrintJob::finish(bool send) {
    if (ended_) return false;
    ended_ = true;
    bool ok = false;
    // A job that never began has nothing to end.
    if (context_) {
        ok = context_->finish();
        g_last_stats = context_->stats();
        if (recording_ && context_->recording()) g_last_recording = *context_->recording();
        context_.reset();
    }
    if (private_folder_.empty()) return ok;
    if (ok && send) {
        queue_failure_ = hand_over(queue_job_);
        ok = queue_failure_.empty();
    }
    std::error_code ec;
    std::filesystem::remove_all(private_folder_, ec);
    private_folder_.clear();
    return ok && send;
}

VectorStats last_job_stats() { return g_last_stats; }
const std::vector<VectorCall>& last_recording() { return g_last_recording; }
void clear_last_recording() { g_last_recording.clear(); }

}  // namespace plat
