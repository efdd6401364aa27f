#pragma once

#include <utility>

/// Owns an open file descriptor and closes it.
class FileDescriptor {
public:
    FileDescriptor() = default;
    /// Takes over what an opening call returned; a negative number is no descriptor.
    explicit FileDescriptor(int number) : number_(number) {}
    FileDescriptor(FileDescriptor&& other) noexcept : number_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor other) noexcept {
        std::swap(number_, other.number_);
        return *this;
    }
    /// Leaves `errno` as it was.
    ~FileDescriptor();

    explicit operator bool() const { return number_ >= 0; }
    int get() const { return number_; }
    /// Hands the descriptor to the caller, who must close it.
    int release() { return std::exchange(number_, -1); }

private:
    int number_ = -1;
};
