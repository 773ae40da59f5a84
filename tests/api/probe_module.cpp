// The module sees the drawing only through the extension interface.
#include "tests/api/probe_module.h"

#include <cstring>
#include <string>

namespace probe {

namespace {

// Holds every record heard by any slot, in arrival order, together with the lines written after a
// command ran. Only clear() empties it.
std::vector<Heard> g_heard;
// Holds the arguments for the next command, read by position. Positions past the end read as 0.
std::vector<double> g_args;
// Each command appends its results here in a fixed order. Answers from successive commands pile up
// until clear().
std::vector<double> g_answers;
plat::FileRef g_library;
// -1 matches no slot, because entry() only hands out handlers for slots 0 to 9. With -1, every
// module logs but none runs commands.
int g_commander = -1;
// 0 means off. A matching add clears this before its command runs, so the command fires only once.
std::int16_t g_on_added = 0;
int g_on_added_command = 0;
std::function<void()> g_job;

// An out-of-range index gives 0.0. For example, with args {2.5, -1}, arg(3) is 0.
double arg(std::size_t i) { return i < g_args.size() ? g_args[i] : 0.0; }
// Truncates toward zero: 3.9 becomes 3 and -1.5 becomes -1.
std::int16_t iarg(std::size_t i) { return static_cast<std::int16_t>(arg(i)); }
void answer(double v) { g_answers.push_back(v); }

// Runs one command number. Each case answers the call's result first and then any values it read,
// so each command has a fixed answer count. Unknown numbers answer nothing.
void run(int command) {
    using namespace drav;
    switch (command) {
    case add_point: answer(api_addpoint1(arg(0), arg(1))); break;
    case add_line: answer(api_addline1(arg(0), arg(1), arg(2), arg(3))); break;
    case add_rect1: answer(api_addrect1(arg(0), arg(1), arg(2), arg(3))); break;
    case add_rect2: answer(api_addrect2(arg(0), arg(1), arg(2), arg(3), arg(4), arg(5))); break;
    case add_text: {
        // Only the text's length matters. It is arg(5) copies of 'k', and a length of 0 gives an
        // empty text.
        const std::string s(static_cast<std::size_t>(arg(5)), 'k');
        answer(api_addtext1(arg(0), arg(1), arg(2), arg(3), iarg(4), s.c_str()));
        break;
    }
    case add_circle: answer(api_addcircle1(arg(0), arg(1), arg(2))); break;
    case add_ellipse: {
        const double v[4] = {arg(0), arg(1), arg(2), arg(3)};
        answer(api_addellipse1(&v[0], &v[1], &v[2], &v[3]));
        break;
    }
    case add_arc: answer(api_addarc1(arg(0), arg(1), arg(2), arg(3), arg(4), iarg(5))); break;
    case add_ellarc: {
        const double v[6] = {arg(0), arg(1), arg(2), arg(3), arg(4), arg(5)};
        answer(api_addellarc1(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], iarg(6)));
        break;
    }
    case add_polygon: answer(api_addpolygon1(arg(0), arg(1), arg(2), iarg(3))); break;
    case add_ellpolygon: {
        const double v[4] = {arg(0), arg(1), arg(2), arg(3)};
        answer(api_addellpolygon1(&v[0], &v[1], &v[2], &v[3], iarg(4)));
        break;
    }
    case add_bezier:
        answer(api_addbezier1(arg(0), arg(1), arg(2), arg(3), arg(4), arg(5), arg(6), arg(7)));
        break;
    case add_symbol:
        // Places from whatever library() was set to, under the name "Geolib". clear() resets that
        // reference to a default FileRef.
        answer(FSRef_api_addsymbol1(arg(0), arg(1), g_library, "Geolib", iarg(2), arg(3), arg(4), iarg(5)));
        break;
    case call_job:
        // With no job set, call_job runs nothing and answers nothing.
        if (g_job) g_job();
        break;
    case copy: answer(api_copyobj(iarg(0))); break;
    case del: answer(api_delobj(iarg(0))); break;
    case undel: answer(api_undelobj(iarg(0))); break;
    case translate_rel: {
        const double dx = arg(1), dy = arg(2);
        answer(api_translate_relative(iarg(0), &dx, &dy));
        break;
    }
    case scale_rel: {
        const double sx = arg(1), sy = arg(2);
        answer(api_scale_relative(iarg(0), &sx, &sy));
        break;
    }
    case rotate_rel: {
        const double a = arg(1);
        answer(api_rotate_relative(iarg(0), &a));
        break;
    }
    case translate_abs: answer(api_translate_absolute(iarg(0), arg(1), arg(2))); break;
    case rotate_abs: {
        const double a = arg(1);
        answer(api_rotate_absolute(iarg(0), &a));
        break;
    }
    case valid: {
        // -7 marks an output the call never wrote, so a test can tell an unwritten value from a
        // written 0.
        std::int16_t live = -7;
        answer(api_getobj_valid(iarg(0), &live));
        answer(live);
        break;
    }
    case type: {
        std::int16_t t = -7;
        answer(api_getobj_type(iarg(0), &t));
        answer(t);
        break;
    }
    case line_geometry:
    case rect_geometry: {
        // Lines and rectangles share this case. It gives eight answers: four getter results, then
        // the four coordinates.
        const bool line = command == line_geometry;
        double v[4] = {-7, -7, -7, -7};
        answer(line ? api_getline_initx(iarg(0), &v[0]) : api_getrect_initx(iarg(0), &v[0]));
        answer(line ? api_getline_inity(iarg(0), &v[1]) : api_getrect_inity(iarg(0), &v[1]));
        answer(line ? api_getline_finx(iarg(0), &v[2]) : api_getrect_finx(iarg(0), &v[2]));
        answer(line ? api_getline_finy(iarg(0), &v[3]) : api_getrect_finy(iarg(0), &v[3]));
        for (double x : v) answer(x);
        break;
    }
    case ellipse_geometry: {
        double major = -7, minor = -7;
        answer(api_getellipse_majorradius(iarg(0), &major));
        answer(api_getellipse_minorradius(iarg(0), &minor));
        answer(major);
        answer(minor);
        break;
    }
    case symbol_geometry: {
        std::int16_t number = -7;
        double sx = -7, sy = -7, x = -7, y = -7;
        answer(api_getsymbol_libnumber(iarg(0), &number));
        // Only the libnumber result is answered. The other four results are dropped, giving six
        // answers: result, number, sx, sy, x, y.
        api_getsymbol_scalex(iarg(0), &sx);
        api_getsymbol_scaley(iarg(0), &sy);
        api_getsymbol_initx(iarg(0), &x);
        api_getsymbol_inity(iarg(0), &y);
        for (double v : {static_cast<double>(number), sx, sy, x, y}) answer(v);
        break;
    }
    case lindim: {
        double x1 = -7, y1 = -7, x2 = -7, y2 = -7, off = -7, gc = -7, gh = -7;
        std::int16_t orient = -7, ext = -7, marker = -7, outside = -7, broken = -7;
        // Gives thirteen answers: the result, then the twelve values with the integer ones widened
        // to double.
        answer(api_inqlindim(iarg(0), &x1, &y1, &x2, &y2, &off, &orient, &ext, &gc, &gh, &marker, &outside, &broken));
        for (double v : {x1, y1, x2, y2, off, static_cast<double>(orient), static_cast<double>(ext), gc, gh,
                         static_cast<double>(marker), static_cast<double>(outside), static_cast<double>(broken)})
            answer(v);
        break;
    }
    case point_x_of: {
        // The output starts as arg(1), so an unchanged answer shows that the call did not
        // overwrite it.
        double out = arg(1);
        answer(api_getpoint_x(iarg(0), &out));
        answer(out);
        break;
    }
    case event_calls: {
        std::int16_t on = -7;
        answer(api_get_event(iarg(0), &on));
        answer(on);
        break;
    }
    case disable_event: answer(api_disable_event(iarg(0))); break;
    case memory_calls: {
        // If the getter writes nothing, m keeps the -7 pattern and the answer is -7.0. A real read
        // of 0xFFFFFFF9 would look the same.
        std::uint32_t m = 0xFFFFFFF9u;  // -7
        api_set_ourMemory(static_cast<std::uint32_t>(arg(0)));
        api_get_ourMemory(&m);
        answer(m == 0xFFFFFFF9u ? -7.0 : static_cast<double>(m));
        break;
    }
    case text_string: {
        char s[api_text_size];
        // The buffer has no terminator, so strlen stops only at a NUL the call wrote. The length
        // is measured only when the call succeeded.
        std::memset(s, 'x', sizeof s);
        const std::int16_t r = api_gettext_string(iarg(0), s);
        answer(r);
        answer(r ? static_cast<double>(std::strlen(s)) : -7.0);
        break;
    }
    default: break;
    }
}

// One instantiation per slot, so each handler knows its slot without any state. Every slot logs
// what it hears, but only the commander runs commands.
template <int Slot>
void module_main(drav::CustomEventRec* e) {
    // The first three 16-bit words: code, a, b.
    std::int16_t w[3];
    // The fields are read by copying raw bytes from the record's start rather than by field names.
    std::memcpy(w, e, sizeof w);
    // The text lies at byte 16, NUL-terminated within its 256 bytes.
    char text[256];
    std::memcpy(text, reinterpret_cast<const char*>(e) + 16, sizeof text);
    // Forces a terminator, so a text without its own NUL is cut at 255 characters.
    text[sizeof text - 1] = '\0';
    g_heard.push_back({Slot, w[0], w[1], w[2], text});
    if (Slot != g_commander) return;
    bool ran = false;
    if (w[0] == 1 && w[1] == probe_menu) {
        run(w[2]);
        ran = true;
    }
    // Event codes 1 and 2 exclude each other, so at most one command runs per broadcast.
    if (w[0] == 2 && g_on_added && w[1] == g_on_added) {
        g_on_added = 0;
        run(g_on_added_command);
        ran = true;
    }
    if (!ran) return;
    // The record as the handler finds it once its calls have returned.
    std::memcpy(w, e, sizeof w);
    g_heard.push_back({Slot + after_calls, w[0], w[1], w[2], {}});
}

}  // namespace

// These accessors return references, so tests set and read the shared state directly.
std::vector<Heard>& heard() { return g_heard; }
std::vector<double>& args() { return g_args; }
std::vector<double>& answers() { return g_answers; }
plat::FileRef& library() { return g_library; }
int& commander() { return g_commander; }
std::int16_t& on_added_index() { return g_on_added; }
int& on_added_command() { return g_on_added_command; }
std::function<void()>& job() { return g_job; }

// Restores every global to its starting value, including a commander of -1 and no job.
void clear() {
    g_heard.clear();
    g_args.clear();
    g_answers.clear();
    g_library = {};
    g_commander = -1;
    g_on_added = 0;
    g_on_added_command = 0;
    g_job = nullptr;
}

// Slots outside 0 to 9 get nullptr; entry(10), for example, returns nullptr.
Entry entry(int slot) {
    static const Entry entries[10] = {module_main<0>, module_main<1>, module_main<2>, module_main<3>, module_main<4>,
                                      module_main<5>, module_main<6>, module_main<7>, module_main<8>, module_main<9>};
    return slot >= 0 && slot < 10 ? entries[slot] : nullptr;
}

}  // namespace probe
