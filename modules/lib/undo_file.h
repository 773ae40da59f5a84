// The module undo file: the records of the last undoable module command,
// 84 bytes each, big-endian, in the order written, in "Undo Data" of the
// program's data folder. Only the last command's records are kept.
#pragma once

#include <cstdint>

namespace drav {

constexpr const char* undo_file_name = "Undo Data";
constexpr int undo_record_bytes = 84;
constexpr int undo_text_bytes = 32;

enum UndoAction : std::int16_t {
    undo_moved = 1,      // value 0, 1: the reference point before the move
    undo_added = 2,
    undo_deleted = 3,
    undo_reshaped = 4,   // the saved geometry, by object type
    undo_dim_value = 5,  // value 0: the linear dimension's value
};

struct UndoDataRec {
    std::int16_t action = 0;
    std::int16_t index = 0;
    double value[6] = {};
    char text[undo_text_bytes] = {};
};

// A reshaped linear dimension's record carries its mode word in the text,
// which that type leaves free, as decimal digits: the markers' side is
// laid out anew with its length.
void dim_mode_text(std::uint16_t mode, char out[undo_text_bytes]);
// The mode word a record's text carries; false when it carries none.
bool dim_mode_of_text(const char* text, std::uint16_t* mode);

void encode_undo_record(const UndoDataRec& rec, std::uint8_t out[undo_record_bytes]);
UndoDataRec decode_undo_record(const std::uint8_t in[undo_record_bytes]);

// Creates the file, or empties it, and opens it with *ref set; both undo
// items are then disabled, as the file no longer holds what they offered.
// 0 when the file is open; otherwise non-zero and *ref is -1, so that
// nothing later reaches a file.
std::int16_t createUndoFile(std::int16_t* ref);
// Appends one record; text (cut to 31 characters) may be null. Nothing is
// written through a reference that is not open.
std::int16_t saveChanges(std::int16_t action, std::int16_t index, double v0, double v1, double v2, double v3,
                         double v4, double v5, const char* text, std::int16_t ref);
void closeUndoFile(std::int16_t* ref);
// 1 when the file opened with its mark at 0.
std::int16_t openUndoFile(std::int16_t* ref);
std::int16_t deleteUndoFile();

// The highest object index the records written since the file was last
// emptied name; -1 for none.
std::int16_t undo_file_highest_index();

// The undo file emptied and given one record of action 2 for every object
// index after `before` up to the drawing's last, deleted ones included: the
// undo of a command that only added objects.
void undo_additions_since(std::int16_t before);

// The disabled undo items' title, (5600, 1), on both items.
void disableUndo();

}  // namespace drav
