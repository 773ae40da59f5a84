/*
 * Stores named plot specs as records in the view slots of the drawing. Each spec holds a name and
 * three windows: world, paper and sheet. size_win is the current sheet in inches. maximum_plot and
 * setpapersize set it, and save_spec copies it into the spec. page_follows_sheet changes the kept
 * page format to fit it. named_sheets reads the user's sheets file, one sheet per line as a name,
 * a tab and four numbers (xl xr yb yt). store_named_sheet replaces one such line by writing a
 * temporary file and renaming it over the old one.
 */
#include "plot/plot_sheets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <sstream>

#include "base/messages.h"
#include "base/paths.h"
#include "platform/core/files.h"
#include "platform/core/numbers.h"
#include "platform/core/own_folder.h"
#include "platform/core/text.h"
#include "plot/plot_record.h"
#include "store/record_store.h"
#include "store/undo.h"

namespace drav {

WindowRec size_win{};
// The name save_spec gives a new spec.
char specname[specname_size] = "";

namespace {

// The four doubles sit eight bytes apart in the order xl, xr, yb, yt; window_at reads the same
// layout.
void put_window(ObjectRec& r, int off, const WindowRec& w) {
    set_rec_f64(r, off, w.xl);
    set_rec_f64(r, off + 8, w.xr);
    set_rec_f64(r, off + 16, w.yb);
    set_rec_f64(r, off + 24, w.yt);
}

WindowRec window_at(const ObjectRec& r, int off) {
    return WindowRec{rec_f64(r, off), rec_f64(r, off + 8), rec_f64(r, off + 16), rec_f64(r, off + 24)};
}

bool is_spec_named(const ObjectRec& r, const char* name) {
    if (rec_kind(r) != rk_plot_spec) return false;
    // Only name_size - 1 bytes are copied and then terminated, so a stored name that fills its
    // field still compares. Records that are not specs never match.
    char stored[pspec::name_size];
    std::memcpy(stored, rec_str(r, pspec::name), pspec::name_size - 1);
    stored[pspec::name_size - 1] = '\0';
    return std::strcmp(stored, name) == 0;
}

constexpr std::size_t sheet_line_max = 300;
constexpr double sheet_inches_max = 1000;
// Far more than the few hundred sheets anyone names.
constexpr std::size_t sheets_file_max = 4u << 20;

// The file's first `limit` bytes; none when it is missing or no file of its own.
std::string sheets_text(const std::filesystem::path& path, std::size_t limit, bool* found = nullptr) {
    std::string text;
    const bool read = plat::read_own_file(plat::FileRef{path}, limit, &text) == plat::noErr;
    // found reports whether the read succeeded, which tells an empty file from a missing one.
    if (found) *found = read;
    return text;
}

}  // namespace

WindowRec spec_world(const ObjectRec& r) { return window_at(r, pspec::window); }
WindowRec spec_paper(const ObjectRec& r) { return window_at(r, pspec::paper); }
WindowRec spec_sheet(const ObjectRec& r) { return window_at(r, pspec::screen); }

bool window_usable(const WindowRec& w) {
    // The differences are checked too, since two finite ends can overflow. For example, xl -1e308
    // and xr 1e308 give an infinite width.
    return std::isfinite(w.xl) && std::isfinite(w.xr) && std::isfinite(w.yb) && std::isfinite(w.yt) &&
           std::isfinite(w.xr - w.xl) && std::isfinite(w.yt - w.yb) && w.xr != w.xl && w.yt != w.yb;
}

bool sheet_usable(const WindowRec& w) {
    // A sheet needs positive extents, while a window may be mirrored.
    return window_usable(w) && w.xr - w.xl > 0 && w.yt - w.yb > 0;
}

int save_spec(int is_new) {
    PlotRec* plot = plot_record_if_any();
    if (is_new) {
        bool marked = false;
        // The first empty slot becomes the spec and stays loaded in info. When every slot is
        // taken, an error names the spec and 0 is returned.
        for (std::int16_t s = first_view_slot; s <= last_view_slot && !marked; ++s) {
            get_info(s);
            if (rec_kind(info) != rk_empty) continue;
            set_rec_kind(info, rk_plot_spec);
            set_rec_str(info, pspec::name, pspec::name_size, specname);
            marked = true;
        }
        if (!marked) {
            show_insert_error(err_no_spec_slot, 0, specname, "", "", "");
            return 0;
        }
    } else if (rec_kind(info) != rk_plot_spec) {
        return 0;
    }
    // The world and paper windows are written only when a plot record exists, while the sheet
    // window is always written.
    if (plot) {
        put_window(info, pspec::window, plot->world);
        put_window(info, pspec::paper, plot->paper);
    }
    put_window(info, pspec::screen, size_win);
    modified = 1;
    return 1;
}

int find_window(const char* name) {
    for (std::int16_t s = first_view_slot; s <= last_view_slot; ++s) {
        get_info(s);
        // On success info holds the matching record; otherwise it holds the last slot.
        if (is_spec_named(info, name)) return 1;
    }
    return 0;
}

std::vector<std::string> spec_names() {
    std::vector<std::string> names;
    for (std::int16_t s = first_view_slot; s <= last_view_slot; ++s) {
        // Each slot is loaded into info in turn, so info ends holding the last slot.
        get_info(s);
        if (rec_kind(info) != rk_plot_spec) continue;
        char stored[pspec::name_size];
        std::memcpy(stored, rec_str(info, pspec::name), pspec::name_size - 1);
        stored[pspec::name_size - 1] = '\0';
        names.emplace_back(stored);
    }
    return names;
}

void delete_spec_in_info() {
    if (rec_kind(info) != rk_plot_spec) return;
    // The slot is only marked empty, which lets save_spec reuse it.
    set_rec_kind(info, rk_empty);
    modified = 1;
}

// The page comes from the kept page format; a print job opened only to ask
// for it would print a blank page.
int fnd_limits(double* left, double* top, double* right, double* bottom) {
    PlotRec* r = plot_record_if_any();
    if (!r) return 0;
    double l = 0, t = 0, rt = 0, b = 0;
    // On failure the outputs are left unchanged.
    if (getpltlimits(&l, &t, &rt, &b) != 1 || r->abortPlot) return 0;
    *left = l;
    *top = t;
    *right = rt;
    *bottom = b;
    return 1;
}

void maximum_plot() {
    PlotRec* r = plot_record_if_any();
    double l = 0, t = 0, rt = 0, b = 0;
    // A page of no size, or resolutions that are none, make no sheet.
    if (!r || !fnd_limits(&l, &t, &rt, &b) || !(r->hRes > 0) || !(r->vRes > 0) || !(rt - l > 0) || !(b - t > 0)) {
        show_error(err_no_page_limits, 0);
        return;
    }
    r->pageLeft = l;
    r->pageTop = t;
    r->pageRight = rt;
    r->pageBottom = b;
    // The sheet is the page in inches from the origin. For example, a 612 × 792 area at 72 per
    // inch gives 8.5 × 11, and the paper area is set to the same window.
    size_win = WindowRec{0, (rt - l) / r->hRes, 0, (b - t) / r->vRes};
    r->paper = size_win;
}

void setpapersize(const WindowRec& w) {
    size_win = w;
    PlotRec* r = plot_record_if_any();
    if (!r) return;
    // Turns inches into device units. The right and bottom edges have the left and top added. For
    // example, w.xl 1 and w.xr 9 at hRes 72 give pageLeft 72 and pageRight 720.
    r->pageLeft = w.xl * r->hRes;
    r->pageTop = w.yb * r->vRes;
    r->pageRight = w.xr * r->hRes + r->pageLeft;
    r->pageBottom = w.yt * r->vRes + r->pageTop;
}

plat::PageFormat page_format_for_sheet(const WindowRec& sheet) {
    // A default-built format supplies the resolution and margins. The page size is the sheet in
    // device units plus the margins.
    const plat::PageFormat margins;
    const double w = (sheet.xr - sheet.xl) * margins.h_res + margins.margin_left + margins.margin_right;
    const double h = (sheet.yt - sheet.yb) * margins.v_res + margins.margin_top + margins.margin_bottom;
    plat::Paper paper{"", std::min(w, h), std::max(w, h)};
    for (const NamedSheet& s : named_sheets())
        if (plat::same_paper((s.sheet.xr - s.sheet.xl) * 72, (s.sheet.yt - s.sheet.yb) * 72, paper.width,
                             paper.height)) {
            paper.name = plat::macroman_to_utf8(s.name);
            break;
        }
    return plat::paper_page_format(paper, w > h);
}

void page_follows_sheet() {
    const plat::PageFormat& kept = plat::kept_page_format();
    if (!sheet_usable(size_win)) return;
    const double w = (size_win.xr - size_win.xl) * kept.h_res, h = (size_win.yt - size_win.yb) * kept.v_res;
    // Rounding in a sheet laid out on this page is no other page.
    if (std::fabs(w - kept.area_width()) < 0.01 && std::fabs(h - kept.area_height()) < 0.01) return;
    const plat::PageFormat f = page_format_for_sheet(size_win);
    // A format with no area is never kept.
    if (!(f.area_width() > 0) || !(f.area_height() > 0)) return;
    plat::keep_page_format(f);
    if (PlotRec* r = plot_record_if_any()) {
        r->hRes = f.h_res;
        r->vRes = f.v_res;
    }
}

bool parse_sheet_line(const std::string& line, NamedSheet* out) {
    // Blank lines, comments starting with '#' and lines over 300 characters are skipped.
    if (line.empty() || line.size() > sheet_line_max || line[0] == '#') return false;
    const std::size_t tab = line.find('\t');
    // The tab must come at position 1 to 255, so a name has 1 to 255 characters.
    if (tab == 0 || tab == std::string::npos || tab > 255) return false;
    const std::string numbers = line.substr(tab + 1);
    WindowRec w{};
    const char* p = numbers.c_str();
    for (double* v : {&w.xl, &w.xr, &w.yb, &w.yt})
        if (!(p = plat::read_number(p, v))) return false;
    while (*p == ' ' || *p == '\t') ++p;
    // Only spaces and tabs may follow the four numbers. "Letter\t0 8.5 0 11" is accepted.
    if (*p) return false;
    // Each side must be positive and no more than 1000 inches. On rejection out is left untouched.
    if (!sheet_usable(w) || w.xr - w.xl > sheet_inches_max || w.yt - w.yb > sheet_inches_max) return false;
    out->name = line.substr(0, tab);
    out->sheet = w;
    return true;
}

std::vector<NamedSheet> named_sheets() {
    std::vector<NamedSheet> sheets;
    // With no application-support folder there are no sheets.
    if (UserAppSupportFSRef.path.empty()) return sheets;
    std::istringstream in(sheets_text(UserAppSupportFSRef.path / sheets_file, sheets_file_max));
    std::string line;
    // A few hundred sheets are plenty.
    while (sheets.size() < 500 && std::getline(in, line)) {
        // Line ends written as CR LF are accepted.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        NamedSheet s;
        if (parse_sheet_line(line, &s)) sheets.push_back(std::move(s));
    }
    return sheets;
}

}  // namespace drav

