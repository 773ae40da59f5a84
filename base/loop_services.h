// The poll and the object in hand of the shell's command loop, lent to the
// commands below it; the shell installs them at start-up, and before that
// a poll gives the point (0, 0) and no key.
#pragma once

namespace drav {

struct LoopServices {
    int (*get_point)(double* x, double* y, int snapmode) = nullptr;
    void (*start_blink_info)() = nullptr;  // `info` becomes the object in hand, not timed
    void (*start_blink)(int (*routine)()) = nullptr;  // the same drawn by an XOR routine of its own
    void (*stop_blink)() = nullptr;
    void (*blink_on)() = nullptr;
    void (*blink_off)() = nullptr;
    void (*ref_moved)(double x, double y) = nullptr;  // the input window's reference fields follow
    void (*clip_to_front)() = nullptr;                // a visible clipboard window comes in front
    int (*esc_scan)() = nullptr;                      // 1 when an escape is waiting
    void (*setup_loop)() = nullptr;                   // a command's loop starts afresh
    int (*look_for)(int key) = nullptr;               // 1 when `key` is among the waiting ones
    int (*is_double_click)() = nullptr;               // the click in hand is the second of a pair
    void (*give_key)(char key) = nullptr;             // a key for the running command's keystroke ring
    void (*button_pressed)() = nullptr;               // a click registered at the cursor
    void (*select_accept)(int flag) = nullptr;        // opens or closes the Select/Accept window
};
void set_loop_services(const LoopServices& services);

// One poll: the clicked or cursor point and the upper-cased key or 0.
int loop_get_point(double* x, double* y, int snapmode);
void loop_start_blink_info();
// The object in hand is drawn by `routine` (XOR; a second call removes it).
void loop_start_blink(int (*routine)());
void loop_stop_blink();
void loop_blink_on();
// The reference point moved (called by update_ref).
void loop_ref_moved(double x, double y);
// A visible clipboard window becomes the front document.
void loop_clip_to_front();
// The cancel poll of long loops: 1 when an escape was waiting (0 before start-up).
int loop_esc_scan();
// Clears the loop's flags and any pending click before a command's loop.
void loop_setup();
// 1 when `key` was waiting among the typed keys (0 before start-up).
int loop_look_for(int key);
// 1 when the click being handled completes a double click (0 before start-up).
int loop_is_double_click();
// `key` joins the keys waiting for the running command.
void loop_give_key(char key);
// A click is registered at the cursor, as if the button went down there.
void loop_button_pressed();
// Opens the Select/Accept window when closed (with a Done button when `flag`
// is non-zero), closes it when open; choosing loops call it before and after.
void loop_select_accept(int flag);

}  // namespace drav
