// The game's one road for an unrecoverable failure.
#pragma once

// Codes 1 to 20 (the message of each is printed followed by ".").
enum FatalErrorCode {
    kErrorFlic = 1,
    kErrorPcx = 2,
    kErrorGraphicsCard = 3,
    kErrorMouse = 4,
    kErrorJoystick = 5,
    kErrorOpeningFile = 6,
    kErrorConfiguration = 7,
    kErrorFont = 8,
    kErrorVirtualPages = 9,
    kErrorMouseCursor = 10,
    kErrorDisk = 11,
    kErrorIdeas = 12,
    kErrorBmp = 13,
    kErrorVideoPage = 14,
    kErrorSoundConfig = 15,
    kErrorSoundModule = 16,
    kErrorSystem = 17,
    kErrorMemory = 18,
    kErrorLibrary = 19,
    kErrorDataDrive = 20,
};

// Closes the open stages of the play cycle, returns to text mode, shows the
// code's message (on the text screen and on stderr), waits for a key where
// one can come (a terminal or a window shows the screen) and exits with
// code 0. The detail names the failing file or object; it is kept for a
// debugger, never shown.
[[noreturn]] void fatal_error(int code, const char* detail);

// Every layer of the game reports through fatal_error, but what it closes
// (the play cycle's stages, graphics) and the input it waits on lie above
// these services: the program hands both steps in at start. Without them the
// message goes to the text screen as it stands and the wait is the BIOS's.
struct FatalErrorSteps {
    void (*close_all)();     // undo the open stages and return to text mode
    void (*wait_for_key)();  // on whatever input the game has open
};
void set_fatal_error_steps(const FatalErrorSteps& steps);

// The message of a code without the ".", or "" outside 1 to 20.
const char* fatal_error_message(int code);

// The detail of the last fatal error (for tests and debuggers).
const char* fatal_error_last_detail();
