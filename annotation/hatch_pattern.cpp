/*
 * Reads hatch pattern families from the user's pattern file and drives the hatch engine once per
 * family. The text is split into lines, where a '*' line names a pattern and each line after it,
 * up to the next name or a line under two characters, holds five numbers (angle, origin x and y,
 * shift along and spacing across) and optional dash lengths. open_hpattern parses the named
 * pattern into the list at topheader and reports refused lines. make_hpattern then walks that
 * list, scaling and turning each family in define_hpattern and sweeping it with draw_hatch(0).
 * close_hpattern frees the list and its dash rings.
 */
#include "annotation/hatch_pattern.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numbers>

#include "annotation/hatch_engine.h"
#include "annotation/hatch_scratch.h"
#include "base/command_loop.h"
#include "base/messages.h"
#include "base/paths.h"
#include "base/tool_options.h"
#include "display/graphics_unit.h"
#include "display/line_styles.h"
#include "display/screen.h"
#include "platform/core/numbers.h"
#include "platform/core/own_folder.h"
#include "store/geometry.h"
#include "store/settings.h"
#include "store/strings.h"

namespace drav {

// Head of the family list built by open_hpattern; freed by close_hpattern.
PatHeaderRec* topheader = nullptr;
// The family make_hpattern is drawing; define_hpattern does nothing while it is null.
PatHeaderRec* curheader = nullptr;
// Copied into users_defs.hatch_number by define_hpattern.
std::int16_t patnum = 1;
std::uint16_t hpatavail = 0;

namespace {

constexpr double pi = std::numbers::pi;

// Ends a name after '*': "*Brick,fine" gives the name "brick".
bool name_end(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

// The ring is circular, so the walk stops on coming back to head; a null head frees nothing, and a
// chain ended by null is freed up to its end.
void free_ring(LineStkRec* head) {
    LineStkRec* e = head;
    while (e) {
        LineStkRec* next = e->next;
        delete e;
        e = next == head ? nullptr : next;
    }
}

// A dash word as a length: 'm' reads as a minus sign, a leading 'd' is
// dropped; the whole word must be one finite number.
bool dash_length(const char* word, double* v) {
    // Example: "m.125" reads as -0.125 and "d.25" as 0.25, while a lone "d" is refused. Longer
    // words are refused before the copy, so buf always holds the word and its terminator.
    char buf[pattern_line_max + 2];
    std::size_t n = std::strlen(word);
    if (n == 0 || n > pattern_line_max) return false;
    std::memcpy(buf, word, n + 1);
    const char* p = buf;
    if (buf[0] == 'm') buf[0] = '-';
    else if (buf[0] == 'd') ++p;
    if (*p == '\0') return false;
    return plat::whole_number(p, v);
}

// Cuts the five numbers from the front of the line.
void remheader(char* line) {
    char* p = line;
    while (*p == ' ') ++p;
    // Example: "45 0 0 .1 .25 .25 m.125" leaves ".25 m.125".
    for (int i = 0; i < 5; ++i) {
        while (*p && *p != ' ') ++p;
        while (*p == ' ' || *p == '\n' || *p == '\r') ++p;
    }
    std::memmove(line, p, std::strlen(p) + 1);
}

// One family from a line whose commas are blanks already; null when the
// line is refused (*bad set) or memory ran out.
PatHeaderRec* read_family(char* line, bool* bad) {
    *bad = false;
    PatHeaderRec h;
    const char* p = line;
    // Once a read yields null the remaining reads are skipped, so any missing number refuses the
    // line.
    for (double* v : {&h.angle, &h.x_origin, &h.y_origin, &h.x_offset, &h.y_offset})
        if (p) p = plat::read_number(p, v);
    if (!p) {
        *bad = true;
        return nullptr;
    }
    // A family whose lines fall on one another, or whose values are no
    // numbers, could never be swept.
    if (!std::isfinite(h.angle) || !std::isfinite(h.x_origin) || !std::isfinite(h.y_origin) ||
        !std::isfinite(h.x_offset) || !std::isfinite(h.y_offset) || h.y_offset == 0) {
        *bad = true;
        return nullptr;
    }
    // The numbers are cut only after they pass, leaving dash words alone in the line.
    remheader(line);
    for (char* c = line; *c; ++c) *c = static_cast<char>(chtolower(static_cast<unsigned char>(*c)));
    LineStkRec* head = nullptr;
    LineStkRec* last = nullptr;
    double period = 0;
    char word[pattern_line_max + 1];
    bool failed = false;
    while (std::sscanf(line, "%256s", word) == 1) {
        double v = 0;
        if (!dash_length(word, &v)) {
            *bad = true;
            break;
        }
        auto* e = new (std::nothrow) LineStkRec{v, nullptr};
        if (!e) {
            failed = true;
            break;
        }
        if (last) last->next = e;
        else head = e;
        last = e;
        // The period adds magnitudes, so "m.5 .5" has a period of 1 though the lengths cancel.
        period += std::fabs(v);
        remparam(line, word);
    }
    // With no dash words head stays null and the family is solid.
    if (last) last->next = head;
    // Dashes of no length at all could never move the pen on.
    if (head && !(period > small_tol)) *bad = true;
    // A failed allocation leaves *bad false, so the caller drops the family without a report.
    PatHeaderRec* f = (*bad || failed) ? nullptr : new (std::nothrow) PatHeaderRec(h);
    if (!f) {
        // Whatever ring was built is freed on every refusal.
        free_ring(head);
        return nullptr;
    }
    f->dashes = head;
    f->next = nullptr;
    return f;
}

}  // namespace

// Lines end at CR, LF or CRLF, and a line longer than pattern_line_max is cut there, its rest
// starting the next entry. "a\r\nb\n" gives "a" and "b": a closing terminator adds no empty entry.
std::vector<std::string> pattern_lines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        while (j < text.size() && text[j] != '\r' && text[j] != '\n' && j - i < pattern_line_max) ++j;
        out.emplace_back(text.substr(i, j - i));
        if (j < text.size() && text[j] == '\r') {
            ++j;
            if (j < text.size() && text[j] == '\n') ++j;
        } else if (j < text.size() && text[j] == '\n') {
            ++j;
        }
        i = j;
    }
    return out;
}

