// The fillet command lives above the store; the executor reaches its worker
// and its take-back through these, installed at start-up. Until then code 26
// is not an operation and the calls do nothing.
#pragma once

namespace drav {

struct FilletWorkers {
    // Operation 26's worker: builds one fillet from the two pick points, or
    // with undo takes back the newest one.
    void (*grind)(double x1, double y1, double x2, double y2, int undo) = nullptr;
    // 1 when a fillet was taken back.
    int (*erase_one)() = nullptr;
};
void set_fillet_workers(const FilletWorkers& workers);
bool fillet_installed();

void links_grind_out_fillet(double x1, double y1, double x2, double y2);
int links_one_fillet_erase();

}  // namespace drav
