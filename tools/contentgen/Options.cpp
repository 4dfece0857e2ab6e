/*
 * Turns the command line into Options in one pass from left to right, stopping at the first
 * argument it cannot use with a message in error.
 */
#include "Options.h"

#include <cstdlib>

namespace contentgen {

const char* const kUsage =
    "usage: contentgen --out DIR [--loose] [--only GROUP] [--threads N]\n"
    "       contentgen --check DIR\n"
    "       contentgen --sheets DIR [--threads N]\n"
    "       contentgen --fixture DIR\n"
    "       contentgen --icons DIR\n";

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error)
{
    // Options from an earlier call do not carry over. After a failure the fields read so far stay
    // set.
    options = Options();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--loose") {
            options.loose = true;
            continue;
        }
        // Stays null for --threads alone, whose value must be turned into a number below; the
        // other switches with a value store it as text.
        std::string* target = nullptr;
        if (arg == "--out")
            target = &options.out;
        else if (arg == "--only")
            target = &options.only;
        else if (arg == "--check")
            target = &options.check;
        else if (arg == "--sheets")
            target = &options.sheets;
        else if (arg == "--fixture")
            target = &options.fixture;
        else if (arg == "--icons")
            target = &options.icons;
        else if (arg != "--threads") {
            error = "unknown argument \"" + arg + "\"";
            return false;
        }
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = arg + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        if (target) {
            *target = value;
            continue;
        }
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        // The number must fill the whole value, so "8x" is refused. A number too big for long is
        // clamped by strtol and then fails the range.
        if (*end != '\0' || n < 1 || n > 256) {
            error = "--threads needs a count from 1 to 256, not \"" + value + "\"";
            return false;
        }
        options.threads = static_cast<int>(n);
    }
    // --only, --loose and --threads merely shape a run, so on their own they ask for nothing.
    if (options.out.empty() && options.check.empty() && options.sheets.empty() && options.fixture.empty() &&
        options.icons.empty()) {
        error = "nothing to do: give --out, --check, --sheets, --fixture or --icons";
        return false;
    }
    return true;
}

} // namespace contentgen