std::string pattern_name(std::string_view line) {
    std::string name;
    if (line.empty() || line[0] != '*') return name;
    for (std::size_t i = 1; i < line.size() && !name_end(line[i]); ++i)
        name += static_cast<char>(chtolower(static_cast<unsigned char>(line[i])));
    return name;
}

// Each name once, in the order first seen.
std::vector<std::string> pattern_names(std::string_view text) {
    std::vector<std::string> names;
    for (const std::string& line : pattern_lines(text)) {
        std::string n = pattern_name(line);
        if (!n.empty() && std::find(names.begin(), names.end(), n) == names.end()) names.push_back(std::move(n));
    }
    return names;
}

void free_pattern(PatHeaderRec* top) {
    while (top) {
        PatHeaderRec* next = top->next;
        free_ring(top->dashes);
        delete top;
        top = next;
    }
}

int read_pattern(std::string_view text, std::string_view name, PatHeaderRec** top, std::vector<int>* refused) {
    *top = nullptr;
    // The name may be given with or without its '*' and in any case.
    if (!name.empty() && name[0] == '*') name.remove_prefix(1);
    std::string wanted;
    for (char c : name) wanted += static_cast<char>(chtolower(static_cast<unsigned char>(c)));
    const std::vector<std::string> lines = pattern_lines(text);
    std::size_t at = 0;
    // A whole name line matches: brick is found though brick2 comes first.
    while (at < lines.size() && (wanted.empty() || pattern_name(lines[at]) != wanted)) ++at;
    // An empty wanted name never stops the search, so it always ends here with -1.
    if (at == lines.size()) return -1;
    int count = 0;
    PatHeaderRec* last = nullptr;
    for (std::size_t n = at + 1; n < lines.size(); ++n) {
        const std::string& l = lines[n];
        // A blank or one-character line closes the pattern, as does the next name line.
        if (l.size() < 2 || l[0] == '*') break;
        char line[pattern_line_max + 1];
        const std::size_t len = std::min(l.size(), static_cast<std::size_t>(pattern_line_max));
        std::memcpy(line, l.data(), len);
        line[len] = '\0';
        for (char* c = line; *c; ++c)
            if (*c == ',' || *c == '\t') *c = ' ';
        bool bad = false;
        PatHeaderRec* f = read_family(line, &bad);
        if (!f) {
            // Refused lines are reported by their 1-based place among the split lines.
            if (bad && refused) refused->push_back(static_cast<int>(n) + 1);
            continue;
        }
        if (last) last->next = f;
        else *top = f;
        last = f;
        ++count;
    }
    // 0 means the name was found but no family was accepted.
    return count;
}

bool pattern_file_text(std::string* text) {
    text->clear();
    if (UserAppSupportFSRef.path.empty()) return false;
    return plat::read_own_file(plat::FileRef{UserAppSupportFSRef.path / hatch_pattern_file}, pattern_file_max, text) ==
           plat::noErr;
}

int open_hpattern(std::string_view name) {
    close_hpattern();
    std::string text;
    if (!pattern_file_text(&text)) return 0;
    std::vector<int> refused;
    const int n = read_pattern(text, name, &topheader, &refused);
    curheader = nullptr;
    std::string shown(name.substr(!name.empty() && name[0] == '*' ? 1 : 0));
    for (int line : refused) {
        char num[16];
        std::snprintf(num, sizeof num, "%d", line);
        show_insert_error(err_bad_family, 0, shown.c_str(), num, "", "");
    }
    // A missing file or name, or no family accepted, gives 0 and leaves topheader null.
    return n > 0 ? 1 : 0;
}

