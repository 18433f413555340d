#include "render/controller/RecordingDisplayName.h"

#include <cctype>

namespace tavix {
namespace {

// The number of two digits at `at` of the name.
int twoDigits(const std::string& name, size_t at) { return (name[at] - '0') * 10 + (name[at + 1] - '0'); }

// Whether the name is a start time as the library names packages: "yyyyMMdd-HHmmss", a real month, day and time.
bool isTimeStamp(const std::string& name) {
    if (name.size() != 15 || name[8] != '-') return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (i != 8 && !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    const int month = twoDigits(name, 4), day = twoDigits(name, 6);
    const int hour = twoDigits(name, 9), minute = twoDigits(name, 11), second = twoDigits(name, 13);
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 && minute <= 59 && second <= 60;
}

}  // namespace

std::string recordingDisplayName(const std::filesystem::path& package) {
    std::filesystem::path folder = package;
    if (!folder.has_filename()) folder = folder.parent_path();  // a trailing separator
    const std::string name = folder.stem().string();
    if (!isTimeStamp(name)) return name;
    return name.substr(4, 2) + "-" + name.substr(6, 2) + " " + name.substr(9, 2) + ":" + name.substr(11, 2) + ":" +
           name.substr(13, 2);
}

}  // namespace tavix
