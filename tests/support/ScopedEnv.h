// Sets (or removes) an environment variable for the life of the object, then restores it.
// Thread: the test's main thread; nothing else may read the environment meanwhile.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace tavix::testing {

class ScopedEnv {
public:
    // value nullopt: the variable is removed.
    ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) saved_ = old;
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ~ScopedEnv() {
        if (saved_)
            ::setenv(name_.c_str(), saved_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

}  // namespace tavix::testing