namespace drav {

SheetStore store_named_sheet(const std::string& name, const WindowRec& sheet) {
    if (UserAppSupportFSRef.path.empty() || name.empty()) return SheetStore::no_such_name;
    const std::filesystem::path path = UserAppSupportFSRef.path / sheets_file;
    std::vector<std::string> lines;
    bool found = false;
    {
        bool there = false;
        // One byte more than the limit is read, so an oversized file can be detected.
        const std::string text = sheets_text(path, sheets_file_max + 1, &there);
        if (!there) return SheetStore::no_such_name;
        // Rewriting only part of a file would lose the rest.
        if (text.size() > sheets_file_max) return SheetStore::failed;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            // More than 5000 lines refuses the write rather than rewriting only part of the file.
            if (lines.size() >= 5000) return SheetStore::failed;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            NamedSheet s;
            // Only the first line whose name matches is replaced; later duplicates and lines that
            // do not parse are kept as they are.
            if (!found && parse_sheet_line(line, &s) && s.name == name) {
                line = name + '\t' + plat::exact_number(sheet.xl) + ' ' + plat::exact_number(sheet.xr) + ' ' +
                       plat::exact_number(sheet.yb) + ' ' + plat::exact_number(sheet.yt);
                found = true;
            }
            lines.push_back(line);
        }
    }
    if (!found) return SheetStore::no_such_name;
    std::string text;
    // Every line is rewritten ending in a bare '\n', so a file that used CR LF comes out with LF
    // only.
    for (const std::string& l : lines) text += l + '\n';
    plat::FileRef temp{path};
    temp.path += ".new";
    // A .new file left from an earlier attempt is removed before the temporary is created.
    plat::delete_file(temp);
    std::int16_t ref = 0;
    if (plat::create_file(temp) != plat::noErr) return SheetStore::failed;
    if (plat::open_file(temp, plat::Perm::write, &ref) != plat::noErr) {
        plat::delete_file(temp);
        return SheetStore::failed;
    }
    std::int64_t written = 0;
    const bool ok = plat::write(ref, text.data(), static_cast<std::int64_t>(text.size()), &written) == plat::noErr &&
                    written == static_cast<std::int64_t>(text.size()) && plat::flush(ref) == plat::noErr;
    const bool closed = plat::close_file(ref) == plat::noErr;
    // The original is replaced only after a full write, a flush and a close. On any failure the
    // temporary is deleted and the old file stays as it was.
    if (!ok || !closed || plat::rename_file(temp, plat::FileRef{path}) != plat::noErr) {
        plat::delete_file(temp);
        return SheetStore::failed;
    }
    return SheetStore::written;
}

}  // namespace drav