void close_hpattern() {
    free_pattern(topheader);
    topheader = curheader = nullptr;
}

void define_hpattern() {
    PatHeaderRec* h = curheader;
    if (!h) return;
    // S scales and R turns the family; R is in radians, since raddeg(R) is added to the angle in
    // degrees.
    const double S = objopts->hatch_value2, R = objopts->hatch_value3;
    // A scale at or under 1e-7 sets a pattern length of 1.0, but L below still uses S.
    setlpatlen(S > 1e-7 ? S : 1.0);
    // The dashes are cut at the screen's dash factor too (lengths on paper
    // at a plot scale): the lines keep to it, or joints miss their courses.
    const double L = S * scrnfactor;
    // The family is changed in place, so each open list takes one pass; a second would scale and
    // turn it again.
    h->x_origin *= L;
    h->y_origin *= L;
    h->x_offset *= L;
    h->y_offset *= L;
    h->angle += raddeg(R);
    rotate_cr(h->x_origin, h->y_origin, &h->x_origin, &h->y_origin, R);
    double theta = degrad(h->angle);
    // A negative spacing becomes positive by turning the lines half round, which swaps left with
    // right and forward with back, so the shift along flips too: offsets (0.1, -0.5) at 0 become
    // (-0.1, 0.5) at -pi.
    if (h->y_offset < 0) {
        h->y_offset = -h->y_offset;
        h->x_offset = -h->x_offset;
        theta -= pi;
    }
    theta = adjust_rotation(theta);
    double u = 0, v = 0;
    // Rotating the origin by -theta puts it in the lines' own frame: u along a line, v across.
    rotate_cr(h->x_origin, h->y_origin, &u, &v, -theta);
    const double s = std::fabs(h->y_offset);
    double off = (theta > pi / 2 && theta <= 3 * pi / 2) ? -v : v;
    // A remainder, not a loop: a far origin over a fine spacing is one step.
    if (s > 0 && std::isfinite(s) && std::isfinite(off)) {
        // Example: off 2.3 over s 0.5 gives 0.3; off -0.2 gives -0.2, then 0.3. The offset ends in
        // [0, s).
        off = std::fmod(off, s);
        if (off < 0) off += s;
    }
    users_defs.hatch_spacing = s;
    users_defs.hatch_offset = off;
    users_defs.hatch_angle = theta;
    users_defs.hatch_number = patnum;
    // patline points at the family's own dash ring, so it is cleared in make_hpattern before
    // close_hpattern can free that ring.
    patline = PatLine{h->dashes, u, v, h->x_offset, s, theta};
    dohat_pattern = 1;
}

void make_hpattern() {
    // Saved here and put back after all families, since define_hpattern overwrites the users_defs
    // hatch values.
    const double spacing = users_defs.hatch_spacing, offset = users_defs.hatch_offset,
                 angle = users_defs.hatch_angle;
    const double v1 = objopts->hatch_value1, v2 = objopts->hatch_value2, v3 = objopts->hatch_value3;
    curheader = topheader;
    // pat_pass1 is 1 for the first family's sweep only.
    pat_pass1 = 1;
    // A quit or abort stops before the next family; the restores below still run.
    while (curheader && !quit && !aborted) {
        define_hpattern();
        draw_hatch(0);
        pat_pass1 = 0;
        curheader = curheader->next;
    }
    setlpatlen(output_defs.style_length);
    users_defs.hatch_spacing = spacing;
    users_defs.hatch_offset = offset;
    users_defs.hatch_angle = angle;
    objopts->hatch_value1 = v1;
    objopts->hatch_value2 = v2;
    objopts->hatch_value3 = v3;
    patline = PatLine{};
}

void showlines() {
    CoorRec c;
    // Records run from 1 to coor_number - 1; the first one get_coors can't fetch ends the drawing.
    for (int n = 1; n < coor_number; ++n) {
        if (!get_coors(n, &c)) break;
        move_abs(c.x, c.y);
        line_rel(c.dx, c.dy);
    }
}

void inquiry(int highlight) {
    // The cursor is stopped around the drawing and restarted after.
    cur_stop();
    const std::int16_t was = gcolor;
    // Only the highlight colour is undone afterwards, so a plain call leaves colour 1 set.
    setscreencolor(highlight ? objopts->highlight_colour : 1);
    setlstyle(solidstyle);
    setdrawmode(1);
    showlines();
    if (highlight) setscreencolor(was);
    setdrawmode(1);
    cur_go();
}

}  // namespace drav
