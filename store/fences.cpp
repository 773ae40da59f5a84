/*
 * Keeps the selection group's fences as a singly linked list pushed at its head. in_fence tests
 * and moves stretch points against the list, move_fences shifts every fence with the group, and
 * free_fences empties it and bumps fence_generation.
 */
#include "store/fences.h"

#include "base/messages.h"
#include "platform/core/memory.h"

namespace drav {

FenceNode* grpfnce = nullptr;
std::uint32_t fence_generation = 0;

namespace {
constexpr int err_fence_memory = 102;
constexpr double edge_tol = 1e-7;
}  // namespace

void gfnce_link(double x, double y, double dx, double dy, double rotation) {
    // Its own message, not the general shortage of getmemory.
    auto* node = static_cast<FenceNode*>(plat::raw_alloc(sizeof(FenceNode)));
    if (!node) {
        show_error(err_fence_memory, 0);
        return;
    }
    // Normalizes the fence so dx and dy are never negative: x 5 with dx -3 becomes x 2 with dx 3.
    if (dx < 0) {
        x += dx;
        dx = -dx;
    }
    if (dy < 0) {
        y += dy;
        dy = -dy;
    }
    *node = FenceNode{x, y, dx, dy, rotation, grpfnce};
    grpfnce = node;
}

int in_fence(double* x, double* y, double dx, double dy) {
    for (const FenceNode* f = grpfnce; f; f = f->next) {
        // The first fence that holds the point moves it, and only once; rotation plays no part in
        // the test.
        if (*x >= f->x - edge_tol && *x <= f->x + f->dx + edge_tol && *y >= f->y - edge_tol &&
            *y <= f->y + f->dy + edge_tol) {
            *x += dx;
            *y += dy;
            return 1;
        }
    }
    return 0;
}

void move_fences(double dx, double dy) {
    for (FenceNode* f = grpfnce; f; f = f->next) {
        f->x += dx;
        f->y += dy;
    }
}

void free_fences() {
    while (grpfnce) {
        FenceNode* next = grpfnce->next;
        plat::raw_free(grpfnce);
        grpfnce = next;
    }
    ++fence_generation;
}

}  // namespace drav
