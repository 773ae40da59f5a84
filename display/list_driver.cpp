// The driver table of the display list and its front functions. The table
// starts out holding the built-in engine, so the graphics unit may rebase the
// canvas even before the start-up fills it.
#include "display/display_list.h"
#include "display/list_replay.h"
#include "display/list_rest.h"
#include "display/list_view.h"
#include "display/pan_canvas.h"
#include "display/screen.h"
#include "store/files.h"

namespace drav {

namespace {

// Built-in implementation of every list operation. The initialisation is positional, so the
// entries must stay in the same order as the members of ListDriver.
constexpr ListDriver engine{
    _zoommsg,      _sketchlist, _showseg,     _findseg,   _startinq,     _inqseg,        _deleteseg,
    _crunchseg,    _growseg,    _growrect,    _growcir,   _begseg,       _startseg,      _stopseg,
    _statslist,    _listinstalled, _listavail, _freelist, _initlist,     _termlist,      _updatelist,
    _panlist,      _zoomlist,   _cenlist,     _homelist,  _multlist,     _regenlist,     _changelist,
    _fulllist,     _crunchlist, _visiblelist, _has_birdseye, _has_fastobj, _has_inoutzoom, _has_inqseg,
    _has_findseg,  _has_levels, _colorseg,
};

}  // namespace

// Every front function below calls through this copy, so replacing one of its entries redirects
// that operation for all callers.
ListDriver listdriver = engine;

// Undoes any entries replaced since start-up by copying the engine back. It also hooks
// release_list_memory into memory release.
void vmlistinit() {
    listdriver = engine;
    memory_release_hook = release_list_memory;
}

void zoommsg(std::int16_t n) { listdriver.zoommsg(n); }
// Objects left for later recording are recorded first, so the whole-list drawing includes them.
void sketchlist() {
    complete_list();
    listdriver.sketchlist();
}
void showseg(std::int16_t mode, std::int16_t index) {
    // An object left for later lies beyond the view: erased (on its way
    // out of the list), it shows nothing there, and is not recorded first.
    if (mode != mode_erase) complete_segment(index);
    listdriver.showseg(mode, index);
}
// The pick test searches every recorded segment, so the list is completed first; otherwise objects
// not yet recorded could never be found.
void findseg(std::int16_t* index, double x, double y) {
    complete_list();
    listdriver.findseg(index, x, y);
}
// Only this segment is completed, because inqseg then reads the records of this one segment alone.
void startinq(std::int16_t index) {
    complete_segment(index);
    listdriver.startinq(index);
}
std::int16_t inqseg(std::uint8_t* buffer) { return listdriver.inqseg(buffer); }
// segment_rewritten is called before the driver drops the entry, the same order stopseg uses.
void deleteseg(std::int16_t index) {
    segment_rewritten(index);
    listdriver.deleteseg(index);
}
void crunchseg(std::int16_t to, std::int16_t from) {
    // The entries move: the rest is recorded under the numbers it has now.
    complete_list();
    listdriver.crunchseg(to, from);
}
// The grow calls pass straight to the driver with no completion step.
void growseg(double x1, double y1, double x2, double y2) { listdriver.growseg(x1, y1, x2, y2); }
void growrect(double x1, double y1, double x2, double y2) { listdriver.growrect(x1, y1, x2, y2); }
void growcir(double x1, double y1, double x2, double y2) { listdriver.growcir(x1, y1, x2, y2); }
void begseg(std::int16_t cls, std::int16_t colour, std::int16_t style, std::int16_t level,
            std::int16_t strokes) {
    listdriver.begseg(cls, colour, style, level, strokes);
}
void startseg(std::int16_t cls) { listdriver.startseg(cls); }
void stopseg(std::int16_t index) {
    segment_rewritten(index);
    listdriver.stopseg(index);
}
void statslist(std::int32_t* a, std::int32_t* b, std::int32_t* c) { listdriver.statslist(a, b, c); }
std::int16_t listinstalled() { return listdriver.listinstalled(); }
std::int16_t listavail() { return listdriver.listavail(); }
// freelist, initlist, termlist and changelist each call forget_list_rest before the driver acts on
// the list.
void freelist() {
    forget_list_rest();
    listdriver.freelist();
}
void initlist() {
    forget_list_rest();
    listdriver.initlist();
}
void termlist() {
    forget_list_rest();
    listdriver.termlist();
}
// Unlike panlist, zoomlist and the other view calls, updatelist completes the whole list before
// the driver runs.
void updatelist(std::int16_t dx, std::int16_t dy, std::int16_t home, std::int16_t zoomed,
                std::int16_t centre, std::int16_t hthumb, std::int16_t vthumb) {
    complete_list();
    listdriver.updatelist(dx, dy, home, zoomed, centre, hthumb, vthumb);
}
void panlist(std::int16_t dx, std::int16_t dy) { listdriver.panlist(dx, dy); }
void zoomlist(std::int16_t n) { listdriver.zoomlist(n); }
void cenlist() { listdriver.cenlist(); }
void homelist() { listdriver.homelist(); }
void multlist() { listdriver.multlist(); }
void regenlist() { listdriver.regenlist(); }
void changelist() {
    forget_list_rest();
    listdriver.changelist();
}
void fulllist(double* xl, double* xr, double* yb, double* yt) { listdriver.fulllist(xl, xr, yb, yt); }
void crunchlist() { listdriver.crunchlist(); }
void visiblelist() { listdriver.visiblelist(); }
std::int16_t has_birdseye() { return listdriver.has_birdseye(); }
std::int16_t has_fastobj() { return listdriver.has_fastobj(); }
std::int16_t has_inoutzoom() { return listdriver.has_inoutzoom(); }
std::int16_t has_inqseg() { return listdriver.has_inqseg(); }
std::int16_t has_findseg() { return listdriver.has_findseg(); }
std::int16_t has_levels() { return listdriver.has_levels(); }
// The segment is completed first, so that its attribute records exist for the driver to recolour.
void colorseg(std::int16_t index, std::int16_t colour) {
    complete_segment(index);
    listdriver.colorseg(index, colour);
}

}  // namespace drav
