/*
 * Keeps the LoopServices set installed by set_loop_services and forwards each loop_ call to its
 * member. While a member is null, its call does nothing or returns 0.
 */
#include "base/loop_services.h"

#include "base/command_loop.h"

namespace drav {

namespace {
LoopServices g_services;
}  // namespace

// The whole set is replaced, so members left unset become null.
void set_loop_services(const LoopServices& services) { g_services = services; }

int loop_get_point(double* x, double* y, int snapmode) {
    if (g_services.get_point) return g_services.get_point(x, y, snapmode);
    *x = 0;
    *y = 0;
    // Without a poll, the point is (0, 0), no click is accepted and no key is returned.
    accepted = 0;
    return 0;
}

void loop_start_blink_info() {
    if (g_services.start_blink_info) g_services.start_blink_info();
}

void loop_start_blink(int (*routine)()) {
    if (g_services.start_blink) g_services.start_blink(routine);
}

void loop_stop_blink() {
    if (g_services.stop_blink) g_services.stop_blink();
}

void loop_blink_on() {
    if (g_services.blink_on) g_services.blink_on();
}

void loop_ref_moved(double x, double y) {
    if (g_services.ref_moved) g_services.ref_moved(x, y);
}

void loop_clip_to_front() {
    if (g_services.clip_to_front) g_services.clip_to_front();
}

int loop_esc_scan() { return g_services.esc_scan ? g_services.esc_scan() : 0; }

void loop_setup() {
    if (g_services.setup_loop) g_services.setup_loop();
}

int loop_look_for(int key) { return g_services.look_for ? g_services.look_for(key) : 0; }

int loop_is_double_click() { return g_services.is_double_click ? g_services.is_double_click() : 0; }

void loop_give_key(char key) {
    if (g_services.give_key) g_services.give_key(key);
}

void loop_button_pressed() {
    if (g_services.button_pressed) g_services.button_pressed();
}

void loop_select_accept(int flag) {
    if (g_services.select_accept) g_services.select_accept(flag);
}

}  // namespace drav
