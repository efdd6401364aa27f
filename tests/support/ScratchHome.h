#pragma once

#include <string>

/// Moves the process into a new, empty home folder, cut off from the user's display and session bus, and deletes it
/// afterwards. Tests and benchmarks make one before anything reads the environment.
class ScratchHome {
public:
    ScratchHome();
    ScratchHome(const ScratchHome&) = delete;
    ~ScratchHome();

    /// The one that exists now.
    static const ScratchHome& current();

    const std::string& root() const { return root_; }
    /// ROOT/home/u
    const std::string& home() const { return home_; }

private:
    std::string root_;
    std::string home_;
};
