// A fresh drawing with the probe module in all ten slots; the module in
// slot `commander` runs the commands the test asks for through its menu.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "base/command_loop.h"
#include "base/paths.h"
#include "display/selection_display.h"
#include "api/custom_event.h"
#include "store/geometry.h"
#include "store/settings.h"
#include "store/undo.h"
#include "platform/core/files.h"
#include "tests/api/probe_module.h"
#include "tests/store/drawing_fixture.h"
#include "tests/support/workfile.h"
#include "tests/support/session.h"

namespace drav::test {

class Api : public Drawing {
protected:
    static constexpr int commander = 4;

    void SetUp() override {
        Drawing::SetUp();
        init_poly();  // the vertex tables the test-draw of a polygon reads, filled at start-up
        probe::clear();
        for (int i = 0; i < module_count; ++i) module_table[i] = probe::entry(i);
        probe::commander() = commander;
        units_ = units_defs;
        currentitem = groupitem = 0;
        pivotx = pivoty = ohandx = ohandy = 0;
        accepted = 0;
        judge_unchanged_now();
    }
    void TearDown() override {
        for (ModuleEntry& m : module_table) m = nullptr;
        probe::clear();
        units_defs = units_;
        currentitem = 0;
        pivotx = pivoty = ohandx = ohandy = 0;
        allow_events = 1;
        Drawing::TearDown();
    }

    // The commander runs command c with these arguments when it hears its menu.
    static std::vector<double> run(probe::Command c, std::vector<double> args) {
        probe::args() = std::move(args);
        probe::answers().clear();
        custom_event(1, probe::probe_menu, c, 0, "", nullptr);
        return probe::answers();
    }
    static double run1(probe::Command c, std::vector<double> args) {
        const std::vector<double> a = run(c, std::move(args));
        return a.empty() ? -99 : a[0];
    }

public:
    // A record put straight into the next slot as a live object.
    static int place(ObjectRec rec) {
        const int n = number_of_objects;
        get_info(static_cast<std::int16_t>(n));
        set_rec_u16(rec, o_word0, live_object_word);
        info = rec;
        modified = 1;
        number_of_objects = static_cast<std::int16_t>(n + 1);
        nomore_info();
        return n;
    }

protected:
    // The broadcasts heard, without the menu choices that started commands.
    static std::vector<probe::Heard> heard_except_menu() {
        std::vector<probe::Heard> out;
        for (const probe::Heard& h : probe::heard())
            if (h.code != 1 && h.slot < probe::after_calls) out.push_back(h);
        return out;
    }

    UnitsRec units_{};
};

// The module undo file in the test's data folder, where start-up puts it,
// for the life of the holder; removed afterwards.
class UndoInDataFolder {
public:
    UndoInDataFolder() : vol_(ourvrefnum), dir_(ourDirID) {
        ourvrefnum = plat::the_volume;
        ourDirID = plat::folder_id(use_data_folder());
    }
    ~UndoInDataFolder() {
        std::filesystem::remove(path());
        ourvrefnum = vol_;
        ourDirID = dir_;
    }
    UndoInDataFolder(const UndoInDataFolder&) = delete;
    UndoInDataFolder& operator=(const UndoInDataFolder&) = delete;
    static std::filesystem::path path() { return plat::folder_path(ourvrefnum, ourDirID) / "Undo Data"; }

private:
    std::int16_t vol_;
    std::int32_t dir_;
};

}  // namespace drav::test
