#include "files/file_dialogs.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/messages.h"
#include "base/questions.h"
#include "base/tool_options.h"
#include "dialogs/common/dialog_helpers.h"
#include "dialogs/common/edit_fields.h"
#include "files/drawing_reader.h"
#include "platform/core/forks.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_dialogs.h"
#include "store/current_drawing.h"
#include "store/object_walk.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/strings.h"
#include "store/workfile.h"

namespace drav {

std::uint16_t openfile_format = format_native;
std::uint16_t save_openfile_format = format_native;
std::uint16_t savefile_format = format_native;
std::uint16_t pictsave = 0;
char theprompt[256] = {};

namespace {

constexpr int alert_untitled_name = 31, question_replace_file = 47, alert_name_too_long = 88;
constexpr int str_untitled = 1, str_open_title = 46, str_merge_title = 47, str_save_title = 48,
              str_native_ext = 49, str_pc_ext = 50;
constexpr std::uint32_t sig_check = 0x6368636B;  // 'chck'
constexpr std::int32_t ctl_group = 101, ctl_plot = 102, ctl_choice = 101, ctl_format = 102;

// The folder of the file last chosen in an open, merge or save dialog in
// this run; the next open starts there.
std::filesystem::path last_folder;

std::string local_utf8(int index) {
    char text[256];
    GetMyLocalCString(text, tbl_names, index);
    return plat::macroman_to_utf8(text);
}

// The nib window of an option area, or none (then the options keep their
// starting values).
DialogPtr option_area(const char* name) {
    std::string error;
    DialogPtr w = plat::new_nib_window("Menu", name, &error);
    if (!w) std::printf("%s: %s\n", name, error.c_str());
    return w;
}

// The file's folder, volume, directory and the Mac Roman form of its name
// (at most `size` - 1 bytes) that the drawing may keep. The file itself is
// known by its path: a character Mac Roman lacks becomes "?" only in that form.
bool file_place(const std::filesystem::path& file, std::int16_t* vref, std::int32_t* dir, char* name, int size) {
    std::string roman;
    plat::utf8_to_macroman(file.filename().string(), roman);
    if (roman.empty() || static_cast<int>(roman.size()) >= size) return false;
    std::memcpy(name, roman.c_str(), roman.size() + 1);
    *vref = plat::the_volume;
    *dir = plat::folder_id(std::filesystem::absolute(file).parent_path());
    return true;
}

// Live objects in the selection group, counted afresh.
int group_members() {
    int count = 0;
    for (int n = first_object_slot; n < number_of_objects; ++n) {
        if (!get_in_group(n)) continue;
        get_info(static_cast<std::int16_t>(n));
        if (is_live_object(info)) ++count;
    }
    return count;
}

bool is_untitled(const std::filesystem::path& file) {
    return file.filename().string() == local_utf8(str_untitled) || file.stem().string() == local_utf8(str_untitled);
}

}  // namespace

bool NavOpenFilterProc(const FSRef& ref) {
    if (plat::is_folder(ref)) return true;
    if (!plat::file_exists(ref)) return false;
    std::uint32_t type = 0, creator = 0;
    plat::get_type_creator(ref, &type, &creator);
    if (type == four_cc("2D  ") && creator == four_cc("DRAV")) return true;
    // A picture file opens as drawing objects: without this it could be
    // imported only from the command line.
    if (drawing_file_format(ref) == format_picture) return true;
    // A drawing whose companion was lost on the way is known by its name.
    const std::string ext = plat::lower_extension(ref);
    if (type == 0 && ext == local_utf8(str_native_ext)) return true;
    return FSRefIsDravPcFile(ref) != 0;
}

void forget_drawing_folder() { last_folder.clear(); }

int opendrawing_dialog(FSRef* ref, std::int16_t* vref, std::int32_t* dir, char* name, int* format, int* merge,
                       int* withplot) {
    dialog_cursor();
    save_openfile_format = openfile_format;
    if (*format != 0) openfile_format = static_cast<std::uint16_t>(*format);
    const bool merging = *merge > 0;
    bool group = *merge == 2, plot = *withplot != 0;

    plat::FileDialogRequest request;
    request.title = local_utf8(merging ? str_merge_title : str_open_title);
    if (!last_folder.empty() && plat::is_folder(FSRef{last_folder}))
        request.folder = last_folder;
    else if (current_drawing.ref.valid())
        request.folder = current_drawing.ref.path.parent_path();
    request.filter = [](const std::filesystem::path& p) { return NavOpenFilterProc(FSRef{p}); };
    DialogPtr area = merging ? option_area("CustomizeMerge") : nullptr;
    request.options = area;
    const plat::FileDialogReply reply = plat::run_file_dialog(request);
    int result = 0;
    if (reply.accepted && file_place(reply.file, vref, dir, name, file_name_bytes)) {
        ref->path = std::filesystem::absolute(reply.file);
        last_folder = std::filesystem::absolute(reply.file).parent_path();
        // The one rule for a file's byte order, as for a file named on the command line.
        *format = drawing_file_format(*ref);
        openfile_format = static_cast<std::uint16_t>(*format);
        if (merging) {
            if (area) {
                group = plat::item_value(GrabCRef(area, sig_check, ctl_group)) == 1;
                plot = plat::item_value(GrabCRef(area, sig_check, ctl_plot)) == 1;
            }
            *merge = group ? 2 : 1;
            *withplot = plot ? 1 : 0;
        }
        result = 1;
    } else {
        openfile_format = save_openfile_format;
    }
    if (area) plat::dispose_dialog(area);
    return result;
}

int savedrawing_dialog(FSRef* folder, std::int16_t* vref, std::int32_t* dir, char* name, int* choice, int* format,
                       FSRef* chosen_file) {
    dialog_cursor();
    int chosen_format = *format != 0 ? *format : savefile_format;
    int chosen = 1;
    pictsave = static_cast<std::uint16_t>(objopts ? objopts->save_preview : 0);

    plat::FileDialogRequest request;
    request.save = true;
    request.title = local_utf8(str_save_title);
    // A drawing never saved starts where a person keeps documents, not
    // wherever the last dialog (a symbol library's, say) was left.
    request.folder = current_drawing.ref.valid() ? current_drawing.ref.path.parent_path() : plat::documents_folder();
    // The file's own name, not the drawing's Mac Roman copy of it.
    const std::string proposed =
        current_drawing.ref.valid() ? current_drawing.ref.path.filename().string() : plat::macroman_to_utf8(name);
    if (proposed != local_utf8(str_untitled)) request.name = proposed;
    DialogPtr area = option_area("CustomizeSave");
    // The format the option area shows; a name without an extension gets its extension.
    const auto format_shown = [&] {
        if (area) return plat::item_value(GrabCRef(area, 0, ctl_format)) == 2 ? format_pc : format_native;
        return chosen_format;
    };
    const auto file_named = [&](std::filesystem::path file) {
        if (!file.has_extension()) file += local_utf8(format_shown() == format_pc ? str_pc_ext : str_native_ext);
        return file;
    };
    request.accept = [&](const std::filesystem::path& p) {
        if (is_untitled(p)) {
            pr_alert(alert_untitled_name, 0);
            return false;
        }
        if (file_named(p).filename().string().size() > plat::longest_paired_name) {
            pr_alert(alert_name_too_long, 0);
            return false;
        }
        // Asked in our own window, which the end of the session can always close.
        return !std::filesystem::exists(file_named(p)) ||
               ask_yes_cancel(tbl_alerts, question_replace_file) == reply_yes;
    };
    checkpht();
    const bool no_group = group_members() == 0;
    if (area && no_group) plat::set_item_hilite(GrabCRef(area, 0, ctl_choice), 255);
    request.options = area;
    const plat::FileDialogReply reply = plat::run_file_dialog(request);
    int result = 0;
    if (reply.accepted && !is_untitled(reply.file)) {
        if (area) {
            const int v = plat::item_value(GrabCRef(area, 0, ctl_choice));
            if (v == 1 || v == 2) chosen = v;
        }
        if (chosen == 2 && no_group) chosen = 1;
        const std::filesystem::path file = file_named(reply.file);
        chosen_format = format_shown();
        if (file_place(file, vref, dir, name, file_name_bytes)) {
            folder->path = std::filesystem::absolute(file).parent_path();
            if (chosen_file) chosen_file->path = folder->path / file.filename();
            last_folder = folder->path;
            *choice = chosen;
            *format = chosen_format;
            savefile_format = static_cast<std::uint16_t>(chosen_format);
            if (objopts) objopts->save_preview = static_cast<std::int16_t>(pictsave);
            result = 1;
        }
    }
    if (area) plat::dispose_dialog(area);
    return result;
}

int openanyfile_dialog(OSType, std::int16_t* vref, std::int32_t* dir, char* name, const char* prompt,
                       FSRef* chosen_file) {
    dialog_cursor();
    strnncpy(theprompt, prompt ? prompt : "", static_cast<int>(sizeof theprompt) - 1);
    plat::FileDialogRequest request;
    request.title = plat::macroman_to_utf8(theprompt);
    const plat::FileDialogReply reply = plat::run_file_dialog(request);
    if (!reply.accepted || !file_place(reply.file, vref, dir, name, file_name_bytes)) return 0;
    if (chosen_file) chosen_file->path = std::filesystem::absolute(reply.file);
    return 1;
}

}  // namespace drav
