#include "gui/core/record.h"

namespace gui::core {

namespace {

Record& TheRecord() {
    static Record record;
    return record;
}

}  // namespace

void Note(Noted what) {
    Record& record = TheRecord();
    switch (what) {
        case Noted::Beep:
            ++record.beeps;
            break;
        case Noted::PictureFileRead:
            ++record.pictureFileReads;
            break;
        case Noted::ClipboardRead:
            ++record.clipboardReads;
            break;
        case Noted::WindowMade:
            ++record.liveWindows;
            break;
        case Noted::WindowDestroyed:
            --record.liveWindows;
            break;
    }
}

void NoteUnhandledError(std::string_view what) {
    Record& record = TheRecord();
    ++record.unhandledErrors;
    record.lastUnhandledError = what;
}

const Record& Recorded() {
    return TheRecord();
}

}  // namespace gui::core
