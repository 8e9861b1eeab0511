/*
 * Maps each of the 20 install steps to the file copied from the CD. Steps 3 and 4 depend on the
 * processor build and are installed under fixed names. Every other step takes its name from a
 * table.
 */
#include "tools/install/install_list.h"

namespace {

// Slots 3 and 4 are null because install_file answers those steps before it looks in the table.
const char* const kCommonFiles[kInstallSteps] = {
    "dalvek.bat", "play.bat", nullptr, nullptr, "setup.exe", "pokedev.exe", "dos4gw.exe",
    "vorn.vmc", "gensetup.cfg", "sndsetup.cfg", "rez8ddos.rwd", "hiscore.dat", "read.me", "testmus.dsm",
    "test1.wav", "test2.wav", "brain.flc", "dalvek.pif", "play.pif", "setup.pif",
};

}  // namespace

InstallFile install_file(int step, InstallCpu cpu) {
    bool pentium = cpu == kCpuPentium;
    if (step == 3) return {pentium ? "intropen.exe" : "intro486.exe", "intro.exe"};
    if (step == 4) return {pentium ? "vornpen.exe" : "vorn486.exe", "vorn.exe"};
    // A step outside 1 to 20 gives two nulls instead of reading past the table.
    if (step < 1 || step > kInstallSteps) return {nullptr, nullptr};
    return {kCommonFiles[step - 1], nullptr};
}
