/*
 * Reads the watcher's arguments one by one, splits each into a name and an inline value, and stops
 * at the first error. --idle must appear, and --idle-after takes its value inline or from the next
 * argument. The error goes through PrintableLine whether or not one was set.
 */
#include "shell/options/idle_options.h"

#include <charconv>
#include <string_view>

#include "util/printable_line.h"

namespace {

// "--name=value" or "-name" to its name and, when given inline, its value.
std::string_view OptionName(std::string_view argument, std::optional<std::string_view>* value)
{
    // A lone "-", a "--", and any argument that does not start with '-' give an empty name, which
    // the loop rejects as not applying to --idle.
    if (argument.size() < 2 || argument[0] != '-' || argument == "--") {
        return {};
    }
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    const std::size_t equals = argument.find('=');
    if (equals != std::string_view::npos) {
        *value = argument.substr(equals + 1);
        return argument.substr(0, equals);
    }
    return argument;
}

}  // namespace

IdleCommandLine ParseIdleCommandLine(const std::vector<std::string>& arguments)
{
    IdleCommandLine result;
    bool idleGiven = false;
    for (std::size_t i = 0; i < arguments.size() && result.error.empty(); ++i) {
        std::optional<std::string_view> value;
        const std::string_view name = OptionName(arguments[i], &value);
        if (name == "idle") {
            if (value) {
                result.error = "--idle takes no value";
            }
            idleGiven = true;
        } else if (name == "idle-after") {
            // The next argument becomes the value only when there is no inline value, so
            // "--idle-after 90" and "--idle-after=90" both read 90.
            if (!value && i + 1 < arguments.size()) {
                value = arguments[++i];
            }
            if (!value) {
                result.error = "--idle-after needs a value";
                break;
            }
            int seconds = 0;
            const auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), seconds);
            // from_chars takes a leading minus but no plus and stops at the first non-digit, so
            // "+5", "1e3" and an overflow fail here, and "-5" fails the range check.
            if (value->empty() || ec != std::errc() || end != value->data() + value->size() ||
                seconds < MinIdleAfterSeconds || seconds > MaxIdleAfterSeconds) {
                result.error = "--idle-after: expected a whole number of seconds from " +
                               std::to_string(MinIdleAfterSeconds) + " to " + std::to_string(MaxIdleAfterSeconds) +
                               ", got \"" + std::string(*value) + "\"";
            }
            result.options.afterSeconds = seconds;
        } else {
            result.error = "\"" + arguments[i] + "\" does not apply to --idle";
        }
    }
    // An empty argument list ends here too.
    if (result.error.empty() && !idleGiven) {
        result.error = "--idle-after applies only to --idle";
    }
    result.ok = result.error.empty();
    result.error = PrintableLine(result.error);
    return result;
}
