#pragma once

// What the layer notes of its own doings for the test driver (gui/testing.h) to read back. The
// layer only notes; nothing in it or in the program reads the record.

#include <string>
#include <string_view>

namespace gui::core {

enum class Noted {
    Beep,             // an audible one, not one muted while the paste rule is only asked
    PictureFileRead,  // a picture file opened by LookupPicture
    ClipboardRead,    // the clipboard's text asked for
    WindowMade,
    WindowDestroyed,
};
void Note(Noted what);
// An error that reached the report of unhandled errors.
void NoteUnhandledError(std::string_view what);

struct Record {
    int beeps = 0;
    int pictureFileReads = 0;
    int clipboardReads = 0;
    int liveWindows = 0;
    int unhandledErrors = 0;
    std::string lastUnhandledError;
};
// Everything noted since the process started.
const Record& Recorded();

}  // namespace gui::core
