/*
 * Finds options in the argument list by exact match, starting after the executable path, and reads
 * the argument a given distance after the option's first match. The number readers build on
 * optionValue: doubleOption rejects NaN after parseNumber, and finiteDoubleOption leaves the
 * finiteness test to parseFiniteNumber. regionOption passes the "--region" value to parseRegion,
 * which splits it on commas.
 */
#include "cli/CommandArguments.h"

#include "base/text/Numbers.h"

#include <algorithm>
#include <cmath>

namespace tavix::cli {
namespace {

// Index of the option's first occurrence after the executable path, or args.size().
size_t firstIndex(const Arguments& args, std::string_view option) {
    // std::min keeps the search start at begin() when the list is empty, so begin() + 1 never goes
    // past end().
    const auto found = std::find(args.begin() + std::min<size_t>(1, args.size()), args.end(), option);
    return size_t(found - args.begin());
}

}  // namespace

bool hasOption(const Arguments& args, std::string_view option) { return firstIndex(args, option) < args.size(); }

std::optional<std::string> optionValue(const Arguments& args, std::string_view option, size_t distance) {
    const size_t index = firstIndex(args, option);
    // index < size is checked first, so the subtraction cannot wrap. Example: 5 arguments with the
    // option at 3 gives 2 following; distance 1 reads args[4], and distance 2 gives none.
    if (index >= args.size() || args.size() - index <= distance) return std::nullopt;
    return args[index + distance];
}

std::optional<double> doubleOption(const Arguments& args, std::string_view option) {
    const auto value = optionValue(args, option);
    const auto number = value ? text::parseNumber(*value) : std::nullopt;
    if (!number || std::isnan(*number)) return std::nullopt;
    return number;
}

std::optional<double> finiteDoubleOption(const Arguments& args, std::string_view option, size_t distance) {
    const auto value = optionValue(args, option, distance);
    return value ? text::parseFiniteNumber(*value) : std::nullopt;
}

std::optional<Rect> parseRegion(std::string_view text) {
    std::vector<double> numbers;
    size_t begin = 0;
    // The loop also runs when begin equals text.size(), so the piece after the last comma is read.
    // With no comma, find gives npos, which is clamped to size. Example: "1,2,,3,4" yields the
    // pieces 1, 2, "", 3 and 4; the empty one is dropped, which leaves four numbers.
    while (begin <= text.size()) {
        const size_t comma = std::min(text.find(',', begin), text.size());
        if (auto number = text::parseFiniteNumber(text.substr(begin, comma - begin))) numbers.push_back(*number);
        begin = comma + 1;
    }
    if (numbers.size() != 4) return std::nullopt;
    return Rect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

std::optional<Rect> regionOption(const Arguments& args) {
    const auto value = optionValue(args, "--region");
    return value ? parseRegion(*value) : std::nullopt;
}

}  // namespace tavix::cli
