/*
 * Finds the running program's own file once, through the /proc/self/exe link, and starts a sibling
 * program in its place, looking first in the same folder and then in ../libexec/masuvo beside it.
 * RunSiblingProgram returns only when neither file could be started, after printing the reason on
 * stderr.
 */
#include "launcher/sibling_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace masuvo {

namespace {

// The program's own file, or why it could not be read.
struct OwnProgram {
    std::string path;
    std::string failure;
};

const OwnProgram& ThisProgram() {
    // Initialised once on the first call; a failure is kept as well, so later calls report the
    // same message without reading the link again.
    static const OwnProgram own = [] {
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? OwnProgram{std::string(), ec.message()} : OwnProgram{self.string(), std::string()};
    }();
    return own;
}

}  // namespace

// Empty when the link could not be read; the pointer stays valid for the whole run because the
// result is static.
const char* OwnProgramPath() { return ThisProgram().path.c_str(); }

void RunSiblingProgram(const char* caller, const char* name, char** argv) {
    const std::string self = OwnProgramPath();
    if (self.empty()) {
        std::fprintf(stderr, "%s: cannot find its own program file: %s\n", caller, ThisProgram().failure.c_str());
        return;
    }
    const std::filesystem::path folder = std::filesystem::path(self).parent_path();
    // For /usr/bin/masuvo these are /usr/bin/NAME, then /usr/bin/../libexec/masuvo/NAME.
    const std::filesystem::path candidates[] = {folder / name, folder / ".." / "libexec" / "masuvo" / name};
    int error = ENOENT;
    for (const std::filesystem::path& candidate : candidates) {
        ::execv(candidate.c_str(), argv);
        // A missing candidate passes on to the next; any other failure is the one to report.
        if (errno != ENOENT) {
            // execv returns only on failure, so reaching this line means the candidate existed but
            // could not be run.
            error = errno;
            break;
        }
    }
    std::fprintf(stderr, "%s: cannot start %s (%s or %s): %s\n", caller, name, candidates[0].c_str(),
                 candidates[1].c_str(), std::strerror(error));
}

}  // namespace masuvo
